/*
 * Checks the about window through the running game: its layout and texts, its two links, the
 * keyboard path round it and the mail address it builds. A catcher object takes the place of the
 * desktop's URL handlers while a test runs, so a link that opens adds one URL to a list instead of
 * starting a program. Tests call start(), click the about button of the main window, then act on
 * the links and compare that list. The handlers are global to the process, which is why they are
 * put in before a test and taken out after it.
 */
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QUrlQuery>

#include "WindowFixture.h"
#include "model/Makers.h"
#include "windows/LinkLabel.h"
#include "windows/ShadowLabel.h"

namespace quellmar::test {

// Stands in for the desktop's URL handlers.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    // URLs in the order they were opened; tests read the count as the number of openings and clear
    // the list between cases.
    QList<QUrl> urls;
  public Q_SLOTS:
    // Called by its name through the meta-object, as setUrlHandler() is given the string "open",
    // so renaming it or moving it out of the slots breaks the link at run time and not at build
    // time.
    void open(const QUrl& url) { urls.append(url); }
};

namespace {

class AboutWindowTest : public WindowTest {
  protected:
    // start() is left to each test, so that a test can still prepare files before the windows
    // exist.
    void SetUp() override {
        for (const char* scheme : {"mailto", "http", "https"}) {
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
        }
    }
    // Each handler refers to the catcher, a member of this fixture, so the schemes are released
    // before the fixture is destroyed.
    void TearDown() override {
        for (const char* scheme : {"mailto", "http", "https"}) {
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        }
    }
    UrlCatcher catcher;
};

TEST_F(AboutWindowTest, ShowsTheNameTheMakersAndThePicture) {
    start();
    click(mainWindow().aboutButton);
    AboutWindow& a = aboutWindow();
    ASSERT_TRUE(a.isVisible());
    EXPECT_EQ(a.picture->geometry(), QRect(248, 8, 112, 137));
    EXPECT_EQ(a.picture->image().size(), QSize(112, 137));
    EXPECT_EQ(a.heading->text(), QStringLiteral("Quellmar 2.0"));
    EXPECT_EQ(a.heading->pos(), QPoint(8, 8));
    EXPECT_EQ(a.heading->font().pixelSize(), 32);
    EXPECT_TRUE(a.heading->font().bold());
    const std::tuple<QLabel*, QString, QPoint> labels[] = {
        {a.makersLine, QStringLiteral("Najnowszy program firmy Brenvale"), {8, 56}},
        {a.emailCaption, QStringLiteral("E-mail:"), {8, 72}},
        {a.webCaption, QStringLiteral("www:"), {8, 88}},
        {a.footerLine, QString(), {8, 144}},
        {a.emailLink, makers::kEmail, {48, 72}},
        {a.webLink, makers::kWebAddress, {48, 88}},
    };
    for (const auto& [label, text, pos] : labels) {
        EXPECT_EQ(label->text(), text);
        EXPECT_EQ(label->pos(), pos);
    }
    // The web address is the one the start screen shows.
    EXPECT_EQ(mainWindow().endQuestion->text().trimmed(), a.webLink->text());
    EXPECT_EQ(a.okButton->geometry(), QRect(272, 171, 89, 30));
    EXPECT_EQ(a.okButton->text(), QStringLiteral("OK"));
    EXPECT_TRUE(a.okButton->hasGlyph());
}

// Presses and releases are sent as separate events, since the colour has to be read between them;
// a whole click would hide the held state.
TEST_F(AboutWindowTest, LinksTurnRedWhileHeldAndOpenOnALeftClick) {
    start();
    click(mainWindow().aboutButton);
    LinkLabel* mail = aboutWindow().emailLink;
    LinkLabel* web = aboutWindow().webLink;
    // Reads the colour from the palette, not from painted pixels, so a link coloured in another
    // way would not be noticed here.
    const auto textColor = [](QLabel* l) { return l->palette().color(QPalette::WindowText); };
    const QPoint inside = mail->rect().center();

    QTest::mouseMove(mail, inside);
    EXPECT_EQ(textColor(mail), QColor(Qt::black));  // hovering changes nothing
    QTest::mousePress(mail, Qt::LeftButton, {}, inside);
    EXPECT_EQ(textColor(mail), QColor(Qt::red));
    QTest::mouseRelease(mail, Qt::LeftButton, {}, inside);
    EXPECT_EQ(textColor(mail), QColor(Qt::black));
    // Asserted, because the later counts build on this one opening and index 1 is read further
    // down.
    ASSERT_EQ(catcher.urls.size(), 1);

    // A right click turns it red while held and opens nothing.
    QTest::mousePress(web, Qt::RightButton, {}, web->rect().center());
    EXPECT_EQ(textColor(web), QColor(Qt::red));
    QTest::mouseRelease(web, Qt::RightButton, {}, web->rect().center());
    EXPECT_EQ(textColor(web), QColor(Qt::black));
    EXPECT_EQ(catcher.urls.size(), 1);

    // Dragging off before releasing cancels.
    QTest::mousePress(web, Qt::LeftButton, {}, web->rect().center());
    // Built by hand so that the move carries the held left button. The point is 30 pixels past the
    // right edge and 20 above the top, outside the link on both axes.
    QMouseEvent away(QEvent::MouseMove, QPointF(web->width() + 30, -20),
                     web->mapToGlobal(QPointF(web->width() + 30, -20)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(web, &away);
    EXPECT_EQ(textColor(web), QColor(Qt::black));
    QTest::mouseRelease(web, Qt::LeftButton, {}, QPoint(web->width() + 30, -20));
    EXPECT_EQ(catcher.urls.size(), 1);

    // A whole click after the cancelled one shows that the cancelled press left nothing behind:
    // the count goes from 1 to 2.
    QTest::mouseClick(web, Qt::LeftButton, {}, web->rect().center());
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls[1], QUrl(makers::kWebUrl));
    EXPECT_NE(catcher.urls[1].toString(), web->text());  // a URL of its own, not the shown text
    EXPECT_TRUE(aboutWindow().isVisible());
}

TEST_F(AboutWindowTest, EnterOrSpaceOnAFocusedLinkOpensItAndTabReachesBothLinksAndOk) {
    start();
    click(mainWindow().aboutButton);
    AboutWindow& a = aboutWindow();
    a.activateWindow();
    // focusWidget() gives null while no window of the program is active, so the focus checks below
    // need this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&a));
    // The window opens with the focus on itself: Enter there neither closes it nor opens a link.
    EXPECT_EQ(QApplication::focusWidget(), &a);
    QTest::keyClick(&a, Qt::Key_Return);
    EXPECT_TRUE(a.isVisible());
    EXPECT_TRUE(catcher.urls.isEmpty());
    // Tab goes round the links and OK, and nowhere else.
    std::vector<QWidget*> visited;
    // Three stops and four presses: the fourth has to come back to the first link. Each key goes
    // to whatever holds the focus at that moment.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(visited, (std::vector<QWidget*>{a.emailLink, a.webLink, a.okButton, a.emailLink}));
    struct Case {
        LinkLabel* link;
        Qt::Key key;
        QUrl url;
    };
    // Key_Return is the main key and Key_Enter the one on the keypad, which is why the latter is
    // sent with the keypad modifier.
    const Case cases[] = {{a.emailLink, Qt::Key_Return, AboutWindow::mailUrl()},
                          {a.webLink, Qt::Key_Enter, QUrl(makers::kWebUrl)},
                          {a.webLink, Qt::Key_Space, QUrl(makers::kWebUrl)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link->objectName().toStdString());
        catcher.urls.clear();
        // Focus is set directly, so a case does not depend on where the one before it left off.
        c.link->setFocus(Qt::TabFocusReason);
        QTest::keyClick(c.link, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        ASSERT_EQ(catcher.urls.size(), 1);
        EXPECT_EQ(catcher.urls[0], c.url);
        EXPECT_TRUE(a.isVisible());
    }
    // A screen reader's press opens it as well, and reads it as a link named by its text.
    catcher.urls.clear();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(a.webLink);
    EXPECT_EQ(face->role(), QAccessible::Link);
    EXPECT_EQ(face->text(QAccessible::Name), a.webLink->text());
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0], QUrl(makers::kWebUrl));
    // Other keys open nothing.
    catcher.urls.clear();
    QTest::keyClick(a.webLink, Qt::Key_A);
    EXPECT_TRUE(catcher.urls.isEmpty());
    // The same key that did nothing on the window itself closes it once OK has the focus.
    a.okButton->setFocus(Qt::TabFocusReason);
    QTest::keyClick(a.okButton, Qt::Key_Return);
    EXPECT_FALSE(a.isVisible());
    EXPECT_TRUE(catcher.urls.isEmpty());
}

TEST_F(AboutWindowTest, MailLinkCarriesThePolishSubjectAndBody) {
    start();
    click(mainWindow().aboutButton);
    QTest::mouseClick(aboutWindow().emailLink, Qt::LeftButton);
    ASSERT_EQ(catcher.urls.size(), 1);
    const QUrl url = catcher.urls[0];
    // Checked first as raw text, then decoded. The letters travel as UTF-8 bytes, so "ś" is
    // %C5%9B, and a space is %20, because a plus sign in a mailto address stands for itself.
    EXPECT_EQ(url.toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:") + makers::kEmail +
                  QStringLiteral("?Subject=Cze%C5%9B%C4%87%20MIRVEK"
                                 "&Body=Gratuluj%C4%99%20zrobienia%20bardzo%20dobrego%20programu."));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("Subject"), QUrl::FullyDecoded),
              QStringLiteral("Cześć MIRVEK"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("Body"), QUrl::FullyDecoded),
              QStringLiteral("Gratuluję zrobienia bardzo dobrego programu."));
    EXPECT_TRUE(aboutWindow().isVisible());
}

TEST_F(AboutWindowTest, StandardButtonsSpeakPolish) {
    start();
    QMessageBox box(QMessageBox::Question, QStringLiteral("UWAGA !!!"), QStringLiteral("?"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    // The box is built after start() and is not shown; the caption is there as soon as the button
    // exists.
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Anuluj"));
}

}  // namespace
}  // namespace quellmar::test

#include "test_about_window.moc"
