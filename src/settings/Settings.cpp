/*
 * Reads and writes the game's settings by name on top of a settings key, with a fallback for
 * values that are absent or of another type. Readers given a SettingsKey load its file afresh on
 * each call, while those given a SettingsValues work from a snapshot the caller can reuse. Writes
 * go through the key one value at a time, so each is a save of its own and throws when it fails.
 */
#include "settings/Settings.h"

#include <QFileInfo>

#include "files/StaleSaves.h"
#include "settings/SettingsKey.h"

namespace quellmar::settings {
namespace {

bool namesExistingFile(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// The text of a REG_SZ value; none when the value is absent or of another type.
std::optional<QString> stringValue(const SettingsValues& values, const QString& name) {
    if (!values.valueExists(name) || values.dataType(name) != ValueType::Sz) {
        return std::nullopt;
    }
    return values.readString(name);
}

// The number of an integer value; none when the value is absent or of another type. A REG_DWORD
// with more than four bytes throws, as readInteger does.
std::optional<qint32> integerValue(const SettingsValues& values, const QString& name) {
    if (!values.valueExists(name) || values.dataType(name) != ValueType::Dword) {
        return std::nullopt;
    }
    return values.readInteger(name);
}

// If the second write throws, the version is already stored but Path keeps its old value, so the
// next start tries again.
void storeProgramPath(const SettingsKey& key, const QString& executablePath) {
    key.writeString(kVersion, kVersionText);
    key.writeString(kProgramPath, executablePath);
}

}  // namespace

QString defaultMusicFile(const QString& dataDir) {
    QString dir = dataDir;
    // An empty `dataDir` gives "/SoundMid.mid", at the root.
    if (!dir.endsWith(QLatin1Char('/'))) {
        dir += QLatin1Char('/');
    }
    return dir + QStringLiteral("SoundMid.mid");
}

void initialiseSettings(const SettingsKey& key, const QString& executablePath, const QString& dataDir) {
    initialiseSettings(key, executablePath, dataDir, SettingsValues());
}

void initialiseSettings(const SettingsKey& key, const QString& executablePath, const QString& dataDir,
                        const SettingsValues& shared) {
    removeStaleSaves(QFileInfo(key.filePath()).absolutePath());
    // An unreadable settings file gives no values here, so the path write below is attempted and
    // throws.
    const SettingsValues values = key.read();
    const auto path = stringValue(values, kProgramPath);
    if (!path || !namesExistingFile(*path)) {
        storeProgramPath(key, executablePath);
    }
    // Existence alone counts, so an empty SoundDir stays empty.
    if (!values.valueExists(kMusicFile) && !shared.valueExists(kMusicFile)) {
        key.writeString(kMusicFile, defaultMusicFile(dataDir));
    }
}

void refreshProgramPath(const SettingsKey& key, const QString& executablePath) {
    const SettingsValues values = key.read();
    // The existence test must come first, as readString runs on whatever type is stored;
    // initialiseSettings treats another type as absent instead.
    if (!values.valueExists(kProgramPath) || !namesExistingFile(values.readString(kProgramPath))) {
        storeProgramPath(key, executablePath);
    }
}

bool storedSwitch(const SettingsKey& key, const QString& name, bool defaultState) {
    return storedSwitch(key.read(), name, defaultState);
}

bool storedSwitch(const SettingsValues& values, const QString& name, bool defaultState) {
    const auto number = integerValue(values, name);
    return number ? *number != 0 : defaultState;
}

void storeSwitch(const SettingsKey& key, const QString& name, bool on) {
    key.writeInteger(name, on ? 1 : 0);
}

QString storedMusicFile(const SettingsValues& values) {
    return stringValue(values, kMusicFile).value_or(QString());
}

QString storedChosenCategory(const SettingsValues& values) {
    return stringValue(values, kChosenCategory).value_or(QString());
}

std::optional<QString> musicToStartAtLaunch(const SettingsKey& key) {
    return musicToStartAtLaunch(key.read());
}

std::optional<QString> musicToStartAtLaunch(const SettingsValues& values) {
    const auto file = stringValue(values, kMusicFile);
    if (!file || !namesExistingFile(*file)) {
        return std::nullopt;
    }
    const auto play = integerValue(values, kPlayMusic);
    // A stored 0xffffffff reads as -1 and starts no music, though storedSwitch counts it as on.
    if (!play || *play <= 0) {
        return std::nullopt;
    }
    return file;
}

}  // namespace quellmar::settings
