#include "app/ui/Application.h"
#include "app/ui/MainWindow.h"

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    TfrmMDIParent window;
    app.OnOutOfMemory = [&window] { window.OutOfMemory(); };
    window.ShowAsConfigured();
    return app.exec();
}
