#pragma once
#include "correction/ChartFile.h"

#include <QDialog>
#include <array>

class QLineEdit;
class QSpinBox;

// "Reference chart...": the chart maker's reference file, the chart's rows x columns and its four
// corners in the picture (those clicked on the picture when given, else the corners of the cut
// rectangle, or of the whole picture), which can be typed too. On
// OK the file is read and the grid laid out; a file that cannot be used is said in one message
// naming the file and the line, and the dialog stays open with nothing added.
class TChartDialog : public QDialog {
  public:
    TChartDialog(int imageWidth, int imageHeight, const TRect& cutRect, QWidget* parent = nullptr,
                 const std::array<TChartPoint, 4>* placed = nullptr);

    // After OK: the patches' regions with their target colours.
    const std::vector<TChartRegion>& Regions() const { return regions_; }

  private:
    void Accept();

    QLineEdit* edtFile_;
    QSpinBox* udRows_;
    QSpinBox* udColumns_;
    std::array<QSpinBox*, 8> corners_{}; // x, y of top left, top right, bottom right, bottom left
    std::vector<TChartRegion> regions_;
};
