#pragma once
#include <QDialog>
#include <QString>

// "About Tintwise": the program's name and version, the Qt version it runs on, its licence, and
// two links: a web page and a mail address (opened by the desktop: the browser and a new mail).
struct TAboutLinks {
    QString WebPage;     // default: the help contents beside the program
    QString MailAddress; // default: a new mail with no recipient
    QString Licence;     // one line; not shown when empty
};
TAboutLinks DefaultAboutLinks();

class TAboutForm : public QDialog {
  public:
    explicit TAboutForm(const TAboutLinks& links = DefaultAboutLinks(), QWidget* parent = nullptr);
};
