/*
 * Drives the category editor through its buttons, text fields and combo box, then compares what
 * the word files and the index hold on disk with what the screen and the model's category list
 * show. The tests share one order: write the files, call start(), call openEditor(), then act,
 * because the editor shows what it read from the folder. Message boxes are answered from a list
 * given in advance, so a MessageBoxes object has to exist before the click that raises them, and
 * its record tells how many appeared and in which order. Failures are staged in the file system
 * itself: a folder in place of a file, a read-only file, a limit on file size, or a folder or
 * index that does not exist.
 */
#include <QCheckBox>
#include <QDir>
#include <QFile>

#include "EditorFixture.h"
#include "categories/CategoryStore.h"

namespace quellmar::test {
namespace {

using EditorOperations = EditorTest;

// The advice that ends each notice about a failed write or removal. The tests join it to the
// sentence for the failed action and compare the whole text, so a change of wording in the program
// has to be made here too.
const QString kCheckDisk = QStringLiteral(
    "Sprawdź, czy dysk nie jest zabezpieczony przed zapisem lub czy nie uruchamiasz programu z płyty CD, na "
    "której zapis jest niemożliwy przynajmniej przez ten program :-)");

// The starting point of most tests here. It has to run before start(). File names set the order of
// the list, so owoce.kat comes first and is the category the editor opens on, although its
// description "Owoce" would sort after "Kategoria użytkownika".
void writeTwoCategories(const ProgramDir& dir) {
    // The words are handed over out of order on purpose: the tests expect row 0 to be ANANAS and
    // row 1 to be ŚLIWKA.
    dir.writeWords(QStringLiteral("owoce.kat"), {QStringLiteral("ŚLIWKA"), QStringLiteral("ANANAS")});
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("DOM")});
    dir.writeIndex({QStringLiteral("[KATEGORIE]"), QStringLiteral("owoce.kat=Owoce"),
                    QStringLiteral("uzytkownik.kat=Kategoria użytkownika")});
}

// Typed words are stored in capitals and put in sorted place. The file must match byte for byte,
// in code page 1250 with CRLF after every word, the last one included.
TEST_F(EditorOperations, AddWordGoesToItsSortedPlaceOnDiskAndOnScreen) {
    writeTwoCategories(dir);
    start();
    openEditor();
    CategoryEditor& e = editor();
    // "ananas" is already in the category as ANANAS. A duplicate is kept, not refused, so two
    // words added to two give four lines and a count of 4.
    for (const char* typed : {"jabłko", "ananas"}) {
        type(e.newWordEdit, QString::fromUtf8(typed));
        ASSERT_TRUE(e.addWordButton->isEnabled());
        click(e.addWordButton);
    }
    EXPECT_EQ(dir.readKatFile(QStringLiteral("owoce.kat")),
              cp1250(QStringLiteral("ANANAS\r\nANANAS\r\nJABŁKO\r\nŚLIWKA\r\n")));
    EXPECT_EQ(words(), (QStringList{"ANANAS", "ANANAS", "JABŁKO", "ŚLIWKA"}));
    EXPECT_EQ(e.wordCountLabel->text(), QStringLiteral("Wyrazów w tej kategorii: 4"));
    // A successful add empties the field, and an empty field disables the button again. Nothing is
    // selected afterwards, so deleting is disabled as well.
    EXPECT_TRUE(e.newWordEdit->text().isEmpty());
    EXPECT_FALSE(e.addWordButton->isEnabled());
    EXPECT_FALSE(e.deleteWordButton->isEnabled());
}

// Text in the combo box that matches no category does not change currentFile(), which still says
// owoce.kat. A word added in that state would land in a category the user is no longer naming.
TEST_F(EditorOperations, AddingWhileTheComboNamesNoCategoryNeverTouchesTheLastOne) {
    writeTwoCategories(dir);
    start();
    openEditor();
    const QByteArray before = dir.readKatFile(QStringLiteral("owoce.kat"));
    typeInCombo(QStringLiteral("owoce i warzywa"));
    type(editor().newWordEdit, QStringLiteral("marchew"));
    EXPECT_FALSE(editor().addWordButton->isEnabled());
    // The direct call goes round the disabled button and shows that addWord() itself refuses,
    // without relying on the button's state.
    editor().addWord();  // as if the button had been clicked anyway
    EXPECT_EQ(dir.readKatFile(QStringLiteral("owoce.kat")), before);
    EXPECT_EQ(editor().currentFile(), QStringLiteral("owoce.kat"));
}

TEST_F(EditorOperations, DeleteWordAsksFirst) {
    writeTwoCategories(dir);
    start();
    openEditor();
    const QByteArray before = dir.readKatFile(QStringLiteral("owoce.kat"));
    {
        // Answers are used in the order given. The inner block limits this script to the cancelled
        // attempt; the second attempt has its own script and starts its record from zero.
        MessageBoxes boxes({QMessageBox::Cancel});
        selectWord(1);
        ASSERT_TRUE(editor().deleteWordButton->isEnabled());
        click(editor().deleteWordButton);
        // ASSERT, not EXPECT, because the next lines index into the record: with no box seen,
        // boxes.seen[0] would read past the end of an empty vector.
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0].title, QStringLiteral("UWAGA !!!"));
        EXPECT_EQ(boxes.seen[0].text,
                  QStringLiteral("Czy na pewno chcesz usunąć wybrany wyraz z tej kategorii ???"));
        EXPECT_EQ(boxes.seen[0].icon, QMessageBox::NoIcon);
        EXPECT_EQ(boxes.seen[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
    }
    EXPECT_EQ(dir.readKatFile(QStringLiteral("owoce.kat")), before);
    // Cancelling also drops the selection, which is why the second attempt has to select row 1
    // again before it can click.
    EXPECT_FALSE(editor().wordListView->selectionModel()->hasSelection());
    EXPECT_FALSE(editor().deleteWordButton->isEnabled());
    {
        MessageBoxes boxes({QMessageBox::Ok});
        selectWord(1);
        click(editor().deleteWordButton);
        EXPECT_EQ(boxes.seen.size(), 1u);
    }
    // Row 1 was ŚLIWKA, so ANANAS alone remains, in the file, in the list and in the count.
    EXPECT_EQ(dir.readKatFile(QStringLiteral("owoce.kat")), QByteArray("ANANAS\r\n"));
    EXPECT_EQ(words(), QStringList{QStringLiteral("ANANAS")});
    EXPECT_EQ(editor().wordCountLabel->text(), QStringLiteral("Wyrazów w tej kategorii: 1"));
}

// A category may not stay empty. Removing KOT, the one word in a.kat, leads to a second box and
// takes away the word file, its index line and its list entry together; the editor then moves on
// to b.kat.
TEST_F(EditorOperations, DeletingTheLastWordRemovesTheCategory) {
    dir.writeWords(QStringLiteral("a.kat"), {QStringLiteral("KOT")});
    dir.writeWords(QStringLiteral("b.kat"), {QStringLiteral("PIES")});
    // This file gets no line in the index below, so the combo box lists it under its bare file
    // name.
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("DOM")});
    dir.writeIndex(
        {QStringLiteral("[KATEGORIE]"), QStringLiteral("a.kat=Koty"), QStringLiteral("b.kat=Psy")});
    start();
    openEditor();
    // Two answers: the first confirms deleting the word, the second closes the notice that the
    // category is now empty.
    MessageBoxes boxes({QMessageBox::Ok, QMessageBox::Ok});
    selectWord(0);
    click(editor().deleteWordButton);
    ASSERT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(
        boxes.seen[1].text,
        QStringLiteral("Wybrana kategoria nie zawiera żadnej pozycji !!!\r\rZostanie ona usunięta !!!"));
    EXPECT_FALSE(QFile::exists(dir.kat(QStringLiteral("a.kat"))));
    EXPECT_EQ(dir.readKatFile(QStringLiteral("kat.ini")), QByteArray("[KATEGORIE]\r\nb.kat=Psy\r\n"));
    EXPECT_EQ(editor().currentFile(), QStringLiteral("b.kat"));
    EXPECT_EQ(comboEntries(), (QStringList{"Psy", "uzytkownik.kat"}));
    // Combo box and model list must agree in length and order, since a position in one is used to
    // find the file in the other.
    EXPECT_EQ(model().categoryList().items(), (QStringList{"b.kat", "uzytkownik.kat"}));
}

// With uzytkownik.kat as the sole category, deleting it leaves the list filled again under the
// same description. The file held one word before, so a count of 32 proves that the content was
// made anew and not merely left in place.
TEST_F(EditorOperations, DeletingTheDefaultCategoryBringsItBack) {
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("DOM")});
    dir.writeIndex({QStringLiteral("[KATEGORIE]"), QStringLiteral("uzytkownik.kat=Kategoria użytkownika")});
    start();
    openEditor();
    MessageBoxes boxes({QMessageBox::Ok});
    click(editor().deleteCategoryButton);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].title, QStringLiteral("UWAGA !!!"));
    EXPECT_EQ(boxes.seen[0].text, QStringLiteral("Czy na pewno chcesz usunąć wybraną kategorię ???"));
    EXPECT_EQ(boxes.seen[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(model().wordList().count(), 32);
    EXPECT_EQ(comboEntries(), QStringList{QStringLiteral("Kategoria użytkownika")});
    // The editor stays open through the deletion, and the main window goes on refusing input while
    // it is open.
    EXPECT_TRUE(editor().isVisible());
    EXPECT_FALSE(mainWindow().inputEnabled());
}

// Two ways for a category to survive a delete: the user says no, which changes nothing, or the
// word file cannot be removed, which still costs the category its index line.
TEST_F(EditorOperations, DeleteCategoryCancelledOrFailing) {
    writeTwoCategories(dir);
    start();
    openEditor();
    {
        MessageBoxes boxes({QMessageBox::Cancel});
        click(editor().deleteCategoryButton);
        EXPECT_EQ(boxes.seen.size(), 1u);
    }
    EXPECT_TRUE(QFile::exists(dir.kat(QStringLiteral("owoce.kat"))));
    EXPECT_EQ(comboEntries(), (QStringList{"Owoce", "Kategoria użytkownika"}));

    // A folder with files in it stands where the word file was after the editor read it.
    QFile::remove(dir.kat(QStringLiteral("owoce.kat")));
    // mkpath creates both owoce.kat and a folder inside it. Removing a file fails on a folder, and
    // the inner folder keeps it from being empty, so removing it as an empty folder would fail
    // too.
    QDir().mkpath(dir.kat(QStringLiteral("owoce.kat/inside")));
    // One answer is enough for three boxes: it settles the question, and the two that follow are
    // notices, first that the removal failed, then that the folder could not be read as a word
    // file.
    MessageBoxes boxes({QMessageBox::Ok});
    click(editor().deleteCategoryButton);
    ASSERT_GE(boxes.seen.size(), 2u);
    EXPECT_EQ(boxes.seen[1].text, QStringLiteral("Nie można usunąć wybranej kategorii !!!\r\r") + kCheckDisk);
    EXPECT_EQ(boxes.seen[1].title, QStringLiteral("Quellmar 2.0"));
    // The index line goes even though the word file could not be removed. What remains in the
    // folder is therefore listed by its file name from then on.
    EXPECT_EQ(dir.readKatFile(QStringLiteral("kat.ini")),
              cp1250(QStringLiteral("[KATEGORIE]\r\nuzytkownik.kat=Kategoria użytkownika\r\n")));
    // Still listed, under its file name; showing it first fails like any unreadable word file.
    EXPECT_EQ(model().categoryList().items(), (QStringList{"owoce.kat", "uzytkownik.kat"}));
    ASSERT_EQ(boxes.seen.size(), 3u);
    EXPECT_EQ(boxes.seen[2].icon, QMessageBox::Critical);
    EXPECT_TRUE(boxes.seen[2].text.contains(QStringLiteral("owoce.kat")));
}

// A file its owner may not write is read-only, as Windows marks it: the game leaves it exactly as
// it is, though its folder would let it be replaced (and root could write it anyway).
TEST_F(EditorOperations, ReadOnlyFilesStayAsTheyAre) {
    // Clears the write permission for owner, group and others. A fatal assertion needs a function
    // that returns void, which this lambda is; on failure it leaves the lambda, not the test that
    // called it.
    const auto readOnly = [](const QString& path) {
        ASSERT_TRUE(QFile::setPermissions(
            path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    };
    writeTwoCategories(dir);
    // The exact bytes before anything is tried. All three refused actions below, adding, deleting
    // a word and deleting the category, must leave the file equal to this.
    const QByteArray fruit = dir.readKatFile(QStringLiteral("owoce.kat"));
    readOnly(dir.kat(QStringLiteral("owoce.kat")));
    start();
    openEditor();
    ASSERT_EQ(editor().currentFile(), QStringLiteral("owoce.kat"));
    {
        // Adding asks no question, so the failure notice is the first and sole box. The two
        // deletions further down ask first, which puts their failure notice at index 1.
        MessageBoxes boxes;
        type(editor().newWordEdit, QStringLiteral("kiwi"));
        click(editor().addWordButton);
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0].text,
                  QStringLiteral("Nie można zapisać pliku na dysku !!!\r\r") + kCheckDisk);
    }
    // After a failed save the screen shows what the disk holds: kiwi must not linger in the list
    // as if it had been stored.
    EXPECT_EQ(words(), (QStringList{"ANANAS", "ŚLIWKA"}));
    {
        MessageBoxes boxes({QMessageBox::Ok, QMessageBox::Ok});
        selectWord(0);
        click(editor().deleteWordButton);
        ASSERT_EQ(boxes.seen.size(), 2u);
        EXPECT_EQ(boxes.seen[1].text,
                  QStringLiteral("Nie można usunąć wybranego wyrazu z tej kategorii !!!\r\r") + kCheckDisk);
    }
    EXPECT_EQ(words(), (QStringList{"ANANAS", "ŚLIWKA"}));
    EXPECT_EQ(dir.readKatFile(QStringLiteral("owoce.kat")), fruit);
    {
        MessageBoxes boxes({QMessageBox::Ok, QMessageBox::Ok});
        click(editor().deleteCategoryButton);
        ASSERT_EQ(boxes.seen.size(), 2u);
        EXPECT_EQ(boxes.seen[1].text,
                  QStringLiteral("Nie można usunąć wybranej kategorii !!!\r\r") + kCheckDisk);
    }
    EXPECT_EQ(dir.readKatFile(QStringLiteral("owoce.kat")), fruit);
    // The key is gone: the category stays, listed under its file name.
    EXPECT_EQ(dir.readKatFile(QStringLiteral("kat.ini")),
              cp1250(QStringLiteral("[KATEGORIE]\r\nuzytkownik.kat=Kategoria użytkownika\r\n")));
    EXPECT_EQ(comboEntries(), (QStringList{"owoce.kat", "Kategoria użytkownika"}));

    // A read-only index keeps its lines; deleting a category goes on without a word about it.
    const QByteArray index = dir.readKatFile(QStringLiteral("kat.ini"));
    // From here the index is the read-only file, and owoce.kat is made writable again, so the two
    // cases are tested apart.
    readOnly(dir.kat(QStringLiteral("kat.ini")));
    QFile::setPermissions(dir.kat(QStringLiteral("owoce.kat")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    dir.writeWords(QStringLiteral("zwierzeta.kat"), {QStringLiteral("KOT")});
    // zwierzeta.kat was written while the editor was open. Without this refresh it would not be in
    // the list, and the name typed next would match nothing. It has no index line, so its file
    // name is what has to be typed.
    editor().refresh();
    typeInCombo(QStringLiteral("zwierzeta.kat"));
    ASSERT_EQ(editor().currentFile(), QStringLiteral("zwierzeta.kat"));
    {
        MessageBoxes boxes({QMessageBox::Ok});
        click(editor().deleteCategoryButton);
        EXPECT_EQ(boxes.seen.size(), 1u);  // the question alone
    }
    EXPECT_FALSE(QFile::exists(dir.kat(QStringLiteral("zwierzeta.kat"))));
    EXPECT_EQ(dir.readKatFile(QStringLiteral("kat.ini")), index);
    EXPECT_EQ(comboEntries(), (QStringList{"owoce.kat", "Kategoria użytkownika"}));
}

// Saving fails here because the path has become a folder, for adding first and then for deleting.
// Unlike the read-only case, the reload after the failure cannot read the path either, so a second
// kind of box can follow.
TEST_F(EditorOperations, FailedWordSavesShowTheirNoticesAndTheFileStays) {
    writeTwoCategories(dir);
    start();
    openEditor();
    // The editor read the file; then a folder took its place.
    QFile::remove(dir.kat(QStringLiteral("owoce.kat")));
    QDir().mkpath(dir.kat(QStringLiteral("owoce.kat/inside")));
    {
        MessageBoxes boxes;
        type(editor().newWordEdit, QStringLiteral("kiwi"));
        click(editor().addWordButton);
        ASSERT_EQ(boxes.seen.size(), 2u);
        EXPECT_EQ(boxes.seen[0].text,
                  QStringLiteral("Nie można zapisać pliku na dysku !!!\r\r") + kCheckDisk);
        EXPECT_EQ(boxes.seen[0].icon, QMessageBox::NoIcon);
        // The reload that follows cannot read a folder: the general error report.
        EXPECT_EQ(boxes.seen[1].icon, QMessageBox::Critical);
    }
    // The save must not clear the folder away to make room for its own file.
    EXPECT_TRUE(QFileInfo(dir.kat(QStringLiteral("owoce.kat"))).isDir());

    // Back to a file, shown; then a folder again before a word is deleted.
    QDir(dir.kat(QStringLiteral("owoce.kat"))).removeRecursively();
    dir.writeWords(QStringLiteral("owoce.kat"), {QStringLiteral("ANANAS"), QStringLiteral("KIWI")});
    // Choosing the entry again makes the editor read the restored file. The next line checks that
    // both words are shown, so the later failure comes from the deletion and not from a stale,
    // empty list.
    chooseEntry(0);
    ASSERT_EQ(words().size(), 2);
    QFile::remove(dir.kat(QStringLiteral("owoce.kat")));
    QDir().mkpath(dir.kat(QStringLiteral("owoce.kat/inside")));
    {
        MessageBoxes boxes({QMessageBox::Ok});
        selectWord(0);
        click(editor().deleteWordButton);
        // A lower bound is enough: index 1 holds the notice under test, and a report from the
        // failed reload may come after it.
        ASSERT_GE(boxes.seen.size(), 2u);
        EXPECT_EQ(boxes.seen[1].text,
                  QStringLiteral("Nie można usunąć wybranego wyrazu z tej kategorii !!!\r\r") + kCheckDisk);
    }
    EXPECT_TRUE(QFileInfo(dir.kat(QStringLiteral("owoce.kat"))).isDir());
}

// Follows one creation from the three typed fields to the word file, the index, the combo box and
// the focus, then adds a word by keyboard to show that the new category is really the current one.
TEST_F(EditorOperations, CreateCategoryWritesItsFileAndIndexLineThenShowsTheNewCategory) {
    writeTwoCategories(dir);
    // Replaces the index with one whose last line has no line break. The new entry must still
    // start on a line of its own, or it would run on into "Kategoria użytkownika"; the expected
    // index below has the missing CRLF put in.
    dir.writeKatFile(
        QStringLiteral("kat.ini"),
        cp1250(QStringLiteral("[KATEGORIE]\r\nowoce.kat=Owoce\r\nuzytkownik.kat=Kategoria użytkownika")));
    start();
    openEditor();
    CategoryEditor& e = editor();
    type(e.categoryNameEdit, QStringLiteral("Zwierzęta"));
    type(e.descriptionEdit, QStringLiteral("Zwierzęta domowe"));
    type(e.firstWordEdit, QStringLiteral("żółw"));
    MessageBoxes boxes;
    click(e.addCategoryButton);
    // Creating a category from a single typed word is silent, unlike creating one from a prepared
    // list, which reports how many words went in.
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_EQ(dir.readKatFile(QStringLiteral("Zwierzęta.kat")), cp1250(QStringLiteral("ŻÓŁW\r\n")));
    EXPECT_EQ(
        dir.readKatFile(QStringLiteral("kat.ini")),
        cp1250(QStringLiteral("[KATEGORIE]\r\nowoce.kat=Owoce\r\nuzytkownik.kat=Kategoria użytkownika\r\n"
                              "Zwierzęta.kat=Zwierzęta domowe\r\n")));
    // The order ignores case: Zwierzęta.kat comes after uzytkownik.kat, whereas plain character
    // order would put its capital Z before both lower-case names.
    EXPECT_EQ(comboEntries(), (QStringList{"Owoce", "Kategoria użytkownika", "Zwierzęta domowe"}));
    EXPECT_EQ(e.categoryCountLabel->text(), QStringLiteral("Wszystkich kategorii: 3"));
    // Success empties all three fields, and that disables the button, so a second click cannot
    // make the same category again.
    EXPECT_FALSE(e.addCategoryButton->isEnabled());
    for (QLineEdit* edit : {e.categoryNameEdit, e.descriptionEdit, e.firstWordEdit}) {
        EXPECT_TRUE(edit->text().isEmpty());
    }
    // The editor stays on the new category, ready for its next word: Enter adds it.
    EXPECT_EQ(e.currentFile(), QStringLiteral("Zwierzęta.kat"));
    EXPECT_EQ(e.categoryCombo->currentText(), QStringLiteral("Zwierzęta domowe"));
    EXPECT_EQ(e.categoryTitle->text(), QStringLiteral("Kategoria: \"Zwierzęta domowe\""));
    EXPECT_EQ(words(), QStringList{QStringLiteral("ŻÓŁW")});
    // The focus matters for the key press below: the user can type the next word without reaching
    // for the mouse.
    EXPECT_EQ(e.focusWidget(), e.newWordEdit);
    type(e.newWordEdit, QStringLiteral("kot"));
    QTest::keyClick(e.newWordEdit, Qt::Key_Return);
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_EQ(dir.readKatFile(QStringLiteral("Zwierzęta.kat")), cp1250(QStringLiteral("KOT\r\nŻÓŁW\r\n")));
    EXPECT_EQ(words(), (QStringList{QStringLiteral("KOT"), QStringLiteral("ŻÓŁW")}));
    EXPECT_EQ(e.wordCountLabel->text(), QStringLiteral("Wyrazów w tej kategorii: 2"));
    EXPECT_TRUE(e.newWordEdit->text().isEmpty());
    // With nothing typed, Enter adds nothing.
    QTest::keyClick(e.newWordEdit, Qt::Key_Return);
    EXPECT_EQ(words().size(), 2);
}

// "OWOCE" would become a separate file where the file system tells case apart, and would overwrite
// owoce.kat where it does not. The program has to compare names itself to refuse both.
TEST_F(EditorOperations, CreatingOverAnExistingCategoryIsRefusedWhateverTheCase) {
    writeTwoCategories(dir);
    start();
    openEditor();
    // This local hides the words() helper for the rest of the test; here it means the bytes of the
    // file.
    const QByteArray words = dir.readKatFile(QStringLiteral("owoce.kat"));
    const QByteArray index = dir.readKatFile(QStringLiteral("kat.ini"));
    CategoryEditor& e = editor();
    type(e.categoryNameEdit, QStringLiteral("OWOCE"));
    type(e.descriptionEdit, QStringLiteral("Nowe owoce"));
    type(e.firstWordEdit, QStringLiteral("kiwi"));
    MessageBoxes boxes;
    click(e.addCategoryButton);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_TRUE(boxes.seen[0].text.contains(QStringLiteral("już istnieje")))
        << boxes.seen[0].text.toStdString();
    EXPECT_TRUE(boxes.seen[0].text.contains(QStringLiteral("owoce.kat")));
    EXPECT_EQ(dir.readKatFile(QStringLiteral("owoce.kat")), words);
    EXPECT_EQ(dir.readKatFile(QStringLiteral("kat.ini")), index);
    // Three files are kat.ini, owoce.kat and uzytkownik.kat. A fourth would be an OWOCE.kat
    // created beside the old one.
    EXPECT_EQ(QDir(dir.kat()).entryList(QDir::Files).size(), 3);
    // The typed texts stay for the player to change.
    EXPECT_EQ(e.categoryNameEdit->text(), QStringLiteral("OWOCE"));

    // A new name under a description already listed could never be chosen: refused the same way,
    // and with another description it is made.
    e.categoryNameEdit->setText(QStringLiteral("owoce2"));
    // Descriptions are compared without regard to case too: "owoce" collides with "Owoce", and the
    // notice quotes the spelling already listed.
    e.descriptionEdit->setText(QStringLiteral("owoce"));
    click(e.addCategoryButton);
    ASSERT_EQ(boxes.seen.size(), 2u);
    EXPECT_TRUE(boxes.seen[1].text.startsWith(QStringLiteral("Kategoria o opisie „Owoce” już istnieje !!!")));
    EXPECT_FALSE(QFile::exists(dir.kat(QStringLiteral("owoce2.kat"))));
    EXPECT_EQ(dir.readKatFile(QStringLiteral("kat.ini")), index);
    EXPECT_EQ(e.descriptionEdit->text(), QStringLiteral("owoce"));
    e.descriptionEdit->setText(QStringLiteral("Owoce egzotyczne"));
    click(e.addCategoryButton);
    // Still two boxes, both from the refusals: the accepted creation added none.
    EXPECT_EQ(boxes.seen.size(), 2u);
    EXPECT_TRUE(QFile::exists(dir.kat(QStringLiteral("owoce2.kat"))));
    EXPECT_TRUE(comboEntries().contains(QStringLiteral("Owoce egzotyczne")));
}

// The category name becomes a file name, so each bad name must be refused before anything is
// written, inside Kat or outside it.
TEST_F(EditorOperations, NamesThatWouldLeaveKatOrThatNoFileSystemTakesAreRefused) {
    writeTwoCategories(dir);
    start();
    openEditor();
    const QByteArray index = dir.readKatFile(QStringLiteral("kat.ini"));
    CategoryEditor& e = editor();
    // The list mixes paths that climb or descend, both kinds of slash, a character Windows bars
    // from file names, letters that code page 1250 does not have, and a name of blanks around a
    // dot.
    for (const char* name : {"../poza", "..", "podkatalog/nowa", "a\\b", "co?", "日本", " . "}) {
        // Adds the current name to any failure message, since all rounds share the same checks.
        SCOPED_TRACE(name);
        e.categoryNameEdit->setText(QString::fromUtf8(name));
        e.descriptionEdit->setText(QStringLiteral("Opis"));
        e.firstWordEdit->setText(QStringLiteral("KOT"));
        MessageBoxes boxes;
        click(e.addCategoryButton);
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_TRUE(
            boxes.seen[0].text.startsWith(QStringLiteral("Nie można utworzyć kategorii o takiej nazwie")));
        EXPECT_EQ(boxes.seen[0].title, QStringLiteral("Quellmar 2.0"));
        EXPECT_EQ(dir.readKatFile(QStringLiteral("kat.ini")), index);
    }
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/poza.kat")));
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/..kat")));
    // Counts folders and hidden entries as well as files: "podkatalog/nowa" could leave a folder
    // behind, and a name that starts with a dot is hidden on Unix.
    EXPECT_EQ(QDir(dir.kat()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 3);
    // A description the index cannot hold is refused too.
    e.categoryNameEdit->setText(QStringLiteral("nowa"));
    // The file name is fine this time. The index is stored in code page 1250, which has no such
    // characters, so the description alone causes the refusal and no word file may appear.
    e.descriptionEdit->setText(QStringLiteral("日本"));
    MessageBoxes boxes;
    click(e.addCategoryButton);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_FALSE(QFile::exists(dir.kat(QStringLiteral("nowa.kat"))));
}

// A long list that finds no room on the disk: no index line without its file, and the list is
// still held with its names, so that the teacher only has to click again once there is room.
TEST_F(EditorOperations, ACategoryThatCannotBeWrittenLeavesTheIndexAndKeepsItsListForAnotherTry) {
    writeTwoCategories(dir);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPRSTUWYZ");
    QByteArray list;
    for (int i = 0; i < 100'000; ++i) {
        QString word;
        // Writes i in base 23, the number of letters, lowest digit first: 0 gives AAAA, 1 gives
        // BAAA, 23 gives ABAA. Four digits allow 279,841 words, so the 100,000 made here are all
        // different.
        for (int n = i, k = 0; k < 4; ++k, n /= int(letters.size())) {
            word += letters[n % letters.size()];
        }
        list += word.toLatin1() + "\r\n";
    }
    // The list lies beside Kat, not in it, so it does not count among the folder's entries checked
    // later.
    const QString path = dir.path() + QStringLiteral("/lista.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(list);
    file.close();
    start();
    openEditor();
    CategoryEditor& e = editor();
    // Fills the form from the file without creating anything yet: name and description both become
    // "lista", the file name without its suffix.
    e.prepareCategoryFromFiles({path});
    ASSERT_EQ(e.categoryNameEdit->text(), QStringLiteral("lista"));
    ASSERT_TRUE(e.addCategoryButton->isEnabled());
    const QByteArray index = dir.readKatFile(QStringLiteral("kat.ini"));
    {
        MessageBoxes boxes;
        // Room for the index, none for the word file.
        const FileSizeLimit limit(64 * 1024);
        click(e.addCategoryButton);
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0].text,
                  QStringLiteral("Nie można utworzyć nowej kategorii !!!\r\r") + kCheckDisk);
    }
    EXPECT_EQ(dir.readKatFile(QStringLiteral("kat.ini")), index);
    // No lista.kat may be left behind, neither a truncated one nor a temporary file under another
    // name.
    EXPECT_EQ(entriesOf(dir.kat()), (QStringList{"kat.ini", "owoce.kat", "uzytkownik.kat"}));
    EXPECT_EQ(e.categoryNameEdit->text(), QStringLiteral("lista"));
    EXPECT_EQ(e.descriptionEdit->text(), QStringLiteral("lista"));
    // The field shows the first word of the list. That the other 99,999 are still held is proved
    // by the second click, which writes them all without the file being read in again.
    EXPECT_EQ(e.firstWordEdit->text(), QStringLiteral("AAAA"));
    EXPECT_TRUE(e.addCategoryButton->isEnabled());

    // With room again, the same click makes the whole category.
    {
        MessageBoxes boxes;
        click(e.addCategoryButton);
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_TRUE(boxes.seen[0].text.startsWith(QStringLiteral("Dodano do kategorii wyrazów: 100000")))
            << boxes.seen[0].text.toStdString();
    }
    EXPECT_EQ(dir.readKatFile(QStringLiteral("lista.kat")).count("\r\n"), 100'000);
    EXPECT_EQ(dir.readKatFile(QStringLiteral("kat.ini")), index + "lista.kat=lista\r\n");
    EXPECT_EQ(e.currentFile(), QStringLiteral("lista.kat"));
}

// Without the folder the word file cannot be written, and the attempt stops there with one notice.
// The folder must not be created as a side effect.
TEST_F(EditorOperations, CreateWithoutKatShowsItsNoticeAndWritesNothing) {
    start();  // no Kat at all: the editor opens empty
    openEditor();
    CategoryEditor& e = editor();
    type(e.categoryNameEdit, QStringLiteral("nowa"));
    type(e.descriptionEdit, QStringLiteral("Nowa"));
    type(e.firstWordEdit, QStringLiteral("kot"));
    MessageBoxes boxes;
    click(e.addCategoryButton);
    // No file, so no index line is tried either.
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, QStringLiteral("Nie można utworzyć nowej kategorii !!!\r\r") + kCheckDisk);
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::NoIcon);
    EXPECT_FALSE(QFile::exists(dir.kat()));
}

// The reverse of a failed word file: here nowa.kat is written first and stays, then the index
// turns out to be absent. It is reported as a critical error and not created.
TEST_F(EditorOperations, CreateWithoutAnIndexReportsAndKeepsTheListsUsable) {
    dir.writeWords(QStringLiteral("owoce.kat"), {QStringLiteral("ANANAS")});
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("DOM")});
    start();
    openEditor();
    CategoryEditor& e = editor();
    type(e.categoryNameEdit, QStringLiteral("nowa"));
    type(e.descriptionEdit, QStringLiteral("Nowa"));
    type(e.firstWordEdit, QStringLiteral("kot"));
    {
        MessageBoxes boxes;
        click(e.addCategoryButton);
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(boxes.seen[0].text.contains(QStringLiteral("kat.ini")));
    }
    EXPECT_EQ(dir.readKatFile(QStringLiteral("nowa.kat")), QByteArray("KOT\r\n"));
    EXPECT_FALSE(QFile::exists(dir.kat(QStringLiteral("kat.ini"))));
    // A finished creation would have cleared the form and disabled this button.
    EXPECT_TRUE(e.addCategoryButton->isEnabled());
    // The category list is whole and sorted, and still matches the combo box entry by entry.
    EXPECT_EQ(model().categoryList().items(), (QStringList{"owoce.kat", "uzytkownik.kat"}));
    // Were nowa.kat in the model's list but not in the combo box, it would sort first and push the
    // rest down by one, and entry 1 would open owoce.kat instead of uzytkownik.kat.
    chooseEntry(1);
    EXPECT_EQ(e.currentFile(), QStringLiteral("uzytkownik.kat"));
    EXPECT_EQ(words(), QStringList{QStringLiteral("DOM")});
}

}  // namespace
}  // namespace quellmar::test
