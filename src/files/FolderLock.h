#pragma once

#include <QString>

namespace quellmar {

// Holds an exclusive lock on a folder while it lives, so that two running copies of the game
// read, change and write the files in it one after the other: neither writes over a change the
// other made after it read. The system drops the lock when its holder ends, even by a kill, so
// it never goes stale. A folder that cannot be opened is not locked; the save that follows then
// fails on its own.
class FolderLock {
  public:
    explicit FolderLock(const QString& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
    int m_fd = -1;
};

}  // namespace quellmar
