#include "app/ui/MainWindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TfrmMDIParent window;
    window.show();
    return app.exec();
}
