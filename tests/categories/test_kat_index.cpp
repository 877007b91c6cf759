/*
 * Checks how KatIndex looks up names in kat.ini, which pairs category files with their display
 * names, and how it edits that file. The lookup tests write an index and query it through value
 * and values. The editing tests run deleteKey, appendLine or establish and compare the whole file
 * with the expected bytes, so a stray change to another line shows up. A fresh KatIndex is built
 * for each step, so an edit counts only once it has reached the disk.
 */
#include <gtest/gtest.h>

#include <functional>

#include "categories/KatIndex.h"
#include "support/TestSupport.h"

namespace quellmar {
namespace {

using test::cp1250;
using test::ProgramDir;

// Passed as the fallback text. No index in these tests holds it as a value, so getting it back
// means the key was not found.
const QString kMissing = QStringLiteral("Nie rozpoznaję tego katalogu");

KatIndex indexIn(const ProgramDir& dir) {
    return KatIndex(dir.kat(QStringLiteral("kat.ini")));
}

// The rows pin down the lookup rules: section and key ignore case, blanks around key and value are
// dropped while those inside stay, and the first of two equal keys wins. One pair of quotes is
// removed and protects the blanks within it; a lone quote is kept as text.
TEST(KatIndex, LooksUpDisplayNamesByProfileRules) {
    struct Case {
        const char* name;
        QString file;
        QString key;
        QString expected;
    };
    const Case cases[] = {
        {"plain", "[KATEGORIE]\r\nzwierzeta.kat=Zwierzęta\r\n", "zwierzeta.kat", "Zwierzęta"},
        {"key case", "[KATEGORIE]\r\nZwierzeta.KAT=Zwierzęta\r\n", "zwierzeta.kat", "Zwierzęta"},
        {"section case", "[kategorie]\r\na.kat=A\r\n", "a.kat", "A"},
        {"blanks and tabs", "[KATEGORIE]\r\n \t a.kat \t=  Dom i ogród\t \r\n", "a.kat", "Dom i ogród"},
        {"quoted value", "[KATEGORIE]\r\na.kat=\"  Z cudzysłowem \"\r\n", "a.kat", "  Z cudzysłowem "},
        {"single quote alone stays", "[KATEGORIE]\r\na.kat=\"Pół\r\n", "a.kat", "\"Pół"},
        {"first match wins", "[KATEGORIE]\r\na.kat=Pierwsza\r\nA.KAT=Druga\r\n", "a.kat", "Pierwsza"},
        {"other section ignored", "[INNE]\r\na.kat=Nie ta\r\n[KATEGORIE]\r\na.kat=Ta\r\n", "a.kat", "Ta"},
        {"key in another section only", "[KATEGORIE]\r\nb.kat=B\r\n[INNE]\r\na.kat=A\r\n", "a.kat", kMissing},
        {"missing key", "[KATEGORIE]\r\nb.kat=B\r\n", "a.kat", kMissing},
        {"empty value", "[KATEGORIE]\r\na.kat=\r\n", "a.kat", ""},
        {"LF only, no last end", "[KATEGORIE]\na.kat=A\nb.kat=B", "b.kat", "B"},
    };
    ProgramDir dir;
    for (const Case& c : cases) {
        dir.writeKatFile(QStringLiteral("kat.ini"), cp1250(c.file));
        EXPECT_EQ(indexIn(dir).value(c.key, kMissing), c.expected) << c.name;
        // Tells a missing key from an empty value: the row "empty value" expects an empty text
        // that is nevertheless present.
        EXPECT_EQ(indexIn(dir).values({c.key}).front().has_value(), c.expected != kMissing) << c.name;
        // Answers must come in the order of the keys asked for. The first key is absent from every
        // row; the other two are one key in two spellings and must give the same result.
        const auto many = indexIn(dir).values({QStringLiteral("zz.kat"), c.key.toUpper(), c.key});
        EXPECT_FALSE(many[0].has_value()) << c.name;
        EXPECT_EQ(many[1].value_or(kMissing), c.expected) << c.name;
        EXPECT_EQ(many[2].value_or(kMissing), c.expected) << c.name;
    }
}

TEST(KatIndex, MissingFileGivesTheCallersText) {
    ProgramDir dir;
    EXPECT_EQ(indexIn(dir).value(QStringLiteral("a.kat"), kMissing), kMissing);
    EXPECT_FALSE(indexIn(dir).values({QStringLiteral("a.kat")}).at(0).has_value());
}

TEST(KatIndex, DeleteKeyRemovesOnlyThatLine) {
    ProgramDir dir;
    // Mixes LF, CR LF and a bare CR. The line to go has leading blanks, another case and the bare
    // CR as its end; if CR did not end a line, c.kat would vanish with it. The remaining line ends
    // must stay as they were.
    const QByteArray before =
        cp1250(QStringLiteral("; notatka\n[KATEGORIE]\r\na.kat=A\r\n  B.KAT = Bę\rc.kat=C"));
    dir.writeKatFile(QStringLiteral("kat.ini"), before);
    indexIn(dir).deleteKey(QStringLiteral("b.kat"));
    EXPECT_EQ(dir.readKatFile(QStringLiteral("kat.ini")),
              cp1250(QStringLiteral("; notatka\n[KATEGORIE]\r\na.kat=A\r\nc.kat=C")));
    // The last line, without a line end.
    indexIn(dir).deleteKey(QStringLiteral("c.kat"));
    // The line before keeps its CR LF, so the file now ends with a complete line.
    EXPECT_EQ(dir.readKatFile(QStringLiteral("kat.ini")),
              cp1250(QStringLiteral("; notatka\n[KATEGORIE]\r\na.kat=A\r\n")));
}

TEST(KatIndex, DeletingAnAbsentKeyLeavesTheFileUntouched) {
    ProgramDir dir;
    // The key z.kat exists, but only in another section, and q.kat exists nowhere. LF ends and the
    // missing last line end would reveal a file that was rewritten although nothing was deleted.
    const QByteArray before("[KATEGORIE]\na.kat=A\n[INNE]\nz.kat=Z");
    dir.writeKatFile(QStringLiteral("kat.ini"), before);
    indexIn(dir).deleteKey(QStringLiteral("z.kat"));
    indexIn(dir).deleteKey(QStringLiteral("q.kat"));
    EXPECT_EQ(dir.readKatFile(QStringLiteral("kat.ini")), before);
}

// Unlike establish and deleteKey, appendLine changes the ends of other lines too: the LF after the
// section header becomes CR LF, and the unfinished last line gets one before the new line follows.
TEST(KatIndex, AppendPutsTheLineAfterTheLastOneAndEndsEveryLineWithCrLf) {
    ProgramDir dir;
    dir.writeKatFile(QStringLiteral("kat.ini"), "[KATEGORIE]\na.kat=A");
    indexIn(dir).appendLine(QStringLiteral("ż.kat=Żaby"));
    EXPECT_EQ(dir.readKatFile(QStringLiteral("kat.ini")),
              cp1250(QStringLiteral("[KATEGORIE]\r\na.kat=A\r\nż.kat=Żaby\r\n")));
}

TEST(KatIndex, EstablishKeepsEveryOtherLine) {
    const QString key = QStringLiteral("uzytkownik.kat");
    const QString value = QStringLiteral("Kategoria użytkownika");
    struct Case {
        const char* name;
        QString before;
        QString after;
    };
    // A new entry goes to the end of its section, not of the file, and a missing section is added
    // last. After an unfinished last line the CR LF goes in between and the new line stays
    // unfinished, while the LF above is kept. An entry with another value is replaced where it
    // stands, with the key spelled as the caller gave it.
    const Case cases[] = {
        {"already there", "[KATEGORIE]\r\nuzytkownik.kat=Kategoria użytkownika\r\n",
         "[KATEGORIE]\r\nuzytkownik.kat=Kategoria użytkownika\r\n"},
        {"added at the end of the section", "[KATEGORIE]\r\na.kat=A\r\n[INNE]\r\nx=1\r\n",
         "[KATEGORIE]\r\na.kat=A\r\nuzytkownik.kat=Kategoria użytkownika\r\n[INNE]\r\nx=1\r\n"},
        {"section without line end", "[KATEGORIE]\na.kat=A",
         "[KATEGORIE]\na.kat=A\r\nuzytkownik.kat=Kategoria użytkownika"},
        {"no section", "[INNE]\r\nx=1",
         "[INNE]\r\nx=1\r\n[KATEGORIE]\r\nuzytkownik.kat=Kategoria użytkownika\r\n"},
        {"other value replaced", "[KATEGORIE]\r\nUZYTKOWNIK.KAT=Moje\r\nb.kat=B\r\n",
         "[KATEGORIE]\r\nuzytkownik.kat=Kategoria użytkownika\r\nb.kat=B\r\n"},
    };
    ProgramDir dir;
    for (const Case& c : cases) {
        dir.writeKatFile(QStringLiteral("kat.ini"), cp1250(c.before));
        indexIn(dir).establish(key, value);
        EXPECT_EQ(dir.readKatFile(QStringLiteral("kat.ini")), cp1250(c.after)) << c.name;
    }
}

// The bytes of a literal, NULs included, without its terminating NUL.
template <std::size_t N>
QByteArray bytes(const char (&text)[N]) {
    // N counts the terminating NUL, hence N - 1. Without an explicit length QByteArray would stop
    // at the first NUL inside the text.
    return QByteArray(text, N - 1);
}
// N - 1 units of two bytes, so a text of two characters gives four bytes. They come in the
// machine's own byte order, which agrees with the mark FF FE on a little-endian machine.
template <std::size_t N>
QByteArray utf16Bytes(const char16_t (&text)[N]) {
    return QByteArray(reinterpret_cast<const char*>(text), (N - 1) * 2);
}

// A NUL cuts the line it stands in, and a write owns only its own line: every other byte, past
// the NUL too, stays where it was; a UTF-16 file stays UTF-16.
TEST(KatIndex, WritesKeepEveryByteAfterANul) {
    const QByteArray entry = cp1250(QStringLiteral("uzytkownik.kat=Kategoria użytkownika"));
    // kat.ini saved as UTF-16 by an editor: a NUL after nearly every byte.
    const QByteArray mark("\xFF\xFE", 2);
    const QByteArray utf16 = mark + utf16Bytes(u"[KATEGORIE]\r\na.kat=Zwierzęta\r\n");
    struct Case {
        const char* name;
        QByteArray before;
        std::function<void(const KatIndex&)> write;
        QByteArray after;
    };
    // In the UTF-16 rows the new line must be encoded like the rest and the mark kept. In the
    // others the text behind a NUL stays with its line: it survives edits elsewhere and goes only
    // when that line is deleted. The last row also has a byte FF after the NUL, which must come
    // through unchanged.
    const Case cases[] = {
        {"establish in a UTF-16 file", utf16,
         [](const KatIndex& i) {
             i.establish(QStringLiteral("uzytkownik.kat"), QStringLiteral("Kategoria użytkownika"));
         },
         mark + utf16Bytes(u"[KATEGORIE]\r\na.kat=Zwierzęta\r\nuzytkownik.kat=Kategoria użytkownika\r\n")},
        {"establish after a line holding a NUL", bytes("[KATEGORIE]\r\na.kat=A\0inne\r\nb.kat=B\r\n"),
         [](const KatIndex& i) {
             i.establish(QStringLiteral("uzytkownik.kat"), QStringLiteral("Kategoria użytkownika"));
         },
         bytes("[KATEGORIE]\r\na.kat=A\0inne\r\nb.kat=B\r\n") + entry + "\r\n"},
        {"append to a UTF-16 file", utf16, [](const KatIndex& i) { i.appendLine(QStringLiteral("c.kat=C")); },
         mark + utf16Bytes(u"[KATEGORIE]\r\na.kat=Zwierzęta\r\nc.kat=C\r\n")},
        {"append after a NUL inside a line", bytes("[KATEGORIE]\r\na.kat=A\0inne\r\nb.kat=B"),
         [](const KatIndex& i) { i.appendLine(QStringLiteral("c.kat=C")); },
         bytes("[KATEGORIE]\r\na.kat=A\0inne\r\nb.kat=B\r\nc.kat=C\r\n")},
        {"delete the line holding the NUL", bytes("[KATEGORIE]\r\na.kat=A\0inne\r\nb.kat=B\r\n"),
         [](const KatIndex& i) { i.deleteKey(QStringLiteral("a.kat")); },
         QByteArray("[KATEGORIE]\r\nb.kat=B\r\n")},
        {"delete before a NUL", bytes("[KATEGORIE]\r\na.kat=A\r\nb.kat=B\0\xFF\r\n"),
         [](const KatIndex& i) { i.deleteKey(QStringLiteral("a.kat")); },
         bytes("[KATEGORIE]\r\nb.kat=B\0\xFF\r\n")},
    };
    ProgramDir dir;
    for (const Case& c : cases) {
        dir.writeKatFile(QStringLiteral("kat.ini"), c.before);
        c.write(indexIn(dir));
        // Compared as hex, so that NULs and non-ASCII bytes are visible in a failure message.
        EXPECT_EQ(dir.readKatFile(QStringLiteral("kat.ini")).toHex(' ').toStdString(),
                  c.after.toHex(' ').toStdString())
            << c.name;
    }
}

}  // namespace
}  // namespace quellmar
