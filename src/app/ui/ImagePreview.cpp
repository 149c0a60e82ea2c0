/*
 * Adds a panel to the open dialog that shows a small picture and the size of the selected file. A
 * change of selection calls ShowFile, which empties the panel and sends the reading to a pool
 * thread; the result returns to the main thread in a queued call. A generation number lets only
 * the latest selection fill the panel, whatever order the reads finish in.
 */
#include "app/ui/ImagePreview.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QThreadPool>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Pictures beyond this many pixels are not decoded for a preview; their size is still shown.
constexpr int64_t kLargestPreview = 120'000'000;

// A null Picture means that there is no preview to draw; Size is filled in either case.
struct TPreview {
    QImage Picture;
    QString Size;
};

// Runs on a pool thread, so it returns a QImage and leaves the pixmap to the main thread.
TPreview ReadPreview(const QString& fileName) {
    TPreview result;
    QImageReader reader(fileName);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // In the units the dialog's size column uses.
    const QString bytes = QLocale::system().formattedDataSize(QFileInfo(fileName).size(), 2,
                                                              QLocale::DataSizeIecFormat);
    // A file whose size the reader cannot tell, such as one that is no picture, gets its byte
    // count alone.
    if (!size.isValid()) {
        result.Size = bytes;
        return result;
    }
    result.Size = QString("%1 × %2 pixels, %3").arg(size.width()).arg(size.height()).arg(bytes);
    // The product is widened to 64 bits first. A picture of 12000 by 10000 is just within the
    // limit.
    if (int64_t(size.width()) * size.height() > kLargestPreview) return result;
    // Decoders that can (JPEG) read only as many pixels as the preview shows.
    const int side = TImagePreview::kSide;
    // Scales down only: 4000 by 3000 is read as 200 by 150, while a small icon keeps its size.
    if (size.width() > side || size.height() > side)
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio));
    result.Picture = reader.read();
    return result;
}

} // namespace

TImagePreview::TImagePreview(QWidget* parent) : QWidget(parent) {
    setObjectName("ImagePreview");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 0, 0, 0);
    picture_ = new QLabel;
    // Four pixels more than the largest preview, leaving room for the frame.
    picture_->setFixedSize(kSide + 4, kSide + 4);
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setFrameShape(QFrame::StyledPanel);
    size_ = new QLabel;
    size_->setObjectName("lbPreviewSize");
    size_->setWordWrap(true);
    size_->setFixedWidth(kSide + 4);
    column->addWidget(picture_);
    column->addWidget(size_);
    column->addStretch(1);
}

void TImagePreview::ShowFile(const QString& fileName) {
    // Raised before the early return below, so that choosing a folder also discards a read still
    // under way.
    const uint64_t generation = ++generation_;
    picture_->clear();
    size_->clear();
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) return;
    picture_->setText("…");
    QPointer<TImagePreview> self(this);
    QThreadPool::globalInstance()->start([self, fileName, generation] {
        TPreview preview = ReadPreview(fileName);
        // Back through the application object, which outlives the pool; the dialog may be gone.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, preview] {
                // Tested on the main thread, where the panel is deleted. With files 1 and 2 chosen
                // quickly, the number is 2 and the late answer for file 1 is ignored.
                if (!self || generation != self->generation_) return;
                self->size_->setText(preview.Size);
                if (preview.Picture.isNull())
                    self->picture_->setText("No preview");
                else
                    self->picture_->setPixmap(QPixmap::fromImage(preview.Picture));
            },
            Qt::QueuedConnection);
    });
}

QString TImagePreview::SizeText() const {
    return size_->text();
}

bool TImagePreview::HasPicture() const {
    // False while the "…" or "No preview" text shows, because setting a text removes the label's
    // pixmap.
    return !picture_->pixmap().isNull();
}

TImagePreview* AttachImagePreview(QFileDialog& dialog) {
    // Has to come before layout() is read: the grid to extend belongs to Qt's own dialog. The
    // result is null if that layout is not a grid, and no preview is added then.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid) return nullptr;
    auto* preview = new TImagePreview(&dialog);
    // A new column after the last one, spanning all rows. The dialog is the panel's parent and
    // deletes it.
    grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview, &TImagePreview::ShowFile);
    // The detail view's size and date columns wide enough for their longest texts.
    if (auto* details = dialog.findChild<QTreeView*>()) {
        QHeaderView* header = details->header();
        const QFontMetrics metrics(details->font());
        const int sizeWidth = metrics.horizontalAdvance("1023.99 MiB") + 24;
        const int typeWidth = metrics.horizontalAdvance("Windows BMP image") + 24;
        const int dateWidth =
            metrics.horizontalAdvance(QLocale::system().toString(
                QDateTime(QDate(2026, 12, 28), QTime(23, 59)), QLocale::ShortFormat)) +
            24;
        // The columns are name, size, type and date. The count is checked before they are touched,
        // and max() keeps a section that is already wider.
        if (header->count() > 3) {
            header->resizeSection(1, std::max(header->sectionSize(1), sizeWidth));
            header->resizeSection(2, std::max(header->sectionSize(2), typeWidth));
            header->resizeSection(3, std::max(header->sectionSize(3), dateWidth));
            header->resizeSection(0, std::max(header->sectionSize(0), 220));
        }
    }
    dialog.resize(std::max(dialog.width(), 960), std::max(dialog.height(), 500));
    return preview;
}
