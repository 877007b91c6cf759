#pragma once

#include <QString>
#include <array>
#include <optional>

namespace quellmar {

class SettingsKey;
class SettingsValues;

namespace settings {

// The names the values are stored under; players' keys already hold them, so they stay as they are.
inline const QString kProgramPath = QStringLiteral("Path");
inline const QString kVersion = QStringLiteral("Version");
inline const QString kPlaySounds = QStringLiteral("PlaySound1");
inline const QString kAllowWordDeletion = QStringLiteral("Del_Word");
inline const QString kAllowCategoryDeletion = QStringLiteral("Del_Kat");
inline const QString kPlayMusic = QStringLiteral("PlaySound2");
inline const QString kMusicFile = QStringLiteral("SoundDir");
// The word file of the one category the player chose to play; absent or empty for all of them.
inline const QString kChosenCategory = QStringLiteral("Category");
// The keyboard, the letter slots, the lost word and the editor's list shown in lower case.
inline const QString kLowerCase = QStringLiteral("LowerCase");
// The end panel speaks to a girl: "Odgadłaś", "przegrałaś".
inline const QString kGirlForms = QStringLiteral("GirlForms");

// Whether the game keeps each player's record of games (non-zero, the default) or none (zero).
inline const QString kKeepRecord = QStringLiteral("Record");
// Non-zero while the player practises the words lost: the practice is played instead of the
// chosen category.
inline const QString kPractice = QStringLiteral("Practice");

// The values an administrator's settings can lock (see SharedSettings).
inline const std::array<QString, 9> kLockableValues = {
    kAllowWordDeletion, kAllowCategoryDeletion, kPlaySounds, kPlayMusic,
    kMusicFile,         kChosenCategory,        kLowerCase,  kGirlForms,
    kKeepRecord};

inline const QString kVersionText = QStringLiteral("2.0");

struct Switch {
    QString name;
    bool defaultState;
};

// The switches in the order the options window loads them, with the state a box takes when its
// value is absent or not an integer.
inline const std::array<Switch, 6> kSwitches = {{
    {kPlaySounds, true},
    {kAllowWordDeletion, true},
    {kAllowCategoryDeletion, true},
    {kPlayMusic, false},
    {kLowerCase, false},
    {kGirlForms, false},
}};

// <dataDir>/SoundMid.mid, where `dataDir` holds the shipped sounds.
QString defaultMusicFile(const QString& dataDir);

// At start-up: Version and Path are rewritten unless Path is a REG_SZ naming an existing file;
// SoundDir gets the default only when it does not exist at all, in the key or in `shared` (the
// administrator's values). The switches are not touched.
void initialiseSettings(const SettingsKey& key, const QString& executablePath, const QString& dataDir,
                        const SettingsValues& shared);
void initialiseSettings(const SettingsKey& key, const QString& executablePath, const QString& dataDir);

// When the options window loads: Path is rewritten (after Version) when it is absent or names no
// existing file. It is read with no type test first, so a Path of another type throws
// "Invalid data type for 'Path'".
void refreshProgramPath(const SettingsKey& key, const QString& executablePath);

// An integer value counts: non-zero is on. Absent or of another type gives defaultState.
bool storedSwitch(const SettingsKey& key, const QString& name, bool defaultState);
bool storedSwitch(const SettingsValues& values, const QString& name, bool defaultState);
// Stores 1 or 0 as a REG_DWORD.
void storeSwitch(const SettingsKey& key, const QString& name, bool on);

// SoundDir when it is a REG_SZ value, else empty.
QString storedMusicFile(const SettingsValues& values);
// The chosen category's word file when it is a REG_SZ value, else empty: all categories.
QString storedChosenCategory(const SettingsValues& values);

// The music file to play when the main window first shows: SoundDir must be a REG_SZ naming an
// existing file, and PlaySound2 a REG_DWORD above zero as a signed number.
std::optional<QString> musicToStartAtLaunch(const SettingsKey& key);
std::optional<QString> musicToStartAtLaunch(const SettingsValues& values);

}  // namespace settings
}  // namespace quellmar
