/*
 * Drives the category editor as a player would and checks three things after each step: the
 * controls, the model's word list and the bytes of the files on disk. A test writes word files and
 * the index, calls start(), opens the editor from the main window, then types, chooses or clicks.
 * Typing in the combo box is looked up with each key, so a selection happens as soon as the text
 * names a category. A step that may open a message box needs a MessageBoxes object alive
 * beforehand, since the box is modal and is answered from a timer.
 */
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScrollBar>

#include "EditorFixture.h"
#include "categories/CategoryStore.h"

namespace quellmar::test {
namespace {

using EditorWindow = EditorTest;

// The editor is checked without being opened, so these are the texts it is built with, before any
// category is filled in.
TEST_F(EditorWindow, EveryControlAtItsPlaceWithItsTextAndHint) {
    start();
    CategoryEditor& e = editor();
    struct Case {
        QWidget* control;
        QRect geometry;
        const char* hint;
    };
    // Rectangles are relative to each control's parent, not to the screen.
    const Case cases[] = {
        {e.wordPanel, {0, 0, 289, 397}, ""},
        {e.wordListView, {8, 24, 273, 361}, "Zawartość wybranej kategorii"},
        {e.controlsFrame, {296, 0, 209, 397}, ""},
        {e.categoryCombo, {304, 24, 185, 21}, "Wybrana kategoria"},
        {e.deleteCategoryButton, {344, 48, 145, 25}, "Usuń kategorię"},
        {e.newWordEdit, {304, 96, 185, 21}, "Podaj nowy wyraz jaki mam dodać do wybranej kategorii"},
        {e.deleteWordButton, {304, 120, 89, 25}, "Usuń z wybranej kategorii wyraz"},
        {e.addWordButton, {400, 120, 89, 25}, "Dodaj do wybranej kategorii nowy wyraz"},
        {e.newCategoryRule, {304, 152, 193, 1}, ""},
        {e.categoryNameEdit, {312, 200, 177, 21}, "Podaj nazwę kategorii"},
        {e.descriptionEdit, {312, 248, 177, 21}, "Podaj opis kategorii"},
        {e.firstWordEdit, {312, 296, 177, 21}, "Podaj zawartość kategorii"},
        {e.addCategoryButton, {344, 322, 145, 25}, "Dodaj nową kategorię"},
        {e.countsRule, {304, 355, 193, 1}, ""},
        {e.buttonPanel, {0, 402, 505, 47}, ""},
        {e.okButton, {408, 11, 89, 30}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        EXPECT_EQ(c.control->geometry(), c.geometry);
        EXPECT_EQ(c.control->toolTip(), QString::fromUtf8(c.hint));
    }
    struct Label {
        QLabel* label;
        QPoint at;
        const char* text;
    };
    // The two count labels end in a space, because the number is appended once a category is
    // shown.
    const Label labels[] = {
        {e.categoryTitle, {8, 8}, "Kategoria:"},
        {e.chooseCategoryLabel, {304, 8}, "Wybierz kategorię:"},
        {e.newWordLabel, {304, 80}, "Dodaj do kategorii nowy wyraz:"},
        {e.newCategoryLabel, {312, 160}, "Utwórz nową kategorię:"},
        {e.categoryNameLabel, {312, 184}, "Nazwa kategorii:"},
        {e.descriptionLabel, {312, 232}, "Opis kategorii:"},
        {e.firstWordLabel, {312, 280}, "Zawartość kategorii (min. 1 wyraz):"},
        {e.categoryCountLabel, {304, 360}, "Wszystkich kategorii: "},
        {e.wordCountLabel, {304, 376}, "Wyrazów w tej kategorii: "},
    };
    for (const Label& l : labels) {
        SCOPED_TRACE(l.label->objectName().toStdString());
        EXPECT_EQ(l.label->pos(), l.at);
        EXPECT_EQ(l.label->height(), 13);
        EXPECT_EQ(l.label->text(), QString::fromUtf8(l.text));
        // A label narrower than its size hint would cut its text off, which can happen with
        // another font even though the position is right.
        EXPECT_GE(l.label->width(), l.label->sizeHint().width());
    }
    const std::pair<FlatButton*, const char*> captions[] = {{e.deleteCategoryButton, "Usuń kategorię"},
                                                            {e.deleteWordButton, "Usuń wyraz"},
                                                            {e.addWordButton, "Dodaj wyraz"},
                                                            {e.addCategoryButton, "Dodaj kategorię"},
                                                            {e.okButton, "OK"}};
    for (const auto& [button, caption] : captions) {
        EXPECT_EQ(button->text(), QString::fromUtf8(caption));
        EXPECT_TRUE(button->hasGlyph());
        // Tab reaches every button; a click gives none of them the focus.
        EXPECT_EQ(button->focusPolicy(), Qt::TabFocus);
    }
    EXPECT_TRUE(e.categoryCombo->isEditable());
    // A completer would add letters to what is typed, and the lookup would then run on text the
    // player did not enter.
    EXPECT_EQ(e.categoryCombo->completer(), nullptr);
    EXPECT_FALSE(e.addCategoryButton->isEnabled());
    EXPECT_EQ(e.wordListView->model(), model().wordListModel());
    // Every control lies inside the window: nothing is kept in widgets the player never sees.
    for (QWidget* control : e.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Direct children alone are looked at, because their rectangles are in the window's own
        // coordinates and can be compared with its rect().
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_TRUE(e.rect().contains(control->geometry()));
    }
}

// Kat for the state table: a first category without an index entry, two display names that
// differ only in letter case, an empty category and a category that is only a folder.
void writeCategories(const ProgramDir& dir) {
    // By file name the order is bez, owoce, owoce2, puste, uzytkownik, zwierzeta, six in all;
    // tests that choose an entry by number count along this order from 0.
    dir.writeWords(QStringLiteral("bez.kat"), {QStringLiteral("JEDEN")});
    // Written out of order, so that a sorted list on screen shows the sorting is done on loading.
    dir.writeWords(QStringLiteral("owoce.kat"),
                   {QStringLiteral("ŚLIWKA"), QStringLiteral("JABŁKO"), QStringLiteral("ANANAS")});
    dir.writeWords(QStringLiteral("owoce2.kat"), {QStringLiteral("GRUSZKA")});
    dir.writeKatFile(QStringLiteral("puste.kat"), "");
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("DOM")});
    dir.writeWords(QStringLiteral("zwierzeta.kat"), {QStringLiteral("ŻÓŁW"), QStringLiteral("KOT")});
    // OWOCE2.KAT is in capitals here and in small letters on disk, so an entry has to be matched
    // without regard to case. bez.kat is left out on purpose.
    dir.writeIndex({QStringLiteral("[KATEGORIE]"), QStringLiteral("owoce.kat=Owoce"),
                    QStringLiteral("OWOCE2.KAT=OWOCE"), QStringLiteral("puste.kat=Puste"),
                    QStringLiteral("uzytkownik.kat=Kategoria użytkownika"),
                    QStringLiteral("zwierzeta.kat=Zwierzęta")});
}

TEST_F(EditorWindow, ShowFillsTheWindowFromTheFirstCategory) {
    writeCategories(dir);
    start();
    // Put in before the window opens, so the empty edits checked below show that opening clears
    // them.
    editor().newWordEdit->setText(QStringLiteral("STARE"));
    editor().categoryNameEdit->setText(QStringLiteral("x"));
    openEditor();
    CategoryEditor& e = editor();
    EXPECT_EQ(e.categoryCountLabel->text(), QStringLiteral("Wszystkich kategorii: 6"));
    EXPECT_EQ(e.wordCountLabel->text(), QStringLiteral("Wyrazów w tej kategorii: 1"));
    // A category without an index entry gets this notice as its title when the window opens; its
    // file name appears in the combo box, and in the title only once the entry is chosen.
    EXPECT_EQ(e.categoryTitle->text(), QStringLiteral("Kategoria: \"Nie rozpoznaję tego katalogu\""));
    EXPECT_EQ(e.currentFile(), QStringLiteral("bez.kat"));
    EXPECT_EQ(words(), QStringList{QStringLiteral("JEDEN")});
    // In order of file name, not of display name: "Kategoria użytkownika" stands after "Puste".
    EXPECT_EQ(comboEntries(),
              (QStringList{QStringLiteral("bez.kat"), QStringLiteral("Owoce"), QStringLiteral("OWOCE"),
                           QStringLiteral("Puste"), QStringLiteral("Kategoria użytkownika"),
                           QStringLiteral("Zwierzęta")}));
    EXPECT_EQ(e.categoryCombo->currentText(), QStringLiteral("bez.kat"));
    for (QLineEdit* edit : {e.newWordEdit, e.categoryNameEdit, e.descriptionEdit, e.firstWordEdit}) {
        EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString();
    }
    // Adding needs a new word, deleting a word needs a selected one and creating needs its three
    // edits. None of these exist yet, while a category is selected and can be deleted.
    EXPECT_FALSE(e.addWordButton->isEnabled());
    EXPECT_FALSE(e.deleteWordButton->isEnabled());
    EXPECT_FALSE(e.addCategoryButton->isEnabled());
    EXPECT_TRUE(e.deleteCategoryButton->isEnabled());
    // Choosing the same entry again puts the file name in the title.
    chooseEntry(0);
    EXPECT_EQ(e.categoryTitle->text(), QStringLiteral("Kategoria: \"bez.kat\""));
}

// The rows run one after another in the same window and lean on each other: a text that names
// nothing clears the title and the words but leaves the file and the count of the last category
// found.
TEST_F(EditorWindow, SelectionsByTypingAndChoosing) {
    writeCategories(dir);
    start();
    openEditor();
    struct Case {
        // Typing and choosing go through different signals of the combo box, so both are tried
        // against the same expectations.
        const char* typed;  // nullptr: choose entry `entry` from the list
        int entry;
        const char* title;
        const char* file;
        QStringList words;
        const char* count;
        bool categorySelected;
    };
    // The name is looked up without regard to case and the first match wins. Entry 2 is labelled
    // "OWOCE" and belongs to owoce2.kat, yet choosing it gives owoce.kat, whose name "Owoce"
    // matches earlier. A trailing space is enough to match nothing, and a category without an
    // index entry answers to its file name.
    const Case cases[] = {
        {"zwierzęta", 0, "Kategoria: \"zwierzęta\"", "zwierzeta.kat", {"KOT", "ŻÓŁW"}, "2", true},
        {"OWOCE", 0, "Kategoria: \"OWOCE\"", "owoce.kat", {"ANANAS", "JABŁKO", "ŚLIWKA"}, "3", true},
        {"nic takiego", 0, "Kategoria: \"\"", "owoce.kat", {}, "3", false},
        {nullptr, 2, "Kategoria: \"OWOCE\"", "owoce.kat", {"ANANAS", "JABŁKO", "ŚLIWKA"}, "3", true},
        {"Owoce ", 0, "Kategoria: \"\"", "owoce.kat", {}, "3", false},
        {nullptr, 4, "Kategoria: \"Kategoria użytkownika\"", "uzytkownik.kat", {"DOM"}, "1", true},
        {"BEZ.KAT", 0, "Kategoria: \"BEZ.KAT\"", "bez.kat", {"JEDEN"}, "1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "entry " + std::to_string(c.entry));
        if (c.typed) {
            typeInCombo(QString::fromUtf8(c.typed));
        } else {
            // setCurrentIndex() does not emit activated(), the signal of a player's choice, so the
            // helper emits it itself.
            chooseEntry(c.entry);
        }
        EXPECT_EQ(editor().categoryTitle->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(editor().currentFile(), QString::fromUtf8(c.file));
        // For "nic takiego" the list is empty although currentFile() still says owoce.kat, so the
        // file name alone does not tell whether a category is selected.
        EXPECT_EQ(words(), c.words);
        EXPECT_EQ(editor().wordCountLabel->text(),
                  QStringLiteral("Wyrazów w tej kategorii: ") + QLatin1String(c.count));
        // This button is the visible sign of whether the text names a category; the two word
        // buttons stay off in each row because no word is selected or typed.
        EXPECT_EQ(editor().deleteCategoryButton->isEnabled(), c.categorySelected);
        EXPECT_FALSE(editor().deleteWordButton->isEnabled());
        EXPECT_FALSE(editor().addWordButton->isEnabled());
    }
}

TEST_F(EditorWindow, AnEmptyCategoryIsRemovedWhenSelectedButNotWhenShownFirst) {
    // The name sorts before uzytkownik.kat, so the empty category is the one shown on opening.
    dir.writeKatFile(QStringLiteral("a_puste.kat"), "");
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("DOM")});
    dir.writeIndex({QStringLiteral("[KATEGORIE]"), QStringLiteral("a_puste.kat=Puste"),
                    QStringLiteral("uzytkownik.kat=Kategoria użytkownika")});
    start();
    openEditor();
    EXPECT_EQ(editor().currentFile(), QStringLiteral("a_puste.kat"));
    EXPECT_TRUE(words().isEmpty());
    // Opening the window shows the category without removing it; the removal waits for a selection
    // by the player.
    EXPECT_TRUE(QFile::exists(dir.kat(QStringLiteral("a_puste.kat"))));

    // Has to exist before the typing: the box opens during the last key and would otherwise wait
    // for an answer for ever.
    MessageBoxes boxes;
    // Small letters against "Puste" in the index. The shorter texts on the way, "p" to "pust",
    // match nothing, so one box is expected.
    typeInCombo(QStringLiteral("puste"));
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].title, QStringLiteral("Quellmar 2.0"));
    EXPECT_EQ(
        boxes.seen[0].text,
        QStringLiteral("Wybrana kategoria nie zawiera żadnej pozycji !!!\r\rZostanie ona usunięta !!!"));
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(boxes.seen[0].buttons, QMessageBox::Ok);
    EXPECT_FALSE(QFile::exists(dir.kat(QStringLiteral("a_puste.kat"))));
    // File and index entry go together. The index is stored in code page 1250, so the expected
    // text is converted before it is compared.
    EXPECT_EQ(dir.readKatFile(QStringLiteral("kat.ini")),
              cp1250(QStringLiteral("[KATEGORIE]\r\nuzytkownik.kat=Kategoria użytkownika\r\n")));
    // The refresh shows the first category left.
    EXPECT_EQ(editor().currentFile(), QStringLiteral("uzytkownik.kat"));
    EXPECT_EQ(comboEntries(), QStringList{QStringLiteral("Kategoria użytkownika")});
    EXPECT_EQ(editor().categoryCountLabel->text(), QStringLiteral("Wszystkich kategorii: 1"));
}

// The combo box reports its typed text as a chosen entry when the focus leaves it for the box
// the selection opens: typed in the index's own letter case, an empty category must still be
// removed alone, once, and an unreadable one reported once.
TEST_F(EditorWindow, ATypedSelectionRunsOnceAndRemovesOnlyTheCategoryItFoundEmpty) {
    // dom.kat sorts first, so it is the category the window turns to after the removal. A
    // selection that ran a second time could land on it, which is why its bytes are compared.
    dir.writeWords(QStringLiteral("dom.kat"),
                   {QStringLiteral("DACH"), QStringLiteral("OKNO"), QStringLiteral("ŚCIANA")});
    const QByteArray houseWords = dir.readKatFile(QStringLiteral("dom.kat"));
    dir.writeKatFile(QStringLiteral("pusta.kat"), "");
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("MÓJ")});
    // A folder with a word file's name is listed as a category but cannot be read.
    QDir(dir.kat(QString())).mkdir(QStringLiteral("katalog.kat"));
    dir.writeIndex({QStringLiteral("[KATEGORIE]"), QStringLiteral("dom.kat=Dom"),
                    QStringLiteral("katalog.kat=Katalog"), QStringLiteral("pusta.kat=Pusta"),
                    QStringLiteral("uzytkownik.kat=Kategoria użytkownika")});
    start();
    openEditor();
    editor().activateWindow();
    editor().categoryCombo->lineEdit()->setFocus();
    QCoreApplication::processEvents();
    // The behaviour under test starts with the focus leaving the combo box, so without real focus
    // the test would pass and prove nothing.
    ASSERT_TRUE(editor().categoryCombo->lineEdit()->hasFocus());

    {
        // A block for each part keeps the two lists of boxes apart and stops the first timer
        // before the second starts.
        MessageBoxes boxes;
        typeInCombo(QStringLiteral("Pusta"));
        // Leaves the event loop running for several of the 5 ms timer ticks, so that a late second
        // box would be seen and counted.
        QTest::qWait(50);
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_TRUE(boxes.seen[0].text.startsWith(QStringLiteral("Wybrana kategoria nie zawiera")));
    }
    EXPECT_FALSE(QFile::exists(dir.kat(QStringLiteral("pusta.kat"))));
    EXPECT_EQ(dir.readKatFile(QStringLiteral("dom.kat")), houseWords);
    EXPECT_EQ(dir.readKatFile(QStringLiteral("uzytkownik.kat")), cp1250(QStringLiteral("MÓJ\r\n")));
    // Only the line of pusta.kat is gone; the others keep their order and spelling.
    EXPECT_EQ(dir.readKatFile(QStringLiteral("kat.ini")),
              cp1250(QStringLiteral("[KATEGORIE]\r\ndom.kat=Dom\r\nkatalog.kat=Katalog\r\n"
                                    "uzytkownik.kat=Kategoria użytkownika\r\n")));
    EXPECT_EQ(comboEntries(), (QStringList{QStringLiteral("Dom"), QStringLiteral("Katalog"),
                                           QStringLiteral("Kategoria użytkownika")}));

    // The message box and the refresh may have moved the focus, so it is put back for the second
    // part.
    editor().categoryCombo->lineEdit()->setFocus();
    QCoreApplication::processEvents();
    {
        MessageBoxes boxes;
        typeInCombo(QStringLiteral("Katalog"));
        QTest::qWait(50);
        ASSERT_EQ(boxes.seen.size(), 1u);
        // An unreadable category is reported as an error with an icon, unlike the plain notice for
        // an empty one, and it is not removed.
        EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Critical);
        // Leaving the combo box afterwards is no new selection either.
        editor().newWordEdit->setFocus();
        QTest::qWait(50);
        EXPECT_EQ(boxes.seen.size(), 1u);
    }
    // The folder is still there: failing to read a category must not be treated as finding it
    // empty.
    EXPECT_TRUE(QFileInfo(dir.kat(QStringLiteral("katalog.kat"))).isDir());
    EXPECT_EQ(dir.readKatFile(QStringLiteral("dom.kat")), houseWords);
}

TEST_F(EditorWindow, ButtonsFollowTheOptionsWindowsDeleteBoxes) {
    writeCategories(dir);
    start();
    for (const bool words : {true, false}) {
        for (const bool categories : {true, false}) {
            SCOPED_TRACE(std::string("words ") + (words ? "on" : "off") + ", categories " +
                         (categories ? "on" : "off"));
            // Set on the boxes directly, without opening the options window; the editor is opened
            // afterwards in each of the four rounds.
            optionsWindow().deleteWordsBox->setChecked(words);
            optionsWindow().deleteCategoriesBox->setChecked(categories);
            openEditor();
            CategoryEditor& e = editor();
            EXPECT_EQ(e.deleteCategoryButton->isEnabled(), categories);
            EXPECT_FALSE(e.deleteWordButton->isEnabled());

            typeInCombo(QStringLiteral("Owoce"));
            EXPECT_EQ(e.deleteCategoryButton->isEnabled(), categories);
            // Deleting a word needs a category, a selected word and the permission. The first two
            // are met here, so the button shows the permission alone.
            selectWord(1);
            EXPECT_EQ(e.deleteWordButton->isEnabled(), words);
            // Adding depends on neither permission, so it is expected in all four rounds.
            type(e.newWordEdit, QStringLiteral("gruszka"));
            EXPECT_TRUE(e.addWordButton->isEnabled());

            // Text that names no category: nothing can be added or deleted, whatever is typed.
            typeInCombo(QStringLiteral("Owocki"));
            EXPECT_FALSE(e.deleteCategoryButton->isEnabled());
            EXPECT_FALSE(e.deleteWordButton->isEnabled());
            EXPECT_FALSE(e.addWordButton->isEnabled());
            type(e.newWordEdit, QStringLiteral("x"));
            EXPECT_FALSE(e.addWordButton->isEnabled());

            // Naming a category again does not enable adding until the new word changes.
            typeInCombo(QStringLiteral("owoce"));
            // The category button comes back with the name, while adding waits for a change in the
            // word edit.
            EXPECT_EQ(e.deleteCategoryButton->isEnabled(), categories);
            EXPECT_FALSE(e.addWordButton->isEnabled());
            // One letter fewer still leaves a word in the edit, and the change itself is what
            // makes the button be worked out again.
            QTest::keyClick(e.newWordEdit, Qt::Key_Backspace);
            EXPECT_TRUE(e.addWordButton->isEnabled());

            // Creating needs all three edits.
            type(e.categoryNameEdit, QStringLiteral("nowa"));
            type(e.descriptionEdit, QStringLiteral("Nowa"));
            EXPECT_FALSE(e.addCategoryButton->isEnabled());
            type(e.firstWordEdit, QStringLiteral("w"));
            EXPECT_TRUE(e.addCategoryButton->isEnabled());
            // Emptying one edit of the three is enough to switch creating off again.
            e.descriptionEdit->clear();
            EXPECT_FALSE(e.addCategoryButton->isEnabled());
            // Closed so that the next round opens it anew, which clears the edits and applies the
            // new permissions.
            e.close();
        }
    }
}

// Permissions switched off in one session hold from the next start, though nobody opens the
// options window in it.
TEST_F(EditorWindow, DeletionsSwitchedOffStayRefusedAfterARestart) {
    writeCategories(dir);
    start();
    click(mainWindow().optionsButton);
    ASSERT_TRUE(optionsWindow().isVisible());
    // Real clicks, so the change takes the same path as a player's and reaches the settings file
    // that the second start reads.
    click(optionsWindow().deleteWordsBox);
    click(optionsWindow().deleteCategoriesBox);
    // Asserted, because clicks that missed the boxes would make the rest meaningless.
    ASSERT_FALSE(optionsWindow().deleteWordsBox->isChecked());
    ASSERT_FALSE(optionsWindow().deleteCategoriesBox->isChecked());
    optionsWindow().close();

    start();  // the game started again
    // Read after the restart and before the editor opens, as the state that nothing below may
    // change.
    const QByteArray before = dir.readKatFile(QStringLiteral("owoce.kat"));
    openEditor();
    typeInCombo(QStringLiteral("Owoce"));
    EXPECT_FALSE(editor().deleteCategoryButton->isEnabled());
    {
        MessageBoxes boxes;
        // A word is selected, so the missing permission is the one reason left for the button to
        // be off.
        selectWord(1);
        EXPECT_FALSE(editor().deleteWordButton->isEnabled());
        // A disabled button swallows the click: no question is asked, and the file and the list of
        // three words stay as they were.
        click(editor().deleteWordButton);
        click(editor().deleteCategoryButton);
        EXPECT_TRUE(boxes.seen.empty());
    }
    EXPECT_EQ(dir.readKatFile(QStringLiteral("owoce.kat")), before);
    EXPECT_EQ(words().size(), 3);
    // The permissions held although this session's options window was not opened, and its boxes
    // show the stored state.
    EXPECT_FALSE(optionsWindow().isVisible());
    EXPECT_FALSE(optionsWindow().deleteWordsBox->isChecked());
}

TEST_F(EditorWindow, WithNoCategoryOnlyCreatingIsPossible) {
    dir.makeKat();
    // A link to nowhere stands where the default category would be written.
    ASSERT_TRUE(QFile::link(dir.path() + QStringLiteral("/nowhere/uzytkownik.kat"),
                            dir.kat(QStringLiteral("uzytkownik.kat"))));
    start();
    openEditor();
    CategoryEditor& e = editor();
    // The default category could not be written through the broken link, so the list really is
    // empty, a state that a normal start avoids.
    EXPECT_TRUE(model().categoryList().isEmpty());
    EXPECT_EQ(e.categoryCountLabel->text(), QStringLiteral("Wszystkich kategorii: 0"));
    EXPECT_EQ(e.wordCountLabel->text(), QStringLiteral("Wyrazów w tej kategorii: 0"));
    EXPECT_EQ(e.categoryTitle->text(), QStringLiteral("Kategoria: \"\""));
    EXPECT_EQ(e.categoryCombo->count(), 0);
    EXPECT_TRUE(e.currentFile().isEmpty());
    EXPECT_FALSE(e.deleteCategoryButton->isEnabled());
    type(e.newWordEdit, QStringLiteral("kot"));
    // A word is typed, but there is no category it could go to.
    EXPECT_FALSE(e.addWordButton->isEnabled());
    type(e.categoryNameEdit, QStringLiteral("zwierzeta"));
    type(e.descriptionEdit, QStringLiteral("Zwierzęta"));
    type(e.firstWordEdit, QStringLiteral("kot"));
    // Creating depends on its own three edits and not on a selected category; otherwise there
    // would be no way out of this state.
    EXPECT_TRUE(e.addCategoryButton->isEnabled());
    // The operations that need a category do nothing.
    e.addWord();
    // Called directly, past the disabled buttons, so the methods themselves have to cope with no
    // category. The broken link does not appear in the listing below, because QDir leaves such
    // links out unless system files are asked for.
    e.deleteCategory();
    EXPECT_EQ(QDir(dir.kat()).entryList({QStringLiteral("*.kat")}, QDir::Files | QDir::Hidden),
              QStringList());

    MessageBoxes boxes;
    click(e.addCategoryButton);
    EXPECT_TRUE(boxes.seen.empty());
    // The name typed without an ending becomes zwierzeta.kat, and the first word is stored in
    // capitals with a line end of its own.
    EXPECT_EQ(dir.readKatFile(QStringLiteral("zwierzeta.kat")), QByteArray("KOT\r\n"));
}

TEST_F(EditorWindow, KeyFilterOfTheWordEdits) {
    start();
    struct Case {
        const char* typed;
        const char* shown;
    };
    // Characters are refused one at a time and the rest of the text goes on: "taxi" loses its x
    // and becomes TAI. The limit is 17 letters, so the s of the first long row is dropped, while
    // the digits and the q in the second take up no room. In the last row "e" with an acute is no
    // letter of the keyboard, so the E already entered disappears when its mark arrives.
    const Case cases[] = {
        {"kot", "KOT"},
        {"ab1 c-ę.\tZ", "ABCĘZ"},
        {"ąćęłńóśźż", "ĄĆĘŁŃÓŚŹŻ"},
        {"ĄĆĘŁŃÓŚŹŻ", "ĄĆĘŁŃÓŚŹŻ"},
        {"qvx QVX", ""},
        {"taxi", "TAI"},
        {"éüßа€§", ""},
        {"abcdefghijklmnoprs", "ABCDEFGHIJKLMNOPR"},
        {"abcdefghijklmnop1234q5r", "ABCDEFGHIJKLMNOPR"},
        // A letter typed or copied with its mark apart is the letter.
        {"z\u0307o\u0301\u0142w", "ŻÓŁW"},
        {"a\u0328e\u0328 e\u0301", "ĄĘ"},
    };
    // Both edits that take a word have to filter alike, so the whole series is run on each.
    for (QLineEdit* edit : {editor().newWordEdit, editor().firstWordEdit}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(edit->objectName().toStdString() + ": " + c.typed);
            edit->clear();
            type(edit, QString::fromUtf8(c.typed));
            EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown));
        }
        // The keyboard's 32 letters get in, in either case, upper-cased; Enter and Backspace do what
        // they always do.
        edit->clear();
        // 32 letters in two cases make 64. They are typed into an emptied edit one by one, since
        // all of them together would exceed the limit of 17.
        const QString letters =
            QStringLiteral("abcdefghijklmnoprstuwyzABCDEFGHIJKLMNOPRSTUWYZąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
        ASSERT_EQ(letters.size(), 64);
        for (QChar letter : letters) {
            edit->clear();
            type(edit, QString(letter));
            EXPECT_EQ(edit->text(), QString(polishUpper(letter)));
        }
        edit->setText(QStringLiteral("KOTY"));
        // Backspace takes the Y off and Return adds nothing, so KOT remains: the filter must let
        // keys without a letter through.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(edit->text(), QStringLiteral("KOT"));

        // A full edit refuses a letter typed in the middle; the text stays as it was.
        edit->clear();
        type(edit, QStringLiteral("abcdefghijklmnopr"));
        // In the middle of a full edit a careless limit would insert the z and cut the last letter
        // off instead.
        edit->setCursorPosition(3);
        type(edit, QStringLiteral("z"));
        EXPECT_EQ(edit->text(), QStringLiteral("ABCDEFGHIJKLMNOPR"));
        // A mark typed after a letter joins it, and the cursor stays after the letter.
        edit->setText(QStringLiteral("KOT"));
        edit->setCursorPosition(2);
        type(edit, QStringLiteral("\u0301"));
        EXPECT_EQ(edit->text(), QStringLiteral("KÓT"));
        // O and the mark become the single character Ó, so the cursor is still at 2 and not at 3.
        EXPECT_EQ(edit->cursorPosition(), 2);

        // Pasted text passes the same filter; as much of it as fits gets in.
        edit->setText(QStringLiteral("KOT"));
        edit->setCursorPosition(1);
        QGuiApplication::clipboard()->setText(QStringLiteral("ala ma 2 koty i psa"));
        edit->paste();
        // The clipboard text shrinks to the 13 letters ALAMAKOTYIPSA, which go in after the K;
        // with KOT that makes 16, still within 17.
        EXPECT_EQ(edit->text(), QStringLiteral("KALAMAKOTYIPSAOT"));
        edit->setText(QStringLiteral("ABCDEFGHIJKLMNO"));
        edit->paste();
        // 15 letters leave room for two, so just "AL" of the pasted text gets in. setText() has
        // put the cursor at the end.
        EXPECT_EQ(edit->text(), QStringLiteral("ABCDEFGHIJKLMNOAL"));
        // Seventeen letters fit however many characters their marks kept apart take.
        edit->clear();
        // The pasted text has 18 characters, because one letter is written as "a" and a separate
        // mark. Joining has to come before counting, or the last letter would be lost.
        QGuiApplication::clipboard()->setText(QStringLiteral("przeciwdzia\u0142aja\u0328cy"));
        edit->paste();
        EXPECT_EQ(edit->text(), QStringLiteral("PRZECIWDZIAŁAJĄCY"));
        QGuiApplication::clipboard()->setText(QStringLiteral("Volvo taxi"));
        edit->clear();
        edit->paste();
        // V and X are taken out of pasted text exactly as when they are typed.
        EXPECT_EQ(edit->text(), QStringLiteral("OLOTAI"));
    }
    // The other edits take any text.
    type(editor().categoryNameEdit, QStringLiteral("Moja kategoria 1"));
    // Small letters, spaces and a digit all stay, so the word filter is not attached to this edit.
    EXPECT_EQ(editor().categoryNameEdit->text(), QStringLiteral("Moja kategoria 1"));
}

// The edits take no Q, V or X, but a file that holds them is shown and saved as it is.
TEST_F(EditorWindow, StoredWordsWithKeylessLettersAreKept) {
    // Stored in reverse order, so the list also shows that loading sorts it.
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("VOLVO"), QStringLiteral("TAXI")});
    start();
    openEditor();
    EXPECT_EQ(words(), (QStringList{"TAXI", "VOLVO"}));
    type(editor().newWordEdit, QStringLiteral("kot"));
    editor().addWord();
    EXPECT_EQ(words(), (QStringList{"KOT", "TAXI", "VOLVO"}));
    // Adding one word rewrites the whole file in sorted order, so stored words pass through the
    // save as well and must come out unfiltered.
    EXPECT_EQ(dir.readKatFile(QStringLiteral("uzytkownik.kat")), QByteArray("KOT\r\nTAXI\r\nVOLVO\r\n"));
}

TEST_F(EditorWindow, FocusOrderAndEscFromEachOfTheSixControls) {
    writeCategories(dir);
    start();
    CategoryEditor& e = editor();
    const std::vector<QWidget*> order = {e.wordListView,     e.categoryCombo,   e.newWordEdit,
                                         e.categoryNameEdit, e.descriptionEdit, e.firstWordEdit};
    std::vector<QWidget*> chain;
    QWidget* w = e.wordListView;
    do {
        // The focus chain also holds buttons and inner widgets, so it is reduced to the six
        // controls whose order matters.
        if (std::find(order.begin(), order.end(), w) != order.end()) {
            chain.push_back(w);
        }
        // The chain is a ring: the loop ends when it is back at the list or when all six have been
        // found, so a control missing from the chain gives a failed comparison and not an endless
        // loop.
        w = w->nextInFocusChain();
    } while (w != e.wordListView && chain.size() < order.size());
    EXPECT_EQ(chain, order);

    for (QWidget* control : order) {
        SCOPED_TRACE(control->objectName().toStdString());
        // Esc closes the window, so it is opened again for each control.
        openEditor();
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Escape);
        EXPECT_FALSE(e.isVisible());
        // The main window takes no part in the game while the editor is open; closing by Esc has
        // to give its input back, as any other way of closing does.
        EXPECT_TRUE(mainWindow().inputEnabled());
    }
    // Esc typed into the combo box's own edit closes the window too.
    openEditor();
    // The keys of an editable combo box go to an inner line edit, so Esc has to be caught there
    // too and not just on the combo box.
    QTest::keyClick(e.categoryCombo->lineEdit(), Qt::Key_Escape);
    EXPECT_FALSE(e.isVisible());
}

}  // namespace
}  // namespace quellmar::test

namespace quellmar::test {
namespace {

TEST_F(EditorWindow, TheWordListScrollsAndSelectsByMouseAndKeys) {
    QStringList many;
    for (int i = 0; i < 1000; ++i) {
        // The leading zeros make the sorted order equal the number order, so row n holds word n.
        many.append(QStringLiteral("W%1").arg(i, 4, 10, QLatin1Char('0')));
    }
    dir.writeWords(QStringLiteral("uzytkownik.kat"), many);
    start();
    openEditor();
    WordListView* view = editor().wordListView;
    QScrollBar* bar = view->verticalScrollBar();
    // Whole rows only, at 13 pixels each: a height of 361 would give 27, and the scroll bar would
    // then end at 1000 - 27 = 973. The bar counts rows, not pixels.
    const int shown = view->viewport()->height() / 13;
    EXPECT_EQ(bar->maximum(), 1000 - shown);
    EXPECT_EQ(bar->pageStep(), shown);
    // 3 * 13 + 6 = 45, the middle of row 3, which covers 39 to 51.
    EXPECT_EQ(view->indexAt(QPoint(5, 3 * 13 + 6)).row(), 3);

    // A click selects the row under the pointer.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(20, 3 * 13 + 6));
    ASSERT_TRUE(view->selectionModel()->hasSelection());
    EXPECT_EQ(view->selectionModel()->selectedRows().first().row(), 3);
    // A selection made with the mouse has to reach the button just as one made through the
    // selection model does.
    EXPECT_TRUE(editor().deleteWordButton->isEnabled());

    // Keys move the selection and keep it in sight.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(view->selectionModel()->selectedRows().first().row(), 4);
    QTest::keyClick(view, Qt::Key_End);
    EXPECT_EQ(view->selectionModel()->selectedRows().first().row(), 999);
    EXPECT_EQ(bar->value(), bar->maximum());
    // With the bar at its end the last word stands in the last row that fits completely; a row cut
    // off at the bottom would not count as in sight.
    EXPECT_EQ(view->indexAt(QPoint(5, (shown - 1) * 13 + 6)).row(), 999);
    QTest::keyClick(view, Qt::Key_PageUp);
    // A page is as many rows as fit, so with 27 shown the selection goes from 999 to 972.
    EXPECT_EQ(view->selectionModel()->selectedRows().first().row(), 999 - shown);
    QTest::keyClick(view, Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);
    // Back at the top, row 2 starts at 2 * 13 = 26 and spans the full width of the viewport.
    EXPECT_EQ(view->visualRect(view->model()->index(2, 0)), QRect(0, 26, view->viewport()->width(), 13));

    // Another category starts at the top with nothing selected.
    QTest::keyClick(view, Qt::Key_End);
    // The folder holds a single category, so this chooses the one already shown; the selection
    // left on the last word must be dropped even then.
    chooseEntry(0);
    EXPECT_FALSE(view->selectionModel()->hasSelection());
}

}  // namespace
}  // namespace quellmar::test
