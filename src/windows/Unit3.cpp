/*
 * Draws the about window, with a raised-looking title and two text labels that act as links. A
 * link label turns a mouse press and release into a clicked signal, which the window answers by
 * handing a mail or web URL to the desktop. The press state is kept in each label, so the two
 * links do not affect each other. The OK button and Escape both close the window.
 */
#include "windows/Unit3.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QPainter>
#include <QUrl>
#include <QUrlQuery>

#include "windows/Controls.h"
#include "windows/ErrorReport.h"
#include "windows/Makers.h"

namespace quellmar {

void ShadowLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    const int flags = int(alignment());
    // The highlight copy goes first, one pixel up and left, so the normal text painted over it
    // leaves only a light edge showing. Swapping the two would put the light copy on top.
    p.setPen(colors::btnHighlight);
    p.drawText(rect().translated(-1, -1), flags, text());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect(), flags, text());
}

LinkLabel::LinkLabel(QWidget* parent, const QString& name, const QString& text) : QLabel(text, parent) {
    setObjectName(name);
    setTextFormat(Qt::PlainText);
    setFont(fonts::base());
    setPressedLook(false);
    // This has to follow setFont, since the label's size is also its click area in the mouse
    // handlers.
    adjustSize();
}

void LinkLabel::setPressedLook(bool pressed) {
    m_pressed = pressed;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, pressed ? colors::red : colors::windowText);
    setPalette(pal);
}

void LinkLabel::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton) {
        m_held |= e->button();
        setPressedLook(true);
    }
}

// Leaving the label with a button down cancels the press: m_held is emptied, so dragging back in
// and releasing emits nothing, and the red look does not return until a new press.
void LinkLabel::mouseMoveEvent(QMouseEvent* e) {
    if (m_held && !rect().contains(e->position().toPoint())) {
        m_held = {};
        setPressedLook(false);
    }
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* e) {
    // Read before the next line clears the flag, otherwise the test below would always fail.
    // Releasing the right button only restores the colour; releasing a held left button inside the
    // label also emits clicked().
    const bool wasHeld = m_held.testFlag(e->button());
    m_held &= ~Qt::MouseButtons(e->button());
    setPressedLook(false);
    if (wasHeld && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        Q_EMIT clicked();
    }
}

TAbout::TAbout(TForm1& form1)
    : ToolWindow(form1, QStringLiteral("About"), QStringLiteral("About"), QSize(366, 207), false,
                 std::nullopt) {
    Image1 = place(new Picture(this, QStringLiteral("Image1"), QStringLiteral(":/pictures/About.jpg")), 248,
                   8, 112, 137);

    RxLabel1 = new ShadowLabel(kAppTitle, this);
    RxLabel1->setObjectName(QStringLiteral("RxLabel1"));
    RxLabel1->setFont(fonts::sans(32, true));
    RxLabel1->move(8, 8);
    RxLabel1->adjustSize();

    const auto label = [this](const char* name, const QString& text, int top) {
        QLabel* l = makeLabel(this, QString::fromLatin1(name), text, fonts::base(), colors::windowText,
                              Qt::AlignLeft | Qt::AlignTop, false);
        l->move(8, top);
        l->adjustSize();
        return l;
    };
    Label1 = label("Label1", QStringLiteral("Najnowszy program firmy Brenvale"), 56);
    Label2 = label("Label2", QStringLiteral("E-mail:"), 72);
    Label3 = label("Label3", QStringLiteral("www:"), 88);
    Label4 = label("Label4", QString(), 144);

    AMHSensitiveLabel1 = new LinkLabel(this, QStringLiteral("AMHSensitiveLabel1"), makers::kEmail);
    AMHSensitiveLabel1->move(48, 72);
    AMHSensitiveLabel2 = new LinkLabel(this, QStringLiteral("AMHSensitiveLabel2"), makers::kWebAddress);
    AMHSensitiveLabel2->move(48, 88);
    connect(AMHSensitiveLabel1, &LinkLabel::clicked, this,
            [this] { guarded([this] { AMHSensitiveLabel1Click(); }); });
    connect(AMHSensitiveLabel2, &LinkLabel::clicked, this,
            [this] { guarded([this] { AMHSensitiveLabel2Click(); }); });

    place(new Bevel(this, QStringLiteral("Bevel1"), Bevel::Shape::HorizontalLine), 8, 160, 353, 2);

    SpeedButton1 = place(new SpeedButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("OK"),
                                         SpeedButton::Layout::GlyphLeft),
                         272, 171, 89, 30);
    SpeedButton1->setGlyph(QStringLiteral(":/glyphs/ok.png"));
    connect(SpeedButton1, &SpeedButton::clicked, this, [this] { guarded([this] { SpeedButton1Click(); }); });
    setFocusPolicy(Qt::StrongFocus);
}

QUrl TAbout::mailUrl() {
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(makers::kEmail);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("Subject"), QStringLiteral("Cześć MIRVEK"));
    query.addQueryItem(QStringLiteral("Body"),
                       QStringLiteral("Gratuluję zrobienia bardzo dobrego programu."));
    // setQuery takes the items as they stand, so Subject and Body must both be added before it.
    url.setQuery(query);
    return url;
}

// The label shows makers::kWebAddress while this opens makers::kWebUrl, so the two must be kept in
// step.
QUrl TAbout::webUrl() {
    return QUrl(makers::kWebUrl);
}

void TAbout::AMHSensitiveLabel1Click() {
    // The result is not looked at: with no mail program nothing visible happens.
    QDesktopServices::openUrl(mailUrl());
}

void TAbout::AMHSensitiveLabel2Click() {
    QDesktopServices::openUrl(webUrl());
}

void TAbout::SpeedButton1Click() {
    close();
}

void TAbout::FormKeyDown(int key) {
    if (key == Qt::Key_Escape) {
        close();
    }
}

void TAbout::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // The base handler below still runs after Escape has closed the window, so this object must
    // outlive the close() call.
    guarded([this, key] { FormKeyDown(key); });
    QWidget::keyPressEvent(event);
}

}  // namespace quellmar
