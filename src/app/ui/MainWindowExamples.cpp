/*
 * Records the user's mouse work in the frame as an example and plays examples back. An
 * application-wide event filter turns input into recorder messages, each with a snapshot of the
 * screen layout, and the recorder appends to the list that the player and the dialogs share. In
 * playback two timers drive the player; pointer moves and clicks are posted to this object and
 * sent to the widget under the point, stamped so that the filter can tell them from the user's
 * input. The user's settings and colour collection are put aside before an example's replace them
 * and come back when it ends.
 */
#include "app/Techniques.h"
#include "app/ui/AboutForm.h"
#include "app/ui/CommandTable.h"
#include "app/ui/FileCommands.h"
#include "app/ui/FrameExamples.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/ImageWindow.h"
#include "app/ui/MainWindow.h"
#include "app/ui/OptionsForm.h"
#include "app/ui/TipBox.h"
#include "base/ByteStream.h"
#include "base/ProgramFolder.h"
#include "base/UserDialogs.h"
#include "correction/ui/ColCorParam.h"
#include "correction/ui/CollectionCommands.h"
#include "examples/ExampleStart.h"
#include "examples/MasterRules.h"
#include "examples/ui/MasterForm.h"
#include "examples/ui/PlayShowDlg.h"
#include "panorama/ui/PanoramaForm.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QThread>
#include <QToolBar>
#include <QToolTip>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>

// While recording, opening an image through the Open command replaces the clicks that led to
// the file dialog by one open-file command. The open dialog is asked through the program's
// dialogs, so the recorder stands in front of them while it records.
class TRecordingDialogs : public UserDialogs {
  public:
    // Construction puts this object in front of the dialogs in use and remembers those. Everything
    // but the open question is passed straight to them.
    TRecordingDialogs(TExampleRecorder& recorder, TShowList& list)
        : recorder_(recorder), list_(list), previous_(SetUserDialogs(this)) {}
    // SetUserDialogs can only exchange, so finding out what is installed means replacing it. If
    // what comes out is not this object, a later one was in front and goes straight back.
    ~TRecordingDialogs() override {
        // Dialogs installed after these stay; the previous ones come back otherwise.
        if (UserDialogs* current = SetUserDialogs(previous_); current != this)
            SetUserDialogs(current);
    }
    // Called after an open question asked while recording, even a cancelled one, because the list
    // has lost commands by then in either case.
    std::function<void()> OnChanged;

    // With no dialogs to pass on to, messages are dropped, yes-or-no questions are answered with
    // no and the others with Cancel.
    void ShowError(const std::string& text) override {
        if (previous_) previous_->ShowError(text);
    }
    void ShowWarning(const std::string& text) override {
        if (previous_) previous_->ShowWarning(text);
    }
    void ShowInformation(const std::string& text) override {
        if (previous_) previous_->ShowInformation(text);
    }
    bool AskYesNo(const std::string& text) override {
        return previous_ && previous_->AskYesNo(text);
    }
    bool AskWarningYesNo(const std::string& text) override {
        return previous_ && previous_->AskWarningYesNo(text);
    }
    bool AskJpegQuality(uint8_t& quality) override {
        return previous_ && previous_->AskJpegQuality(quality);
    }
    TAnswer AskYesNoCancel(const std::string& title, const std::string& text) override {
        return previous_ ? previous_->AskYesNoCancel(title, text) : TAnswer::Cancel;
    }
    // The clicks that led here go out of the list before the dialog opens, and the open-file
    // command goes in once a name is chosen. After a cancel the list holds neither.
    bool AskOpenImageName(const std::string& folder, int& filterIndex,
                          std::string& fileName) override {
        // Read once, so that the steps before and after the dialog agree even if the recorder's
        // flag changes while it is open.
        const bool recording = recorder_.Recording;
        if (recording) recorder_.RemoveCommandsBeforeOpen();
        const bool chosen = previous_ && previous_->AskOpenImageName(folder, filterIndex, fileName);
        if (recording && chosen) list_.AddOpenFile(fileName);
        if (recording && OnChanged) OnChanged();
        return chosen;
    }
    bool AskSaveImageName(const std::string& folder, int& filterIndex,
                          std::string& fileName) override {
        return previous_ && previous_->AskSaveImageName(folder, filterIndex, fileName);
    }
    bool AskCollectionName(bool save, const std::string& folder, std::string& fileName) override {
        return previous_ && previous_->AskCollectionName(save, folder, fileName);
    }
    TAnswer AskBackground(TConfigFields& config) override {
        return previous_ ? previous_->AskBackground(config) : TAnswer::Cancel;
    }

  private:
    TExampleRecorder& recorder_;
    TShowList& list_;
    // Not owned; it is handed back in the destructor.
    UserDialogs* previous_;
};

namespace {

// Right and bottom lie one past the last pixel, unlike QRect::right() and bottom(). For left 10
// and width 100 the right edge is 110, where QRect::right() says 109.
TRect ScreenRect(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
// Covers the widget itself without a window frame, in screen coordinates, also for a widget deep
// inside others.
TRect ScreenRectOf(const QWidget* w) {
    return ScreenRect(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
}
QPoint ToQt(TShowPoint p) {
    return {p.X, p.Y};
}
TShowPoint FromQt(QPoint p) {
    return {p.x(), p.y()};
}

// Where on an image window's frame a point lies, as the recorder names it: the caption, the
// minimise, maximise (or restore) and close boxes, or 0 for the rest of the frame.
int TitleBarHitTest(QMdiSubWindow* sub, QPoint local) {
    // The option describes the sub-window's title bar as the style would draw it, so that the
    // style can say which box lies under the point. The flags and the state matter most: they
    // decide which boxes exist and whether the middle one maximises or restores.
    QStyleOptionTitleBar option;
    option.initFrom(sub);
    option.titleBarFlags = sub->windowFlags();
    option.titleBarState = int(sub->windowState());
    option.subControls = QStyle::SC_All;
    option.text = sub->windowTitle();
    option.state |= QStyle::State_Active;
    const int height = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, sub);
    // The title bar is taken as a strip over the full width at the top, as high as the style says.
    // The hit test below needs this rectangle to place the boxes.
    option.rect = QRect(0, 0, sub->width(), height);
    // From the top of the contents downwards nothing belongs to the title bar, so the style is not
    // asked.
    if (sub->widget() && local.y() >= sub->widget()->geometry().top()) return 0;
    switch (sub->style()->hitTestComplexControl(QStyle::CC_TitleBar, &option, local, sub)) {
    case QStyle::SC_TitleBarMinButton:
        return kHitMinimize;
    case QStyle::SC_TitleBarMaxButton:
    case QStyle::SC_TitleBarNormalButton:
        return kHitMaximize;
    case QStyle::SC_TitleBarCloseButton:
        return kHitClose;
    case QStyle::SC_TitleBarLabel:
        return kHitCaption;
    default:
        // Other parts of the strip, such as the window's icon, count as caption. With a title bar
        // 24 high, y 10 gives the caption and y 26 gives 0.
        return local.y() < height && local.y() >= 0 ? kHitCaption : 0;
    }
}

// A synthesized input, posted so that it reaches its widget after the command that made it has
// finished (a click that opens a modal dialog must not stop the player inside it).
class TPlaybackInputEvent : public QEvent {
  public:
    // The type is registered on first use and kept in the static, so the posting side and
    // customEvent compare the same number.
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
    // A small child of the frame that mouse input passes through, so the widgets beneath it still
    // get the user's own mouse. It starts hidden and is shown for the length of a playback.
    explicit TDrawnPointer(QWidget* parent) : QWidget(parent) {
        setObjectName("PlaybackPointer");
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        // Just large enough for the arrow, whose outermost points are at x 13 and y 21.
        resize(14, 22);
        hide();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath arrow;
        // The tip is one pixel in from the corner that SetPointer puts on the pointer's position,
        // which leaves room for the white outline.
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

// Gives null for no sub-window and for one that holds something other than an image, so callers
// need a single test.
TfrmMDIChild* ImageOf(QMdiSubWindow* sub) {
    return sub ? qobject_cast<TfrmMDIChild*>(sub->widget()) : nullptr;
}

// The image window whose frame or contents hold the widget.
QMdiSubWindow* ImageFrameOf(QWidget* widget) {
    // The walk ends at the first sub-window it meets: if that one holds no image the answer is
    // null, and its parents are not searched.
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return ImageOf(sub) ? sub : nullptr;
    return nullptr;
}

} // namespace

// The frame is the QObject parent and so owns this object. The constructor makes the note, the
// drawn pointer and the recording window, ties that window's buttons to the recording and playback
// functions, and ends by watching the whole application's events.
TFrameExamples::TFrameExamples(TfrmMDIParent& frame, std::function<void()> applyConfiguration)
    : QObject(&frame), frame_(frame), applyConfiguration_(std::move(applyConfiguration)) {
    setObjectName("FrameExamples");
    // Kept in a variable so that something else can answer for a dialog. The default gives true
    // for Accepted alone, and false without showing anything for a widget that is no QDialog.
    RunModal = [](QWidget& dialog) {
        auto* modal = qobject_cast<QDialog*>(&dialog);
        return modal && modal->exec() == QDialog::Accepted;
    };
    // The real cursor is moved on X11 only; on the other platforms the drawn arrow stands in for
    // it.
    realPointer_ = QGuiApplication::platformName() == "xcb";
    drawnPointer_ = new TDrawnPointer(&frame_);
    // A tool tip window of its own without a parent, so no one else deletes it; the destructor
    // does.
    note_ = new QLabel(nullptr, Qt::ToolTip);
    note_->setObjectName("NoteWindow");
    note_->setWordWrap(true);
    note_->setMargin(4);
    note_->setAutoFillBackground(true);
    note_->setPalette(QToolTip::palette());

    // The window works on the same list that the recorder fills and the player reads, so it needs
    // a Refresh after a change but no copying.
    master_ = new TMasterForm(list_, &frame_);
    master_->ExamplesFolder = frame_.Config.ImagesFolder;
    master_->OnRecord = [this] { return StartRecording(); };
    master_->OnStop = [this] { StopRecording(); };
    master_->OnEdit = [this](bool on) { SuspendRecording(on); };
    master_->OnPlay = [this] { return StartPlayback(master_); };

    // The click timer keeps this interval of one millisecond; the move timer gets its interval
    // from the player in SyncTimers.
    clickTimer_.setInterval(1);
    connect(&clickTimer_, &QTimer::timeout, this, [this] { ClickTick(); });
    connect(&moveTimer_, &QTimer::timeout, this, [this] { MoveTick(); });
    // A filter on the application sees the events of all its widgets, including those in dialogs
    // and popup menus, before the widgets do.
    qApp->installEventFilter(this);
}

TFrameExamples::~TFrameExamples() {
    // Taken off first, so that no event reaches the filter while the members it uses are being
    // destroyed.
    qApp->removeEventFilter(this);
    // WireExamples gave the help window a function that holds a pointer to this object; it must
    // not outlive it.
    SetHelpExamplePlayer(nullptr);
    delete note_;
}

// Made on first request and kept for later ones. Code that must not create it, such as IsOwnWindow
// and PlaybackEnded, uses playDialog_ directly and allows for null.
TPlayShowDlg* TFrameExamples::PlayDialog() {
    if (!playDialog_) {
        playDialog_ = new TPlayShowDlg(list_, frame_.Config, &frame_);
        playDialog_->OnPlay = [this] { return StartPlayback(playDialog_); };
        playDialog_->OnHelp = [this](int topic) { frame_.ShowHelp(topic); };
    }
    return playDialog_;
}

QWidget* TFrameExamples::AnchorControl(int code) const {
    return frame_.AnchorControl(code);
}

// ---- Recording ----

bool TFrameExamples::StartRecording() {
    // A recording starts from an empty frame. The user may refuse to close a modified image, so
    // the answer and the windows left are both checked; false tells the recording window that
    // nothing began.
    if (!frame_.CloseAllImages() || !frame_.ImageWindows().isEmpty()) return false;
    TShowScene scene = Scene();
    // 2 is maximised, 1 minimised and 0 normal, the same numbers that StartPlayback reads back
    // from the header.
    const uint8_t state = frame_.isMaximized() ? 2 : frame_.isMinimized() ? 1 : 0;
    // The configuration remembers where the window is, as when it is saved.
    frame_.Config.MainWindowState = state;
    // normalGeometry is the place the window returns to, so a maximised frame records its ordinary
    // position and not the screen's corner.
    frame_.Config.MainWindowLeft = frame_.normalGeometry().x();
    frame_.Config.MainWindowTop = frame_.normalGeometry().y();
    // Called once the fields above are set, because the recording takes its starting state from
    // this configuration and from the colours in use.
    BeginRecording(list_, scene, state, frame_.Config,
                   frame_.CollectionCommands().Collection().Colors);
    recorder_.Recording = true;
    recorder_.CaptionDragPending = false;
    // Presses left from an earlier recording are forgotten; otherwise the first release could be
    // taken for the end of one of them.
    leftPress_ = rightPress_ = {};
    editing_ = false;
    // In place for the length of the recording; StopRecording destroys it, which brings the former
    // dialogs back.
    recordingDialogs_ = std::make_unique<TRecordingDialogs>(recorder_, list_);
    recordingDialogs_->OnChanged = [this] { master_->Refresh(); };
    frame_.UpdateCommands();
    return true;
}

void TFrameExamples::StopRecording() {
    recorder_.Recording = false;
    editing_ = false;
    recordingDialogs_.reset();
    frame_.UpdateCommands();
}

// Editing pauses the recorder but leaves the recording dialogs installed. They look at the
// Recording flag at the moment of the question, so during a pause an open command passes through
// without touching the list.
void TFrameExamples::SuspendRecording(bool editing) {
    recorder_.Recording = !editing;
    editing_ = editing;
    frame_.UpdateCommands();
}

// The test is on the top-level window, so a button inside the recording window counts as well.
// These windows are tools of the recording and must not appear in it. A null widget gives false.
bool TFrameExamples::IsOwnWindow(const QWidget* widget) const {
    const QWidget* window = widget ? widget->window() : nullptr;
    return window && (window == master_ || window == note_ || window == playDialog_);
}

// Menus made by the menu bar have it as parent, and a submenu has its menu, so the walk up reaches
// the bar for both. The popup menu of an image does not get there and is recorded as a popup
// command instead.
bool TFrameExamples::IsMainMenu(const QMenu* menu) const {
    for (const QWidget* w = menu; w; w = w->parentWidget())
        if (w == frame_.menuBar()) return true;
    return false;
}

void TFrameExamples::Record(const TRecorderMessage& message, const TfrmMDIChild* addressed) {
    // The scene is built afresh for each message, with the addressed window first in its list;
    // with null the active one comes first.
    const int appended = recorder_.HandleMessage(message, SceneFor(addressed), frame_.IsBusy());
    // Mouse moves arrive in great number and mostly add nothing, so only those that changed the
    // list redraw the recording window.
    if (appended != 0 || message.Event != TRecordedEvent::MouseMove) master_->Refresh();
}

// Names the commands that the last message added. The caller notes list_.Count() before Record and
// passes it here: with 12 before and two added, items 12 and 13 get the tag. If nothing was added
// the loop does not run. Places in the panorama editor are left out, as they carry their own data,
// and dialogOnly limits the tag to commands anchored in a dialog.
void TFrameExamples::TagRecorded(int from, const TPlaceTag& tag, bool dialogOnly) {
    for (int i = std::max(from, 0); i < list_.Count(); ++i)
        if (TShowCmdMouse* mouse = AsMouse(list_.Items(i));
            mouse && mouse->Anchor != snPanorama && (!dialogOnly || mouse->Anchor == snDialog))
            SetPlaceTag(*mouse, tag);
}

// The way back from a tag to the screen: finds where the named title, menu item or control is now
// and returns the point to use there. No result means that it is not on show at this moment.
std::optional<TShowPoint> TFrameExamples::LocateTagged(const TPlaceTag& tag) const {
    // The object's name goes through PlaceTagName before the comparison because the tag's name was
    // made that way. Objects without a name never match.
    const auto named = [&tag](const QObject* object) {
        return object && !object->objectName().isEmpty() &&
               PlaceTagName(object->objectName().toStdString()) == tag.Name;
    };
    switch (tag.Kind) {
    case ptkMenuTitle: {
        QMenuBar* bar = frame_.menuBar();
        // A title is known by the name of its menu, not of its action, just as RecordMouse tags
        // it.
        for (QAction* action : bar->actions())
            if (action->isVisible() && named(action->menu())) {
                const QRect r = bar->actionGeometry(action);
                if (r.isEmpty() || !bar->isVisible()) return std::nullopt;
                return FromQt(bar->mapToGlobal(r.center()));
            }
        return std::nullopt;
    }
    case ptkMenuItem: {
        // Items are looked for in the popup that is open now and not in closed menus, so the step
        // that opens the menu has to come first.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return std::nullopt;
        for (QAction* action : menu->actions())
            if (action->isVisible() && named(action)) {
                const QRect r = menu->actionGeometry(action);
                if (r.isEmpty()) return std::nullopt;
                return FromQt(menu->mapToGlobal(r.center()));
            }
        return std::nullopt;
    }
    case ptkDialogControl: {
        QWidget* dialog = QApplication::activeModalWidget();
        // A dialog that is not modal can be meant too, so the active window is the second choice;
        // the frame and the recording windows are ruled out next.
        if (!dialog) dialog = QApplication::activeWindow();
        if (!dialog || dialog == &frame_ || IsOwnWindow(dialog)) return std::nullopt;
        for (QWidget* w : dialog->findChildren<QWidget*>())
            if (w->isVisible() && named(w)) {
                // The stored point is kept inside the control as it is now. A recorded x of 40 in
                // a control that is only 30 wide becomes 29; the inner max keeps the upper limit
                // from falling below zero for an empty control.
                const QPoint inside(std::clamp<int>(tag.X, 0, std::max(w->width() - 1, 0)),
                                    std::clamp<int>(tag.Y, 0, std::max(w->height() - 1, 0)));
                return FromQt(w->mapToGlobal(inside));
            }
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Translates one Qt mouse event into a recorder message. The cases are tried from the most special
// to the most general: the release of a recorded press, popup menus, the frame's menu bar, image
// windows, and then all the other widgets, among them the panel and dialogs. Presses are
// remembered for each button, so that their release can be named the same way.
void TFrameExamples::RecordMouse(QWidget* widget, const QMouseEvent& event) {
    const QEvent::Type type = event.type();
    const Qt::MouseButton button = event.button();
    const bool press = type == QEvent::MouseButtonPress;
    const bool release = type == QEvent::MouseButtonRelease;
    const bool doubleClick = type == QEvent::MouseButtonDblClick;
    // Other buttons have no place in an example. Moves have no button of their own and so must not
    // be caught by this test.
    if ((press || release || doubleClick) && button != Qt::LeftButton && button != Qt::RightButton)
        return;
    const bool left = button == Qt::LeftButton;
    // For a move this refers to the right button's entry, but moves neither read nor change it.
    Press& pressed = left ? leftPress_ : rightPress_;

    TRecorderMessage message;
    message.Pointer = FromQt(event.globalPosition().toPoint());
    message.LeftButtonHeld = event.buttons() & Qt::LeftButton;
    auto buttonEvent = [&] {
        if (press) return left ? TRecordedEvent::LButtonDown : TRecordedEvent::RButtonDown;
        if (release) return left ? TRecordedEvent::LButtonUp : TRecordedEvent::RButtonUp;
        if (doubleClick)
            return left ? TRecordedEvent::LButtonDblClk : TRecordedEvent::RButtonDblClk;
        return TRecordedEvent::MouseMove;
    };

    // A release ends the press that was recorded, wherever it lands (a right click's release
    // reaches the popup menu the press opened): it is named like its press.
    if (release && pressed.Recorded) {
        // Copied and cleared before recording, so that the entry is free for the next press
        // whatever path is taken below.
        const Press was = pressed;
        pressed = {};
        if (was.Caption) {
            // The end of an image window's drag by its title bar.
            message.Event = TRecordedEvent::MouseMove;
            // The drag is recorded as one move on the frame at the place of the release; the moves
            // in between were skipped further down.
            message.NonClient = true;
            message.Target = TMessageTarget::ActiveImage;
            Record(message, was.Window);
            return;
        }
        message.Event = buttonEvent();
        message.Target = was.Window ? TMessageTarget::ActiveImage : TMessageTarget::Other;
        Record(message, was.Window);
        return;
    }

    if (auto* menu = qobject_cast<QMenu*>(widget)) {
        const QPoint local = menu->mapFromGlobal(event.globalPosition().toPoint());
        QAction* action = menu->actionAt(local);
        // Separators and items that open a submenu are no commands: choosing one does not finish
        // anything.
        const bool item = action && !action->isSeparator() && !action->menu();
        const int from = list_.Count();
        // A menu runs its item on release, so that is the moment recorded, and only when the item
        // under the pointer is enabled and is the highlighted one. A press in a menu adds no
        // command.
        if (release && left && item && action->isEnabled() && action == menu->activeAction()) {
            message.Event =
                IsMainMenu(menu) ? TRecordedEvent::MenuCommand : TRecordedEvent::PopupCommand;
            // Forgotten so that the same item is recorded again when the menu is next opened.
            highlighted_ = nullptr;
            Record(message, nullptr);
        } else if (type == QEvent::MouseMove && IsMainMenu(menu) && action &&
                   !action->isSeparator() && action != highlighted_) {
            // Many moves fall on one item; remembering it records the highlight once. Items that
            // open a submenu count here, since the pointer has to pass over them.
            highlighted_ = action;
            message.Event = TRecordedEvent::MenuSelect;
            Record(message, nullptr);
        }
        // from was taken before Record, so if the message added nothing, nothing gets the name of
        // the item.
        if (action && !action->objectName().isEmpty())
            TagRecorded(from, {ptkMenuItem, PlaceTagName(action->objectName().toStdString())},
                        false);
        return;
    }
    if (qobject_cast<QMenuBar*>(widget) && widget->window() == &frame_) {
        // The menu bar belongs to the main window itself; only a left press there counts.
        if (press && left) {
            message.Event = TRecordedEvent::LButtonDown;
            message.NonClient = true;
            message.Target = TMessageTarget::MainWindow;
            const int from = list_.Count();
            Record(message, nullptr);
            auto* bar = static_cast<QMenuBar*>(widget);
            // The title is looked up by position in order to name it; a point on the empty part of
            // the bar is recorded without a tag.
            const QAction* title = bar->actionAt(bar->mapFromGlobal(ToQt(message.Pointer)));
            if (title && title->menu() && !title->menu()->objectName().isEmpty())
                TagRecorded(from,
                            {ptkMenuTitle, PlaceTagName(title->menu()->objectName().toStdString())},
                            false);
        }
        return;
    }
    if (release) return; // its press was not recorded

    if (QMdiSubWindow* sub = ImageFrameOf(widget)) {
        // Cannot be null here, because ImageFrameOf returns only frames that hold an image.
        TfrmMDIChild* child = ImageOf(sub);
        message.Target = TMessageTarget::ActiveImage;
        if (widget == sub) {
            // The window's frame: its title bar and border.
            if (type == QEvent::MouseMove) return; // a drag ends with its release
            message.NonClient = true;
            // The hit test wants coordinates of the sub-window, which include its frame.
            message.HitTest = TitleBarHitTest(sub, sub->mapFromGlobal(ToQt(message.Pointer)));
            message.Event = buttonEvent();
            Record(message, child);
            // The press is remembered only if the recorder took it as the possible start of a
            // drag. For other presses on the frame the release finds no entry and is dropped.
            if (press && left && message.HitTest == kHitCaption && recorder_.CaptionDragPending)
                pressed = {true, true, child};
            return;
        }
        if (widget != child->viewport()) return; // the scroll bars are the window's frame
        message.Event = buttonEvent();
        Record(message, child);
        // A double click is also a press whose release will follow, so it is remembered like one.
        if (press || doubleClick) pressed = {true, false, child};
        return;
    }
    message.Event = buttonEvent();
    // Taken before Record, so that the tag below reaches just the commands this input adds.
    const int from = list_.Count();
    Record(message, nullptr);
    if (press || doubleClick) pressed = {true, false, nullptr};
    // A control of a dialog is named with the point inside it: the dialog's frame differs
    // between window systems.
    QWidget* dialog = widget->window();
    if (dialog != &frame_ && !IsOwnWindow(dialog)) {
        // Inner parts of a control often have no name, so the nearest named ancestor is used. If
        // the walk reaches the dialog itself there is no tag, and the command keeps just its
        // recorded place.
        QWidget* control = widget;
        while (control && control != dialog && control->objectName().isEmpty())
            control = control->parentWidget();
        if (control && control != dialog) {
            // Measured from the named ancestor, not from the widget hit, because LocateTagged adds
            // the point to the same ancestor's origin. The values are limited to the 16 bits they
            // are stored in.
            const QPoint inside = control->mapFromGlobal(ToQt(message.Pointer));
            TagRecorded(from,
                        {ptkDialogControl, PlaceTagName(control->objectName().toStdString()),
                         int16_t(std::clamp(inside.x(), -32768, 32767)),
                         int16_t(std::clamp(inside.y(), -32768, 32767))},
                        true);
        }
    }
}

// ---- The scene ----

TShowScene TFrameExamples::Scene() const {
    return SceneFor(nullptr);
}

// Describes the screen as it is now: the frame, panel, active dialog, controls and image windows.
// Recording uses it to name a place. The functions put into it look things up when called, so they
// follow windows that move or scroll after the snapshot.
TShowScene TFrameExamples::SceneFor(const TfrmMDIChild* addressed) const {
    TShowScene scene;
    if (QScreen* screen = frame_.screen() ? frame_.screen() : QGuiApplication::primaryScreen()) {
        scene.ScreenWidth = screen->geometry().width();
        scene.ScreenHeight = screen->geometry().height();
    }
    scene.MainWindow = ScreenRect(frame_.frameGeometry());
    QWidget* area = frame_.MdiArea()->viewport();
    scene.FrameClientOrigin = FromQt(area->mapToGlobal(QPoint(0, 0)));
    if (QWidget* panel = frame_.LowerPanel()) {
        scene.LowPanelTop = panel->mapToGlobal(QPoint(0, 0)).y();
        scene.LowPanelHeight = panel->height();
    }
    // This is the button's place within its parent, not on the screen like most values here.
    if (QWidget* information = AnchorControl(snInformation))
        scene.InformationButtonX = information->x();
    // A modal dialog takes precedence, as it is the one that can receive input; popups, tool tips
    // and the recording windows are not reported as the active form.
    QWidget* active = QApplication::activeModalWidget();
    if (!active) active = QApplication::activeWindow();
    if (active && active != &frame_ && !IsOwnWindow(active) && active->windowType() != Qt::Popup &&
        active->windowType() != Qt::ToolTip) {
        scene.ActiveForm = ScreenRect(active->frameGeometry());
        scene.ActiveFormIsDialog = qobject_cast<QDialog*>(active) != nullptr;
        // The panorama editor names its own places (its canvas scrolls and zooms).
        if (auto* editor = dynamic_cast<TPanoramaForm*>(active)) {
            // The functions below may be called after the editor has closed. The guarded pointer
            // then reads as null, and they return an empty place or no point.
            QPointer<TPanoramaForm> form = editor;
            scene.NamePanoramaPlace = [form](TShowPoint p) {
                TPanoramaPlace place;
                if (!form) return place;
                const TPanoramaPoint described = form->DescribePoint(ToQt(p));
                place.X = described.Point.X;
                place.Y = described.Point.Y;
                place.ScaleX = described.ScaleX;
                place.ScaleY = described.ScaleY;
                // The area goes into byte 0 of the anchor data and the zoom into bytes 4 to 7.
                // PanoramaPoint reads the same layout, so the two must change together.
                place.AnchorData[0] = uint8_t(described.Area);
                const int32_t zoom = described.Zoom;
                // Copied bytewise because the array need not be aligned for a 32-bit number.
                std::memcpy(place.AnchorData + 4, &zoom, sizeof zoom);
                return place;
            };
            scene.PanoramaPoint = [form](const TShowCmdMouse& mouse) -> std::optional<TShowPoint> {
                if (!form) return std::nullopt;
                TPanoramaPoint described;
                described.Point = {mouse.X, mouse.Y};
                described.Area = mouse.AnchorData[0];
                int32_t zoom = 1;
                std::memcpy(&zoom, mouse.AnchorData + 4, sizeof zoom);
                described.Zoom = zoom;
                described.ScaleX = mouse.ScaleX != 0;
                described.ScaleY = mouse.ScaleY != 0;
                return FromQt(form->LocatePoint(described));
            };
        }
    }
    if (master_->isVisible()) scene.MasterWindow = ScreenRect(master_->frameGeometry());
    // The function holds this object, so a scene must not be used after it is gone.
    scene.LocateTagged = [this](const TPlaceTag& tag) { return LocateTagged(tag); };
    // The anchor numbers in this range may have gaps; a number without a control is passed over.
    for (int code = kFirstControlAnchor; code <= kLastControlAnchor; ++code)
        if (QWidget* w = AnchorControl(code)) {
            TShowControl control;
            control.Code = code;
            control.Client = ScreenRectOf(w);
            control.Visible = w->isVisible();
            // The operation box's list, while dropped down, counts as the box.
            if (auto* combo = qobject_cast<QComboBox*>(w);
                combo && combo->view() && combo->view()->isVisible())
                control.DropDown = ScreenRect(combo->view()->window()->frameGeometry());
            scene.Controls.push_back(control);
        }
    QList<TfrmMDIChild*> windows = frame_.ImageWindows();
    // The cast is only to compare with the list, which holds non-const pointers; the window is not
    // changed here.
    TfrmMDIChild* first =
        addressed ? const_cast<TfrmMDIChild*>(addressed) : frame_.ActiveImageWindow();
    // The addressed window may have closed since its press. It is looked for in the list by its
    // address alone and left out when missing. Otherwise it goes to the front: with A, B, C open
    // and C addressed the order becomes C, A, B.
    if (first && windows.contains(first)) {
        windows.removeOne(first);
        windows.prepend(first);
    }
    for (TfrmMDIChild* child : windows) {
        auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
        if (!sub) continue;
        TShowImageWindow window;
        window.Number = child->Document().WindowNumber;
        // A sub-window's geometry is relative to the area that holds it, not to the screen.
        // ActiveImageTopLeft and MoveActiveImage use the same coordinates, and FrameClientOrigin
        // gives the area's place on the screen.
        window.Frame = ScreenRect(sub->geometry());
        QPointer<TfrmMDIChild> guarded = child;
        // If the window has closed by the time of the call, the point comes back unchanged.
        window.ImageToScreen = [guarded](TShowPoint p) {
            return guarded ? FromQt(guarded->ImageToScreen(ToQt(p))) : p;
        };
        window.ScreenToImage = [guarded](TShowPoint p) {
            return guarded ? FromQt(guarded->ClientToImage(ToQt(p))) : p;
        };
        scene.ImageWindows.push_back(std::move(window));
    }
    return scene;
}

// ---- The event filter ----

bool TFrameExamples::eventFilter(QObject* object, QEvent* event) {
    // Playback is served first, so the user's input is stopped before recording can look at it.
    // For recording the filter just watches: it returns false, and the widgets receive the event
    // as usual.
    const QEvent::Type type = event->type();
    if (player_.Playing() && FilterPlayback(event)) return true;

    if (type == QEvent::Show && recorder_.Recording) {
        // While recording, an image window's popup offers no zoom submenus: a zoom chosen there
        // would not play back at the same place.
        if (auto* menu = qobject_cast<QMenu*>(object))
            for (QAction* action : menu->actions())
                if (QMenu* sub = action->menu();
                    sub && (sub->objectName() == "mnZoomIn" || sub->objectName() == "mnZoomOut"))
                    action->setEnabled(false);
        return false;
    }
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
    // Qt also sends mouse events through the window objects beneath the widgets; those are not
    // widgets and are passed over here.
    if (!mouse || !recorder_.Recording || !object->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(object);
    const auto* input = static_cast<QMouseEvent*>(event);
    // One input passes here once for every widget it propagates through: the first counts.
    const Seen seen{int(type), input->timestamp(), input->globalPosition().toPoint()};
    if (seen == lastSeen_) return false;
    // Remembered before the next test, so that an input which is not recorded is also recognised
    // when it comes by again.
    lastSeen_ = seen;
    if (IsOwnWindow(widget) || Injected(input->timestamp())) return false;
    RecordMouse(widget, *input);
    return false;
}

// Returns true for an event that must not reach the interface while an example plays. Mouse
// presses of the user are swallowed, keys go to the rules of the player, and the rest, such as
// painting and moves, passes.
bool TFrameExamples::FilterPlayback(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick: {
        const auto* input = static_cast<QMouseEvent*>(event);
        // The example's own clicks carry a known stamp and must get through.
        if (Injected(input->timestamp())) return false;
        const Seen seen{int(event->type()), input->timestamp(), input->globalPosition().toPoint()};
        // One press passes for several objects in turn; comparing with the last one seen gives a
        // single beep.
        if (seen != lastSeen_) QApplication::beep();
        lastSeen_ = seen;
        return true;
    }
    case QEvent::ShortcutOverride:
        // No shortcut runs while an example plays: the key itself comes next.
        event->accept();
        return true;
    case QEvent::KeyPress: {
        // A key that was let through is offered to the parents of a widget that ignores it, as the
        // same event object. It has been judged already, and judging it again would change the
        // speed or beep twice.
        if (event == lastKey_) return false; // a speed key propagating to the next widget
        const int key = static_cast<QKeyEvent*>(event)->key();
        const TPlaybackKey which = key == Qt::Key_Escape     ? TPlaybackKey::Escape
                                   : key == Qt::Key_PageUp   ? TPlaybackKey::PageUp
                                   : key == Qt::Key_PageDown ? TPlaybackKey::PageDown
                                                             : TPlaybackKey::Other;
        const TPlaybackVerdict verdict =
            FilterPlaybackInput(TPlaybackInput::KeyDown, which, false, frame_.Config.ExampleSpeed);
        if (verdict.Beep) QApplication::beep();
        // Stored before a stop, because RestoreUserSettings takes the speed over from this
        // configuration.
        frame_.Config.ExampleSpeed = verdict.Speed;
        // Only an event that goes on needs to be recognised later; one that was handled ends here.
        lastKey_ = verdict.Handled ? nullptr : event;
        if (verdict.Stop) StopPlayback(true);
        return verdict.Handled;
    }
    case QEvent::KeyRelease:
        // Forgotten with the release, since a later key event may lie at the same address.
        lastKey_ = nullptr;
        return true;
    default:
        return false;
    }
}

// ---- Playback ----

bool TFrameExamples::Injected(unsigned long timestamp) const {
    // Searches the stamps of the last inputs delivered, of which Deliver keeps 64 at most.
    return std::find(stamps_.begin(), stamps_.end(), timestamp) != stamps_.end();
}

// Prepares the frame and starts the loaded example. The sender makes a difference: for the
// recording window the open pictures are dropped without a question, and the frame as sender is
// reported to the player. The order is strict: questions that can refuse come first, then the
// user's settings are kept, the example's are applied, and the player starts last.
bool TFrameExamples::StartPlayback(const QObject* sender) {
    if (player_.Playing()) return false;
    const TShowHeader& header = list_.Header;
    if (NeedsMaximizeQuestion(frame_.isMaximized(), frame_.width(), frame_.height(), header)) {
        if (!AskYesNo("For playing this example Tintwise must open up full size on your "
                      "screen.\nMaximize the window and play the example?"))
            return false;
        if (header.WindowState == 2)
            frame_.showMaximized();
        else if (header.WindowState == 1)
            frame_.showMinimized();
        else
            frame_.showNormal();
    }
    // The user's pictures are closed as closing does, with the question to save them, before
    // the settings change; the master's are the recording's own and go without one (step below).
    if (sender != master_ && !frame_.ImageWindows().isEmpty() &&
        (!frame_.CloseAllImages() || !frame_.ImageWindows().isEmpty()))
        return false;
    // The collection in use goes to its file before anything can replace it: taking the
    // example's settings reloads the configured collection.
    TColorCollection& collection = frame_.CollectionCommands().Collection();
    // A collection that has no file yet is not written here; KeepUserSettings holds its colours in
    // memory.
    if (!collection.FileName.empty()) collection.SaveFile(collection.FileName);
    // Must come before the next line, which overwrites Config; a later copy would hold the
    // example's values.
    KeepUserSettings();
    // The offset tells where the collection begins in the stored state, after the configuration,
    // and is needed again below.
    const size_t offset = RestoreExampleConfiguration(list_.InitialState, frame_.Config);
    // Applying the configuration reloads the collection it names, so the example's own colours are
    // put in after it, not before.
    if (applyConfiguration_) applyConfiguration_();
    if (TColCorParam* parameters = frame_.ColCorParam()) parameters->LoadFromConfiguration();
    ReplaceCollectionForExample(list_.InitialState, offset, collection);
    frame_.CollectionCommands().Refresh();
    // Every image goes without a question.
    const int32_t prompt = frame_.Config.PromptToSave;
    // Zero turns the question off for this one call. The value put back is the example's; the
    // user's own returns at the end with the rest of the settings.
    frame_.Config.PromptToSave = 0;
    frame_.CloseAllImages();
    frame_.Config.PromptToSave = prompt;

    // The title is kept for PlaybackEnded, since the one set next names the example.
    normalCaption_ = frame_.windowTitle();
    frame_.setWindowTitle(
        QString::fromStdString(PlaybackCaption(normalCaption_.toStdString(), list_.FileName)));
    // Playback starts from where the cursor is, or, with the drawn arrow, from the middle of the
    // frame's upper edge: x 500 for a frame 1000 wide.
    pointer_ =
        FromQt(realPointer_ ? QCursor::pos() : frame_.mapToGlobal(QPoint(frame_.width() / 2, 0)));
    held_ = Qt::NoButton;
    pressTarget_ = nullptr;
    if (!realPointer_) {
        drawnPointer_->move(frame_.mapFromGlobal(ToQt(pointer_)));
        drawnPointer_->show();
        drawnPointer_->raise();
    }
    // Started before the commands are updated and the timers synchronised, because both ask the
    // player whether it plays.
    player_.Start(sender == &frame_);
    frame_.UpdateCommands();
    SyncTimers();
    return true;
}

// Puts the configuration and the collection aside. The colours are written to memory in the
// collection's own format, so that RestoreUserSettings can read them back unsaved changes
// included, together with the file name and the modified mark.
void TFrameExamples::KeepUserSettings() {
    const TColorCollection& collection = frame_.CollectionCommands().Collection();
    UserSettings kept;
    kept.Config = frame_.Config;
    MemoryWriter out;
    WriteCollection(out, collection.Colors);
    kept.Collection = std::move(out.Bytes);
    kept.CollectionFile = collection.FileName;
    kept.CollectionModified = collection.Modified;
    userSettings_ = std::move(kept);
}

void TFrameExamples::RestoreUserSettings() {
    if (!userSettings_) return;
    // Moved out and cleared first, so a second call finds nothing and returns at once.
    UserSettings kept = std::move(*userSettings_);
    userSettings_.reset();
    // The speed may have been changed with Page Up and Page Down while it played.
    kept.Config.ExampleSpeed = frame_.Config.ExampleSpeed;
    frame_.Config = kept.Config;
    // As at the start, applying the configuration may load a collection from its file, so the kept
    // colours are read back afterwards and win.
    if (applyConfiguration_) applyConfiguration_();
    if (TColCorParam* parameters = frame_.ColCorParam()) parameters->LoadFromConfiguration();
    TColorCollection& collection = frame_.CollectionCommands().Collection();
    MemoryReader in(kept.Collection);
    ReadCollection(in, collection.Colors);
    collection.FileName = kept.CollectionFile;
    collection.Modified = kept.CollectionModified;
    frame_.CollectionCommands().Refresh();
}

void TFrameExamples::StopPlayback(bool aborted) {
    // Without a running example there is nothing to stop, so callers need not check.
    if (player_.Playing()) player_.Stop(aborted);
}

// Brings the timers in line with the player, and is called after each tick because a tick can
// change what the player waits for or end the playback. A move timer that is no longer wanted is
// left running until the end; MoveTick then returns at once.
void TFrameExamples::SyncTimers() {
    if (!player_.Playing()) {
        clickTimer_.stop();
        moveTimer_.stop();
        return;
    }
    if (!clickTimer_.isActive()) clickTimer_.start();
    if (player_.MoveTimerEnabled()) {
        // Set only when it differs, because setting the interval of a running timer starts its
        // period anew.
        if (moveTimer_.interval() != player_.MoveInterval())
            moveTimer_.setInterval(player_.MoveInterval());
        if (!moveTimer_.isActive()) moveTimer_.start();
    }
}

void TFrameExamples::ClickTick() {
    if (!player_.ClickTimerEnabled()) return;
    // The count belongs to one tick: InjectButton uses it to tell a double click from single ones.
    injectedInTick_ = 0;
    // The speed comes from the settings and is kept within 1 to 20, so 0 counts as 1 and 50 as 20.
    player_.ClickTick(std::clamp<int>(frame_.Config.ExampleSpeed, 1, 20));
    SyncTimers();
}

void TFrameExamples::MoveTick() {
    if (!player_.MoveTimerEnabled()) return;
    player_.MoveTick(std::clamp<int>(frame_.Config.ExampleSpeed, 1, 20));
    SyncTimers();
}

bool TFrameExamples::Busy() const {
    return frame_.IsBusy();
}

bool TFrameExamples::ApplicationActive() const {
    // Some platforms do not report the application's state reliably at once, so an active window
    // of its own is accepted as well.
    return QGuiApplication::applicationState() == Qt::ApplicationActive ||
           QApplication::activeWindow() != nullptr;
}

TShowPoint TFrameExamples::Pointer() const {
    // The position the example last set, not that of the real cursor, so a user who nudges the
    // mouse does not shift the playback.
    return pointer_;
}

// Moves the visible pointer and also posts a mouse move, since the widgets have to see the motion
// even where the pointer is just drawn.
void TFrameExamples::SetPointer(TShowPoint point) {
    pointer_ = point;
    const QPoint global = ToQt(point);
    if (realPointer_) {
        QCursor::setPos(global);
    } else {
        drawnPointer_->move(frame_.mapFromGlobal(global));
        // Raised again each time, as the frame's other children may have come to lie above it.
        drawnPointer_->raise();
    }
    PostInput(QEvent::MouseMove, global, Qt::NoButton);
}

void TFrameExamples::ShowNote(const std::string& text, TShowPoint at, int ms) {
    QString shown = QString::fromStdString(text);
    shown.replace("\r\n", "\n");
    note_->setText(shown);
    // Wraps the text at 150 pixels; the height given is merely large enough not to limit it.
    const QRect box =
        note_->fontMetrics().boundingRect(QRect(0, 0, 150, 100000), Qt::TextWordWrap, shown);
    const int margin = 2 * note_->margin() + 2 * note_->frameWidth();
    // Margin and frame count on both sides. With the margin of 4 and no frame, 2 * 4 + 2 = 10
    // pixels are added to the width and to the height.
    note_->resize(box.width() + margin + 2, box.height() + margin + 2);
    note_->move(ToQt(at));
    note_->show();
    note_->raise();
    // Painted at once, so that the text stands there from the start of the wait.
    note_->repaint();
    Wait(ms);
    note_->hide();
}

void TFrameExamples::Wait(int ms) {
    // TimeScale stretches or shortens the pauses: 1000 ms with a scale of 0.1 wait 100 ms. With 0
    // the loop below still runs once, so waiting events are handled in any case.
    const double length = ms * TimeScale;
    QElapsedTimer clock;
    clock.start();
    // The interface keeps painting, and posted playback input arrives in order; the user's
    // input waits until the pause is over.
    do {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        // A short sleep keeps the loop from taking the whole processor while there is nothing to
        // do.
        if (clock.elapsed() < length) QThread::msleep(2);
    } while (clock.elapsed() < length);
}

bool TFrameExamples::OpenImage(const std::string& path) {
    // A menu left open by the clicks before the image opens goes first.
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    // The example's pictures are not the user's: they stay out of Open Recent.
    TFileCommands& files = frame_.FileCommands();
    // The callback is taken out for the one call and put back whether or not the file opened,
    // hence the result held in between.
    const auto used = std::exchange(files.OnFileUsed, nullptr);
    const bool opened = files.OpenImageFile(path);
    files.OnFileUsed = used;
    return opened;
}

void TFrameExamples::EnsureVisible(int windowNumber, const TRect& imageArea) {
    // Windows are found by the number of their document; if none has it, nothing happens.
    for (TfrmMDIChild* child : frame_.ImageWindows())
        if (child->Document().WindowNumber == windowNumber) {
            child->EnsureVisible(imageArea);
            return;
        }
}

void TFrameExamples::InjectButton(TShowPoint at, TInjectedButton button) {
    // The third input of a click's sequence (down, up, down, up) is a double click's press.
    ++injectedInTick_;
    // A double click within one tick counts 1 press, 2 release, 3 double click, 4 release. Two
    // clicks in separate ticks start at 1 again and stay single.
    const QEvent::Type type = !button.Down           ? QEvent::MouseButtonRelease
                              : injectedInTick_ == 3 ? QEvent::MouseButtonDblClick
                                                     : QEvent::MouseButtonPress;
    PostInput(type, ToQt(at), button.Right ? Qt::RightButton : Qt::LeftButton);
}

void TFrameExamples::PostInput(int type, QPoint global, int button) {
    // The queue takes ownership of the event, and it comes back to this object in customEvent.
    // Moves and buttons share this one path, so they arrive in the order in which they were
    // posted.
    QCoreApplication::postEvent(this, new TPlaybackInputEvent(type, global, button));
}

void TFrameExamples::customEvent(QEvent* event) {
    if (event->type() != TPlaybackInputEvent::Kind()) return;
    const auto* input = static_cast<TPlaybackInputEvent*>(event);
    // Input still in the queue when the example ends is dropped, except for releases: a widget
    // that got the press must also get its release.
    if (!player_.Playing() && input->Input != QEvent::MouseButtonRelease) return;
    Deliver(input->Input, input->Global, input->Button);
}

QWidget* TFrameExamples::DeliveryTarget(QPoint global) const {
    // As the window system does: an open popup takes every input, a held button keeps going to
    // the widget it was pressed on, otherwise the widget under the point in the front window.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        // childAt finds no child on a plain menu, and then the popup itself is the target.
        QWidget* child = popup->childAt(popup->mapFromGlobal(global));
        return child ? child : popup;
    }
    // A drag that leaves its widget thus keeps reporting to it, as scroll bars and areas being
    // drawn need.
    if (held_ != Qt::NoButton && pressTarget_) return pressTarget_;
    QWidget* top = nullptr;
    QWidget* modal = QApplication::activeModalWidget();
    // While a modal dialog is open nothing but it is considered. A point outside it gives no
    // target, and the input is lost as it would be for a user.
    if (modal && modal->frameGeometry().contains(global)) top = modal;
    if (!top)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &frame_ && w->isVisible() && !IsOwnWindow(w) &&
                w->windowType() != Qt::ToolTip && w->frameGeometry().contains(global) &&
                (!modal || w == modal))
                top = w;
    // The frame comes last, because dialogs and other windows stand in front of it.
    if (!top && !modal && frame_.frameGeometry().contains(global)) top = &frame_;
    if (!top) return nullptr;
    QWidget* child = top->childAt(top->mapFromGlobal(global));
    if (child == drawnPointer_) child = nullptr;
    return child ? child : top;
}

// Sends one input to its widget as a Qt mouse event and keeps account of the buttons held. The
// target is found before the account changes, so a release still reaches the widget that was
// pressed. It is a guarded pointer, because handling the press may destroy the widget.
void TFrameExamples::Deliver(int type, QPoint global, int button) {
    QPointer<QWidget> target = DeliveryTarget(global);
    if (!target) return;
    const auto which = Qt::MouseButton(button);
    // Updated before the event is made, since Qt's convention is that buttons() includes the
    // button of a press and no longer includes that of a release.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) held_ |= which;
    if (type == QEvent::MouseButtonRelease) held_ &= ~which;
    const Qt::MouseButtons buttons = held_;
    if (type == QEvent::MouseButtonPress) pressTarget_ = target;
    if (held_ == Qt::NoButton && type == QEvent::MouseButtonRelease) pressTarget_ = nullptr;

    const unsigned long stamp = nextStamp_++;
    // Noted before sending, because the filter sees the event during the send and would take an
    // unknown stamp for the user's. Old stamps are dropped beyond 64, so the search stays short.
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

// In the coordinates of the area that holds the windows, as MoveActiveImage expects them; no value
// without an active image.
std::optional<TShowPoint> TFrameExamples::ActiveImageTopLeft() const {
    TfrmMDIChild* child = frame_.ActiveImageWindow();
    auto* sub = child ? qobject_cast<QMdiSubWindow*>(child->parentWidget()) : nullptr;
    if (!sub) return std::nullopt;
    return FromQt(sub->geometry().topLeft());
}

void TFrameExamples::RaiseWindowAt(TShowPoint point) {
    QWidget* area = frame_.MdiArea()->viewport();
    const QPoint local = area->mapFromGlobal(ToQt(point));
    const QList<QMdiSubWindow*> stack = frame_.MdiArea()->subWindowList(QMdiArea::StackingOrder);
    // The stacking order runs from the bottom window to the top one, so the walk goes backwards
    // and the first hit is the window one sees at the point.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if ((*it)->isVisible() && (*it)->geometry().contains(local)) {
            frame_.MdiArea()->setActiveSubWindow(*it);
            (*it)->raise();
            return;
        }
}

void TFrameExamples::MoveActiveImage(TShowPoint topLeft) {
    TfrmMDIChild* child = frame_.ActiveImageWindow();
    if (auto* sub = child ? qobject_cast<QMdiSubWindow*>(child->parentWidget()) : nullptr)
        sub->move(ToQt(topLeft));
}

// Undoes what StartPlayback set up, for an example that ran out and for a stopped one alike. The
// timers stop first, so that no tick comes in between, and the message is last, when the frame is
// back in order.
void TFrameExamples::PlaybackEnded(bool aborted, bool showEndMessage) {
    clickTimer_.stop();
    moveTimer_.stop();
    frame_.setWindowTitle(normalCaption_);
    RestoreUserSettings();
    drawnPointer_->hide();
    note_->hide();
    // A button the example left down is let go, so that no widget keeps waiting for it.
    if (held_ != Qt::NoButton && pressTarget_) {
        // Both buttons are tested, as an example can leave either or both down; the release goes
        // out at the last pointer position.
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton})
            if (held_ & b) Deliver(QEvent::MouseButtonRelease, ToQt(pointer_), b);
    }
    held_ = Qt::NoButton;
    pressTarget_ = nullptr;
    frame_.UpdateCommands();
    // The player dialog exists only once it has been asked for, whereas the recording window is
    // made in the constructor.
    if (playDialog_) playDialog_->PlaybackEnded(aborted);
    master_->PlaybackEnded();
    if (showEndMessage) ShowInformation("Example is over");
}

// ---- The commands ----

void TFrameExamples::PlayExampleByName(const std::string& name) {
    if (player_.Playing()) return;
    if (!frame_.ImageWindows().isEmpty()) {
        if (!AskYesNo("You must close all images before running an example. Close all images "
                      "and run an example?"))
            return;
        // Modified pictures are offered for saving as closing does; the example starts only
        // when every one is saved or given up.
        if (!frame_.CloseAllImages() || !frame_.ImageWindows().isEmpty()) return;
    }
    const std::string path = BuiltInExamplePath(ProgramFolder(), name);
    // With an error code the file test answers false for a bad path instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        ShowWarning(ExampleNotFoundMessage(path));
        return;
    }
    // The file is read into the shared list, replacing what a recording left there.
    if (list_.LoadFromFile(path))
        StartPlayback(&frame_);
    else
        ShowError("File " + path + " read error");
}

void TFrameExamples::StartupOffer() {
    if (!frame_.Config.ShowTips) return;
    TTipBox box(frame_.Config, &frame_);
    if (RunModal(box)) PlayExampleByName(ExampleAfterTips(frame_.Config.TipNumber));
}

void TFrameExamples::ShowMaster(bool compact) {
    if (master_->isVisible()) return;
    // Set again on each showing, as the folder may have changed in the settings since the
    // constructor ran.
    master_->ExamplesFolder = frame_.Config.ImagesFolder;
    master_->ShowLayout(compact);
    // Its right edge at the frame's client width, its bottom just above the lower panel.
    QWidget* panel = frame_.LowerPanel();
    const QPoint client = frame_.mapToGlobal(QPoint(0, 0));
    // Measured within the frame; without a panel the frame's full height is used, so the window
    // sits at the bottom.
    const int panelTop = panel ? panel->mapTo(&frame_, QPoint(0, 0)).y() : frame_.height();
    const TMasterPlacement place =
        MasterPlacement(frame_.geometry().left(), frame_.width(), client.y(), panelTop,
                        master_->frameGeometry().width(), master_->frameGeometry().height());
    master_->move(place.X, place.Y);
}

void TFrameExamples::ShowPlayer() {
    TPlayShowDlg* dialog = PlayDialog();
    if (!dialog->isVisible()) dialog->show();
}

void TFrameExamples::ShowOptions() {
    TOptionsForm options(frame_.Config, &frame_);
    options.OnHelp = [this](int topic) { frame_.ShowHelp(topic); };
    options.SetWheelZooms(frame_.WheelZooms());
    // The wheel setting is not part of Config, so it is taken over here, and only when the dialog
    // is accepted.
    if (RunModal(options)) frame_.SetWheelZooms(options.WheelZooms());
}

void TFrameExamples::ShowAbout() {
    TAboutForm about(DefaultAboutLinks(), &frame_);
    RunModal(about);
}

// ---- The frame's wiring ----

void TfrmMDIParent::WireExamples() {
    // The frame owns the object as its QObject parent; it also lends the function that applies a
    // changed configuration.
    examples_ = new TFrameExamples(*this, [this] { ApplyConfiguration(); });
    TFrameExamples* examples = examples_;
    auto on = [this](const char* name, std::function<void()> handler) {
        commands_->SetHandler(name, std::move(handler));
    };
    // The items mnExample1 to mnExample16 play the examples named Example1 to Example16. The
    // number is captured by value, so each handler keeps its own.
    for (int i = 1; i <= 16; ++i) {
        const std::string name = "mnExample" + std::to_string(i);
        on(name.c_str(),
           [examples, i] { examples->PlayExampleByName("Example" + std::to_string(i)); });
    }
    on("mnShowPlayer", [examples] { examples->ShowPlayer(); });
    // The menu item opens the full layout and the tool bar button the compact one of the same
    // window.
    on("mnShowMaker", [examples] { examples->ShowMaster(false); });
    on("tbMakeExample", [examples] { examples->ShowMaster(true); });
    on("mmnOptions", [examples] { examples->ShowOptions(); });
    on("mnAbout", [examples] { examples->ShowAbout(); });
    // A help page's "example:N" link plays that example.
    SetHelpExamplePlayer(
        [examples](int n) { examples->PlayExampleByName("Example" + std::to_string(n)); });
}
