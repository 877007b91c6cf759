/*
 * Checks category hints from a single line of text up to files on disk, and the miss a player
 * takes without guessing a letter. The file tests go round a loop: hintsOf builds a CategoryHints,
 * serialize or write turns it into text, and parse or read must give back an equal one. Damaged
 * input costs as little as possible when parsed, while a file that cannot be read at all counts as
 * no hints. Tests on disk each get their own program folder, so none depends on another's files.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "categories/CategoryStore.h"
#include "categories/SortedList.h"
#include "categories/WordList.h"
#include "errors/Errors.h"
#include "game/Game.h"
#include "game/Hints.h"
#include "support/TestSupport.h"

namespace quellmar {
namespace {

// Builds the expected value through the same setters as the code under test, so words and counts
// are normalised the same way on both sides of a comparison. The default count of 3 is the one
// that needs no file: write leaves none for hintsOf({}), but keeps one for hintsOf({}, 7).
CategoryHints hintsOf(std::initializer_list<std::pair<const char*, const char*>> pairs, int freeAfter = 3) {
    CategoryHints h;
    for (const auto& [word, hint] : pairs) {
        h.setHint(QString::fromUtf8(word), QString::fromUtf8(hint));
    }
    h.setFreeAfter(freeAfter);
    return h;
}

TEST(HintText, IsCleanedToOneShortLine) {
    struct Case {
        const char* name;
        QString given;
        QString kept;
    };
    const QString longHint = QString(200, u'a');
    // A pair cut in half at the limit would leave a lone surrogate: the whole pair goes.
    const QString emojiAtLimit = QString(hints::kMaxHintLength - 1, u'b') + QStringLiteral("😺");
    // Line ends, tabs and control characters act as blanks, then a run of blanks shrinks to one
    // and the ends are trimmed, so the CR LF after "ma" leaves a single space. The pair at the
    // limit makes the text kMaxHintLength + 1 units long, and a plain cut would fall between its
    // two halves. The last case shows that letters outside Polish are kept.
    const Case cases[] = {
        {"as written", QStringLiteral("zwierzę, które miauczy"), QStringLiteral("zwierzę, które miauczy")},
        {"line ends and tabs", QStringLiteral("ma\r\nfutro\ti\rogon"), QStringLiteral("ma futro i ogon")},
        {"runs of blanks", QStringLiteral("  duży   pies  "), QStringLiteral("duży pies")},
        {"control characters", QStringLiteral("a\u0001b\u007fc"), QStringLiteral("a b c")},
        {"a byte-order mark", QStringLiteral("\ufeffkot"), QStringLiteral("kot")},
        {"only blanks", QStringLiteral(" \t\n "), QString()},
        {"too long", longHint, QString(hints::kMaxHintLength, u'a')},
        {"a pair at the limit", emojiAtLimit, QString(hints::kMaxHintLength - 1, u'b')},
        {"any script", QStringLiteral("кошка 猫 قطة 😺"), QStringLiteral("кошка 猫 قطة 😺")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString kept = hints::cleanHint(c.given);
        EXPECT_EQ(kept, c.kept);
        // The size counts UTF-16 units, so an emoji uses up two of them.
        EXPECT_LE(kept.size(), hints::kMaxHintLength);
        // Cleaning must be a fixed point: the cut may not leave anything that a second pass would
        // change.
        EXPECT_EQ(hints::cleanHint(kept), kept);
    }
}

TEST(HintFile, WrittenHintsReadBackTheSameInAnyScript) {
    // The words are given in mixed case and out of order, and the count is not the default, so the
    // round trip cannot pass by luck on any of the three.
    const CategoryHints written =
        hintsOf({{"KOT", "miauczy 😺"}, {"żółw", "nosi dom na plecach"}, {"PIES", "кошка? nie, pies"}}, 0);
    const QByteArray bytes = hints::serialize(written);
    EXPECT_EQ(hints::parse(bytes), written);
    // Keys are the words as played, in either case as asked for.
    EXPECT_EQ(written.hintOf(QStringLiteral("ŻÓŁW")), QStringLiteral("nosi dom na plecach"));
    EXPECT_EQ(written.hintOf(QStringLiteral("kot")), QStringLiteral("miauczy 😺"));
    // The lookup wants the whole word: KOT has a hint, but a longer word beginning with it has
    // none.
    EXPECT_TRUE(written.hintOf(QStringLiteral("KOTY")).isEmpty());
    // The same hints give the same bytes, in the list's order.
    EXPECT_EQ(hints::serialize(hints::parse(bytes)), bytes);
    // The order is sorted rather than that of insertion, where żółw came second.
    EXPECT_LT(bytes.indexOf("KOT\t"), bytes.indexOf("PIES\t"));
    EXPECT_LT(bytes.indexOf("PIES\t"), bytes.indexOf(QStringLiteral("ŻÓŁW\t").toUtf8()));
    EXPECT_TRUE(QString::fromUtf8(bytes).contains(QStringLiteral("!bez-kosztu-po-błędach\t0\n")));
}

TEST(HintFile, ADamagedFileLosesOnlyItsDamagedLines) {
    struct Case {
        const char* name;
        QByteArray bytes;
        CategoryHints read;
    };
    // Each line stands alone: a bad one is skipped and the next is still read. K0T fails for its
    // digit and "KOT PIES" for its blank. A line far too long is dropped whole, not cut as
    // cleanHint would cut it. The free count is held within 0 to 12, so 99 gives 12 and -4 gives
    // 0, while text that is no number leaves the default. The NUL case passes its length because a
    // QByteArray made from a plain literal would end at the first NUL.
    const Case cases[] = {
        {"good lines", "KOT\tmiauczy\nPIES\tszczeka\n", hintsOf({{"KOT", "miauczy"}, {"PIES", "szczeka"}})},
        {"CR LF, a mark, no last line end", "\xEF\xBB\xBFKOT\tmiauczy\r\nPIES\tszczeka",
         hintsOf({{"KOT", "miauczy"}, {"PIES", "szczeka"}})},
        {"notes and blank lines", "# uwaga\n\nKOT\tmiauczy\n#PIES\tszczeka\n", hintsOf({{"KOT", "miauczy"}})},
        {"no tab", "KOT miauczy\nPIES\tszczeka\n", hintsOf({{"PIES", "szczeka"}})},
        {"no word", "\tmiauczy\n", {}},
        {"no letters of a word", "K0T\tmiauczy\nKOT PIES\tdwa\nKOT\tmiauczy\n",
         hintsOf({{"KOT", "miauczy"}})},
        {"an empty hint", "KOT\t\nPIES\t  \n", {}},
        {"lower case word", "kot\tmiauczy\n", hintsOf({{"KOT", "miauczy"}})},
        {"the last of a word wins", "KOT\tpierwsza\nkot\tdruga\n", hintsOf({{"KOT", "druga"}})},
        {"broken UTF-8", "KOT\tmi\xFF\xFEuczy\n", hintsOf({{"KOT", "mi\xEF\xBF\xBD\xEF\xBF\xBDuczy"}})},
        {"free count", "!bez-kosztu-po-błędach\t5\n", hintsOf({}, 5)},
        {"free count past twelve", "!bez-kosztu-po-błędach\t99\n", hintsOf({}, 12)},
        {"free count below zero", "!bez-kosztu-po-błędach\t-4\n", hintsOf({}, 0)},
        {"free count no number", "!bez-kosztu-po-błędach\tpięć\n", hintsOf({})},
        {"NUL bytes", QByteArray("KOT\tmia\0uczy\n\0\0\n", 15), hintsOf({{"KOT", "mia uczy"}})},
        {"a line longer than a hint can be", "KOT\t" + QByteArray(10000, 'x') + "\nPIES\tszczeka\n",
         hintsOf({{"PIES", "szczeka"}})},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hints::parse(c.bytes), c.read);
    }
}

class HintFolder : public ::testing::Test {
  protected:
    QString path(const QString& name = QStringLiteral("zwierzeta.kat.podpowiedzi")) const {
        return dir.kat(name);
    }
    // The folder has to exist before a test writes: hints::write does not make it, as the write
    // into "brak" below shows.
    void SetUp() override { dir.makeKat(); }
    test::ProgramDir dir;
};

TEST_F(HintFolder, AFileThatCannotBeReadGivesNoHintsAndNeverWaits) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
    };
    // Opening a FIFO for reading normally blocks until a writer comes, so a careless read would
    // hang here instead of failing. The oversized file begins with a good hint, so only its size
    // can be the reason for an empty result.
    const Case cases[] = {
        {"missing", [](const QString&) {}},
        {"a folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }},
        {"a FIFO no one writes", [](const QString& p) { test::makeFifo(p); }},
        {"larger than the limit",
         [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("KOT\tmiauczy\n");
             ASSERT_TRUE(f.resize(hints::kMaxFileBytes + 1));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a file name of its own, such as a_folder.podpowiedzi, so what one case
        // leaves behind cannot affect the next.
        const QString p =
            path(QString::fromUtf8(c.name).replace(u' ', u'_') + QStringLiteral(".podpowiedzi"));
        c.make(p);
        EXPECT_TRUE(hints::read(p).isEmpty());
    }
    // At the limit itself it is read.
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("KOT\tmiauczy\n");
    // The limit is inclusive: one byte more was refused above. The added bytes are zeros and give
    // no hint.
    ASSERT_TRUE(f.resize(hints::kMaxFileBytes));
    f.close();
    EXPECT_EQ(hints::read(path()).hintOf(QStringLiteral("KOT")), QStringLiteral("miauczy"));
}

TEST_F(HintFolder, WritingReplacesTheFileWholeAndNoHintsLeaveNoFile) {
    hints::write(path(), hintsOf({{"KOT", "miauczy"}}));
    EXPECT_EQ(hints::read(path()), hintsOf({{"KOT", "miauczy"}}));
    hints::write(path(), hintsOf({{"PIES", "szczeka"}}));
    // KOT is gone: a write replaces the earlier hints and does not merge with them.
    EXPECT_EQ(hints::read(path()), hintsOf({{"PIES", "szczeka"}}));
    // A free count of its own is kept even without a hint.
    hints::write(path(), hintsOf({}, 7));
    EXPECT_EQ(hints::read(path()).freeAfterMisses, 7);
    hints::write(path(), hintsOf({}));
    EXPECT_FALSE(QFile::exists(path()));
    // Nothing but the file is left in the folder: no temporary file.
    EXPECT_EQ(test::entriesOf(dir.kat()), QStringList{});
}

TEST_F(HintFolder, AFailedWriteThrowsAndKeepsTheOldFile) {
    hints::write(path(), hintsOf({{"KOT", "miauczy"}}));
    // A folder standing under the target name makes the final replacement fail; the second path
    // fails because its parent folder is missing.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("pies.kat.podpowiedzi"))));
    EXPECT_THROW(hints::write(path(QStringLiteral("pies.kat.podpowiedzi")), hintsOf({{"PIES", "szczeka"}})),
                 FileError);
    EXPECT_THROW(
        hints::write(dir.kat(QStringLiteral("brak/x.kat.podpowiedzi")), hintsOf({{"PIES", "szczeka"}})),
        FileError);
    EXPECT_EQ(hints::read(path()), hintsOf({{"KOT", "miauczy"}}));
}

TEST_F(HintFolder, TheCatalogueScanNeverTakesAHintFileForACategory) {
    const QStringList wordFiles = {QStringLiteral("zwierzeta.kat"), QStringLiteral("DOM.KAT"),
                                   QStringLiteral("a.kat.kat")};
    for (const QString& file : wordFiles) {
        EXPECT_FALSE(hints::fileNameFor(file).endsWith(QStringLiteral(".kat"), Qt::CaseInsensitive))
            << file.toStdString();
        dir.writeWords(file, {QStringLiteral("KOT")});
        hints::write(dir.kat(hints::fileNameFor(file)), hintsOf({{"KOT", "miauczy"}}));
    }
    const CategoryStore store(dir.kat());
    SortedList categories;
    WordList words;
    store.scanCategories(categories, words);
    QStringList listed = categories.items();
    // The sort is case-sensitive, which puts DOM.KAT before the lower-case names.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("DOM.KAT"), QStringLiteral("a.kat.kat"),
                                   QStringLiteral("uzytkownik.kat"), QStringLiteral("zwierzeta.kat")}));
}

TEST(PaidHint, AMissWithoutALetterIsNeverTheLastOne) {
    Game game;
    game.setPuzzleWord(QStringLiteral("KOT"));
    // Stops one short of the limit. The three letters of KOT stay unguessed throughout, so
    // remaining does not move.
    for (int expected = 1; expected <= rules::kMaxMisses - 1; ++expected) {
        const GuessOutcome out = game.countMiss();
        EXPECT_TRUE(out.miss);
        EXPECT_EQ(out.missCount, expected);
        EXPECT_FALSE(out.lost);
        EXPECT_EQ(out.remaining, 3);
    }
    // At the cap the call changes nothing and says so with miss set to false, so a caller can tell
    // that no miss was added.
    const GuessOutcome past = game.countMiss();
    EXPECT_FALSE(past.miss);
    EXPECT_FALSE(past.lost);
    EXPECT_EQ(game.missCount(), rules::kMaxMisses - 1);
    // The letters still decide: the 13th miss is a letter's.
    EXPECT_TRUE(game.checkLetter(QStringLiteral("A")).lost);
}

}  // namespace
}  // namespace quellmar
