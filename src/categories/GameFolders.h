#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace quellmar {

// Where the game reads and writes, decided once at start-up; every path is built from it.
struct GameFolders {
    QString programDir;  // the executable's folder
    QString katDir;      // the categories, read and written
    QString dataDir;     // the sounds and the default music, only read
    // Set when the player's own copy of the categories could not be made: what to tell the player,
    // once. The game then plays the shipped categories, which it cannot change.
    QString notice;
    // The administrator's settings for every player (see SharedSettings); empty for none.
    QString sharedSettingsFile;
    // The player's record of games (see PlayerRecord); beside the program until start-up names
    // the player's own (playerRecordFile).
    QString recordFile;

    // Kat and Data beside the executable: a build folder, or a folder copied to a USB stick.
    static GameFolders besideProgram(const QString& programDir);
};

// Whether this process may create, replace and delete files in `folder`.
bool folderWritable(const QString& folder);

// The folder the player's own categories go in: $XDG_DATA_HOME/Brenvale/Quellmar/Kat, where
// XDG_DATA_HOME defaults to ~/.local/share.
QString playerKatDir();
// The player's record of games, beside the player's own categories:
// $XDG_DATA_HOME/Brenvale/Quellmar/Wyniki.txt.
QString playerRecordFile();

// A writable Kat beside the executable is used as it is. Otherwise the categories are the
// player's own copy in `playerKat`, made at the first start from the shipped ones: those beside
// the executable when that folder exists (read-only), else those in `sharedDir` (an installed
// package's data folder). At every start the player's copy is then offered the categories of
// `sharedKats` (the computer's shared folders, see sharedKatDirs) and of the shipped folder, last,
// by offerSharedCategories. The sounds come from Data beside the executable, else from
// `sharedDir`. `writable` stands in for folderWritable in tests.
GameFolders chooseGameFolders(const QString& programDir, const QString& sharedDir, const QString& playerKat,
                              const std::function<bool(const QString&)>& writable = folderWritable,
                              const QStringList& sharedKats = {});

// A shipped file the player's copy is made without because it could not be read.
struct LeftOut {
    QString name;  // as the folder holds it, decoded as Windows-1250 when it is no UTF-8
    QString why;   // the read error, naming the file
};

// Makes `to` a copy of the index, the word files and their hint files of `from`, byte for byte
// under the names the folder holds, or throws FileError. A file that cannot be read (no access, a broken
// link) is left out and returned; a folder with a word file's name holds no words and is left out silently.
// The copy is built in a hidden folder beside `to` and renamed into place only when complete, so a copy that
// fails part way (a full disk) leaves no `to` behind; `to` must not exist yet.
std::vector<LeftOut> copyCategories(const QString& from, const QString& to);

}  // namespace quellmar
