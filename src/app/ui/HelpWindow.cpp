#include "app/ui/HelpWindow.h"

#include "base/ProgramFolder.h"
#include "base/UserDialogs.h"

#include <QApplication>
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

namespace {
// Closes a help window when the dialog it was opened from is hidden or closed.
class THelpCloser : public QObject {
  public:
    THelpCloser(QWidget* dialog, QDialog* help) : QObject(help), help_(help) {
        dialog->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && help_) help_->close();
        return QObject::eventFilter(watched, event);
    }

  private:
    QPointer<QDialog> help_;
};

QDialog* NewHelpWindow(QWidget* parent) {
    auto* window = new QDialog(parent, Qt::Window);
    window->setObjectName("HelpWindow");
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle("Tintwise Help");
    auto* browser = new THelpBrowser(window);
    browser->setObjectName("HelpBrowser");
    browser->setSearchPaths({HelpFolder()});
    (new QVBoxLayout(window))->addWidget(browser);
    window->resize(820, 640);
    return window;
}
} // namespace

void ShowHelpTopic(QWidget* parent, int topic) {
    static QPointer<QDialog> window;
    static QPointer<QDialog> dialogHelp; // the one opened from a dialog
    // Help asked from a dialog is a window of that dialog: above it, modal when the dialog is
    // (a modal dialog takes every click), and gone when the dialog goes.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner) owner = qobject_cast<QDialog*>(QApplication::activeWindow());
    if (owner == window) owner = nullptr;
    QDialog* help;
    if (owner && owner == dialogHelp) {
        help = dialogHelp;
    } else if (owner) {
        if (!dialogHelp || dialogHelp->parentWidget() != owner) {
            if (dialogHelp) dialogHelp->close();
            dialogHelp = NewHelpWindow(owner);
            if (owner->isModal()) dialogHelp->setWindowModality(Qt::WindowModal);
            new THelpCloser(owner, dialogHelp);
        }
        help = dialogHelp;
    } else {
        if (!window) window = NewHelpWindow(parent);
        help = window;
    }
    auto* browser = help->findChild<QTextBrowser*>("HelpBrowser");
    const QString page = topic == 0 ? "index.html" : QString("%1.html").arg(topic);
    browser->setSource(QUrl::fromLocalFile(QDir(HelpFolder()).filePath(page)));
    // A help window left behind the main window comes to the front with its new page.
    if (help->isMinimized()) help->showNormal();
    help->show();
    help->raise();
    help->activateWindow();
}
