// The lower panel on a 1024 x 768 screen: every control of every image operation shows whole,
// without a scroll bar, and nothing moves when a label's text changes. Each operation's panel is
// saved as a picture (into TINTWISE_SCREENSHOTS when set, else beside the test) for a person to
// look at.
#include "app/ui/MainWindow.h"
#include "correction/OperationPanel.h"
#include "correction/ui/ColCorParam.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QScrollBar>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

class LowerPanelTest : public testing::Test {
  protected:
    TempFolder folder;
    std::unique_ptr<TfrmMDIParent> frame;

    void SetUp() override {
        frame = std::make_unique<TfrmMDIParent>(folder.File("Tintwise.cfg"));
        frame->Config.PromptToSave = 0;
        frame->resize(1024, 768 - 30); // a maximised window under a title bar
        frame->show();
        QApplication::processEvents();
    }
    QWidget* Panel() const { return frame->findChild<QWidget*>("LowPanelBar"); }
    void ChooseOperation(int operation) {
        frame->findChild<QComboBox*>("cmbImageOperation")->setCurrentIndex(operation);
        QApplication::processEvents();
    }
    // The panel's visible controls and where they are on the frame.
    QMap<QString, QRect> Places() const {
        QMap<QString, QRect> places;
        for (QWidget* w : Panel()->findChildren<QWidget*>())
            if (w->isVisibleTo(frame.get()) && !w->objectName().isEmpty() &&
                !w->objectName().startsWith("qt_"))
                places[w->objectName()] = QRect(w->mapTo(frame.get(), QPoint(0, 0)), w->size());
        return places;
    }
};

std::string SaveFolder() {
    const QByteArray chosen = qgetenv("TINTWISE_SCREENSHOTS");
    return chosen.isEmpty() ? std::string(".") : chosen.toStdString();
}

TEST_F(LowerPanelTest, EveryOperationShowsEveryControlWholeAt1024By768) {
    ASSERT_EQ(frame->width(), 1024);
    for (int operation = 0; operation < 6; ++operation) {
        SCOPED_TRACE(ImageOperationName(operation));
        ChooseOperation(operation);
        // No scroll bar anywhere in the panel.
        for (QScrollBar* bar : Panel()->findChildren<QScrollBar*>())
            if (bar->objectName() != "sbPalette") {
                EXPECT_FALSE(bar->isVisibleTo(frame.get()));
            }
        const QRect inside = QRect(QPoint(0, 0), frame->size());
        for (auto [name, place] : Places().asKeyValueRange()) {
            EXPECT_TRUE(inside.contains(place)) << name.toStdString() << " lies off the window";
            // Buttons and check boxes get the room their text needs.
            QWidget* w = Panel()->findChild<QWidget*>(name);
            if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w)) {
                EXPECT_GE(w->width(), w->sizeHint().width()) << name.toStdString() << " is cut";
            }
            if (auto* group = qobject_cast<QGroupBox*>(w)) {
                EXPECT_GE(w->width(), w->fontMetrics().horizontalAdvance(group->title()) + 8)
                    << name.toStdString() << "'s title is cut";
            }
        }
        const QString file =
            QString::fromStdString(SaveFolder()) + QString("/panel-%1.png").arg(operation);
        const QRect bar(Panel()->mapTo(frame.get(), QPoint(0, 0)), Panel()->size());
        EXPECT_TRUE(frame->grab(bar.adjusted(0, -4, 0, 0)).save(file));
    }
}

TEST_F(LowerPanelTest, NothingMovesWhenTheColourLabelsChange) {
    for (int operation : {0, 1, 5}) {
        ChooseOperation(operation);
        auto* comment = frame->findChild<QLabel*>("lbComment");
        auto* colour = frame->findChild<QLabel*>("lbColor");
        ASSERT_TRUE(comment && colour);
        comment->setText("");
        colour->setText("");
        QApplication::processEvents();
        const QMap<QString, QRect> before = Places();
        comment->setText("Paper white, scanned"); // a comment shows at most 19 characters
        colour->setText("R:255, G:255, B:255");
        QApplication::processEvents();
        const QMap<QString, QRect> after = Places();
        frame->grab(QRect(Panel()->mapTo(frame.get(), QPoint(0, 0)), Panel()->size()))
            .save(QString::fromStdString(SaveFolder()) +
                  QString("/panel-labels-%1.png").arg(operation));
        for (auto [name, place] : before.asKeyValueRange())
            EXPECT_EQ(after.value(name), place) << name.toStdString() << " moved";
    }
}

TEST_F(LowerPanelTest, TheParametersWindowIsAToolWindowThatFirstShowsClearOfThePanel) {
    TColCorParam* parameters = frame->ColCorParam();
    const Qt::WindowFlags flags = parameters->windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // The configured place of a fresh install (400, 400) would cover the panel at 1024 x 768.
    ASSERT_EQ(frame->Config.ParamWindowLeft, 400);
    ASSERT_EQ(frame->Config.ParamWindowTop, 400);
    frame->findChild<QAbstractButton*>("btParameters")->click();
    QApplication::processEvents();
    ASSERT_TRUE(parameters->isVisible());
    // One size (nothing to maximise), wide enough for its whole title in a bold title bar.
    EXPECT_EQ(parameters->minimumSize(), parameters->maximumSize());
    QFont bold = parameters->font();
    bold.setBold(true);
    EXPECT_GE(parameters->width(),
              QFontMetrics(bold).horizontalAdvance(parameters->windowTitle()) + 60);
    const QRect panel(Panel()->mapToGlobal(QPoint(0, 0)), Panel()->size());
    EXPECT_FALSE(parameters->frameGeometry().adjusted(0, -32, 0, 0).intersects(panel))
        << "the window covers the panel";
    EXPECT_EQ(parameters->x(), 400); // only moved up
}

} // namespace
