#include <gtest/gtest.h>

#include <QCollator>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <random>

#include "categories/SortedList.h"
#include "categories/WordList.h"
#include "errors/Errors.h"
#include "files/AtomicSave.h"
#include "support/TestSupport.h"
#include "text/Cp1250.h"
#include "text/PolishOrder.h"
#include "text/TextEncoding.h"

namespace quellmar {
namespace {

using test::cp1250;
using test::ProgramDir;

// Random lines of Windows-1250 text: letters of both cases with and without diacritics, digits,
// blanks, punctuation, the soft hyphen the collation ignores, and the five undefined bytes;
// plenty of repeats, empty lines and lines of soft hyphens only.
// Short words of the letters alone, in both cases, many of them the same.
QStringList randomShortWords(int n, unsigned seed) {
    std::mt19937 random(seed);
    const QString letters = QStringLiteral("aąbcćźżAĄBCĆŹŻqQ");
    QStringList words;
    for (int i = 0; i < n; ++i) {
        QString w;
        for (unsigned k = random() % 4 + 1; k > 0; --k) {
            w += letters[int(random() % unsigned(letters.size()))];
        }
        words.append(w);
    }
    return words;
}

QStringList randomLines(int n, unsigned seed) {
    std::mt19937 random(seed);
    const QString alphabet = QStringLiteral(
        "aąbcćdeęfghijklłmnńoóprsśtuwyzźżAĄBCĆDEĘFGHIJKLŁMNŃOÓPRSŚTUWYZŹŻqvxQVX"
        "éüöäÉÜčšžŠŽ0123456789 -'.,!\u00AD\u00A0");
    const QString oddBytes = fromCp1250("\x81\x83\x88\x90\x98");
    QStringList lines;
    for (int i = 0; i < n; ++i) {
        const unsigned kind = random() % 20;
        if (kind == 0) {
            lines.append(QString());
        } else if (kind == 1) {
            lines.append(QString(int(random() % 3 + 1), QChar(0x00AD)));
        } else if (kind == 2 && !lines.isEmpty()) {
            lines.append(lines[int(random() % unsigned(lines.size()))].toUpper());
        } else {
            QString s;
            const int length = int(random() % 12 + 1);
            for (int k = 0; k < length; ++k) {
                s += random() % 40 == 0 ? oddBytes[int(random() % 5)]
                                        : alphabet[int(random() % unsigned(alphabet.size()))];
            }
            lines.append(s);
        }
    }
    return lines;
}

TEST(ListOrder, BulkLoadAndSingleInsertsAgreeEverywhere) {
    const QStringList sample = randomLines(20000, 7);
    WordList bulk;
    bulk.assign(sample);
    WordList oneByOne;
    for (const QString& s : sample) {
        oneByOne.add(s);
    }
    const QStringList order = bulk.items();
    ASSERT_EQ(order.size(), sample.size());
    EXPECT_EQ(oneByOne.items(), order);

    // The category list keeps the same order both ways.
    SortedList names;
    names.assign(sample);
    EXPECT_EQ(names.items(), order);
    SortedList namesOneByOne;
    for (const QString& s : sample) {
        namesOneByOne.add(s);
    }
    EXPECT_EQ(namesOneByOne.items(), order);

    // It is Qt's Polish collation ignoring case, the empty text first, and equal entries in
    // the order they came.
    QCollator collator{QLocale(QLocale::Polish, QLocale::Poland)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    EXPECT_TRUE(order.first().isEmpty());
    for (qsizetype i = 1; i < order.size(); ++i) {
        ASSERT_LE(collator.compare(order[i - 1], order[i]), 0) << i;
    }
    QStringList emptyOrIgnored;
    for (const QString& s : order) {
        if (collator.compare(s, QString(QChar(0x00AD))) == 0 || s.isEmpty()) {
            emptyOrIgnored.append(s);
        }
    }
    ASSERT_GT(emptyOrIgnored.size(), 100);
    const auto firstNonEmpty = std::find_if(emptyOrIgnored.begin(), emptyOrIgnored.end(),
                                            [](const QString& s) { return !s.isEmpty(); });
    EXPECT_TRUE(
        std::all_of(firstNonEmpty, emptyOrIgnored.end(), [](const QString& s) { return !s.isEmpty(); }));
}

// Long words that share long beginnings, as a dictionary's inflected forms do, some with a
// hyphen, an apostrophe, a soft hyphen or a foreign letter late in the word.
TEST(ListOrder, LongWordsWithSharedBeginningsFollowTheCollation) {
    std::mt19937 random(5);
    const QString letters = QStringLiteral("aąbcćdeęfghijklłmnńoóprsśtuwyzźżqvxAĄĘŁŻ");
    const QString odd = QStringLiteral("-'\u00ADéü ");
    QStringList stems;
    for (int i = 0; i < 40; ++i) {
        QString stem;
        // A few stems longer than thirty letters, as the longest words of a dictionary are.
        for (int k = 0, n = int(random() % 16 + 4) + (i % 10 == 0 ? 28 : 0); k < n; ++k) {
            stem += letters[int(random() % unsigned(letters.size()))];
        }
        stems.append(stem);
    }
    QStringList sample;
    for (int i = 0; i < 6000; ++i) {
        QString w = stems[int(random() % unsigned(stems.size()))];
        for (int k = 0, n = int(random() % 8); k < n; ++k) {
            w += random() % 10 == 0 ? odd[int(random() % unsigned(odd.size()))]
                                    : letters[int(random() % unsigned(letters.size()))];
        }
        if (random() % 4 == 0) {
            w = w.toUpper();
        }
        sample.append(w);
    }
    WordList bulk;
    bulk.assign(sample);
    WordList oneByOne;
    for (const QString& w : sample) {
        oneByOne.add(w);
    }
    const QStringList order = bulk.items();
    EXPECT_EQ(oneByOne.items(), order);
    SortedList names;
    names.assign(sample);
    EXPECT_EQ(names.items(), order);

    // The same words from a UTF-8 file, where two Polish letters may share their first byte
    // (ą and ę, ł and ń) and differ only in the second.
    QByteArray utf8;
    for (const QString& w : sample) {
        utf8 += w.toUtf8() + '\n';
    }
    ProgramDir dir;
    dir.writeKatFile(QStringLiteral("a.kat"), utf8);
    WordList fromFile;
    fromFile.load(dir.kat(QStringLiteral("a.kat")));
    ASSERT_EQ(fromFile.encoding(), TextEncoding::Utf8);
    EXPECT_EQ(fromFile.items(), order);
}

TEST(ListOrder, PolishLettersAndTies) {
    const QStringList in = {"ż", "Z", "ź", "a", "\u00AD", "", "Ą", "ala", "ALA", "b", "Ala", "l", "Ł"};
    WordList list;
    list.assign(in);
    EXPECT_EQ(list.items(),
              (QStringList{"", "\u00AD", "a", "ala", "ALA", "Ala", "Ą", "b", "l", "Ł", "Z", "ź", "ż"}));
}

// The same lines in list order, nearly so, reversed and shuffled, in either encoding and with
// any line end, load to the list a stable sort by the collation gives, and a save writes that
// back with CR LF. Equal lines of different spelling keep the order of the file.
TEST(ListOrder, AFileInOrderAndTheSameFileOutOfOrderGiveTheSameList) {
    QStringList sample = randomLines(6000, 17);
    // Dictionary-like words: long shared beginnings, Polish letters deep inside.
    for (const QString& stem : {QStringLiteral("nieprzemakalnościach"), QStringLiteral("źdźbłażółć"),
                                QStringLiteral("przeciwpożarowego")}) {
        for (int i = 0; i < 200; ++i) {
            QString w = stem;
            w.insert(i % (stem.size() + 1), QStringLiteral("ąęłńóśźżabc").at(i % 11));
            sample.append(i % 3 == 0 ? w.toUpper() : w);
        }
    }
    const PolishOrder polish;
    const auto stableSorted = [&polish](QStringList lines) {
        std::stable_sort(lines.begin(), lines.end(),
                         [&polish](const QString& a, const QString& b) { return polish.less(a, b); });
        return lines;
    };
    const QStringList inOrder = stableSorted(sample);

    std::mt19937 random(23);
    QStringList shuffled = inOrder;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    QStringList reversed(inOrder.rbegin(), inOrder.rend());
    // In order but for some lines: every 97th moved to the end, one of the last lines first, and
    // runs of lines behind one that belongs far later.
    QStringList nearly;
    QStringList moved;
    for (qsizetype i = 0; i < inOrder.size(); ++i) {
        (i % 97 == 5 ? moved : nearly).append(inOrder[i]);
    }
    nearly.prepend(inOrder.last());
    nearly.insert(nearly.size() / 2, inOrder[inOrder.size() - 2]);
    nearly += moved;

    // In order, then the lines that belong before all others: each of those goes behind every
    // line kept so far.
    QStringList firstLast = inOrder.mid(12) + inOrder.first(12);

    struct Arrangement {
        const char* name;
        const QStringList* lines;
    };
    const Arrangement arrangements[] = {{"in order", &inOrder},
                                        {"nearly in order", &nearly},
                                        {"the first lines last", &firstLast},
                                        {"reversed", &reversed},
                                        {"shuffled", &shuffled}};
    struct Form {
        const char* name;
        bool utf8;
        QByteArray mark;
        QByteArray end;
    };
    const Form forms[] = {
        {"Windows-1250, CR LF", false, {}, "\r\n"},
        {"Windows-1250, LF", false, {}, "\n"},
        {"Windows-1250, CR", false, {}, "\r"},
        {"UTF-8, LF", true, {}, "\n"},
        {"UTF-8 with a mark, CR LF", true, "\xEF\xBB\xBF", "\r\n"},
    };
    for (const Form& form : forms) {
        for (const Arrangement& a : arrangements) {
            SCOPED_TRACE(std::string(form.name) + ", " + a.name);
            const auto encoded = [&form](const QString& line) {
                return form.utf8 ? line.toUtf8() : cp1250(line);
            };
            QByteArray file = form.mark;
            for (const QString& line : *a.lines) {
                file += encoded(line) + form.end;
            }
            if (!a.lines->last().isEmpty()) {
                file.chop(form.end.size());  // the last line without an end
            }
            const QStringList expected = stableSorted(*a.lines);
            QByteArray expectedSave = form.mark;
            for (const QString& line : expected) {
                expectedSave += encoded(line) + "\r\n";
            }
            ProgramDir dir;
            dir.writeKatFile(QStringLiteral("a.kat"), file);
            WordList list;
            list.load(dir.kat(QStringLiteral("a.kat")));
            ASSERT_EQ(list.items(), expected);
            list.save(dir.kat(QStringLiteral("b.kat")));
            EXPECT_EQ(dir.readKatFile(QStringLiteral("b.kat")), expectedSave);
        }
    }
}

// A batch too large to lay out twice is merged and saved in list order a piece at a time: the file
// is what a save of the same words laid out writes, in both encodings.
TEST(ListOrder, AHugeBatchIsSavedInListOrderWithoutALaidOutCopy) {
    const QStringList distinct = {"ŻUK", "ala", "ĆMA", "BAK"};
    constexpr int kEach = 1'200'000;  // past the size a save lays out
    WordBatch words;
    for (int i = 0; i < kEach; ++i) {
        for (const QString& w : distinct) {
            words.append(w.toUpper());
        }
    }
    for (const bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "Windows-1250");
        ProgramDir dir;
        const QByteArray mark = utf8 ? QByteArray("\xEF\xBB\xBF") : QByteArray();
        const auto bytes = [utf8](const QString& w) { return utf8 ? w.toUtf8() : cp1250(w); };
        // A line longer than a piece of the save goes whole too.
        const QString longLine(2 << 20, u'Z');
        dir.writeKatFile(QStringLiteral("a.kat"), mark + bytes(QStringLiteral("BAK")) + "\r\n" +
                                                      bytes(QStringLiteral("ŹREBIĘ")) + "\r\n" +
                                                      bytes(longLine) + "\r\n");
        WordList list;
        list.load(dir.kat(QStringLiteral("a.kat")));
        ASSERT_EQ(list.addBatch(words), qsizetype(distinct.size()) * kEach);
        list.save(dir.kat(QStringLiteral("a.kat")));
        QByteArray expected = mark;
        for (const QString& w : QStringList{"ALA", "BAK", "ĆMA", longLine, "ŹREBIĘ", "ŻUK"}) {
            const int times = w == u"ŹREBIĘ" || w == longLine ? 1 : w == u"BAK" ? kEach + 1 : kEach;
            expected += bytes(w).append("\r\n").repeated(times);
        }
        EXPECT_TRUE(dir.readKatFile(QStringLiteral("a.kat")) == expected);
        EXPECT_EQ(list.at(qsizetype(kEach)), QStringLiteral("BAK"));
    }
}

// Many words at once land where adding them one by one puts them, in both encodings.
// A UTF-8 file holding bytes that are no valid UTF-8 is sorted by the text it shows: each
// maximal invalid run, an overlong form's lead and continuation apart, is one U+FFFD there.
TEST(ListOrder, InvalidUtf8SortsAsTheShownTextReadsIt) {
    const QByteArray invalid[] = {
        "\xC0\xB3",          // overlong '3': the sort once read it as "3"
        "\xC1\xBF",          // overlong
        "\xE0\x80\xAF",      // overlong three bytes
        "\xE0\xA0",          // cut short
        "\xED\xA0\x80",      // surrogate
        "\xF0\x80\x80\xB1",  // overlong four bytes
        "\xF4\x90\x80\x80",  // past U+10FFFF
        "\xF5\x80",          // no lead at all
        "\x80\xBF",          // stray continuations
        "\xE2\x82",          // cut short before ASCII
        "\xF0\x9F\x98",      // cut short, three of four
        "\xC5",              // a lead alone
    };
    QByteArray text("\xEF\xBB\xBF");
    QList<QByteArray> lines;
    for (const QByteArray& bad : invalid) {
        for (const QByteArray& around : {QByteArray("X"), QByteArray("4"), QByteArray("A"), QByteArray("")}) {
            lines.append("X" + bad + around);
            lines.append(bad + around);
        }
    }
    for (const char* plain :
         {"X4", "X3", "X", "X\xEF\xBF\xBD", "X\xEF\xBF\xBD\xEF\xBF\xBDZ", "3", "\xC5\xBB", "Z"}) {
        lines.append(plain);
    }
    std::mt19937 random(5);
    std::shuffle(lines.begin(), lines.end(), random);
    QStringList shown;
    for (const QByteArray& line : lines) {
        text += line + "\r\n";
        shown.append(QString::fromUtf8(line));
    }
    const PolishOrder polish;
    std::stable_sort(shown.begin(), shown.end(),
                     [&polish](const QString& a, const QString& b) { return polish.less(a, b); });
    ProgramDir dir;
    dir.writeKatFile(QStringLiteral("a.kat"), text);
    WordList list;
    list.load(dir.kat(QStringLiteral("a.kat")));
    ASSERT_EQ(list.encoding(), TextEncoding::Utf8Bom);
    const QStringList items = list.items();
    ASSERT_EQ(items.size(), shown.size());
    for (qsizetype i = 0; i + 1 < items.size(); ++i) {
        EXPECT_LE(polish.compare(items[i], items[i + 1]), 0)
            << i << ": " << items[i].toUtf8().toHex(' ').toStdString() << " before "
            << items[i + 1].toUtf8().toHex(' ').toStdString();
    }
    QStringList sortedItems = items;
    QStringList sortedShown = shown;
    sortedItems.sort();
    sortedShown.sort();
    EXPECT_EQ(sortedItems, sortedShown);
    // The input that found it: the overlong line sorted before X4 as though it were X3.
    dir.writeKatFile(QStringLiteral("b.kat"), QByteArray("\xEF\xBB\xBFX\xC0\xB3\r\nX4\r\n"));
    list.load(dir.kat(QStringLiteral("b.kat")));
    const QString overlong = QString::fromUtf8("X\xC0\xB3");
    EXPECT_EQ(list.items(), polish.less(overlong, QStringLiteral("X4")) ? QStringList({overlong, "X4"})
                                                                        : QStringList({"X4", overlong}));
}

TEST(ListOrder, AddManyGivesTheListOfRepeatedAdds) {
    struct Case {
        const char* name;
        QStringList existing;
        QStringList added;
    };
    const Case cases[] = {
        {"ties after the equal entries, in the order given",
         {"ala", "ALA", "kot"},
         {"Ala", "ala", "KOT", "ALA"}},
        {"Polish letters", {"a", "z", "ż"}, {"ź", "Ą", "Z", "ł", "L", "ó", "o", "Ż"}},
        {"empty text and a lone soft hyphen", {"", "\u00AD", "kot"}, {"", "\u00AD", "", "a"}},
        {"into an empty list", {}, {"osa", "", "Ósemka", "osa"}},
        {"nothing", {"kot"}, {}},
        {"before all and after all", {"kot", "lis"}, {"żuk", "a", "żuk", "a"}},
        {"many among many", randomLines(3000, 31), randomLines(2000, 37)},
        {"many short words of letters alone", randomShortWords(500, 41), randomShortWords(5000, 43)},
    };
    for (const bool utf8 : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (utf8 ? ", UTF-8" : ", Windows-1250"));
            ProgramDir dir;
            QByteArray file = utf8 ? QByteArray("\xEF\xBB\xBF") : QByteArray();
            for (const QString& w : c.existing) {
                file += (utf8 ? w.toUtf8() : cp1250(w)) + "\r\n";
            }
            dir.writeKatFile(QStringLiteral("a.kat"), file);
            WordList many;
            many.load(dir.kat(QStringLiteral("a.kat")));
            WordList oneByOne;
            oneByOne.load(dir.kat(QStringLiteral("a.kat")));
            for (const QString& w : c.added) {
                oneByOne.add(w);
            }
            WordList batch;
            batch.load(dir.kat(QStringLiteral("a.kat")));
            EXPECT_EQ(many.addMany(c.added), c.added.size());
            EXPECT_EQ(many.items(), oneByOne.items());
            // A batch sorted on its own and merged in, as a list brought in from a file goes.
            EXPECT_EQ(batch.addBatch(WordBatch(c.added)), c.added.size());
            EXPECT_EQ(batch.items(), oneByOne.items());
            many.save(dir.kat(QStringLiteral("many.kat")));
            oneByOne.save(dir.kat(QStringLiteral("one.kat")));
            batch.save(dir.kat(QStringLiteral("batch.kat")));
            EXPECT_EQ(dir.readKatFile(QStringLiteral("many.kat")),
                      dir.readKatFile(QStringLiteral("one.kat")));
            EXPECT_EQ(dir.readKatFile(QStringLiteral("batch.kat")),
                      dir.readKatFile(QStringLiteral("one.kat")));
        }
    }

    // One word the file cannot hold: nothing is added.
    ProgramDir dir;
    dir.writeWords(QStringLiteral("a.kat"), {QStringLiteral("KOT"), QStringLiteral("ALA")});
    WordList list;
    list.load(dir.kat(QStringLiteral("a.kat")));
    EXPECT_THROW(list.addMany({QStringLiteral("OSA"), QStringLiteral("ЖУК")}), EncodingError);
    EXPECT_EQ(list.items(), (QStringList{"ALA", "KOT"}));
}

// A list keeps the lines where the file had them until a save. Adding and deleting words, one or
// many, at the start, in the middle and at the end of the list, then saving, gives what the same
// edits give on a list made from the words; and what the save wrote loads to that list again.
TEST(WordListFile, EditsBeforeASaveGiveTheSameListWhateverTheFileLooksLike) {
    const QStringList words = {"kot", "ALA", "żuk", "osa", "Ala", "", "źdźbło", "pies", "\u00AD", "ząb"};
    struct Form {
        const char* name;
        QByteArray file;
        bool utf8 = false;
        QByteArray mark = {};
    };
    const auto joined = [](const QStringList& lines, const QByteArray& end, bool utf8) {
        QByteArray out;
        for (const QString& l : lines) {
            out += (utf8 ? l.toUtf8() : cp1250(l)) + end;
        }
        return out;
    };
    QStringList sorted = words;
    const PolishOrder polish;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&polish](const QString& a, const QString& b) { return polish.less(a, b); });
    const Form forms[] = {
        {"in order, CR LF", joined(sorted, "\r\n", false)},
        {"in order, LF", joined(sorted, "\n", false)},
        {"in order, the last line without an end", joined(sorted, "\n", false).chopped(1)},
        {"out of order, CR LF", joined(words, "\r\n", false)},
        {"out of order, lone CRs, the last line without an end", joined(words, "\r", false).chopped(1)},
        {"UTF-8 in order, LF", joined(sorted, "\n", true), true},
        {"UTF-8 with a mark, out of order", "\xEF\xBB\xBF" + joined(words, "\r\n", true), true,
         "\xEF\xBB\xBF"},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        ProgramDir dir;
        dir.writeKatFile(QStringLiteral("a.kat"), form.file);
        WordList list;
        list.load(dir.kat(QStringLiteral("a.kat")));
        WordList made;
        made.assign(words);
        ASSERT_EQ(list.items(), made.items());
        for (WordList* l : {&list, &made}) {
            l->add(QStringLiteral("żółw"));  // last
            l->add(QStringLiteral("A"));     // first after the empty entries
            l->add(QStringLiteral("łoś"));   // between
            l->removeAt(0);
            l->removeAt(l->count() - 1);
            l->removeAt(l->count() / 2);
            l->addMany({QStringLiteral("ŻUBR"), QStringLiteral("ala"), QStringLiteral("kotek")});
            l->add(QStringLiteral("ćma"));
        }
        EXPECT_EQ(list.items(), made.items());
        list.save(dir.kat(QStringLiteral("b.kat")));
        EXPECT_EQ(dir.readKatFile(QStringLiteral("b.kat")),
                  form.mark + joined(made.items(), "\r\n", form.utf8));
        // After the save the list goes on from the file it wrote.
        list.removeAt(1);
        made.removeAt(1);
        list.add(QStringLiteral("mysz"));
        made.add(QStringLiteral("mysz"));
        EXPECT_EQ(list.items(), made.items());
        list.save(dir.kat(QStringLiteral("b.kat")));
        WordList again;
        again.load(dir.kat(QStringLiteral("b.kat")));
        EXPECT_EQ(again.items(), made.items());
        // Most words deleted, then one added, after a save and without one.
        while (list.count() > 2) {
            list.removeAt(list.count() / 2);
            made.removeAt(made.count() / 2);
        }
        list.add(QStringLiteral("żaba"));
        made.add(QStringLiteral("żaba"));
        EXPECT_EQ(list.items(), made.items());
        list.save(dir.kat(QStringLiteral("b.kat")));
        EXPECT_EQ(dir.readKatFile(QStringLiteral("b.kat")),
                  form.mark + joined(made.items(), "\r\n", form.utf8));
    }
}

// A large list read out of order and with LF saves every entry once, in list order, with CR LF.
TEST(WordListFile, AHugeListIsSavedWhole) {
    QStringList words;
    for (int i = 0; i < 150000; ++i) {
        QString w;
        for (int k = 0, n = i; k < 8; ++k, n /= 26) {
            w.prepend(QChar(u'a' + char16_t(n % 26)));
        }
        words.append(w);
    }
    QStringList shuffled = words;
    std::mt19937 random(41);
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    ProgramDir dir;
    dir.writeKatFile(QStringLiteral("a.kat"), shuffled.join(u'\n').toLatin1());
    WordList list;
    list.load(dir.kat(QStringLiteral("a.kat")));
    list.save(dir.kat(QStringLiteral("b.kat")));
    const QByteArray saved = dir.readKatFile(QStringLiteral("b.kat"));
    ASSERT_GT(saved.size(), qsizetype(1) << 20);
    EXPECT_EQ(saved, (words.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
}

TEST(WordListFile, LoadsByTheLineRulesAndSavesSortedWithCrLf) {
    ProgramDir dir;
    dir.writeKatFile(QStringLiteral("a.kat"), QByteArray("\xAFUK\nkot\r\rALA\r\nKOT\r\nza NUL\0\0\0", 28));
    WordList list;
    list.load(dir.kat(QStringLiteral("a.kat")));
    EXPECT_EQ(list.items(), (QStringList{"", "ALA", "kot", "KOT", "za NUL", "ŻUK"}));
    list.add(QStringLiteral("KOT"));
    list.removeAt(0);
    list.save(dir.kat(QStringLiteral("b.kat")));
    EXPECT_EQ(dir.readKatFile(QStringLiteral("b.kat")),
              cp1250(QStringLiteral("ALA\r\nkot\r\nKOT\r\nKOT\r\nza NUL\r\nŻUK\r\n")));
    EXPECT_EQ(list.items(), (QStringList{"ALA", "kot", "KOT", "KOT", "za NUL", "ŻUK"}));
}

// A row far longer than a word is shown by its beginning, cut between characters; the entry
// itself stays whole for every operation.
TEST(WordListFile, ARowTooLongForAWordIsShownShortened) {
    const qsizetype shown = WordList::kShownBytes;
    struct Case {
        const char* name;
        QByteArray file;
        QString display;  // of the long entry
    };
    const QString polish = QString(shown / 2, QChar(u'Ż'));  // two UTF-8 bytes each
    const Case cases[] = {
        {"Windows-1250 at the limit", QByteArray(shown, 'A') + "\r\n", QString(shown, u'A')},
        {"Windows-1250 past it", QByteArray(shown + 1, 'A') + "\r\n", QString(shown, u'A') + QChar(0x2026)},
        // The limit falls inside the last Ż: it goes whole.
        {"UTF-8 cut inside a letter", "A" + (polish + polish).toUtf8() + "\n",
         u'A' + polish.first(shown / 2 - 1) + QChar(0x2026)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramDir dir;
        dir.writeKatFile(QStringLiteral("a.kat"), c.file + "KOT\r\n");
        WordList list;
        list.load(dir.kat(QStringLiteral("a.kat")));
        ASSERT_EQ(list.count(), 2);
        EXPECT_EQ(list.data(list.index(0), Qt::DisplayRole).toString(), c.display);
        EXPECT_EQ(list.data(list.index(1), Qt::DisplayRole).toString(), QStringLiteral("KOT"));
        EXPECT_EQ(list.at(0), decodeLine(c.file.chopped(c.file.endsWith("\r\n") ? 2 : 1), list.encoding()));
    }
}

TEST(WordListFile, AChangeOnDiskIsAlwaysReadAgain) {
    ProgramDir dir;
    const QString path = dir.kat(QStringLiteral("a.kat"));
    dir.writeWords(QStringLiteral("a.kat"), {QStringLiteral("KOT"), QStringLiteral("ALA")});
    WordList list;
    list.load(path);
    list.add(QStringLiteral("OSA"));
    list.save(path);
    list.load(path);
    EXPECT_EQ(list.items(), (QStringList{"ALA", "KOT", "OSA"}));
    // Another program rewrites the file: same size, another moment.
    dir.writeWords(QStringLiteral("a.kat"), {QStringLiteral("PIES"), QStringLiteral("KOT")});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    file.close();
    list.load(path);
    EXPECT_EQ(list.items(), (QStringList{"KOT", "PIES"}));
}

// Another copy's save often comes within the same millisecond as this list's last read or save,
// with a file of the same size: it is still read again.
TEST(WordListFile, AnotherCopysSaveOfTheSameSizeRightAfterIsReadAgain) {
    ProgramDir dir;
    dir.makeKat();
    const QString path = dir.kat(QStringLiteral("a.kat"));
    for (int i = 0; i < 200; ++i) {
        writeWholeFile(path, "KOT\r\n");
        WordList list;
        list.load(path);
        writeWholeFile(path, "OSA\r\n");
        list.load(path);
        ASSERT_EQ(list.items(), QStringList{QStringLiteral("OSA")}) << "round " << i;
        list.save(path);
        writeWholeFile(path, "ALA\r\n");
        list.load(path);
        ASSERT_EQ(list.items(), QStringList{QStringLiteral("ALA")}) << "round " << i;
    }
}

TEST(WordListFile, AFailedSaveLeavesTheFileAndAFailedLoadAnEmptyList) {
    ProgramDir dir;
    dir.writeWords(QStringLiteral("a.kat"), {QStringLiteral("KOT")});
    WordList list;
    list.load(dir.kat(QStringLiteral("a.kat")));
    QDir().mkpath(dir.kat(QStringLiteral("b.kat/inside")));
    EXPECT_THROW(list.save(dir.kat(QStringLiteral("b.kat"))), FileError);
    EXPECT_TRUE(QFileInfo(dir.kat(QStringLiteral("b.kat"))).isDir());
    EXPECT_EQ(list.items(), QStringList{QStringLiteral("KOT")});
    EXPECT_THROW(list.load(dir.kat(QStringLiteral("b.kat"))), FileError);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_THROW(list.add(QStringLiteral("ЖУК")), EncodingError);
    EXPECT_TRUE(list.isEmpty());
}

}  // namespace
}  // namespace quellmar
