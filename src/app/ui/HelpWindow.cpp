/*
 * Shows the help pages in a single window that is reused while it is open. Every way in, from a
 * menu or from F1 through an event filter, ends in ShowHelpTopic, which turns the topic into a
 * page address for the browser. The browser sorts each address before loading it, so that example
 * and web links leave the current page in place.
 */
#include "app/ui/HelpWindow.h"

#include "base/ProgramFolder.h"
#include "base/UserDialogs.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QString HelpFolder() {
    return QCoreApplication::applicationDirPath() + "/help";
}

// A static inside the function is built on first use, so a player can be set at any point of the
// program's start.
std::function<void(int)>& ExamplePlayer() {
    static std::function<void(int)> play;
    return play;
}

void PlayExampleLink(int example) {
    if (ExamplePlayer()) {
        ExamplePlayer()(example);
        return;
    }
    // The folder name is appended without a separator, so ProgramFolder() has to end in one.
    const QString folder = QString::fromStdString(ProgramFolder()) + "Images";
    const QString name = QString("Example%1.shw").arg(example);
    if (!QFileInfo::exists(folder + "/" + name))
        ShowWarning(QString("Example %1 not found in %2.").arg(name, folder).toStdString());
}

// The help pages' browser: pages and pictures of the help folder open in it, "example:N" links
// play an example, and web and mail links go to the desktop's programs.
class THelpBrowser : public QTextBrowser {
  public:
    using QTextBrowser::QTextBrowser;

  protected:
    void doSetSource(const QUrl& url, QTextDocument::ResourceType type) override {
        // Zero means "not an example", so ordinary pages fall through to the tests below.
        if (const int example = HelpExampleNumber(url.toString())) {
            PlayExampleLink(example);
            return;
        }
        const QString scheme = url.scheme();
        if (scheme == "http" || scheme == "https" || scheme == "mailto") {
            QDesktopServices::openUrl(url);
            return;
        }
        QTextBrowser::doSetSource(url, type);
    }
};

// Opens a help topic when F1 is pressed in the widget it watches.
class THelpContext : public QObject {
  public:
    // The watched widget is also the parent: Qt deletes the filter with it, so widget_ stays valid
    // as long as the filter lives.
    THelpContext(QWidget* widget, int topic) : QObject(widget), widget_(widget), topic_(topic) {}

  protected:
    // A key press that a focused child ignores travels up to the watched widget and arrives here.
    // Returning true ends its journey, so an outer widget with its own topic does not open a
    // second page.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
            ShowHelpTopic(widget_->window(), topic_);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QWidget* widget_;
    int topic_;
};

} // namespace

int HelpExampleNumber(const QString& link) {
    if (!link.startsWith("example:")) return 0;
    bool ok = false;
    // Skips the eight characters of "example:". So "example:7" gives 7, while "example:16" and
    // "example:x" give 0.
    const int n = link.mid(8).toInt(&ok);
    return ok && n >= 1 && n <= 15 ? n : 0;
}

void SetHelpExamplePlayer(std::function<void(int example)> play) {
    ExamplePlayer() = std::move(play);
}

void SetHelpContext(QWidget* widget, int topic) {
    widget->installEventFilter(new THelpContext(widget, topic));
}

void ShowHelpTopic(QWidget* parent, int topic) {
    // Closing the dialog deletes it and the QPointer turns null, so the next call builds a new
    // one. The parent matters only for the call that creates the window.
    static QPointer<QDialog> window;
    if (!window) {
        window = new QDialog(parent, Qt::Window);
        window->setObjectName("HelpWindow");
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle("Tintwise Help");
        auto* browser = new THelpBrowser(window);
        browser->setObjectName("HelpBrowser");
        browser->setSearchPaths({HelpFolder()});
        (new QVBoxLayout(window))->addWidget(browser);
        window->resize(820, 640);
    }
    auto* browser = window->findChild<QTextBrowser*>("HelpBrowser");
    // Topic 12 opens 12.html.
    const QString page = topic == 0 ? "index.html" : QString("%1.html").arg(topic);
    browser->setSource(QUrl::fromLocalFile(QDir(HelpFolder()).filePath(page)));
    // A help window left behind the main window comes to the front with its new page.
    if (window->isMinimized()) window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}
