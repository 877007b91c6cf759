/*
 * Finds the administrator's settings file, reads it once at construction and lays its values over
 * a player's own. The constructor also collects the locked names, case-folded, and over hands them
 * to SettingsValues::layered as the forced ones. When reading fails, both sets stay empty and
 * nothing is overridden.
 */
#include "settings/SharedSettings.h"

#include <QDir>
#include <QFileInfo>

#include "errors/Errors.h"
#include "files/SafeRead.h"
#include "settings/RegFile.h"
#include "settings/Settings.h"

namespace quellmar {

SharedSettings::SharedSettings(const QString& filePath) : m_filePath(filePath) {
    if (filePath.isEmpty()) {
        return;
    }
    QByteArray bytes;
    try {
        bytes = readWholeFile(filePath);
    } catch (const FileError&) {
        return;
    }
    const std::optional<SettingsValues> values = RegFile::valuesOf(bytes);
    if (!values) {
        return;
    }
    m_values = *values;
    for (const QString& name : settings::kLockableValues) {
        const QString lock = kLockPrefix + name;
        try {
            // The type is checked first, so a lock stored as text is ignored. "Locked:Del_Word" as
            // dword 1 adds "del_word"; dword 0 locks nothing.
            if (m_values.dataType(lock) == ValueType::Dword && m_values.readInteger(lock) != 0) {
                m_locked.insert(name.toCaseFolded());
            }
        } catch (const SettingsError&) {
            // Data too long for a DWORD locks nothing.
        }
    }
}

QString SharedSettings::findFile(const QString& xdgConfigDirs) {
    // The default stands in only for an empty list; a list of nothing but relative folders finds
    // no file.
    const QString dirs = xdgConfigDirs.isEmpty() ? QStringLiteral("/etc/xdg") : xdgConfigDirs;
    for (const QString& dir : dirs.split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isRelativePath(dir)) {
            continue;
        }
        // cleanPath removes the doubled slash that a folder written as "/etc/xdg/" would leave.
        const QString file = QDir::cleanPath(dir + QStringLiteral("/Brenvale/Quellmar.reg"));
        if (QFileInfo(file).isFile()) {
            return file;
        }
    }
    return {};
}

QString SharedSettings::defaultFilePath() {
    return findFile(qEnvironmentVariable("XDG_CONFIG_DIRS"));
}

bool SharedSettings::isLocked(const QString& name) const {
    return m_locked.contains(name.toCaseFolded());
}

SettingsValues SharedSettings::over(const SettingsValues& own) const {
    return SettingsValues::layered(own, m_values, m_locked);
}

}  // namespace quellmar
