#include "app/ui/MainWindow.h"
#include "image/ui/QtImageFormats.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    RegisterQtImageFormats();
    TfrmMDIParent window;
    window.ShowAsConfigured();
    return app.exec();
}
