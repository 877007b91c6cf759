#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "categories/GameFolders.h"

namespace quellmar {

// Whether a name as a folder holds it is the index or a word file.
bool isCategoryFileName(const QByteArray& name);
// Whether a name is the hint file of a word file ("zwierzeta.kat.podpowiedzi", as the game names
// it): kept beside its word file and copied and offered with it, never a category of its own.
bool isHintFileName(const QByteArray& name);
// The word file whose hints the file `hintFile` holds.
QByteArray wordFileOfHints(const QByteArray& hintFile);
// Opens a folder for the *at calls; -1 with errno set when it cannot.
int openFolder(const QByteArray& path);
// The bytes of the file `name` in the folder `dir`, or nothing when it is a folder. Anything
// else that cannot be read as a regular file (no access, a broken link, a pipe) throws FileError
// naming `shownPath`.
std::optional<QByteArray> readCategoryFile(int dir, const QByteArray& name, const QString& shownPath);
// The index, word file and hint file names the open folder `dir` holds, as bytes; throws
// FileError naming `shown` when it cannot be listed.
std::vector<QByteArray> categoryFileNames(int dir, const QString& shown);

// The folders whose categories every player of this computer is offered, first one first:
// games/quellmar/Kat in each absolute folder of `xdgDataDirs` (colon-separated, by the XDG
// base-directory rules; empty means /usr/local/share:/usr/share), without `packageKat`, which the
// caller puts last.
QStringList sharedKatDirs(const QString& xdgDataDirs, const QString& packageKat);

// A category's word file or hint file as the shared folders offer it.
struct SharedCategory {
    QByteArray fileName;  // as the folder holds it
    QByteArray bytes;
    QString displayName;  // from the index beside it, else from a later folder's; empty when none names it
                          // and for a hint file
};

struct SharedCategories {
    // By file name; of each name the one in the first folder that holds it readable.
    std::vector<SharedCategory> categories;
    // Files and folders that could not be read, each once.
    std::vector<LeftOut> leftOut;
    // The hashes of every version of each name any folder holds: a player's file with one of
    // them is a copy the player has not changed.
    QHash<QByteArray, QSet<QByteArray>> versions;
};

// Reads the categories of `folders` in order. A missing folder, or a file where a folder should
// be, holds none; anything unreadable is left out and returned, never stopping the rest.
SharedCategories findSharedCategories(const QStringList& folders);

// The hash a record keeps of offered bytes.
QByteArray offeredHash(const QByteArray& bytes);

// What a player's categories were offered, kept in the player's data folder beside Kat, one
// line each: "<SHA-256 in hex> <file name>" for a shared category given to the player with those
// bytes, "- <file name>" for a name the player already had one of their own by, which is never
// touched, and "! <path>" for an unreadable shared file the player has already been told of.
struct OfferedRecord {
    QHash<QByteArray, QByteArray> offered;  // file name -> hash, or "-"
    QSet<QString> toldUnreadable;

    static OfferedRecord read(const QString& path);
    QByteArray bytes() const;
};

// What an offer did that the player is to be told.
struct OfferOutcome {
    std::vector<LeftOut> newlyUnreadable;  // not told of before
    QStringList notAdded;                  // why a category could not be written into the player's Kat
};

// Brings `shared` into the player's categories in `playerKat`, keeping the record at `recordPath`
// (written atomically, only when it changes):
// - a name never offered and absent from the player's Kat is added, word file and index line;
// - a name never offered that the player holds already is recorded with the player's bytes when
//   they are one of the shared versions, else as the player's own;
// - a name offered before whose file the player deleted is never brought back;
// - a name offered before whose shared bytes changed replaces the player's file only when that
//   file still holds exactly the bytes offered; a file the player changed is never overwritten.
// The index line of a category offered before is never touched: the player may have renamed it.
// A hint file follows the same rules, but only while the player holds its word file as one the
// shared folders offered (not deleted, not the player's own), and never gets an index line.
OfferOutcome offerSharedCategories(const SharedCategories& shared, const QString& playerKat,
                                   const QString& recordPath);

// The record's path for a player's Kat.
QString offeredRecordPath(const QString& playerKat);

}  // namespace quellmar
