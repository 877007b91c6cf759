/*
 * Tests what a screen reader gets from the game's windows: roles, names and descriptions read
 * straight from the accessibility interfaces, and the events sent while the game is played. For
 * the events, the fixture installs a handler that appends to the running test's own list; as the
 * handler is a plain function, it finds that list through a global pointer. Tests act on the
 * window and then read the list, either as the texts announced, which empties it, or as the event
 * types of one object, which leaves it alone. Word files are written before start(), so that the
 * word to guess is known.
 */
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QAccessible>
#include <QKeyEvent>
#include <QPointer>
#include <QSet>

#include "WindowFixture.h"
#include "game/Hints.h"
#include "model/GameNarration.h"
#include "windows/Announcer.h"

namespace quellmar::test {
namespace {

// Every accessibility event Qt sends while a test runs, with what the reader would read then.
struct Sent {
    // Turns null if the object is destroyed after the event, so a later comparison cannot match a
    // new object at the same address.
    QPointer<QObject> object;
    QAccessible::Event type;
    QString name;
};
// Points into the running fixture and owns nothing; it is null outside SetUp() to TearDown().
QList<Sent>* g_sent = nullptr;

// Needs a running application whose platform plugin supplies an accessibility object, as the
// pointer is dereferenced unchecked.
QPlatformAccessibility& accessibility() {
    return *QGuiApplicationPrivate::platformIntegration()->accessibility();
}

void recordEvent(QAccessibleEvent* event) {
    if (!g_sent) {
        return;
    }
    QString name;
    // The name is copied now, because the object may carry another text by the time the test
    // looks. It stays empty for an object without an interface.
    if (QAccessibleInterface* face = event->accessibleInterface()) {
        name = face->text(QAccessible::Name);
    }
    g_sent->append({event->object(), event->type(), name});
}

class ScreenReader : public WindowTest {
  protected:
    void SetUp() override {
        // The list is in place before the handler, and the handler before activation, so the first
        // event sent already has somewhere to go.
        g_sent = &sent;
        QAccessible::installUpdateHandler(&recordEvent);
        // As when a screen reader listens: without one, Qt sends no event at all.
        accessibility().setActive(true);
        // An assertion, since tests that expect silence would otherwise pass merely because no
        // events are sent.
        ASSERT_TRUE(QAccessible::isActive());
    }
    void TearDown() override {
        // The handler goes first, so nothing sent while accessibility is switched off is recorded.
        // The pointer must be cleared because the list dies with the fixture.
        QAccessible::installUpdateHandler(nullptr);
        accessibility().setActive(false);
        g_sent = nullptr;
    }
    // One category with one word leaves the draw no choice, so a test can state in advance which
    // letters hit and which miss.
    void startWith(const QString& word) {
        dir.writeIndex({QStringLiteral("[KATEGORIE]"), QStringLiteral("uzytkownik.kat=Owoce")});
        dir.writeWords(QStringLiteral("uzytkownik.kat"), {word});
        start();
    }
    // The texts the reader was told since the last call: the notice's name each time it shows.
    QStringList takeSpoken() {
        QStringList out;
        // Swapping in an empty list consumes events of other objects too: eventsOf() sees nothing
        // that was sent before this call.
        for (const Sent& s : std::exchange(sent, {})) {
            // Counting shows rather than name changes means that a text announced twice in a row
            // is reported twice.
            if (s.object == mainWindow().announcer->notice() && s.type == QAccessible::ObjectShow) {
                out.append(s.name);
            }
        }
        return out;
    }
    QList<QAccessible::Event> eventsOf(QObject* object) const {
        QList<QAccessible::Event> out;
        for (const Sent& s : sent) {
            if (s.object == object) {
                out.append(s.type);
            }
        }
        return out;
    }
    // The key goes to the main window itself, and pending events are then processed, so that work
    // the key posted is done before the caller looks.
    void press(int key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(&mainWindow(), Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }

    QList<Sent> sent;
};

// Null when the object has no interface; apart from the role test, callers here dereference the
// result directly.
QAccessibleInterface* faceOf(QObject* o) {
    return QAccessible::queryAccessibleInterface(o);
}

TEST_F(ScreenReader, WindowsPicturesAndTheAnnouncerHaveTheirRoles) {
    startWith(QStringLiteral("DOM"));
    struct Case {
        QObject* object;
        QAccessible::Role role;
    };
    const Case cases[] = {
        {&mainWindow(), QAccessible::Window},
        {&categoryEditor(), QAccessible::Dialog},
        {&aboutWindow(), QAccessible::Dialog},
        {&optionsWindow(), QAccessible::Dialog},
        {mainWindow().gallowsPicture, QAccessible::Graphic},
        {mainWindow().stagePictures.front(), QAccessible::Graphic},
        {mainWindow().stagePictures.back(), QAccessible::Graphic},
        {mainWindow().winPicture, QAccessible::Graphic},
        {aboutWindow().picture, QAccessible::Graphic},
        {mainWindow().announcer, QAccessible::StatusBar},
        {mainWindow().announcer->notice(), QAccessible::Notification},
        // Controls with interfaces of their own keep them.
        {mainWindow().newGameButton, QAccessible::Button},
        {mainWindow().endWord, QAccessible::StaticText},
    };
    for (const Case& c : cases) {
        QAccessibleInterface* face = faceOf(c.object);
        // Must stop the test: the next line would dereference a null interface.
        ASSERT_NE(face, nullptr) << c.object->objectName().toStdString();
        EXPECT_EQ(face->role(), c.role) << c.object->objectName().toStdString();
    }
    EXPECT_EQ(faceOf(&mainWindow())->text(QAccessible::Name), QStringLiteral("Quellmar 2.0"));
}

TEST_F(ScreenReader, AboutIsNamedInPolishWhileItsCaptionStays) {
    startWith(QStringLiteral("DOM"));
    EXPECT_EQ(mainWindow().aboutButton->text(), QStringLiteral("About"));
    EXPECT_EQ(faceOf(mainWindow().aboutButton)->text(QAccessible::Name), QStringLiteral("O programie"));
    EXPECT_EQ(aboutWindow().windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(faceOf(&aboutWindow())->text(QAccessible::Name), QStringLiteral("O programie"));
}

TEST_F(ScreenReader, EveryPictureSaysWhatItShows) {
    startWith(QStringLiteral("DOM"));
    QList<Picture*> pictures{mainWindow().gallowsPicture};
    for (Picture* stage : mainWindow().stagePictures) {
        pictures.append(stage);
    }
    pictures.append(mainWindow().winPicture);
    QSet<QString> descriptions;
    for (Picture* p : pictures) {
        const QString d = faceOf(p)->text(QAccessible::Description);
        EXPECT_FALSE(d.isEmpty()) << p->objectName().toStdString();
        descriptions.insert(d);
    }
    // A set drops duplicates, so equal sizes mean that no two pictures share a description.
    EXPECT_EQ(descriptions.size(), pictures.size());
    // The array counts from 0 and the stages from 1: index 1 is stage 2.
    EXPECT_EQ(faceOf(mainWindow().stagePictures[1])->text(QAccessible::Description),
              drawing::stageDescription(2));
    EXPECT_EQ(faceOf(mainWindow().winPicture)->text(QAccessible::Description), drawing::winDescription());
}

TEST_F(ScreenReader, EachGameEventIsShownAsOneNotificationWithItsText) {
    startWith(QStringLiteral("ANANAS"));
    // Steps run in order on one game, each going on from the state the last one left. An empty
    // `spoken` means the step must be silent.
    struct Step {
        const char* name;
        std::function<void()> act;
        QStringList spoken;
    };
    const QString question = QStringLiteral("Czy chcesz sprubować jeszcze raz ?");
    // The word has six letters. N fills the second and fourth, leaving 4; A fills the first, third
    // and fifth, leaving 1; S completes it. E is not in the word and is the single miss.
    const Step steps[] = {
        {"the start screen says nothing by itself", [] {}, {}},
        {"a new game",
         [this] { click(mainWindow().newGameButton); },
         {QStringLiteral("Nowa gra. Kategoria: Owoce. Hasło ma liter: 6.")}},
        {"a miss",
         [this] { clickLetter(QStringLiteral("E")); },
         {QStringLiteral("Litera E chybiona. Błędy: 1/13. ") + drawing::stageDescription(1) + u'.'}},
        {"a hit typed",
         [this] { press(Qt::Key_N); },
         {QStringLiteral("Litera N trafiona. Hasło: _ N _ N _ _. Pozostało: 4.")}},
        {"a letter guessed already", [this] { press(Qt::Key_N); }, {}},
        {"F2 tells the whole state",
         [this] { press(Qt::Key_F2); },
         {QStringLiteral(
             "Kategoria: Owoce. Hasło: _ N _ N _ _. Hasło ma liter: 6. Pozostało: 4. Błędy: 1/13. "
             "Trafione litery: N. Chybione litery: E.")}},
        {"F2 again says the same again",
         [this] {
             // Two presses must give two notices, although the text does not change between them.
             press(Qt::Key_F2);
             press(Qt::Key_F2);
         },
         {QStringLiteral(
              "Kategoria: Owoce. Hasło: _ N _ N _ _. Hasło ma liter: 6. Pozostało: 4. Błędy: 1/13. "
              "Trafione litery: N. Chybione litery: E."),
          QStringLiteral(
              "Kategoria: Owoce. Hasło: _ N _ N _ _. Hasło ma liter: 6. Pozostało: 4. Błędy: 1/13. "
              "Trafione litery: N. Chybione litery: E.")}},
        {"the win",
         [this] { playLetters(QStringLiteral("AS")); },
         {QStringLiteral("Litera A trafiona. Hasło: A N A N A _. Pozostało: 1."),
          QStringLiteral("Litera S trafiona. Hasło: A N A N A S. ") + drawing::winDescription() +
              QStringLiteral(". Gratuluję. Odgadłeś hasło. ") + question}},
        {"Ctrl+N starts the next game",
         [this] { press(Qt::Key_N, Qt::ControlModifier); },
         {QStringLiteral("Nowa gra. Kategoria: Owoce. Hasło ma liter: 6.")}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Throws away what was announced earlier, so the comparison below covers this step's
        // action alone.
        takeSpoken();
        step.act();
        // Joining the texts checks their number and order in one comparison, and a failure prints
        // both lists whole.
        EXPECT_EQ(takeSpoken().join(u'|').toStdString(), step.spoken.join(u'|').toStdString());
    }
    // The last step follows a win, so this state shows that the shortcut really began another game
    // and did not just announce one.
    EXPECT_EQ(mainWindow().session().state(), GameSession::State::Playing);
}

TEST_F(ScreenReader, AHintAskedForIsSaidWithTheMissesItLeaves) {
    dir.writeIndex({QStringLiteral("[KATEGORIE]"), QStringLiteral("uzytkownik.kat=Owoce")});
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("ANANAS")});
    CategoryHints hints;
    // Hints are keyed by the word itself and saved in a file of their own, whose name is derived
    // from the category's file name.
    hints.byWord.insert(QStringLiteral("ANANAS"), QStringLiteral("owoc z koroną liści"));
    hints::write(dir.kat(hints::fileNameFor(QStringLiteral("uzytkownik.kat"))), hints);
    start();
    click(mainWindow().newGameButton);
    // Drops the announcement of the new game, which would otherwise come before the hint.
    takeSpoken();
    press(Qt::Key_F3);
    // Asked before any miss, it costs one.
    EXPECT_EQ(takeSpoken().join(u'|').toStdString(),
              QStringLiteral("Podpowiedź: owoc z koroną liści. Błędy: 1/13").toStdString());
    // Asking again for the same word is silent, so no second miss is announced either.
    press(Qt::Key_F3);
    EXPECT_EQ(takeSpoken().join(u'|').toStdString(), "");
}

TEST_F(ScreenReader, AGuessedLetterSaysWhetherItWasAHitOrAMiss) {
    startWith(QStringLiteral("ANANAS"));
    click(mainWindow().newGameButton);
    playLetters(QStringLiteral("NE"));
    const auto description = [this](const char* letter) {
        return faceOf(mainWindow().letterButton(QString::fromUtf8(letter)))->text(QAccessible::Description);
    };
    EXPECT_EQ(description("N"), QStringLiteral("trafiona"));
    EXPECT_EQ(description("E"), QStringLiteral("chybiona"));
    EXPECT_EQ(description("A"), QString());
    // Nothing has called takeSpoken() in this test, so the list still holds the events from the
    // guesses above.
    EXPECT_TRUE(
        eventsOf(mainWindow().letterButton(QStringLiteral("N"))).contains(QAccessible::DescriptionChanged));
    // A new game forgets the last one's guesses.
    playLetters(QStringLiteral("AS"));
    // A and S completed the word after N, so the game is over and this button starts the next one.
    click(mainWindow().yesButton);
    EXPECT_EQ(description("N"), QString());
    EXPECT_EQ(description("E"), QString());
}

TEST_F(ScreenReader, EveryNameTheMainWindowChangesSendsItsEventTheWordClearedAfterALossToo) {
    startWith(QStringLiteral("ANANAS"));
    // Gathers the widgets whose names are watched: the labels, the letter strip and its slots. The
    // list is fixed for the whole test, so an index means the same widget in each snapshot.
    QList<QWidget*> named;
    for (QLabel* label : mainWindow().findChildren<QLabel*>()) {
        named.append(label);
    }
    named.append(mainWindow().letterStrip);
    for (BevelPanel* slot : mainWindow().letterSlots) {
        named.append(slot);
    }
    const auto names = [&] {
        QStringList out;
        for (QWidget* w : named) {
            out.append(faceOf(w)->text(QAccessible::Name));
        }
        return out;
    };
    struct Step {
        const char* name;
        std::function<void()> act;
    };
    // The loss takes exactly 13 misses: B is the first, and the twelve letters C to M and O, none
    // of them in ANANAS, are the rest. N is left out because it was already a hit.
    const Step steps[] = {
        {"a new game", [this] { click(mainWindow().newGameButton); }},
        {"a miss", [this] { clickLetter(QStringLiteral("B")); }},
        {"a hit", [this] { clickLetter(QStringLiteral("N")); }},
        {"the loss", [this] { playLetters(QStringLiteral("CDEFGHIJKLMO")); }},
        {"the next game", [this] { click(mainWindow().yesButton); }},
        {"a win after the loss", [this] { playLetters(QStringLiteral("ANS")); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const QStringList before = names();
        // Cleared after the first snapshot and before the action, so an event from an earlier step
        // cannot stand in for one this step failed to send.
        sent.clear();
        step.act();
        const QStringList after = names();
        int changed = 0;
        for (qsizetype i = 0; i < named.size(); ++i) {
            if (before[i] != after[i]) {
                ++changed;
                EXPECT_TRUE(eventsOf(named[i]).contains(QAccessible::NameChanged))
                    << named[i]->objectName().toStdString() << ": " << after[i].toStdString();
            }
        }
        // Without this, a step that changed no name would pass without checking anything.
        EXPECT_GT(changed, 0);
    }
    // A, N and S are all the letters of ANANAS, so the last step ends in a win and the check below
    // looks at the label after that win.
    EXPECT_EQ(mainWindow().session().state(), GameSession::State::Won);
    EXPECT_TRUE(mainWindow().endWord->text().isEmpty());
}

}  // namespace
}  // namespace quellmar::test
