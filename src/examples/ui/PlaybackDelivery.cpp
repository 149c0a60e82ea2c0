/*
 * Plays an example into the running program: two timers drive the player, and the player calls
 * back here to move the pointer, press buttons, show notes and open images. Mouse input is posted
 * to this object first; customEvent passes it to Deliver, which finds the widget for the point and
 * sends it a stamped mouse event. The event filter knows its own input by that stamp and holds
 * back the user's clicks while an example plays. PlaybackEnded stops the timers, lets held buttons
 * go and hides the pointer and the note.
 */
#include "examples/ui/PlaybackDelivery.h"

#include "base/Configuration.h"
#include "base/UserDialogs.h"
#include "document/Workspace.h"
#include "examples/ui/ExampleScene.h"
#include "examples/ui/ExampleStage.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QThread>
#include <QToolTip>

#include <algorithm>

namespace {

// A synthesized input, posted so that it reaches its widget after the command that made it has
// finished (a click that opens a modal dialog must not stop the player inside it).
class TPlaybackInputEvent : public QEvent {
  public:
    // Registered on the first call and kept, so that the events made later and the test in
    // customEvent agree on one type number.
    static QEvent::Type Kind() {
        static const int kind = QEvent::registerEventType();
        return QEvent::Type(kind);
    }
    TPlaybackInputEvent(int input, QPoint global, int button)
        : QEvent(Kind()), Input(input), Global(global), Button(button) {}
    int Input; // QEvent::Type of the mouse input
    QPoint Global;
    int Button; // Qt::MouseButton
};

// The pointer drawn over the frame where the platform does not let the program move the real one.
class TDrawnPointer : public QWidget {
  public:
    explicit TDrawnPointer(QWidget* parent) : QWidget(parent) {
        setObjectName("PlaybackPointer");
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        resize(14, 22);
        hide();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath arrow;
        arrow.moveTo(1, 1);
        arrow.lineTo(1, 18);
        arrow.lineTo(5, 14);
        arrow.lineTo(8, 21);
        arrow.lineTo(11, 20);
        arrow.lineTo(8, 13);
        arrow.lineTo(13, 13);
        arrow.closeSubpath();
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(Qt::black);
        painter.drawPath(arrow);
    }
};

} // namespace

TPlaybackDelivery::TPlaybackDelivery(TExampleStage& stage, TWorkspace& workspace, TShowList& list)
    : stage_(stage), workspace_(workspace), player_(list, *this) {
    setObjectName("PlaybackDelivery");
    realPointer_ = QGuiApplication::platformName() == "xcb";
    drawnPointer_ = new TDrawnPointer(&stage_.Window());
    // Without a parent the note is a window of its own, so the destructor deletes it. The drawn
    // pointer is a child of the main window, which deletes it.
    note_ = new QLabel(nullptr, Qt::ToolTip);
    note_->setObjectName("NoteWindow");
    note_->setWordWrap(true);
    note_->setMargin(4);
    note_->setAutoFillBackground(true);
    note_->setPalette(QToolTip::palette());
    clickTimer_.setInterval(1);
    connect(&clickTimer_, &QTimer::timeout, this, [this] { ClickTick(); });
    connect(&moveTimer_, &QTimer::timeout, this, [this] { MoveTick(); });
}

TPlaybackDelivery::~TPlaybackDelivery() {
    delete note_;
}

bool TPlaybackDelivery::IsNote(const QWidget* window) const {
    return window == note_;
}

// A control counts by the window it sits in, and null belongs to none. While IsOwnWindow is unset,
// only the note is recognised.
bool TPlaybackDelivery::Own(const QWidget* widget) const {
    const QWidget* window = widget ? widget->window() : nullptr;
    return window && (window == note_ || (IsOwnWindow && IsOwnWindow(window)));
}

void TPlaybackDelivery::Begin(bool showEndMessage) {
    QWidget& frame = stage_.Window();
    // Without a real pointer the play starts at the middle of the frame's top edge: with a width
    // of 800, at (400, 0) in the frame.
    pointer_ =
        FromQt(realPointer_ ? QCursor::pos() : frame.mapToGlobal(QPoint(frame.width() / 2, 0)));
    held_ = Qt::NoButton;
    pressTarget_ = nullptr;
    if (!realPointer_) {
        drawnPointer_->move(frame.mapFromGlobal(ToQt(pointer_)));
        drawnPointer_->show();
        drawnPointer_->raise();
    }
    player_.Start(showEndMessage);
    stage_.RefreshCommands();
    SyncTimers();
}

bool TPlaybackDelivery::eventFilter(QObject*, QEvent* event) {
    return player_.Playing() && FilterPlayback(event);
}

bool TPlaybackDelivery::FilterPlayback(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick: {
        const auto* input = static_cast<QMouseEvent*>(event);
        if (Injected(input->timestamp())) return false;
        const Seen seen{int(event->type()), input->timestamp(), input->globalPosition().toPoint()};
        // The same press can reach the filter more than once; an equal type, time and place beeps
        // only the first time.
        if (seen != lastSeen_) QApplication::beep();
        lastSeen_ = seen;
        return true;
    }
    case QEvent::ShortcutOverride:
        // No shortcut runs while an example plays: the key itself comes next.
        event->accept();
        return true;
    case QEvent::KeyPress: {
        if (event == lastKey_) return false; // a speed key propagating to the next widget
        const int key = static_cast<QKeyEvent*>(event)->key();
        const TPlaybackKey which = key == Qt::Key_Escape     ? TPlaybackKey::Escape
                                   : key == Qt::Key_PageUp   ? TPlaybackKey::PageUp
                                   : key == Qt::Key_PageDown ? TPlaybackKey::PageDown
                                                             : TPlaybackKey::Other;
        const TPlaybackVerdict verdict = FilterPlaybackInput(
            TPlaybackInput::KeyDown, which, false, workspace_.Configuration().ExampleSpeed);
        if (verdict.Beep) QApplication::beep();
        workspace_.Configuration().ExampleSpeed = verdict.Speed;
        // Kept only while the key travels on to other widgets. The pointer is compared as an
        // address and not read, since the event does not outlive its delivery.
        lastKey_ = verdict.Handled ? nullptr : event;
        if (verdict.Stop && player_.Playing()) player_.Stop(true);
        return verdict.Handled;
    }
    case QEvent::KeyRelease:
        lastKey_ = nullptr;
        return true;
    default:
        return false;
    }
}

bool TPlaybackDelivery::Injected(unsigned long timestamp) const {
    return std::find(stamps_.begin(), stamps_.end(), timestamp) != stamps_.end();
}

// Runs after Start and after the ticks, because these can change what the player wants. A move
// timer the player no longer needs keeps running until playback ends, and MoveTick then returns at
// once.
void TPlaybackDelivery::SyncTimers() {
    if (!player_.Playing()) {
        clickTimer_.stop();
        moveTimer_.stop();
        return;
    }
    if (!clickTimer_.isActive()) clickTimer_.start();
    if (player_.MoveTimerEnabled()) {
        // Setting the interval of a running timer begins its wait again, so it is set only when it
        // differs.
        if (moveTimer_.interval() != player_.MoveInterval())
            moveTimer_.setInterval(player_.MoveInterval());
        if (!moveTimer_.isActive()) moveTimer_.start();
    }
}

void TPlaybackDelivery::ClickTick() {
    if (!player_.ClickTimerEnabled()) return;
    injectedInTick_ = 0;
    // The configured speed is held to 1..20: 0 plays as 1, 50 as 20.
    player_.ClickTick(std::clamp<int>(workspace_.Configuration().ExampleSpeed, 1, 20));
    SyncTimers();
}

void TPlaybackDelivery::MoveTick() {
    if (!player_.MoveTimerEnabled()) return;
    player_.MoveTick(std::clamp<int>(workspace_.Configuration().ExampleSpeed, 1, 20));
    SyncTimers();
}

bool TPlaybackDelivery::Busy() const {
    return workspace_.IsBusy();
}

bool TPlaybackDelivery::ApplicationActive() const {
    return QGuiApplication::applicationState() == Qt::ApplicationActive ||
           QApplication::activeWindow() != nullptr;
}

TShowScene TPlaybackDelivery::Scene() const {
    return SceneNow ? SceneNow() : TShowScene{};
}

TShowPoint TPlaybackDelivery::Pointer() const {
    return pointer_;
}

void TPlaybackDelivery::SetPointer(TShowPoint point) {
    // Pointer returns this value at once, while the widgets learn of the move only when the posted
    // event arrives, after the input posted before it.
    pointer_ = point;
    const QPoint global = ToQt(point);
    if (realPointer_) {
        QCursor::setPos(global);
    } else {
        drawnPointer_->move(stage_.Window().mapFromGlobal(global));
        drawnPointer_->raise();
    }
    PostInput(QEvent::MouseMove, global, Qt::NoButton);
}

void TPlaybackDelivery::ShowNote(const std::string& text, TShowPoint at, int ms) {
    QString shown = QString::fromStdString(text);
    shown.replace("\r\n", "\n");
    note_->setText(shown);
    // The text wraps at 150 pixels and may grow as tall as it needs. With margin 4 and frame width
    // 0 the margin below is 8, so a text of 120 by 30 gives a note of 130 by 40.
    const QRect box =
        note_->fontMetrics().boundingRect(QRect(0, 0, 150, 100000), Qt::TextWordWrap, shown);
    const int margin = 2 * note_->margin() + 2 * note_->frameWidth();
    note_->resize(box.width() + margin + 2, box.height() + margin + 2);
    note_->move(ToQt(at));
    note_->show();
    note_->raise();
    // Paints the note now, before the wait begins. ShowNote returns only when the note's time is
    // over.
    note_->repaint();
    Wait(ms);
    note_->hide();
}

void TPlaybackDelivery::Wait(int ms) {
    // TimeScale stretches or shortens the pause: 1000 ms at 0.5 last 500. Even a pause of 0 runs
    // the loop once and so handles waiting events.
    const double length = ms * TimeScale;
    QElapsedTimer clock;
    clock.start();
    // The interface keeps painting, and posted playback input arrives in order; the user's
    // input waits until the pause is over.
    do {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        if (clock.elapsed() < length) QThread::msleep(2);
    } while (clock.elapsed() < length);
}

bool TPlaybackDelivery::OpenImage(const std::string& path) {
    // A menu left open by the clicks before the image opens goes first.
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    return stage_.OpenExampleImage(path);
}

void TPlaybackDelivery::EnsureVisible(int windowNumber, const TRect& imageArea) {
    for (const TStageImage& image : stage_.ImageWindows())
        if (image.Number == windowNumber) {
            image.EnsureVisible(imageArea);
            return;
        }
}

void TPlaybackDelivery::InjectButton(TShowPoint at, TInjectedButton button) {
    // The third input of a click's sequence (down, up, down, up) is a double click's press.
    ++injectedInTick_;
    // Releases count too: down is 1, up 2, down 3, up 4. The count restarts in ClickTick, so a
    // double click must come whole from one tick to be recognised.
    const QEvent::Type type = !button.Down           ? QEvent::MouseButtonRelease
                              : injectedInTick_ == 3 ? QEvent::MouseButtonDblClick
                                                     : QEvent::MouseButtonPress;
    PostInput(type, ToQt(at), button.Right ? Qt::RightButton : Qt::LeftButton);
}

void TPlaybackDelivery::PostInput(int type, QPoint global, int button) {
    // The event queue owns the event from here on. It goes to this object and not to a widget, so
    // the target is sought on arrival, when a menu opened by an earlier click is already there.
    QCoreApplication::postEvent(this, new TPlaybackInputEvent(type, global, button));
}

void TPlaybackDelivery::customEvent(QEvent* event) {
    if (event->type() != TPlaybackInputEvent::Kind()) return;
    const auto* input = static_cast<TPlaybackInputEvent*>(event);
    // After the end, waiting presses and moves are dropped, but a release still goes through so
    // that a pressed widget is let go.
    if (!player_.Playing() && input->Input != QEvent::MouseButtonRelease) return;
    Deliver(input->Input, input->Global, input->Button);
}

QWidget* TPlaybackDelivery::DeliveryTarget(QPoint global) const {
    // As the window system does: an open popup takes every input, a held button keeps going to
    // the widget it was pressed on, otherwise the widget under the point in the front window.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        QWidget* child = popup->childAt(popup->mapFromGlobal(global));
        return child ? child : popup;
    }
    if (held_ != Qt::NoButton && pressTarget_) return pressTarget_;
    QWidget& frame = stage_.Window();
    QWidget* top = nullptr;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->frameGeometry().contains(global)) top = modal;
    // The note and the examples' other windows are passed over, so that they do not catch a click
    // meant for the widget beneath them.
    if (!top)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &frame && w->isVisible() && !Own(w) && w->windowType() != Qt::ToolTip &&
                w->frameGeometry().contains(global) && (!modal || w == modal))
                top = w;
    // Under a modal dialog the frame gets nothing. A point that hits no window gives null, and
    // Deliver drops the input.
    if (!top && !modal && frame.frameGeometry().contains(global)) top = &frame;
    if (!top) return nullptr;
    QWidget* child = top->childAt(top->mapFromGlobal(global));
    if (child == drawnPointer_) child = nullptr;
    return child ? child : top;
}

void TPlaybackDelivery::Deliver(int type, QPoint global, int button) {
    // Handling the event may delete the widget, so a guarded pointer is kept and tested again
    // before the context menu is sent.
    QPointer<QWidget> target = DeliveryTarget(global);
    if (!target) return;
    const auto which = Qt::MouseButton(button);
    // The state changes before sending, as in Qt's own events: a left press reports Left as held,
    // its release reports none. With two buttons down, the first release keeps the press target
    // and the last one drops it.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) held_ |= which;
    if (type == QEvent::MouseButtonRelease) held_ &= ~which;
    const Qt::MouseButtons buttons = held_;
    if (type == QEvent::MouseButtonPress) pressTarget_ = target;
    if (held_ == Qt::NoButton && type == QEvent::MouseButtonRelease) pressTarget_ = nullptr;

    const unsigned long stamp = nextStamp_++;
    // Stored before sending, because the filter looks the stamp up during sendEvent. The newest 64
    // are kept.
    stamps_.push_back(stamp);
    if (stamps_.size() > 64) stamps_.pop_front();
    const QPointF local = target->mapFromGlobal(QPointF(global));
    QMouseEvent input(QEvent::Type(type), local, QPointF(global), which, buttons, Qt::NoModifier);
    input.setTimestamp(stamp);
    QCoreApplication::sendEvent(target, &input);
    // The window system opens a widget's context menu when the right button goes down.
    if (type == QEvent::MouseButtonPress && which == Qt::RightButton && target) {
        QContextMenuEvent menu(QContextMenuEvent::Mouse, target->mapFromGlobal(global), global);
        QCoreApplication::sendEvent(target, &menu);
    }
}

std::optional<TShowPoint> TPlaybackDelivery::ActiveImageTopLeft() const {
    QMdiSubWindow* sub = stage_.ActiveImageWindow();
    if (!sub) return std::nullopt;
    return FromQt(sub->geometry().topLeft());
}

void TPlaybackDelivery::RaiseWindowAt(TShowPoint point) {
    QMdiArea& images = stage_.ImageArea();
    const QPoint local = images.viewport()->mapFromGlobal(ToQt(point));
    const QList<QMdiSubWindow*> stack = images.subWindowList(QMdiArea::StackingOrder);
    // The stacking order lists the front window last, so walking it backwards finds the one seen
    // at the point.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if ((*it)->isVisible() && (*it)->geometry().contains(local)) {
            images.setActiveSubWindow(*it);
            (*it)->raise();
            return;
        }
}

void TPlaybackDelivery::MoveActiveImage(TShowPoint topLeft) {
    if (QMdiSubWindow* sub = stage_.ActiveImageWindow()) sub->move(ToQt(topLeft));
}

void TPlaybackDelivery::PlaybackEnded(bool aborted, bool showEndMessage) {
    clickTimer_.stop();
    moveTimer_.stop();
    if (OnRestore) OnRestore();
    drawnPointer_->hide();
    note_->hide();
    // A button the example left down is let go, so that no widget keeps waiting for it.
    if (held_ != Qt::NoButton && pressTarget_) {
        // Deliver itself takes the button out of held_. With both down, the first release leaves
        // the press target in place, so the second turn still finds it.
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton})
            if (held_ & b) Deliver(QEvent::MouseButtonRelease, ToQt(pointer_), b);
    }
    held_ = Qt::NoButton;
    pressTarget_ = nullptr;
    // Called last, when timers, buttons and pointer are already reset, so that nothing here undoes
    // what the hook starts.
    if (OnEnded) OnEnded(aborted, showEndMessage);
}
