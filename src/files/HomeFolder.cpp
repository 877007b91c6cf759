/*
 * Takes the home folder from the environment or the password database, cleaned of a trailing slash
 * unless it is the root.
 */
#include "files/HomeFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <vector>

namespace quellmar {

QString homeFolder() {
    const QByteArray home = qgetenv("HOME");
    if (!home.isEmpty()) {
        return QDir::cleanPath(QFile::decodeName(home));
    }
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 4096);
    for (;;) {
        passwd entry{};
        passwd* found = nullptr;
        const int error = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found);
        // ERANGE means the entry did not fit: the buffer doubles for another try until it reaches
        // 1 MiB, when the root is returned instead.
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error == 0 && found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
            return QDir::cleanPath(QFile::decodeName(found->pw_dir));
        }
        return QDir::rootPath();
    }
}

QString underFolder(const QString& base, const QString& relative) {
    // `relative` has to begin with its slash, which is dropped when `base` already ends in one.
    return base.endsWith(u'/') ? base + relative.mid(1) : base + relative;
}

}  // namespace quellmar
