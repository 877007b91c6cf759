#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstdio>
#include <functional>

#include "categories/CategoryStore.h"
#include "categories/SortedList.h"
#include "categories/WordList.h"
#include "errors/Errors.h"
#include "game/WordDraw.h"
#include "support/ScriptedRandom.h"
#include "support/TestSupport.h"

namespace quellmar {
namespace {

using test::ProgramDir;
using test::ScriptedRandom;

struct Draw {
    ProgramDir dir;
    SortedList categories;
    WordList words;
    std::uint32_t now = 1234;
    QStringList shownNames;

    DrawResult run(ScriptedRandom& random, const QString& previous = {}) {
        const CategoryStore store(dir.kat());
        store.scanCategories(categories, words);
        WordDraw draw(
            store, [this] { return now; }, random);
        shownNames.clear();
        return draw.draw(categories, previous, [this](const QString& n) { shownNames.append(n); });
    }
};

TEST(WordDraw, PicksTheCategoryAndLineTheGeneratorGivesAndUpperCasesIt) {
    Draw d;
    d.dir.writeIndex({QStringLiteral("[KATEGORIE]"), QStringLiteral("b.kat=Bajki"),
                      QStringLiteral("uzytkownik.kat=Kategoria użytkownika")});
    d.dir.writeWords(QStringLiteral("a.kat"), {QStringLiteral("x"), QStringLiteral("żółty")});
    d.dir.writeWords(QStringLiteral("b.kat"),
                     {QStringLiteral("smok"), QStringLiteral("wróżka"), QStringLiteral("król")});
    // Categories sorted: a.kat, b.kat, uzytkownik.kat; line 1 of b.kat, in file order.
    ScriptedRandom random({1, 1});
    const DrawResult r = d.run(random);
    ASSERT_EQ(r.kind, DrawResult::Accepted);
    EXPECT_EQ(r.word, QStringLiteral("WRÓŻKA"));
    EXPECT_EQ(d.shownNames, QStringList{QStringLiteral("Bajki")});
    // Re-seeded from the clock before each of the two choices, with the right ranges.
    EXPECT_EQ(random.seeds, (std::vector<std::uint32_t>{1234, 1234}));
    EXPECT_EQ(random.ranges, (std::vector<std::uint64_t>{3, 3}));
}

TEST(WordDraw, RejectsShortLongEmptyAndRepeatedWords) {
    Draw d;
    const QString longWord = QStringLiteral("KONSTANTYNOPOLITAŃCZYK");  // 22 letters
    d.dir.writeWords(QStringLiteral("a.kat"),
                     {QString(), QStringLiteral("A"), longWord, QStringLiteral("kot"),
                      QStringLiteral("SZESNASTOLETNICH"), QStringLiteral("ŻÓŁW")});
    d.dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("A")});
    // Pass 1: empty line; 2: one letter; 3: too long; 4: the previous word in lower case; 5: accepted.
    ScriptedRandom random({0, 0, 0, 1, 0, 2, 0, 3, 0, 4});
    const DrawResult r = d.run(random, QStringLiteral("KOT"));
    ASSERT_EQ(r.kind, DrawResult::Accepted);
    EXPECT_EQ(r.word, QStringLiteral("SZESNASTOLETNICH"));
    EXPECT_EQ(d.shownNames.size(), 5);
    EXPECT_EQ(d.shownNames.front(), QStringLiteral("Nie rozpoznaję tego katalogu"));
}

// A word with a character that has no letter button could only be lost: it is passed over as a
// word of the wrong length is, and where nothing else is playable the draw ends as it always did.
TEST(WordDraw, NeverDrawsAWordTheKeyboardCannotFinish) {
    const QStringList keyless = {
        QStringLiteral("taxi"), QStringLiteral("VOLVO"),  QStringLiteral("quiz"), QStringLiteral("kot-pies"),
        QStringLiteral("ab1"),  QStringLiteral("ala ma"), QStringLiteral("café")};
    {
        Draw d;
        d.dir.writeWords(QStringLiteral("a.kat"), keyless);
        d.dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("żółw")});
        // Each keyless word once, then the other category.
        ScriptedRandom random({0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 1, 0});
        const DrawResult r = d.run(random);
        ASSERT_EQ(r.kind, DrawResult::Accepted);
        EXPECT_EQ(r.word, QStringLiteral("ŻÓŁW"));
        EXPECT_EQ(d.shownNames.size(), 8);
    }
    {
        // The check of every category after the misses passes them over too.
        Draw d;
        d.dir.writeWords(QStringLiteral("a.kat"), keyless);
        d.dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("TAXI"), QStringLiteral("lis")});
        ScriptedRandom stuck({0});
        const DrawResult r = d.run(stuck);
        ASSERT_EQ(r.kind, DrawResult::Accepted);
        EXPECT_EQ(r.word, QStringLiteral("LIS"));
    }
    {
        Draw d;
        d.dir.writeWords(QStringLiteral("a.kat"), keyless);
        d.dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("TAXI")});
        ScriptedRandom stuck({0});
        EXPECT_EQ(d.run(stuck).kind, DrawResult::NoWords);
    }
    {
        Draw d;
        d.dir.writeWords(QStringLiteral("uzytkownik.kat"), keyless);
        ScriptedRandom random({0, 1, 2, 3});
        EXPECT_EQ(d.run(random).kind, DrawResult::NoWords);
    }
}

// A word file from macOS keeps a letter apart from its mark: the word is played as the
// keyboard's letters, its length counted in letters.
TEST(WordDraw, ALetterKeptApartFromItsMarkIsPlayedAsTheLetter) {
    // Seventeen letters, eighteen characters while the ogonek is apart.
    const QString apart = QStringLiteral("z\u0307o\u0301\u0142w\r\nprzeciwdzia\u0142aja\u0328cy\r\n");
    for (const qsizetype line : {0, 1}) {
        Draw d;
        d.dir.writeKatFile(QStringLiteral("uzytkownik.kat"), apart.toUtf8());
        ScriptedRandom random({0, std::uint64_t(line)});
        const DrawResult r = d.run(random);
        ASSERT_EQ(r.kind, DrawResult::Accepted);
        EXPECT_EQ(r.word, line == 0 ? QStringLiteral("ŻÓŁW") : QStringLiteral("PRZECIWDZIAŁAJĄCY"));
    }
    // The same word as the previous game's, once composed: replayed only as the last resort.
    Draw d;
    d.dir.writeKatFile(QStringLiteral("uzytkownik.kat"),
                       QStringLiteral("z\u0307o\u0301\u0142w\r\nA\r\n").toUtf8());
    ScriptedRandom stuck({0});
    const DrawResult r = d.run(stuck, QStringLiteral("ŻÓŁW"));
    EXPECT_EQ(r.kind, DrawResult::Accepted);
    EXPECT_EQ(r.word, QStringLiteral("ŻÓŁW"));
    EXPECT_EQ(stuck.ranges.size(), size_t(2 * WordDraw::kPassesBeforeCheck));  // every pass passed it over
}

TEST(WordDraw, SkipsAnEmptyCategoryWhenThereAreOthers) {
    Draw d;
    d.dir.writeKatFile(QStringLiteral("a.kat"), "");
    d.dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("DOM")});
    ScriptedRandom random({0, 1, 0});
    const DrawResult r = d.run(random);
    ASSERT_EQ(r.kind, DrawResult::Accepted);
    EXPECT_EQ(r.word, QStringLiteral("DOM"));
}

TEST(WordDraw, TheOnlyCategoryBeingEmptyEndsTheDraw) {
    Draw d;
    d.dir.writeKatFile(QStringLiteral("uzytkownik.kat"), QByteArray("\0DOM\r\n", 6));
    ScriptedRandom random({0});
    EXPECT_EQ(d.run(random).kind, DrawResult::NoWords);
    EXPECT_EQ(random.ranges.size(), 1u);  // no second choice is made
}

TEST(WordDraw, EndsWhenNoCategoryCanGiveANewWord) {
    // One category holding one word, at the second game: the clock stands still and the
    // same choice would come forever.
    Draw d;
    d.dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("KOT")});
    ScriptedRandom random({0});
    const DrawResult again = d.run(random, QStringLiteral("KOT"));
    ASSERT_EQ(again.kind, DrawResult::Accepted);
    EXPECT_EQ(again.word, QStringLiteral("KOT"));  // replayed rather than ending the game

    // Nothing playable at all in two categories.
    Draw none;
    none.dir.writeKatFile(QStringLiteral("a.kat"), "");
    none.dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("A"), QString()});
    ScriptedRandom stuck({0});
    EXPECT_EQ(none.run(stuck).kind, DrawResult::NoWords);
}

TEST(WordDraw, FallsBackToAPlayableWordWhenTheGeneratorKeepsMissing) {
    Draw d;
    d.dir.writeWords(QStringLiteral("a.kat"), {QStringLiteral("A")});
    d.dir.writeWords(QStringLiteral("uzytkownik.kat"),
                     {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("lis")});
    ScriptedRandom random({0});  // always category 0, line 0: never playable
    const DrawResult r = d.run(random);
    ASSERT_EQ(r.kind, DrawResult::Accepted);
    EXPECT_EQ(r.word, QStringLiteral("LIS"));
    EXPECT_EQ(d.shownNames.back(), QStringLiteral("Nie rozpoznaję tego katalogu"));
}

// A word file and an index saved by another editor, in each encoding it may use.
TEST(WordDraw, ReadsWordFilesAndTheIndexInTheirOwnEncoding) {
    const auto utf16le = [](const QString& text) {
        QByteArray out("\xFF\xFE");
        for (const QChar c : text) {
            out.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        }
        return out;
    };
    const QString words = QStringLiteral("żółw\r\nwąż\r\n");
    const QString index = QStringLiteral("[KATEGORIE]\r\na.kat=Zwierzęta\r\n");
    const struct {
        const char* name;
        std::function<QByteArray(const QString&)> encode;
    } cases[] = {
        {"UTF-8", [](const QString& t) { return t.toUtf8(); }},
        {"UTF-8 with a mark", [](const QString& t) { return "\xEF\xBB\xBF" + t.toUtf8(); }},
        {"UTF-16", utf16le},
        {"Windows-1250", [](const QString& t) { return test::cp1250(t); }},
    };
    for (const auto& c : cases) {
        for (const qsizetype line : {0, 1}) {
            Draw d;
            d.dir.writeKatFile(QStringLiteral("a.kat"), c.encode(words));
            d.dir.writeKatFile(QStringLiteral("kat.ini"), c.encode(index));
            d.dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("DOM")});
            ScriptedRandom random({0, std::uint64_t(line)});
            const DrawResult r = d.run(random);
            ASSERT_EQ(r.kind, DrawResult::Accepted) << c.name;
            EXPECT_EQ(r.word, line == 0 ? QStringLiteral("ŻÓŁW") : QStringLiteral("WĄŻ")) << c.name;
            EXPECT_EQ(d.shownNames, QStringList{QStringLiteral("Zwierzęta")}) << c.name;
        }
        // The check of every category, when the generator keeps missing, decodes the same way.
        Draw d;
        d.dir.writeKatFile(QStringLiteral("a.kat"), c.encode(QStringLiteral("A\r\n") + words));
        d.dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("A")});
        ScriptedRandom stuck({0});
        const DrawResult r = d.run(stuck);
        ASSERT_EQ(r.kind, DrawResult::Accepted) << c.name;
        EXPECT_TRUE(r.word == QStringLiteral("ŻÓŁW") || r.word == QStringLiteral("WĄŻ"))
            << c.name << ": " << r.word.toStdString();
    }
}

TEST(WordDraw, AnUnreadableWordFileThrows) {
    Draw d;
    d.dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("DOM")});
    QDir().mkpath(d.dir.kat(QStringLiteral("folder.kat")));
    ScriptedRandom random({0});  // folder.kat sorts first
    EXPECT_THROW(d.run(random), FileError);
}

// Another program shortens the word file after the draw has counted its lines and before it
// reads the line it chose. That is a read error, never a crash (a mapped file raised SIGBUS).
class ShrinkingRandom final : public DrawRandom {
  public:
    ShrinkingRandom(QString path, qint64 newSize, bool lastLine)
        : m_path(std::move(path)), m_newSize(newSize), m_lastLine(lastLine) {}
    void seed(std::uint32_t) override {}
    std::uint64_t below(std::uint64_t n) override {
        if (++m_calls == 1) {
            return 0;  // the only category
        }
        QFile::resize(m_path, m_newSize);
        return m_lastLine ? n - 1 : 0;
    }

  private:
    QString m_path;
    qint64 m_newSize;
    bool m_lastLine;
    int m_calls = 0;
};

TEST(WordDraw, AWordFileShrinkingDuringTheDrawIsAReadError) {
    QByteArray words;
    constexpr int kLines = 200000;  // 2.6 MB: many pages and read blocks
    for (int i = 0; i < kLines; ++i) {
        words += "SLOWO" + QByteArray::number(i).rightJustified(6, '0') + "\r\n";
    }
    const struct {
        const char* name;
        qint64 newSize;
        bool lastLine;
    } cases[] = {
        {"emptied, last line drawn", 0, true},
        {"emptied, first line drawn", 0, false},
        {"halved, last line drawn", words.size() / 2, true},
    };
    for (const auto& c : cases) {
        Draw d;
        d.dir.writeKatFile(QStringLiteral("uzytkownik.kat"), words);
        test::Child child([&] {
            ShrinkingRandom random(d.dir.kat(QStringLiteral("uzytkownik.kat")), c.newSize, c.lastLine);
            const CategoryStore store(d.dir.kat());
            store.scanCategories(d.categories, d.words);
            WordDraw draw(
                store, [] { return 0u; }, random);
            try {
                const DrawResult r = draw.draw(d.categories, {}, [](const QString&) {});
                std::fprintf(stderr, "drew \"%s\"\n", qPrintable(r.word));
                return 1;
            } catch (const FileError& e) {
                return e.text().contains(QStringLiteral("uzytkownik.kat")) ? 0 : 2;
            }
        });
        const test::Child::Outcome outcome = child.wait();
        EXPECT_TRUE(outcome.exited && outcome.code == 0) << c.name << ": " << outcome.describe();
    }
}

// A huge file of one line holds no playable word, and the draw must tell from the line's size
// alone: it may not convert, or even hold, the line. The child's heap may grow by far less than
// the file's size, and the draw still ends with the small category's word or with no words.
TEST(WordDraw, AHugeOneLineFileIsRejectedWithoutHoldingTheLine) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine: a heap budget means nothing here";
#endif
    const QByteArray line(48 << 20, 'A');
    const struct {
        const char* name;
        QString hugeFile;
        bool withSmallCategory;
        DrawResult::Kind kind;
        QString word;
    } cases[] = {
        {"beside a small category", QStringLiteral("big.kat"), true, DrawResult::Accepted,
         QStringLiteral("DOM")},
        {"the only category", QStringLiteral("uzytkownik.kat"), false, DrawResult::NoWords, QString()},
    };
    for (const auto& c : cases) {
        Draw d;
        d.dir.writeKatFile(c.hugeFile, line);
        if (c.withSmallCategory) {
            d.dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("dom")});
        }
        test::Child child([&] {
            ScriptedRandom random({0});  // always the huge file, first, and its one line
            const CategoryStore store(d.dir.kat());
            store.scanCategories(d.categories, d.words);
            WordDraw draw(
                store, [] { return 0u; }, random);
            test::limitHeapGrowth(8 << 20);
            const DrawResult r = draw.draw(d.categories, {}, [](const QString&) {});
            return r.kind == c.kind && r.word == c.word ? 0 : 1;
        });
        const test::Child::Outcome outcome = child.wait();
        EXPECT_TRUE(outcome.exited && outcome.code == 0) << c.name << ": " << outcome.describe();
    }
}

TEST(WordDraw, EveryLineCanComeOut) {
    Draw d;
    d.dir.writeKatFile(QStringLiteral("uzytkownik.kat"), "AA\r\nBB\rCC\nDD");
    const CategoryStore store(d.dir.kat());
    store.scanCategories(d.categories, d.words);
    MersenneRandom random;
    std::uint32_t clock = 0;
    WordDraw draw(
        store, [&clock] { return clock++; }, random);
    QSet<QString> seen;
    for (int i = 0; i < 200 && seen.size() < 4; ++i) {
        seen.insert(draw.draw(d.categories, {}, [](const QString&) {}).word);
    }
    EXPECT_EQ(seen, (QSet<QString>{QStringLiteral("AA"), QStringLiteral("BB"), QStringLiteral("CC"),
                                   QStringLiteral("DD")}));
}

}  // namespace
}  // namespace quellmar
