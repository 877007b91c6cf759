#include "windows/AboutWindow.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QPainter>
#include <QUrl>
#include <QUrlQuery>

#include "model/Makers.h"
#include "windows/BevelPanel.h"
#include "windows/ErrorReport.h"
#include "windows/FlatButton.h"
#include "windows/LinkLabel.h"
#include "windows/Palette.h"
#include "windows/Picture.h"
#include "windows/Placement.h"
#include "windows/ShadowLabel.h"

namespace quellmar {

AboutWindow::AboutWindow(QWidget& owner)
    : ToolWindow(owner, QStringLiteral("aboutWindow"), QStringLiteral("About"), QSize(366, 207), false,
                 std::nullopt) {
    picture = place(new Picture(client(), QStringLiteral("picture"), QStringLiteral(":/pictures/about.jpg")),
                    248, 8, 112, 137);
    picture->setAccessibleName(kAppTitle);

    heading = new ShadowLabel(kAppTitle, client());
    heading->setObjectName(QStringLiteral("heading"));
    heading->setFont(fonts::sans(32, true));
    heading->move(8, 8);
    heading->adjustSize();

    const auto label = [this](const char* name, const QString& text, int top) {
        QLabel* l = makeLabel(client(), QString::fromLatin1(name), text, fonts::base(), colors::windowText,
                              Qt::AlignLeft | Qt::AlignTop, false);
        l->move(8, top);
        l->adjustSize();
        return l;
    };
    makersLine = label("makersLine", QStringLiteral("Najnowszy program firmy Brenvale"), 56);
    emailCaption = label("emailCaption", QStringLiteral("E-mail:"), 72);
    webCaption = label("webCaption", QStringLiteral("www:"), 88);
    footerLine = label("footerLine", QString(), 144);

    emailLink = new LinkLabel(client(), QStringLiteral("emailLink"), makers::kEmail);
    emailLink->move(48, 72);
    webLink = new LinkLabel(client(), QStringLiteral("webLink"), makers::kWebAddress);
    webLink->move(48, 88);
    connect(emailLink, &LinkLabel::clicked, this, [this] { guarded([this] { openMail(); }); });
    connect(webLink, &LinkLabel::clicked, this, [this] { guarded([this] { openWebSite(); }); });

    place(new Bevel(client(), QStringLiteral("separator"), Bevel::Shape::HorizontalLine), 8, 160, 353, 1);

    okButton = place(new FlatButton(client(), QStringLiteral("okButton"), QStringLiteral("OK"),
                                    FlatButton::Layout::GlyphLeft),
                     272, 171, 89, 30);
    okButton->setGlyph(QStringLiteral(":/glyphs/ok.png"));
    connect(okButton, &FlatButton::clicked, this, &QWidget::close);
    // A click on the window gives it the focus, where Esc still closes it; Tab stops only at the
    // links and OK. The window opens with the focus on itself, so Space and Enter press nothing
    // until Tab has shown where the focus is.
    setFocusPolicy(Qt::ClickFocus);
    setTabOrder(emailLink, webLink);
    setTabOrder(webLink, okButton);
    setFocus(Qt::OtherFocusReason);
    // The caption stays "About"; a reader names the window in Polish.
    setAccessibleName(QStringLiteral("O programie"));
}

QUrl AboutWindow::mailUrl() {
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(makers::kEmail);
    // The Polish letters and spaces are given as they read; encoding them for the URL is left to
    // QUrlQuery and QUrl.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("Subject"), QStringLiteral("Cześć MIRVEK"));
    query.addQueryItem(QStringLiteral("Body"),
                       QStringLiteral("Gratuluję zrobienia bardzo dobrego programu."));
    url.setQuery(query);
    return url;
}

QUrl AboutWindow::webUrl() {
    return QUrl(makers::kWebUrl);
}

void AboutWindow::openMail() {
    // The result is not looked at: with no mail program nothing visible happens.
    QDesktopServices::openUrl(mailUrl());
}

void AboutWindow::openWebSite() {
    QDesktopServices::openUrl(webUrl());
}

// Esc reaches the window from the links and the button, which ignore it.
void AboutWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
    }
    QWidget::keyPressEvent(event);
}

}  // namespace quellmar
