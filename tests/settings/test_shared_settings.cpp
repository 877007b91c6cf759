/*
 * Checks how an administrator's shared .reg file and a player's own one combine into the values
 * the game sees. After a test of the search for the shared file, the others write files into a
 * temporary folder, load the shared one with SharedSettings and the player's with SettingsKey,
 * join them through over() and read the result with the settings functions. The files are real
 * bytes in both forms regedit exports, so parsing and decoding are covered as well as precedence.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "settings/Settings.h"
#include "settings/SettingsKey.h"
#include "settings/SharedSettings.h"

namespace quellmar {
namespace {

// The ASSERT macros need a void function and return from this helper alone, so the calling test
// runs on after a failure here. The file is flushed and closed when f goes out of scope, before
// the caller reads it.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Takes raw bytes, so Windows-1250 text can be passed as escapes. Empty lines give a file that
// names the key but holds no values.
QByteArray regFile(const QByteArray& lines) {
    return "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Brenvale\\Quellmar]\r\n" + lines + "\r\n";
}

// UTF-16 LE with its mark, the form regedit exports text Windows-1250 cannot hold in.
QByteArray unicodeRegFile(const QString& lines) {
    const QString text = QStringLiteral(
                             "Windows Registry Editor Version 5.00\r\n\r\n"
                             "[HKEY_CURRENT_USER\\Brenvale\\Quellmar]\r\n") +
                         lines + QStringLiteral("\r\n");
    QByteArray bytes("\xFF\xFE", 2);
    // Low byte first: Ż is U+017B and becomes 7B 01, ☃ is U+2603 and becomes 03 26.
    for (const QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

TEST(SharedSettings, TheFirstConfigFolderHoldingTheFileGivesIt) {
    QTemporaryDir root;
    const QString a = root.path() + QStringLiteral("/a");
    const QString b = root.path() + QStringLiteral("/b");
    const QString c = root.path() + QStringLiteral("/c");
    writeFile(b + QStringLiteral("/Brenvale/Quellmar.reg"), regFile(""));
    writeFile(c + QStringLiteral("/Brenvale/Quellmar.reg"), regFile(""));
    QDir().mkpath(a + QStringLiteral("/Brenvale/Quellmar.reg"));  // a folder where the file should be
    // The list is split at colons and tried from left to right. In the first case /a is passed
    // over, since its path is a folder, and /b comes before /c; the second case swaps those two.
    // The last one mixes a relative entry, a missing folder, an empty entry and /a, and must find
    // nothing.
    const struct {
        QString dirs;
        QString expected;
    } cases[] = {
        {a + u':' + b + u':' + c, b + QStringLiteral("/Brenvale/Quellmar.reg")},
        {c + u':' + b, c + QStringLiteral("/Brenvale/Quellmar.reg")},
        {QStringLiteral("wzgledny:") + root.path() + QStringLiteral("/nie-ma::") + a, QString()},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(SharedSettings::findFile(k.dirs), k.expected) << k.dirs.toStdString();
    }
}

// What a player sees: the own value where there is one and it is not locked, else the
// administrator's; a locked value always the administrator's, or the built-in default.
TEST(SharedSettings, DefaultsFillInAndLocksOverride) {
    QTemporaryDir root;
    const QString shared = root.path() + QStringLiteral("/xdg/Brenvale/Quellmar.reg");
    // A lock is a value of its own, named "Locked:" plus the name it locks; 1 and 2 both lock.
    // PlaySound1 is locked without a shared value, so that the built-in default has to step in.
    // Where both files set a value they differ, which shows whose value won.
    writeFile(shared, regFile("\"Del_Word\"=dword:00000000\r\n"
                              "\"Del_Kat\"=dword:00000000\r\n"
                              "\"PlaySound2\"=dword:00000001\r\n"
                              "\"Category\"=\"szkolne.kat\"\r\n"
                              "\"Locked:Del_Word\"=dword:00000001\r\n"
                              "\"locked:category\"=dword:00000002\r\n"
                              "\"Locked:PlaySound1\"=dword:00000001\r\n"
                              "\"Locked:Del_Kat\"=dword:00000000\r\n"
                              "\"Locked:PlaySound2\"=\"1\"\r\n"));
    const QString own = root.path() + QStringLiteral("/home/Quellmar.reg");
    writeFile(own, regFile("\"Del_Word\"=dword:00000001\r\n"
                           "\"Del_Kat\"=dword:00000001\r\n"
                           "\"PlaySound1\"=dword:00000000\r\n"
                           "\"Category\"=\"moje.kat\"\r\n"
                           "\"SoundDir\"=\"/home/ola/muzyka.mid\"\r\n"));
    const SharedSettings admin(shared);
    EXPECT_TRUE(admin.isLocked(settings::kAllowWordDeletion));
    EXPECT_TRUE(admin.isLocked(settings::kChosenCategory));  // names ignore letter case
    EXPECT_TRUE(admin.isLocked(settings::kPlaySounds));
    EXPECT_FALSE(admin.isLocked(settings::kAllowCategoryDeletion));  // 0 locks nothing
    EXPECT_FALSE(admin.isLocked(settings::kPlayMusic));              // nor does a string
    EXPECT_FALSE(admin.isLocked(settings::kMusicFile));

    const SettingsValues seen = admin.over(SettingsKey(own).read());
    // The last argument is the built-in default, used when no value is left. With true passed here
    // and the player's own value 1, false can only be the administrator's 0.
    EXPECT_FALSE(settings::storedSwitch(seen, settings::kAllowWordDeletion, true));     // locked off
    EXPECT_TRUE(settings::storedSwitch(seen, settings::kAllowCategoryDeletion, true));  // the player's own
    // The lock drops the player's 0 and the shared file has no PlaySound1, so only the default
    // true remains.
    EXPECT_TRUE(settings::storedSwitch(seen, settings::kPlaySounds, true));  // locked, built-in default
    EXPECT_TRUE(settings::storedSwitch(seen, settings::kPlayMusic, false));  // the administrator's default
    EXPECT_EQ(settings::storedChosenCategory(seen), QStringLiteral("szkolne.kat"));
    EXPECT_EQ(settings::storedMusicFile(seen), QStringLiteral("/home/ola/muzyka.mid"));

    // A player without a file of their own starts from the administrator's values.
    const SettingsValues fresh = admin.over(SettingsKey(root.path() + QStringLiteral("/nie-ma.reg")).read());
    EXPECT_FALSE(settings::storedSwitch(fresh, settings::kAllowCategoryDeletion, true));
    EXPECT_EQ(settings::storedChosenCategory(fresh), QStringLiteral("szkolne.kat"));
}

TEST(SharedSettings, TextKeepsItsLettersAcrossTheFilesForms) {
    QTemporaryDir root;
    const QString shared = root.path() + QStringLiteral("/Quellmar.reg");
    writeFile(shared, unicodeRegFile(QStringLiteral("\"SoundDir\"=\"/srv/muzyka/Żółć ☃.mid\"\r\n"
                                                    "\"Locked:SoundDir\"=dword:00000001")));
    const QString own = root.path() + QStringLiteral("/own.reg");
    // The escape \xB3 ends before the w because w is no hex digit; a letter from a to f there
    // would become part of the escape.
    writeFile(own, regFile("\"Category\"=\"\xBF\xF3\xB3w.kat\"\r\n"));  // "żółw.kat" in Windows-1250
    const SharedSettings admin(shared);
    const SettingsValues seen = admin.over(SettingsKey(own).read());
    EXPECT_EQ(settings::storedMusicFile(seen), QStringLiteral("/srv/muzyka/Żółć ☃.mid"));
    EXPECT_EQ(settings::storedChosenCategory(seen), QStringLiteral("żółw.kat"));
}

TEST(SharedSettings, AFileNoReaderTakesGivesNothing) {
    QTemporaryDir root;
    const QString own = root.path() + QStringLiteral("/own.reg");
    writeFile(own, regFile("\"Del_Word\"=dword:00000001\r\n"));
    // Each lay() sets up its case on disk and returns the path. It runs inside the loop, so
    // nothing is created before its turn.
    const struct {
        const char* name;
        std::function<QString()> lay;
    } cases[] = {
        {"none", [] { return QString(); }},
        {"missing", [&] { return root.path() + QStringLiteral("/nie-ma.reg"); }},
        {"a folder",
         [&] {
             QDir().mkpath(root.path() + QStringLiteral("/folder.reg"));
             return root.path() + QStringLiteral("/folder.reg");
         }},
        {"no registry file",
         [&] {
             // These lines would switch Del_Word off and lock it, but they lack the registry
             // header, so the whole text has to be ignored.
             writeFile(root.path() + QStringLiteral("/tekst.reg"),
                       "\"Del_Word\"=dword:00000000\r\n\"Locked:Del_Word\"=dword:00000001\r\n");
             return root.path() + QStringLiteral("/tekst.reg");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SharedSettings admin(c.lay());
        EXPECT_FALSE(admin.isLocked(settings::kAllowWordDeletion));
        EXPECT_EQ(admin.over(SettingsKey(own).read()),
                  SettingsKey(own).read().layered(SettingsKey(own).read(), {}, {}));
        EXPECT_TRUE(
            settings::storedSwitch(admin.over(SettingsKey(own).read()), settings::kAllowWordDeletion, false));
    }
}

// The default music file is written into the player's key only when the administrator names none.
TEST(SharedSettings, StartUpLeavesTheMusicFileToTheAdministrator) {
    QTemporaryDir root;
    const QString shared = root.path() + QStringLiteral("/shared.reg");
    writeFile(shared, regFile("\"SoundDir\"=\"/srv/lekcja.mid\"\r\n"));
    const SettingsKey withAdmin(root.path() + QStringLiteral("/a/Quellmar.reg"));
    settings::initialiseSettings(withAdmin, QStringLiteral("/usr/games/quellmar"),
                                 QStringLiteral("/usr/share/x"), SharedSettings(shared).values());
    // A path stored here would count as the player's own and from then on win over the
    // administrator's unlocked one.
    EXPECT_FALSE(withAdmin.valueExists(settings::kMusicFile));
    EXPECT_EQ(settings::storedMusicFile(SharedSettings(shared).over(withAdmin.read())),
              QStringLiteral("/srv/lekcja.mid"));
    // A separate folder keeps the first start-up's key out of this one. With no shared values, the
    // default is /usr/share/x plus /SoundMid.mid.
    const SettingsKey alone(root.path() + QStringLiteral("/b/Quellmar.reg"));
    settings::initialiseSettings(alone, QStringLiteral("/usr/games/quellmar"), QStringLiteral("/usr/share/x"),
                                 SharedSettings().values());
    EXPECT_EQ(alone.readString(settings::kMusicFile), QStringLiteral("/usr/share/x/SoundMid.mid"));
}

}  // namespace
}  // namespace quellmar
