#pragma once

#include <QString>
#include <optional>

#include "settings/SettingsValues.h"

class QDateTime;

namespace quellmar {

// The current user's key Brenvale\Quellmar, kept as a REGEDIT4 file that Windows regedit can
// import (its format: RegFile).
//
// There is no copy in memory, since two running copies of the game may share the file: every
// call reads the file afresh, and every write replaces it atomically, changing only the lines of
// the value written, under a lock on its folder so that neither copy drops the other's value.
// Value names ignore letter case.
//
// Questions never create nor change anything: a missing file is an empty key, and the first
// write creates the file (and its folders) holding the key. A file that cannot be read or has no
// header (not a registry file at all) is a key that cannot be opened: every value reads as absent
// and every write fails, so the player's file is never overwritten; keepAsideIfUnreadable moves
// such a file out of the way. Writes throw SettingsError
// `Nie udało się zapisać ustawienia "<name>"`.
class SettingsKey {
  public:
    explicit SettingsKey(QString filePath);

    // $XDG_CONFIG_HOME/Brenvale/Quellmar.reg, ~/.config when XDG_CONFIG_HOME is unset or relative.
    static QString defaultFilePath();

    const QString& filePath() const { return m_filePath; }

    // At start-up: a regular file that is no registry file is renamed beside itself with the date
    // of `now` ("Quellmar.reg.2026-12-16", with the time when that exists too), never deleted, so
    // the key starts empty. Returns the new name, or none when the file was left where it is.
    std::optional<QString> keepAsideIfUnreadable(const QDateTime& now) const;

    // Every value from one reading of the file; empty when the key cannot be opened. A rule that
    // asks about several values asks this once.
    SettingsValues read() const;

    // One question, from a reading of its own; the answers and errors are SettingsValues'.
    bool valueExists(const QString& name) const;
    ValueType dataType(const QString& name) const;
    QString readString(const QString& name) const;
    qint32 readInteger(const QString& name) const;
    std::optional<RegistryValue> readValue(const QString& name) const;

    // REG_SZ; a text that Windows-1250 cannot hold turns the file into the Unicode form.
    void writeString(const QString& name, const QString& text) const;
    // REG_DWORD.
    void writeInteger(const QString& name, qint32 value) const;
    void writeValue(const QString& name, const RegistryValue& value) const;

  private:
    // Reads and parses the file, lets `set` change it and saves it, all under the folder lock.
    template <class Set>
    void change(const QString& name, Set&& set) const;

    QString m_filePath;
};

}  // namespace quellmar
