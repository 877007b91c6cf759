#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>
#include <cstdlib>
#include <string>

#include "errors/Errors.h"
#include "text/Cp1250.h"
#include "text/PolishOrder.h"
#include "text/PolishText.h"

namespace quellmar {
namespace {

TEST(Cp1250, EveryByteRoundTrips) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) {
        all.append(char(b));
    }
    const QString text = fromCp1250(all);
    // Each byte must decode to exactly one UTF-16 unit, the zero byte included, before the way
    // back is worth checking.
    ASSERT_EQ(text.size(), 256);
    QByteArray back;
    ASSERT_TRUE(toCp1250(text, back));
    EXPECT_EQ(back, all);
}

TEST(Cp1250, PolishLettersAndUndefinedBytes) {
    struct Case {
        unsigned char byte;
        char16_t unicode;
    };
    // Bytes such as 0x81 have no character in the code page and become the control character of
    // the same number, U+0081, so they are not lost in decoding.
    const Case cases[] = {
        {0xA5, u'Ą'}, {0xC6, u'Ć'},   {0xCA, u'Ę'},   {0xA3, u'Ł'},   {0xD1, u'Ń'},   {0xD3, u'Ó'},
        {0x8C, u'Ś'}, {0x8F, u'Ź'},   {0xAF, u'Ż'},   {0xB9, u'ą'},   {0xE6, u'ć'},   {0xEA, u'ę'},
        {0xB3, u'ł'}, {0xF1, u'ń'},   {0xF3, u'ó'},   {0x9C, u'ś'},   {0x9F, u'ź'},   {0xBF, u'ż'},
        {0x80, u'€'}, {0x81, 0x0081}, {0x83, 0x0083}, {0x88, 0x0088}, {0x90, 0x0090}, {0x98, 0x0098},
    };
    for (const Case& c : cases) {
        const QString s = fromCp1250(QByteArray(1, char(c.byte)));
        EXPECT_EQ(s.at(0).unicode(), c.unicode) << "byte " << int(c.byte);
    }
}

TEST(Cp1250, RefusesCharactersItCannotHold) {
    QByteArray out;
    // One character outside the page refuses the whole text, even though the five before it could
    // be encoded.
    EXPECT_FALSE(toCp1250(QStringLiteral("ŻABA ж"), out));
    EXPECT_FALSE(toCp1250(QStringLiteral("À"), out));  // Latin-1, but not in the Central European page
    EXPECT_THROW(toCp1250OrThrow(QStringLiteral("日本")), EncodingError);
    EXPECT_TRUE(isCp1250Char(QChar(u'ż')));
    EXPECT_FALSE(isCp1250Char(QChar(u'ж')));
}

TEST(PolishText, UpperCasesOnlyLatinAndPolishLetters) {
    EXPECT_EQ(polishUpper(QStringLiteral("żółty")), QStringLiteral("ŻÓŁTY"));
    EXPECT_EQ(polishUpper(QStringLiteral("ąćęłńóśźż abc-xyz 12")), QStringLiteral("ĄĆĘŁŃÓŚŹŻ ABC-XYZ 12"));
    // Other accented letters stay as they are.
    EXPECT_EQ(polishUpper(QStringLiteral("éäš")), QStringLiteral("éäš"));
}

// The keyboard's 32 letters in lower case, as the youngest players read them first. The pairs are
// written out, not derived from another case mapping, so that a letter mapped wrongly or missed shows.
TEST(PolishText, LowerCasesEveryKeyboardLetterAndNothingElse) {
    const std::pair<char16_t, char16_t> letters[] = {
        {u'A', u'a'}, {u'Ą', u'ą'}, {u'B', u'b'}, {u'C', u'c'}, {u'Ć', u'ć'}, {u'D', u'd'}, {u'E', u'e'},
        {u'Ę', u'ę'}, {u'F', u'f'}, {u'G', u'g'}, {u'H', u'h'}, {u'I', u'i'}, {u'J', u'j'}, {u'K', u'k'},
        {u'L', u'l'}, {u'Ł', u'ł'}, {u'M', u'm'}, {u'N', u'n'}, {u'Ń', u'ń'}, {u'O', u'o'}, {u'Ó', u'ó'},
        {u'P', u'p'}, {u'R', u'r'}, {u'S', u's'}, {u'Ś', u'ś'}, {u'T', u't'}, {u'U', u'u'}, {u'W', u'w'},
        {u'Y', u'y'}, {u'Z', u'z'}, {u'Ź', u'ź'}, {u'Ż', u'ż'},
    };
    ASSERT_EQ(std::size(letters), size_t(32));
    for (const auto& [upper, lower] : letters) {
        const QString name = QString(QChar(upper));
        EXPECT_EQ(polishLower(QChar(upper)), QChar(lower)) << name.toStdString();
        EXPECT_EQ(polishUpper(QChar(lower)), QChar(upper)) << name.toStdString();
        // A lower-case letter stays as it is.
        EXPECT_EQ(polishLower(QChar(lower)), QChar(lower)) << name.toStdString();
    }
    const std::pair<QString, QString> texts[] = {
        {QStringLiteral("ŻÓŁTY"), QStringLiteral("żółty")},
        {QStringLiteral("QVX"), QStringLiteral("qvx")},  // stored words may hold them
        {QStringLiteral("Nowa gra 12-ÉÄŠ"), QStringLiteral("nowa gra 12-ÉÄŠ")},
        {QString(), QString()},
    };
    for (const auto& [text, lower] : texts) {
        EXPECT_EQ(polishLower(text), lower) << text.toStdString();
    }
}

// Neither the process's locale nor Qt's default one changes the mapping: under a Turkish locale
// I stays i and not a dotless ı.
TEST(PolishText, LowerCaseIgnoresTheLocale) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const char* const oldLang = std::getenv("LC_ALL");
    const std::string keptLang = oldLang ? oldLang : "";
    setenv("LC_ALL", "tr_TR.UTF-8", 1);
    std::setlocale(LC_ALL, "");
    const QString lower = polishLower(QStringLiteral("IŁI"));
    const QChar single = polishLower(QChar(u'I'));
    QLocale::setDefault(before);
    if (oldLang) {
        setenv("LC_ALL", keptLang.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(lower, QStringLiteral("iłi"));
    EXPECT_EQ(single, QChar(u'i'));
}

// Ą, Ł and Ź are letters of their own here, not accented variants: ŁYK comes before MAK although
// the code point of Ł, U+0141, is higher than that of M. Case must not decide either: kot comes
// before KOTY although k has a higher code than K.
TEST(PolishText, OrderIsPolishAlphabeticalIgnoringCase) {
    const PolishOrder order;
    const std::pair<QString, QString> ascending[] = {
        {QString(), QStringLiteral("A")},
        {QStringLiteral("A"), QStringLiteral("Ą")},
        {QStringLiteral("Ą"), QStringLiteral("B")},
        {QStringLiteral("LAS"), QStringLiteral("ŁAS")},
        {QStringLiteral("ŁYK"), QStringLiteral("MAK")},
        {QStringLiteral("Z"), QStringLiteral("Ź")},
        {QStringLiteral("Ź"), QStringLiteral("Ż")},
        {QStringLiteral("KOT"), QStringLiteral("KOTY")},
        {QStringLiteral("kot"), QStringLiteral("KOTY")},
        {QStringLiteral("OSA"), QStringLiteral("ÓSMY")},
    };
    for (const auto& [a, b] : ascending) {
        EXPECT_LT(order.compare(a, b), 0) << a.toStdString() << " < " << b.toStdString();
        EXPECT_GT(order.compare(b, a), 0);
    }
    EXPECT_EQ(order.compare(QStringLiteral("żaba"), QStringLiteral("ŻABA")), 0);
}

// The letter ranks a sort may go by say what the order says: a letter's place decides wherever
// two texts' letters first differ, whatever follows, and a text of ranked letters comes before a
// longer one that begins with it.
TEST(PolishText, LetterRanksAgreeWithTheOrder) {
    const PolishOrder order;
    const PolishOrder::LetterRanks& ranks = PolishOrder::cp1250LetterRanks();
    QList<std::pair<QString, int>> letters;
    for (int b = 0; b < 256; ++b) {
        if (ranks[size_t(b)] != 0) {
            letters.append({fromCp1250(QByteArray(1, char(b))), ranks[size_t(b)]});
        }
    }
    // 26 Latin and 9 Polish letters in two cases: 35 * 2 = 70. Bytes of rank 0 were left out
    // above.
    ASSERT_EQ(letters.size(), 70);
    const QStringList tails = {QString(),           QStringLiteral("a"),      QStringLiteral("ż"),
                               QStringLiteral("-"), QStringLiteral("\u00AD"), QStringLiteral(" z"),
                               QStringLiteral("1")};
    for (const auto& [x, rx] : letters) {
        for (const auto& [y, ry] : letters) {
            for (const QString& tx : tails) {
                for (const QString& ty : {tails.front(), tails.back(), QStringLiteral("ą")}) {
                    // With x = a, tx = ż, y = b and ty empty, każ is compared with Kb: a against b
                    // must decide, whatever the tails hold. Equal ranks are not checked here,
                    // because then the tails would decide.
                    const int c = order.compare(QStringLiteral("k") + x + tx, QStringLiteral("K") + y + ty);
                    if (rx != ry) {
                        ASSERT_EQ(c < 0, rx < ry) << (x + tx).toStdString() << " " << (y + ty).toStdString();
                        ASSERT_NE(c, 0);
                    }
                }
            }
            if (rx == ry) {
                ASSERT_EQ(order.compare(x, y), 0) << x.toStdString() << " " << y.toStdString();
            }
            ASSERT_LT(order.compare(x, x + y), 0) << x.toStdString() << " " << y.toStdString();
            ASSERT_LT(
                order.compare(QStringLiteral("ala") + x, QStringLiteral("ALA") + x + y + QStringLiteral("-")),
                0);
        }
    }
    // UTF-8 text is ranked by its ASCII letters only.
    const PolishOrder::LetterRanks& ascii = PolishOrder::asciiLetterRanks();
    // From 0x80 on, bytes are parts of multi-byte UTF-8 sequences and no letters by themselves, so
    // their rank must be 0.
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(ascii[size_t(b)], b < 0x80 ? ranks[size_t(b)] : 0) << b;
    }
}

}  // namespace
}  // namespace quellmar
