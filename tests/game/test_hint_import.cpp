/*
 * Checks how imported word lists carry hints, from plain text with a separator on the line and
 * from KVTML vocabularies. Texts go through wordimport::fromText or, once written to a temporary
 * program folder, through wordimport::fromFile; XML built by small helpers goes to the kvtml
 * readers directly or by way of a dropped file. Both routes end in an ImportedWords, whose words
 * keep their order and repeats while its hints are keyed by the upper-case word. The tests compare
 * those two together with the counts of skipped lines, so a lost hint and a lost word show up
 * separately.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "errors/Errors.h"
#include "game/Hints.h"
#include "game/KvtmlImport.h"
#include "game/WordImport.h"
#include "support/TestSupport.h"

namespace quellmar {
namespace {

using Hints = QHash<QString, QString>;

// A failed ASSERT here returns from this helper only, and the calling test runs on. The file
// closes when the function returns, so the bytes are on disk before a reader opens the path.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The pause callback does nothing, so no read in these tests sleeps.
const wordimport::FileReading kNoWait{4, [](int) {}};

// A line "WORD<TAB>hint" or "WORD;hint": the first of the two ends the word.
TEST(HintImport, ALineCarriesItsHintAfterATabOrASemicolon) {
    // The counters default to zero, so a row names them only when it expects skipped lines. They
    // are filled by position: 1, 0, 1 means one notLetters, no empty and one notOnKeyboard.
    struct Case {
        const char* what;
        QString text;
        QStringList words;
        Hints hints;
        qsizetype notLetters = 0, empty = 0, notOnKeyboard = 0;
    };
    // A skipped line lands in one counter. "ala ma" has a blank inside and counts as notLetters,
    // "xylofon" has an x and counts as notOnKeyboard. A hint without a word is notLetters too,
    // while a lone separator is empty.
    const Case cases[] = {
        {"a tab", QStringLiteral("kot\tmiauczy\npies"), {"KOT", "PIES"}, {{"KOT", "miauczy"}}},
        {"a semicolon",
         QStringLiteral("kot;miauczy\r\npies;szczeka"),
         {"KOT", "PIES"},
         {{"KOT", "miauczy"}, {"PIES", "szczeka"}}},
        {"the first separator ends the word, the rest is the hint",
         QStringLiteral("kot;miauczy; ma\twąsy"),
         {"KOT"},
         {{"KOT", "miauczy; ma wąsy"}}},
        {"blanks around the word and the hint",
         QStringLiteral("  żółw \t  nosi dom  "),
         {"ŻÓŁW"},
         {{"ŻÓŁW", "nosi dom"}}},
        {"an empty hint is none", QStringLiteral("kot;\npies\t \n"), {"KOT", "PIES"}, {}},
        {"a word that breaks a rule takes its hint along",
         QStringLiteral("ala ma;zdanie\nxylofon;instrument\nkot;miauczy"),
         {"KOT"},
         {{"KOT", "miauczy"}},
         1,
         0,
         1},
        {"a hint with no word gives no word", QStringLiteral("\tsama podpowiedź\n;też"), {}, {}, 2},
        {"a separator alone is an empty line", QStringLiteral(";\n\t"), {}, {}, 0, 2},
        {"any script in the hint", QStringLiteral("kot;кошка 猫 😺"), {"KOT"}, {{"KOT", "кошка 猫 😺"}}},
        {"the later line's hint for a word repeated",
         QStringLiteral("kot;pierwsza\nKOT;druga"),
         {"KOT", "KOT"},
         {{"KOT", "druga"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportedWords taken = wordimport::fromText(c.text);
        // The words are a list and the hints a hash: "kot" given twice stays two words but leaves
        // one hint.
        EXPECT_EQ(taken.words.toList(), c.words);
        EXPECT_EQ(taken.hints, c.hints);
        EXPECT_EQ(taken.notLetters, c.notLetters);
        EXPECT_EQ(taken.empty, c.empty);
        EXPECT_EQ(taken.notOnKeyboard, c.notOnKeyboard);
        EXPECT_EQ(taken.tooLong, 0);
    }
}

TEST(HintImport, ADroppedTextFileBringsItsHintsInItsOwnEncoding) {
    const test::ProgramDir dir;
    const QString path = dir.path() + QStringLiteral("/lista.txt");
    // Both hints are plain ASCII, so the encoding shows in the word: żółw must decode properly to
    // become ŻÓŁW, which is also the key its hint is found under.
    writeFile(path, test::cp1250(QStringLiteral("żółw;nosi dom\r\nkot\tmiauczy\r\n")));
    const ImportedWords taken = wordimport::fromFile(path, kNoWait);
    EXPECT_EQ(taken.words.toList(), (QStringList{QStringLiteral("ŻÓŁW"), QStringLiteral("KOT")}));
    EXPECT_EQ(taken.hints, (Hints{{QStringLiteral("ŻÓŁW"), QStringLiteral("nosi dom")},
                                  {QStringLiteral("KOT"), QStringLiteral("miauczy")}}));
}

TEST(HintImport, ListsJoinedKeepEveryHint) {
    ImportedWords a = wordimport::fromText(QStringLiteral("kot;miauczy\npies;szczeka"));
    // PIES is in both lists: it counts twice among the four words, and the appended list's hint
    // replaces the earlier one. żółw brings no hint and so adds no key.
    a.append(wordimport::fromText(QStringLiteral("pies;merda ogonem\nżółw")));
    EXPECT_EQ(a.words.size(), 4);
    EXPECT_EQ(a.hints, (Hints{{QStringLiteral("KOT"), QStringLiteral("miauczy")},
                              {QStringLiteral("PIES"), QStringLiteral("merda ogonem")}}));
}

const char kParleyHeader[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE kvtml PUBLIC \"kvtml2.dtd\" "
    "\"http://edu.kde.org/kvtml/kvtml2.dtd\">\n<kvtml version=\"2.0\">\n<information><title>Zwierzęta</title>"
    "</information>\n<identifiers><identifier id=\"0\"><name>Polski</name><locale>pl</locale></identifier>"
    "<identifier id=\"1\"><name>English</name><locale>en</locale></identifier></identifiers>\n";

// With no lessons the document ends in exactly "</entries>\n</kvtml>\n", 20 bytes, which the
// broken-off case below relies on.
QByteArray parley(const QByteArray& entries, const QByteArray& lessons = {}) {
    return QByteArray(kParleyHeader) + "<entries>\n" + entries + "</entries>\n" + lessons + "</kvtml>\n";
}

// The texts go in as raw XML, so a caller escapes them or passes markup on purpose. A null comment
// or second leaves its element out.
QByteArray entry(int id, const QByteArray& word, const QByteArray& comment, const QByteArray& second = {}) {
    QByteArray e =
        "<entry id=\"" + QByteArray::number(id) + "\"><translation id=\"0\"><text>" + word + "</text>";
    // Null and empty differ here: {} writes no comment element, while " " writes a blank one, and
    // both cases are tested.
    if (!comment.isNull()) {
        e += "<comment>" + comment + "</comment>";
    }
    e += "</translation>";
    if (!second.isNull()) {
        e += "<translation id=\"1\"><text>" + second + "</text></translation>";
    }
    return e + "</entry>\n";
}

TEST(KvtmlImport, EntriesGiveTheirWordsAndHintsAsKHangManTakesThem) {
    struct Case {
        const char* what;
        QByteArray xml;
        QStringList words;
        Hints hints;
        bool wellFormed = true;
        qsizetype skipped = 0;
    };
    // In the broken-off case, cutting 20 bytes removes just the two closing tags, so the entry for
    // "kot" stays whole and the damage starts in the entry added after it.
    const Case cases[] = {
        {"the first translation's comment is the hint",
         parley(entry(0, "kot", "miauczy") + entry(1, "żółw", "nosi dom na plecach")),
         {"KOT", "ŻÓŁW"},
         {{"KOT", "miauczy"}, {"ŻÓŁW", "nosi dom na plecach"}}},
        {"without a comment the second translation is",
         parley(entry(0, "pies", {}, "dog")),
         {"PIES"},
         {{"PIES", "dog"}}},
        {"an empty comment gives way too", parley(entry(0, "pies", " ", "dog")), {"PIES"}, {{"PIES", "dog"}}},
        {"no hint at all", parley(entry(0, "mysz", {})), {"MYSZ"}, {}},
        {"entities and markup inside a text",
         parley(entry(0, "kot", "lubi &lt;mleko&gt; &amp; <b>ryby</b>")),
         {"KOT"},
         {{"KOT", "lubi <mleko> & ryby"}}},
        {"lessons refer to entries and add none",
         parley(entry(0, "kot", "miauczy"),
                "<lessons><container><name>L1</name><entry id=\"0\"/></container></lessons>\n"),
         {"KOT"},
         {{"KOT", "miauczy"}}},
        {"a word no list would take is skipped with its hint",
         parley(entry(0, "biały kot", "dwa wyrazy") + entry(1, "xylofon", "Q V X") +
                entry(2, "kot", "miauczy")),
         {"KOT"},
         {{"KOT", "miauczy"}},
         true,
         2},
        {"KVTML 1 with a remark",
         "<?xml version=\"1.0\"?><kvtml encoding=\"UTF-8\"><e><o r=\"miauczy\">kot</o><t>cat</t></e>"
         "<e><o>pies</o><t>dog</t><t>Hund</t></e></kvtml>",
         {"KOT", "PIES"},
         {{"KOT", "miauczy"}, {"PIES", "dog"}}},
        {"KVTML 1 inside lessons",
         "<kvtml><lesson><desc "
         "no=\"1\">A</desc></lesson><lesson><e><o>sowa</o><t>owl</t></e></lesson></kvtml>",
         {"SOWA"},
         {{"SOWA", "owl"}}},
        {"broken off: what came before the damage",
         parley(entry(0, "kot", "miauczy")).left(int(parley(entry(0, "kot", "miauczy")).size()) - 20) +
             "<entry id=\"1\"><transl",
         {"KOT"},
         {{"KOT", "miauczy"}},
         false},
        {"another XML document", "<?xml version=\"1.0\"?><html><body>kot</body></html>", {}, {}, false},
        {"no XML", "kot\nmiauczy\n", {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as the opposite of what is expected, so the check below passes only if fromBytes
        // really sets the flag.
        bool wellFormed = !c.wellFormed;
        const ImportedWords taken = kvtml::fromBytes(c.xml, &wellFormed);
        EXPECT_EQ(taken.words.toList(), c.words);
        EXPECT_EQ(taken.hints, c.hints);
        EXPECT_EQ(wellFormed, c.wellFormed);
        EXPECT_EQ(taken.skipped(), c.skipped);
    }
}

TEST(KvtmlImport, ADroppedKvtmlFileIsReadAsAVocabularyWhateverItsLetterCase) {
    const test::ProgramDir dir;
    const QString path = dir.path() + QStringLiteral("/Zwierzęta.KVTML");
    writeFile(path, parley(entry(0, "kot", "miauczy") + entry(1, "sowa", {}, "owl")));
    EXPECT_TRUE(kvtml::isVocabularyFile(path));
    const ImportedWords taken = wordimport::fromFile(path, kNoWait);
    EXPECT_EQ(taken.words.toList(), (QStringList{QStringLiteral("KOT"), QStringLiteral("SOWA")}));
    EXPECT_EQ(taken.hints, (Hints{{QStringLiteral("KOT"), QStringLiteral("miauczy")},
                                  {QStringLiteral("SOWA"), QStringLiteral("owl")}}));
    // The folder and the extension go; the letter case and the ę stay.
    EXPECT_EQ(wordimport::categoryNameOf(path), QStringLiteral("Zwierzęta"));

    // A file of that name that holds no vocabulary says so, in Polish, rather than adding nothing.
    const QString notKvtml = dir.path() + QStringLiteral("/lista.kvtml");
    // As plain text these lines would give two good words, so an error shows that the extension
    // chose the vocabulary reader.
    writeFile(notKvtml, "kot\npies\n");
    try {
        wordimport::fromFile(notKvtml, kNoWait);
        // Reached only when fromFile returns without throwing.
        ADD_FAILURE() << "read";
    } catch (const FileError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("KVTML"))) << e.text().toStdString();
    }
    // A folder of that name cannot be read either.
    const QString folder = dir.path() + QStringLiteral("/folder.kvtml");
    // The name passes for a vocabulary, but a directory has no bytes to read, so this must end in
    // FileError as well.
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_THROW(wordimport::fromFile(folder, kNoWait), FileError);
}

TEST(KvtmlImport, ACancelledReadStops) {
    const test::ProgramDir dir;
    const QString path = dir.path() + QStringLiteral("/duzy.kvtml");
    QByteArray entries;
    // About 100 bytes an entry, so the file comes to some 4 MB.
    for (int i = 0; i < 40000; ++i) {
        entries += entry(i, "kot", "miauczy");
    }
    writeFile(path, parley(entries));
    ImportProgress progress;
    // Set before the read starts, so the outcome doesn't depend on timing or a second thread.
    progress.cancelled = true;
    EXPECT_THROW(kvtml::fromFile(path, &progress), ImportCancelled);
    ImportProgress counted;
    // The same file read with a fresh progress gives all 40000 words, repeats included, so the
    // throw above came from the cancelling and not from the content.
    EXPECT_EQ(kvtml::fromFile(path, &counted).words.size(), 40000);
    // done counts bytes and must end at the full file size.
    EXPECT_EQ(counted.done, QFileInfo(path).size());
}

}  // namespace
}  // namespace quellmar
