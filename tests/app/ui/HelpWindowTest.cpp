// The help window: pages by topic number from the help folder beside the program, F1 on a
// widget with a help context, and the links that play a built-in example.
#include "app/ui/HelpWindow.h"
#include "base/ProgramFolder.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QUrl>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

QTextBrowser* Browser() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "HelpWindow" && w->isVisible())
            return w->findChild<QTextBrowser*>("HelpBrowser");
    return nullptr;
}

} // namespace

TEST(HelpWindowTest, TopicsOpenTheirPagesAndF1OpensTheWidgetsTopic) {
    QWidget parent;
    ShowHelpTopic(&parent, 14);
    QTextBrowser* browser = Browser();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->source().path().endsWith("/help/14.html"));
    EXPECT_TRUE(browser->toPlainText().contains("Panorama"));

    ShowHelpTopic(&parent, 0);
    EXPECT_TRUE(browser->source().path().endsWith("/help/index.html"));

    QComboBox combo(&parent);
    SetHelpContext(&combo, 6);
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&combo, &f1);
    EXPECT_TRUE(browser->source().path().endsWith("/help/6.html"));
    EXPECT_TRUE(browser->toPlainText().contains("Correct layer"));
}

TEST(HelpWindowTest, ExampleLinksGoToThePlayerAndOtherwiseNameAMissingExample) {
    EXPECT_EQ(HelpExampleNumber("example:7"), 7);
    for (const char* link : {"example:0", "example:16", "example:x", "7.html", "example:"})
        EXPECT_EQ(HelpExampleNumber(link), 0) << link;

    QWidget parent;
    ShowHelpTopic(&parent, 0);
    QTextBrowser* browser = Browser();
    ASSERT_NE(browser, nullptr);
    browser->setSource(QUrl("techniques.html"));
    const QUrl page = browser->source();
    ASSERT_TRUE(page.path().endsWith("techniques.html"));

    // No player yet: a missing example file is named, and the page stays. (The built-in
    // examples lie beside the tests once they are built; then nothing is said.)
    {
        ScriptedDialogs dialogs;
        const bool present = std::filesystem::exists(ProgramFolder() + "Images/Example7.shw");
        browser->setSource(QUrl("example:7"));
        if (present) {
            EXPECT_TRUE(dialogs.messages.empty());
        } else {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0].kind, "Warning");
            EXPECT_EQ(dialogs.messages[0].text.rfind("Example Example7.shw not found in ", 0), 0u)
                << dialogs.messages[0].text;
        }
        EXPECT_EQ(browser->source(), page);
    }
    // With a player the link plays that example.
    int played = 0;
    SetHelpExamplePlayer([&](int n) { played = n; });
    browser->setSource(QUrl("example:12"));
    SetHelpExamplePlayer(nullptr);
    EXPECT_EQ(played, 12);
    EXPECT_EQ(browser->source(), page);
}
