#pragma once

#include <QString>
#include <QStringList>

#include "categories/KatIndex.h"

namespace quellmar {

class SortedList;
class WordList;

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

    void saveWords(const QString& fileName, WordList& words) const;

  private:
    QString m_katDir;
};

}  // namespace quellmar
