#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "categories/SortedList.h"
#include "errors/Errors.h"
#include "model/GameModel.h"
#include "settings/Settings.h"
#include "settings/SettingsKey.h"
#include "sound/AudioSystem.h"
#include "sound/MediaPlayer.h"
#include "sound/MusicLoadGuard.h"
#include "support/TestSupport.h"

namespace quellmar {
namespace {

// Members are built in this order and destroyed in reverse. The folder must come first because the
// model and the key take their paths from it, and the audio system must outlive the model that was
// given it.
class Model : public ::testing::Test {
  protected:
    test::ProgramDir dir;
    AudioSystem audio;
    GameModel model{GameFolders::besideProgram(dir.path()), dir.settingsFile(), audio};
    // A second way into the same settings file, used to plant values and to read back what the
    // model stored.
    SettingsKey key{dir.settingsFile()};
};

TEST_F(Model, ASwitchIsStoredWhenItChangesAndStaysAsItWasWhenTheWriteFails) {
    using S = GameModel::Switch;
    // The model read the key when it was built: what is written there later does not change it.
    key.writeInteger(settings::kPlaySounds, 0);
    key.writeInteger(settings::kPlayMusic, 1);
    EXPECT_TRUE(model.isOn(S::Sounds));
    EXPECT_TRUE(model.isOn(S::WordDeletion));
    EXPECT_TRUE(model.isOn(S::CategoryDeletion));
    EXPECT_FALSE(model.isOn(S::Music));

    QList<std::pair<S, bool>> seen;
    QObject::connect(&model, &GameModel::switchChanged, [&](S which, bool on) { seen.append({which, on}); });
    model.setSwitch(S::CategoryDeletion, false);
    model.setSwitch(S::Music, false);  // already off: stored, but nothing changed
    EXPECT_FALSE(model.isOn(S::CategoryDeletion));
    EXPECT_EQ(key.readInteger(settings::kAllowCategoryDeletion), 0);
    EXPECT_EQ(key.readInteger(settings::kPlayMusic), 0);
    EXPECT_EQ(seen, (QList<std::pair<S, bool>>{{S::CategoryDeletion, false}}));

    // A folder where the settings file should be: no write can succeed.
    ASSERT_TRUE(QFile::remove(dir.settingsFile()));
    ASSERT_TRUE(QDir().mkpath(dir.settingsFile()));
    try {
        model.setSwitch(S::Sounds, false);
        ADD_FAILURE() << "the write did not fail";
    } catch (const SettingsError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Nie udało się zapisać ustawienia \"PlaySound1\""));
    }
    EXPECT_TRUE(model.isOn(S::Sounds));
    EXPECT_EQ(seen.size(), 1);
}

// The stored switches count from start-up: a teacher's "no deleting" holds before anybody has
// opened the options window, which does not exist here at all.
TEST(StoredSwitches, CountFromTheMomentTheModelIsBuilt) {
    using S = GameModel::Switch;
    struct Case {
        const char* name;
        QByteArray file;  // the settings file as an earlier session left it; empty for none
        bool sounds, words, categories;
    };
    const QByteArray header = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Brenvale\\Quellmar]\r\n";
    const Case cases[] = {
        {"no settings file", "", true, true, true},
        {"word deletion off", header + "\"Del_Word\"=dword:00000000\r\n", true, false, true},
        {"everything off",
         header + "\"PlaySound1\"=dword:00000000\r\n\"Del_Word\"=dword:00000000\r\n"
                  "\"Del_Kat\"=dword:00000000\r\n",
         false, false, false},
        {"music stored on", header + "\"PlaySound2\"=dword:00000001\r\n", true, true, true},
        {"names ignore letter case", header + "\"DEL_KAT\"=dword:00000000\r\n", true, true, false},
        {"any non-zero integer is on", header + "\"Del_Word\"=dword:00000007\r\n", true, true, true},
        {"a string counts as absent", header + "\"Del_Word\"=\"0\"\r\n", true, true, true},
        // Longer than an integer: its default, and the others still load.
        {"a value that cannot be read",
         header + "\"Del_Word\"=hex(4):00,00,00,00,00\r\n\"Del_Kat\"=dword:00000000\r\n", true, true, false},
        {"no registry file: kept aside, defaults", "Del_Word=0\n", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ProgramDir dir;
        if (!c.file.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(dir.settingsFile()).absolutePath()));
            QFile f(dir.settingsFile());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.file + "\r\n");
        }
        AudioSystem audio;
        const GameModel model(GameFolders::besideProgram(dir.path()), dir.settingsFile(), audio);
        EXPECT_EQ(model.isOn(S::Sounds), c.sounds);
        EXPECT_EQ(model.isOn(S::WordDeletion), c.words);
        EXPECT_EQ(model.isOn(S::CategoryDeletion), c.categories);
        // The music at start-up has its own rule; its switch waits for the options window.
        EXPECT_FALSE(model.isOn(S::Music));
    }
}

TEST_F(Model, AChosenMusicFileIsStoredAndShownOnlyAFileGivenToShowIsNot) {
    QStringList shown;
    QObject::connect(&model, &GameModel::musicFileChanged, [&](const QString& file) { shown.append(file); });
    model.showMusicFile(QStringLiteral("/muzyka/a.mid"));
    EXPECT_FALSE(key.valueExists(settings::kMusicFile));
    model.chooseMusicFile(QStringLiteral("/muzyka/b c.mid"));
    EXPECT_EQ(key.readString(settings::kMusicFile), QStringLiteral("/muzyka/b c.mid"));
    model.chooseMusicFile(QStringLiteral("/muzyka/b c.mid"));
    EXPECT_EQ(model.musicFile(), QStringLiteral("/muzyka/b c.mid"));
    // Three calls give two signals, because choosing the file that is already set announces
    // nothing.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("/muzyka/a.mid"), QStringLiteral("/muzyka/b c.mid")}));
}

TEST_F(Model, TheChosenCategoryIsDrawnFromWhileItIsListedAndAllOtherwise) {
    dir.writeWords(QStringLiteral("b.kat"), {QStringLiteral("KOT")});
    dir.writeWords(QStringLiteral("a.kat"), {QStringLiteral("DOM")});
    dir.writeIndex(
        {QStringLiteral("[KATEGORIE]"), QStringLiteral("a.kat=Żaby"), QStringLiteral("b.kat=Łąka")});
    QStringList shown;
    for (const GameModel::CategoryChoice& c : model.categoryChoices()) {
        shown.append(c.name + u'=' + c.file);
    }
    // Polish order of the names the player reads: K before Ł before Ż.
    EXPECT_EQ(shown, (QStringList{"Wszystkie kategorie=", "Kategoria użytkownika=uzytkownik.kat",
                                  "Łąka=b.kat", "Żaby=a.kat"}));
    // Draw categories are file names in file-name order, so a.kat comes first here although its
    // shown name, Żaby, comes last in the choices above.
    EXPECT_EQ(model.drawCategories().items(), (QStringList{"a.kat", "b.kat", "uzytkownik.kat"}));

    model.chooseCategory(QStringLiteral("b.kat"));
    // A new model on the same settings file already knows the choice, which proves that it was
    // stored and not just kept in memory.
    EXPECT_EQ(GameModel(GameFolders::besideProgram(dir.path()), dir.settingsFile(), audio).chosenCategory(),
              QStringLiteral("b.kat"));
    EXPECT_EQ(model.drawCategories().items(), QStringList{"b.kat"});
    QFile::remove(dir.kat(QStringLiteral("b.kat")));
    model.scanCategories();
    // The choice b.kat is no longer listed, so the draw falls back to all the categories that
    // remain.
    EXPECT_EQ(model.drawCategories().items(), (QStringList{"a.kat", "uzytkownik.kat"}));
}

// What the first frame's music does with what the key holds.
TEST(LaunchMusic, PlaysWhatTheKeyAsksForAndNothingElse) {
    struct Case {
        const char* name;
        const char* musicFile;  // created in the program folder
        qint32 playMusic;
        bool interrupted;  // a copy died loading it
        bool plays;
        const char* error;  // thrown, with the file's path after it
        bool notice;
    };
    const Case cases[] = {
        {"stored music plays", "muzyka.mid", 1, false, true, nullptr, false},
        {"switched off", "muzyka.mid", 0, false, false, nullptr, false},
        {"a name the file edit refuses", "muzyka[1].mid", 1, false, false, "Invalid file name - ", false},
        {"a load a crash interrupted", "muzyka.mid", 1, true, false, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ProgramDir dir;
        const QString music = dir.path() + u'/' + QString::fromUtf8(c.musicFile);
        QFile::copy(QStringLiteral(QUELLMAR_SOURCE_DIR "/data/Data/SoundMid.mid"), music);
        const SettingsKey key(dir.settingsFile());
        key.writeString(settings::kMusicFile, music);
        key.writeInteger(settings::kPlayMusic, c.playMusic);
        if (c.interrupted) {
            // The marker of a copy that is no longer running.
            test::Child ended([] { return 0; });
            ASSERT_TRUE(ended.wait().exited);
            QFile marker(QFileInfo(dir.settingsFile()).absolutePath() + u'/' +
                         MusicLoadGuard::markerName(ended.pid()));
            ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
            marker.write(music.toUtf8() + '\n');
        }
        AudioSystem audio;
        GameModel model(GameFolders::besideProgram(dir.path()), dir.settingsFile(), audio);

        std::optional<QString> notice;
        QString error;
        try {
            notice = model.startLaunchMusic();
        } catch (const Error& e) {
            error = e.text();
        }
        EXPECT_EQ(error, c.error ? QString::fromUtf8(c.error) + music : QString());
        EXPECT_EQ(notice, c.notice ? std::optional(interruptedLoadNotice({music})) : std::nullopt);
        EXPECT_EQ(model.musicPlayerFile(), c.plays ? music : QString());
        EXPECT_EQ(model.musicFile(), c.plays ? music : QString());
        // Music that a crash interrupted stays off in the key too.
        EXPECT_EQ(key.readInteger(settings::kPlayMusic), c.interrupted ? 0 : c.playMusic);
        model.stopMusic();
    }
}

// The two forms a child may want, lower case and a girl's address, are stored and read as every
// switch is: off by default, under their own names, read at start-up, and the one changed leaves
// the other alone.
TEST(StoredSwitches, TheLetterCaseAndTheFormOfAddressAreStoredAndRead) {
    using S = GameModel::Switch;
    struct Case {
        const char* name;
        QByteArray lines;  // the key's values as an earlier session left them
        bool lowerCase, girl;
    };
    const Case cases[] = {
        {"nothing stored: upper case, a boy's forms", "", false, false},
        {"lower case on", "\"LowerCase\"=dword:00000001\r\n", true, false},
        {"a girl's forms", "\"GirlForms\"=dword:00000001\r\n", false, true},
        {"both on, names in any letter case",
         "\"lowercase\"=dword:00000002\r\n\"GIRLFORMS\"=dword:ffffffff\r\n", true, true},
        {"both stored off", "\"LowerCase\"=dword:00000000\r\n\"GirlForms\"=dword:00000000\r\n", false, false},
        {"a string counts as absent", "\"LowerCase\"=\"1\"\r\n\"GirlForms\"=\"1\"\r\n", false, false},
        {"an unreadable value keeps its default, the other loads",
         "\"LowerCase\"=hex(4):01,00,00,00,00\r\n\"GirlForms\"=dword:00000001\r\n", false, true},
    };
    const QByteArray header = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Brenvale\\Quellmar]\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ProgramDir dir;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(dir.settingsFile()).absolutePath()));
        {
            QFile f(dir.settingsFile());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(header + c.lines + "\r\n");
        }
        AudioSystem audio;
        GameModel model(GameFolders::besideProgram(dir.path()), dir.settingsFile(), audio);
        EXPECT_EQ(model.isOn(S::LowerCase), c.lowerCase);
        EXPECT_EQ(model.isOn(S::GirlForms), c.girl);
        // Every other switch keeps its default.
        EXPECT_TRUE(model.isOn(S::Sounds));
        EXPECT_TRUE(model.isOn(S::WordDeletion));

        // Each one turned over is stored at once under its own name, as 0 or 1, and read back so
        // by the next start.
        model.setSwitch(S::LowerCase, !c.lowerCase);
        const SettingsKey key(dir.settingsFile());
        EXPECT_EQ(key.readInteger(settings::kLowerCase), c.lowerCase ? 0 : 1);
        EXPECT_EQ(model.isOn(S::GirlForms), c.girl);
        model.setSwitch(S::GirlForms, !c.girl);
        EXPECT_EQ(key.readInteger(settings::kGirlForms), c.girl ? 0 : 1);
        const GameModel next(GameFolders::besideProgram(dir.path()), dir.settingsFile(), audio);
        EXPECT_EQ(next.isOn(S::LowerCase), !c.lowerCase);
        EXPECT_EQ(next.isOn(S::GirlForms), !c.girl);
    }
}

// A school can fix both for every pupil, as any other switch: the administrator's value wins over
// the player's and nothing the player does stores another.
TEST(ModelLocks, TheLetterCaseAndTheFormOfAddressLockAsTheOtherSwitches) {
    using S = GameModel::Switch;
    struct Case {
        const char* name;
        QByteArray admin;  // the administrator's values
        bool lowerCaseLocked, girlLocked, lowerCase, girl;
    };
    const Case cases[] = {
        {"both locked on",
         "\"LowerCase\"=dword:00000001\r\n\"Locked:LowerCase\"=dword:00000001\r\n"
         "\"GirlForms\"=dword:00000001\r\n\"Locked:GirlForms\"=dword:00000001\r\n",
         true, true, true, true},
        // Locked without a value of its own: the built-in default, off, whatever the player stored.
        {"locked with no value",
         "\"Locked:LowerCase\"=dword:00000001\r\n\"Locked:GirlForms\"=dword:00000001\r\n", true, true, false,
         false},
        // Not locked: the administrator's value is only a default, and the player's own wins.
        {"defaults only", "\"LowerCase\"=dword:00000000\r\n\"GirlForms\"=dword:00000000\r\n", false, false,
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ProgramDir dir;
        const QString shared = dir.path() + QStringLiteral("/xdg/Brenvale/Quellmar.reg");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(shared).absolutePath()));
        {
            QFile f(shared);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Brenvale\\Quellmar]\r\n" + c.admin + "\r\n");
        }
        const SettingsKey key(dir.settingsFile());
        key.writeInteger(settings::kLowerCase, 1);
        key.writeInteger(settings::kGirlForms, 1);
        AudioSystem audio;
        GameFolders folders = GameFolders::besideProgram(dir.path());
        folders.sharedSettingsFile = shared;
        GameModel model(folders, dir.settingsFile(), audio);
        EXPECT_EQ(model.isLocked(S::LowerCase), c.lowerCaseLocked);
        EXPECT_EQ(model.isLocked(S::GirlForms), c.girlLocked);
        EXPECT_EQ(model.isOn(S::LowerCase), c.lowerCase);
        EXPECT_EQ(model.isOn(S::GirlForms), c.girl);

        model.setSwitch(S::LowerCase, !c.lowerCase);
        model.setSwitch(S::GirlForms, !c.girl);
        model.refreshFromSettings();
        EXPECT_EQ(model.isOn(S::LowerCase), c.lowerCaseLocked ? c.lowerCase : !c.lowerCase);
        EXPECT_EQ(model.isOn(S::GirlForms), c.girlLocked ? c.girl : !c.girl);
        // A locked switch leaves the player's own stored value as it was.
        EXPECT_EQ(key.readInteger(settings::kLowerCase), c.lowerCaseLocked ? 1 : (c.lowerCase ? 0 : 1));
        EXPECT_EQ(key.readInteger(settings::kGirlForms), c.girlLocked ? 1 : (c.girl ? 0 : 1));
    }
}

// A value the administrator locked for every player: the model follows the administrator's
// value, and nothing the player does stores or shows another.
TEST(ModelLocks, ALockedValueTakesTheAdministratorsAndNothingChangesIt) {
    using S = GameModel::Switch;
    test::ProgramDir dir;
    const QString shared = dir.path() + QStringLiteral("/xdg/Brenvale/Quellmar.reg");
    QDir().mkpath(QFileInfo(shared).absolutePath());
    {
        QFile f(shared);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Brenvale\\Quellmar]\r\n"
            "\"Del_Word\"=dword:00000000\r\n\"Locked:Del_Word\"=dword:00000001\r\n"
            "\"Del_Kat\"=dword:00000000\r\n"
            "\"Category\"=\"szkolne.kat\"\r\n\"Locked:Category\"=dword:00000001\r\n"
            "\"SoundDir\"=\"/srv/lekcja.mid\"\r\n\"Locked:SoundDir\"=dword:00000001\r\n\r\n");
    }
    const SettingsKey key(dir.settingsFile());
    key.writeInteger(settings::kAllowWordDeletion, 1);
    key.writeString(settings::kChosenCategory, QStringLiteral("moje.kat"));
    AudioSystem audio;
    GameFolders folders = GameFolders::besideProgram(dir.path());
    folders.sharedSettingsFile = shared;
    GameModel model(folders, dir.settingsFile(), audio);
    model.initialiseSettings();

    EXPECT_TRUE(model.isLocked(S::WordDeletion));
    EXPECT_FALSE(model.isLocked(S::CategoryDeletion));
    EXPECT_TRUE(model.isMusicFileLocked());
    EXPECT_TRUE(model.isCategoryChoiceLocked());
    EXPECT_FALSE(model.isOn(S::WordDeletion));
    EXPECT_FALSE(model.isOn(S::CategoryDeletion));  // the administrator's default
    EXPECT_EQ(model.chosenCategory(), QStringLiteral("szkolne.kat"));
    EXPECT_FALSE(key.valueExists(settings::kMusicFile));

    const QByteArray before = [&] {
        QFile f(dir.settingsFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    model.setSwitch(S::WordDeletion, true);
    model.chooseCategory(QStringLiteral("inna.kat"));
    model.chooseMusicFile(QStringLiteral("/home/ola/inna.mid"));
    EXPECT_EQ(model.refreshFromSettings(), QStringLiteral("/srv/lekcja.mid"));
    EXPECT_FALSE(model.isOn(S::WordDeletion));
    EXPECT_EQ(model.chosenCategory(), QStringLiteral("szkolne.kat"));
    QFile f(dir.settingsFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);

    // What is not locked stays the player's to change.
    model.setSwitch(S::CategoryDeletion, true);
    EXPECT_TRUE(model.isOn(S::CategoryDeletion));
    EXPECT_EQ(key.readInteger(settings::kAllowCategoryDeletion), 1);
}

}  // namespace
}  // namespace quellmar
