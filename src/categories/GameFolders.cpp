/*
 * Decides at start-up which category and data folders the game uses, and gives the player an own
 * copy of the categories when those beside the program cannot be changed. chooseGameFolders lets
 * placeFolders pick the folders, then adds a warning about word files whose names cannot be
 * opened. copyCategories builds the player's copy in a hidden folder next to its destination and
 * renames it into place, so an unfinished copy does not appear under the final name. Problems the
 * player should hear about are gathered as text in the notice field of the returned GameFolders.
 */
#include "categories/GameFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "categories/CategoryStore.h"
#include "categories/SharedCategories.h"
#include "files/AtomicSave.h"
#include "files/FolderLock.h"
#include "files/HomeFolder.h"
#include "files/SafeRead.h"
#include "files/SystemReasons.h"

namespace quellmar {
namespace {

// What a copy under construction is called; hidden, and never "Kat", so nothing takes it for
// the player's categories.
const QString kPartPrefix = QStringLiteral(".Kat.part-");

// Creates `name` in the folder `dir` holding `bytes`, or throws FileError naming `shownPath`.
void writeNewFile(int dir, const QByteArray& name, const QByteArray& bytes, const QString& shownPath) {
    // O_EXCL makes an existing name an error instead of overwriting it. The mode 0666 is narrowed
    // by the player's umask, so a copied file takes ordinary rights and not those of the shipped
    // one.
    int fd = -1;
    do {
        fd = ::openat(dir, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        throw writeError(shownPath, systemReason(errno));
    }
    FileDescriptor file(fd);
    qsizetype done = 0;
    // write may take fewer bytes than it is given, so the loop goes on from where it stopped: if
    // the first call stores 4096 of 10000 bytes, the next starts at offset 4096 and asks for 5904.
    // A call interrupted by a signal before storing anything is repeated with the same range.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw writeError(shownPath, systemReason(errno));
        }
        done += n;
    }
    // A full disk or a failing device may be reported only here, so both results count. When fsync
    // fails, close is skipped and the guard closes the descriptor; otherwise release takes it from
    // the guard first, so it is not closed twice.
    if (::fsync(fd) != 0 || ::close(file.release()) != 0) {
        throw writeError(shownPath, systemReason(errno));
    }
}

QString leftOutNotice(const QString& playerKat, const std::vector<LeftOut>& leftOut) {
    QString text = QStringLiteral(
                       "Własna kopia kategorii w folderze „%1” powstała bez plików, których nie "
                       "udało się odczytać:\n")
                       .arg(QDir::toNativeSeparators(playerKat));
    // The reasons are appended after the folder name has been filled in, so a "%1" inside one of
    // them is not taken for a placeholder.
    for (const LeftOut& file : leftOut) {
        text += QStringLiteral("\n%1").arg(file.why);
    }
    text += QStringLiteral("\n\nGra ich nie pokaże. Gdy będą czytelne, można je skopiować do tego folderu.");
    return text;
}

void makeFolders(const QString& folder) {
    // Folders that already exist are no error. The error_code overload keeps the library from
    // throwing its own exception type, which the FileError handler in placeFolders would not
    // catch.
    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    if (error) {
        throw writeError(folder, systemReason(error.value()));
    }
}

// Removes a folder and all it holds; unlike Qt's removal, also files whose names are no UTF-8.
void removeAll(const QString& path) {
    // The error is dropped on purpose: the UnfinishedCopy destructor calls this, perhaps while
    // another exception is passing through, and a second one would end the program.
    std::error_code error;
    std::filesystem::remove_all(QFile::encodeName(path).toStdString(), error);
}

// A copy that a killed game left half made is only in the way.
void removeUnfinishedCopies(const QString& parent) {
    // The caller must hold the lock on `parent`. Without it, this would also delete the folder
    // that another running game is still filling.
    const QStringList leftovers =
        QDir(parent).entryList({kPartPrefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : leftovers) {
        removeAll(parent + u'/' + name);
    }
}

// Removes the unfinished copy unless it was renamed into place.
class UnfinishedCopy {
  public:
    explicit UnfinishedCopy(QString path) : m_path(std::move(path)) {}
    ~UnfinishedCopy() {
        if (!m_path.isEmpty()) {
            removeAll(m_path);
        }
    }
    UnfinishedCopy(const UnfinishedCopy&) = delete;
    UnfinishedCopy& operator=(const UnfinishedCopy&) = delete;
    const QString& path() const { return m_path; }
    void keep() { m_path.clear(); }

  private:
    QString m_path;
};

QString copyFailedNotice(const QString& playerKat, const QString& why, bool playsShipped) {
    // Both values go in with one arg call, which fills the placeholders in a single pass: a "%2"
    // in the folder's name is not replaced by the reason.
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
    return {programDir, programDir + QStringLiteral("/Kat"),       programDir + QStringLiteral("/Data"), {},
            {},         programDir + QStringLiteral("/Wyniki.txt")};
}

bool folderWritable(const QString& folder) {
    // Adding or renaming a file in a folder needs search permission as well as write permission. A
    // folder that does not exist also gives false.
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

QString playerKatDir() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored like an empty one; otherwise the player's categories
    // would depend on the folder the game was started from.
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        base = underFolder(homeFolder(), QStringLiteral("/.local/share"));
    }
    return base + QStringLiteral("/Brenvale/Quellmar/Kat");
}

QString playerRecordFile() {
    // absolutePath drops the last part, Kat, so the record lies beside the category folder and not
    // among the word files.
    return QFileInfo(playerKatDir()).absolutePath() + QStringLiteral("/Wyniki.txt");
}

namespace {

QString joinNotices(const QString& first, const QString& second) {
    if (first.isEmpty() || second.isEmpty()) {
        return first + second;
    }
    return first + QStringLiteral("\n\n") + second;
}

// What a start's offer of the shared categories tells the player: the shared files nobody can
// read (those the first copy named already left out), and the categories it could not add.
QString offerNotice(const OfferOutcome& outcome, const QString& playerKat,
                    const std::vector<LeftOut>& named) {
    QString unreadable;
    for (const LeftOut& file : outcome.newlyUnreadable) {
        // Files are matched by the whole reason text, not by name: an entry is dropped only when
        // the first copy's notice already shows the very same line.
        const bool already =
            std::any_of(named.begin(), named.end(), [&](const LeftOut& n) { return n.why == file.why; });
        if (!already) {
            unreadable += QStringLiteral("\n%1").arg(file.why);
        }
    }
    QString text;
    if (!unreadable.isEmpty()) {
        text = QStringLiteral(
                   "Nie udało się odczytać tych plików kategorii wspólnych dla wszystkich użytkowników "
                   "komputera:\n%1\n\nGra ich nie pokaże. Administrator komputera może pozwolić "
                   "wszystkim je czytać (na przykład poleceniem „chmod a+r”); gra doda je wtedy przy "
                   "następnym uruchomieniu.")
                   .arg(unreadable);
    }
    if (!outcome.notAdded.isEmpty()) {
        text =
            joinNotices(text, QStringLiteral("Nie udało się dodać kategorii wspólnych do folderu „%1”:\n\n%2")
                                  .arg(QDir::toNativeSeparators(playerKat), outcome.notAdded.join(u'\n')));
    }
    return text;
}

GameFolders placeFolders(const QString& programDir, const QString& sharedDir, const QString& playerKat,
                         const std::function<bool(const QString&)>& writable, const QStringList& sharedKats) {
    // The order of the checks is the rule: a writable Kat beside the program wins and gets no
    // offer of shared categories, then comes a player's Kat that already exists, and only then is
    // a new copy made.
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
    QStringList offering = sharedKats;
    // The shipped folder is offered too, so an existing player's Kat is also compared with what
    // the installation ships now, not only with the system's shared folders.
    offering.push_back(shippedKat);
    if (QFileInfo(playerKat).isDir()) {
        folders.katDir = playerKat;
        folders.notice = offerNotice(
            offerSharedCategories(findSharedCategories(offering), playerKat, offeredRecordPath(playerKat)),
            playerKat, {});
        return folders;
    }
    if (!QFileInfo(shippedKat).isDir()) {
        // Nothing to copy: the game says its categories are missing, as it always has.
        return folders;
    }
    try {
        // katDir changes only after the copy has succeeded. An empty result means either that
        // every file was read or that another game finished the copy first.
        const std::vector<LeftOut> leftOut = copyCategories(shippedKat, playerKat);
        folders.katDir = playerKat;
        if (!leftOut.empty()) {
            folders.notice = leftOutNotice(playerKat, leftOut);
        }
        const QString more = offerNotice(
            offerSharedCategories(findSharedCategories(offering), playerKat, offeredRecordPath(playerKat)),
            playerKat, leftOut);
        folders.notice = joinNotices(folders.notice, more);
    } catch (const FileError& e) {
        // The shipped categories can still be played where they cannot be changed; a folder this
        // process could write to (an installation, run as root) is left untouched.
        const bool playsShipped = !writable(shippedKat);
        folders.katDir = playsShipped ? shippedKat : playerKat;
        folders.notice = copyFailedNotice(playerKat, e.text(), playsShipped);
    }
    return folders;
}

QString unlistedNotice(const QString& katDir, const QStringList& names) {
    QString text = QStringLiteral(
                       "Gra nie pokaże kategorii z tych plików w folderze „%1”, bo ich nazw nie "
                       "zapisano w UTF-8 (tak zostawia je na przykład archiwum utworzone w Windows):\n")
                       .arg(QDir::toNativeSeparators(katDir));
    for (const QString& name : names) {
        text += QStringLiteral("\n„%1”").arg(name);
    }
    text += QStringLiteral(
        "\n\nGdy nazwa pliku zostanie zmieniona na taką, jak tu pokazano, gra pokaże kategorię.");
    return text;
}

}  // namespace

GameFolders chooseGameFolders(const QString& programDir, const QString& sharedDir, const QString& playerKat,
                              const std::function<bool(const QString&)>& writable,
                              const QStringList& sharedKats) {
    GameFolders folders = placeFolders(programDir, sharedDir, playerKat, writable, sharedKats);
    // This looks at the folder finally chosen, so it must follow placeFolders. A fresh player's
    // copy can hold such names as well, since copyCategories keeps the names byte for byte.
    const QStringList unlisted = CategoryStore(folders.katDir).unlistedWordFiles();
    if (!unlisted.isEmpty()) {
        const QString more = unlistedNotice(folders.katDir, unlisted);
        folders.notice = folders.notice.isEmpty() ? more : folders.notice + QStringLiteral("\n\n") + more;
    }
    return folders;
}

std::vector<LeftOut> copyCategories(const QString& from, const QString& to) {
    const QString parent = QFileInfo(to).absolutePath();
    // The parent has to exist before it can be locked, and on a first start it may not.
    makeFolders(parent);
    // Two copies of the game starting together: the second finds the first one's copy finished.
    const FolderLock lock(parent);
    // The check in placeFolders ran without the lock, so it is repeated here before anything is
    // built.
    if (QFileInfo(to).isDir()) {
        return {};
    }
    removeUnfinishedCopies(parent);

    // mkdtemp replaces the six X characters in this buffer, so from here on `pattern` holds the
    // real path, which openFolder and rename use. The folder is made inside `parent` because
    // rename cannot move it across file systems.
    QByteArray pattern = QFile::encodeName(parent + u'/' + kPartPrefix + QStringLiteral("XXXXXX"));
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw writeError(to, systemReason(errno));
    }
    // From here on, leaving by an exception removes the folder with whatever was copied. copyDir
    // is declared later and is therefore closed before that removal.
    UnfinishedCopy copy(QFile::decodeName(pattern));
    const FileDescriptor copyDir(openFolder(pattern));
    if (copyDir.get() < 0) {
        throw writeError(to, systemReason(errno));
    }

    // Names are taken as the bytes the folder holds: one that is no UTF-8 (an archive made on
    // Windows) cannot be opened by its decoded name.
    const QByteArray fromName = QFile::encodeName(from);
    const FileDescriptor fromDir(openFolder(fromName));
    const std::vector<QByteArray> names = categoryFileNames(fromDir.get(), from);

    std::vector<LeftOut> leftOut;
    for (const QByteArray& name : names) {
        const QString shown = readableFileName(name);
        QByteArray bytes;
        try {
            std::optional<QByteArray> read = readCategoryFile(fromDir.get(), name, from + u'/' + shown);
            if (!read) {
                continue;  // a folder: it holds no words
            }
            bytes = std::move(*read);
        } catch (const FileError& e) {
            // Only a failed read is forgiven, and the file is reported. A failed write in
            // writeNewFile lies outside this try and abandons the whole copy, so a full disk
            // cannot pass for a finished one.
            leftOut.push_back({shown, e.text()});
            continue;
        }
        writeNewFile(copyDir.get(), name, bytes, to + u'/' + shown);
    }
    std::sort(leftOut.begin(), leftOut.end(),
              [](const LeftOut& a, const LeftOut& b) { return a.name < b.name; });
    // The folder's entries are flushed before the rename; otherwise a power cut could leave a Kat
    // with files missing, which the next start would accept as complete.
    if (::fsync(copyDir.get()) != 0) {
        throw writeError(to, systemReason(errno));
    }
    // If something other than a folder stands at `to`, the isDir check lets it through, but rename
    // refuses to put a folder over it and the copy fails.
    if (::rename(pattern.constData(), QFile::encodeName(to).constData()) != 0) {
        throw writeError(to, systemReason(errno));
    }
    copy.keep();
    // The new name is an entry of the parent folder, so it is the parent that is synced after the
    // rename.
    syncFolder(parent);
    return leftOut;
}

}  // namespace quellmar
