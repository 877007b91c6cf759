#pragma once

#include <QString>
#include <QStringList>

#include "categories/WordBatch.h"

namespace quellmar {

class CategoryStore;
class WordList;

// What the category editor does to Kat: each change is written at once. The functions report
// failures the player is told about by their result; anything else (an unreadable word file
// or index) throws FileError.
namespace editing {

// The editor's notices. Each has two sentences separated by two carriage returns.
enum class Notice {
    EmptyCategory,
    CategoryNotDeleted,
    WordNotSaved,
    WordNotDeleted,
    CategoryNotCreated,
};
QString noticeText(Notice notice);

inline const QString kQuestionTitle = QStringLiteral("UWAGA !!!");
inline const QString kDeleteWordQuestion =
    QStringLiteral("Czy na pewno chcesz usunąć wybrany wyraz z tej kategorii ???");
inline const QString kDeleteCategoryQuestion =
    QStringLiteral("Czy na pewno chcesz usunąć wybraną kategorię ???");

// Puts `word` at its sorted place in `words` (a repeat is added again) and rewrites the word
// file from the list. Returns false when the file could not be written; throws
// PartlyReadFileError, leaving the file alone, when it holds more than its words.
bool addWord(const CategoryStore& store, WordList& words, const QString& fileName, const QString& word);

// Puts each of `newWords` at its sorted place, as addWord would one by one, and rewrites the word
// file once. Returns false when the file could not be written: it then holds what it held.
// Throws PartlyReadFileError like addWord.
bool addWords(const CategoryStore& store, WordList& words, const QString& fileName,
              const QStringList& newWords);
// The same for a batch of words, which goes into the list without a copy where it can.
bool addWords(const CategoryStore& store, WordList& words, const QString& fileName, WordBatch newWords);

// Removes entry `row` from `words` and rewrites the word file. Returns false when the file
// could not be written; throws PartlyReadFileError like addWord.
bool deleteWord(const CategoryStore& store, WordList& words, const QString& fileName, qsizetype row);

// Deletes the word file and then, whatever became of the file, its index key. Returns false
// when the file could not be deleted, or is read-only (its owner may not write it). An index
// that cannot be written keeps the key, which then names no file.
bool deleteCategory(const CategoryStore& store, const QString& fileName);

// Why a typed category name cannot become a word file name, or an empty text when it can.
// The name must stay inside Kat, be storable in Windows-1250 and be a name the file systems
// of both Linux and Windows accept.
QString categoryNameProblem(const QString& name);
// Why a description cannot go into the index, or an empty text.
QString descriptionProblem(const QString& description);
// Why a description cannot name a new category when `shownNames` (the editor's entries) are
// already listed, or an empty text.
QString takenDescriptionProblem(const QStringList& shownNames, const QString& description);

// The word file a category named `name` gets, when one exists already under any letter case.
QString existingCategoryFile(const CategoryStore& store, const QString& name);

// Writes the word file `name`.kat holding `firstWord`; false when it could not be written. The
// caller has checked the name and made sure no such category exists.
bool writeNewCategory(const CategoryStore& store, const QString& name, const QString& firstWord);
// The same with all of `words`, written in the list's order as every save leaves a word file.
bool writeNewCategory(const CategoryStore& store, const QString& name, const QStringList& words);
bool writeNewCategory(const CategoryStore& store, const QString& name, const WordBatch& words);

// Creates the category: writes the word file `name`.kat holding `words` (as writeNewCategory,
// one word or a list) and, only once it is written, appends its index line (as appendIndexLine,
// whose errors pass on). False when the word file could not be written: then nothing is written,
// and the index stays byte for byte as it was.
bool createCategory(const CategoryStore& store, const QString& name, const QString& description,
                    const QString& firstWord);
bool createCategory(const CategoryStore& store, const QString& name, const QString& description,
                    const WordBatch& words);

// Appends the line `name`.kat=`description` after the last line of the index, on a line of its
// own. An index that cannot be read throws FileError and gets no line; a failed write is
// ignored, since the scan then simply finds no display name.
void appendIndexLine(const CategoryStore& store, const QString& name, const QString& description);

}  // namespace editing
}  // namespace quellmar
