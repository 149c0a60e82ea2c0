/*
 * Counts the levels of the active window's picture and draws them with the mean levels of its
 * reference regions. The dock listens to the window it follows; a change leads to Recount, which
 * takes a snapshot and a copy of the regions, counts them at once or on a pool thread, and hands
 * the result to the view. The view keeps shared, constant data and reports the hovered level back
 * to the dock for the text line. A generation number ties each count to the request that started
 * it, so late results are dropped on the main thread.
 */
#include "app/ui/HistogramDock.h"

#include "app/ui/ImageWindow.h"
#include "correction/PixelRoutines.h"
#include "regions/RefRegionList.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

THistogramSet PictureHistogram(const TDIBImage& image) {
    THistogramSet set;
    ChannelHistograms(image, std::nullopt, false, true, set.Red, set.Green, set.Blue);
    // The first operand is widened, so the whole sum is done in 64 bits and three large counts
    // cannot overflow it.
    for (int v = 0; v < 256; ++v)
        set.Luminosity[size_t(v)] =
            int64_t(set.Red[size_t(v)]) + set.Green[size_t(v)] + set.Blue[size_t(v)];
    return set;
}

// Marks come back in the order of the regions given, one for each, and every region is counted
// over its own rectangle.
std::vector<THistogramMark> RegionMarks(const TDIBImage& image,
                                        const std::vector<std::pair<uint8_t, TRect>>& regions) {
    std::vector<THistogramMark> marks;
    int colour = 0;
    for (const auto& [kind, rect] : regions) {
        THistogram r, g, b;
        ChannelHistograms(image, rect, false, true, r, g, b);
        THistogramMark mark;
        switch (kind) {
        case rkRefWhite:
            mark.Label = "White";
            break;
        case rkRefBlack:
            mark.Label = "Black";
            break;
        case rkRefGray:
            mark.Label = "Gray";
            break;
        default:
            // The number advances for colour regions alone: white, colour, gray, colour gives
            // "White", "Color region 1", "Gray", "Color region 2".
            mark.Label = QString("Color region %1").arg(++colour);
            break;
        }
        mark.Red = HistogramMean(r);
        mark.Green = HistogramMean(g);
        mark.Blue = HistogramMean(b);
        marks.push_back(mark);
    }
    return marks;
}

// The view.

namespace {
constexpr int kMarkRow = 7; // height of one channel's row of region marks
const QColor kRed(220, 40, 40), kGreen(30, 160, 50), kBlue(40, 80, 220);
} // namespace

THistogramView::THistogramView(QWidget* parent) : QWidget(parent) {
    setObjectName("HistogramView");
    // Without tracking, Qt reports moves only while a button is down, and hovering would show
    // nothing.
    setMouseTracking(true);
    // Promises Qt that paintEvent covers the whole widget, which is why it starts by filling all
    // of rect().
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The set is shared and constant, so the dock and the view can hold the same counts without a
// copy. A null set means that there is no image.
void THistogramView::SetData(std::shared_ptr<const THistogramSet> set,
                             std::vector<THistogramMark> marks) {
    set_ = std::move(set);
    marks_ = std::move(marks);
    update();
}

void THistogramView::Clear() {
    SetData(nullptr, {});
}

// At 276 by 190 the graph is 264 wide and 190 - 12 - 21 - 4 = 153 high. The lower limit of 1 keeps
// LevelAt from dividing by zero in a tiny view.
QRect THistogramView::GraphRect() const {
    // Room below the graph for the three rows of region marks.
    return QRect(6, 6, std::max(1, width() - 12), std::max(1, height() - 12 - 3 * kMarkRow - 4));
}

// Spreads the 256 levels over the graph's width: with left 6 and width 264, x = 138 gives 132 *
// 256 / 264 = level 128. The height of the mouse plays no part, so the marks under the graph can
// be pointed at too.
int THistogramView::LevelAt(int x) const {
    const QRect g = GraphRect();
    if (x < g.left() || x > g.right()) return -1;
    return std::clamp(int((x - g.left()) * 256LL / g.width()), 0, 255);
}

// Empty text stands for "nothing to show"; the tooltip then hides and the dock falls back to its
// resting text. A region is listed when one of its channel means lies within 3 of the level, so
// level 100 finds means from 97 to 103.
QString THistogramView::HoverText(int level) const {
    if (!set_ || level < 0 || level > 255) return {};
    const size_t v = size_t(level);
    QString text = QString("Level %1: R %2, G %3, B %4, luminosity %5")
                       .arg(level)
                       .arg(set_->Red[v])
                       .arg(set_->Green[v])
                       .arg(set_->Blue[v])
                       .arg(set_->Luminosity[v]);
    // Regions with a channel near the level, with all their values.
    for (const THistogramMark& m : marks_)
        if (std::abs(m.Red - level) <= 3 || std::abs(m.Green - level) <= 3 ||
            std::abs(m.Blue - level) <= 3)
            text +=
                QString("\n%1: R %2, G %3, B %4").arg(m.Label).arg(m.Red).arg(m.Green).arg(m.Blue);
    return text;
}

bool THistogramView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = HoverText(LevelAt(help->pos().x()));
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

void THistogramView::mouseMoveEvent(QMouseEvent* event) {
    // Without data the level is reported as -1, just as off the graph.
    if (OnHover) OnHover(set_ ? LevelAt(event->position().toPoint().x()) : -1);
}

void THistogramView::leaveEvent(QEvent*) {
    if (OnHover) OnHover(-1);
}

void THistogramView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const QRect g = GraphRect();
    painter.fillRect(g, QColor(24, 24, 24));
    if (!set_) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter, "No image");
        return;
    }
    // One scale for the channels, one for their sum; the two end levels (often clipped highlights
    // or shadows) do not set the scale, they are cut off at the top instead.
    int64_t top = 1, sumTop = 1;
    // Starting the maxima at 1 keeps the division in curve valid when levels 1 to 254 are all
    // empty, as in a purely black picture.
    for (int v = 1; v < 255; ++v) {
        const size_t i = size_t(v);
        top = std::max<int64_t>({top, set_->Red[i], set_->Green[i], set_->Blue[i]});
        sumTop = std::max(sumTop, set_->Luminosity[i]);
    }
    // Builds a closed outline of steps: each level adds two points of equal height, so it shows as
    // a flat bar. A count of 50 on a scale of 200 rises a quarter of the graph's height, and min()
    // cuts taller bars at the top. The added 1 is needed because QRect's right() and bottom() name
    // the last pixel inside.
    auto curve = [&](auto count, int64_t scale) {
        QPainterPath path(QPointF(g.left(), g.bottom() + 1));
        for (int v = 0; v < 256; ++v) {
            const double x0 = g.left() + g.width() * v / 256.0;
            const double x1 = g.left() + g.width() * (v + 1) / 256.0;
            const double h = std::min(1.0, double(count(size_t(v))) / double(scale)) * g.height();
            path.lineTo(x0, g.bottom() + 1 - h);
            path.lineTo(x1, g.bottom() + 1 - h);
        }
        path.lineTo(g.right() + 1, g.bottom() + 1);
        path.closeSubpath();
        return path;
    };
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(150, 150, 150));
    // The sum is painted first, in the normal mode, so that the channels can add their light to
    // it.
    painter.drawPath(curve([&](size_t v) { return set_->Luminosity[v]; }, sumTop));
    // The channels over each other, added light, so that where they agree the graph is white.
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    painter.setBrush(QColor(170, 0, 0));
    painter.drawPath(curve([&](size_t v) { return int64_t(set_->Red[v]); }, top));
    painter.setBrush(QColor(0, 150, 0));
    painter.drawPath(curve([&](size_t v) { return int64_t(set_->Green[v]); }, top));
    painter.setBrush(QColor(0, 0, 190));
    painter.drawPath(curve([&](size_t v) { return int64_t(set_->Blue[v]); }, top));
    // Back to normal painting, or the ticks would add their colours to the background instead of
    // covering it.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    // The regions' mean levels: a tick per channel under the graph.
    const int rows = g.bottom() + 4;
    for (const THistogramMark& m : marks_) {
        const int levels[3] = {m.Red, m.Green, m.Blue};
        const QColor colours[3] = {kRed, kGreen, kBlue};
        for (int c = 0; c < 3; ++c) {
            // Aims at the middle of the level's bar, the counterpart of LevelAt: level 128 on a
            // graph 264 wide lies int(264 * 128.5 / 256) = 132 pixels from the left. The tick is 6
            // pixels deep in a row of 7, so the three channels do not touch.
            const int x = g.left() + int(g.width() * (levels[c] + 0.5) / 256.0);
            QPolygon tick({QPoint(x, rows + c * kMarkRow), QPoint(x - 3, rows + c * kMarkRow + 6),
                           QPoint(x + 3, rows + c * kMarkRow + 6)});
            painter.setBrush(colours[c]);
            painter.setPen(Qt::NoPen);
            painter.drawPolygon(tick);
        }
    }
}

// The dock.

THistogramDock::THistogramDock(QWidget* parent) : QDockWidget("Histogram", parent) {
    setObjectName("HistogramDock");
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    view_ = new THistogramView(body);
    view_->setMaximumHeight(240);
    // The view knows nothing of the text line; this callback joins them. Both are children of the
    // dock, so the captured pointer stays good while the view can call it.
    view_->OnHover = [this](int level) { ShowReadout(level); };
    readout_ = new QLabel(body);
    readout_->setObjectName("lbHistogramReadout");
    readout_->setWordWrap(true);
    readout_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    readout_->setContentsMargins(6, 0, 6, 0);
    readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(view_, 1);
    column->addWidget(readout_);
    column->addStretch(1);
    setWidget(body);
}

QString THistogramDock::Readout() const {
    return readout_->text();
}

// Level -1 asks for the resting text, which lists the regions. With no data at all the line is
// left blank.
void THistogramDock::ShowReadout(int level) {
    QString text = view_->HoverText(level);
    if (text.isEmpty() && view_->Data()) {
        text = "Red, green and blue, and their sum (gray). Point at the graph to read a level.";
        for (const THistogramMark& m : view_->Marks())
            text +=
                QString("\n%1: R %2, G %3, B %4").arg(m.Label).arg(m.Red).arg(m.Green).arg(m.Blue);
    }
    readout_->setText(text);
}

void THistogramDock::Follow(TfrmMDIChild* window) {
    // Null is let through even when window_ is null already: the QPointer clears itself when its
    // window is destroyed, and the old histogram must still be removed.
    if (window == window_ && window) return;
    // The slots are lambdas, so the stored handles are what ends them. Otherwise a change in the
    // former window would start counts for the new one.
    for (const QMetaObject::Connection& c : connections_)
        disconnect(c);
    connections_.clear();
    window_ = window;
    if (!window) {
        // Makes a count still running out of date, so that its result cannot fill the emptied
        // view.
        ++generation_;
        counting_ = false;
        counted_.reset();
        set_.reset();
        view_->Clear();
        ShowReadout(-1);
        return;
    }
    connections_.push_back(
        connect(window, &TfrmMDIChild::documentChanged, this, [this] { Recount(true); }));
    connections_.push_back(
        connect(window, &TfrmMDIChild::regionsChanged, this, [this] { Recount(false); }));
    Recount(true);
}

// Decides what to count by comparing the snapshot with counted_: after a change of regions alone
// it is the same picture, and only the marks are made anew.
void THistogramDock::Recount(bool) {
    if (!window_) return;
    TImageDocument& document = window_->Document();
    std::shared_ptr<const TDIBImage> picture = document.Snapshot();
    std::vector<std::pair<uint8_t, TRect>> regions;
    // Kinds and rectangles are copied here on the main thread, so the worker does not read a list
    // that the user may be editing.
    for (int i = 0; i < document.Regions.Count(); ++i)
        if (const TRefRegion* r = document.Regions.Items(i); r->Kind <= rkColorRegion)
            regions.emplace_back(r->Kind, r->Rect);
    // The whole picture is counted again only when it is another picture.
    std::shared_ptr<const THistogramSet> known = picture == counted_ ? set_ : nullptr;
    // Each request takes a new number. If count 4 is still running when a region changes, the new
    // request is 5 and the result of 4 is discarded on arrival.
    const uint64_t generation = ++generation_;
    // Works only on its captured copies and touches no member, so it can run on either thread.
    auto count = [picture, regions, known] {
        std::shared_ptr<const THistogramSet> set =
            known ? known : std::make_shared<const THistogramSet>(PictureHistogram(*picture));
        return std::make_pair(set, RegionMarks(*picture, regions));
    };
    // Writes members and widgets through a plain this, so it belongs on the main thread and, after
    // a queued return, behind the check of self.
    auto show = [this, picture](std::shared_ptr<const THistogramSet> set,
                                std::vector<THistogramMark> marks) {
        counted_ = picture;
        set_ = set;
        counting_ = false;
        view_->SetData(std::move(set), std::move(marks));
        ShowReadout(-1);
    };
    // The product is taken in 64 bits. The limit is 1048576: a picture of 1024 by 1024 is still
    // counted here, one row more sends it to the pool.
    if (int64_t(picture->Width()) * picture->Height() <= kThreadedPixels) {
        auto [set, marks] = count();
        show(std::move(set), std::move(marks));
        return;
    }
    // A large picture is counted aside; the snapshot keeps its pixels while the count reads them,
    // and a result that a later change has overtaken is dropped.
    counting_ = true;
    // The result goes through the application object, which outlives the pool's threads; the
    // dock may be gone by then.
    QPointer<THistogramDock> self(this);
    // The worker only carries self along; it is tested in the queued call, on the thread where the
    // dock is deleted, so the dock cannot vanish between test and use.
    QThreadPool::globalInstance()->start([self, count, show, generation] {
        auto result = count();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, show, generation, result] {
                if (self && generation == self->generation_) show(result.first, result.second);
            },
            Qt::QueuedConnection);
    });
}
