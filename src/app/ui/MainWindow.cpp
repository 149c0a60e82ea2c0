#include "app/ui/MainWindow.h"

TfrmMDIParent::TfrmMDIParent(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle("Tintwise 3.86");
}
