/*
 * Settles at start-up which folders the game uses and, when the categories beside the program
 * cannot be changed, gives the player a copy of the shipped ones. chooseGameFolders tries the
 * folders that already exist and calls copyCategories only when the player has none. The copy is
 * filled in a temporary folder under the parent's lock and then renamed, so finding the target
 * folder is enough to take it as finished. A FileError from copying becomes a notice for the
 * player and does not stop the start.
 */
#include "categories/GameFolders.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "files/AtomicSave.h"
#include "files/FolderLock.h"
#include "files/SafeRead.h"
#include "files/SystemReasons.h"

namespace quellmar {
namespace {

// What a copy under construction is called; hidden, and never "Kat", so nothing takes it for
// the player's categories.
const QString kPartPrefix = QStringLiteral(".Kat.part-");

// Letter case is ignored, so KAT.INI or ZOO.KAT is copied too.
bool isCategoryFile(const QString& name) {
    return name.compare(QStringLiteral("kat.ini"), Qt::CaseInsensitive) == 0 ||
           name.endsWith(QStringLiteral(".kat"), Qt::CaseInsensitive);
}

void makeFolders(const QString& folder) {
    std::error_code error;
    // A folder that exists already sets no error. The error_code form keeps std::filesystem_error
    // from escaping where callers catch FileError.
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    if (error) {
        throw writeError(folder, systemReason(error.value()));
    }
}

// A copy that a killed game left half made is only in the way.
void removeUnfinishedCopies(const QString& parent) {
    // Needs the parent's lock held: otherwise this could delete a folder that another running game
    // is still filling.
    const QStringList leftovers =
        QDir(parent).entryList({kPartPrefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : leftovers) {
        QDir(parent + u'/' + name).removeRecursively();
    }
}

// A rename is sure to survive a power cut only once the folder holding the name is synced. This is
// best effort: a failure here does not undo a finished copy.
void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Removes the unfinished copy unless it was renamed into place.
class UnfinishedCopy {
  public:
    explicit UnfinishedCopy(QString path) : m_path(std::move(path)) {}
    ~UnfinishedCopy() {
        if (!m_path.isEmpty()) {
            QDir(m_path).removeRecursively();
        }
    }
    // Two guards with one path would each remove the folder, even after keep() on the other.
    UnfinishedCopy(const UnfinishedCopy&) = delete;
    UnfinishedCopy& operator=(const UnfinishedCopy&) = delete;
    const QString& path() const { return m_path; }
    void keep() { m_path.clear(); }

  private:
    QString m_path;
};

QString copyFailedNotice(const QString& playerKat, const QString& why, bool playsShipped) {
    // The two-argument arg() fills both places in one pass, so a "%2" inside the folder name stays
    // as it is.
    QString text = QStringLiteral("Nie udało się utworzyć własnej kopii kategorii w folderze „%1”.\n\n%2")
                       .arg(QDir::toNativeSeparators(playerKat), why);
    if (!text.endsWith(u'.')) {
        text += u'.';
    }
    text += playsShipped
                ? QStringLiteral("\n\nGra pokaże kategorie dostarczone z grą, ale nie zapisze w nich zmian.")
                : QStringLiteral("\n\nGra nie ma teraz kategorii, w których mogłaby zapisywać.");
    return text;
}

}  // namespace

GameFolders GameFolders::besideProgram(const QString& programDir) {
    return {programDir, programDir + QStringLiteral("/Kat"), programDir + QStringLiteral("/Data"), {}};
}

// Creating or deleting an entry takes both write and search permission on the folder.
bool folderWritable(const QString& folder) {
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

QString playerKatDir() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // The XDG rules say a relative path here is to be ignored, so it counts as unset.
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        base = QDir::homePath() + QStringLiteral("/.local/share");
    }
    return base + QStringLiteral("/Brenvale/Quellmar/Kat");
}

GameFolders chooseGameFolders(const QString& programDir, const QString& sharedDir, const QString& playerKat,
                              const std::function<bool(const QString&)>& writable) {
    GameFolders folders = GameFolders::besideProgram(programDir);
    const QString besideKat = folders.katDir;
    const bool katBeside = QFileInfo(besideKat).isDir();
    if (katBeside && writable(besideKat)) {
        return folders;
    }
    if (!QFileInfo(folders.dataDir).isDir()) {
        folders.dataDir = sharedDir + QStringLiteral("/Data");
    }
    const QString shippedKat = katBeside ? besideKat : sharedDir + QStringLiteral("/Kat");
    // An existing copy is taken without comparing it with the shipped one, so the player's changes
    // stay.
    if (QFileInfo(playerKat).isDir()) {
        folders.katDir = playerKat;
        return folders;
    }
    if (!QFileInfo(shippedKat).isDir()) {
        // Nothing to copy: the game says its categories are missing, as it always has.
        return folders;
    }
    try {
        copyCategories(shippedKat, playerKat);
        folders.katDir = playerKat;
    } catch (const FileError& e) {
        // The shipped categories can still be played where they cannot be changed; a folder this
        // process could write to (an installation, run as root) is left untouched.
        const bool playsShipped = !writable(shippedKat);
        // If shippedKat is writable, katDir names the player's folder although the copy failed, so
        // no save lands in the installation.
        folders.katDir = playsShipped ? shippedKat : playerKat;
        folders.notice = copyFailedNotice(playerKat, e.text(), playsShipped);
    }
    return folders;
}

void copyCategories(const QString& from, const QString& to) {
    const QString parent = QFileInfo(to).absolutePath();
    makeFolders(parent);
    // Two copies of the game starting together: the second finds the first one's copy finished.
    const FolderLock lock(parent);
    // Asked again under the lock, since another game may have finished its copy after
    // chooseGameFolders looked.
    if (QFileInfo(to).isDir()) {
        return;
    }
    removeUnfinishedCopies(parent);

    // mkdtemp writes the real name over the X's, so the pattern is a buffer of our own. Being
    // beside the target keeps the rename on one file system.
    QByteArray pattern = QFile::encodeName(parent + u'/' + kPartPrefix + QStringLiteral("XXXXXX"));
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw writeError(to, systemReason(errno));
    }
    UnfinishedCopy copy(QFile::decodeName(pattern));

    // QDir lists an unreadable folder as empty, which would pass for a successful copy without
    // categories.
    if (::access(QFile::encodeName(from).constData(), R_OK | X_OK) != 0) {
        throw readError(from, errno);
    }
    const QStringList names = QDir(from).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        if (isCategoryFile(name)) {
            writeWholeFile(copy.path() + u'/' + name, readWholeFile(from + u'/' + name));
        }
    }
    if (::rename(QFile::encodeName(copy.path()).constData(), QFile::encodeName(to).constData()) != 0) {
        throw writeError(to, systemReason(errno));
    }
    // Only after the rename has succeeded: until then a throw must still remove the folder.
    copy.keep();
    syncFolder(parent);
}

}  // namespace quellmar
