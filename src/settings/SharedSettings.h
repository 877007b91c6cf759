#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include "settings/SettingsValues.h"

namespace quellmar {

// The settings an administrator gives every player of the computer: Brenvale/Quellmar.reg in the
// first folder of $XDG_CONFIG_DIRS (default /etc/xdg) that holds one, in the format of the
// players' own files, under the same key. Its values are defaults for those a player's key lacks.
// A value it locks, by a non-zero REG_DWORD named "Locked:" and the value's name
// ("Locked:Del_Word"=dword:00000001), takes the administrator's value whatever the player's key
// holds (the built-in default when the file gives none), and the game changes it no more.
class SharedSettings {
  public:
    static inline const QString kLockPrefix = QStringLiteral("Locked:");

    // No administrator's settings.
    SharedSettings() = default;
    // A missing or unreadable file, or one that is no registry file, gives none.
    explicit SharedSettings(const QString& filePath);

    // The file the game reads for `xdgConfigDirs` (colon-separated; relative folders ignored),
    // empty when no folder holds one.
    static QString findFile(const QString& xdgConfigDirs);
    // The one for this process's environment.
    static QString defaultFilePath();

    const QString& filePath() const { return m_filePath; }
    const SettingsValues& values() const { return m_values; }
    bool isLocked(const QString& name) const;

    // What a player sees of `own`: the administrator's values fill in and override it as above.
    SettingsValues over(const SettingsValues& own) const;

  private:
    QString m_filePath;
    SettingsValues m_values;
    QSet<QString> m_locked;  // case-folded names
};

}  // namespace quellmar
