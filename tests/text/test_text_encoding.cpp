/*
 * Checks how a text's encoding is found from its bytes and how lines pass between file bytes and
 * QString. Utf8Check and MarklessEncoding are fed a text in pieces and carry their state from one
 * feed to the next, so the tests expect one answer whether the text comes whole or cut in two. For
 * a text without a mark, detectEncoding has to agree with MarklessEncoding. toLineBytes then gives
 * the line form, which is UTF-8 for UTF-8 and UTF-16 files and the unchanged bytes for
 * Windows-1250; decodeLine and encodeLineOrThrow convert between that form and QString.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <algorithm>

#include "errors/Errors.h"
#include "text/Cp1250.h"
#include "text/TextEncoding.h"

namespace quellmar {
namespace {

// Valid UTF-8 with a multi-byte sequence, checked whole and cut in two at every byte.
TEST(Utf8Check, TellsUtf8FromOtherBytesWhereverTheyAreCut) {
    struct Case {
        const char* name;
        QByteArray bytes;
        // The answer for the bytes on their own: plain ASCII and the empty text count as false,
        // since they hold no multi-byte sequence.
        bool utf8;
    };
    // A hex escape takes in as many hex digits as follow it, so a byte followed by a letter such
    // as A has to be split into two literals.
    const Case cases[] = {
        {"empty", "", false},
        {"ASCII only", "KOT I PIES, a long line of plain letters", false},
        {"Polish in UTF-8", "\xC5\xBB\xC3\x93\xC5\x81W", true},
        {"after a long ASCII run", "abcdefghijklmnopqrstuvwxyz0123456789\xC4\x85", true},
        {"three bytes", "\xE2\x82\xAC", true},
        {"four bytes", "\xF0\x9F\x98\x80", true},
        {"largest", "\xF4\x8F\xBF\xBF", true},
        {"Polish in Windows-1250", "\xAF\xD3\xA3W", false},
        {"lone continuation", "A\x85", false},
        {"overlong two bytes", "\xC0\x80", false},
        {"overlong C1", "\xC1\xBF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"last before the surrogates", "\xED\x9F\xBF", true},
        {"overlong four bytes", "\xF0\x80\x80\x80", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"F5 lead", "\xF5\x80\x80\x80", false},
        {"cut short at the end", "\xC5\xBB\xC5", false},
        {"lead then ASCII",
         "\xC5"
         "A",
         false},
        {"valid then Windows-1250", "\xC5\xBB \xB9", false},
    };
    // Polish text in UTF-8 around each case, so that the case falls at every place of the blocks
    // of sixteen bytes that long texts are checked in, and across two of them.
    const QByteArray polish = QStringLiteral("żółw i wąż, ").toUtf8();
    for (const Case& c : cases) {
        // The Polish text around the case brings multi-byte sequences of its own, so the empty and
        // ASCII-only cases turn into valid UTF-8 here, while a case with a bad high byte still
        // spoils the whole.
        const bool valid =
            c.utf8 || !std::any_of(c.bytes.begin(), c.bytes.end(), [](char b) { return b & 0x80; });
        // One repeat is 17 bytes, so four give 68, enough for the 48 lengths taken from them. As
        // 17 is one more than a block, the letters shift by a byte from block to block, and each
        // of the sixteen block offsets is still reached after the skips below.
        const QByteArray before = polish.repeated(4);
        for (qsizetype lead = 0; lead < 48; ++lead) {
            // Bytes of the form 10xxxxxx continue a character. Cutting before one would leave a
            // letter open ahead of the case and make a valid text invalid.
            if ((before[lead] & 0xC0) == 0x80) {
                continue;  // inside a letter
            }
            const QByteArray text = before.first(lead) + c.bytes + polish.repeated(3);
            for (const auto vectors :
                 {Utf8Check::Vectors::Widest, Utf8Check::Vectors::Narrow, Utf8Check::Vectors::None}) {
                Utf8Check whole(vectors);
                whole.feed(text);
                ASSERT_EQ(whole.isUtf8(), valid)
                    << c.name << ", after " << lead << " bytes, vectors " << int(vectors);
            }
            // A step of 7 shares no factor with 16, so the cuts fall at varying places of a block.
            // The cut at 0 also feeds an empty first piece, which must not change the answer.
            for (qsizetype cut = 0; cut <= text.size(); cut += 7) {
                Utf8Check pieces;
                pieces.feed(QByteArrayView(text).first(cut));
                pieces.feed(QByteArrayView(text).sliced(cut));
                ASSERT_EQ(pieces.isUtf8(), valid) << c.name << ", after " << lead << " bytes, cut at " << cut;
            }
        }
        // Ending the text: a character left open at the end is not UTF-8.
        Utf8Check ending;
        ending.feed(polish.repeated(3) + c.bytes);
        EXPECT_EQ(ending.isUtf8(), valid && !c.bytes.endsWith("\xC5")) << c.name << " at the end";
        // With nothing around the case, the expected answer is its own flag. The four-byte
        // character, for one, is cut at 0 to 4, so an unfinished sequence has to survive between
        // two feeds.
        for (qsizetype cut = 0; cut <= c.bytes.size(); ++cut) {
            Utf8Check check;
            check.feed(QByteArrayView(c.bytes).first(cut));
            check.feed(QByteArrayView(c.bytes).sliced(cut));
            EXPECT_EQ(check.isUtf8(), c.utf8) << c.name << ", cut at " << cut;
        }
        // None of these cases begins with a mark, and each valid one has a byte such as C5 or E2
        // that is no Polish letter in Windows-1250, so the stricter rule for files without a mark
        // gives the same result.
        EXPECT_EQ(detectEncoding(c.bytes, Boms::All), c.utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1250)
            << c.name;
    }
}

// A file without a mark: UTF-8 only when valid with a multi-byte sequence and its first line
// with a byte above 127 holds a byte that no Windows-1250 Polish letter has.
TEST(MarklessEncoding, TheFirstLineWithHighBytesDecidesWhereverTheTextIsCut) {
    struct Case {
        const char* name;
        QByteArray bytes;
        TextEncoding encoding;
    };
    const QByteArray polishUtf8 = QStringLiteral("ŻÓŁW\r\nźrebię\r\n").toUtf8();
    // CA AF shows why validity is not enough: CA opens a two-byte sequence and AF continues it,
    // yet in Windows-1250 they are Ę and Ż. As both are Polish letters, the line is taken for
    // Windows-1250. In UTF-8, Ż is C5 BB, and C5 is no Polish letter, which decides the other way.
    const Case cases[] = {
        {"KSIĘŻYC in Windows-1250 is valid UTF-8", "KSI\xCA\xAFYC\r\n", TextEncoding::Windows1250},
        {"NÓŻ and STÓŁ", "N\xD3\xAF\r\nST\xD3\xA3\r\nWIDELEC\r\n", TextEncoding::Windows1250},
        {"small letters: ęź", "\xEA\x9F\r\n", TextEncoding::Windows1250},
        {"no line end after the Polish line", "KOT\r\nN\xD3\xAF", TextEncoding::Windows1250},
        {"Windows-1250 that is no UTF-8", "\xAF\xD3\xA3W\r\n", TextEncoding::Windows1250},
        {"ASCII lines, then the Polish one", "KOT\r\nPIES\nMYSZ\rGR\xCA\xAF\r\n", TextEncoding::Windows1250},
        {"Windows-1250 lines, then UTF-8 ones the game appended",
         QByteArray("KSI\xCA\xAFYC\r\n") + polishUtf8, TextEncoding::Windows1250},
        {"an LF alone ends the first line", QByteArray("N\xD3\xAF\n") + polishUtf8,
         TextEncoding::Windows1250},
        {"a CR alone ends the first line", QByteArray("N\xD3\xAF\r") + polishUtf8, TextEncoding::Windows1250},
        {"Polish in UTF-8", polishUtf8, TextEncoding::Utf8},
        {"UTF-8 ÓŻ after ASCII", "KOT\r\nN\xC3\x93\xC5\xBB\r\n", TextEncoding::Utf8},
        {"German and French in UTF-8",
         "STRA\xC3\x9F"
         "E\r\ncaf\xC3\xA9\r\n",
         TextEncoding::Utf8},
        {"Cyrillic in UTF-8", QStringLiteral("кошка\r\nмышь\r\nсобака\r\n").toUtf8(), TextEncoding::Utf8},
        {"a line with a byte that is no Polish letter decides for UTF-8",
         QStringLiteral("ьж\r\nя\r\n").toUtf8(), TextEncoding::Utf8},
        {"UTF-8 invalid on a later line", QByteArray("\xC5\xBBW\r\nKSI\xCA\xAFYC\r\n\xB9\r\n"),
         TextEncoding::Windows1250},
        // The price of the rule: a first line of such characters alone is taken for Polish.
        {"UTF-8 whose first such line is only я", QStringLiteral("я\r\nкошка\r\n").toUtf8(),
         TextEncoding::Windows1250},
        {"ASCII only", "KOT\r\nPIES\r\n", TextEncoding::Windows1250},
        {"empty", "", TextEncoding::Windows1250},
    };
    // The prefix is 5 times 28, or 140, bytes of complete ASCII lines. They hold no byte above
    // 127, so they cannot be the deciding line and the expected encoding stays the same.
    for (const Case& c : cases) {
        // After a long ASCII run, too, so that the checks meet the bytes in vector blocks.
        for (const QByteArray& text :
             {c.bytes, QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n").repeated(5) + c.bytes}) {
            for (const auto vectors :
                 {Utf8Check::Vectors::Widest, Utf8Check::Vectors::Narrow, Utf8Check::Vectors::None}) {
                MarklessEncoding whole(vectors);
                whole.feed(text);
                EXPECT_EQ(whole.encoding(), c.encoding) << c.name << ", vectors " << int(vectors);
            }
            // Cutting at each byte also separates a CR from its LF and the two halves of a
            // character.
            for (qsizetype cut = 0; cut <= text.size(); ++cut) {
                MarklessEncoding pieces;
                pieces.feed(QByteArrayView(text).first(cut));
                pieces.feed(QByteArrayView(text).sliced(cut));
                ASSERT_EQ(pieces.encoding(), c.encoding) << c.name << ", cut at " << cut;
            }
            EXPECT_EQ(detectEncoding(text, Boms::All), c.encoding) << c.name;
            EXPECT_EQ(detectEncoding(text, Boms::Profile), c.encoding) << c.name;
        }
    }
}

TEST(MarklessEncoding, APolishFirstLineSettlesWithoutReadingFurther) {
    MarklessEncoding markless;
    markless.feed("KOT\r\nKSI\xCA\xAFYC");
    EXPECT_TRUE(markless.stillOpen());  // the line may still go on with another byte
    markless.feed("\r\n");
    EXPECT_FALSE(markless.stillOpen());
    // C5 would speak for UTF-8 and FF can never occur in it, but the answer was settled when the
    // earlier line ended.
    markless.feed("\xC5\xBB\r\n\xFF");  // whatever follows
    EXPECT_EQ(markless.encoding(), TextEncoding::Windows1250);

    MarklessEncoding utf8;
    // C5 is no Polish letter, so this line speaks for UTF-8 and only validity is left to decide.
    // B9 below continues nothing, which ends the matter for Windows-1250.
    utf8.feed("\xC5\xBBW\r\n");
    EXPECT_TRUE(utf8.stillOpen());  // a later byte may still make it invalid
    utf8.feed("\xB9");
    EXPECT_FALSE(utf8.stillOpen());
    EXPECT_EQ(utf8.encoding(), TextEncoding::Windows1250);
}

// The 18 bytes are exactly those of the Polish letters with diacritics in Windows-1250.
TEST(MarklessEncoding, ThePolishBytesAreThoseOfTheEighteenLetters) {
    const QString letters = QStringLiteral("ĄĆĘŁŃÓŚŹŻąćęłńóśźż");
    int polish = 0;
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        const QString text = fromCp1250(QByteArrayView(&byte, 1));
        const bool letter = b >= 0x80 && letters.contains(text);
        EXPECT_EQ(MarklessEncoding::isPolishCp1250Byte(static_cast<unsigned char>(b)), letter) << b;
        polish += letter;
    }
    // The total catches a letter that both the table and the conversion miss, as the comparison
    // byte by byte would then find them in agreement.
    EXPECT_EQ(polish, 18);
}

TEST(TextEncoding, MarksAndTheLineFormRoundTrip) {
    struct Case {
        QByteArray file;
        Boms boms;
        TextEncoding encoding;
        QByteArray lines;
    };
    // The UTF-16 files need an explicit length because they contain NUL bytes. In the
    // little-endian one, 7B 01 is U+017B, Ż, and becomes C5 BB in the line form; 3D D8 00 DE is a
    // surrogate pair that becomes the single character F0 9F 98 80.
    const Case cases[] = {
        {"\xEF\xBB\xBF\xC5\xBBW\r\n", Boms::Profile, TextEncoding::Utf8Bom, "\xC5\xBBW\r\n"},
        {QByteArray("\xFF\xFE\x7B\x01W\0\r\0\n\0", 10), Boms::Profile, TextEncoding::Utf16Le,
         "\xC5\xBBW\r\n"},
        {QByteArray("\xFE\xFF\x01\x7B\0W\0\r\0\n", 10), Boms::All, TextEncoding::Utf16Be, "\xC5\xBBW\r\n"},
        {QByteArray("\xFF\xFE\x3D\xD8\x00\xDE", 6), Boms::All, TextEncoding::Utf16Le, "\xF0\x9F\x98\x80"},
        {"\xAF\xD3\xA3W", Boms::All, TextEncoding::Windows1250, "\xAF\xD3\xA3W"},
    };
    for (const Case& c : cases) {
        const std::string where = c.file.toHex(' ').toStdString();
        EXPECT_EQ(detectEncoding(c.file, c.boms), c.encoding) << where;
        EXPECT_EQ(toLineBytes(c.file, c.encoding), c.lines) << where;
        // The mark is missing from the line form, so getting the same file back means it was
        // written again from the encoding alone.
        EXPECT_EQ(fromLineBytes(c.lines, c.encoding), c.file) << where;
    }
    // A UTF-16 BE mark is no mark in a profile file.
    EXPECT_EQ(detectEncoding(QByteArray("\xFE\xFF\0A", 4), Boms::Profile), TextEncoding::Windows1250);
}

// A line's text, invalid bytes as U+FFFD one per byte, as QString::fromUtf8 gives them; a line
// starting with U+FEFF keeps it, and an unfinished sequence at its end is not dropped.
TEST(TextEncoding, LinesDecodeInvalidUtf8AsQtDoes) {
    struct Case {
        const char* name;
        QByteArray line;
        QString text;
    };
    const QString r(QChar(0xFFFD));
    // C0 cannot start a character and B3 then continues nothing, so the overlong case gives two
    // replacement characters. The three bytes F0 9F 98 likewise give three, not one for the whole
    // unfinished sequence.
    const Case cases[] = {
        {"overlong", "X\xC0\xB3", "X" + r + r},
        {"cut short at the end", "A\xC5", "A" + r},
        {"U+FEFF first, then cut short",
         "\xEF\xBB\xBF"
         "A\xC5",
         QChar(0xFEFF) + QStringLiteral("A") + r},
        {"U+FEFF first, then half of another", "\xEF\xBB\xBF\xEF\xBB", QChar(0xFEFF) + r + r},
        {"U+FEFF twice",
         "\xEF\xBB\xBF\xEF\xBB\xBF"
         "A",
         QString(2, QChar(0xFEFF)) + u'A'},
        {"three of four bytes", "\xEF\xBB\xBF\xF0\x9F\x98", QChar(0xFEFF) + r + r + r},
    };
    for (const Case& c : cases) {
        // Lines of a UTF-16 file are held as UTF-8 too, so the three encodings must decode the
        // same bytes alike.
        for (const TextEncoding encoding :
             {TextEncoding::Utf8, TextEncoding::Utf8Bom, TextEncoding::Utf16Le}) {
            EXPECT_EQ(decodeLine(c.line, encoding), c.text) << c.name << ", encoding " << int(encoding);
        }
    }
}

TEST(TextEncoding, EncodingRefusesWhatTheFileCannotHold) {
    EXPECT_EQ(encodeLineOrThrow(QStringLiteral("Żółw"), TextEncoding::Windows1250),
              QByteArray("\xAF\xF3\xB3w"));
    EXPECT_THROW(encodeLineOrThrow(QStringLiteral("Ω"), TextEncoding::Windows1250), EncodingError);
    // The result is the UTF-8 line form, not the two UTF-16 bytes that the file itself would hold.
    EXPECT_EQ(encodeLineOrThrow(QStringLiteral("Ω"), TextEncoding::Utf16Le), QByteArray("\xCE\xA9"));
    // Half of a surrogate pair has no UTF-8 form and is refused, be it the low half here or the
    // high half below. The emoji between them is a full pair and passes.
    EXPECT_THROW(encodeLineOrThrow(QString(QChar(0xDC00)), TextEncoding::Utf8), EncodingError);
    EXPECT_EQ(encodeLineOrThrow(QStringLiteral("😀"), TextEncoding::Utf8), QByteArray("\xF0\x9F\x98\x80"));
    EXPECT_THROW(encodeLineOrThrow(QString(QChar(0xD800)), TextEncoding::Utf8Bom), EncodingError);
}

}  // namespace
}  // namespace quellmar
