#include "app/ui/MainWindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TfrmMDIParent window;
    window.ShowAsConfigured();
    return app.exec();
}
