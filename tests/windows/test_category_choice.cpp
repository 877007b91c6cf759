#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>

#include "EditorFixture.h"
#include "settings/Settings.h"
#include "settings/SettingsKey.h"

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

QMenu& openMenu(WindowTest& t) {
    WindowTest::click(t.mainWindow().categoryName);
    QMenu& menu = *t.mainWindow().categoryMenu;
    EXPECT_TRUE(menu.isVisible());
    return menu;
}

QStringList entries(const QMenu& menu, bool checkedOnly = false) {
    QStringList texts;
    for (QAction* a : menu.actions()) {
        if (!a->isSeparator() && (!checkedOnly || a->isChecked())) {
            texts.append(a->text());
        }
    }
    return texts;
}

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

    choose(openMenu(*this), QStringLiteral("Zwierzęta"));
    EXPECT_EQ(SettingsKey(dir.settingsFile()).readString(settings::kChosenCategory),
              QStringLiteral("zwierzeta.kat"));
    playLetters(QStringLiteral("ANSMGO"));
    click(mainWindow().yesButton);
    EXPECT_EQ(mainWindow().categoryName->text(), QStringLiteral("Zwierzęta"));
    EXPECT_EQ(mainWindow().session().game().puzzleWord(), QStringLiteral("KOT"));
    // Within one category the next word is still never the last one.
    playLetters(QStringLiteral("KOT"));
    click(mainWindow().yesButton);
    EXPECT_EQ(mainWindow().categoryName->text(), QStringLiteral("Zwierzęta"));
    EXPECT_EQ(mainWindow().session().game().puzzleWord(), QStringLiteral("PIES"));

    start();
    EXPECT_EQ(entries(openMenu(*this), true), QStringList{"Zwierzęta"});
    mainWindow().categoryMenu->hide();
    click(mainWindow().newGameButton);
    EXPECT_EQ(mainWindow().categoryName->text(), QStringLiteral("Zwierzęta"));

    choose(openMenu(*this), QStringLiteral("Wszystkie kategorie"));
    playLetters(QStringLiteral("KOTPIES"));
    click(mainWindow().yesButton);
    EXPECT_EQ(mainWindow().categoryName->text(), QStringLiteral("Owoce"));
}

TEST_F(CategoryChoice, AChosenCategoryThatHasGoneOrHoldsNoWordPlaysAllWithoutAnError) {
    struct Case {
        const char* name;
        const char* chosen;
        std::function<void(const ProgramDir&)> change;
    };
    // A folder cannot be read as a word file, whoever runs the game (mode bits do not stop root).
    const auto folder = [](const char* name) {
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
        ProgramDir own;
        writeLesson(own);
        SettingsKey(own.settingsFile()).writeString(settings::kChosenCategory, QString::fromLatin1(c.chosen));
        c.change(own);
        AudioSystem sound;
        WindowSet windows(
            GameFolders::besideProgram(own.path()), own.settingsFile(), sound, [] { return 1000u; },
            std::make_unique<ScriptedRandom>(std::deque<std::uint64_t>{0}));
        windows.mainWindow->show();
        MessageBoxes boxes;
        // Every new game, not only the first.
        for (int game = 0; game < 2; ++game) {
            click(windows.mainWindow->newGameButton);
            EXPECT_TRUE(boxes.seen.empty()) << boxes.seen.front().text.toStdString();
            EXPECT_FALSE(windows.mainWindow->endPanel->isVisible());
            EXPECT_TRUE(windows.mainWindow->keyboard->isEnabled());
            EXPECT_NE(windows.mainWindow->session().game().puzzleWord(), QString());
            EXPECT_EQ(windows.mainWindow->categoryName->text(), QStringLiteral("Owoce"));
            EXPECT_EQ(windows.mainWindow->wordLengthLabel->text(),
                      QStringLiteral("Hasło ma liter: %1")
                          .arg(windows.mainWindow->session().game().puzzleWord().size()));
        }
    }
}

}  // namespace
}  // namespace quellmar::test
