// Takes the screenshots of the help pages from the real program: the main window, its lower
// panel, regions and areas on a photograph, the result of Start, the parameters window, the
// print dialog and the panorama editor. Run by scripts/help-screenshots on a virtual display with
// a window manager; writes PNG files into the folder given as the first argument.
#include "app/ui/FileCommands.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/ImageWindow.h"
#include "app/ui/MainWindow.h"
#include "base/ToolKind.h"
#include "correction/ui/ColCorParam.h"
#include "correction/ui/CollectionCommands.h"
#include "panorama/ui/PanoramaCommands.h"
#include "print/ui/PrintCommands.h"
#include "print/ui/PrintForm.h"
#include "scan/Scanner.h"
#include "scan/ui/AcquireOptionsDialog.h"
#include "support/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScreen>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

QString outFolder;
const QString kImages = QStringLiteral(TINTWISE_SOURCE_DIR "/resources/images/");

// Lets the window system and the program catch up.
void Settle(int ms = 400) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
}

// Grabs the screen inside the widget's frame (the window manager's title bar included for
// top-level windows), or the given part of it, and stores it under name.
void Grab(QWidget* widget, const QString& name, QRect part = {}) {
    Settle();
    QRect r = widget->isWindow() ? widget->frameGeometry()
                                 : QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    if (!part.isNull()) r = part.translated(widget->mapToGlobal(QPoint(0, 0)));
    const QPixmap shot =
        QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    const QString file = outFolder + "/" + name;
    if (!shot.save(file)) std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    std::printf("%s %dx%d\n", qPrintable(name), shot.width(), shot.height());
}

void Click(TfrmMDIParent& frame, const char* name) {
    if (auto* b = frame.findChild<QAbstractButton*>(name)) b->click();
    Settle(100);
}

// Drags the mouse over the image window from one image point to another.
void Drag(TfrmMDIChild* window, QPoint from, QPoint to) {
    QWidget* target = window->viewport();
    const QPoint a = target->mapFromGlobal(window->ImageToScreen(from));
    const QPoint b = target->mapFromGlobal(window->ImageToScreen(to));
    auto send = [&](QEvent::Type type, QPoint p) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent event(type, QPointF(p), QPointF(target->mapToGlobal(p)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    };
    send(QEvent::MouseMove, a);
    send(QEvent::MouseButtonPress, a);
    send(QEvent::MouseMove, (a + b) / 2);
    send(QEvent::MouseMove, b);
    send(QEvent::MouseButtonRelease, b);
    Settle(100);
}

void CloseAll(TfrmMDIParent& frame) {
    frame.Config.PromptToSave = 0;
    frame.CloseAllImages();
    Settle(100);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    QApplication::setFont(font);
    outFolder = argc > 1 ? QString(argv[1]) : QDir::currentPath();
    QDir().mkpath(outFolder);

    QTemporaryDir config;
    ScriptedDialogs dialogs; // the shutdown's collection question is answered No
    TfrmMDIParent frame(config.filePath("Tintwise.cfg").toStdString());
    frame.showMaximized();
    Settle(800);

    // A collection of a few colours, as a user would build it.
    TCollectionCommands& collection = frame.CollectionCommands();
    collection.AddCollectionColor(96, 160, 60, "Grass");
    collection.AddCollectionColor(120, 170, 230, "Sky");
    collection.AddCollectionColor(230, 180, 150, "Skin");
    collection.AddCollectionColor(170, 40, 30, "Red saucer");
    collection.AddCollectionColor(128, 128, 128, "Neutral gray");
    collection.pbPaletteMouseDown(0);

    // Your first step: references drawn on a photograph with a blue cast.
    frame.OpenFiles({kImages + "astronaut_blue.jpg"});
    Settle();
    TfrmMDIChild* photo = frame.ActiveImageWindow();
    if (!photo) return 1;
    Click(frame, "btWhite");
    Drag(photo, {655, 445}, {685, 470}); // the white helmet
    Click(frame, "btBlack");
    Drag(photo, {300, 225}, {350, 250}); // the dark collar
    Click(frame, "btWhite");
    Grab(&frame, "first-step.png");
    Grab(frame.findChild<QWidget*>("LowPanelBar"), "panel.png");

    // The result in a new window beside the original.
    frame.Config.CreateNewWindow = 1;
    Click(frame, "btStart");
    Settle();
    Click(frame, "btTile");
    Grab(&frame, "result.png");
    CloseAll(frame);

    // Areas: an internal area around the rocket, the rest of the picture hatched.
    frame.OpenFiles({kImages + "rocket_cyan.jpg"});
    Settle();
    photo = frame.ActiveImageWindow();
    frame.SelectTool(tkInternalArea);
    Drag(photo, {340, 90}, {460, 520});
    Grab(frame.MdiArea()->activeSubWindow(), "areas.png");
    CloseAll(frame);

    // Layer correction: colour regions on the purple saucer, numbered in drawing order.
    frame.OpenFiles({kImages + "coffee_purple.jpg"});
    Settle();
    photo = frame.ActiveImageWindow();
    if (auto* combo = frame.findChild<QComboBox*>("cmbImageOperation")) combo->setCurrentIndex(1);
    collection.pbPaletteMouseDown(3);
    Click(frame, "btSelectRegions");
    Drag(photo, {150, 250}, {190, 290});
    Drag(photo, {560, 300}, {600, 340});
    Grab(&frame, "layer.png");
    if (auto* combo = frame.findChild<QComboBox*>("cmbImageOperation")) combo->setCurrentIndex(0);
    CloseAll(frame);

    // The parameters window.
    frame.ColCorParam()->show();
    Grab(frame.ColCorParam(), "parameters.png");
    frame.ColCorParam()->hide();

    // The print dialog with two pictures, and the panorama editor with the two halves.
    frame.OpenFiles({kImages + "chelsea.jpg", kImages + "coffee.jpg"});
    Settle();
    frame.PrintCommands().OnDialogOpen = [](TPrintForm& form) {
        QTimer::singleShot(0, &form, [&form] {
            Grab(&form, "print.png");
            form.reject();
        });
    };
    frame.PrintCommands().mnPrintAllImagesClick();
    CloseAll(frame);

    frame.OpenFiles({kImages + "rocket_right.jpg", kImages + "rocket_left.jpg"});
    Settle();
    frame.PanoramaCommands().RunEditor = [](TPanoramaForm& form) {
        form.show();
        Grab(&form, "panorama.png");
        form.hide();
        return false;
    };
    frame.PanoramaCommands().mnPanoramaClick();
    CloseAll(frame);

    // The options shown before a scan, from SANE's test device (scripts/help-screenshots points
    // SANE at it).
    SetSelectedScanSource({"test:0", "Flatbed"});
    frame.FileCommands().RunAcquireOptions = [](TAcquireOptionsDialog& dialog) {
        dialog.show();
        Grab(&dialog, "acquire.png");
        return false;
    };
    frame.FileCommands().mnAcquireClick();

    // The help window itself, on the page of the first step (kept out of the pages).
    ShowHelpTopic(&frame, 7);
    Settle(800);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "HelpWindow" && w->isVisible()) Grab(w, "help-window.png");
    return 0;
}
