/*
 * Finds word-category files in shared folders and offers them to a player by copying them into the
 * player's own folder. findSharedCategories takes the folders in order of precedence and gathers
 * one copy per file name, the hashes of all copies it read, and the files it could not read.
 * offerSharedCategories then compares that result with the player's folder and with a text record
 * of earlier offers, so that deleted, edited or self-made files are left as they are. The record
 * is read first and written last, under one folder lock.
 */
#include "categories/SharedCategories.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <map>

#include "categories/CategoryStore.h"
#include "categories/KatIndex.h"
#include "files/AtomicSave.h"
#include "files/FolderLock.h"
#include "files/SafeRead.h"
#include "files/SystemReasons.h"

namespace quellmar {

// The match ignores case, so "Psy.KAT" counts, and so does a bare ".kat". The index "kat.ini" is
// included here too, and callers that want word files alone must sort it out themselves.
bool isCategoryFileName(const QByteArray& name) {
    return name.compare("kat.ini", Qt::CaseInsensitive) == 0 ||
           (name.size() >= 4 && name.right(4).compare(".kat", Qt::CaseInsensitive) == 0);
}

namespace {
const QByteArray kHintSuffix = ".podpowiedzi";
}

// The suffix must match in exact case, while the name before it follows the looser rules of
// category files. "psy.kat.podpowiedzi" gives "psy.kat" and is accepted; "kat.ini.podpowiedzi" is
// refused because the index holds no words to hint at.
bool isHintFileName(const QByteArray& name) {
    if (!name.endsWith(kHintSuffix)) {
        return false;
    }
    const QByteArray words = wordFileOfHints(name);
    return isCategoryFileName(words) && words.compare("kat.ini", Qt::CaseInsensitive) != 0;
}

// Returns an empty name when the suffix is absent. The remainder is not checked to be a category
// file; isHintFileName does that.
QByteArray wordFileOfHints(const QByteArray& hintFile) {
    return hintFile.endsWith(kHintSuffix) ? hintFile.chopped(kHintSuffix.size()) : QByteArray();
}

// On failure the result is negative and errno tells why, which findSharedCategories relies on. The
// caller owns the descriptor.
int openFolder(const QByteArray& path) {
    int fd = -1;
    do {
        fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// An empty optional means that the name is a folder; every other failure throws. An empty file is
// therefore different from no value.
std::optional<QByteArray> readCategoryFile(int dir, const QByteArray& name, const QString& shownPath) {
    struct stat st {};
    // The type is checked before opening, because merely opening a device can have effects. Links
    // are followed. A failing fstatat is passed over here, since the openat below meets the
    // trouble and reports it.
    if (::fstatat(dir, name.constData(), &st, 0) == 0) {
        if (S_ISDIR(st.st_mode)) {
            return std::nullopt;
        }
        if (!S_ISREG(st.st_mode)) {
            throw readError(shownPath, QStringLiteral("to nie jest zwykły plik"));
        }
    }
    int fd = -1;
    do {
        // O_NONBLOCK keeps the open from waiting for a writer if the name has become a pipe since
        // the check above.
        fd = ::openat(dir, name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        throw readError(shownPath, errno);
    }
    const FileDescriptor file(fd);
    // The name may have been replaced between the first check and the open, so the type is checked
    // again on the descriptor that will actually be read.
    if (::fstat(fd, &st) != 0) {
        throw readError(shownPath, errno);
    }
    if (S_ISDIR(st.st_mode)) {
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        throw readError(shownPath, QStringLiteral("to nie jest zwykły plik"));
    }
    return readToEnd(fd, shownPath);
}

std::vector<QByteArray> categoryFileNames(int dir, const QString& shown) {
    // closedir also closes the descriptor its stream was built on, so the stream gets a duplicate
    // and the caller can go on using `dir` for openat. Both share one read position, so a second
    // listing through `dir` would not begin at the start.
    DIR* listing = dir < 0 ? nullptr : ::fdopendir(::dup(dir));
    if (listing == nullptr) {
        throw readError(shown, errno);
    }
    std::vector<QByteArray> names;
    // readdir returns null both at the end and on an error, and only errno tells them apart. It
    // has to be zero before each call, as the work in the loop body may change it.
    errno = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (isCategoryFileName(name) || isHintFileName(name)) {
            names.push_back(name);
        }
        errno = 0;
    }
    // Saved before closedir, which may overwrite errno.
    const int listError = errno;
    ::closedir(listing);
    if (listError != 0) {
        throw readError(shown, listError);
    }
    // readdir promises no order; sorting by bytes makes the scan come out the same each time.
    std::sort(names.begin(), names.end());
    return names;
}

// The order of the result is the order of precedence, because findSharedCategories keeps the first
// copy of a name. With "/a:b:/a/" the relative "b" is dropped and both spellings of "/a" clean to
// the same path, leaving the single folder "/a/games/quellmar/Kat".
QStringList sharedKatDirs(const QString& xdgDataDirs, const QString& packageKat) {
    const QString dirs = xdgDataDirs.isEmpty() ? QStringLiteral("/usr/local/share:/usr/share") : xdgDataDirs;
    const QString package = QDir::cleanPath(packageKat);
    QStringList folders;
    for (const QString& dir : dirs.split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isRelativePath(dir)) {
            continue;  // the base-directory rules ignore these
        }
        const QString kat = QDir::cleanPath(dir + QStringLiteral("/games/quellmar/Kat"));
        if (kat != package && !folders.contains(kat)) {
            folders.push_back(kat);
        }
    }
    return folders;
}

// The hex text holds no space and cannot equal "-" or "!", so it can stand as the first word of a
// line in the offer record.
QByteArray offeredHash(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

namespace {

const QByteArray kIndexName = "kat.ini";
// Stands in the record where a hash would be, for a name whose file is the player's own.
const QByteArray kPlayersOwn = "-";

bool isIndex(const QByteArray& name) {
    return name.compare(kIndexName, Qt::CaseInsensitive) == 0;
}

// The display names the index of a folder gives `names`, by the index's own rules.
QHash<QByteArray, QString> displayNames(const QString& indexPath, const std::vector<QByteArray>& names) {
    // `keys` and `keyed` run in step, so that a value found under the decoded text can be stored
    // under the exact bytes of the file name.
    QStringList keys;
    std::vector<QByteArray> keyed;
    for (const QByteArray& name : names) {
        if (!isIndex(name) && !isHintFileName(name) && opensByQtName(name)) {
            keys.push_back(QString::fromUtf8(name));
            keyed.push_back(name);
        }
    }
    QHash<QByteArray, QString> found;
    const QList<std::optional<QString>> values = KatIndex(indexPath).values(keys);
    for (qsizetype i = 0; i < values.size() && i < qsizetype(keyed.size()); ++i) {
        if (values[i] && !values[i]->isEmpty()) {
            found.insert(keyed[size_t(i)], *values[i]);
        }
    }
    return found;
}

}  // namespace

SharedCategories findSharedCategories(const QStringList& folders) {
    SharedCategories result;
    std::map<QByteArray, SharedCategory> chosen;
    QHash<QByteArray, QString> names;  // the first index naming each file
    for (const QString& folder : folders) {
        const FileDescriptor dir(openFolder(QFile::encodeName(folder)));
        if (dir.get() < 0) {
            // A missing folder, or a path that runs through something other than a folder, is
            // normal for a search path and goes unreported.
            if (errno != ENOENT && errno != ENOTDIR) {
                result.leftOut.push_back({folder, readError(folder, errno).text()});
            }
            continue;
        }
        std::vector<QByteArray> files;
        try {
            files = categoryFileNames(dir.get(), folder);
        } catch (const FileError& e) {
            result.leftOut.push_back({folder, e.text()});
            continue;
        }
        for (const QByteArray& name : files) {
            const QString shown = folder + u'/' + readableFileName(name);
            std::optional<QByteArray> bytes;
            try {
                bytes = readCategoryFile(dir.get(), name, shown);
            } catch (const FileError& e) {
                result.leftOut.push_back({shown, e.text()});
                continue;
            }
            if (!bytes) {
                continue;  // a folder: it holds no words
            }
            if (isIndex(name)) {
                try {
                    const QHash<QByteArray, QString> found = displayNames(shown, files);
                    for (auto it = found.begin(); it != found.end(); ++it) {
                        // The first index to name a file wins, separately from whose bytes are
                        // chosen: a file taken from the second folder can carry a name from the
                        // first folder's index.
                        if (!names.contains(it.key())) {
                            names.insert(it.key(), it.value());
                        }
                    }
                } catch (const FileError& e) {
                    result.leftOut.push_back({shown, e.text()});
                }
                continue;
            }
            // Copies that lose to an earlier folder are hashed as well, so that
            // offerSharedCategories can recognise a player's file that came from any of them. The
            // hash must be taken before the bytes are moved out below.
            result.versions[name].insert(offeredHash(*bytes));
            if (chosen.find(name) == chosen.end()) {
                chosen.emplace(name, SharedCategory{name, std::move(*bytes), {}});
            }
        }
    }
    for (auto& [name, category] : chosen) {
        // The value is empty when no index named the file.
        category.displayName = names.value(name);
        result.categories.push_back(std::move(category));
    }
    return result;
}

OfferedRecord OfferedRecord::read(const QString& path) {
    OfferedRecord record;
    QByteArray bytes;
    try {
        bytes = readWholeFile(path);
    } catch (const FileError&) {
        return record;  // none yet, or lost: every name counts as never offered
    }
    for (const QByteArray& line : bytes.split('\n')) {
        // The line is cut at its first space, so names may contain spaces: "- Moje psy.kat" gives
        // the mark "-" and the name "Moje psy.kat". Lines lacking either half are skipped, and a
        // repeated name keeps its last mark.
        const qsizetype space = line.indexOf(' ');
        if (line.startsWith('#') || space <= 0 || space + 1 >= line.size()) {
            continue;
        }
        const QByteArray mark = line.left(space);
        const QByteArray rest = line.mid(space + 1);
        if (mark == "!") {
            record.toldUnreadable.insert(QString::fromUtf8(rest));
        } else {
            record.offered.insert(rest, mark);
        }
    }
    return record;
}

QByteArray OfferedRecord::bytes() const {
    QByteArray out = "# Quellmar: kategorie wspólne już zaproponowane temu graczowi\n";
    // Hash containers have no fixed order. Sorting makes equal records give equal bytes, which
    // offerSharedCategories needs to tell whether anything changed.
    QList<QByteArray> names = offered.keys();
    std::sort(names.begin(), names.end());
    for (const QByteArray& name : names) {
        out += offered.value(name) + ' ' + name + '\n';
    }
    QStringList told = toldUnreadable.values();
    told.sort();
    for (const QString& path : told) {
        out += "! " + path.toUtf8() + '\n';
    }
    return out;
}

QString offeredRecordPath(const QString& playerKat) {
    // The record lies beside the player's folder, not in it: "/x/Kat" gives
    // "/x/Kat-oferowane.txt". The path must not end in a slash, or the folder itself would be
    // taken as the parent.
    return QFileInfo(playerKat).absolutePath() + QStringLiteral("/Kat-oferowane.txt");
}

namespace {

// The player's file `name`: its bytes, nothing when it is missing; anything else throws.
std::optional<QByteArray> playersFile(int dir, const QByteArray& name, const QString& shown) {
    struct stat st {};
    // The link itself is examined, so a link to nowhere counts as present. Reading it then throws,
    // and the caller does not mistake it for a missing file it may create.
    if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
        return std::nullopt;
    }
    std::optional<QByteArray> bytes = readCategoryFile(dir, name, shown);
    if (!bytes) {
        throw readError(shown, QStringLiteral("to nie jest zwykły plik"));
    }
    return bytes;
}

// Whether the folder `dir` holds a regular file `name`; trouble reading it is the word file's own
// offer's to report.
bool holdsFile(int dir, const QByteArray& name) {
    struct stat st {};
    return ::fstatat(dir, name.constData(), &st, 0) == 0 && S_ISREG(st.st_mode);
}

void addCategory(const QString& playerKat, const SharedCategory& category) {
    const QString key = QString::fromUtf8(category.fileName);
    writeWholeFile(playerKat + u'/' + key, category.bytes);
    if (!category.displayName.isEmpty() && !isHintFileName(category.fileName)) {
        const KatIndex index(playerKat + QStringLiteral("/kat.ini"));
        // An entry already in the player's index stays, even an empty one; the shared name only
        // fills a gap.
        if (!index.values({key}).value(0)) {
            index.establish(key, category.displayName);
        }
    }
}

}  // namespace

OfferOutcome offerSharedCategories(const SharedCategories& shared, const QString& playerKat,
                                   const QString& recordPath) {
    OfferOutcome outcome;
    // Two copies of the game starting together offer one after the other.
    const FolderLock lock(QFileInfo(playerKat).absolutePath());
    // Read only once the lock is held, or two starts could both work from the same old record and
    // one would overwrite the other's changes.
    OfferedRecord record = OfferedRecord::read(recordPath);
    const QByteArray before = record.bytes();
    const FileDescriptor dir(openFolder(QFile::encodeName(playerKat)));
    // Without a player's folder nothing is offered and the record is left untouched.
    if (dir.get() < 0) {
        return outcome;
    }
    // Word files first, so that a hint file finds its category's word file as this start left it.
    std::vector<const SharedCategory*> inOrder;
    for (const SharedCategory& category : shared.categories) {
        inOrder.push_back(&category);
    }
    // The stable form keeps the order by name within both groups. The pointers lead into `shared`,
    // which must not change during the loop.
    std::stable_partition(inOrder.begin(), inOrder.end(),
                          [](const SharedCategory* c) { return !isHintFileName(c->fileName); });
    for (const SharedCategory* offer : inOrder) {
        const SharedCategory& category = *offer;
        const QByteArray& name = category.fileName;
        if (!opensByQtName(name) || name.contains('\n') || name.contains('\r')) {
            // The scan could not show the one (the player is told of such names at the first
            // copy), and the record, a line a name, cannot hold the other.
            continue;
        }
        const QString shown = playerKat + u'/' + readableFileName(name);
        const QByteArray hash = offeredHash(category.bytes);
        try {
            if (isHintFileName(name)) {
                // Hints belong to the category the shared folders gave: none for a category the
                // player deleted or one of the player's own by that name.
                const QByteArray words = wordFileOfHints(name);
                // A word file with no record entry counts as the player's own, which is why word
                // files have to be handled first. An edited word file still carries a hash in the
                // record and so still gets its hints.
                if (record.offered.value(words, kPlayersOwn) == kPlayersOwn || !holdsFile(dir.get(), words)) {
                    continue;
                }
            }
            const std::optional<QByteArray> mine = playersFile(dir.get(), name, shown);
            auto offered = record.offered.find(name);
            if (offered == record.offered.end()) {
                if (!mine) {
                    addCategory(playerKat, category);
                    // Recorded only after the copy succeeded; if writing throws, the name stays
                    // unrecorded and the next start can try again.
                    record.offered.insert(name, hash);
                    continue;
                }
                const QByteArray myHash = offeredHash(*mine);
                // A file found without a record entry is judged by its content. Suppose the chosen
                // copy hashes to h1, a later folder's copy to h2, and the player's file to h2: h2
                // is recorded, and the steps below then replace the file with the h1 copy. Content
                // matching no shared copy is marked "-" and left alone from then on.
                offered = record.offered.insert(
                    name, shared.versions.value(name).contains(myHash) ? myHash : kPlayersOwn);
            }
            if (!mine || offered.value() == kPlayersOwn || offered.value() == hash) {
                continue;  // deleted, the player's own, or nothing new
            }
            // Equal hashes mean the player has not changed the file since it was offered, so a
            // newer version may replace it. An edited file keeps its old hash in the record and is
            // compared afresh at each start.
            if (offeredHash(*mine) == offered.value()) {
                writeWholeFile(shown, category.bytes);
                offered.value() = hash;
            }
        } catch (const FileError& e) {
            // Caught for each category, so one failure does not stop the remaining offers or the
            // saving of the record.
            outcome.notAdded.push_back(e.text());
        }
    }
    QSet<QString> unreadable;
    for (const LeftOut& file : shared.leftOut) {
        // The remembered key is the reason text, not the path, so the same file failing for a
        // different reason is reported again.
        unreadable.insert(file.why);
        if (!record.toldUnreadable.contains(file.why)) {
            outcome.newlyUnreadable.push_back(file);
        }
    }
    // A file readable again is named anew should it fail later.
    record.toldUnreadable = unreadable;
    const QByteArray after = record.bytes();
    // `before` was built from the parsed record, not from the raw file, so a difference in line
    // order or a skipped line alone does not cause a write.
    if (after != before) {
        try {
            writeWholeFile(recordPath, after);
        } catch (const FileError& e) {
            // The next start rebuilds what this one added from the files themselves.
            outcome.notAdded.push_back(e.text());
        }
    }
    return outcome;
}

}  // namespace quellmar
