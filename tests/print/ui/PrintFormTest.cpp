/*
 * Drives the print dialog through its child widgets and checks what reaches the fields, the shared
 * print list, the configuration and the printer. The fixture owns these shared objects and hands
 * them to the form, so a test acts on a widget and then reads the result from the list or the
 * configuration. Lengths in the list are printer dots at 600 per inch, while the fields show
 * millimetres or inches. Reopening the form on the same objects shows what one dialog leaves for
 * the next. The form stays hidden except in the screenshot test, which needs a display and a
 * folder named in the environment.
 */
#include "print/ui/PrintForm.h"
#include "base/ui/UpDown.h"
#include "print/ui/PrintFont.h"
#include "print/ui/PrintImages.h"

#include "PrintTestImages.h"
#include "support/TempFolder.h"
#include "ui/PageSearch.h"
#include "ui/PdfPrinter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The arrow button of an up-down that points the given way.
QToolButton* Arrow(TUpDown* upDown, Qt::ArrowType type) {
    // Gives null if no button points that way; the caller clicks the result without a check, so a
    // missing arrow crashes the test rather than failing an expectation.
    for (QToolButton* button : upDown->findChildren<QToolButton*>())
        if (button->arrowType() == type) return button;
    return nullptr;
}

// The order of the members matters. The folder must exist before the printer takes a file name
// from it, and the form comes last so that it is destroyed before the printer, configuration and
// list it was given.
struct Dialog {
    TempFolder folder;
    std::unique_ptr<QPrinter> printer = MakePdfPrinter(folder.File("sheet.pdf"));
    TProgramConfiguration config = PrintConfiguration();
    std::vector<std::shared_ptr<TDIBImage>> images;
    TPrintList list;
    std::unique_ptr<TPrintForm> form;

    // Both pictures have 11811 pixels per metre, which is 300 dpi. On the 600 dpi printer each
    // pixel covers two dots, so the beach measures 2400 x 1800 dots and the tower 1200 x 1600.
    explicit Dialog(int units = puMillimetres) {
        config.PrintUnits = uint8_t(units);
        for (auto [w, h, name] : {std::tuple{1200, 900, "beach.jpg"}, {600, 800, "tower.bmp"}}) {
            images.push_back(MakePrintImage(w, h, 11811, 11811));
            auto entry = std::make_unique<TPrintedImage>();
            entry->Name = name;
            entry->Image = images.back();
            list.Add(std::move(entry));
        }
        Open();
    }
    // Replaces the form with a new one on the same printer, configuration, list and .prn path. The
    // old form is destroyed here, so whatever a test still needs from it, such as RecordUsedAreas,
    // must come first.
    void Open() {
        form = std::make_unique<TPrintForm>(*printer, config, folder.File("Tintwise.prn"));
        form->SetImages(list);
    }
    // Gives null when no child has both this name and this type; asking for QWidget matches a
    // widget of whatever class.
    template <class T> T* Child(const char* name) { return form->findChild<T*>(name); }
    // QLineEdit::setText does not emit textEdited, which Qt keeps for the user's own edits, so the
    // signal is sent by hand.
    void Type(const char* edit, const QString& text) {
        QLineEdit* e = Child<QLineEdit>(edit);
        e->setText(text);
        emit e->textEdited(text);
    }
    // Stands for Return or loss of focus. Tests call it after Type where they expect the typed
    // value to reach the list.
    void Enter(const char* edit) { emit Child<QLineEdit>(edit)->editingFinished(); }
    // Takes a position in pixels of the preview widget. A release reports no button as still held,
    // while a press or move reports the left one. sendEvent delivers at once, so the effect can be
    // checked on the next line.
    void Mouse(QEvent::Type type, QPoint at) {
        QWidget* box = Child<QWidget>("pbx_PrintedPage");
        QMouseEvent event(type, at, box->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(box, &event);
    }
};

TEST(PrintForm, ShowsThePrinterTheImageAndItsFields) {
    Dialog d;
    EXPECT_EQ(d.form->windowTitle(), "Print");
    for (const char* name : {"lbCurrentPrinter",
                             "lb_PrinterResolution",
                             "lb_PageSize",
                             "btPrinterSetup",
                             "cmb_Images",
                             "btImageDelete",
                             "lb_ImageResolution",
                             "lb_ImageSize",
                             "edtTop",
                             "udTop",
                             "edtLeft",
                             "udLeft",
                             "edtWidth",
                             "udWidth",
                             "edtHeight",
                             "udHeight",
                             "rb_Mm",
                             "rb_Inch",
                             "cb_KeepAspectRatio",
                             "cb_FitToPage",
                             "cb_1to1",
                             "cb_CenterHorizontally",
                             "cb_CenterVertically",
                             "edtTitle",
                             "btFont",
                             "lbFont",
                             "edtCopies",
                             "udCopies",
                             "PageControl",
                             "btClear",
                             "pbx_PaperPage",
                             "pan_PrintedPage",
                             "pbx_PrintedPage",
                             "btStart",
                             "btCancel",
                             "btHelp"})
        EXPECT_NE(d.Child<QWidget>(name), nullptr) << name;
    EXPECT_EQ(d.Child<QLabel>("lb_PrinterResolution")->text(), "600 x 600 dpi");
    EXPECT_EQ(d.Child<QLabel>("lb_PageSize")->text(), "210 x 297 mm");
    EXPECT_EQ(d.Child<QLabel>("lb_ImageResolution")->text(), "300 x 300 dpi");
    EXPECT_EQ(d.Child<QLabel>("lb_ImageSize")->text(), "1200 x 900 pixels");
    EXPECT_EQ(d.Child<QLabel>("lbFont")->text(), "Times New Roman, 14");
    // 1200 pixels at 300 dpi are 4 inches, or 101.60 mm; the left edge starts at the 6.35 mm
    // margin.
    EXPECT_EQ(d.Child<QLineEdit>("edtWidth")->text(), "101.60");
    EXPECT_EQ(d.Child<QLineEdit>("edtLeft")->text(), "6.35");
    EXPECT_EQ(d.Child<QLineEdit>("edtTitle")->text(), "beach.jpg");
    EXPECT_EQ(d.Child<QComboBox>("cmb_Images")->count(), 2);
    EXPECT_TRUE(d.Child<QPushButton>("btImageDelete")->isEnabled());
    EXPECT_TRUE(d.Child<QLabel>("lbCurrentPrinter")->text().contains("PDF"));

    d.Child<QRadioButton>("rb_Inch")->click();
    EXPECT_EQ(d.Child<QLabel>("lb_PageSize")->text(), "8.3 x 11.7 '' ");
    EXPECT_EQ(d.Child<QLineEdit>("edtWidth")->text(), "4.00");
    // The up-down counts tenths of an inch, so 4.00 inches is position 40. Changing the unit
    // leaves the stored width at 4 x 600 = 2400 dots.
    EXPECT_EQ(d.Child<TUpDown>("udWidth")->Position(), 40);
    EXPECT_EQ(d.Child<TUpDown>("udWidth")->Minimum(), 1);
    EXPECT_EQ(d.list.Items(0)->Width, 2400);
}

TEST(PrintForm, FieldsBeepAtACommaAndUpDownsStepInTheUnit) {
    Dialog d(puInches);
    d.Type("edtWidth", "12,5");
    EXPECT_EQ(d.form->Beeps, 1);
    d.Type("edtWidth", "3.25");
    EXPECT_EQ(d.form->Beeps, 1);
    // 3.25 inches are 32.5 tenths, and the position keeps the whole 32. The text and the stored
    // width keep the hundredths: 3.25 x 600 = 1950 dots.
    EXPECT_EQ(d.Child<TUpDown>("udWidth")->Position(), 32);
    d.Enter("edtWidth");
    EXPECT_EQ(d.list.Items(0)->Width, 1950);
    EXPECT_EQ(d.Child<QLineEdit>("edtWidth")->text(), "3.25");
    d.Child<TUpDown>("udWidth")->Step(+1); // a tenth up, hundredths kept
    EXPECT_EQ(d.Child<QLineEdit>("edtWidth")->text(), "3.35");
    // udTop counts downwards: its up arrow moves the image up the sheet.
    const int32_t top = d.list.Items(0)->Top;
    d.Type("edtTop", "2");
    d.Enter("edtTop");
    // Clicks the real arrow instead of calling Step, because the direction of the arrow is what is
    // checked: up takes the top from 2 to 1.90 inches.
    Arrow(d.Child<TUpDown>("udTop"), Qt::UpArrow)->click();
    EXPECT_EQ(d.Child<QLineEdit>("edtTop")->text(), "1.90");
    EXPECT_NE(d.list.Items(0)->Top, top);
    // Copies: a bad text gives the last good number back; the range is 1..10000.
    d.Type("edtCopies", "4");
    d.Type("edtCopies", "x");
    EXPECT_EQ(d.Child<QLineEdit>("edtCopies")->text(), "4");
    // A number above the range is cut to its upper end, unlike unreadable text, which brings back
    // the previous number.
    d.Type("edtCopies", "20000");
    EXPECT_EQ(d.Child<QLineEdit>("edtCopies")->text(), "10000");
}

TEST(PrintForm, OptionsChoosingAndDraggingOnThePreview) {
    Dialog d;
    d.Child<QCheckBox>("cb_CenterHorizontally")->click();
    EXPECT_FALSE(d.Child<QLineEdit>("edtLeft")->isEnabled());
    EXPECT_EQ(d.list.Items(0)->Left, (d.form->Layout().Printer().PaperWidth - 2400) / 2);
    d.Child<QCheckBox>("cb_FitToPage")->click();
    EXPECT_FALSE(d.Child<QLineEdit>("edtWidth")->isEnabled());
    // Printing 1:1 gives each pixel one dot, so 1200 pixels take 1200 dots, and it takes the tick
    // off fitting to the page. Switching it off brings back the size that follows from the image's
    // 300 dpi, 2400 dots.
    d.Child<QCheckBox>("cb_1to1")->click();
    EXPECT_FALSE(d.Child<QCheckBox>("cb_FitToPage")->isChecked());
    EXPECT_EQ(d.list.Items(0)->Width, 1200);
    d.Child<QCheckBox>("cb_1to1")->click();
    EXPECT_EQ(d.list.Items(0)->Width, 2400);

    // Choosing the second image in the box makes it the first.
    const TPrintedImage* tower = d.list.Items(1);
    // Qt emits activated for a choice by the user and not for setCurrentIndex, so the test emits
    // it. The entries are followed by pointer because choosing one changes its index.
    emit d.Child<QComboBox>("cmb_Images")->activated(1);
    EXPECT_EQ(d.list.Items(0), tower);
    EXPECT_EQ(d.Child<QComboBox>("cmb_Images")->itemText(0), "tower.bmp");
    EXPECT_EQ(d.Child<QLineEdit>("edtTitle")->text(), "tower.bmp");

    // Pressing on the beach image brings it forward; dragging moves it and stops its centring.
    const TPrintedImage* beach = d.list.Items(1);
    // The box is taken before the drag, since the later click is worked out from this old place.
    const TBox box = d.form->Layout().PreviewBoxOf(*beach, d.form->Preview());
    // Five pixels inside the lower right corner, where the centred beach reaches well to the right
    // of the narrower tower lying on top of it.
    const QPoint grip(box.Left + box.Width - 5, box.Top + box.Height - 5);
    const int32_t left = beach->Left, top = beach->Top;
    d.Mouse(QEvent::MouseButtonPress, grip);
    EXPECT_EQ(d.list.Items(0), beach);
    d.Mouse(QEvent::MouseMove, grip + QPoint(20, 30));
    d.Mouse(QEvent::MouseButtonRelease, grip + QPoint(20, 30));
    EXPECT_FALSE(beach->CenterHorizontally);
    EXPECT_FALSE(d.Child<QCheckBox>("cb_CenterHorizontally")->isChecked());
    // The mouse moves in preview pixels and the list holds dots, so the distance is divided by the
    // preview scale. The tolerance of one dot allows for rounding.
    EXPECT_NEAR(beach->Left - left, 20 / double(d.form->Preview().PreviewKX), 1.0);
    EXPECT_NEAR(beach->Top - top, 30 / double(d.form->Preview().PreviewKY), 1.0);
    // A click without a move changes nothing.
    const int32_t moved = beach->Left;
    // The drag moved the box by 20 and 30 pixels, so 25 and 35 from its old corner is 5 and 5
    // inside the new one.
    d.Mouse(QEvent::MouseButtonPress, QPoint(box.Left + 25, box.Top + 35));
    d.Mouse(QEvent::MouseButtonRelease, QPoint(box.Left + 25, box.Top + 35));
    EXPECT_EQ(beach->Left, moved);

    // Once a single picture is left, the button is disabled, so the dialog cannot empty the list.
    d.Child<QPushButton>("btImageDelete")->click();
    EXPECT_EQ(d.list.Count(), 1);
    EXPECT_FALSE(d.Child<QPushButton>("btImageDelete")->isEnabled());
}

// Sheets are numbered from 0 like the tabs, so tab 1 is "Page 2". The form outlives its
// acceptance, which lets the test read its result and record the areas before opening the next
// one.
TEST(PrintForm, StartRemembersTheSettingsAndTheUsedAreasPerSheet) {
    Dialog d;
    d.Child<QRadioButton>("rb_Inch")->click();
    d.Type("edtCopies", "3");
    d.Child<QTabBar>("PageControl")->setCurrentIndex(1);
    d.Child<QPushButton>("btStart")->click();
    EXPECT_EQ(d.form->result(), QDialog::Accepted);
    d.form->RecordUsedAreas(); // as the print command does once the printer took the job
    EXPECT_EQ(d.config.PrintCopies, 3);
    EXPECT_EQ(d.config.PrintUnits, puInches);

    // A second dialog on "Page 1" adds its areas there; Clear on "Page 2" keeps them.
    d.Open();
    EXPECT_TRUE(d.Child<QRadioButton>("rb_Inch")->isChecked());
    EXPECT_EQ(d.Child<QLineEdit>("edtCopies")->text(), "3");
    ASSERT_EQ(d.form->PageFilling().Count(), 2);
    EXPECT_EQ(d.form->PageFilling().Items(0)->Sheet, 1);
    // The left margin of 6.35 mm is 150 dots, and the beach is 2400 wide, so its used area ends at
    // 2550.
    EXPECT_EQ(d.form->PageFilling().Items(0)->Right, 150 + 2400);
    d.Child<QPushButton>("btStart")->click();
    d.form->RecordUsedAreas();
    d.Open();
    ASSERT_EQ(d.form->PageFilling().Count(), 4);
    d.Child<QTabBar>("PageControl")->setCurrentIndex(1);
    d.Child<QPushButton>("btClear")->click();
    d.Child<QPushButton>("btStart")->click(); // on page 2 again: two new areas
    d.form->RecordUsedAreas();
    d.Open();
    // Two areas from page 1 remain and two new ones join them. Had Clear done nothing there would
    // be six, and had it emptied both pages, two.
    ASSERT_EQ(d.form->PageFilling().Count(), 4);
    EXPECT_EQ(d.form->PageFilling().Items(0)->Sheet, 0);

    // Cancel stores nothing.
    d.Type("edtCopies", "7");
    d.Child<QPushButton>("btCancel")->click();
    EXPECT_EQ(d.form->result(), QDialog::Rejected);
    EXPECT_EQ(d.config.PrintCopies, 3);
}

// An empty output file name makes Start ask for one. An empty answer means the question was
// cancelled and leaves the dialog unaccepted; a real name goes to the printer and the dialog is
// accepted.
TEST(PrintForm, WithoutAPrinterStartAsksForThePdfFile) {
    Dialog d;
    d.printer->setOutputFileName({});
    int asked = 0;
    d.form->AskPdfFileName = [&](const QString&) {
        ++asked;
        return QString();
    };
    d.Child<QPushButton>("btStart")->click();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(d.form->result() == QDialog::Accepted); // still open after a cancelled question
    d.form->AskPdfFileName = [&](const QString&) {
        return QString::fromStdString(d.folder.File("out.pdf"));
    };
    d.Child<QPushButton>("btStart")->click();
    EXPECT_EQ(d.form->result(), QDialog::Accepted);
    EXPECT_EQ(d.printer->outputFileName().toStdString(), d.folder.File("out.pdf"));
}

TEST(PrintForm, ArrangePutsThePicturesApartOnTheSheet) {
    Dialog d;
    // References to the entries, so the check below reads their current places after the arranging
    // too.
    const TPrintedImage& a = *d.list.Items(0);
    const TPrintedImage& b = *d.list.Items(1);
    // The comparisons are strict, so pictures that merely touch count as apart: one from 0 to 100
    // and another starting at 100 do not overlap.
    auto overlap = [&] {
        return a.Left < b.Left + b.Width && b.Left < a.Left + a.Width && a.Top < b.Top + b.Height &&
               b.Top < a.Top + a.Height;
    };
    ASSERT_TRUE(overlap()); // laid out one over the other, 20 dots apart
    d.Child<QPushButton>("btArrange")->click();
    EXPECT_FALSE(overlap());
    // The fields show the active picture's new place.
    EXPECT_EQ(d.Child<QLineEdit>("edtLeft")->text().toStdString(),
              FormatDecimal(PixelsToUnit(a.Left, 600, puMillimetres), 2));
    EXPECT_EQ(d.Child<QLineEdit>("edtTop")->text().toStdString(),
              FormatDecimal(PixelsToUnit(a.Top, 600, puMillimetres), 2));
}

TEST(PrintForm, ADistortionTheUserAsksForShowsInThePreview) {
    Dialog d;
    d.form->Layout().Select(1); // the tower, then gone: the beach is left alone on the sheet
    d.Child<QPushButton>("btImageDelete")->click();
    d.Type("edtTitle", ""); // only the picture on the sheet
    QWidget* preview = d.Child<QWidget>("pbx_PrintedPage");
    // Measures the picture as drawn, not as stored: grab renders the widget even while the dialog
    // is hidden, and the grey area found in it gives height over width.
    auto shownRatio = [&] {
        const QRect box = Find(preview->grab().toImage().convertToFormat(QImage::Format_RGB32),
                               qRgb(128, 128, 128), 8);
        return double(box.height()) / box.width();
    };
    EXPECT_NEAR(shownRatio(), 0.75, 0.05); // 1200 x 900, as it is
    // Takes the tick off, so the height can change alone. With the proportions kept, a height of
    // 150 mm would need a width of 200 mm; here it stays at 101.6 mm, or 2400 dots.
    d.Child<QCheckBox>("cb_KeepAspectRatio")->click();
    d.Type("edtHeight", "150");
    d.Enter("edtHeight");
    EXPECT_NEAR(d.list.Items(0)->Width, 2400, 1);
    EXPECT_NEAR(shownRatio(), 150 / 101.6, 0.05);
}

// Pictures of the dialog for a person to look at: TINTWISE_SCREENSHOTS=<folder>, run on a display.
TEST(PrintForm, Screenshots) {
    const QByteArray folder = qgetenv("TINTWISE_SCREENSHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "set TINTWISE_SCREENSHOTS to a folder";
    for (int units : {puMillimetres, puInches}) {
        Dialog d(units);
        // The beach ends at 150 + 2400 = 2550 dots, so a left edge of 2600 sets the tower clear of
        // it.
        d.list.Items(1)->Left = 2600;
        d.list.Items(1)->Top = 3000;
        d.form->Layout().ShowActiveFields();
        d.form->show();
        // Give the window manager time to map and paint the window.
        QElapsedTimer shown;
        shown.start();
        // processEvents can return early when nothing is pending, so the loop runs on the clock.
        while (shown.elapsed() < 1500)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        const QString name = folder + (units == puInches ? "/print-inch.png" : "/print-mm.png");
        // Window 0 stands for the whole screen, so the picture must be taken before the dialog is
        // hidden.
        QGuiApplication::primaryScreen()->grabWindow(0).save(name);
        // And the sheet it makes.
        d.form->hide();
        PrintImages(d.list, *d.printer, d.config);
        // The sheet lies in the fixture's temporary folder, so it is copied out before this round
        // ends. Overwriting lets a repeated run use the same folder; without it copy_file throws
        // when the target exists.
        std::filesystem::copy_file(d.folder.File("sheet.pdf"),
                                   folder.toStdString() +
                                       (units == puInches ? "/sheet-inch.pdf" : "/sheet-mm.pdf"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

// Every title font size the configuration keeps is the size used.
TEST(PrintFont, SizesTheConfigurationKeepsAreUsed) {
    TProgramConfiguration config;
    for (int size : {1, 999, 1000, 1638}) {
        config.PrintFontSize = size;
        EXPECT_EQ(TitleFont(config).pointSize(), size);
    }
    // One above the largest size used as it stands. It is not cut to 1638 but falls back to 8
    // points.
    config.PrintFontSize = 1639;
    EXPECT_EQ(TitleFont(config).pointSize(), 8);
}

} // namespace
