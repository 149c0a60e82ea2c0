#pragma once
#include "base/UserDialogs.h"
#include "examples/ExampleRecorder.h"
#include "examples/ShowList.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class QAction;
class QMdiSubWindow;
class QMenu;
class QMouseEvent;
class QWidget;
class TExampleStage;

// While recording, opening an image through the Open command replaces the clicks that led to
// the file dialog by one open-file command. The open dialog is asked through the program's
// dialogs, so the recorder stands in front of them while it records.
class TRecordingDialogs : public UserDialogs {
  public:
    TRecordingDialogs(TExampleRecorder& recorder, TShowList& list);
    ~TRecordingDialogs() override;
    std::function<void()> OnChanged;

    void ShowError(const std::string& text) override;
    void ShowWarning(const std::string& text) override;
    void ShowInformation(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    bool AskWarningYesNo(const std::string& text) override;
    bool AskJpegQuality(uint8_t& quality) override;
    TAnswer AskYesNoCancel(const std::string& title, const std::string& text) override;
    bool AskOpenImageName(const std::string& folder, int& filterIndex,
                          std::string& fileName) override;
    bool AskSaveImageName(const std::string& folder, int& filterIndex,
                          std::string& fileName) override;
    bool AskCollectionName(bool save, const std::string& folder, std::string& fileName) override;
    TAnswer AskBackground(TConfigFields& config) override;

  private:
    TExampleRecorder& recorder_;
    TShowList& list_;
    UserDialogs* previous_;
};

// The recorder's event filter on the application: it gathers every mouse input while an example
// is recorded and hands it to the recorder's decisions, naming menu items and dialog controls
// so that they play wherever they lie.
class TRecordingFilter : public QObject {
  public:
    TRecordingFilter(TExampleStage& stage, TShowList& list, TExampleRecorder& recorder);
    ~TRecordingFilter() override;

    // The examples' own windows, whose input is no part of an example.
    std::function<bool(const QWidget*)> IsOwnWindow;
    // An input the player made.
    std::function<bool(unsigned long timestamp)> Injected;
    // The scene with `addressed` as the active image window.
    std::function<TShowScene(QMdiSubWindow* addressed)> SceneFor;
    // Commands were added (or a move was seen).
    std::function<void()> OnRecorded;

    // A new recording: no press is pending.
    void Restart();

  protected:
    bool eventFilter(QObject* object, QEvent* event) override;

  private:
    void RecordMouse(QWidget* widget, const QMouseEvent& event);
    void Record(const TRecorderMessage& message, QMdiSubWindow* addressed);
    // Names what the mouse commands from index `from` on point at (a menu title or item, a
    // dialog's control), so that they play wherever it lies.
    void TagRecorded(int from, const TPlaceTag& tag, bool dialogOnly);
    bool IsMainMenu(const QMenu* menu) const;

    TExampleStage& stage_;
    TShowList& list_;
    TExampleRecorder& recorder_;
    // The press whose release is awaited per button, the last input handled (one input reaches
    // the filter once for every widget it propagates through), the main menu item last
    // highlighted.
    struct Press {
        bool Recorded = false;
        bool Caption = false; // a press on an image window's title bar
        QPointer<QMdiSubWindow> Window;
    };
    Press leftPress_, rightPress_;
    struct Seen {
        int Type = 0;
        unsigned long Timestamp = 0;
        QPoint Global;
        friend bool operator==(const Seen&, const Seen&) = default;
    };
    Seen lastSeen_;
    QPointer<QAction> highlighted_;
};
