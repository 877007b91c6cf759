/*
 * Deletes leftover temporary save files directly inside one folder: a wildcard lists candidates, a
 * strict pattern narrows them, and regular files untouched for over a minute are unlinked.
 */
#include "categories/StaleSaves.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <ctime>

namespace quellmar {

void removeStaleSaves(const QString& folder) {
    static const QRegularExpression temporary(QStringLiteral("^\\.quellmar-[0-9a-f]{8}\\.tmp$"));
    constexpr std::time_t kAge = 60;
    // The names start with a dot, so without QDir::Hidden none would be listed.
    const QStringList names = QDir(folder).entryList({QStringLiteral(".quellmar-*.tmp")},
                                                     QDir::Files | QDir::Hidden | QDir::System);
    const std::time_t now = std::time(nullptr);
    for (const QString& name : names) {
        if (!temporary.match(name).hasMatch()) {
            continue;
        }
        const QByteArray path = QFile::encodeName(folder + u'/' + name);
        struct stat st {};
        // lstat does not follow links, so a symbolic link is kept; so is a file exactly 60 seconds
        // old or dated in the future.
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > kAge) {
            ::unlink(path.constData());
        }
    }
}

}  // namespace quellmar
