#include "settings/SettingsKey.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "errors/Errors.h"
#include "files/AtomicSave.h"
#include "files/FolderLock.h"
#include "files/HomeFolder.h"
#include "files/KeepAside.h"
#include "files/SafeRead.h"
#include "settings/RegFile.h"
#include "settings/RegText.h"

namespace quellmar {
namespace {

SettingsError failedToSet(const QString& name) {
    return SettingsError(QStringLiteral("Nie udało się zapisać ustawienia \"%1\"").arg(name));
}

bool isMissing(const QString& path) {
    const QFileInfo info(path);
    return !info.exists() && !info.isSymLink();
}

// The file's bytes, read like a word file: only a regular file, never waiting on a FIFO nor
// reading a device that never ends. None when there is no file; throws FileError when what is
// there cannot be read.
std::optional<QByteArray> bytesIfPresent(const QString& path) {
    if (isMissing(path)) {
        return std::nullopt;
    }
    return readWholeFile(path);
}

// A key read to be changed, and the bytes it was read from (none for a missing file).
struct KeyToChange {
    RegFile file;
    std::optional<QByteArray> bytes;
};

// A missing file is the empty key. None when the file cannot be read or parsed.
std::optional<KeyToChange> readForChange(const QString& path) {
    try {
        auto bytes = bytesIfPresent(path);
        if (!bytes) {
            return KeyToChange{RegFile(), std::nullopt};
        }
        std::optional<RegFile> file = RegFile::parse(*bytes);
        if (!file) {
            return std::nullopt;
        }
        return KeyToChange{std::move(*file), std::move(bytes)};
    } catch (const FileError&) {
        return std::nullopt;
    }
}

bool saveAtomically(const QString& path, const QByteArray& bytes) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return false;
    }
    // The same save as the word files': every write, the sync and the rename are checked, and a
    // failure leaves the old file as it was.
    try {
        writeWholeFile(path, bytes);
    } catch (const FileError&) {
        return false;
    }
    return true;
}

}  // namespace

SettingsKey::SettingsKey(QString filePath) : m_filePath(std::move(filePath)) {}

QString SettingsKey::defaultFilePath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        base = underFolder(homeFolder(), QStringLiteral("/.config"));
    }
    return base + QStringLiteral("/Brenvale/Quellmar.reg");
}

std::optional<QString> SettingsKey::keepAsideIfUnreadable(const QDateTime& now) const {
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        return std::nullopt;
    }
    const FolderLock lock(folder);
    try {
        if (!QFileInfo(m_filePath).isFile() || RegFile::valuesOf(readWholeFile(m_filePath))) {
            return std::nullopt;
        }
    } catch (const FileError&) {
        return std::nullopt;  // not a file we could read: nothing to keep aside
    }
    return keepAside(m_filePath, now);
}

SettingsValues SettingsKey::read() const {
    try {
        const auto bytes = bytesIfPresent(m_filePath);
        if (!bytes) {
            return {};
        }
        return RegFile::valuesOf(*bytes).value_or(SettingsValues());
    } catch (const FileError&) {
        return {};
    }
}

bool SettingsKey::valueExists(const QString& name) const {
    return read().valueExists(name);
}

ValueType SettingsKey::dataType(const QString& name) const {
    return read().dataType(name);
}

QString SettingsKey::readString(const QString& name) const {
    return read().readString(name);
}

qint32 SettingsKey::readInteger(const QString& name) const {
    return read().readInteger(name);
}

std::optional<RegistryValue> SettingsKey::readValue(const QString& name) const {
    return read().readValue(name);
}

template <class Set>
void SettingsKey::change(const QString& name, Set&& set) const {
    const QString folder = QFileInfo(m_filePath).absolutePath();
    QDir().mkpath(folder);  // the lock needs the folder; a failure shows in the save
    const FolderLock lock(folder);
    auto key = readForChange(m_filePath);
    if (!key || !set(key->file)) {
        throw failedToSet(name);
    }
    const auto bytes = key->file.toBytes();
    if (!bytes) {
        throw failedToSet(name);
    }
    // A value written as it already stands leaves the file alone: the game writes some at
    // every start, and a save there would make the first frame wait for the disk.
    if (key->bytes == *bytes) {
        return;
    }
    if (!saveAtomically(m_filePath, *bytes)) {
        throw failedToSet(name);
    }
}

void SettingsKey::writeString(const QString& name, const QString& text) const {
    change(name, [&](RegFile& file) { return file.setString(name, text); });
}

void SettingsKey::writeInteger(const QString& name, qint32 value) const {
    writeValue(name, RegistryValue{quint32(ValueType::Dword), regtext::dwordData(quint32(value))});
}

void SettingsKey::writeValue(const QString& name, const RegistryValue& value) const {
    change(name, [&](RegFile& file) { return file.setValue(name, value); });
}

}  // namespace quellmar
