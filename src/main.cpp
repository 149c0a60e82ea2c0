#include "app/ui/MainWindow.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TfrmMDIParent window;
    window.ShowAsConfigured();
    // Image files named on the command line (or by the desktop's "Open with") open at once.
    const QStringList files = app.arguments().mid(1);
    if (!files.isEmpty())
        QTimer::singleShot(0, &window, [&window, files] { window.OpenFiles(files); });
    return app.exec();
}
