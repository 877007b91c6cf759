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
    const bool pathHolds = key.valueExists(kProgramPath) && key.dataType(kProgramPath) == ValueType::Sz &&
                           namesExistingFile(key.readString(kProgramPath));
    if (!pathHolds) {
        storeProgramPath(key, executablePath);
    }
    if (!key.valueExists(kMusicFile)) {
        key.writeString(kMusicFile, defaultMusicFile(programDir));
    }
}

void refreshProgramPath(const SettingsKey& key, const QString& executablePath) {
    if (!key.valueExists(kProgramPath) || !namesExistingFile(key.readString(kProgramPath))) {
        storeProgramPath(key, executablePath);
    }
}

bool storedSwitch(const SettingsKey& key, const QString& name, bool defaultState) {
    if (!key.valueExists(name) || key.dataType(name) != ValueType::Dword) {
        return defaultState;
    }
    return key.readInteger(name) != 0;
}

void storeSwitch(const SettingsKey& key, const QString& name, bool on) {
    key.writeInteger(name, on ? 1 : 0);
}

QString storedMusicFile(const SettingsKey& key) {
    if (!key.valueExists(kMusicFile) || key.dataType(kMusicFile) != ValueType::Sz) {
        return {};
    }
    return key.readString(kMusicFile);
}

std::optional<QString> musicToStartAtLaunch(const SettingsKey& key) {
    if (!key.valueExists(kMusicFile) || key.dataType(kMusicFile) != ValueType::Sz) {
        return std::nullopt;
    }
    const QString file = key.readString(kMusicFile);
    if (!namesExistingFile(file)) {
        return std::nullopt;
    }
    if (!key.valueExists(kPlayMusic) || key.dataType(kPlayMusic) != ValueType::Dword ||
        key.readInteger(kPlayMusic) <= 0) {
        return std::nullopt;
    }
    return file;
}

}  // namespace quellmar::settings
