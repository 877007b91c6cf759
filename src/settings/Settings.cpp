#include "settings/Settings.h"

#include <QFileInfo>

#include "categories/StaleSaves.h"
#include "settings/SettingsKey.h"

namespace quellmar::settings {
namespace {

bool namesExistingFile(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

void storeProgramPath(const SettingsKey& key, const QString& executablePath) {
    key.writeString(kVersion, kVersionText);
    key.writeString(kProgramPath, executablePath);
}

}  // namespace

QString defaultMusicFile(const QString& programDir) {
    QString dir = programDir;
    if (!dir.endsWith(QLatin1Char('/'))) {
        dir += QLatin1Char('/');
    }
    return dir + QStringLiteral("Data/SoundMid.mid");
}

void initialiseSettings(const SettingsKey& key, const QString& executablePath, const QString& programDir) {
    removeStaleSaves(QFileInfo(key.filePath()).absolutePath());
    const SettingsValues values = key.read();
    const bool pathHolds = values.valueExists(kProgramPath) &&
                           values.dataType(kProgramPath) == ValueType::Sz &&
                           namesExistingFile(values.readString(kProgramPath));
    if (!pathHolds) {
        storeProgramPath(key, executablePath);
    }
    if (!values.valueExists(kMusicFile)) {
        key.writeString(kMusicFile, defaultMusicFile(programDir));
    }
}

void refreshProgramPath(const SettingsKey& key, const QString& executablePath) {
    const SettingsValues values = key.read();
    if (!values.valueExists(kProgramPath) || !namesExistingFile(values.readString(kProgramPath))) {
        storeProgramPath(key, executablePath);
    }
}

bool storedSwitch(const SettingsKey& key, const QString& name, bool defaultState) {
    return storedSwitch(key.read(), name, defaultState);
}

bool storedSwitch(const SettingsValues& values, const QString& name, bool defaultState) {
    if (!values.valueExists(name) || values.dataType(name) != ValueType::Dword) {
        return defaultState;
    }
    return values.readInteger(name) != 0;
}

void storeSwitch(const SettingsKey& key, const QString& name, bool on) {
    key.writeInteger(name, on ? 1 : 0);
}

QString storedMusicFile(const SettingsValues& values) {
    if (!values.valueExists(kMusicFile) || values.dataType(kMusicFile) != ValueType::Sz) {
        return {};
    }
    return values.readString(kMusicFile);
}

std::optional<QString> musicToStartAtLaunch(const SettingsKey& key) {
    const SettingsValues values = key.read();
    if (!values.valueExists(kMusicFile) || values.dataType(kMusicFile) != ValueType::Sz) {
        return std::nullopt;
    }
    const QString file = values.readString(kMusicFile);
    if (!namesExistingFile(file)) {
        return std::nullopt;
    }
    if (!values.valueExists(kPlayMusic) || values.dataType(kPlayMusic) != ValueType::Dword ||
        values.readInteger(kPlayMusic) <= 0) {
        return std::nullopt;
    }
    return file;
}

}  // namespace quellmar::settings
