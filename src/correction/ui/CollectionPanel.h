#pragma once
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QScrollBar;
class TColorStrip;
class TUpDown;

// The collection's controls in the main window's lower panel: the colour strip lying over the
// middle of its scroll bar "Scroll colors" (only the bar's arrows show), the "Move color" up-down,
// the label with the selected colour's levels under the strip and the label with its comment
// beside it, and the strip's popup menu "Add", "Edit", "Delete". It only shows; the collection
// commands drive it.
class TCollectionPanel : public QWidget {
    Q_OBJECT
  public:
    explicit TCollectionPanel(QWidget* parent = nullptr);

    TColorStrip* Strip() const { return strip_; }
    QScrollBar* ScrollBar() const { return sbPalette_; }
    TUpDown* MoveColor() const { return udMoveColor_; }
    QLabel* ColorLabel() const { return lbColor_; }
    QLabel* CommentLabel() const { return lbComment_; }
    QAction* AddItem() const { return mnAdd_; }
    QAction* EditItem() const { return mnEdit_; }
    QAction* DeleteItem() const { return mnDelete_; }

  private:
    TColorStrip* strip_;
    QScrollBar* sbPalette_;
    TUpDown* udMoveColor_;
    QLabel* lbColor_;
    QLabel* lbComment_;
    QMenu* popup_;
    QAction* mnAdd_;
    QAction* mnEdit_;
    QAction* mnDelete_;
};
