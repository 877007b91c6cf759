#pragma once

#include <QString>
#include <QStringList>

#include "categories/KatIndex.h"

namespace quellmar {

class SortedList;
class WordList;

// Whether a file name as a folder holds it can be opened by its name in Qt: it is UTF-8.
bool opensByQtName(const QByteArray& name);
// Such a name as well as it can be shown: UTF-8, else Windows-1250 (an archive made on Windows).
QString readableFileName(const QByteArray& name);

// The category folder Kat: word files, the index and the default category.
class CategoryStore {
  public:
    static inline const QString kDefaultFile = QStringLiteral("uzytkownik.kat");
    static inline const QString kDefaultName = QStringLiteral("Kategoria użytkownika");
    static inline const QString kUnknownName = QStringLiteral("Nie rozpoznaję tego katalogu");

    // `katDir` is the category folder the game chose at start-up (see GameFolders).
    explicit CategoryStore(QString katDir);

    QString katDir() const;
    QString wordFilePath(const QString& fileName) const;
    KatIndex index() const;
    bool katDirExists() const;

    // The 32 built-in words of the default category, in the order they are added (two repeat).
    static const QStringList& builtInWords();

    // Writes the default category when its file is missing (failures are ignored), then
    // rebuilds `categories` from the word files found in Kat. Uses `words` as scratch.
    void scanCategories(SortedList& categories, WordList& words) const;

    // Word files the scan cannot list because their names are no UTF-8, as readableFileName
    // shows them, sorted.
    QStringList unlistedWordFiles() const;

    void saveWords(const QString& fileName, WordList& words) const;

  private:
    QString m_katDir;
};

}  // namespace quellmar
