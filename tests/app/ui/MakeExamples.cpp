// Records the built-in examples in the real program: the frame offscreen at 1024 x 768 with the
// Fusion style and a fixed font, inputs sent to its widgets as the window system sends them, the
// example master recording them. Writes ExampleN.shw into the folder given as the first argument
// (scripts/make-examples: resources/images), and with a second folder the pictures each example
// leaves, as BMP files to look at. Run again whenever the interface changes.
#include "app/ui/FileCommands.h"
#include "app/ui/ImageWindow.h"
#include "app/ui/MainWindow.h"
#include "correction/ui/CollectionCommands.h"
#include "correction/ui/ColorStrip.h"
#include "examples/MasterRules.h"
#include "examples/ui/ExampleCommands.h"
#include "examples/ui/MasterForm.h"
#include "image/BmpFile.h"
#include "panorama/ui/PanoramaForm.h"
#include "print/ui/PrintCommands.h"
#include "print/ui/PrintForm.h"
#include "support/ExampleScreen.h"
#include "support/MouseInput.h"
#include "support/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// TINTWISE_SOURCE_DIR must be a string literal, since it is joined to the path while compiling.
// The slash at the end matters: Open appends the bare file name.
const std::string kImages = TINTWISE_SOURCE_DIR "/resources/images/";
// Time of the last event sent. It is shared by all Mouse calls and is not reset between examples,
// so the clock never runs backwards.
unsigned long stamp = 1;

void Mouse(QWidget* widget, QEvent::Type type, QPoint local, Qt::MouseButton button,
           Qt::MouseButtons held) {
    SendMouse(widget, type, local, button, held, stamp += 500); // far apart: never a double click
    QApplication::processEvents();
}

// What a script does in the frame while the master records.
class TScript {
  public:
    TScript(TfrmMDIParent& frame, ScriptedDialogs& dialogs) : frame_(frame), dialogs_(dialogs) {}

    QWidget* Control(const char* name) const {
        for (QWidget* w : frame_.findChildren<QWidget*>(name))
            if (w->window() == &frame_) return w;
        std::fprintf(stderr, "no control %s\n", name);
        std::exit(2);
    }
    void Click(const char* name, QPoint at = {-1, -1}) {
        QWidget* w = Control(name);
        const QPoint middle = at.x() >= 0 ? at : QPoint(w->width() / 2, w->height() / 2);
        Mouse(w, QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
        Mouse(w, QEvent::MouseButtonRelease, middle, Qt::LeftButton, Qt::NoButton);
    }
    // Opens a picture of the examples through the Open button and its dialog.
    void Open(const std::string& picture) {
        dialogs_.fileNameAnswers.push_back(kImages + picture);
        Click("tbOpen");
        if (!dialogs_.fileNameAnswers.empty()) {
            std::fprintf(stderr, "the open dialog did not come for %s\n", picture.c_str());
            std::exit(2);
        }
    }
    // Selects a colour of the collection by a click on its cell (Select regions comes with it).
    void PickColor(int index) {
        auto* strip = frame_.findChild<TColorStrip*>();
        const int side = strip->Geometry().Side;
        const QPoint cell(side * index + side / 2, strip->height() / 2);
        Mouse(strip, QEvent::MouseButtonPress, cell, Qt::LeftButton, Qt::LeftButton);
        Mouse(strip, QEvent::MouseButtonRelease, cell, Qt::LeftButton, Qt::NoButton);
    }
    // Chooses an image operation in the lower panel's box: a click on the box, one on the item.
    void Operation(int index) {
        auto* combo = qobject_cast<QComboBox*>(Control("cmbImageOperation"));
        Click("cmbImageOperation");
        QAbstractItemView* list = combo->view();
        if (!list->isVisible()) {
            std::fprintf(stderr, "the operation list did not open\n");
            std::exit(2);
        }
        const QPoint item = list->visualRect(list->model()->index(index, 0)).center();
        Mouse(list->viewport(), QEvent::MouseMove, item, Qt::NoButton, Qt::NoButton);
        Mouse(list->viewport(), QEvent::MouseButtonPress, item, Qt::LeftButton, Qt::LeftButton);
        Mouse(list->viewport(), QEvent::MouseButtonRelease, item, Qt::LeftButton, Qt::NoButton);
        if (combo->currentIndex() != index) {
            std::fprintf(stderr, "operation %d was not chosen\n", index);
            std::exit(2);
        }
    }
    // Clicks a button of the modal dialog on screen.
    void ClickInDialog(QWidget* dialog, const char* name) {
        QWidget* w = dialog->findChild<QWidget*>(name);
        if (!w) {
            std::fprintf(stderr, "no %s in the dialog\n", name);
            std::exit(2);
        }
        const QPoint middle(w->width() / 2, w->height() / 2);
        Mouse(w, QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
        Mouse(w, QEvent::MouseButtonRelease, middle, Qt::LeftButton, Qt::NoButton);
    }
    TfrmMDIParent& Frame() { return frame_; }
    // Chooses an item of the main menu: a press on the menu's title, a move and a click on the
    // item. `inside` runs once the item's command has opened its modal dialog.
    void Menu(const char* menuName, const char* item, std::function<void()> inside = {}) {
        QMenuBar* bar = frame_.menuBar();
        QMenu* menu = frame_.findChild<QMenu*>(menuName);
        QAction* action = frame_.findChild<QAction*>(item);
        const QPoint title = bar->actionGeometry(menu->menuAction()).center();
        Mouse(bar, QEvent::MouseButtonPress, title, Qt::LeftButton, Qt::LeftButton);
        Mouse(bar, QEvent::MouseButtonRelease, title, Qt::LeftButton, Qt::NoButton);
        if (!menu->isVisible()) {
            std::fprintf(stderr, "the menu %s did not open\n", menuName);
            std::exit(2);
        }
        const QPoint at = menu->actionGeometry(action).center();
        Mouse(menu, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        Mouse(menu, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        if (inside) QTimer::singleShot(0, &frame_, inside);
        Mouse(menu, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    // Drags inside a widget of the modal dialog, from one of its points to another.
    void DragIn(QWidget* w, QPoint from, QPoint to) {
        Mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 6; ++i)
            Mouse(w, QEvent::MouseMove, from + (to - from) * i / 6, Qt::NoButton, Qt::LeftButton);
        Mouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    // A note for the viewer beside the pointer, shown at least as long as it takes to read.
    void Note(const std::string& text, int ms) {
        TShowCmdNote note;
        note.DisplayTime = std::max(ms, NoteReadingTime(text));
        note.Text = text;
        TShowList& list = frame_.Examples().List();
        list.Insert(list.Count(), std::make_unique<TShowCommand>(std::move(note)));
    }
    // Drags on the active image from one image pixel to another (drawing a region or an area).
    void Drag(QPoint from, QPoint to) {
        TfrmMDIChild* child = frame_.ActiveImageWindow();
        QWidget* view = child->viewport();
        auto at = [&](QPoint p) { return view->mapFromGlobal(child->ImageToScreen(p)); };
        Mouse(view, QEvent::MouseButtonPress, at(from), Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 4; ++i)
            Mouse(view, QEvent::MouseMove, at(from + (to - from) * i / 4), Qt::NoButton,
                  Qt::LeftButton);
        Mouse(view, QEvent::MouseButtonRelease, at(to), Qt::LeftButton, Qt::NoButton);
    }

  private:
    TfrmMDIParent& frame_;
    ScriptedDialogs& dialogs_;
};

// A colour of the collection the example is recorded with.
struct TSeedColor {
    uint8_t Red, Green, Blue;
    const char* Comment;
};
struct TExampleScript {
    // Names the output files. It has nothing to do with the position in the table.
    int Number;
    std::function<void(TScript&)> Run;
    // Colours in the order of their cells, so PickColor(0) takes the first. Left out, the example
    // starts with an empty collection.
    std::vector<TSeedColor> Collection = {};
};

// Recorded from top to bottom, each in a frame of its own, so an entry cannot rely on pictures or
// regions of the one before. All coordinates given to Drag are pixels of the picture opened, and
// have to be chosen again if that picture is replaced.
const std::vector<TExampleScript> kScripts = {
    {1,
     [](TScript& s) {
         s.Note("Automatic color correction: a photograph with a blue cast and flat contrast.",
                3000);
         s.Open("astronaut_blue.jpg");
         s.Note("Nothing needs to be marked: with \"Auto\" checked, Start corrects the colors "
                "of the whole picture by itself.",
                4000);
         s.Click("btStart");
         s.Note("The cast is gone and the contrast expanded.", 3000);
     }},
    {5,
     [](TScript& s) {
         s.Open("rocket_cyan.jpg");
         s.Note("The sky and the rocket are cyan. The rocket is what matters: the correction "
                "should look at it, not at the sky around it.",
                4000);
         s.Click("tbInternalArea");
         s.Note("An internal area is drawn around the main object ...", 2500);
         s.Drag({360, 150}, {450, 510});
         s.Note("... and Start corrects the picture by what lies inside it.", 2500);
         s.Click("btStart");
         s.Note("The rocket is white again.", 3000);
     }},
    {6,
     [](TScript& s) {
         s.Open("coffee_faded.jpg");
         s.Note("A gray veil lies over this picture: nothing in it is really white.", 3500);
         // The kind of region is chosen first; the drag that follows draws a region of that kind.
         s.Click("btWhite");
         s.Note("The rim of the cup should be white: mark a piece of it as the reference "
                "white ...",
                3500);
         s.Drag({245, 150}, {272, 200});
         s.Click("btStart");
         s.Note("... and Start stretches the brightness so that it becomes white: the contrast "
                "is back.",
                4000);
     }},
    {7,
     [](TScript& s) {
         s.Open("astronaut_lamp.jpg");
         s.Note("Taken under incandescent lamps: everything is orange-yellow.", 3000);
         s.Click("btWhite");
         s.Note("The model shuttle is white: it becomes the reference white.", 3000);
         s.Drag({600, 170}, {632, 240});
         s.Click("btStart");
         s.Note("Start removes the colour of the lamps from the whole picture.", 3500);
     }},
    {8,
     [](TScript& s) {
         s.Open("chelsea_dark.jpg");
         s.Note("Too dark and slightly warm.", 2500);
         s.Click("btWhite");
         s.Note("The lightest fur is marked as the reference white ...", 2500);
         s.Drag({380, 250}, {420, 290});
         // Without this switch the second drag would mark another reference white.
         s.Click("btBlack");
         s.Note("... and the pupil as the reference black.", 2500);
         s.Drag({290, 180}, {310, 220});
         s.Click("btStart");
         s.Note("Start expands the brightness between them and corrects the colours "
                "automatically.",
                4000);
     }},
    {15,
     [](TScript& s) {
         s.Open("chelsea_red_1.jpg");
         s.Note("Two pictures with the same red cast. The first is corrected as usual ...", 3500);
         s.Click("btStart");
         // Start has to run on the first picture before this, as Repeat needs a correction to
         // apply. Opening the second picture makes it the active one.
         s.Open("chelsea_red_2.jpg");
         s.Note("... and Repeat applies the very same correction to the second one.", 3500);
         s.Click("btRepeat");
         s.Note("Both pictures are corrected alike.", 3000);
     }},
    {2,
     [](TScript& s) {
         s.Open("grass_yellow.jpg");
         s.Note("Withered grass. The collection below holds the colour fresh grass should have.",
                3500);
         s.PickColor(0);
         s.Note("Its colour is chosen, and a region of grass is marked with it ...", 3000);
         s.Drag({150, 150}, {350, 330});
         s.Click("btStart");
         s.Note("... Start makes the grass green like the reference colour.", 3500);
     },
     {{84, 140, 52, "Fresh grass"}}},
    {3,
     [](TScript& s) {
         s.Open("chelsea_green.jpg");
         s.Note("A green cast. One known colour is enough: the fur of the cat.", 3000);
         s.PickColor(0);
         s.Drag({380, 250}, {420, 290});
         s.Click("btStart");
         s.Note("The whole picture is corrected in the style of that one colour.", 3500);
     },
     {{170, 130, 95, "Cat fur"}}},
    {4,
     [](TScript& s) {
         s.Open("coffee_dark.jpg");
         s.Note("Dark, with a purple cast. The saucer's red is known, with its brightness.", 3500);
         s.Click("rbColorBrightness");
         s.PickColor(0);
         s.Drag({140, 300}, {180, 340});
         s.Click("btStart");
         s.Note("\"color & brightness\" corrects the colour and the brightness together.", 3500);
     },
     {{165, 50, 35, "Saucer red"}}},
    {9,
     [](TScript& s) {
         s.Open("coffee_cast.jpg");
         s.Note("A brown cast. The cup is red and the table behind is a neutral gray-brown.", 3500);
         s.PickColor(0);
         s.Drag({140, 300}, {180, 340});
         s.Click("btGray");
         s.Note("A reference gray on the table keeps the background neutral.", 3000);
         s.Drag({650, 60}, {720, 120});
         s.Click("btStart");
         s.Note("Both references together: the red cup and a neutral background.", 3500);
     },
     {{165, 50, 35, "Cup red"}}},
    {10,
     [](TScript& s) {
         s.Open("rocket.jpg");
         s.Note("A layer is every pixel of the colour of your colour regions: here, the sky.",
                3500);
         s.PickColor(0);
         s.Drag({200, 60}, {300, 120});
         s.Operation(3);
         s.Note("\"Fill layer\" paints the layer flat with the collection colour ...", 3000);
         s.Click("btStart");
         // Start has put the filled picture into a window of its own. This goes back to the
         // original, where the sky region is still marked, so no second drag is needed.
         s.Click("btNextWindow");
         s.Operation(4);
         s.Note("... and \"Transfer layer\" keeps only the layer, on white.", 3000);
         s.Click("btStart");
         s.Click("btTile");
         s.Note("The original, the filled sky and the sky alone.", 3500);
     },
     {{40, 60, 150, "Deep blue sky"}}},
    {12,
     [](TScript& s) {
         s.Open("astronaut_magenta.jpg");
         s.Note("A magenta cast. First the whole picture is corrected with a reference white ...",
                3500);
         s.Click("btWhite");
         s.Drag({600, 170}, {632, 240});
         s.Click("btStart");
         s.Note("... then, on the result, only the suit is corrected as a layer.", 3500);
         // No window is changed after Start, so this region is drawn on the corrected result and
         // not on the picture opened.
         s.PickColor(0);
         s.Drag({120, 380}, {180, 440});
         s.Operation(1);
         s.Click("btStart");
         s.Note("Image correction and layer correction together.", 3000);
     },
     {{230, 100, 40, "Suit orange"}}},
    {13,
     [](TScript& s) {
         s.Open("coffee_purple.jpg");
         s.Note("The red cup and saucer turned purple. Only they should change.", 3000);
         s.Click("tbInternalArea");
         s.Note("An internal area hatches everything outside it: that part stays as it is.", 3500);
         s.Drag({90, 20}, {650, 530});
         // Also ends the drawing of internal areas, so the next drag marks a colour region.
         s.PickColor(0);
         s.Drag({140, 300}, {180, 340});
         s.Operation(2);
         s.Click("btStart");
         s.Note("\"Replace layer color\" gives the cup and saucer their red back.", 3500);
     },
     {{165, 50, 35, "Cup red"}}},
    {11,
     [](TScript& s) {
         s.Open("astronaut.jpg");
         s.Open("chelsea.jpg");
         s.Open("coffee.jpg");
         s.Note("Three pictures are open. \"Print all images\" puts them on the paper together.",
                3500);
         // The print dialog is modal: what is done in it happens while it is open.
         s.Frame().PrintCommands().OnDialogOpen = [&s](TPrintForm& form) {
             // Deferred so that the steps run from an event loop and not inside the hook. With the
             // form as context, the call is dropped if the form is gone by then.
             QTimer::singleShot(0, &form, [&s, &form] {
                 QApplication::processEvents();
                 s.Note("Every picture has its place on the page; each can be moved and sized "
                        "before printing.",
                        4500);
                 // Closes the dialog without printing, which lets the click on tbPrintAll below
                 // return.
                 s.ClickInDialog(&form, "btCancel");
             });
         };
         s.Click("tbPrintAll");
         // The hook holds a reference to this script object, which ends before the frame does, so
         // it must not stay installed.
         s.Frame().PrintCommands().OnDialogOpen = nullptr;
         s.Note("Start in that window prints them all at once.", 3000);
     }},
    {14,
     [](TScript& s) {
         s.Open("rocket_left.jpg");
         s.Open("rocket_right.jpg");
         s.Note("Two overlapping halves of one view: Image, Panorama... joins them.", 3500);
         s.Menu("mmnImage", "mnPanorama", [&s] {
             auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
             auto* editor = dynamic_cast<TPanoramaForm*>(form);
             // Null both when no modal dialog is open and when it is a different one.
             if (!editor) {
                 std::fprintf(stderr, "the panorama editor did not open\n");
                 std::exit(2);
             }
             QApplication::processEvents();
             s.ClickInDialog(editor, "btHand");
             s.Note("With the hand, the right half is moved onto its place beside the left "
                    "one, where the two overlap.",
                    4000);
             // The right half lies in front at the canvas origin, the left one at (20, 20); the
             // halves overlap by 200 pixels of the 700 of each.
             QWidget* view = editor->Canvas()->viewport();
             // A point well inside the right half, so that the hand takes hold of that one. Both
             // points are converted before the drag starts.
             const QPoint from = editor->CanvasToClient({100, 100});
             // The left half reaches from x = 20 to 720. For an overlap of 200 the right half must
             // begin at 720 - 200 = 520, and level with the left one at y = 20, so it is moved by
             // (520, 20).
             const QPoint to = editor->CanvasToClient({100 + 520, 100 + 20});
             s.DragIn(view, from, to);
             s.Note("Start makes one picture of them.", 2500);
             // Closes the editor, and only then does the release in Menu return and the script go
             // on.
             s.ClickInDialog(editor, "btOK");
         });
         s.Note("The panorama opens as a new picture.", 3000);
     }},
};

} // namespace

int main(int argc, char** argv) {
    UseExampleScreen();
    QApplication app(argc, argv);
    UseExampleLook();
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_examples FOLDER [RESULTS-FOLDER]\n");
        return 2;
    }
    const QString out = QDir(argv[1]).absolutePath();
    QTemporaryDir config;
    int failures = 0;
    for (const TExampleScript& script : kScripts) {
        TfrmMDIParent frame((config.path() + "/Tintwise.cfg").toStdString());
        // Maximised on the whole screen: a smaller window asked to play it is maximised too.
        frame.setGeometry(0, 0, kExampleScreenWidth, kExampleScreenHeight);
        frame.showMaximized();
        QApplication::processEvents();
        ScriptedDialogs dialogs;
        TExampleCommands& examples = frame.Examples();
        TMasterForm* master = examples.Master();
        // The collection the example starts with (it travels in the example).
        TColorCollection& collection = frame.CollectionCommands().Collection();
        while (collection.Count() > 0) {
            collection.Select(0);
            collection.DeleteSelected();
        }
        frame.CollectionCommands().Refresh();
        for (const TSeedColor& c : script.Collection)
            frame.CollectionCommands().AddCollectionColor(c.Red, c.Green, c.Blue, c.Comment);
        examples.ShowMaster(false);
        // Out of the pictures' way: what happens over the master is not recorded. The right end
        // of the menu bar is empty.
        master->move(kExampleScreenWidth - master->frameGeometry().width(), 0);
        QApplication::processEvents();
        // The recording happens in the frame, which the window system lets keep the focus.
        frame.activateWindow();
        QApplication::processEvents();
        master->findChild<QPushButton*>("btRecord")->click();
        TScript steps(frame, dialogs);
        script.Run(steps);
        master->btStopClick();
        if (argc > 2) {
            // The pictures each example leaves, to look at.
            int k = 0;
            for (TfrmMDIChild* w : frame.ImageWindows())
                SaveBitmap(std::string(argv[2]) + "/Example" + std::to_string(script.Number) + "_" +
                               std::to_string(++k) + ".bmp",
                           w->Image());
        }
        const std::string file =
            out.toStdString() + "/Example" + std::to_string(script.Number) + ".shw";
        // An example must ask the viewer nothing: a question would wait for an answer that the
        // playing example does not give.
        for (const auto& m : dialogs.messages) {
            std::fprintf(stderr, "Example%d: %s: %s\n", script.Number, m.kind.c_str(),
                         m.text.c_str());
            ++failures;
        }
        if (!examples.List().SaveToFile(file)) ++failures;
        std::printf("%s: %d commands\n", file.c_str(), examples.List().Count());
        frame.Config.PromptToSave = 0;
        master->close();
        frame.CloseAllImages();
    }
    return failures == 0 ? 0 : 1;
}
