/*
 * Builds the About dialog in code: program name, version, Qt versions, an optional licence text
 * and two links. The caller passes the link targets in a TAboutLinks, for which DefaultAboutLinks
 * gives a local help page and a bare mail scheme. Both links go through one helper that hands a
 * click to the desktop, and OK closes the dialog as accepted.
 */
#include "app/ui/AboutForm.h"

#include "base/ProgramFolder.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QtGlobal>

namespace {
QLabel* Link(const char* name, const QString& url, const QString& text) {
    // Both values go into one arg call, so a "%20" inside the URL is not mistaken for a place
    // marker, as it could be with chained calls.
    auto* label =
        new QLabel(QString("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), text.toHtmlEscaped()));
    label->setObjectName(name);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setCursor(Qt::PointingHandCursor);
    // The label is also the context object, so the connection ends with it.
    QObject::connect(label, &QLabel::linkActivated, label,
                     [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); });
    return label;
}
} // namespace

TAboutLinks DefaultAboutLinks() {
    TAboutLinks links;
    // The path is joined without a separator, so ProgramFolder must return one at its end.
    links.WebPage =
        QUrl::fromLocalFile(QString::fromStdString(ProgramFolder() + "help/index.html")).toString();
    links.MailAddress = "mailto:";
    return links;
}

TAboutForm::TAboutForm(const TAboutLinks& links, QWidget* parent) : QDialog(parent) {
    setObjectName("AboutForm");
    setWindowTitle("About Tintwise");
    auto* name = new QLabel("Tintwise");
    name->setObjectName("lbProductName");
    QFont big = name->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.5);
    name->setFont(big);
    auto* version = new QLabel("Version 3.86");
    version->setObjectName("lbVersion");
    auto* qt =
        new QLabel(QString("Built with Qt %1, running on Qt %2").arg(QT_VERSION_STR, qVersion()));
    qt->setObjectName("lbQtVersion");

    // The labels are created without a parent; adding them to this layout makes the dialog their
    // owner.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name);
    layout->addWidget(version);
    layout->addWidget(qt);
    if (!links.Licence.isEmpty()) {
        auto* licence = new QLabel(links.Licence);
        licence->setObjectName("lbLicence");
        licence->setWordWrap(true);
        layout->addWidget(licence);
    }
    layout->addWidget(Link("lbWebPage", links.WebPage, "Tintwise on the web"));
    // Position 7 is just past "mailto:", so the label shows the bare address; with no address
    // after the scheme, a fixed phrase keeps the link visible. Other link values must carry the
    // same prefix.
    const QString mailText =
        links.MailAddress == "mailto:" ? QString("Write to us") : links.MailAddress.mid(7);
    layout->addWidget(Link("lbMail", links.MailAddress, mailText));
    auto* buttons = new QDialogButtonBox;
    auto* btOK = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    btOK->setObjectName("btOK");
    btOK->setDefault(true);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(buttons);
}
