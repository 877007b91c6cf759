#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <optional>

#include "files/FolderLock.h"
#include "support/TestSupport.h"

namespace quellmar {
namespace {

// Whether another open of the folder could take the lock now, as another copy of the game would.
bool lockFree(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

TEST(FolderLock, HoldsTheFolderWhileItLives) {
    test::ProgramDir dir;
    dir.makeKat();
    EXPECT_TRUE(lockFree(dir.kat()));
    {
        const FolderLock lock(dir.kat());
        EXPECT_FALSE(lockFree(dir.kat()));
    }
    EXPECT_TRUE(lockFree(dir.kat()));
}

TEST(FolderLock, AFolderThatCannotBeOpenedIsNotLocked) {
    test::ProgramDir dir;
    std::optional<FolderLock> lock;
    lock.emplace(dir.kat());  // no Kat folder
    dir.makeKat();
    EXPECT_TRUE(lockFree(dir.kat()));
}

}  // namespace
}  // namespace quellmar
