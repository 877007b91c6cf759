/*
 * Checks the player's record, a text file with the won and lost games of each category and the
 * lost words still to be practised, and the draw that picks one of those words. Every addGame goes
 * through the file: it reads what is there, changes it and writes the whole text back, so the
 * objects hold no games of their own. A file that does not parse reads as empty and is moved aside
 * under a dated name, which lets the record start again without destroying it. The draw is tested
 * apart from files, with a scripted generator that logs what it was asked.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "errors/Errors.h"
#include "game/PlayerRecord.h"
#include "support/ScriptedRandom.h"
#include "support/TestSupport.h"

namespace quellmar {
namespace {

// A fixed day lets the expected file text and the names of the kept copies be written out in full.
const QDate kDay(2027, 1, 3);

// Uses EXPECT because the ASSERT macros return without a value and so do not compile in a function
// that returns one.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// A failed ASSERT leaves only this helper, not the test that called it. The file is closed on
// return, so the bytes are on disk for the next read.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class Record : public ::testing::Test {
  protected:
    // Members are built in the order they are declared: file takes its path from dir, and record
    // takes file. Changing the order would use a member before it is built.
    QTemporaryDir dir;
    // In a folder that does not exist yet: the first game makes it.
    QString file = dir.path() + QStringLiteral("/Brenvale/Quellmar/") + PlayerRecord::kFileName;
    PlayerRecord record{file};
};

TEST_F(Record, GamesAreWrittenAsTheDocumentedTextAndReadBack) {
    EXPECT_TRUE(record.read().isEmpty());
    // These three games give the dom.kat lines below. The loss adds ŻÓŁW with 0 right guesses, the
    // win of KOT raises only the count, and the later win of ŻÓŁW raises its right guesses to 1
    // but keeps the day of the loss.
    record.addGame(QStringLiteral("dom.kat"), QStringLiteral("ŻÓŁW"), false, kDay);
    record.addGame(QStringLiteral("dom.kat"), QStringLiteral("KOT"), true, kDay);
    record.addGame(QStringLiteral("dom.kat"), QStringLiteral("ŻÓŁW"), true, kDay.addDays(1));
    // A file name holding the separators and the escape itself, and one that looks like a
    // placeholder of a formatted text.
    record.addGame(QStringLiteral("a\tb\\c\nd.kat"), QStringLiteral("MYSZ"), false, kDay.addDays(2));
    record.addGame(QStringLiteral("100%1%2.kat"), QStringLiteral("RYŚ"), false, kDay);

    // Categories come out sorted by file name, each K line followed by its own S lines. In the
    // name with separators, the tab and line end are written as a backslash and a letter, and the
    // backslash is doubled, so splitting at tabs and line ends stays unambiguous.
    EXPECT_EQ(fileBytes(file), QStringLiteral("Quellmar-Wyniki 1\n"
                                              "K\t100%1%2.kat\t0\t1\n"
                                              "S\t100%1%2.kat\tRYŚ\t2027-01-03\t0\n"
                                              "K\ta\\tb\\\\c\\nd.kat\t0\t1\n"
                                              "S\ta\\tb\\\\c\\nd.kat\tMYSZ\t2027-01-05\t0\n"
                                              "K\tdom.kat\t2\t1\n"
                                              "S\tdom.kat\tŻÓŁW\t2027-01-03\t1\n")
                                   .toUtf8());

    const QMap<QString, CategoryRecord> read = PlayerRecord(file).read();
    ASSERT_EQ(read.keys(), (QStringList{QStringLiteral("100%1%2.kat"), QStringLiteral("a\tb\\c\nd.kat"),
                                        QStringLiteral("dom.kat")}));
    const CategoryRecord& dom = read[QStringLiteral("dom.kat")];
    EXPECT_EQ(dom.won, 2);
    EXPECT_EQ(dom.lost, 1);
    ASSERT_EQ(dom.lostWords.size(), 1);
    EXPECT_EQ(dom.lostWords[0].word, QStringLiteral("ŻÓŁW"));
    EXPECT_EQ(dom.lostWords[0].lost, kDay);
    EXPECT_EQ(dom.lostWords[0].rightSince, 1);
    // Formatting what was read gives the same bytes, so rewriting an untouched record changes
    // nothing.
    EXPECT_EQ(PlayerRecord::format(read), fileBytes(file));
}

TEST_F(Record, EveryChangeReadsTheFileAfreshSoTwoCopiesOfTheGameKeepEachOthersGames) {
    const PlayerRecord other(file);
    record.addGame(QStringLiteral("dom.kat"), QStringLiteral("KOT"), false, kDay);
    other.addGame(QStringLiteral("dom.kat"), QStringLiteral("PIES"), false, kDay);
    // If record still relied on what it knew after its first game, this write would drop the loss
    // of PIES that other added in between.
    record.addGame(QStringLiteral("dom.kat"), QStringLiteral("KOT"), true, kDay);
    const CategoryRecord dom = other.read()[QStringLiteral("dom.kat")];
    EXPECT_EQ(dom.won, 1);
    EXPECT_EQ(dom.lost, 2);
    // KOT has one right guess since its loss, so it is still to be practised.
    EXPECT_EQ(PlayerRecord::practiceWords(other.read()),
              (QList<PracticeWord>{{QStringLiteral("dom.kat"), QStringLiteral("KOT")},
                                   {QStringLiteral("dom.kat"), QStringLiteral("PIES")}}));
}

// Games played in one category, in order; what is left to practise afterwards.
TEST_F(Record, ThePracticeHoldsALostWordUntilItIsGuessedRightTwiceSinceItsLatestLoss) {
    struct Game {
        const char16_t* word;
        bool won;
    };
    struct Case {
        const char* name;
        std::vector<Game> games;
        QStringList practice;
    };
    // A loss sets the count of right guesses back to 0. In lost, right, lost, right the count ends
    // at 1 and KOT stays; without the reset it would reach 2 and KOT would leave. A win of a word
    // that was not lost adds no entry. A word lost again moves to the end instead of appearing
    // twice.
    const Case cases[] = {
        {"nothing lost", {{u"KOT", true}, {u"PIES", true}}, {}},
        {"a lost word", {{u"KOT", false}}, {QStringLiteral("KOT")}},
        {"one right guess keeps it", {{u"KOT", false}, {u"KOT", true}}, {QStringLiteral("KOT")}},
        {"two right guesses take it out", {{u"KOT", false}, {u"KOT", true}, {u"KOT", true}}, {}},
        {"a loss between the right guesses starts again",
         {{u"KOT", false}, {u"KOT", true}, {u"KOT", false}, {u"KOT", true}},
         {QStringLiteral("KOT")}},
        {"lost again after it left, it comes back",
         {{u"KOT", false}, {u"KOT", true}, {u"KOT", true}, {u"KOT", false}},
         {QStringLiteral("KOT")}},
        {"wins of other words do not count",
         {{u"KOT", false}, {u"PIES", true}, {u"MYSZ", true}},
         {QStringLiteral("KOT")}},
        {"the latest loss goes last, each word once",
         {{u"KOT", false}, {u"PIES", false}, {u"KOT", false}},
         {QStringLiteral("PIES"), QStringLiteral("KOT")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one file, so each starts by clearing it. In the first round there is no
        // file yet, and clearing must cope with that.
        record.clear();
        for (const Game& g : c.games) {
            // All games fall on the same day, so the order of the practice list has to come from
            // the order of the games and not from their dates.
            record.addGame(QStringLiteral("dom.kat"), QString::fromUtf16(g.word), g.won, kDay);
        }
        QStringList practice;
        for (const PracticeWord& w : PlayerRecord::practiceWords(record.read())) {
            EXPECT_EQ(w.file, QStringLiteral("dom.kat"));
            practice.append(w.word);
        }
        EXPECT_EQ(practice, c.practice);
    }
}

TEST_F(Record, ClearingRemovesTheFileAndEveryGame) {
    record.addGame(QStringLiteral("dom.kat"), QStringLiteral("KOT"), false, kDay);
    ASSERT_TRUE(QFileInfo::exists(file));
    record.clear();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(record.read().isEmpty());
    // The folder stays, with no temporary file in it.
    EXPECT_TRUE(test::entriesOf(QFileInfo(file).absolutePath()).isEmpty());
}

TEST_F(Record, AFileThatIsNoRecordReadsEmptyAndIsKeptAsideAtStartUp) {
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // One bad entry makes the whole file no record; the good lines are not taken on their own. In
    // the escape cut off, the backslash is the last character of its field, with the separating
    // tab right after it. The picture passes its length because it holds a NUL, where a plain
    // literal would end.
    const Case cases[] = {
        {"no header", "K\tdom.kat\t1\t0\n"},
        {"another header", "Quellmar-Wyniki 2\n"},
        {"a count that is no number", "Quellmar-Wyniki 1\nK\tdom.kat\tdwa\t0\n"},
        {"a negative count", "Quellmar-Wyniki 1\nK\tdom.kat\t-1\t0\n"},
        {"a field too few", "Quellmar-Wyniki 1\nK\tdom.kat\t1\n"},
        {"an impossible date", "Quellmar-Wyniki 1\nS\tdom.kat\tKOT\t2027-02-30\t0\n"},
        {"an empty word", "Quellmar-Wyniki 1\nS\tdom.kat\t\t2027-01-03\t0\n"},
        {"an unknown escape", "Quellmar-Wyniki 1\nK\tdom\\x.kat\t1\t0\n"},
        {"an escape cut off", "Quellmar-Wyniki 1\nK\tdom.kat\\\t1\t0\n"},
        {"an unknown entry", "Quellmar-Wyniki 1\nX\tdom.kat\t1\t0\n"},
        {"no UTF-8", "Quellmar-Wyniki 1\nS\tdom.kat\t\xAF\xD3\xA3W\t2027-01-03\t0\n"},
        {"a picture", QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10)},
    };
    // The time of day appears only in the second copy's name, when the dated name is already
    // taken.
    const QDateTime now(kDay, QTime(8, 15, 30));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so the listing at the end holds only this case's files.
        QTemporaryDir home;
        const QString path = home.path() + u'/' + PlayerRecord::kFileName;
        writeBytes(path, c.bytes);
        const PlayerRecord damaged(path);
        // parse tells a damaged file (nullopt) from a record without games; read gives an empty
        // map for a damaged file as well as a missing one.
        EXPECT_EQ(PlayerRecord::parse(c.bytes), std::nullopt);
        EXPECT_TRUE(damaged.read().isEmpty());

        // The file is moved, not copied: the bytes turn up unchanged under the new name and the
        // old path is free.
        EXPECT_EQ(damaged.keepAsideIfDamaged(now), path + QStringLiteral(".2027-01-03"));
        EXPECT_EQ(fileBytes(path + QStringLiteral(".2027-01-03")), c.bytes);
        EXPECT_FALSE(QFileInfo::exists(path));

        // Damaged again the same day: the copy kept first stays as it is.
        writeBytes(path, c.bytes + "2");
        EXPECT_EQ(damaged.keepAsideIfDamaged(now), path + QStringLiteral(".2027-01-03-08-15-30"));
        // The second damaged file was one byte longer, so this comparison would notice if it had
        // replaced the first copy.
        EXPECT_EQ(fileBytes(path + QStringLiteral(".2027-01-03")), c.bytes);

        // The record starts afresh beside what was kept.
        damaged.addGame(QStringLiteral("dom.kat"), QStringLiteral("KOT"), false, kDay);
        EXPECT_EQ(damaged.read()[QStringLiteral("dom.kat")].lost, 1);
        EXPECT_EQ(
            test::entriesOf(home.path()),
            (QStringList{PlayerRecord::kFileName, PlayerRecord::kFileName + QStringLiteral(".2027-01-03"),
                         PlayerRecord::kFileName + QStringLiteral(".2027-01-03-08-15-30")}));
    }
}

TEST_F(Record, ARecordAndAMissingFileStayWhereTheyAre) {
    const QDateTime now(kDay, QTime(8, 0));
    EXPECT_EQ(record.keepAsideIfDamaged(now), std::nullopt);
    // Besides adding a game this makes the folder, which writeBytes needs and does not create.
    record.addGame(QStringLiteral("dom.kat"), QStringLiteral("KOT"), false, kDay);
    // Written by hand: comments, blank lines and CR LF line ends are taken too.
    const QByteArray byHand = "Quellmar-Wyniki 1\r\n# Ola, klasa 1b\r\n\r\nK\tdom.kat\t4\t1\r\n";
    writeBytes(file, byHand);
    EXPECT_EQ(record.keepAsideIfDamaged(now), std::nullopt);
    // A readable file is left byte for byte as written, with its comments and line ends; checking
    // it does not rewrite it.
    EXPECT_EQ(fileBytes(file), byHand);
    EXPECT_EQ(record.read()[QStringLiteral("dom.kat")].won, 4);
}

TEST_F(Record, ACountAtTheLargestNumberStaysThere) {
    // No game has been added yet, so the folder has to be made here.
    QDir().mkpath(QFileInfo(file).absolutePath());
    // Both counts start at the largest 32-bit signed number, where adding one more would overflow.
    writeBytes(file, "Quellmar-Wyniki 1\nK\tdom.kat\t2147483647\t2147483647\n");
    record.addGame(QStringLiteral("dom.kat"), QStringLiteral("KOT"), true, kDay);
    record.addGame(QStringLiteral("dom.kat"), QStringLiteral("KOT"), false, kDay);
    const CategoryRecord dom = record.read()[QStringLiteral("dom.kat")];
    EXPECT_EQ(dom.won, 2147483647);
    EXPECT_EQ(dom.lost, 2147483647);
    // The loss is still recorded as a word to practise, although the count can no longer rise.
    EXPECT_EQ(dom.lostWords.size(), 1);
}

TEST_F(Record, ASaveThatFailsThrowsAndLeavesWhatStoodThere) {
    // A folder where the file should be.
    ASSERT_TRUE(QDir().mkpath(file));
    EXPECT_THROW(record.addGame(QStringLiteral("dom.kat"), QStringLiteral("KOT"), false, kDay), FileError);
    EXPECT_TRUE(QFileInfo(file).isDir());
    // The failed save has also cleared away any temporary file, leaving only the folder that stood
    // in the way.
    EXPECT_EQ(test::entriesOf(QFileInfo(file).absolutePath()), QStringList{PlayerRecord::kFileName});
}

TEST(PracticeDraw, DrawsOnlyPlayableWordsAndNeverTheWordJustPlayedWhileThereIsAnother) {
    const PracticeWord kot{QStringLiteral("dom.kat"), QStringLiteral("KOT")};
    const PracticeWord pies{QStringLiteral("dom.kat"), QStringLiteral("PIES")};
    const PracticeWord mysz{QStringLiteral("zoo.kat"), QStringLiteral("MYSZ")};
    const PracticeWord kotZoo{QStringLiteral("zoo.kat"), QStringLiteral("KOT")};
    // Q, V and X are not on the keyboard; one letter is too short.
    const PracticeWord taxi{QStringLiteral("dom.kat"), QStringLiteral("TAXI")};
    const PracticeWord a{QStringLiteral("dom.kat"), QStringLiteral("A")};
    struct Case {
        const char* name;
        QList<PracticeWord> words;
        QString previous;
        std::uint64_t value;  // what the generator gives
        std::optional<PracticeWord> drawn;
        std::uint64_t range;  // what the generator was asked for; 0 when it was not asked
    };
    // Unplayable words go first, then those equal to the previous word, and the generator picks an
    // index among the rest. With kot, pies and mysz after KOT, two are left, so the range is 2 and
    // value 0 gives pies. Words are compared without their category, so KOT from zoo.kat is left
    // out too. If only the previous word remains, its first entry is returned and the generator is
    // not asked, which differs from a single word with no previous game, drawn with range 1.
    const Case cases[] = {
        {"nothing to practise", {}, {}, 0, std::nullopt, 0},
        {"the only word", {kot}, {}, 0, kot, 1},
        {"the generator picks", {kot, pies, mysz}, {}, 2, mysz, 3},
        {"the word just played is left out", {kot, pies, mysz}, QStringLiteral("KOT"), 0, pies, 2},
        {"left out from every category it was lost in",
         {kot, kotZoo, mysz},
         QStringLiteral("KOT"),
         0,
         mysz,
         1},
        {"the word just played, when it is the only one", {kot}, QStringLiteral("KOT"), 0, kot, 0},
        {"the only one in two categories", {kot, kotZoo}, QStringLiteral("KOT"), 0, kot, 0},
        {"words the keyboard cannot finish are never drawn", {taxi, a, pies}, {}, 0, pies, 1},
        {"nothing playable", {taxi, a}, {}, 0, std::nullopt, 0},
        {"nothing playable but the word just played", {taxi, kot}, QStringLiteral("KOT"), 0, kot, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new generator for each case keeps its log of seeds and ranges to this one draw.
        test::ScriptedRandom random({c.value});
        EXPECT_EQ(drawPracticeWord(c.words, c.previous, 4321u, random), c.drawn);
        if (c.range == 0) {
            EXPECT_TRUE(random.ranges.empty());
        } else {
            EXPECT_EQ(random.ranges, std::vector<std::uint64_t>{c.range});
            // The seed passed in reaches the generator exactly once, for the single choice made.
            EXPECT_EQ(random.seeds, std::vector<std::uint32_t>{4321u});
        }
    }
}

}  // namespace
}  // namespace quellmar
