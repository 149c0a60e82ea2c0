#include "app/ui/Application.h"
#include "app/ui/MainWindow.h"
#include "base/Version.h"
#include "batch/CommandLine.h"
#include "image/LibraryFormats.h"
#include "image/ui/QtImageFormats.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>
#include <QTimer>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // --apply and --help run without a window, so without a display (over ssh, in a container).
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--version") {
        std::cout << "tintwise " << kProgramVersion << std::endl;
        return 0;
    }
    if (IsCommandLineRun(args)) {
        QCoreApplication app(argc, argv);
        RegisterQtImageFormats();
        RegisterLibraryImageFormats();
        return RunCommandLine(args, std::cout, std::cerr);
    }
    TApplication app(argc, argv);
    // The menu bar's standard icons make Qt try every image format plugin it has (and the
    // libraries behind them) before the window can show. The built-in formats serve those icons;
    // the plugins come back as soon as the event loop runs, before anything else queued (the
    // frame's first look at the clipboard among them), for pictures of other programs.
    const QStringList pluginFolders = QCoreApplication::libraryPaths();
    // The formats read through Qt (PNG, WebP) are registered once the plugins are back, those
    // read through their own libraries (HEIF, AVIF, JPEG XL, camera raw) after them.
    QTimer::singleShot(0, &app, [pluginFolders] {
        QCoreApplication::setLibraryPaths(pluginFolders);
        RegisterQtImageFormats();
        RegisterLibraryImageFormats();
    });
    QCoreApplication::setLibraryPaths({});
    TfrmMDIParent window;
    app.OnOutOfMemory = [&window] { window.OutOfMemory(); };
    window.ShowAsConfigured();
    // Image files named on the command line (or by the desktop's "Open with") open at once.
    const QStringList files = app.arguments().mid(1);
    if (!files.isEmpty())
        QTimer::singleShot(0, &window, [&window, files] { window.OpenFiles(files); });
    return app.exec();
}
