// What a user reaches for in the first hour: the keys that close and zoom, the wheel, the Window
// menu's list, the history's limits, the cut tool, a resized picture's window, Open Recent and
// help opened from a dialog.
#include "app/ui/ImageWindow.h"
#include "app/ui/MainWindow.h"
#include "support/FrameFixture.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

class FirstHourTest : public FrameFixture {
  protected:
    void SetUp() override {
        FrameFixture::SetUp();
        window->Config.PromptToSave = 0;
        window->Config.ProgressDelay = 59;
        QApplication::setActiveWindow(window.get());
    }
    TfrmMDIChild* Open(int width, int height) {
        return window->OpenNewImage(MakeImage(width, height));
    }
    QAction* Action(const char* name) const { return window->findChild<QAction*>(name); }
    // The Window menu's entries for the open windows, as the menu lists them when it opens.
    QStringList WindowList() const {
        QMenu* menu = window->findChild<QMenu*>("mmnWindows");
        emit menu->aboutToShow();
        QStringList titles;
        bool listing = false;
        for (QAction* item : menu->actions()) {
            if (item->isSeparator())
                listing = true, titles.clear();
            else if (listing)
                titles << item->text();
        }
        return titles;
    }
};

TEST_F(FirstHourTest, CtrlWClosesTheImageWindowThatHasTheFocus) {
    Open(80, 60);
    TfrmMDIChild* second = Open(90, 70);
    second->viewport()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(second->viewport()->hasFocus());
    QTest::keyClick(second->viewport(), Qt::Key_W, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(window->ImageWindows().size(), 1);
    EXPECT_NE(window->ImageWindows()[0], second);
}

TEST_F(FirstHourTest, TheWindowListShowsTitlesAsTheTitleBarDoes) {
    TfrmMDIChild* child = Open(80, 60);
    child->Document().MarkSaved("/tmp/cast & co.jpg");
    EXPECT_EQ(WindowList(), QStringList{"&1 cast && co.jpg (1:1)"});
    child->Document().MarkChanged();
    EXPECT_EQ(WindowList(), QStringList{"&1 cast && co.jpg (1:1)*"});
}

} // namespace
