#pragma once

// Folders built from fuzz input by the bytes of their names, which need not be UTF-8.

#include <dirent.h>
#include <fcntl.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <filesystem>
#include <system_error>

namespace quellmar::fuzz {

inline QByteArray rawPath(const QString& folder, const QByteArray& name) {
    return QFile::encodeName(folder) + '/' + name;
}

// Qt cannot remove a file whose name is no UTF-8.
inline void emptyFolder(const QString& folder) {
    std::error_code error;
    std::filesystem::remove_all(QFile::encodeName(folder).toStdString(), error);
    ::mkdir(QFile::encodeName(folder).constData(), 0755);
}

// A name of a few bytes that a folder can hold, mostly ending in ".kat" in some case of its
// letters, now and then a hint file's; empty when the input gives none.
inline QByteArray entryName(FuzzedDataProvider& input) {
    QByteArray name = QByteArray::fromStdString(input.ConsumeRandomLengthString(12));
    name.replace('/', '_');
    name.replace('\0', '_');
    switch (input.ConsumeIntegralInRange(0, 6)) {
        case 0:
            break;
        case 1:
            name += ".KAT";
            break;
        case 2:
            name += ".Kat";
            break;
        case 6:
            name += ".kat.podpowiedzi";
            break;
        default:
            name += ".kat";
            break;
    }
    if (name.isEmpty() || name == "." || name == "..") {
        return {};
    }
    return name;
}

inline bool putRawFile(const QByteArray& path, const QByteArray& bytes) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const bool written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    ::close(fd);
    return written;
}

struct Entry {
    enum Kind { File, Folder, Other } kind = Other;
    QByteArray bytes;  // a file's
    bool operator==(const Entry&) const = default;
};

// What a folder holds, by raw names: regular files (after links) with their bytes, folders, and
// anything else (a pipe, a broken link).
inline QMap<QByteArray, Entry> rawEntries(const QString& folder) {
    QMap<QByteArray, Entry> entries;
    DIR* listing = ::opendir(QFile::encodeName(folder).constData());
    if (listing == nullptr) {
        return entries;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..") {
            continue;
        }
        struct stat st {};
        if (::fstatat(::dirfd(listing), name.constData(), &st, 0) == 0 && S_ISDIR(st.st_mode)) {
            entries.insert(name, {Entry::Folder, {}});
            continue;
        }
        const int fd = ::openat(::dirfd(listing), name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            QFile f;
            if (f.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
                entries.insert(name, {Entry::File, f.readAll()});
            }
        } else {
            entries.insert(name, {Entry::Other, {}});
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
    ::closedir(listing);
    return entries;
}

inline bool endsInKat(const QByteArray& name) {
    return name.size() >= 4 && name.right(4).compare(".kat", Qt::CaseInsensitive) == 0;
}

}  // namespace quellmar::fuzz
