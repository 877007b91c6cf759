/*
 * Checks RegFile, which reads and changes registry text, on byte arrays without a file on disk.
 * What parse() takes in is compared with what toBytes() gives back, and valuesOf(), the shorter
 * way for questions, is held against parse(). Further tests write values and check where the lines
 * land, which names are refused, and what happens when a text outside Windows-1250 turns a
 * REGEDIT4 file into the Unicode form. The inputs are put together from the header, key and value
 * constants and encoded by cp1250() or utf16(), so most comparisons are of exact bytes.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <ostream>

#include "settings/RegFile.h"
#include "settings/RegText.h"
#include "support/TestSupport.h"

// GoogleTest finds this by argument-dependent lookup when a check fails, so it stands in the
// global namespace beside QString and not in the namespace of the tests.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// Shows CR, LF and bytes outside printable ASCII as escapes, so that a difference in line ends or
// marks can be seen in a failure message. A real line break follows each escaped LF, which prints
// a file line by line.
static void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"';
    for (char c : bytes) {
        if (c == '\r') {
            *os << "\\r";
        } else if (c == '\n') {
            *os << "\\n\n";
        } else if (uchar(c) < 0x20 || uchar(c) >= 0x7f) {
            *os << "\\x" << QByteArray(1, c).toHex().toStdString();
        } else {
            *os << c;
        }
    }
    *os << '"';
}

namespace quellmar {
namespace {

using test::cp1250;

const QByteArray kHeader = "REGEDIT4\r\n\r\n";
const QByteArray kUnicodeHeader = "Windows Registry Editor Version 5.00\r\n\r\n";
const QByteArray kKey = "[HKEY_CURRENT_USER\\Brenvale\\Quellmar]\r\n";
const QByteArray kVersion = "\"Version\"=\"2.0\"\r\n";

// Ends with the blank line that closes the key, so a file expected from this helper has it as
// well.
QByteArray withKey(const QByteArray& values) {
    return kHeader + kKey + values + "\r\n";
}

// UTF-16 LE, with the mark regedit writes or without it.
QByteArray utf16(const QByteArray& utf8, bool mark = true) {
    QByteArray bytes = mark ? QByteArray("\xff\xfe") : QByteArray();
    for (QChar c : QString::fromUtf8(utf8)) {
        // The low byte goes first: ż, U+017C, becomes 7c 01. A character beyond U+FFFF is already
        // two QChars and comes out as a surrogate pair.
        bytes += char(c.unicode() & 0xff);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

// toBytes() may give nothing; the marker put in its place equals no expected file, so the
// comparison fails with a readable message.
QByteArray bytesOf(const RegFile& file) {
    return file.toBytes().value_or("<cannot be encoded>");
}

// A file the game reads and leaves unchanged keeps every byte, whatever its encoding and line
// ends; only NULs after the text, which are padding, are dropped.
TEST(RegFile, AFileLeftUnchangedGivesBackItsBytes) {
    // Lines of another program, among them one that is no value and a list with bad hex digits.
    // They have to come back as they are even though they cannot be understood.
    const QByteArray foreign = cp1250(QStringLiteral(
        "; scalone ręcznie\r\n[HKEY_CURRENT_USER\\Software\\Inna gra]\r\n\"Dźwięk\"=dword:00000001\r\n"
        "to nie jest wartość\r\n\"Lista\"=hex:zz\r\n\r\n"));
    struct Case {
        const char* what;
        QByteArray bytes;
        QByteArray out;  // what comes back
        bool unicode;
    };
    const QByteArray wideFile = utf16(kUnicodeHeader + kKey + "\"Ścieżka\"=\"/музыка/ż.mid\"\r\n" + kVersion);
    // The last column follows the header and not the encoding: REGEDIT4 stored as UTF-16 is not
    // the Unicode form, while the 5.00 header stored in Windows-1250 is. Literals with a NUL
    // inside are given their length, such as 13, because without it the array would end at the
    // NUL.
    const Case cases[] = {
        {"regedit's layout beside another program's key",
         kHeader + foreign + kKey + kVersion + "\r\n",
         {},
         false},
        {"LF line ends, none after the last line",
         "REGEDIT4\n\n[HKEY_CURRENT_USER\\Brenvale\\Quellmar]\n"
         "\"Version\"=\"2.0\"",
         {},
         false},
        {"lone CR line ends",
         "REGEDIT4\r\r[HKEY_CURRENT_USER\\Brenvale\\Quellmar]\r\"Version\"=\"2.0\"\r\r",
         {},
         false},
        {"blanks, a comment and a wrapped list",
         withKey(" \t\"Version\" = \"2.0\" ; ręcznie\r\n"
                 "\"Bin\"=hex:01, 02,\\\n\t03\r\n"),
         {},
         false},
        {"the bytes Windows-1250 leaves undefined and a NUL inside a line",
         kHeader + QByteArray("; \x81\x83\x88\x90\x98 \0 x\r\n", 13) + kKey + kVersion,
         {},
         false},
        {"a UTF-8 mark", "\xef\xbb\xbf" + kHeader + "; zażółć\r\n" + kKey + kVersion, {}, false},
        {"UTF-8 marked twice", "\xef\xbb\xbf\xef\xbb\xbf" + withKey(kVersion), {}, false},
        {"UTF-16 marked twice", "\xff\xfe" + utf16(kUnicodeHeader + kKey + kVersion), {}, true},
        {"UTF-8 holding bytes that are no UTF-8 and a second mark",
         "\xef\xbb\xbf" + kHeader +
             "; \xff\xc3 \xed\xa0\x80 \xe0\x80\xaf \xf4\x90\x80\x80 \xef\xbb\xbf \xf0\x9f\x8e\xb5\r\n" +
             kKey + "\"B\"=\"\xc5\xbc\x80\"\r\n" + kVersion,
         {},
         false},
        {"UTF-16 LE with its mark, the 5.00 form", wideFile, {}, true},
        {"UTF-16 LE without a mark", utf16(withKey(kVersion), false), {}, false},
        {"the 5.00 header in Windows-1250", kUnicodeHeader + kKey + kVersion, {}, true},
        {"empty", "", {}, false},
        {"NULs after the text", withKey(kVersion) + QByteArray(9, '\0'), withKey(kVersion), false},
        {"NUL units after UTF-16 text", wideFile + QByteArray(6, '\0'), wideFile, true},
        {"NUL units and half a unit after UTF-16 text", wideFile + QByteArray(6, '\0') + '$', wideFile, true},
        {"an odd NUL after UTF-16 text", wideFile + QByteArray(3, '\0'), wideFile, true},
    };
    for (const Case& c : cases) {
        const auto file = RegFile::parse(c.bytes);
        ASSERT_TRUE(file) << c.what;
        // Rows that leave `out` as {} hold a null array and expect their own bytes back; the rows
        // with NULs after the text name the shorter result.
        EXPECT_EQ(bytesOf(*file), c.out.isNull() ? c.bytes : c.out) << c.what;
        EXPECT_EQ(file->isUnicode(), c.unicode) << c.what;
        // Asked in lower case although the files spell it "Version", so the lookup has to ignore
        // letter case.
        EXPECT_EQ(file->values().readString(QStringLiteral("version")),
                  QString(c.bytes.isEmpty() ? "" : "2.0"))
            << c.what;
    }
}

// Questions take a shorter way than writes: lines of other keys are dropped as bytes before the
// text is decoded. Both ways must find the same values.
TEST(RegFile, QuestionsFindTheValuesAWriteFinds) {
    // Uses the same value name S as our key, so a reader that confuses the keys gives "inny" and
    // not a mere blank.
    const QByteArray other = "[HKEY_CURRENT_USER\\Inny]\r\n\"S\"=\"inny\"\r\n";
    struct Case {
        const char* what;
        QByteArray bytes;
        QString ours;  // what S reads in our key
    };
    // A key line counts even when the line before it ends in a continuation mark: another key's
    // open list does not hide our key, and our own open list gives S no value and does not run on
    // into the next key. A NUL after the closing bracket makes the line something other than our
    // key line, so the S below it is not ours.
    const Case cases[] = {
        {"our key between others with the same name",
         kHeader + other + kKey +
             "\"S\"=\"nasz\"\r\n\r\n[HKEY_CURRENT_USER\\Brenvale]\r\n\"S\"=\"wyżej\"\r\n",
         "nasz"},
        {"our key twice: the later line wins",
         withKey("\"S\"=\"pierwszy\"\r\n") + other + kKey + "\"S\"=\"drugi\"", "drugi"},
        {"a removal in the second part of our key", withKey("\"S\"=\"x\"\r\n") + other + kKey + "\"S\"=-\r\n",
         ""},
        {"blanks around the key line, letters in other case",
         kHeader + other + " \t[hkey_current_user\\BRENVALE\\quellmar] \t\r\n\"S\"=\"nasz\"\r\n", "nasz"},
        {"a key line after blanks ends our key", kHeader + kKey + "\"S\"=\"nasz\"\r\n\t" + other, "nasz"},
        {"brackets inside values",
         kHeader + "[HKEY_CURRENT_USER\\Inny]\r\n\"T\"=\"a\r\n [b\"\r\n" + kKey + "\"S\"=\"[nasz] [\"\r\n",
         "[nasz] ["},
        {"a value before any key", kHeader + "\"S\"=\"poza\"\r\n" + kKey + "\"X\"=\"y\"\r\n", ""},
        {"a sub-key is another key",
         withKey("") + "[HKEY_CURRENT_USER\\Brenvale\\Quellmar\\Pod]\r\n\"S\"=\"x\"\r\n", ""},
        {"another key's list continued onto our key line",
         kHeader + "[HKEY_CURRENT_USER\\Inny]\r\n\"B\"=hex:01,\\\r\n" + kKey + "\"S\"=\"nasz\"\r\n", "nasz"},
        {"our list continued onto another key's line", kHeader + kKey + "\"S\"=hex(1):61,00,\\\r\n" + other,
         ""},
        {"a NUL after the key line", kHeader + kKey.chopped(2) + QByteArray("\0\r\n\"S\"=\"x\"\r\n", 12), ""},
        {"Windows-1250 letters in a key line",
         kHeader + cp1250(QStringLiteral("[HKEY_CURRENT_USER\\Ćma]\r\n")) + "\"S\"=\"x\"\r\n" + kKey +
             "\"S\"=\"nasz\"\r\n",
         "nasz"},
        {"a UTF-8 mark and lone CRs",
         "\xef\xbb\xbfREGEDIT4\r\r[HKEY_CURRENT_USER\\Inny]\r\"S\"=\"x\"\r" + kKey.chopped(2) +
             "\r\"S\"=\"nasz\"",
         "nasz"},
        {"the 5.00 header in Windows-1250", kUnicodeHeader + other + kKey + "\"S\"=\"nasz\"\r\n", "nasz"},
        {"UTF-16", utf16(kHeader + other + kKey + "\"S\"=\"nasz\"\r\n"), "nasz"},
    };
    for (const Case& c : cases) {
        const auto full = RegFile::parse(c.bytes);
        const auto questions = RegFile::valuesOf(c.bytes);
        ASSERT_TRUE(full && questions) << c.what;
        // The two ways are compared over all values first. The literal on the next line catches
        // the case where both are wrong in the same way.
        EXPECT_EQ(*questions, full->values()) << c.what;
        EXPECT_EQ(questions->readString(QStringLiteral("S")), c.ours) << c.what;
    }
    // Both ways have to refuse the same files: no header at all, a blank line before the header,
    // and a header of another number.
    for (const QByteArray& none : {kKey + kVersion, "\r\n" + withKey(kVersion), "REGEDIT5\r\n" + kKey}) {
        EXPECT_FALSE(RegFile::parse(none)) << none.constData();
        EXPECT_FALSE(RegFile::valuesOf(none)) << none.constData();
    }
}

// A name regedit could not read back is refused, and the file stays exactly as it was: in
// particular a name that would also have turned the file into the Unicode form leaves it
// REGEDIT4.
TEST(RegFile, ANameThatCannotBeWrittenLeavesTheFileAsItWas) {
    const QByteArray before = withKey(kVersion);
    // Each name holds a line break or a NUL, which would cut the line in two or end it early. The
    // last one is Cyrillic as well, so the refusal has to come before the file is turned into the
    // Unicode form.
    for (const QString& name : {QStringLiteral("a\rb"), QStringLiteral("a\nb"),
                                QStringView(u"a\0b", 3).toString(), QStringLiteral("Жук\r\n")}) {
        auto file = RegFile::parse(before);
        ASSERT_TRUE(file);
        EXPECT_FALSE(file->setValue(name, {4, QByteArray(4, '\1')}));
        EXPECT_FALSE(file->setString(name, QStringLiteral("Жук")));
        EXPECT_EQ(bytesOf(*file), before);
        EXPECT_FALSE(file->isUnicode());
        // A refused write leaves the document usable: the next ordinary write finds its line as if
        // nothing had been tried.
        EXPECT_TRUE(file->setString(QStringLiteral("Version"), QStringLiteral("2.1")));
        EXPECT_EQ(bytesOf(*file), withKey("\"Version\"=\"2.1\"\r\n"));
    }
}

// Several changes to one document, one of them turning it Unicode: each lands where the text
// then says, not where an earlier text said.
TEST(RegFile, ChangesOneAfterAnotherEachFindTheirLines) {
    // A RegFile made from nothing starts as a REGEDIT4 file; the first write adds our key, as the
    // bytes checked below show.
    RegFile file;
    ASSERT_TRUE(file.setValue(QStringLiteral("A"), {4, QByteArray("\1\0\0\0", 4)}));
    ASSERT_TRUE(file.setString(QStringLiteral("B"), QStringLiteral("bę")));
    // Finds the line of "A" in spite of the letter case, replaces it where it stands and keeps the
    // old spelling of the name.
    ASSERT_TRUE(file.setValue(QStringLiteral("a"), {3, "\xff"}));
    EXPECT_EQ(bytesOf(file), cp1250(QString::fromUtf8(withKey("\"A\"=hex:ff\r\n\"B\"=\"bę\"\r\n"))));
    ASSERT_TRUE(file.setString(QStringLiteral("C"), QStringLiteral("Жук")));
    // The file is Unicode by now, so the data is UTF-16: %A% and its NUL take eight bytes,
    // 25,00,41,00,25,00,00,00. The line of A is still the first, although the text around it has
    // been encoded anew.
    ASSERT_TRUE(file.setValue(QStringLiteral("A"), {2, utf16("%A%", false) + QByteArray(2, '\0')}));
    EXPECT_EQ(bytesOf(file),
              utf16(kUnicodeHeader + kKey +
                    "\"A\"=hex(2):25,00,41,00,25,00,00,00\r\n\"B\"=\"bę\"\r\n\"C\"=\"Жук\"\r\n\r\n"));
    const SettingsValues values = file.values();
    EXPECT_EQ(values.readString(QStringLiteral("A")), QStringLiteral("%A%"));
    EXPECT_EQ(values.readString(QStringLiteral("B")), QStringLiteral("bę"));
    EXPECT_EQ(values.readString(QStringLiteral("C")), QStringLiteral("Жук"));
}

// Turning a REGEDIT4 file into the Unicode form changes no value: a line that REGEDIT4 passes
// over (a name or a string Windows-1250 cannot hold) would read as a value under the 5.00
// header, so it is kept as a comment; a value keeps its meaning, whatever its name holds.
TEST(RegFile, TheUnicodeFormChangesNoValue) {
    // These lines come first in the key and a later line of the same name wins, so a line that
    // wakes up under the new header would replace one of these values and show in the comparison.
    const QByteArray earlier = "\"Category\"=\"zwierzeta.kat\"\r\n\"SoundDir\"=\"/gry/a.mid\"\r\n";
    struct Case {
        const char* what;
        QByteArray line;  // UTF-8, after `earlier` in our key
        QString name;     // a value the line names
        QString kept;     // the line in the Unicode form, with its line end
    };
    // The name "ſoundDir" begins with U+017F, which folds to s. A byte that is no UTF-8, here ff,
    // is carried as the lone surrogate U+DCFF. In the text list each byte becomes a UTF-16 unit,
    // so 41,42,00 turns into 41,00,42,00,00,00 and still reads as AB.
    const Case cases[] = {
        {"a string outside Windows-1250", "\"Category\"=\"М.kat\"\r\n", QStringLiteral("Category"),
         QStringLiteral(";\"Category\"=\"М.kat\"\r\n")},
        {"a name outside Windows-1250", " \"Категория\"=dword:00000001\r\n", QStringLiteral("Категория"),
         QStringLiteral("; \"Категория\"=dword:00000001\r\n")},
        {"a name that folds to one of ours", "\"ſoundDir\"=\"/inna.mid\"\r\n", QStringLiteral("SoundDir"),
         QStringLiteral(";\"ſoundDir\"=\"/inna.mid\"\r\n")},
        {"a removal by a name that folds to one of ours", "\"ſoundDir\"=-\r\n", QStringLiteral("SoundDir"),
         QStringLiteral(";\"ſoundDir\"=-\r\n")},
        {"a byte that is no UTF-8 in a string", "\"Category\"=\"\xff.kat\"\r\n", QStringLiteral("Category"),
         QStringLiteral(";\"Category\"=\"") + QChar(0xdcff) + QStringLiteral(".kat\"\r\n")},
        {"a list continued from a line that is no value", "\"Категория\"=hex:01,\\\r\n  02\r\n",
         QStringLiteral("Категория"), QStringLiteral(";\"Категория\"=hex:01,\\\r\n  02\r\n")},
        {"a text list named with a NUL", QByteArray("\"a\0b\"=hex(2):41,42,00\r\n", 23),
         QStringView(u"a\0b", 3).toString(),
         QStringView(u"\"a\0b\"=hex(2):41,00,42,00,00,00\r\n", 32).toString()},
        {"a comment already", "; \"Category\"=\"М.kat\"\r\n", QStringLiteral("Category"),
         QStringLiteral("; \"Category\"=\"М.kat\"\r\n")},
    };
    const QStringList names = {QStringLiteral("Category"), QStringLiteral("SoundDir")};
    // A file marked twice reads its header after both marks, before and after.
    for (const QByteArray& mark : {QByteArray("\xef\xbb\xbf"), QByteArray("\xef\xbb\xbf\xef\xbb\xbf")}) {
        for (const Case& c : cases) {
            const QByteArray bytes = mark + withKey(earlier + c.line);
            auto file = RegFile::parse(bytes);
            ASSERT_TRUE(file) << c.what;
            const SettingsValues before = file->values();
            // The Cyrillic path is what forces the change of form; Path occurs in none of the
            // rows, so it disturbs no value compared below.
            ASSERT_TRUE(file->setString(QStringLiteral("Path"), QStringLiteral("/Игры/quellmar"))) << c.what;
            ASSERT_TRUE(file->isUnicode()) << c.what;
            // Read again from the encoded bytes and not from the object just changed, so that a
            // mistake in encoding shows too.
            const auto after = RegFile::valuesOf(bytesOf(*file));
            ASSERT_TRUE(after) << c.what;
            for (const QString& name : names + QStringList{c.name}) {
                EXPECT_EQ(after->valueExists(name), before.valueExists(name))
                    << c.what << " " << name.toStdString();
                EXPECT_EQ(after->dataType(name), before.dataType(name))
                    << c.what << " " << name.toStdString();
                // Strings are compared by their text and not by their data, because the data of a
                // text list doubles in width when the form changes.
                if (before.dataType(name) == ValueType::Sz || before.dataType(name) == ValueType::ExpandSz) {
                    EXPECT_EQ(after->readString(name), before.readString(name))
                        << c.what << " " << name.toStdString();
                }
            }
            EXPECT_EQ(after->readString(QStringLiteral("Path")), QStringLiteral("/Игры/quellmar")) << c.what;
            // The values alone would also agree if the line had been deleted, so its commented
            // form is looked for in the bytes.
            EXPECT_TRUE(bytesOf(*file).contains(regtext::toUtf16Le(c.kept))) << c.what;
        }
    }
}

}  // namespace
}  // namespace quellmar
