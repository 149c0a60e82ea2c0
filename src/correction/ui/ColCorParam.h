#pragma once
#include "base/Configuration.h"
#include "correction/ReferenceTargets.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QSpinBox;

// The colour correction parameters: a tool window that stays on top of the main window and edits
// WhiteLevel, BlackLevel, WhiteHuesContrast, BlackHuesContrast, WhiteSheet and BlackPaint in
// place. Its visibility and position live in ParamWindowVisible, ParamWindowLeft, ParamWindowTop.
class TColCorParam : public QDialog {
    Q_OBJECT
  public:
    explicit TColCorParam(TConfigFields& config, QWidget* parent = nullptr);

    // Fired by "Photo" before the preset is applied (the main window resets its gamma).
    std::function<void()> OnPhoto;
    // "Help": shows the help topic with this number.
    std::function<void(int topic)> OnHelp;

    // Sets the controls from the configuration, then runs both list-change handlers.
    void LoadFromConfiguration();
    // Moves the window to the configured place and shows it when it was visible.
    void PlaceAsConfigured();
    // Stores the window's visibility and position into the configuration.
    void StorePlacement();
    // The part of the screen the window must not cover when it first shows (the main window's
    // operation panel, in global coordinates); the window then moves up above it.
    std::function<QRect()> KeepClear;

    // Shows the analysis choice, the report's threshold and the gray level, edited in place in
    // settings; changed runs after every edit.
    void AttachReferenceSettings(TReferenceSettings& settings, std::function<void()> changed);
    // Shows the attached settings again (after they were changed elsewhere).
    void ShowReferenceSettings();

    void cmbWhiteLevelChange(int index);
    void cmbBlackLevelChange(int index);
    void btPhotoClick();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    TConfigFields& config_;
    bool shownBefore_ = false;
    QComboBox* cmbWhiteLevel_;
    QComboBox* cmbBlackLevel_;
    QCheckBox* cbWhiteContrast_;
    QCheckBox* cbBlackContrast_;
    QCheckBox* cbWhiteSheet_;
    QCheckBox* cbBlackPaint_;
    QGroupBox* grboxAnalysis_;
    QComboBox* cmbAnalysis_;
    QDoubleSpinBox* udDeltaE_;
    QSpinBox* udGrayLevel_;
    TReferenceSettings* referenceSettings_ = nullptr;
    std::function<void()> referenceChanged_;
};
