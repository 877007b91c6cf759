#include "files/StaleSaves.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <ctime>

#include "files/AtomicSave.h"

namespace quellmar {

void removeStaleSaves(const QString& folder) {
    constexpr std::time_t kAge = 60;
    // The folder may hold thousands of categories: its names are looked at as they come, with
    // no listing, sorting or file information made for them.
    const QByteArray folderName = QFile::encodeName(folder);
    DIR* dir = ::opendir(folderName.constData());
    if (dir == nullptr) {
        return;
    }
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporarySaveName(QFile::decodeName(entry->d_name))) {
            continue;
        }
        const QByteArray path = folderName + '/' + entry->d_name;
        struct stat st {};
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > kAge) {
            ::unlink(path.constData());
        }
    }
    ::closedir(dir);
}

}  // namespace quellmar
