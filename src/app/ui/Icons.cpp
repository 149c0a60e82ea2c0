#include "app/ui/Icons.h"

#include "base/ToolKind.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

// The pictures are compiled into the program's static user-interface library, which the linker
// would otherwise leave out as nothing names them.
static void LoadIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace {

QString IconFile(const QString& name) {
    static const bool loaded = (LoadIconResources(), true);
    (void)loaded;
    return ":/icons/" + name + ".svg";
}

// An SVG drawn into a transparent picture of `pixels` device pixels.
QPixmap RenderSvg(const QString& file, QSize pixels) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(file);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return QPixmap::fromImage(std::move(image));
}

// Draws the icon's SVG at the size and device pixel ratio asked for; a disabled button's picture
// is made from it by the style, as for any other icon.
class TSvgIconEngine : public QIconEngine {
  public:
    explicit TSvgIconEngine(QString file) : file_(std::move(file)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = Render((QSizeF(rect.size()) * scale).toSize(), mode);
        pm.setDevicePixelRatio(scale);
        painter->drawPixmap(rect, pm);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        return Render(size, mode);
    }
    // The size asked for is in the screen's pixels already.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        QPixmap pm = Render(size, mode);
        pm.setDevicePixelRatio(scale);
        return pm;
    }
    QIconEngine* clone() const override { return new TSvgIconEngine(file_); }
    QString key() const override { return "tintwise-svg"; }

  private:
    QPixmap Render(QSize pixels, QIcon::Mode mode) const {
        if (pixels.isEmpty()) return {};
        const QString key = QString("tintwise-icon:%1:%2x%3:%4")
                                .arg(file_)
                                .arg(pixels.width())
                                .arg(pixels.height())
                                .arg(int(mode));
        QPixmap pm;
        if (QPixmapCache::find(key, &pm)) return pm;
        pm = RenderSvg(file_, pixels);
        if (mode != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QStyleOption option;
            option.palette = QApplication::palette();
            pm = QApplication::style()->generatedIconPixmap(mode, pm, &option);
        }
        QPixmapCache::insert(key, pm);
        return pm;
    }

    QString file_;
};

struct TCursorPicture {
    const char* Name;
    int HotX, HotY;
};

// The cursor pictures are drawn on a 32 x 32 grid; the hot spot is given on it.
const QHash<int, TCursorPicture>& CursorPictures() {
    static const QHash<int, TCursorPicture> pictures = {
        {tkZoomIn, {"cursor-zoom-in", 12, 12}},
        {tkZoomOut, {"cursor-zoom-out", 12, 12}},
        {tkRefWhite, {"cursor-ref-white", 15, 15}},
        {tkRefBlack, {"cursor-ref-black", 15, 15}},
        {tkRefGray, {"cursor-ref-gray", 15, 15}},
        {tkColorRegion, {"cursor-color-region", 15, 15}},
        {tkFromImage, {"cursor-from-image", 15, 15}},
        {tkInternalArea, {"cursor-area", 15, 15}},
        {tkExternalArea, {"cursor-area", 15, 15}},
        {tkCutFragment, {"cursor-cut", 12, 13}},
        {tkEyedropper, {"cursor-eyedropper", 2, 30}},
    };
    return pictures;
}

QCursor MakeCursor(int kind) {
    auto it = CursorPictures().find(kind);
    if (it == CursorPictures().end()) return QCursor(Qt::ArrowCursor);
    const qreal scale = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pm = RenderSvg(IconFile(it->Name), (QSizeF(32, 32) * scale).toSize());
    pm.setDevicePixelRatio(scale);
    return QCursor(pm, it->HotX, it->HotY);
}

} // namespace

QCursor ToolCursor(int kind) {
    static QHash<int, QCursor> cache;
    auto it = cache.find(kind);
    if (it == cache.end()) it = cache.insert(kind, MakeCursor(kind));
    return *it;
}

QIcon ButtonIcon(const QString& name) {
    // A button that shows the picture of another one.
    static const QHash<QString, QString> shared = {{"btFromImage", "tbEyedropper"}};
    const QString file = IconFile(shared.value(name, name));
    if (!QFile::exists(file)) return QIcon();
    return QIcon(new TSvgIconEngine(file));
}

QIcon ProgramIcon() {
    (void)IconFile("tintwise");
    return QIcon(":/icons/tintwise-256.png");
}
