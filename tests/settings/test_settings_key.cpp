/*
 * Runs SettingsKey and the start-up functions of the settings against real files in a temporary
 * folder and compares what lies on disk byte for byte. The fixture's store() lays down a file,
 * key() makes a new SettingsKey on it and stored() reads the file back without going through the
 * key. outcome() turns a thrown SettingsError into text, so that tables can hold errors beside
 * ordinary answers. The tests cover reading and writing values, damaged files, the Unicode form,
 * start-up and writes that must fail without harming the old file. Limits and variables that hold
 * for the whole process are put back afterwards or changed in a child process.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <array>
#include <climits>
#include <csignal>
#include <functional>
#include <ostream>

#include "errors/Errors.h"
#include "settings/Settings.h"
#include "settings/SettingsKey.h"
#include "support/TestSupport.h"

// Static, because test_reg_file.cpp defines the same function for itself: with external linkage
// the two would clash when linked into one program. It stands in the global namespace so that
// GoogleTest finds it through QString.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// Makes marks and line ends visible in a failure message: a UTF-16 mark prints as \xff\xfe and a
// CR as \r, where the raw bytes would be lost on a terminal.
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

// Kept out of the unnamed namespace below, where argument-dependent lookup from GoogleTest would
// not find it. The cast to qint64 has room for both ends of the range in use, -1 for
// ValueType::None and ffffffff for the largest type.
void PrintTo(ValueType type, std::ostream* os) {
    *os << "type " << qint64(type);
}

// Prints the type in decimal and the data as hex bytes, so two values that differ in type alone
// can be told apart.
void PrintTo(const RegistryValue& value, std::ostream* os) {
    *os << "hex(" << value.type << "):" << value.data.toHex(',').toStdString();
}

namespace {

using namespace settings;
using test::cp1250;

const QByteArray kHeader = "REGEDIT4\r\n\r\n";
const QByteArray kKey = "[HKEY_CURRENT_USER\\Brenvale\\Quellmar]\r\n";

// A file holding our key with the given value lines, as regedit lays it out.
QByteArray withKey(const QByteArray& values) {
    return kHeader + kKey + values + "\r\n";
}

// Adds no escapes, so it suits paths without a backslash or a quotation mark, and all letters must
// exist in Windows-1250. The Cyrillic paths further down are therefore put together by hand.
QByteArray quotedLine(const QString& name, const QString& path) {
    return "\"" + cp1250(name) + "\"=\"" + cp1250(path) + "\"\r\n";
}

// What a call returns, or "!" and the text of the registry error it throws.
template <class Call>
QString outcome(Call&& call) {
    // Catches SettingsError alone; an exception of another kind still reaches GoogleTest and fails
    // the test. The "!" keeps an error apart from a value that happens to hold the same words.
    try {
        return call();
    } catch (const SettingsError& e) {
        return QStringLiteral("!") + e.text();
    }
}

// "on" or "off" when the stored value counts, "default" when the box keeps its default.
QString switchOutcome(const SettingsKey& key, const QString& name) {
    return outcome([&] {
        // Asks twice with opposite defaults. A stored value that counts gives the same answer both
        // times; if the answers differ, each was merely the default handed in. An error thrown by
        // either call comes back as its text through outcome().
        const bool whenTicked = storedSwitch(key, name, true);
        const bool whenUnticked = storedSwitch(key, name, false);
        if (whenTicked != whenUnticked) {
            return QStringLiteral("default");
        }
        return whenTicked ? QStringLiteral("on") : QStringLiteral("off");
    });
}

// Gives each test an empty temporary root that goes away with the fixture. The settings folder is
// not made in advance, so that a test can see whether a call creates it; store() makes it when a
// test needs a file.
class SettingsFile : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString root() const { return m_dir.path(); }
    QString folder() const { return root() + QStringLiteral("/Brenvale"); }
    QString path() const { return folder() + QStringLiteral("/Quellmar.reg"); }
    // A new object for each call, so an answer cannot come from something an earlier object
    // remembered.
    SettingsKey key() const { return SettingsKey(path()); }

    void store(const QByteArray& bytes) const {
        QDir().mkpath(folder());
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // A missing file gives a marker and not an empty array, because a file of no bytes is a case
    // of its own in these tests.
    QByteArray stored() const {
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly)) {
            return "<no file>";
        }
        return file.readAll();
    }

    // Hidden entries are listed because the temporary files of a save begin with a dot, and System
    // entries because a FIFO would be left out otherwise.
    QStringList entriesOf(const QString& dir) const {
        return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }

    // A file that exists, standing for a program or a music file.
    QString existingFile(const QString& relative) const {
        const QString file = root() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        // An ASSERT may stand only in a function returning void, so a failure here is noted and
        // the path is returned all the same.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return file;
    }

    QTemporaryDir m_dir;
};

TEST_F(SettingsFile, ReadsEveryStoredFormByTheRegistryRules) {
    struct Case {
        const char* what;
        QByteArray file;
        QString name;
        ValueType type;
        // An absent value reads as an empty string but is an error to readInteger, so the two
        // columns differ even in the first row.
        QString string;       // readString, or "!" and the error
        QString integer;      // readInteger, likewise
        QString switchState;  // on, off, default, or the error
    };
    const QString n = kPlaySounds;
    const QString noData = QStringLiteral("!Failed to get data for 'PlaySound1'");
    const QString wrongType = QStringLiteral("!Invalid data type for 'PlaySound1'");
    // A dword is read from the low byte up and may be short: 34,12 is 0x1234, or 4660. Eight bytes
    // are too many, and storedSwitch passes that error on, while a value of another type just
    // leaves the default. Data with no bytes reads as an empty string even when its type is
    // binary. In a quoted string a backslash is dropped before a backslash or a quotation mark and
    // kept before other characters, as in \d.
    const Case cases[] = {
        {"absent", withKey(""), n, ValueType::None, "", noData, "default"},
        {"seven", withKey("\"PlaySound1\"=dword:00000007\r\n"), n, ValueType::Dword, wrongType, "7", "on"},
        {"zero", withKey("\"PlaySound1\"=dword:00000000\r\n"), n, ValueType::Dword, wrongType, "0", "off"},
        {"negative", withKey("\"PlaySound1\"=dword:ffffffff\r\n"), n, ValueType::Dword, wrongType, "-1",
         "on"},
        {"the string \"0\"", withKey("\"PlaySound1\"=\"0\"\r\n"), n, ValueType::Sz, "0", wrongType,
         "default"},
        {"name in other letter case", withKey("\"playSOUND1\"=dword:00000000\r\n"), n, ValueType::Dword,
         wrongType, "0", "off"},
        {"expandable string, not expanded", withKey("\"PlaySound1\"=hex(2):25,48,4f,4d,45,25,00\r\n"), n,
         ValueType::ExpandSz, "%HOME%", wrongType, "default"},
        {"multi-string hex(7)", withKey("\"PlaySound1\"=hex(7):61,00,62,00,00\r\n"), n, ValueType{7},
         wrongType, wrongType, "default"},
        {"binary", withKey("\"PlaySound1\"=hex:01,00,00,00\r\n"), n, ValueType::Binary, wrongType, wrongType,
         "default"},
        {"binary with no data reads as an empty string", withKey("\"PlaySound1\"=hex:\r\n"), n,
         ValueType::Binary, "", wrongType, "default"},
        {"string stored as hex, text ends at the first NUL", withKey("\"PlaySound1\"=hex(1):61,00,62,00\r\n"),
         n, ValueType::Sz, "a", wrongType, "default"},
        {"dword of eight bytes", withKey("\"PlaySound1\"=hex(4):01,00,00,00,00,00,00,00\r\n"), n,
         ValueType::Dword, wrongType, noData, noData},
        {"dword of two bytes", withKey("\"PlaySound1\"=hex(4):34,12\r\n"), n, ValueType::Dword, wrongType,
         "4660", "on"},
        {"short and upper-case dword", withKey("\"PlaySound1\"=dword:A\r\n"), n, ValueType::Dword, wrongType,
         "10", "on"},
        {"blanks and a comment around the data", withKey("  \"PlaySound1\" = dword:00000001 ; ręcznie\r\n"),
         n, ValueType::Dword, wrongType, "1", "on"},
        {"a later line wins", withKey("\"PlaySound1\"=dword:00000001\r\n\"PLAYSOUND1\"=dword:00000000\r\n"),
         n, ValueType::Dword, wrongType, "0", "off"},
        {"a removal line", withKey("\"PlaySound1\"=dword:00000001\r\n\"PlaySound1\"=-\r\n"), n,
         ValueType::None, "", noData, "default"},
        {"the same name in a sub-key",
         withKey("") + "[HKEY_CURRENT_USER\\Brenvale\\Quellmar\\Inne]\r\n\"PlaySound1\"=dword:00000001\r\n",
         n, ValueType::None, "", noData, "default"},
        {"key line in other letter case",
         kHeader + "[hkey_current_user\\BRENVALE\\quellmar]\r\n\"PlaySound1\"=dword:00000000\r\n", n,
         ValueType::Dword, wrongType, "0", "off"},
        {"LF line ends, no final line end",
         "REGEDIT4\n\n[HKEY_CURRENT_USER\\Brenvale\\Quellmar]\n\"X\"=\"y\"", "x", ValueType::Sz, "y",
         "!Invalid data type for 'x'", "default"},
        {"escapes", withKey("\"Path\"=\"C:\\\\Gry\\\\\\\"Q\\\"\\d\"\r\n"), kProgramPath, ValueType::Sz,
         "C:\\Gry\\\"Q\"\\d", "!Invalid data type for 'Path'", "default"},
        {"default value", withKey("@=\"domyślna\"\r\n"), "", ValueType::Sz, "domyślna",
         "!Invalid data type for ''", "default"},
        {"wrapped list, any indent and case",
         withKey("\"PlaySound1\"=hex(2):41, 42,\\\r\n\t43,\\\n  44,00\r\n"), n, ValueType::ExpandSz, "ABCD",
         wrongType, "default"},
    };
    for (const Case& c : cases) {
        // The tables are written in UTF-8, so the text is turned into Windows-1250 first, the
        // encoding a REGEDIT4 file without a mark is read in.
        store(cp1250(QString::fromUtf8(c.file)));
        const QByteArray before = stored();
        const SettingsKey k = key();
        // A removal line and a value in a sub-key count as absent here, just like a value that was
        // never written.
        EXPECT_EQ(k.valueExists(c.name), c.type != ValueType::None) << c.what;
        EXPECT_EQ(k.dataType(c.name), c.type) << c.what;
        EXPECT_EQ(outcome([&] { return k.readString(c.name); }), c.string) << c.what;
        EXPECT_EQ(outcome([&] { return QString::number(k.readInteger(c.name)); }), c.integer) << c.what;
        EXPECT_EQ(switchOutcome(k, c.name), c.switchState) << c.what;
        EXPECT_EQ(stored(), before) << c.what << ": reading never writes";
    }
}

// Every question the windows ask, with its answer from the empty key.
struct Question {
    const char* what;
    std::function<QString(const SettingsKey&)> ask;
    QString emptyKeyAnswer;
};

// Answers become text so that one table can hold switches, numbers and strings. readInteger goes
// through outcome() because it throws for an absent value; the others answer the empty key without
// an error. The -1 is ValueType::None.
const Question kQuestions[] = {
    {"valueExists", [](const SettingsKey& k) { return QString::number(k.valueExists(kProgramPath)); }, "0"},
    {"dataType", [](const SettingsKey& k) { return QString::number(qint64(k.dataType(kPlaySounds))); }, "-1"},
    {"readString", [](const SettingsKey& k) { return k.readString(kMusicFile); }, ""},
    {"readInteger",
     [](const SettingsKey& k) { return outcome([&] { return QString::number(k.readInteger(kPlayMusic)); }); },
     "!Failed to get data for 'PlaySound2'"},
    {"readValue", [](const SettingsKey& k) { return QString::number(k.readValue(kVersion).has_value()); },
     "0"},
    {"storedSwitch", [](const SettingsKey& k) { return QString::number(storedSwitch(k, kPlaySounds, true)); },
     "1"},
    {"storedMusicFile", [](const SettingsKey& k) { return storedMusicFile(k.read()); }, ""},
    {"musicToStartAtLaunch",
     [](const SettingsKey& k) { return musicToStartAtLaunch(k).value_or(QStringLiteral("none")); }, "none"},
};

// Questions never create the key: a missing file reads as the empty key and leaves no file and
// no folder behind; only a write creates them.
TEST_F(SettingsFile, AskingAMissingKeyCreatesNothing) {
    // The round without the folder has to come first, since the folder made for the second round
    // stays.
    for (bool folderExists : {false, true}) {
        if (folderExists) {
            ASSERT_TRUE(QDir().mkpath(folder()));
        }
        for (const Question& q : kQuestions) {
            EXPECT_EQ(q.ask(key()), q.emptyKeyAnswer) << q.what;
            EXPECT_EQ(entriesOf(root()), folderExists ? QStringList{"Brenvale"} : QStringList()) << q.what;
            // A missing folder and an empty one both give an empty list here; the check of the
            // root above tells them apart.
            EXPECT_EQ(entriesOf(folder()), QStringList()) << q.what;
        }
    }
    // The same missing key is now written to, which makes the folder and the file in one call and
    // proves that the earlier silence was not a failure to reach the place.
    storeSwitch(key(), kPlayMusic, true);
    EXPECT_EQ(stored(), withKey("\"PlaySound2\"=dword:00000001\r\n"));
}

// The file's identity and last change, which a save in place or a replacing rename both alter.
std::array<qint64, 3> fileStamp(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        // No existing file has this stamp, so a file that disappears counts as changed.
        return {-1, -1, -1};
    }
    return {qint64(st.st_ino), qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec)};
}

// A question reads the file and nothing more: the file is not saved again, even with the same
// bytes, so another running copy never sees it replaced under it.
TEST_F(SettingsFile, AskingLeavesTheFileAsItWas) {
    // The music file has to exist, so that musicToStartAtLaunch() goes through all its tests and
    // finds something to play.
    const QString music = existingFile(QStringLiteral("a.mid"));
    // A key with values, a header with nothing after it, and a file without a header, which no
    // write would accept. Being unreadable must not tempt a question into repairing the file
    // either.
    const QByteArray files[] = {
        withKey("\"PlaySound2\"=dword:00000001\r\n" + quotedLine(kMusicFile, music)),
        "REGEDIT4",
        kKey + "no header",
    };
    for (const QByteArray& bytes : files) {
        store(bytes);
        const auto before = fileStamp(path());
        for (const Question& q : kQuestions) {
            // The answer is of no interest here, only what asking does to the file.
            q.ask(key());
            EXPECT_EQ(fileStamp(path()), before) << q.what;
            EXPECT_EQ(stored(), bytes) << q.what;
        }
        EXPECT_EQ(entriesOf(folder()), QStringList{QStringLiteral("Quellmar.reg")});
    }
}

// A value written as it already stands changes nothing on disk, as each start writes some; a
// value that differs, or a file that is not a key, is written or refused as always.
TEST_F(SettingsFile, WritingAValueAsItStandsLeavesTheFileAlone) {
    const QByteArray file = withKey("\"PlaySound2\"=dword:00000001\r\n\"Version\"=\"2.0\"\r\n");
    store(file);
    const auto before = fileStamp(path());
    // Both values equal what is stored, so the stamp has to stay the same. Comparing the bytes
    // alone would miss a file saved again with the same content.
    key().writeInteger(kPlayMusic, 1);
    key().writeString(QStringLiteral("Version"), QStringLiteral("2.0"));
    EXPECT_EQ(fileStamp(path()), before);
    EXPECT_EQ(stored(), file);
    key().writeString(QStringLiteral("Version"), QStringLiteral("2.1"));
    EXPECT_NE(fileStamp(path()), before);
    EXPECT_EQ(key().readString(QStringLiteral("Version")), QStringLiteral("2.1"));
    // Without a header the file is not a key, so the write throws and leaves the bytes alone; the
    // shortcut for equal values must not hide that.
    store(kKey + "no header");
    EXPECT_THROW(key().writeInteger(kPlayMusic, 1), SettingsError);
    EXPECT_EQ(stored(), kKey + "no header");
}

TEST_F(SettingsFile, EveryCallReadsTheFileAfresh) {
    const SettingsKey k = key();
    k.writeInteger(kPlayMusic, 1);
    EXPECT_EQ(k.readInteger(kPlayMusic), 1);
    // The file changes behind the back of `k`, as another running copy would change it. A value
    // remembered from the write above would still be 1.
    store(withKey("\"PlaySound2\"=dword:00000000\r\n"));
    EXPECT_EQ(k.readInteger(kPlayMusic), 0);
    // The other direction: a second object writes and the first one sees it at its next question.
    SettingsKey(path()).writeInteger(kPlayMusic, 5);
    EXPECT_EQ(k.readInteger(kPlayMusic), 5);
}

TEST_F(SettingsFile, AFreshFileIsWhatRegeditWrites) {
    const SettingsKey k = key();
    k.writeString(kProgramPath, QStringLiteral("C:\\Gry\\\"Wisielec\"\\quellmar.exe"));
    k.writeInteger(kPlaySounds, 10);
    storeSwitch(k, kAllowWordDeletion, false);
    storeSwitch(k, kAllowCategoryDeletion, true);
    k.writeInteger(kPlayMusic, -2);
    k.writeString(QString(), QStringLiteral("Zażółć"));
    k.writeString(kMusicFile, QString());
    // The lines stand in the order of the writes. The number 10 becomes 0000000a, -2 becomes
    // fffffffe in two's complement, the empty name is written as @, and backslashes and quotation
    // marks inside a string get a backslash before them. The Polish letters all exist in
    // Windows-1250, so the file stays REGEDIT4.
    EXPECT_EQ(stored(), cp1250(QStringLiteral("REGEDIT4\r\n"
                                              "\r\n"
                                              "[HKEY_CURRENT_USER\\Brenvale\\Quellmar]\r\n"
                                              "\"Path\"=\"C:\\\\Gry\\\\\\\"Wisielec\\\"\\\\quellmar.exe\"\r\n"
                                              "\"PlaySound1\"=dword:0000000a\r\n"
                                              "\"Del_Word\"=dword:00000000\r\n"
                                              "\"Del_Kat\"=dword:00000001\r\n"
                                              "\"PlaySound2\"=dword:fffffffe\r\n"
                                              "@=\"Zażółć\"\r\n"
                                              "\"SoundDir\"=\"\"\r\n"
                                              "\r\n")));
}

TEST_F(SettingsFile, EveryValueTypeRoundTripsInRegeditsForm) {
    // Forty bytes, enough to wrap once: 21 fit on the line that carries the name and 19 go on the
    // next.
    const QByteArray settings = QByteArray::fromHex(
        "28000000ffffffff02000000030000003e0000002e00000000000000d203000080070000"
        "00040000");
    struct Case {
        const char* what;
        QString name;
        RegistryValue value;
        // The value line alone, without its line end; the loop adds that and the key around it.
        QByteArray line;
    };
    // The quoted form needs text that ends in its one NUL and holds no line break, and dword:
    // needs exactly four bytes; anything else is written as a hex list with its type. A line may
    // take 80 columns, counting a comma after each byte and the continuation mark: "Settings"=hex:
    // is 15 columns, so 21 bytes and the mark make 79. The last byte follows the same count, so a
    // 22nd byte wraps although it would end at column 80.
    const Case cases[] = {
        {"string", "S", {1, QByteArray("a\\b\"c\0", 6)}, "\"S\"=\"a\\\\b\\\"c\""},
        {"empty string", "S", {1, QByteArray("\0", 1)}, "\"S\"=\"\""},
        {"string with a line break", "S", {1, QByteArray("x\r\ny\0", 5)}, "\"S\"=hex(1):78,0d,0a,79,00"},
        {"string with no NUL", "S", {1, "ab"}, "\"S\"=hex(1):61,62"},
        {"string with no data", "S", {1, {}}, "\"S\"=hex(1):"},
        {"expandable string", "E", {2, QByteArray("%A%\0", 4)}, "\"E\"=hex(2):25,41,25,00"},
        {"binary", "B", {3, "\x01\xff"}, "\"B\"=hex:01,ff"},
        {"empty binary", "B", {3, {}}, "\"B\"=hex:"},
        {"dword", "D", {4, QByteArray("\x78\x56\x34\x12", 4)}, "\"D\"=dword:12345678"},
        {"dword of three bytes", "D", {4, QByteArray("\x01\x00\x02", 3)}, "\"D\"=hex(4):01,00,02"},
        {"type 0", "N", {0, "\x01"}, "\"N\"=hex(0):01"},
        {"multi-string", "M", {7, QByteArray("a\0b\0\0", 5)}, "\"M\"=hex(7):61,00,62,00,00"},
        {"qword", "Q", {11, QByteArray(8, '\x01')}, "\"Q\"=hex(b):01,01,01,01,01,01,01,01"},
        {"largest type", "T", {0xffffffffu, "\x7f"}, "\"T\"=hex(ffffffff):7f"},
        {"default value", "", {3, "\x05"}, "@=hex:05"},
        {"wrapped once",
         "Settings",
         {3, settings},
         "\"Settings\"=hex:28,00,00,00,ff,ff,ff,ff,02,00,00,00,03,00,00,00,3e,00,00,00,2e,\\\r\n"
         "  00,00,00,00,00,00,00,d2,03,00,00,80,07,00,00,00,04,00,00"},
        {"wrapped twice, 25 bytes a line",
         "Settings",
         {3, QByteArray(70, '\xab')},
         "\"Settings\"=hex:ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,\\\r\n"
         "  ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,\\\r\n"
         "  ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab"},
        {"lines fill up to 80 columns",
         "Bin",
         {3, QByteArray(24, '\x11')},
         "\"Bin\"=hex:11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,\\\r\n  11"},
        {"last byte alone on its line",
         "Settings",
         {3, QByteArray(22, '\x00')},
         "\"Settings\"=hex:00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,\\\r\n  00"},
    };
    for (const Case& c : cases) {
        // Each row begins without a file, so the line compared is the only one in the key.
        QFile::remove(path());
        const SettingsKey k = key();
        k.writeValue(c.name, c.value);
        EXPECT_EQ(stored(), withKey(c.line + "\r\n")) << c.what;
        // Type and data are read back together, so a string without its NUL or a dword of three
        // bytes must return just as it was given.
        EXPECT_EQ(k.readValue(c.name), c.value) << c.what;
        EXPECT_EQ(k.dataType(c.name), ValueType(c.value.type)) << c.what;
    }
    // The ends of the signed range and the numbers around zero, where a mistake between signed and
    // unsigned would show.
    for (qint32 number : {0, 1, -1, INT_MAX, INT_MIN}) {
        key().writeInteger(kPlayMusic, number);
        EXPECT_EQ(key().readInteger(kPlayMusic), number);
    }
}

TEST_F(SettingsFile, AWrittenValueReplacesItsLinesOrJoinsTheEndOfTheKey) {
    const QByteArray line = "\"PlaySound1\"=dword:00000001\r\n";
    const QByteArray version = "\"Version\"=\"2.0\"\r\n";
    const QByteArray other = "[HKEY_CURRENT_USER\\Inna]\r\n\"x\"=\"y\"\r\n";
    struct Case {
        const char* what;
        QByteArray before;
        QByteArray after;
    };
    // A value that exists is replaced at its last line, the one a read takes, and an earlier line
    // of that name stays. A new value goes after the last value of the key and before the blank
    // line that closes it; if the key stands twice, the later one gets it. A missing line end is
    // added first. The written line ends in CRLF even among LF lines, which keep their own ends.
    const Case cases[] = {
        {"fresh key", withKey(""), withKey(line)},
        {"after the last value, before the next key", withKey(version) + other,
         withKey(version + line) + other},
        {"our key ends the file with no line end", kHeader + kKey + version.chopped(2),
         kHeader + kKey + version + line + "\r\n"},
        {"no key of ours yet", kHeader + other, kHeader + other + "\r\n" + kKey + line + "\r\n"},
        {"no key of ours, no line end", kHeader + other.chopped(2),
         kHeader + other + "\r\n" + kKey + line + "\r\n"},
        {"header alone", "REGEDIT4", "REGEDIT4\r\n\r\n" + kKey + line + "\r\n"},
        {"our key twice: the later one", withKey(version) + withKey("").mid(kHeader.size()),
         withKey(version) + withKey(line).mid(kHeader.size())},
        {"a sub-key is another key", withKey("") + "[HKEY_CURRENT_USER\\Brenvale\\Quellmar\\Pod]\r\n",
         withKey(line) + "[HKEY_CURRENT_USER\\Brenvale\\Quellmar\\Pod]\r\n"},
        {"replaced in place, the name keeps its spelling",
         withKey("\"playsound1\"=dword:00000000\r\n" + version),
         withKey("\"playsound1\"=dword:00000001\r\n" + version)},
        {"the later of two lines",
         withKey("\"PlaySound1\"=dword:00000000\r\n" + version + "\"PlaySound1\"=\"0\"\r\n"),
         withKey("\"PlaySound1\"=dword:00000000\r\n" + version + line)},
        {"a removal line", withKey("\"PlaySound1\"=-\r\n" + version), withKey(line + version)},
        {"a wrapped list becomes one line", withKey("\"PlaySound1\"=hex:01,02,\\\r\n  03,04\r\n" + version),
         withKey(line + version)},
        {"LF lines keep their ends",
         "REGEDIT4\n\n[HKEY_CURRENT_USER\\Brenvale\\Quellmar]\n\"Version\"=\"2.0\"\n\n",
         "REGEDIT4\n\n[HKEY_CURRENT_USER\\Brenvale\\Quellmar]\n\"Version\"=\"2.0\"\n" + line + "\n"},
    };
    for (const Case& c : cases) {
        store(c.before);
        // One call serves all rows, so `line` is what each result must contain; the rows differ in
        // where it has to land.
        storeSwitch(key(), kPlaySounds, true);
        EXPECT_EQ(stored(), c.after) << c.what;
    }
}

TEST_F(SettingsFile, LinesTheGameDoesNotOwnSurviveByteForByte) {
    const QByteArray before = cp1250(
        QStringLiteral("REGEDIT4\r\n"
                       "\r\n"
                       "; Ustawienia scalone ręcznie\r\n"
                       "[HKEY_CURRENT_USER\\Software\\Inna gra]\r\n"
                       "\"Dźwięk\"=dword:00000001\r\n"
                       "to nie jest wartość\r\n"
                       "\"Lista\"=hex:zz\r\n"
                       "\r\n"
                       "[HKEY_CURRENT_USER\\Brenvale\\Quellmar]\r\n"
                       "; moje ustawienia\r\n"
                       "\"Version\"=\"2.0\"\r\n"
                       "\"Del_Word\" = dword:00000001 ; wpisane ręcznie\r\n"
                       "\"Bin\"=hex:01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\\\r\n"
                       "  17,18\r\n"
                       ";koniec\n"
                       "\r\n"
                       "[HKEY_CURRENT_USER\\Brenvale\\Quellmar\\Pod]\r\n"
                       "\"PlaySound1\"=dword:00000000\r\n"
                       "\r\n"));
    // The file holds comments, a broken list, a line that is no value, a lone LF and a sub-key
    // with its own PlaySound1. Neither of the two writes below may touch any of them.
    store(before);
    storeSwitch(key(), kAllowWordDeletion, false);
    storeSwitch(key(), kPlaySounds, true);
    // The expected bytes are made from the stored ones by two replacements, so the rest of the
    // file is compared exactly as it was.
    QByteArray after = before;
    // The replaced line is written in regedit's form, so the blanks around its equals sign and the
    // comment after it go with the old data.
    after.replace(cp1250(QStringLiteral("\"Del_Word\" = dword:00000001 ; wpisane ręcznie\r\n")),
                  "\"Del_Word\"=dword:00000000\r\n");
    // The new value follows the last line of the wrapped list, not its first line, and comes
    // before the comment that ends the key.
    after.replace("  17,18\r\n", "  17,18\r\n\"PlaySound1\"=dword:00000001\r\n");
    EXPECT_EQ(stored(), after);
    EXPECT_FALSE(storedSwitch(key(), kAllowWordDeletion, true));
    // Asked as "bin", although the file says "Bin". The list was wrapped by hand at 23 bytes, and
    // all 24 have to come back, so the continued line has been joined.
    EXPECT_EQ(key().readValue(QStringLiteral("bin")),
              (RegistryValue{3, QByteArray::fromHex("0102030405060708090a0b0c"
                                                    "0d0e0f101112131415161718")}));
}

// UTF-16 LE with its mark, as regedit's Unicode export stores text.
QByteArray utf16(const QByteArray& utf8) {
    const QString text = QString::fromUtf8(utf8);
    // The mark is part of every result; where a test needs text from the middle of a file, or a
    // file without a mark, it takes .mid(2).
    QByteArray bytes("\xff\xfe");
    for (QChar c : text) {
        bytes += char(c.unicode() & 0xff);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

const QByteArray kUnicodeHeader = "Windows Registry Editor Version 5.00\r\n\r\n";

// Files a crash, a text editor or a hand edit leaves behind: each is read as regedit reads it,
// a line that is no value is passed over, and a write stores the switch and keeps that line.
TEST_F(SettingsFile, ADamagedFileIsReadAsRegeditReadsIt) {
    const QByteArray version = "\"Version\"=\"2.0\"\r\n";
    struct Case {
        const char* what;
        QByteArray bytes;
        QString version;  // what Version reads
        QByteArray kept;  // a part of the file a write leaves as it is
    };
    // A damaged line costs no more than itself: Version reads 2.0 before or after it. A list left
    // open by its continuation mark does not swallow the value line that follows. A file of no
    // bytes, or of NULs alone, counts as an empty key and not as an unreadable one. The type
    // number 100000000 has nine hex digits, one more than 32 bits can hold.
    const Case cases[] = {
        {"zero bytes", "", "", ""},
        {"NULs alone", QByteArray(64, '\0'), "", ""},
        {"a UTF-8 mark", "\xef\xbb\xbf" + withKey(version), "2.0", "\xef\xbb\xbfREGEDIT4\r\n"},
        {"UTF-16 LE with its mark, REGEDIT4", utf16(withKey(version)), "2.0", utf16("REGEDIT4\r\n")},
        {"UTF-16 LE with its mark, the 5.00 form", utf16(kUnicodeHeader + kKey + version), "2.0",
         utf16(kUnicodeHeader + kKey).mid(2)},
        {"UTF-16 LE without a mark", utf16(withKey(version)).mid(2), "2.0", ""},
        {"the 5.00 header in Windows-1250", kUnicodeHeader + kKey + version, "2.0", ""},
        {"trailing NULs", withKey(version) + QByteArray(4096, '\0'), "2.0", kHeader + kKey + version},
        {"UTF-16 with trailing NULs", utf16(withKey(version)) + QByteArray(7, '\0'), "2.0", ""},
        {"last line cut mid-string", kHeader + kKey + version + "\"SoundDir\"=\"/muzyka/a.m", "2.0",
         "\"SoundDir\"=\"/muzyka/a.m"},
        {"an unquoted value", withKey(version + "PlaySound2=1\r\n"), "2.0", "PlaySound2=1\r\n"},
        {"no equals sign", withKey(version + "\"Path\" \"x\"\r\n"), "2.0", "\"Path\" \"x\"\r\n"},
        {"an unknown kind of data", withKey(version + "\"Path\"=str:x\r\n"), "2.0", "\"Path\"=str:x\r\n"},
        {"text after a string", withKey(version + "\"Path\"=\"/gra\" x\r\n"), "2.0", "\"/gra\" x\r\n"},
        {"bad hex digit", withKey(version + "\"Bin\"=hex:0g\r\n"), "2.0", "hex:0g\r\n"},
        {"three-digit byte", withKey(version + "\"Bin\"=hex:001\r\n"), "2.0", "hex:001\r\n"},
        {"missing comma", withKey(version + "\"Bin\"=hex:01 02\r\n"), "2.0", "hex:01 02\r\n"},
        {"two commas", withKey(version + "\"Bin\"=hex:01,,02\r\n"), "2.0", "hex:01,,02\r\n"},
        {"bad type number", withKey(version + "\"Bin\"=hex(1g):00\r\n"), "2.0", "hex(1g):00\r\n"},
        {"type number too long", withKey(version + "\"Bin\"=hex(100000000):00\r\n"), "2.0",
         "hex(100000000):00\r\n"},
        {"dword of nine digits", withKey(version + "\"PlaySound1\"=dword:000000001\r\n"), "2.0",
         "dword:000000001\r\n"},
        {"data after the continuation mark", withKey(version + "\"Bin\"=hex:01,\\ 02\r\n  03\r\n"), "2.0",
         "\"Bin\"=hex:01,\\ 02\r\n  03\r\n"},
        {"list continued past the end", kHeader + kKey + version + "\"Bin\"=hex:01,\\", "2.0",
         "\"Bin\"=hex:01,\\"},
        {"list continued into a value", withKey("\"Bin\"=hex:01,\\\r\n" + version), "2.0",
         "\"Bin\"=hex:01,\\\r\n"},
        {"binary junk after the header",
         kHeader + kKey + QByteArray("\x01\xfe\x00\x80\"\x00\r\x7f", 8) + "\r\n" + version, "2.0",
         QByteArray("\x01\xfe\x00\x80\"\x00\r\x7f", 8)},
    };
    for (const Case& c : cases) {
        store(c.bytes);
        const SettingsKey k = key();
        EXPECT_EQ(k.readString(kVersion), c.version) << c.what;
        // PlaySound1 is absent from most rows, and where it occurs its dword has nine digits and
        // is no value, so the default applies throughout.
        EXPECT_EQ(switchOutcome(k, kPlaySounds), QStringLiteral("default")) << c.what;
        // Damage inside the text is no reason to move the file aside; that is for a file without a
        // registry header.
        EXPECT_EQ(k.keepAsideIfUnreadable(QDateTime::currentDateTime()), std::nullopt) << c.what;
        // The lambda returns an empty string when the write succeeds, so an error message would
        // show in place of it.
        EXPECT_EQ(outcome([&] {
                      storeSwitch(k, kPlaySounds, false);
                      return QString();
                  }),
                  QString())
            << c.what;
        EXPECT_EQ(switchOutcome(k, kPlaySounds), QStringLiteral("off")) << c.what;
        // Asked again after the write, since a file that was encoded or joined wrongly could lose
        // the older value while the new one reads well.
        EXPECT_EQ(k.readString(kVersion), c.version) << c.what;
        EXPECT_TRUE(stored().contains(c.kept)) << c.what;
        EXPECT_EQ(entriesOf(folder()), QStringList{QStringLiteral("Quellmar.reg")}) << c.what;
    }
}

// A file regedit would not take at all is never overwritten by a write; at start-up it is moved
// aside under the date, then the time, and the key starts empty.
TEST_F(SettingsFile, AFileWithNoRegistryHeaderIsKeptAsideAtStartUp) {
    const QByteArray version = "\"Version\"=\"2.0\"\r\n";
    // A fixed moment, so that the names of the files moved aside are known. The single digits show
    // that hours, minutes and seconds are filled up to two places.
    const QDateTime now(QDate(2026, 12, 16), QTime(9, 5, 7));
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"no header", kKey + version},
        {"another header", "REGEDIT5\r\n\r\n" + kKey + version},
        {"a blank line before the header", "\r\n" + withKey(version)},
        {"binary junk", QByteArray("\x7f"
                                   "ELF\x02\x01\x01\x00\x00\x00\xff\xfe\r\n\x00",
                                   15) +
                            QByteArray(300, '\xa5')},
        {"UTF-16 junk after the mark", "\xff\xfe\x01\xd8\x00\x00" + utf16(version).mid(2)},
    };
    for (const auto& c : cases) {
        QDir(folder()).removeRecursively();
        store(c.bytes);
        const SettingsKey k = key();
        // Questions answer from an unreadable file as from an empty key; they report no error.
        EXPECT_FALSE(k.valueExists(kVersion)) << c.what;
        // Start-up finds no Path it could keep and writes Version first, which is why the error
        // names Version and not Path.
        EXPECT_EQ(outcome([&] {
                      initialiseSettings(k, path(), root());
                      return QString();
                  }),
                  QStringLiteral("!Nie udało się zapisać ustawienia \"Version\""))
            << c.what;
        EXPECT_EQ(stored(), c.bytes) << c.what;

        const QString day = path() + QStringLiteral(".2026-12-16");
        EXPECT_EQ(k.keepAsideIfUnreadable(now), day) << c.what;
        // The same bytes are put in place once more. The name with the day is taken by now, so the
        // second file gets the time as well and the first is not overwritten.
        store(c.bytes);
        const QString second = path() + QStringLiteral(".2026-12-16-09-05-07");
        EXPECT_EQ(k.keepAsideIfUnreadable(now), second) << c.what;
        for (const QString& aside : {day, second}) {
            QFile f(aside);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly) && f.readAll() == c.bytes) << c.what;
        }
        EXPECT_FALSE(QFileInfo::exists(path())) << c.what;
        // With the unreadable file out of the way, the start-up that failed above succeeds with
        // the same arguments.
        initialiseSettings(k, path(), root());
        EXPECT_EQ(k.readString(kVersion), kVersionText) << c.what;
        // The two files moved aside and the new settings file, with no temporary file among them.
        EXPECT_EQ(entriesOf(folder()).size(), 3) << c.what;
        // The file is a proper key again, so a further start moves nothing.
        EXPECT_EQ(k.keepAsideIfUnreadable(now), std::nullopt) << c.what;
    }
    // Nothing is moved that is not a file that could be read.
    QDir(folder()).removeRecursively();
    EXPECT_EQ(key().keepAsideIfUnreadable(now), std::nullopt);
    // A folder with the name of the settings file stays where it is, because there are no contents
    // to keep aside.
    QDir().mkpath(path());
    EXPECT_EQ(key().keepAsideIfUnreadable(now), std::nullopt);
    EXPECT_EQ(entriesOf(folder()), QStringList{QStringLiteral("Quellmar.reg")});
}

// A disk that fills up while the new file is written: the write fails as the player's key says,
// and the old file stays byte for byte, with no temporary file beside it.
TEST(SettingsOnAFullDisk, AFailedWriteKeepsTheOldFile) {
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("config"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The body runs in a child process, so it reports through its exit code: 0 when all went well,
    // and 1 to 6 for the step that failed. EXPECT macros would fail in the child, where the parent
    // does not see them.
    const test::Child::Outcome outcome = test::onSmallDisk(folder, [&] {
        const QString path = folder + QStringLiteral("/Quellmar.reg");
        SettingsKey key(path);
        // Written while there is still room, so that there is an old file to lose.
        key.writeString(QStringLiteral("SoundDir"), QStringLiteral("/music/a.mid"));
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            return 1;
        }
        const QByteArray before = f.readAll();
        f.close();
        if (!test::fillDisk(folder + QStringLiteral("/filler"))) {
            return 2;
        }
        // Listed after the filler was made, so the filler is in both lists and only a leftover of
        // the failed write can make them differ.
        const QStringList entries = test::entriesOf(folder);
        try {
            // A write that returns normally here has claimed success on a full disk, which is what
            // code 3 reports.
            key.writeString(QStringLiteral("SoundDir"), QString(4096, u'x'));
            return 3;
        } catch (const SettingsError& e) {
            if (e.text() != QStringLiteral("Nie udało się zapisać ustawienia \"SoundDir\"")) {
                return 4;
            }
        }
        if (!f.open(QIODevice::ReadOnly) || f.readAll() != before) {
            return 5;
        }
        return test::entriesOf(folder) == entries ? 0 : 6;
    });
    // Mounting is not allowed on every machine. That says nothing about the settings, so the test
    // is skipped and not failed.
    if (outcome.exited && outcome.code == test::kCannotMount) {
        GTEST_SKIP() << "this machine does not allow a tmpfs mount";
    }
    EXPECT_TRUE(outcome.exited && outcome.code == 0) << outcome.describe();
}

TEST_F(SettingsFile, PolishLettersInPathsAreStoredInWindows1250) {
    const QString program = existingFile(QStringLiteral("Gry/Wisielec żółw ąę/quellmar"));
    const QString dataDir = QFileInfo(program).absolutePath() + QStringLiteral("/Data");
    // Nothing creates the Data folder, yet the default music file is stored: start-up does not
    // test whether that file exists.
    initialiseSettings(key(), program, dataDir);
    const QString music = dataDir + QStringLiteral("/SoundMid.mid");
    EXPECT_EQ(stored(), withKey(quotedLine(kVersion, kVersionText) + quotedLine(kProgramPath, program) +
                                quotedLine(kMusicFile, music)));
    EXPECT_EQ(key().readString(kProgramPath), program);
    EXPECT_EQ(storedMusicFile(key().read()), music);

    // The stored path names the program again, so the next start leaves it alone.
    const QByteArray before = stored();
    // Cuts the Version line out by joining what stands before it to what begins at Path. Were
    // start-up to write Version again, its return would be seen.
    store(before.left(before.indexOf("\"Version\"")) + before.mid(before.indexOf("\"Path\"")));
    // The program path given here differs from the stored one, but the stored one still names a
    // file and is kept.
    initialiseSettings(key(), QStringLiteral("/inna/sciezka"), dataDir);
    EXPECT_EQ(key().readString(kProgramPath), program);
    // Version is written together with Path, so a start that leaves Path alone does not add it.
    EXPECT_FALSE(key().valueExists(kVersion));
}

// A program in a folder named in Cyrillic: the file becomes regedit's Unicode export, every
// other value reads as before, lines the game does not own keep their text, and the hex data of
// the key's strings is UTF-16 LE, as regedit imports it.
TEST_F(SettingsFile, ATextOutsideWindows1250TurnsTheFileIntoTheUnicodeForm) {
    // The list of another key holds b3, the letter ł in Windows-1250. It must keep that byte,
    // since only the lists of our own key are converted.
    const QByteArray foreign =
        "; Ustawienia scalone ręcznie\r\n[HKEY_CURRENT_USER\\Software\\Inna "
        "gra]\r\n\"Dźwięk\"=hex(2):b3,00\r\n\r\n";
    // Besides ordinary values the key has a comment, a line without quotation marks that is no
    // value, and Dom, whose bytes spell %HOME%ł in Windows-1250.
    const QByteArray before = "REGEDIT4\r\n\r\n" + foreign + kKey +
                              "\"SoundDir\"=\"/gry/żółw.mid\"\r\n"
                              "; moje\r\n"
                              "\"Dom\"=hex(2):25,48,4f,4d,45,25,b3,00\r\n"
                              "PlaySound2=1\r\n"
                              "\"Del_Kat\"=dword:00000000\r\n"
                              "\r\n";
    store(cp1250(QString::fromUtf8(before)));
    const QString program = existingFile(QStringLiteral("Игры/Виселица ąę/quellmar"));
    // SoundDir is already there, so start-up adds Version and Path alone. The Cyrillic path is
    // what changes the form of the file.
    initialiseSettings(key(), program, QFileInfo(program).absolutePath());

    // In Dom each ASCII byte gains a 00, and b3 becomes 42,01, because ł is U+0142. The foreign
    // list, the comment and the line that is no value keep their text, and the two new lines stand
    // at the end of the key.
    const QByteArray after = kUnicodeHeader + foreign + kKey +
                             "\"SoundDir\"=\"/gry/żółw.mid\"\r\n"
                             "; moje\r\n"
                             "\"Dom\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,42,01,00,00\r\n"
                             "PlaySound2=1\r\n"
                             "\"Del_Kat\"=dword:00000000\r\n"
                             "\"Version\"=\"2.0\"\r\n"
                             "\"Path\"=\"" +
                             program.toUtf8() + "\"\r\n\r\n";
    EXPECT_EQ(stored(), utf16(after));
    EXPECT_EQ(key().readString(kProgramPath), program);
    EXPECT_EQ(key().readString(kVersion), kVersionText);
    EXPECT_EQ(storedMusicFile(key().read()), QStringLiteral("/gry/żółw.mid"));
    EXPECT_EQ(key().readString(QStringLiteral("Dom")), QStringLiteral("%HOME%ł"));
    EXPECT_FALSE(storedSwitch(key(), kAllowCategoryDeletion, true));

    // Once Unicode, the file stays so; a text of any alphabet goes between quotes.
    const QString music = QStringLiteral("/музыка/Жук 🎵.mid");
    key().writeString(kMusicFile, music);
    storeSwitch(key(), kPlayMusic, true);
    EXPECT_EQ(storedMusicFile(key().read()), music);
    EXPECT_TRUE(stored().startsWith(utf16(kUnicodeHeader)));
    EXPECT_TRUE(stored().contains(utf16("\"SoundDir\"=\"" + music.toUtf8() + "\"\r\n").mid(2)));
    // The line without quotation marks is still no value, although the switch of the same name has
    // been stored beside it.
    EXPECT_TRUE(stored().contains(utf16("PlaySound2=1\r\n").mid(2)));
    // The switch is on, but no file exists at the stored path, so there is nothing to start.
    EXPECT_EQ(musicToStartAtLaunch(key()), std::nullopt);
    const QString playable = existingFile(QStringLiteral("Музыка/песня.mid"));
    key().writeString(kMusicFile, playable);
    EXPECT_EQ(musicToStartAtLaunch(key()), playable);
    EXPECT_EQ(entriesOf(folder()), QStringList{QStringLiteral("Quellmar.reg")});
}

// A UTF-8 REGEDIT4 file whose later Category line names a file in Cyrillic, which REGEDIT4 cannot
// hold: the line reads as absent, and still does once a Cyrillic music path has turned the file
// into the Unicode form; the line stays in the file, as a comment.
TEST_F(SettingsFile, TheUnicodeFormKeepsALineThatReadAsAbsentAbsent) {
    // The UTF-8 mark lets the file hold a Cyrillic letter under the REGEDIT4 header: the М in
    // "М.kat" is Cyrillic.
    store("\xef\xbb\xbf" + withKey("\"Category\"=\"zwierzeta.kat\"\r\n"
                                   "\"Category\"=\"М.kat\"\r\n"
                                   "\"PlaySound1\"=dword:00000001\r\n"));
    EXPECT_EQ(storedChosenCategory(key().read()), QStringLiteral("zwierzeta.kat"));
    const QString music = QStringLiteral("/home/Муз/a.mid");
    key().writeString(kMusicFile, music);
    // The semicolon is what keeps the meaning. Without it the second Category line would become a
    // value under the new header and, being the later one, would win over zwierzeta.kat.
    EXPECT_EQ(stored(), utf16(kUnicodeHeader + kKey +
                              "\"Category\"=\"zwierzeta.kat\"\r\n"
                              ";\"Category\"=\"М.kat\"\r\n"
                              "\"PlaySound1\"=dword:00000001\r\n"
                              "\"SoundDir\"=\"/home/Муз/a.mid\"\r\n\r\n"));
    EXPECT_EQ(storedChosenCategory(key().read()), QStringLiteral("zwierzeta.kat"));
    EXPECT_EQ(storedMusicFile(key().read()), music);
    EXPECT_EQ(switchOutcome(key(), kPlaySounds), QStringLiteral("on"));
}

TEST_F(SettingsFile, StartingFromNothingStoresVersionPathAndTheDefaultMusicFile) {
    const QString program = existingFile(QStringLiteral("gra/quellmar"));
    const QString dataDir = root() + QStringLiteral("/gra/Data");
    initialiseSettings(key(), program, dataDir);
    // The order is part of what is checked: Version, Path, then SoundDir.
    const QByteArray expected = withKey("\"Version\"=\"2.0\"\r\n" + quotedLine(kProgramPath, program) +
                                        quotedLine(kMusicFile, dataDir + QStringLiteral("/SoundMid.mid")));
    EXPECT_EQ(stored(), expected);
    // Start-up writes none of the switches. Their defaults come from kSwitches at each question,
    // so a default can change without a stored value standing in its way.
    for (const Switch& s : kSwitches) {
        EXPECT_FALSE(key().valueExists(s.name)) << s.name.toStdString();
        EXPECT_EQ(storedSwitch(key(), s.name, s.defaultState), s.defaultState) << s.name.toStdString();
    }
    // A second start with the same program finds everything in place and changes no byte.
    initialiseSettings(key(), program, dataDir);
    EXPECT_EQ(stored(), expected);
    // A data folder given with a slash at its end must not lead to a path with two.
    EXPECT_EQ(defaultMusicFile(dataDir + QLatin1Char('/')), dataDir + QStringLiteral("/SoundMid.mid"));
}

TEST_F(SettingsFile, StartUpRemovesTheTemporaryFileOfASaveLongGone) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    // Two leftovers with different names, of which only the first is made old below.
    for (const char* name : {".quellmar-0123abcd.tmp", ".quellmar-89abcdef.tmp"}) {
        QFile f(folder() + u'/' + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("REGEDIT4\r\n");
    }
    QFile old(folder() + QStringLiteral("/.quellmar-0123abcd.tmp"));
    // setFileTime() works on an open file only, and the time is set last because writing would
    // renew it.
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        old.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    old.close();
    initialiseSettings(key(), existingFile(QStringLiteral("gra/quellmar")), root() + QStringLiteral("/gra"));
    // Age decides: the file of an hour ago is removed, and the one just made stays, since it could
    // belong to a save that another copy has not finished.
    EXPECT_EQ(entriesOf(folder()), (QStringList{".quellmar-89abcdef.tmp", "Quellmar.reg"}));
}

TEST_F(SettingsFile, AMovedProgramRewritesPathAndVersionInPlace) {
    const QString program = existingFile(QStringLiteral("nowa/quellmar"));
    const QByteArray rest =
        "\"SoundDir\"=\"/stara/gra/Data/SoundMid.mid\"\r\n\"PlaySound1\"=dword:00000000\r\n";
    // Path stands before Version here, the reverse of what a fresh start writes, so the result
    // shows that both lines are replaced where they are.
    store(withKey("\"Path\"=\"/stara/gra/quellmar\"\r\n\"Version\"=\"1.9\"\r\n" + rest));
    initialiseSettings(key(), program, root() + QStringLiteral("/nowa"));
    // SoundDir still names the old folder: a moved program does not take its music path along,
    // because a SoundDir that exists is left alone.
    EXPECT_EQ(stored(), withKey(quotedLine(kProgramPath, program) + "\"Version\"=\"2.0\"\r\n" + rest));
}

TEST_F(SettingsFile, StartUpKeepsPathOnlyWhenItIsAStringNamingAFile) {
    const QString program = existingFile(QStringLiteral("gra/quellmar"));
    const QString other = existingFile(QStringLiteral("inna/quellmar"));
    // The path as a hex list needs its closing NUL spelled out, since in a quoted string the NUL
    // is implied.
    const QByteArray otherHex = (other.toUtf8() + '\0').toHex(',');
    struct Case {
        const char* what;
        QByteArray path;
        bool kept;
    };
    // The type counts as well as the file. A string written as hex(1) is still a string and is
    // kept, while an expandable string naming the same file is replaced. A folder does not count
    // as a file.
    const Case cases[] = {
        {"absent", "", false},
        {"names a file", "\"Path\"=\"" + other.toUtf8() + "\"\r\n", true},
        {"string written as hex", "\"Path\"=hex(1):" + otherHex + "\r\n", true},
        {"names a missing file", "\"Path\"=\"" + other.toUtf8() + ".stary\"\r\n", false},
        {"names a folder", "\"Path\"=\"" + root().toUtf8() + "\"\r\n", false},
        {"empty", "\"Path\"=\"\"\r\n", false},
        {"expandable string naming a file", "\"Path\"=hex(2):" + otherHex + "\r\n", false},
        {"integer", "\"Path\"=dword:00000001\r\n", false},
    };
    for (const Case& c : cases) {
        store(withKey(c.path));
        initialiseSettings(key(), program, root());
        // A kept Path means that start-up did not write the pair at all, so Version has to be
        // absent too.
        if (c.kept) {
            EXPECT_EQ(key().readString(kProgramPath), other) << c.what;
            EXPECT_FALSE(key().valueExists(kVersion)) << c.what;
        } else {
            // The type is asked for first, because replacing the data of an integer or an
            // expandable string without its type would leave a Path that the next start refuses
            // again.
            EXPECT_EQ(key().dataType(kProgramPath), ValueType::Sz) << c.what;
            EXPECT_EQ(key().readString(kProgramPath), program) << c.what;
            EXPECT_EQ(key().readString(kVersion), kVersionText) << c.what;
        }
    }
}

TEST_F(SettingsFile, StartUpWritesTheDefaultMusicFileOnlyWhenSoundDirIsAbsent) {
    const QString program = existingFile(QStringLiteral("quellmar"));
    // Presence alone decides: an empty string, a value of the wrong type and a path into a folder
    // that has gone are all left as they stand.
    const struct {
        const char* what;
        QByteArray soundDir;
    } kept[] = {
        {"empty", "\"SoundDir\"=\"\"\r\n"},
        {"an integer", "\"SoundDir\"=dword:00000000\r\n"},
        {"an old place", "\"SoundDir\"=\"/stara/gra/Data/SoundMid.mid\"\r\n"},
    };
    for (const auto& c : kept) {
        // Path names an existing file, so start-up has no reason to write Path and Version, and
        // any change to the file must come from SoundDir.
        const QByteArray before = withKey(quotedLine(kProgramPath, program) + c.soundDir);
        store(before);
        initialiseSettings(key(), program, root());
        EXPECT_EQ(stored(), before) << c.what;
    }
    store(withKey(quotedLine(kProgramPath, program)));
    initialiseSettings(key(), program, root() + QStringLiteral("/Data"));
    EXPECT_EQ(key().readString(kMusicFile), root() + QStringLiteral("/Data/SoundMid.mid"));
}

TEST_F(SettingsFile, LoadingTheOptionsReadsPathWithoutATypeTest) {
    const QString program = existingFile(QStringLiteral("quellmar"));
    const QString other = existingFile(QStringLiteral("inna"));
    const QByteArray otherHex = (other.toUtf8() + '\0').toHex(',');
    struct Case {
        const char* what;
        QByteArray path;
        QString result;  // "kept", "rewritten" or the error
    };
    // Unlike start-up, refreshProgramPath() accepts an expandable string that names a file. An
    // integer with data makes the read throw, while one without data reads as an empty string,
    // names no file and is rewritten.
    const Case cases[] = {
        {"absent", "", "rewritten"},
        {"names a file", "\"Path\"=\"" + other.toUtf8() + "\"\r\n", "kept"},
        {"expandable string naming a file", "\"Path\"=hex(2):" + otherHex + "\r\n", "kept"},
        {"names a missing file", "\"Path\"=\"/nie/ma\"\r\n", "rewritten"},
        {"integer", "\"Path\"=dword:00000001\r\n", "!Invalid data type for 'Path'"},
        {"integer with no data", "\"Path\"=hex(4):\r\n", "rewritten"},
    };
    for (const Case& c : cases) {
        const QByteArray before = withKey(c.path);
        store(before);
        const QString result = outcome([&] {
            refreshProgramPath(key(), program);
            // Equal bytes mean nothing was written. If the read throws, this line is not reached
            // and outcome() gives the error text instead.
            if (stored() == before) {
                return QStringLiteral("kept");
            }
            // Path and Version have to change together; one without the other gives "changed
            // wrongly", which no row expects.
            const bool rewritten =
                key().readString(kProgramPath) == program && key().readString(kVersion) == kVersionText;
            return rewritten ? QStringLiteral("rewritten") : QStringLiteral("changed wrongly");
        });
        EXPECT_EQ(result, c.result) << c.what;
        // An error while reading must come before anything is written, so the file is still the
        // one stored above.
        if (result.startsWith(QLatin1Char('!'))) {
            EXPECT_EQ(stored(), before) << c.what;
        }
    }
}

TEST_F(SettingsFile, MusicStartsAtLaunchOnlyWhenEveryTestPasses) {
    const QString music = existingFile(QStringLiteral("Data/SoundMid.mid"));
    const QByteArray file = music.toUtf8();
    const QByteArray on = "\"PlaySound2\"=dword:00000001\r\n";
    struct Case {
        const char* what;
        QByteArray values;
        bool starts;
        // What storedMusicFile() gives, which can be a path even where nothing starts: it does not
        // test whether the file is there.
        QString storedFile;
    };
    // The switch must be a dword above zero: 7fffffff starts the music, while 80000000 reads as a
    // negative number and does not. storedSwitch() is less strict and takes ffffffff as on. The
    // file must be stored as a plain string and name an existing file, not a folder; an expandable
    // string counts as no file at all.
    const Case cases[] = {
        {"nothing stored", "", false, ""},
        {"file and switch on", "\"SoundDir\"=\"" + file + "\"\r\n" + on, true, music},
        {"largest positive", "\"SoundDir\"=\"" + file + "\"\r\n\"PlaySound2\"=dword:7fffffff\r\n", true,
         music},
        {"switch off", "\"SoundDir\"=\"" + file + "\"\r\n\"PlaySound2\"=dword:00000000\r\n", false, music},
        {"switch negative", "\"SoundDir\"=\"" + file + "\"\r\n\"PlaySound2\"=dword:80000000\r\n", false,
         music},
        {"switch absent", "\"SoundDir\"=\"" + file + "\"\r\n", false, music},
        {"switch a string", "\"SoundDir\"=\"" + file + "\"\r\n\"PlaySound2\"=\"1\"\r\n", false, music},
        {"switch binary", "\"SoundDir\"=\"" + file + "\"\r\n\"PlaySound2\"=hex:01,00,00,00\r\n", false,
         music},
        {"file missing", "\"SoundDir\"=\"" + file + ".x\"\r\n" + on, false, music + ".x"},
        {"file names a folder", "\"SoundDir\"=\"" + root().toUtf8() + "\"\r\n" + on, false, root()},
        {"file empty", "\"SoundDir\"=\"\"\r\n" + on, false, ""},
        {"file absent", on, false, ""},
        {"file an expandable string", "\"SoundDir\"=hex(2):" + (file + '\0').toHex(',') + "\r\n" + on, false,
         ""},
        {"file a string written as hex", "\"SoundDir\"=hex(1):" + (file + '\0').toHex(',') + "\r\n" + on,
         true, music},
        {"file an integer", "\"SoundDir\"=dword:00000001\r\n" + on, false, ""},
    };
    for (const Case& c : cases) {
        store(withKey(c.values));
        const std::optional<QString> start = musicToStartAtLaunch(key());
        EXPECT_EQ(start.has_value(), c.starts) << c.what;
        // Compared only when there is a path to look at, as reading an empty optional is
        // undefined; the check above has already noted a wrong answer.
        if (start) {
            EXPECT_EQ(*start, music) << c.what;
        }
        EXPECT_EQ(storedMusicFile(key().read()), c.storedFile) << c.what;
    }
}

TEST_F(SettingsFile, AFailedWriteThrowsAndLeavesNoTemporaryFile) {
    const QString failed = QStringLiteral("!Nie udało się zapisać ustawienia \"PlaySound1\"");
    const auto writeSwitch = [&] {
        storeSwitch(key(), kPlaySounds, true);
        return QString();
    };

    // A settings file its owner may not write is read-only: it stays as it is.
    storeSwitch(key(), kPlaySounds, false);
    // Replacing a file by a rename needs write access to its folder alone, which is still given
    // here. The refusal therefore shows that the permissions of the file itself are respected.
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const QByteArray readOnly = [&] {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    EXPECT_EQ(outcome(writeSwitch), failed);
    // Reading a file that may not be written still works and finds the old value, off, although
    // the default asked for is on.
    EXPECT_FALSE(storedSwitch(key(), kPlaySounds, true));
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), readOnly);
    }
    EXPECT_EQ(entriesOf(folder()), QStringList{QStringLiteral("Quellmar.reg")});
    // Removing it needs no write access to the file, only to the folder, and makes room for the
    // next obstacle.
    ASSERT_TRUE(QFile::remove(path()));

    // A folder standing where the file should be.
    ASSERT_TRUE(QDir().mkpath(path()));
    // Reading answers as for a missing file; only the write reports that something is in the way.
    EXPECT_FALSE(key().valueExists(kPlaySounds));
    EXPECT_EQ(outcome(writeSwitch), failed);
    EXPECT_TRUE(QFileInfo(path()).isDir());
    EXPECT_EQ(entriesOf(folder()), QStringList{QStringLiteral("Quellmar.reg")});

    // The folder being a file: the key can be neither opened nor created.
    ASSERT_TRUE(QDir(folder()).removeRecursively());
    // With a file where the folder should be, not even the folder can be made, so the write fails
    // one step earlier than above but with the same message.
    QFile blocker(folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("x");
    blocker.close();
    EXPECT_FALSE(key().valueExists(kPlaySounds));
    EXPECT_TRUE(storedSwitch(key(), kPlaySounds, true));
    EXPECT_EQ(outcome(writeSwitch), failed);
    // Start-up meets the same obstacle and names Version, the first value it tries to store.
    EXPECT_EQ(outcome([&] {
                  initialiseSettings(key(), path(), root());
                  return QString();
              }),
              QStringLiteral("!Nie udało się zapisać ustawienia \"Version\""));
    EXPECT_EQ(entriesOf(root()), QStringList{QStringLiteral("Brenvale")});
    // The file in the way belongs to somebody else as far as the settings know, so its contents
    // must still be there.
    QFile check(folder());
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), "x");
}

TEST_F(SettingsFile, AFifoInThePlaceOfTheFileIsRefusedWithoutWaiting) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    test::makeFifo(path());
    // Nothing writes into the FIFO: an open that waited for a writer would never return.
    test::Child child([&] {
        if (key().readValue(kPlaySounds)) {
            return 1;
        }
        return outcome([&] {
                   storeSwitch(key(), kPlaySounds, true);
                   return QString();
               }) == QStringLiteral("!Nie udało się zapisać ustawienia \"PlaySound1\"")
                   ? 0
                   : 2;
    });
    const test::Child::Outcome result = child.wait(20);
    EXPECT_TRUE(result.exited && result.code == 0) << result.describe();
    // The FIFO is still in its place, and no temporary file has been left beside it.
    EXPECT_EQ(entriesOf(folder()), QStringList{QStringLiteral("Quellmar.reg")});
}

// Lowers the largest file this process may write, so that saving runs out of room half-way.
class FileSizeLimit {
  public:
    // Ignoring SIGXFSZ is necessary, because its default action ends the process; ignored, the
    // write past the limit fails with an error that the code under test can handle. The old limit
    // and handler are kept for the destructor.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Only the soft limit is lowered. The hard limit stays, since an ordinary process may
        // raise its soft limit again up to that but could not raise a lowered hard limit.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Puts back both settings, which hold for the whole process, even when the block is left by an
    // exception.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    // A copy would restore the old limit twice, the first time while the other object still relies
    // on the lower one.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST_F(SettingsFile, AWriteThatRunsOutOfRoomKeepsTheOldFile) {
    store(withKey("\"Version\"=\"2.0\"\r\n\"SoundDir\"=\"/krotka.mid\"\r\n"));
    const QByteArray before = stored();
    QString result;
    {
        // The limit is the size of the old file and the new one is longer, so the save begins
        // normally and breaks off partway. The limit also holds for other files this process
        // writes, so the block ends before the checks report anything.
        const FileSizeLimit limit(rlim_t(before.size()));
        result = outcome([&] {
            key().writeString(kMusicFile, QStringLiteral("/muzyka/znacznie dłuższa ścieżka do pliku.mid"));
            return QString();
        });
    }
    EXPECT_EQ(result, QStringLiteral("!Nie udało się zapisać ustawienia \"SoundDir\""));
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(entriesOf(folder()), QStringList{QStringLiteral("Quellmar.reg")});
}

TEST(SettingsKeyPlace, FollowsXdgConfigHome) {
    // Whether the variable is set is kept apart from its value, because a variable that is set but
    // empty has to be put back as such and not removed.
    const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QByteArray was = qgetenv("XDG_CONFIG_HOME");
    const QString underHome = QDir::homePath() + QStringLiteral("/.config/Brenvale/Quellmar.reg");

    qputenv("XDG_CONFIG_HOME", "/tmp/konfiguracja");
    EXPECT_EQ(SettingsKey::defaultFilePath(), QStringLiteral("/tmp/konfiguracja/Brenvale/Quellmar.reg"));
    // A relative path in XDG_CONFIG_HOME does not count, as the XDG rules demand, and the place
    // falls back to .config under the home folder.
    qputenv("XDG_CONFIG_HOME", "wzgledna");
    EXPECT_EQ(SettingsKey::defaultFilePath(), underHome);
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SettingsKey::defaultFilePath(), underHome);

    // If the variable was not set at the start, the qunsetenv above has already left it that way.
    if (wasSet) {
        qputenv("XDG_CONFIG_HOME", was);
    }
}

// HOME unset or empty (a service, `env -i`): the account's home from the password database,
// never a path under "/" that no player can write.
TEST(SettingsKeyPlace, WithoutHomeIsInTheAccountsHome) {
    // The effective user is the one whose rights decide where files can be written, so the
    // expected home is looked up for that account.
    const passwd* account = ::getpwuid(::geteuid());
    ASSERT_NE(account, nullptr);
    const QString expected =
        QFile::decodeName(account->pw_dir) + QStringLiteral("/.config/Brenvale/Quellmar.reg");
    // HOME is removed in a child process, so the tests after this one keep theirs. Code 1 stands
    // for a wrong path with HOME unset, code 2 for a wrong path with HOME empty.
    test::Child child([&] {
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("HOME");
        if (SettingsKey::defaultFilePath() != expected) {
            return 1;
        }
        // Empty has to count as unset: put before "/.config" as it is, it would give a path that
        // starts at the root of the file system.
        qputenv("HOME", "");
        return SettingsKey::defaultFilePath() == expected ? 0 : 2;
    });
    const test::Child::Outcome outcome = child.wait();
    EXPECT_TRUE(outcome.exited && outcome.code == 0) << outcome.describe();
}

}  // namespace
}  // namespace quellmar
