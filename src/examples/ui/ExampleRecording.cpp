/*
 * Turns the user's mouse input into example commands while the recorder is recording, without
 * holding any of that input back. The event filter drops repeated, injected and own-window input;
 * the rest is matched to a menu, an image window or another control, sent to the recorder as a
 * message, and the commands this adds may then be tagged with the name of what was hit. A press is
 * remembered per button, so that its release is reported against the same window. Beside the
 * filter, a dialog layer forwards questions to the dialogs it replaced and turns a chosen image
 * file into an open-file command.
 */
#include "examples/ui/ExampleRecording.h"

#include "examples/ui/ExampleScene.h"
#include "examples/ui/ExampleStage.h"

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include <algorithm>
#include <optional>

namespace {

// Where on an image window's frame a point lies, as the recorder names it: the caption, the
// minimise, maximise (or restore) and close boxes, or 0 for the rest of the frame.
int TitleBarHitTest(QMdiSubWindow* sub, QPoint local) {
    QStyleOptionTitleBar option;
    option.initFrom(sub);
    option.titleBarFlags = sub->windowFlags();
    option.titleBarState = int(sub->windowState());
    option.subControls = QStyle::SC_All;
    option.text = sub->windowTitle();
    option.state |= QStyle::State_Active;
    const int height = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, sub);
    option.rect = QRect(0, 0, sub->width(), height);
    // From the top edge of the contents downwards a point lies on the contents or on the side and
    // bottom borders, so the style is not asked about it.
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
        // The style named no part, or one not listed above. Any height inside the bar then counts
        // as caption: with a bar 24 high, y = 10 gives kHitCaption, while y = 24 or y = -1 gives
        // 0.
        return local.y() < height && local.y() >= 0 ? kHitCaption : 0;
    }
}

// The image window whose frame or contents hold the widget.
std::optional<TStageImage> ImageFrameOf(TExampleStage& stage, QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
            for (TStageImage& image : stage.ImageWindows())
                if (image.Frame == sub) return image;
            // The nearest enclosing sub-window decides. If the stage does not list it as an image
            // window, the search ends here and goes no further up.
            return std::nullopt;
        }
    return std::nullopt;
}

} // namespace

// SetUserDialogs returns the dialogs that were in force. They are not owned here but are called as
// long as this object is installed, so they must outlive it.
TRecordingDialogs::TRecordingDialogs(TExampleRecorder& recorder, TShowList& list)
    : recorder_(recorder), list_(list), previous_(SetUserDialogs(this)) {}

TRecordingDialogs::~TRecordingDialogs() {
    // Dialogs installed after these stay; the previous ones come back otherwise.
    if (UserDialogs* current = SetUserDialogs(previous_); current != this) SetUserDialogs(current);
}

// Without previous dialogs a message is dropped, and the questions below are answered with false
// or Cancel.
void TRecordingDialogs::ShowError(const std::string& text) {
    if (previous_) previous_->ShowError(text);
}
void TRecordingDialogs::ShowWarning(const std::string& text) {
    if (previous_) previous_->ShowWarning(text);
}
void TRecordingDialogs::ShowInformation(const std::string& text) {
    if (previous_) previous_->ShowInformation(text);
}
bool TRecordingDialogs::AskYesNo(const std::string& text) {
    return previous_ && previous_->AskYesNo(text);
}
bool TRecordingDialogs::AskWarningYesNo(const std::string& text) {
    return previous_ && previous_->AskWarningYesNo(text);
}
bool TRecordingDialogs::AskJpegQuality(uint8_t& quality) {
    return previous_ && previous_->AskJpegQuality(quality);
}
TAnswer TRecordingDialogs::AskYesNoCancel(const std::string& title, const std::string& text) {
    return previous_ ? previous_->AskYesNoCancel(title, text) : TAnswer::Cancel;
}
bool TRecordingDialogs::AskOpenImageName(const std::string& folder, int& filterIndex,
                                         std::string& fileName) {
    // Read once, so that the steps before and after the dialog agree even if recording starts or
    // stops while it is open.
    const bool recording = recorder_.Recording;
    if (recording) recorder_.RemoveCommandsBeforeOpen();
    const bool chosen = previous_ && previous_->AskOpenImageName(folder, filterIndex, fileName);
    if (recording && chosen) list_.AddOpenFile(fileName);
    // Cancelling adds no open-file command, but the commands removed before the dialog do not come
    // back. The list may have changed either way, so the listener is told in both cases.
    if (recording && OnChanged) OnChanged();
    return chosen;
}
bool TRecordingDialogs::AskSaveImageName(const std::string& folder, int& filterIndex,
                                         std::string& fileName) {
    return previous_ && previous_->AskSaveImageName(folder, filterIndex, fileName);
}
bool TRecordingDialogs::AskCollectionName(bool save, const std::string& folder,
                                          std::string& fileName) {
    return previous_ && previous_->AskCollectionName(save, folder, fileName);
}
TAnswer TRecordingDialogs::AskBackground(TConfigFields& config) {
    return previous_ ? previous_->AskBackground(config) : TAnswer::Cancel;
}

// IsOwnWindow and SceneFor must be set before mouse input arrives during a recording, because they
// are called unchecked and an empty std::function throws. Injected and OnRecorded may stay empty.
TRecordingFilter::TRecordingFilter(TExampleStage& stage, TShowList& list,
                                   TExampleRecorder& recorder)
    : stage_(stage), list_(list), recorder_(recorder) {
    setObjectName("RecordingFilter");
}

TRecordingFilter::~TRecordingFilter() = default;

// A press left over from an earlier recording would otherwise claim the first release of the new
// one and name it after the old window.
void TRecordingFilter::Restart() {
    leftPress_ = rightPress_ = {};
}

// Submenus are reached through their parents, so a nested menu of the bar counts too. A popup
// whose parents do not include the bar gives false, and its choices are recorded as PopupCommand.
bool TRecordingFilter::IsMainMenu(const QMenu* menu) const {
    for (const QWidget* w = menu; w; w = w->parentWidget())
        if (w == stage_.Window().menuBar()) return true;
    return false;
}

void TRecordingFilter::Record(const TRecorderMessage& message, QMdiSubWindow* addressed) {
    const int appended =
        recorder_.HandleMessage(message, SceneFor(addressed), stage_.QuestionOpen());
    // Clicks and menu events are reported even if the recorder added nothing; a plain move is
    // reported only if the list changed, since moves arrive in great numbers.
    if ((appended != 0 || message.Event != TRecordedEvent::MouseMove) && OnRecorded) OnRecorded();
}

// Callers take the list's count before recording and pass it as `from`: with 5 commands before and
// 7 after, items 5 and 6 are tagged. If nothing was added the loop does not run. Panorama places
// keep the anchor they have.
void TRecordingFilter::TagRecorded(int from, const TPlaceTag& tag, bool dialogOnly) {
    for (int i = std::max(from, 0); i < list_.Count(); ++i)
        if (TShowCmdMouse* mouse = AsMouse(list_.Items(i));
            mouse && mouse->Anchor != snPanorama && (!dialogOnly || mouse->Anchor == snDialog))
            SetPlaceTag(*mouse, tag);
}

void TRecordingFilter::RecordMouse(QWidget* widget, const QMouseEvent& event) {
    const QEvent::Type type = event.type();
    const Qt::MouseButton button = event.button();
    const bool press = type == QEvent::MouseButtonPress;
    const bool release = type == QEvent::MouseButtonRelease;
    const bool doubleClick = type == QEvent::MouseButtonDblClick;
    if ((press || release || doubleClick) && button != Qt::LeftButton && button != Qt::RightButton)
        return;
    const bool left = button == Qt::LeftButton;
    // A move has no button and so lands on rightPress_, which does no harm: the reference is used
    // only for presses, releases and double clicks.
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
        // Copied and cleared before recording, so the press is used up whichever way this branch
        // ends.
        const Press was = pressed;
        pressed = {};
        if (was.Caption) {
            // The end of an image window's drag by its title bar.
            message.Event = TRecordedEvent::MouseMove;
            message.NonClient = true;
            message.Target = TMessageTarget::ActiveImage;
            Record(message, was.Window);
            return;
        }
        message.Event = buttonEvent();
        // The window pointer is null if the press was outside an image window or the window has
        // been deleted since; the release then goes to Other.
        message.Target = was.Window ? TMessageTarget::ActiveImage : TMessageTarget::Other;
        Record(message, was.Window);
        return;
    }

    if (auto* menu = qobject_cast<QMenu*>(widget)) {
        const QPoint local = menu->mapFromGlobal(event.globalPosition().toPoint());
        QAction* action = menu->actionAt(local);
        const bool item = action && !action->isSeparator() && !action->menu();
        // Taken before recording, so that TagRecorded below touches only what this event adds.
        const int from = list_.Count();
        // A choice is a left release on the enabled, active item that opens no submenu. The press
        // before it is not recorded in this branch, which is why its release gets this far.
        if (release && left && item && action->isEnabled() && action == menu->activeAction()) {
            message.Event =
                IsMainMenu(menu) ? TRecordedEvent::MenuCommand : TRecordedEvent::PopupCommand;
            // Forgotten after a choice, so that pointing at the same item when the menu is next
            // opened is recorded again.
            highlighted_ = nullptr;
            Record(message, nullptr);
        } else if (type == QEvent::MouseMove && IsMainMenu(menu) && action &&
                   !action->isSeparator() && action != highlighted_) {
            // Many moves over one item give a single MenuSelect. Items that open a submenu count
            // here, though they cannot be chosen above.
            highlighted_ = action;
            message.Event = TRecordedEvent::MenuSelect;
            Record(message, nullptr);
        }
        if (action && !action->objectName().isEmpty())
            TagRecorded(from, {ptkMenuItem, PlaceTagName(action->objectName().toStdString())},
                        false);
        return;
    }
    if (qobject_cast<QMenuBar*>(widget) && widget->window() == &stage_.Window()) {
        // The menu bar belongs to the main window itself; only a left press there counts.
        if (press && left) {
            message.Event = TRecordedEvent::LButtonDown;
            message.NonClient = true;
            message.Target = TMessageTarget::MainWindow;
            const int from = list_.Count();
            Record(message, nullptr);
            auto* bar = static_cast<QMenuBar*>(widget);
            const QAction* title = bar->actionAt(bar->mapFromGlobal(ToQt(message.Pointer)));
            if (title && title->menu() && !title->menu()->objectName().isEmpty())
                TagRecorded(from,
                            {ptkMenuTitle, PlaceTagName(title->menu()->objectName().toStdString())},
                            false);
        }
        return;
    }
    if (release) return; // its press was not recorded

    if (const std::optional<TStageImage> image = ImageFrameOf(stage_, widget)) {
        QMdiSubWindow* sub = image->Frame;
        message.Target = TMessageTarget::ActiveImage;
        if (widget == sub) {
            // The window's frame: its title bar and border.
            if (type == QEvent::MouseMove) return; // a drag ends with its release
            message.NonClient = true;
            message.HitTest = TitleBarHitTest(sub, sub->mapFromGlobal(ToQt(message.Pointer)));
            message.Event = buttonEvent();
            Record(message, sub);
            // CaptionDragPending is read after Record because the recorder handles the press in
            // that call. Other frame presses are not stored, so their releases are dropped above.
            if (press && left && message.HitTest == kHitCaption && recorder_.CaptionDragPending)
                pressed = {true, true, sub};
            return;
        }
        if (widget != image->Viewport) return; // the scroll bars are the window's frame
        message.Event = buttonEvent();
        Record(message, sub);
        // Qt sends a double click in place of the second press, and a release follows it as well,
        // so both have to be stored.
        if (press || doubleClick) pressed = {true, false, sub};
        return;
    }
    message.Event = buttonEvent();
    const int from = list_.Count();
    Record(message, nullptr);
    if (press || doubleClick) pressed = {true, false, nullptr};
    // A control of a dialog is named with the point inside it: the dialog's frame differs
    // between window systems.
    QWidget* dialog = widget->window();
    if (dialog != &stage_.Window() && !IsOwnWindow(dialog)) {
        // The closest named ancestor stands for an unnamed inner widget. If the search reaches the
        // dialog itself, no tag is set and the commands keep the place the recorder gave them.
        QWidget* control = widget;
        while (control && control != dialog && control->objectName().isEmpty())
            control = control->parentWidget();
        if (control && control != dialog) {
            const QPoint inside = control->mapFromGlobal(ToQt(message.Pointer));
            TagRecorded(from,
                        {ptkDialogControl, PlaceTagName(control->objectName().toStdString()),
                         int16_t(std::clamp(inside.x(), -32768, 32767)),
                         int16_t(std::clamp(inside.y(), -32768, 32767))},
                        true);
        }
    }
}

bool TRecordingFilter::eventFilter(QObject* object, QEvent* event) {
    const QEvent::Type type = event->type();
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
    // Qt also sends mouse input to window objects that are not widgets. They are refused before
    // lastSeen_ is set, or the widget's own copy would be taken for a repeat.
    if (!mouse || !recorder_.Recording || !object->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(object);
    const auto* input = static_cast<QMouseEvent*>(event);
    // One input passes here once for every widget it propagates through: the first counts.
    const Seen seen{int(type), input->timestamp(), input->globalPosition().toPoint()};
    if (seen == lastSeen_) return false;
    // Stored before the checks below, so that input refused there is also dropped when it
    // propagates to the parent widgets.
    lastSeen_ = seen;
    if (IsOwnWindow(widget) || (Injected && Injected(input->timestamp()))) return false;
    RecordMouse(widget, *input);
    return false;
}
