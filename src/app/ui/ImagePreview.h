#pragma once
#include <QString>
#include <QWidget>

#include <cstdint>

class QFileDialog;
class QLabel;

// The preview beside the open dialog's file list: a small picture of the selected file and its
// size in pixels and bytes. Pictures are read on a worker thread, so selecting files stays quick.
class TImagePreview : public QWidget {
    Q_OBJECT
  public:
    explicit TImagePreview(QWidget* parent = nullptr);
    // Shows the file; an empty name or a folder clears the preview.
    void ShowFile(const QString& fileName);
    // The size line shown ("1920 × 1080 pixels, 2.4 MB"); empty while nothing is shown.
    QString SizeText() const;
    bool HasPicture() const;

    static constexpr int kSide = 200;

  private:
    QLabel* picture_ = nullptr;
    QLabel* size_ = nullptr;
    uint64_t generation_ = 0;
};

// Makes the dialog the program's own (not the desktop's native one, which takes no preview) and
// adds the preview on its right; widens the detail columns so that file sizes can be read.
TImagePreview* AttachImagePreview(QFileDialog& dialog);
