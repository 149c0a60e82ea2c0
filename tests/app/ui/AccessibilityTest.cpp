// Every control a screen reader reaches in the frame and its windows has a name.
#include "app/ui/AboutForm.h"
#include "app/ui/OptionsForm.h"
#include "app/ui/TipBox.h"
#include "base/ui/AccessibleNames.h"
#include "correction/ui/BackgroundForm.h"
#include "correction/ui/ColCorParam.h"
#include "examples/ui/MasterForm.h"
#include "geometry/ui/ImageInformationForm.h"
#include "geometry/ui/ImageSizeForm.h"
#include "geometry/ui/ResolutionForm.h"
#include "image/ui/JpegOptionsDialog.h"
#include "panorama/ui/PanoramaForm.h"
#include "print/ui/AbortPrintForm.h"
#include "support/FrameFixture.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Decides by role which elements must have a name. Containers, labels and plain text fall to the
// default and are not reported themselves, though CollectUnnamed still looks at what they contain.
bool Interactive(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        return false;
    }
}

// The object names (or class names) of the visible interactive controls without a name, under
// the interface.
void CollectUnnamed(QAccessibleInterface* at, QStringList& unnamed, int depth = 0) {
    // A null child ends its branch quietly. The depth limit bounds the recursion: the window is
    // depth 0, so at most 65 levels are looked at even if the interfaces form a loop.
    if (!at || depth > 64) return;
    const QAccessible::State state = at->state();
    // Returning here skips the children of a hidden element as well. That is why the tests show a
    // window and process its events before they ask for unnamed controls; a hidden window would
    // give an empty list and prove nothing.
    if (state.invisible) return;
    if (Interactive(at->role()) && at->text(QAccessible::Name).trimmed().isEmpty()) {
        QObject* object = at->object();
        // An accessible element need not have a QObject behind it, so the role number is the
        // fallback that still gives a failing test something to print.
        QString name = QString("role %1").arg(int(at->role()));
        if (object) {
            name = object->objectName().isEmpty() ? object->metaObject()->className()
                                                  : object->objectName();
            // The parent's name helps to find the control when only a class name is known, as in
            // "QSpinBox in grpSize".
            if (object->parent() && !object->parent()->objectName().isEmpty())
                name += " in " + object->parent()->objectName();
        }
        unnamed << name;
    }
    for (int i = 0; i < at->childCount(); ++i)
        CollectUnnamed(at->child(i), unnamed, depth + 1);
}

// Joins the findings into one string, so that comparing with "" both decides the test and prints
// the culprits when it fails.
std::string Unnamed(QWidget* window) {
    QStringList unnamed;
    CollectUnnamed(QAccessible::queryAccessibleInterface(window), unnamed);
    return unnamed.join(", ").toStdString();
}

class Accessibility : public FrameFixture {};

TEST_F(Accessibility, EveryControlOfTheFrameAndTheParametersWindowHasAName) {
    window->OpenNewImage(MakeImage(64, 48));
    QApplication::processEvents();
    EXPECT_EQ(Unnamed(window.get()), "");

    // The parameters window is a top-level window of its own, so the walk through the frame is not
    // relied on for it; it is shown, walked and hidden separately.
    TColCorParam* parameters = window->ColCorParam();
    ASSERT_NE(parameters, nullptr);
    parameters->show();
    QApplication::processEvents();
    EXPECT_EQ(Unnamed(parameters), "");
    parameters->hide();
}

TEST_F(Accessibility, EveryControlOfTheDialogsHasAName) {
    TProgramConfiguration& config = window->Config;
    TShowList examples;
    // The dialogs are kept as functions rather than as objects, so each is built only when its
    // turn comes and is gone before the next. The lambdas refer to config, examples and the frame,
    // which outlive the loop.
    const std::vector<std::pair<const char*, std::function<QWidget*()>>> dialogs = {
        {"Options", [&] { return new TOptionsForm(config, window.get()); }},
        {"techniques", [&] { return new TTipBox(config, window.get()); }},
        {"About", [&] { return new TAboutForm(DefaultAboutLinks(), window.get()); }},
        {"image size", [&] { return new TImageSizeForm(config, window.get()); }},
        {"resolution", [&] { return new TResolutionForm(config, window.get()); }},
        {"image information", [&] { return new TImageInformationForm(window.get()); }},
        {"JPEG options", [&] { return new TJPEGOptions(window.get()); }},
        {"panorama", [&] { return new TPanoramaForm(window.get()); }},
        {"background", [&] { return new TBackgroundForm(config, window.get()); }},
        {"print progress", [&] { return new TAbortPrintForm(window.get()); }},
        {"example master", [&] { return new TMasterForm(examples, window.get()); }},
    };
    for (const auto& [name, make] : dialogs) {
        // The dialog also has the frame as parent. Deleting it here first is fine in Qt, since a
        // destroyed child takes itself off its parent's list and is not deleted twice.
        std::unique_ptr<QWidget> dialog(make());
        dialog->show();
        QApplication::processEvents();
        EXPECT_EQ(Unnamed(dialog.get()), "") << name;
        dialog->hide();
    }
}

TEST(AccessibleNames, ComeFromCaptionLabelGroupOrTipAndNeverReplaceAGivenName) {
    InstallAccessibleNames();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* open = new QPushButton("&Open image...");
    auto* gammaLabel = new QLabel("Gamma:");
    auto* gamma = new QSpinBox;
    auto* buddyLabel = new QLabel("&Quality");
    auto* quality = new QLineEdit;
    // Ties the label to the edit field explicitly. The spin box gets no such tie and has to find
    // its name through the label placed just before it.
    buddyLabel->setBuddy(quality);
    auto* icon = new QPushButton;
    icon->setToolTip("Zoom in\nShows the picture larger");
    auto* named = new QPushButton("Start");
    named->setAccessibleName("Start the correction");
    // The order matters: gamma follows its label directly, while quality comes last, three places
    // after its own label, so only the buddy link can give it the right name.
    for (QWidget* w :
         std::initializer_list<QWidget*>{open, gammaLabel, gamma, buddyLabel, icon, named, quality})
        layout->addWidget(w);
    window.show();
    QApplication::processEvents();

    // The mnemonic mark and the trailing dots of "&Open image..." are not part of the name, and
    // the colon of "Gamma:" is dropped in the same way.
    EXPECT_EQ(open->accessibleName().toStdString(), "Open image");
    EXPECT_EQ(gamma->accessibleName().toStdString(), "Gamma");
    EXPECT_EQ(quality->accessibleName().toStdString(),
              "Quality"); // its buddy, not the button before it
    // Without a caption the first line of the tip becomes the name, and the whole tip, its line
    // break turned into a space, becomes the description.
    EXPECT_EQ(icon->accessibleName().toStdString(), "Zoom in");
    EXPECT_EQ(icon->accessibleDescription().toStdString(), "Zoom in Shows the picture larger");
    EXPECT_EQ(named->accessibleName().toStdString(), "Start the correction");
    EXPECT_EQ(Unnamed(&window), "");
}

} // namespace
