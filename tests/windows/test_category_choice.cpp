/*
 * Checks how a player limits the game to one category through the menu under the category name,
 * and what that choice does to later draws. A test writes word files and their index first, then
 * calls start(), opens the menu and picks an entry; the pick is stored in the settings file as a
 * file name and takes effect at the next draw. Calling start() again over the same folder plays
 * the part of a restart. The random source is pinned to the first item offered, so the category
 * and word expected after each step are fixed.
 */
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QScreen>
#include <QTextDocumentFragment>
#include <algorithm>

#include "EditorFixture.h"
#include "settings/Settings.h"
#include "settings/SettingsKey.h"
#include "text/PolishText.h"

namespace quellmar::test {
namespace {

using CategoryChoice = EditorTest;

void writeLesson(const ProgramDir& dir) {
    dir.writeWords(QStringLiteral("owoce.kat"), {QStringLiteral("ANANAS"), QStringLiteral("MANGO")});
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("DOM")});
    dir.writeWords(QStringLiteral("zwierzeta.kat"), {QStringLiteral("KOT"), QStringLiteral("PIES")});
    dir.writeIndex({QStringLiteral("[KATEGORIE]"), QStringLiteral("zwierzeta.kat=Zwierzęta"),
                    QStringLiteral("owoce.kat=Owoce"),
                    QStringLiteral("uzytkownik.kat=Kategoria użytkownika")});
}

// Needs a main window already shown by start(). The check is an EXPECT because an ASSERT cannot be
// used in a function that returns a value. A later start() replaces the windows, so the menu has
// to be fetched again after it.
QMenu& openMenu(WindowTest& t) {
    WindowTest::click(t.mainWindow().categoryName);
    QMenu& menu = *t.mainWindow().categoryMenu;
    EXPECT_TRUE(menu.isVisible());
    return menu;
}

// Texts in menu order, separators left out; with checkedOnly just the ticked ones, which is how
// tests read the current choice.
QStringList entries(const QMenu& menu, bool checkedOnly = false) {
    QStringList texts;
    for (QAction* a : menu.actions()) {
        if (!a->isSeparator() && (!checkedOnly || a->isChecked())) {
            texts.append(a->text());
        }
    }
    return texts;
}

// Takes the first entry whose text matches. trigger() does not close the popup as a real pick
// would, so the menu is hidden by hand. A disabled entry ignores trigger(), which the locked
// lesson below relies on.
void choose(QMenu& menu, const QString& text) {
    for (QAction* a : menu.actions()) {
        if (a->text() == text) {
            a->trigger();
            menu.hide();
            return;
        }
    }
    ADD_FAILURE() << "no entry " << text.toStdString();
}

// The text a menu draws for an entry: up to a tab (after it the menu draws a shortcut's text,
// apart), with "&&" drawn as "&" and a lone "&" only underlining the shortcut letter after it.
QString drawnText(const QString& text) {
    // Without a tab, section() returns the whole text.
    const QString before = text.section(u'\t', 0, 0);
    QString drawn;
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (before[i] != u'&') {
            drawn += before[i];
        } else if (i + 1 < before.size() && before[i + 1] == u'&') {
            // Steps over the second "&" of the pair, so "A&&B" gives "A&B" and four in a row give
            // two. A lone "&" matches neither branch and is dropped.
            drawn += u'&';
            ++i;
        }
    }
    return drawn;
}

// Positions count from 0 without separators, and 0 is the entry for all categories. A position
// past the end gives null, so callers assert the result before using it.
QAction* entryOfFile(const QMenu& menu, int position) {
    QList<QAction*> shown;
    for (QAction* a : menu.actions()) {
        if (!a->isSeparator()) {
            shown.append(a);
        }
    }
    return shown.value(position);
}

// Names as a teacher wrote them in the editor or in kat.ini by hand.
TEST_F(CategoryChoice, TheMenuShowsEveryNameAsWrittenAndTypingChoosesNothing) {
    // The name as it stands in kat.ini, and what the menu has to draw for it: the same text,
    // except that a tab becomes a space.
    struct Case {
        const char* description;
        const char* drawn;
    };
    const Case cases[] = {
        {"Rock&Pop", "Rock&Pop"},         {"&Ala", "&Ala"},
        {"Kot && Pies", "Kot && Pies"},   {"Ptaki\tna wiosnę", "Ptaki na wiosnę"},
        {"<b>Gruby</b>", "<b>Gruby</b>"},
    };
    QStringList index{QStringLiteral("[KATEGORIE]")};
    int n = 0;
    for (const Case& c : cases) {
        // The file names k0.kat to k4.kat are plain, so the odd characters are in the descriptions
        // alone.
        const QString file = QStringLiteral("k%1.kat").arg(n++);
        dir.writeWords(file, {QStringLiteral("KOT")});
        index.append(file + u'=' + QString::fromUtf8(c.description));
    }
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("DOM")});
    index.append(QStringLiteral("uzytkownik.kat=Kategoria użytkownika"));
    dir.writeIndex(index);
    start();
    QMenu& menu = openMenu(*this);
    QStringList drawn;
    for (QAction* a : menu.actions()) {
        if (!a->isSeparator()) {
            drawn.append(drawnText(a->text()));
            EXPECT_TRUE(a->toolTip().isEmpty() || a->toolTip() == drawnText(a->text()))
                << a->toolTip().toStdString();
        }
    }
    QStringList expected;
    for (const Case& c : cases) {
        expected.append(QString::fromUtf8(c.drawn));
    }
    expected.append(QStringLiteral("Kategoria użytkownika"));
    // Sorted by the Polish order the menu is expected to use; the entry for all categories is put
    // in front afterwards because it stays first whatever its letters are.
    std::sort(expected.begin(), expected.end(),
              [](const QString& a, const QString& b) { return PolishOrder().less(a, b); });
    expected.prepend(QStringLiteral("Wszystkie kategorie"));
    EXPECT_EQ(drawn, expected) << drawn.join(u'|').toStdString();

    // No name has become a shortcut: a letter typed with the menu open chooses nothing.
    for (const Qt::Key key : {Qt::Key_P, Qt::Key_A, Qt::Key_W}) {
        // P and A follow an ampersand in two of the names and W begins the entry for all
        // categories, so these are the letters that would act as shortcuts if an ampersand were
        // passed on unchanged.
        QTest::keyClick(&menu, key);
    }
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(SettingsKey(dir.settingsFile()).readString(settings::kChosenCategory), QString());
    menu.hide();
}

TEST_F(CategoryChoice, ALongNameIsElidedWithTheWholeOfItInItsTooltip) {
    // The angle brackets test the tooltip and the 300 letters test the width.
    const QString longName = QStringLiteral("Zwierzęta <z lasu> ") + QString(300, u'ł');
    dir.writeWords(QStringLiteral("las.kat"), {QStringLiteral("DZIK")});
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("DOM")});
    dir.writeIndex({QStringLiteral("[KATEGORIE]"), QStringLiteral("las.kat=") + longName,
                    QStringLiteral("uzytkownik.kat=Kategoria użytkownika")});
    start();
    QMenu& menu = openMenu(*this);
    // Position 2: the entry for all is 0, "Kategoria użytkownika" is 1, and this name sorts after
    // it.
    QAction* entry = entryOfFile(menu, 2);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->text().startsWith(QStringLiteral("Zwierzęta <z lasu> łłł")));
    EXPECT_TRUE(entry->text().endsWith(QChar(0x2026))) << entry->text().toStdString();
    // The tooltip is read as HTML, where an unescaped "<z lasu>" would be taken for a tag and
    // vanish from the plain text.
    EXPECT_EQ(QTextDocumentFragment::fromHtml(entry->toolTip()).toPlainText(), longName);
    EXPECT_LT(menu.width(), MainWindow::kClientWidth);
    // Choosing it still chooses its category.
    choose(menu, entry->text());
    // The entry is found by its shortened text, yet what is stored is the file name, so shortening
    // cannot affect the choice.
    EXPECT_EQ(SettingsKey(dir.settingsFile()).readString(settings::kChosenCategory),
              QStringLiteral("las.kat"));
}

TEST_F(CategoryChoice, AMenuOfThreeThousandCategoriesScrollsWithinTheScreen) {
    QStringList index{QStringLiteral("[KATEGORIE]")};
    // Four digits with leading zeros make text order equal number order, so k2999.kat is sure to
    // be last.
    for (int i = 0; i < 3000; ++i) {
        const QString file = QStringLiteral("k%1.kat").arg(i, 4, 10, QChar(u'0'));
        dir.writeKatFile(file, "KOT\r\n");
        index.append(file + QStringLiteral("=Kategoria %1").arg(i, 4, 10, QChar(u'0')));
    }
    dir.writeIndex(index);
    start();
    QMenu& menu = openMenu(*this);
    const QRect screen = menu.screen()->availableGeometry();
    // One column as high as the screen at most, not columns spreading past its edge.
    EXPECT_LE(menu.height(), screen.height());
    EXPECT_LT(menu.width(), screen.width() / 2);
    // The last entry comes into view when the keyboard reaches it.
    QAction* last = entryOfFile(menu, 3000);
    // 3000 categories after the entry at position 0 put the last one at position 3000.
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->text(), QStringLiteral("Kategoria 2999"));
    menu.setActiveAction(last);
    EXPECT_TRUE(menu.rect().contains(menu.actionGeometry(last)));
    // Return picks the active entry, so the stored file name proves that the entry scrolled to is
    // the one that gets chosen.
    QTest::keyClick(&menu, Qt::Key_Return);
    EXPECT_EQ(SettingsKey(dir.settingsFile()).readString(settings::kChosenCategory),
              QStringLiteral("k2999.kat"));
}

TEST_F(CategoryChoice, ALessonFromOneCategoryIsKeptAfterARestart) {
    writeLesson(dir);
    start();
    EXPECT_FALSE(mainWindow().categoryName->toolTip().isEmpty());
    QMenu& menu = openMenu(*this);
    EXPECT_EQ(entries(menu),
              (QStringList{"Wszystkie kategorie", "Kategoria użytkownika", "Owoce", "Zwierzęta"}));
    EXPECT_EQ(entries(menu, true), QStringList{"Wszystkie kategorie"});
    menu.hide();
    // Every draw picks the first of what it is offered: without a choice that is owoce.kat.
    click(mainWindow().newGameButton);
    EXPECT_EQ(mainWindow().categoryName->text(), QStringLiteral("Owoce"));

    // Chosen in the middle of a round: the current word from Owoce is still played to its end, and
    // the next draw is the first to follow the choice.
    choose(openMenu(*this), QStringLiteral("Zwierzęta"));
    EXPECT_EQ(SettingsKey(dir.settingsFile()).readString(settings::kChosenCategory),
              QStringLiteral("zwierzeta.kat"));
    // These letters cover both ANANAS and MANGO, so the round is won whichever was drawn.
    playLetters(QStringLiteral("ANSMGO"));
    click(mainWindow().yesButton);
    EXPECT_EQ(mainWindow().categoryName->text(), QStringLiteral("Zwierzęta"));
    // KOT is the first word of the file. In the next round it is the last word played, so it is
    // left out and PIES becomes the first on offer.
    EXPECT_EQ(mainWindow().session().game().puzzleWord(), QStringLiteral("KOT"));
    // Within one category the next word is still never the last one.
    playLetters(QStringLiteral("KOT"));
    click(mainWindow().yesButton);
    EXPECT_EQ(mainWindow().categoryName->text(), QStringLiteral("Zwierzęta"));
    EXPECT_EQ(mainWindow().session().game().puzzleWord(), QStringLiteral("PIES"));

    // New windows over the same folder and settings file: whatever they know of the choice was
    // read back from disk.
    start();
    EXPECT_EQ(entries(openMenu(*this), true), QStringList{"Zwierzęta"});
    mainWindow().categoryMenu->hide();
    click(mainWindow().newGameButton);
    EXPECT_EQ(mainWindow().categoryName->text(), QStringLiteral("Zwierzęta"));

    // Letters of KOT and PIES together finish the running round; the draw after it is from all
    // categories again and gives the first, Owoce.
    choose(openMenu(*this), QStringLiteral("Wszystkie kategorie"));
    playLetters(QStringLiteral("KOTPIES"));
    click(mainWindow().yesButton);
    EXPECT_EQ(mainWindow().categoryName->text(), QStringLiteral("Owoce"));
}

// A lesson the computer's administrator locked: the menu shows it, greyed, and nothing changes it.
TEST_F(CategoryChoice, ALockedLessonIsShownGreyedAndStays) {
    writeLesson(dir);
    // Has to be set before start(), which copies the path into the folders it hands to the
    // windows. QFile does not create missing folders, hence the mkpath() after it.
    sharedSettingsFile = dir.path() + QStringLiteral("/xdg/Brenvale/Quellmar.reg");
    QDir().mkpath(QFileInfo(sharedSettingsFile).absolutePath());
    {
        // The inner block closes the file, so its text is on disk before the game reads it.
        QFile f(sharedSettingsFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Brenvale\\Quellmar]\r\n"
            "\"Category\"=\"owoce.kat\"\r\n\"Locked:Category\"=dword:00000001\r\n\r\n");
    }
    start();
    QMenu& menu = openMenu(*this);
    EXPECT_EQ(entries(menu, true), QStringList{"Owoce"});
    for (QAction* a : menu.actions()) {
        if (!a->isSeparator()) {
            EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
        }
    }
    // The greyed entry is found but its trigger is ignored. Had the pick gone through, the new
    // game would draw from Zwierzęta.
    choose(menu, QStringLiteral("Zwierzęta"));
    click(mainWindow().newGameButton);
    EXPECT_EQ(mainWindow().categoryName->text(), QStringLiteral("Owoce"));
}

TEST_F(CategoryChoice, AChosenCategoryThatHasGoneOrHoldsNoWordPlaysAllWithoutAnError) {
    // The change is applied after the choice is stored and before the windows are built, as if the
    // files had altered between two sessions.
    struct Case {
        const char* name;
        const char* chosen;
        std::function<void(const ProgramDir&)> change;
    };
    // A folder cannot be read as a word file, whoever runs the game (mode bits do not stop root).
    const auto folder = [](const char* name) {
        // The file is removed first because a folder cannot be made where a file of that name
        // stands. For akwarium.kat there is no file to remove.
        return [name](const ProgramDir& d) {
            QFile::remove(d.kat(QString::fromLatin1(name)));
            ASSERT_TRUE(QDir().mkpath(d.kat(QString::fromLatin1(name))));
        };
    };
    const Case cases[] = {
        {"deleted", "zwierzeta.kat",
         [](const ProgramDir& d) { QFile::remove(d.kat(QStringLiteral("zwierzeta.kat"))); }},
        {"emptied", "zwierzeta.kat",
         [](const ProgramDir& d) { d.writeKatFile(QStringLiteral("zwierzeta.kat"), "\r\n"); }},
        {"no word a game takes", "zwierzeta.kat",
         [](const ProgramDir& d) { d.writeWords(QStringLiteral("zwierzeta.kat"), {"X"}); }},
        {"unreadable", "zwierzeta.kat", folder("zwierzeta.kat")},
        // First in the list, where a draw from every category would pick it again.
        {"unreadable and first of all", "akwarium.kat", folder("akwarium.kat")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so damage done by one does not reach the next. The fixture's
        // start() works on the fixture's own folder, so the windows are built by hand here.
        ProgramDir own;
        writeLesson(own);
        SettingsKey(own.settingsFile()).writeString(settings::kChosenCategory, QString::fromLatin1(c.chosen));
        c.change(own);
        AudioSystem sound;
        WindowSet windows(
            GameFolders::besideProgram(own.path()), own.settingsFile(), sound, [] { return 1000u; },
            std::make_unique<ScriptedRandom>(std::deque<std::uint64_t>{0}));
        windows.mainWindow->show();
        // Answers any box that does open; otherwise a modal box would block the test for good
        // instead of failing it.
        MessageBoxes boxes;
        // Every new game, not only the first.
        for (int game = 0; game < 2; ++game) {
            click(windows.mainWindow->newGameButton);
            // The text after the check is evaluated only on failure, so front() is not called on
            // an empty list.
            EXPECT_TRUE(boxes.seen.empty()) << boxes.seen.front().text.toStdString();
            EXPECT_FALSE(windows.mainWindow->endPanel->isVisible());
            EXPECT_TRUE(windows.mainWindow->keyboard->isEnabled());
            EXPECT_NE(windows.mainWindow->session().game().puzzleWord(), QString());
            EXPECT_EQ(windows.mainWindow->categoryName->text(), QStringLiteral("Owoce"));
            // The length shown has to belong to the word really drawn, 6 for ANANAS and 5 for
            // MANGO, and not to the choice that was passed over.
            EXPECT_EQ(windows.mainWindow->wordLengthLabel->text(),
                      QStringLiteral("Hasło ma liter: %1")
                          .arg(windows.mainWindow->session().game().puzzleWord().size()));
        }
    }
}

}  // namespace
}  // namespace quellmar::test
