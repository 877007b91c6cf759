#include <QAction>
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
        std::function<void(const ProgramDir&)> change;
    };
    const Case cases[] = {
        {"deleted", [](const ProgramDir& d) { QFile::remove(d.kat(QStringLiteral("zwierzeta.kat"))); }},
        {"emptied", [](const ProgramDir& d) { d.writeKatFile(QStringLiteral("zwierzeta.kat"), "\r\n"); }},
        {"no word a game takes",
         [](const ProgramDir& d) { d.writeWords(QStringLiteral("zwierzeta.kat"), {"X"}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramDir own;
        writeLesson(own);
        SettingsKey(own.settingsFile())
            .writeString(settings::kChosenCategory, QStringLiteral("zwierzeta.kat"));
        c.change(own);
        AudioSystem sound;
        WindowSet windows(
            GameFolders::besideProgram(own.path()), own.settingsFile(), sound, [] { return 1000u; },
            std::make_unique<ScriptedRandom>(std::deque<std::uint64_t>{0}));
        windows.mainWindow->show();
        MessageBoxes boxes;
        click(windows.mainWindow->newGameButton);
        EXPECT_TRUE(boxes.seen.empty());
        EXPECT_FALSE(windows.mainWindow->endPanel->isVisible());
        EXPECT_TRUE(windows.mainWindow->keyboard->isEnabled());
        EXPECT_NE(windows.mainWindow->session().game().puzzleWord(), QString());
        EXPECT_NE(windows.mainWindow->categoryName->text(), QStringLiteral("Zwierzęta"));
    }
}

}  // namespace
}  // namespace quellmar::test
