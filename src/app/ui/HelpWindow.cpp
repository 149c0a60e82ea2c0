#include "app/ui/HelpWindow.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

QString HelpFolder() {
    return QCoreApplication::applicationDirPath() + "/help";
}

} // namespace

void ShowHelpTopic(QWidget* parent, int topic) {
    static QPointer<QDialog> window;
    if (!window) {
        window = new QDialog(parent, Qt::Window);
        window->setObjectName("HelpWindow");
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle("Tintwise Help");
        auto* browser = new QTextBrowser(window);
        browser->setObjectName("HelpBrowser");
        browser->setSearchPaths({HelpFolder()});
        browser->setOpenExternalLinks(true);
        (new QVBoxLayout(window))->addWidget(browser);
        window->resize(640, 520);
    }
    auto* browser = window->findChild<QTextBrowser*>("HelpBrowser");
    const QString page = topic == 0 ? "index.html" : QString("%1.html").arg(topic);
    browser->setSource(QUrl::fromLocalFile(QDir(HelpFolder()).filePath(page)));
    // A help window left behind the main window comes to the front with its new page.
    if (window->isMinimized()) window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}
