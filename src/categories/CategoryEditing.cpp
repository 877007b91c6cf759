#include "categories/CategoryEditing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "categories/CategoryStore.h"
#include "categories/WordFile.h"
#include "categories/WordList.h"
#include "errors/Errors.h"
#include "files/FolderLock.h"
#include "files/SafeRead.h"
#include "text/Cp1250.h"
#include "text/TextEncoding.h"

namespace quellmar::editing {
namespace {

const QString kCheckDisk = QStringLiteral(
    "Sprawdź, czy dysk nie jest zabezpieczony przed zapisem lub czy nie uruchamiasz programu z płyty CD, na "
    "której zapis jest niemożliwy przynajmniej przez ten program :-)");

QString twoSentences(const QString& first, const QString& second) {
    return first + QStringLiteral("\r\r") + second;
}

const QString kExtension = QStringLiteral(".kat");

// Longest word file name in UTF-8 bytes: file systems allow 255, and an atomic save needs room
// for the suffix of its temporary file.
constexpr qsizetype kMaxFileNameBytes = 240;

bool isReservedOnWindows(const QString& name) {
    // Windows maps these names to devices whatever extension follows.
    const QString stem = name.section(u'.', 0, 0).trimmed().toUpper();
    static const QStringList devices = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                        QStringLiteral("NUL")};
    if (devices.contains(stem)) {
        return true;
    }
    return stem.size() == 4 &&
           (stem.startsWith(QStringLiteral("COM")) || stem.startsWith(QStringLiteral("LPT"))) &&
           stem[3] >= u'1' && stem[3] <= u'9';
}

bool isControl(QChar c) {
    return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
}

// The first character of `text` that Windows-1250 cannot hold, whole: a character beyond the
// basic plane is two units of the text, and a message shows both.
QString firstUnstorable(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isCp1250Char(text[i])) {
            continue;
        }
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        return text.sliced(i, pair ? 2 : 1);
    }
    return {};
}

}  // namespace

QString noticeText(Notice notice) {
    switch (notice) {
        case Notice::EmptyCategory:
            return twoSentences(QStringLiteral("Wybrana kategoria nie zawiera żadnej pozycji !!!"),
                                QStringLiteral("Zostanie ona usunięta !!!"));
        case Notice::CategoryNotDeleted:
            return twoSentences(QStringLiteral("Nie można usunąć wybranej kategorii !!!"), kCheckDisk);
        case Notice::WordNotSaved:
            return twoSentences(QStringLiteral("Nie można zapisać pliku na dysku !!!"), kCheckDisk);
        case Notice::WordNotDeleted:
            return twoSentences(QStringLiteral("Nie można usunąć wybranego wyrazu z tej kategorii !!!"),
                                kCheckDisk);
        case Notice::CategoryNotCreated:
            return twoSentences(QStringLiteral("Nie można utworzyć nowej kategorii !!!"), kCheckDisk);
    }
    return {};
}

namespace {

// Another copy of the game may have changed the file since the list was read: the change is
// made to what the file holds now. The list re-reads only a file that changed. A file that is no
// longer a regular file is left to the save, which then fails and keeps what stands there.
void catchUp(const CategoryStore& store, WordList& words, const QString& fileName) {
    const QString path = store.wordFilePath(fileName);
    if (QFileInfo(path).isFile()) {
        words.load(path);
    }
}

// Runs `add` on the list caught up with its file, then saves it once.
bool addAndSave(const CategoryStore& store, WordList& words, const QString& fileName,
                const std::function<void()>& add) {
    const FolderLock lock(store.katDir());
    try {
        catchUp(store, words, fileName);
        // A character the file cannot hold fails like a save: no word is stored.
        add();
        store.saveWords(fileName, words);
        return true;
    } catch (const PartlyReadFileError&) {
        throw;
    } catch (const Error&) {
        return false;
    }
}

}  // namespace

bool addWord(const CategoryStore& store, WordList& words, const QString& fileName, const QString& word) {
    return addWords(store, words, fileName, QStringList{word});
}

bool addWords(const CategoryStore& store, WordList& words, const QString& fileName,
              const QStringList& newWords) {
    return addAndSave(store, words, fileName, [&] { words.addMany(newWords); });
}

bool addWords(const CategoryStore& store, WordList& words, const QString& fileName, WordBatch newWords) {
    return addAndSave(store, words, fileName, [&] { words.addBatch(std::move(newWords)); });
}

bool deleteWord(const CategoryStore& store, WordList& words, const QString& fileName, qsizetype row) {
    const FolderLock lock(store.katDir());
    const QString word = words.at(row);
    try {
        catchUp(store, words, fileName);
    } catch (const Error&) {
        return false;
    }
    // The entry shown may have moved, or gone when the other copy deleted it too.
    if (row >= words.count() || words.at(row) != word) {
        row = -1;
        for (qsizetype i = 0; i < words.count(); ++i) {
            if (words.at(i) == word) {
                row = i;
                break;
            }
        }
        if (row < 0) {
            return true;
        }
    }
    words.removeAt(row);
    try {
        store.saveWords(fileName, words);
        return true;
    } catch (const Error& e) {
        // The list goes on showing the file: a category whose last word could not be deleted
        // is not empty.
        words.add(word);
        if (dynamic_cast<const PartlyReadFileError*>(&e)) {
            throw;
        }
        return false;
    }
}

bool deleteCategory(const CategoryStore& store, const QString& fileName) {
    const FolderLock lock(store.katDir());
    const QString path = store.wordFilePath(fileName);
    // A read-only word file stays, as on Windows, though its folder would let it be unlinked.
    const QFileInfo info(path);
    const bool readOnly = info.isFile() && !info.permission(QFileDevice::WriteOwner);
    const bool removed = !readOnly && QFile::remove(path);
    // A key left behind names no file and does nothing, so an index that cannot be written is
    // passed over.
    try {
        store.index().deleteKey(fileName);
    } catch (const FileError&) {
    }
    return removed;
}

QString categoryNameProblem(const QString& name) {
    const auto refused = [](const QString& why) {
        return twoSentences(QStringLiteral("Nie można utworzyć kategorii o takiej nazwie !!!"), why);
    };
    if (name.contains(u'/') || name.contains(u'\\')) {
        return refused(QStringLiteral("Nazwa kategorii nie może zawierać znaków / ani \\."));
    }
    if (name.contains(QStringLiteral(".."))) {
        return refused(QStringLiteral("Nazwa kategorii nie może zawierać dwóch kropek obok siebie."));
    }
    // The index line is the file name, "=" and the description: an "=" in the name would end the
    // key early, and a line starting with "[" is a section header that hides every later line.
    if (name.contains(u'=') || name.startsWith(u'[')) {
        return refused(QStringLiteral("Nazwa kategorii nie może zawierać znaku = ani zaczynać się od [."));
    }
    QString rest = name;
    rest.remove(u'.');
    if (rest.trimmed().isEmpty()) {
        return refused(QStringLiteral("Podaj nazwę, która nie składa się z samych spacji i kropek."));
    }
    for (QChar c : name) {
        if (isControl(c) || QStringView(u"<>:\"|?*").contains(c)) {
            return refused(
                QStringLiteral("Nazwa kategorii nie może zawierać znaków < > : \" | ? * "
                               "ani znaków sterujących."));
        }
    }
    if (const QString c = firstUnstorable(name); !c.isEmpty()) {
        return refused(
            QStringLiteral("Znak „%1” nie należy do polskiego alfabetu Windows (Windows-1250).").arg(c));
    }
    if (name.endsWith(u' ') || name.startsWith(u' ')) {
        return refused(QStringLiteral("Nazwa kategorii nie może zaczynać się ani kończyć spacją."));
    }
    if (isReservedOnWindows(name)) {
        return refused(QStringLiteral("Ta nazwa jest zarezerwowana dla urządzeń systemu Windows."));
    }
    if ((name + kExtension).toUtf8().size() > kMaxFileNameBytes) {
        return refused(QStringLiteral("Nazwa kategorii jest za długa."));
    }
    return {};
}

QString descriptionProblem(const QString& description) {
    for (QChar c : description) {
        if (isControl(c)) {
            return twoSentences(QStringLiteral("Opis kategorii nie może zawierać znaków sterujących !!!"),
                                QStringLiteral("Popraw opis i spróbuj ponownie."));
        }
    }
    if (const QString c = firstUnstorable(description); !c.isEmpty()) {
        return twoSentences(
            QStringLiteral("Opis kategorii zawiera znak „%1”, którego nie da się zapisać !!!").arg(c),
            QStringLiteral("Używaj liter polskiego alfabetu Windows (Windows-1250)."));
    }
    return {};
}

QString takenDescriptionProblem(const QStringList& shownNames, const QString& description) {
    // The selection takes the first entry whose text matches, whatever its letter case: a second
    // one of the same text could never be chosen.
    for (const QString& shown : shownNames) {
        if (shown.compare(description, Qt::CaseInsensitive) == 0) {
            return twoSentences(
                QStringLiteral("Kategoria o opisie „%1” już istnieje !!!").arg(shown),
                QStringLiteral("Podaj inny opis, aby nową kategorię można było wybrać z listy."));
        }
    }
    return {};
}

QString existingCategoryFile(const CategoryStore& store, const QString& name) {
    const QString wanted = name + kExtension;
    // Every entry, compared by hand: the name may hold characters a name filter treats as
    // wildcards, and Windows finds a file whatever the case of its letters.
    const QStringList entries =
        QDir(store.katDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0) {
            return entry;
        }
    }
    return {};
}

bool writeNewCategory(const CategoryStore& store, const QString& name, const QString& firstWord) {
    const FolderLock lock(store.katDir());
    try {
        writeWordFile(store.wordFilePath(name + kExtension), {firstWord});
        return true;
    } catch (const Error&) {
        return false;
    }
}

bool writeNewCategory(const CategoryStore& store, const QString& name, const QStringList& words) {
    const FolderLock lock(store.katDir());
    try {
        WordList list;
        list.assign(words);
        list.save(store.wordFilePath(name + kExtension));
        return true;
    } catch (const Error&) {
        return false;
    }
}

bool writeNewCategory(const CategoryStore& store, const QString& name, const WordBatch& words) {
    const FolderLock lock(store.katDir());
    try {
        WordList::saveBatch(words, store.wordFilePath(name + kExtension));
        return true;
    } catch (const Error&) {
        return false;
    }
}

namespace {

template <typename Words>
bool createWith(const CategoryStore& store, const QString& name, const QString& description,
                const Words& words) {
    const bool written = writeNewCategory(store, name, words);
    // A line naming no file would give the next try's category a second, dead entry.
    if (written) {
        appendIndexLine(store, name, description);
    }
    return written;
}

}  // namespace

bool createCategory(const CategoryStore& store, const QString& name, const QString& description,
                    const QString& firstWord) {
    return createWith(store, name, description, firstWord);
}

bool createCategory(const CategoryStore& store, const QString& name, const QString& description,
                    const WordBatch& words) {
    return createWith(store, name, description, words);
}

void appendIndexLine(const CategoryStore& store, const QString& name, const QString& description) {
    // Read and written under the lock: a line another copy appends meanwhile is kept.
    const FolderLock lock(store.katDir());
    // An index that cannot be read ends the operation; one that cannot be written is passed over.
    readWholeFile(store.index().path());
    try {
        // The index's own append keeps its encoding and every byte it does not own, a NUL included.
        store.index().appendLine(name + kExtension + u'=' + description);
    } catch (const FileError&) {
    }
}

}  // namespace quellmar::editing
