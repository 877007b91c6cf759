/*
 * Checks the editing of word categories against real files in a directory made for the test:
 * adding and deleting words, creating and deleting categories, and the texts that refuse a name or
 * description. Most tests write a word file or the index kat.ini byte for byte, call one editing
 * function and compare the bytes left on disk, as encoding, line ends and order are part of what
 * is promised. Failures are provoked by a folder standing where a file should go or by a limit on
 * file size. A category takes two separate steps, its word file and its line in the index, and
 * several tests pin down what one step leaves behind when the other fails.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "categories/CategoryEditing.h"
#include "categories/CategoryStore.h"
#include "categories/WordFile.h"
#include "categories/WordList.h"
#include "errors/Errors.h"
#include "support/TestSupport.h"

namespace quellmar {
namespace {

using test::cp1250;
using test::ProgramDir;

// The second sentence shared by the four notices about a failed write or delete; the notice of an
// empty category has its own.
const QString kCheckDisk = QStringLiteral(
    "Sprawdź, czy dysk nie jest zabezpieczony przed zapisem lub czy nie uruchamiasz programu z płyty CD, na "
    "której zapis jest niemożliwy przynajmniej przez ten program :-)");

TEST(EditingNotices, TwoSentencesSeparatedByTwoCarriageReturns) {
    using editing::Notice;
    const std::pair<Notice, QString> cases[] = {
        {Notice::EmptyCategory,
         QStringLiteral("Wybrana kategoria nie zawiera żadnej pozycji !!!\r\rZostanie ona usunięta !!!")},
        {Notice::CategoryNotDeleted,
         QStringLiteral("Nie można usunąć wybranej kategorii !!!\r\r") + kCheckDisk},
        {Notice::WordNotSaved, QStringLiteral("Nie można zapisać pliku na dysku !!!\r\r") + kCheckDisk},
        {Notice::WordNotDeleted,
         QStringLiteral("Nie można usunąć wybranego wyrazu z tej kategorii !!!\r\r") + kCheckDisk},
        {Notice::CategoryNotCreated,
         QStringLiteral("Nie można utworzyć nowej kategorii !!!\r\r") + kCheckDisk},
    };
    for (const auto& [notice, text] : cases) {
        EXPECT_EQ(editing::noticeText(notice), text);
        // The comparison above already fixes the text; this states the rule by itself, that the
        // breaks are carriage returns and no line feed slips in.
        EXPECT_FALSE(editing::noticeText(notice).contains(u'\n'));
    }
}

// Each test gets a fresh directory, store and list. `dir` has to be declared before `store`, which
// is built from its path.
class Editing : public ::testing::Test {
  protected:
    // Fills `words` from the file; the editing calls below take that list together with the file
    // name and rewrite the file from both.
    void load(const QString& file) { words.load(store.wordFilePath(file)); }

    ProgramDir dir;
    CategoryStore store{dir.kat()};
    WordList words;
};

// The input mixes LF and a lone CR and lacks a last line end, yet everything comes out with CR LF.
// The order is that of the Polish alphabet, not of the bytes: in Windows-1250 both Ą and Ś have
// codes above Z, which would put ĄBC and ŚLIWKA last.
TEST_F(Editing, AddWordRewritesTheFileSortedWithCrLfAndKeepsRepeats) {
    dir.writeKatFile(QStringLiteral("owoce.kat"), cp1250(QStringLiteral("ŚLIWKA\nANANAS\rZIELE")));
    load(QStringLiteral("owoce.kat"));
    ASSERT_TRUE(editing::addWord(store, words, QStringLiteral("owoce.kat"), QStringLiteral("ĄBC")));
    ASSERT_TRUE(editing::addWord(store, words, QStringLiteral("owoce.kat"), QStringLiteral("ANANAS")));
    EXPECT_EQ(dir.readKatFile(QStringLiteral("owoce.kat")),
              cp1250(QStringLiteral("ANANAS\r\nANANAS\r\nĄBC\r\nŚLIWKA\r\nZIELE\r\n")));
}

// Many words in one step land where one by one they would, in one save; a save that fails
// leaves the file as it was, with none of them.
TEST_F(Editing, AddWordsPutsEachAtItsPlaceInOneSave) {
    // 23 bytes in Windows-1250, one for each letter and two for each line end.
    const QByteArray before = cp1250(QStringLiteral("ANANAS\r\nŚLIWKA\r\nZIELE\r\n"));
    dir.writeKatFile(QStringLiteral("owoce.kat"), before);
    load(QStringLiteral("owoce.kat"));
    // Chosen to land at the front, in the middle and at the end, with two words the file already
    // holds and an empty one.
    const QStringList added = {"ŻUK", "ANANAS", "ĄBC", "", "ZIELE", "BANAN"};
    {
        // A limit below the new file's size makes the one save fail.
        const test::FileSizeLimit limit(before.size() + 4);
        // The limit is 27 bytes, while ANANAS with its line end alone needs 8 more than the 23
        // there are, so the save cannot fit.
        EXPECT_FALSE(editing::addWords(store, words, QStringLiteral("owoce.kat"), added));
    }
    EXPECT_EQ(dir.readKatFile(QStringLiteral("owoce.kat")), before);

    ASSERT_TRUE(editing::addWords(store, words, QStringLiteral("owoce.kat"), added));
    // The reference is built with WordList itself, one add() at a time, so the test compares the
    // two ways of adding instead of a list written by hand.
    WordList oneByOne;
    oneByOne.assign({"ANANAS", "ŚLIWKA", "ZIELE"});
    for (const QString& word : added) {
        oneByOne.add(word);
    }
    QByteArray expected;
    for (const QString& word : oneByOne.items()) {
        expected += cp1250(word) + "\r\n";
    }
    EXPECT_EQ(dir.readKatFile(QStringLiteral("owoce.kat")), expected);
    // This also covers the failed call: the same `words` went into the second one, so anything the
    // first had left in it would now stand there twice.
    EXPECT_EQ(words.items(), oneByOne.items());
}

// No word list is loaded first; the words come in any order and the function sorts them. Z, Ź and
// Ż are three letters in that order, hence ZEBRA, ŹREBIĘ, ŻUK.
TEST_F(Editing, ANewCategoryOfManyWordsIsWrittenInListOrder) {
    dir.makeKat();
    ASSERT_TRUE(editing::writeNewCategory(store, QStringLiteral("nowa"),
                                          QStringList{"ŻUK", "ŹREBIĘ", "ZEBRA", "ĄB"}));
    EXPECT_EQ(dir.readKatFile(QStringLiteral("nowa.kat")),
              cp1250(QStringLiteral("ĄB\r\nZEBRA\r\nŹREBIĘ\r\nŻUK\r\n")));
}

TEST_F(Editing, DeleteWordRewritesTheFileWithoutThatEntry) {
    dir.writeWords(QStringLiteral("a.kat"),
                   {QStringLiteral("KOT"), QStringLiteral(""), QStringLiteral("ALA"), QStringLiteral("KOT")});
    load(QStringLiteral("a.kat"));
    ASSERT_EQ(words.items(), (QStringList{"", "ALA", "KOT", "KOT"}));
    // The position counts in the sorted list, not in the file as written: 2 is the first KOT,
    // which stood on the file's first line. One of the two equal words stays, and the empty word
    // remains as a bare line end at the top.
    ASSERT_TRUE(editing::deleteWord(store, words, QStringLiteral("a.kat"), 2));
    EXPECT_EQ(dir.readKatFile(QStringLiteral("a.kat")), QByteArray("\r\nALA\r\nKOT\r\n"));
}

TEST_F(Editing, FailedSavesLeaveWhatStandsThere) {
    dir.writeWords(QStringLiteral("a.kat"), {QStringLiteral("KOT")});
    load(QStringLiteral("a.kat"));
    // The word file was replaced by a folder after it was read.
    QFile::remove(dir.kat(QStringLiteral("a.kat")));
    // A folder of the same name blocks the save whatever the user's rights are, and the one inside
    // it keeps it from being removed as an empty folder.
    ASSERT_TRUE(QDir().mkpath(dir.kat(QStringLiteral("a.kat/inside"))));
    EXPECT_FALSE(editing::addWord(store, words, QStringLiteral("a.kat"), QStringLiteral("PIES")));
    EXPECT_FALSE(editing::deleteWord(store, words, QStringLiteral("a.kat"), 0));
    EXPECT_TRUE(QFileInfo(dir.kat(QStringLiteral("a.kat/inside"))).isDir());
    // A word the file's encoding cannot hold is not stored as something else.
    dir.writeWords(QStringLiteral("b.kat"), {QStringLiteral("KOT")});
    load(QStringLiteral("b.kat"));
    // Windows-1250 has no Cyrillic, so the word must be refused; a lossy conversion would store
    // question marks or the like.
    EXPECT_FALSE(editing::addWord(store, words, QStringLiteral("b.kat"), QStringLiteral("ЖУК")));
    EXPECT_EQ(dir.readKatFile(QStringLiteral("b.kat")), QByteArray("KOT\r\n"));
}

// One index with the awkward points together: a comment, a key in mixed case with blanks round it,
// three kinds of line end, a repeated key, and the same key in another section.
const QByteArray kIndex =
    "; my notes\r\n"
    "[KATEGORIE]\r\n"
    "  Owoce.KAT = Owoce  \r\n"
    "zwierzeta.kat=Zwierzęta\n"
    "owoce.kat=second line of the same key\r"
    "[INNE]\r\n"
    "owoce.kat=not in the section";

// The key is matched without regard to case or the blanks round it, and only its first line in the
// section goes. The repeat, the other section and the comment stay.
TEST_F(Editing, DeleteCategoryRemovesTheFileAndOnlyTheLineOfItsKey) {
    dir.writeKatFile(QStringLiteral("kat.ini"), kIndex);
    dir.writeWords(QStringLiteral("owoce.kat"), {QStringLiteral("ANANAS")});
    dir.writeWords(QStringLiteral("zwierzeta.kat"), {QStringLiteral("KOT")});
    EXPECT_TRUE(editing::deleteCategory(store, QStringLiteral("owoce.kat")));
    EXPECT_FALSE(QFile::exists(dir.kat(QStringLiteral("owoce.kat"))));
    QByteArray expected = kIndex;
    expected.replace("  Owoce.KAT = Owoce  \r\n", "");
    // Compared byte for byte, so the remaining lines must keep their mixed line ends; a delete
    // does not tidy the file.
    EXPECT_EQ(dir.readKatFile(QStringLiteral("kat.ini")), expected);
    EXPECT_TRUE(QFile::exists(dir.kat(QStringLiteral("zwierzeta.kat"))));
}

// False here reports that the word file still stands, not that nothing happened: the line in the
// index is gone all the same, so a caller has to read the index again after either answer.
TEST_F(Editing, DeleteCategoryThatCannotBeDeletedStillLosesItsKey) {
    dir.writeIndex(
        {QStringLiteral("[KATEGORIE]"), QStringLiteral("owoce.kat=Owoce"), QStringLiteral("inne.kat=Inne")});
    ASSERT_TRUE(QDir().mkpath(dir.kat(QStringLiteral("owoce.kat/inside"))));
    EXPECT_FALSE(editing::deleteCategory(store, QStringLiteral("owoce.kat")));
    EXPECT_TRUE(QFileInfo(dir.kat(QStringLiteral("owoce.kat"))).isDir());
    EXPECT_EQ(dir.readKatFile(QStringLiteral("kat.ini")), QByteArray("[KATEGORIE]\r\ninne.kat=Inne\r\n"));
    // A missing file and a missing key change nothing else.
    EXPECT_FALSE(editing::deleteCategory(store, QStringLiteral("brak.kat")));
    EXPECT_EQ(dir.readKatFile(QStringLiteral("kat.ini")), QByteArray("[KATEGORIE]\r\ninne.kat=Inne\r\n"));
}

// Unlike a delete, appending rewrites the line ends of the whole index as CR LF, and completes a
// last line that had none. The new line goes to the very end, even if another section is the last
// one there, and an empty index gets the line without a section heading.
TEST_F(Editing, CreateWritesTheWordFileAndAppendsAfterTheLastLine) {
    struct Case {
        const char* name;
        QByteArray index;
        QByteArray expected;
    };
    const Case cases[] = {
        {"ends with CR LF", "[KATEGORIE]\r\na.kat=A\r\n", "[KATEGORIE]\r\na.kat=A\r\nnowa.kat=Nowa ąę\r\n"},
        {"last line without a line end", "[KATEGORIE]\r\na.kat=A",
         "[KATEGORIE]\r\na.kat=A\r\nnowa.kat=Nowa ąę\r\n"},
        {"LF and lone CR ends", "[KATEGORIE]\na.kat=A\rb.kat=B\n",
         "[KATEGORIE]\r\na.kat=A\r\nb.kat=B\r\nnowa.kat=Nowa ąę\r\n"},
        {"another section last", "[KATEGORIE]\r\na.kat=A\r\n[INNE]\r\nx=y\r\n",
         "[KATEGORIE]\r\na.kat=A\r\n[INNE]\r\nx=y\r\nnowa.kat=Nowa ąę\r\n"},
        {"empty index", "", "nowa.kat=Nowa ąę\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the word file of the turn before, so that the check below reads what this turn
        // wrote.
        QFile::remove(dir.kat(QStringLiteral("nowa.kat")));
        dir.writeKatFile(QStringLiteral("kat.ini"), c.index);
        EXPECT_TRUE(editing::writeNewCategory(store, QStringLiteral("nowa"), QStringLiteral("ŻUK")));
        // Both functions take the bare name and add .kat themselves; the description is what
        // follows the equals sign.
        editing::appendIndexLine(store, QStringLiteral("nowa"), QStringLiteral("Nowa ąę"));
        EXPECT_EQ(dir.readKatFile(QStringLiteral("nowa.kat")), cp1250(QStringLiteral("ŻUK\r\n")));
        // The table is written in UTF-8, the index in Windows-1250, where ą and ę are one byte
        // each.
        EXPECT_EQ(dir.readKatFile(QStringLiteral("kat.ini")), cp1250(QString::fromUtf8(c.expected)));
    }
}

// A NUL in the index (a file saved as UTF-16 without its mark, say) never costs the bytes after it.
TEST_F(Editing, CreateKeepsEveryByteOfAnIndexHoldingANul) {
    // The length is given because the literal holds a NUL, at which a plain conversion would stop:
    // 13 bytes for the heading, 11 for the a.kat line and 7 for the last, which has no line end.
    const QByteArray index("[KATEGORIE]\r\na.kat=A\0B\r\nb.kat=B", 31);
    dir.writeKatFile(QStringLiteral("kat.ini"), index);
    editing::appendIndexLine(store, QStringLiteral("nowa"), QStringLiteral("Nowa"));
    // The unfinished last line gets its CR LF first; without it the new key would run on from
    // b.kat=B.
    EXPECT_EQ(dir.readKatFile(QStringLiteral("kat.ini")), index + "\r\nnowa.kat=Nowa\r\n");
}

// The two steps do not depend on each other: after a failed word file the index can still take its
// line, and whether to go on is left to the caller.
TEST_F(Editing, AWordFileThatCannotBeWrittenLeavesTheIndexLineToDo) {
    dir.writeIndex({QStringLiteral("[KATEGORIE]")});
    ASSERT_TRUE(QDir().mkpath(dir.kat(QStringLiteral("nowa.kat/inside"))));
    EXPECT_FALSE(editing::writeNewCategory(store, QStringLiteral("nowa"), QStringLiteral("KOT")));
    editing::appendIndexLine(store, QStringLiteral("nowa"), QStringLiteral("Nowa"));
    EXPECT_EQ(dir.readKatFile(QStringLiteral("kat.ini")), QByteArray("[KATEGORIE]\r\nnowa.kat=Nowa\r\n"));
}

// An index that is missing is an error, while an empty one is accepted above. The word file
// written before it stays on disk, as nothing rolls the first step back.
TEST_F(Editing, CreateWithoutAnIndexThrowsAndWritesNoIndex) {
    dir.makeKat();
    EXPECT_TRUE(editing::writeNewCategory(store, QStringLiteral("nowa"), QStringLiteral("KOT")));
    EXPECT_THROW(editing::appendIndexLine(store, QStringLiteral("nowa"), QStringLiteral("Nowa")), FileError);
    EXPECT_EQ(dir.readKatFile(QStringLiteral("nowa.kat")), QByteArray("KOT\r\n"));
    EXPECT_FALSE(QFile::exists(dir.kat(QStringLiteral("kat.ini"))));
}

TEST(CategoryNames, AcceptedAndRefused) {
    // These lie close to the refused ones: brackets inside or at the end, a leading dot, a single
    // dot within, and "console", which only begins like a device name.
    const char* accepted[] = {"Owoce", "Zwierzęta domowe", "a[1]",    "ŻÓŁW",    "1 2 3",
                              "euro€", "wersja 1.5",       "nawias]", ".ukryta", "console"};
    for (const char* name : accepted) {
        EXPECT_EQ(editing::categoryNameProblem(QString::fromUtf8(name)), QString()) << name;
    }
    // A name becomes a file name and a key in the index, so both sets of rules apply: path
    // separators, wildcards and device names (also with an extension, as in com9.x) on one side,
    // an equals sign or a leading bracket on the other.
    const char* refused[] = {"../poza", "..",   ".",    "a/b",       "a\\b",        "/etc/passwd",
                             "",        "   ",  " . ",  "a:b",       "a?b",         "a*b",
                             "a<b>",    "a|b",  "a\"b", "tab\there", "nowa\nlinia", "日本",
                             "ЖУК",     "CON",  "nul",  "Lpt1",      "com9.x",      " spacja",
                             "spacja ", "a..b", "a=b",  "=",         "[nawias]",    "[b"};
    for (const char* name : refused) {
        const QString problem = editing::categoryNameProblem(QString::fromUtf8(name));
        EXPECT_TRUE(
            problem.startsWith(QStringLiteral("Nie można utworzyć kategorii o takiej nazwie !!!\r\r")))
            << name << ": " << problem.toStdString();
    }
    // Made of a plain letter only, so nothing but its length can be the reason.
    EXPECT_NE(editing::categoryNameProblem(QString(300, u'a')), QString());
    // U+0081 is a control character, and Windows-1250 assigns no letter to that byte.
    EXPECT_NE(editing::categoryNameProblem(QString(1, QChar(0x81))), QString());
    // A description is no file name, so colons and quotes are fine in it. It still shares the
    // index's encoding and has to stay on one line, which the next two checks cover.
    EXPECT_EQ(editing::descriptionProblem(QStringLiteral("Owoce i warzywa: ąę € \"cytat\"")), QString());
    EXPECT_NE(editing::descriptionProblem(QStringLiteral("日本")), QString());
    EXPECT_NE(editing::descriptionProblem(QStringLiteral("a\nb")), QString());
    // A character beyond the basic plane is named whole, not as half a surrogate pair.
    const QString emoji = QStringLiteral("Zwierzęta 🐱");
    EXPECT_EQ(editing::categoryNameProblem(emoji),
              QStringLiteral("Nie można utworzyć kategorii o takiej nazwie !!!\r\rZnak „🐱” nie należy do "
                             "polskiego alfabetu Windows (Windows-1250)."));
    EXPECT_TRUE(
        editing::descriptionProblem(emoji).startsWith(QStringLiteral("Opis kategorii zawiera znak „🐱”")));
}

TEST(EditingNames, ADescriptionAlreadyListedIsRefusedWhateverItsCase) {
    const QStringList shown = {QStringLiteral("Owoce"), QStringLiteral("zwierzeta.kat"),
                               QStringLiteral("Kategoria użytkownika")};
    struct Case {
        const char* description;
        // The entry as it is spelled in the list, which is the spelling the message shows: OWOCE
        // is refused with "Owoce".
        const char* taken;  // nullptr: free
    };
    const Case cases[] = {{"Owoce", "Owoce"},
                          {"OWOCE", "Owoce"},
                          {"Zwierzeta.kat", "zwierzeta.kat"},
                          {"Owoce i warzywa", nullptr},
                          {"Owoce ", nullptr}};
    // Descriptions are compared whole and without trimming: a longer text that begins alike is
    // free, and so is "Owoce " with its blank.
    for (const Case& c : cases) {
        const QString problem = editing::takenDescriptionProblem(shown, QString::fromUtf8(c.description));
        if (!c.taken) {
            EXPECT_EQ(problem, QString()) << c.description;
        } else {
            EXPECT_EQ(problem,
                      QStringLiteral("Kategoria o opisie „%1” już istnieje !!!\r\rPodaj inny opis, aby "
                                     "nową kategorię można było wybrać z listy.")
                          .arg(QString::fromUtf8(c.taken)))
                << c.description;
        }
    }
}

TEST_F(Editing, AnExistingCategoryIsFoundWhateverTheCaseOfItsName) {
    dir.writeWords(QStringLiteral("Żółw.KAT"), {QStringLiteral("KOT")});
    dir.writeWords(QStringLiteral("[ab].kat"), {QStringLiteral("KOT")});
    // The answer is the name as it stands on disk, not as it was asked for; folding the case has
    // to work for Polish letters too.
    EXPECT_EQ(editing::existingCategoryFile(store, QStringLiteral("żółw")), QStringLiteral("Żółw.KAT"));
    EXPECT_EQ(editing::existingCategoryFile(store, QStringLiteral("ŻÓŁW")), QStringLiteral("Żółw.KAT"));
    // Brackets are plain characters here. Taken as a file pattern, [AB] would stand for one
    // letter, A or B, and miss this file.
    EXPECT_EQ(editing::existingCategoryFile(store, QStringLiteral("[AB]")), QStringLiteral("[ab].kat"));
    EXPECT_EQ(editing::existingCategoryFile(store, QStringLiteral("a")), QString());
    // The extension is added to what is asked for, so a name that already carries it finds
    // nothing.
    EXPECT_EQ(editing::existingCategoryFile(store, QStringLiteral("żółw.kat")), QString());
}

}  // namespace
}  // namespace quellmar
