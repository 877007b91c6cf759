#include "categories/CategoryStore.h"

#include <QDir>
#include <QFileInfo>

#include "categories/SortedList.h"
#include "categories/WordList.h"
#include "files/FolderLock.h"
#include "files/StaleSaves.h"
#include "text/Errors.h"

namespace quellmar {

CategoryStore::CategoryStore(QString katDir) : m_katDir(std::move(katDir)) {}

QString CategoryStore::katDir() const {
    return m_katDir;
}

QString CategoryStore::wordFilePath(const QString& fileName) const {
    return katDir() + u'/' + fileName;
}

KatIndex CategoryStore::index() const {
    return KatIndex(katDir() + QStringLiteral("/kat.ini"));
}

bool CategoryStore::katDirExists() const {
    return QFileInfo(katDir()).isDir();
}

const QStringList& CategoryStore::builtInWords() {
    static const QStringList words = {
        QStringLiteral("KOMPUTER"), QStringLiteral("DOM"),        QStringLiteral("BRAT"),
        QStringLiteral("SIOSTRA"),  QStringLiteral("DRUKARKA"),   QStringLiteral("ŻARÓWKA"),
        QStringLiteral("DŹWIĘK"),   QStringLiteral("DZIEWCZYNA"), QStringLiteral("KOSMOS"),
        QStringLiteral("ZOO"),      QStringLiteral("ŻÓŁTY"),      QStringLiteral("OKNO"),
        QStringLiteral("DRZWI"),    QStringLiteral("SAMOCHÓ"),    QStringLiteral("DROGA"),
        QStringLiteral("AUTOBUS"),  QStringLiteral("BILET"),      QStringLiteral("SKLEP"),
        QStringLiteral("IGŁA"),     QStringLiteral("KLUCZ"),      QStringLiteral("POMARAŃCZA"),
        QStringLiteral("WINOGRON"), QStringLiteral("TELEWIZOR"),  QStringLiteral("DYWAN"),
        QStringLiteral("KRZESŁO"),  QStringLiteral("NÓŻ"),        QStringLiteral("WANNA"),
        QStringLiteral("OKNO"),     QStringLiteral("NÓŻ"),        QStringLiteral("POMARAŃCZOWY"),
        QStringLiteral("SREBRNY"),  QStringLiteral("INDYGO"),
    };
    return words;
}

void CategoryStore::scanCategories(SortedList& categories, WordList& words) const {
    removeStaleSaves(katDir());
    if (!QFileInfo::exists(wordFilePath(kDefaultFile))) {
        // Another copy starting or editing at the same time waits for the index line.
        const FolderLock lock(katDir());
        words.clear();
        for (const QString& w : builtInWords()) {
            words.add(w);
        }
        // A read-only or missing folder: play whatever categories are there.
        try {
            saveWords(kDefaultFile, words);
        } catch (const Error&) {
        }
        try {
            index().establish(kDefaultFile, kDefaultName);
        } catch (const Error&) {
        }
        words.clear();
    }

    QDir dir(katDir());
    dir.setNameFilters({QStringLiteral("*.kat")});
    dir.setFilter(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    QStringList names;
    if (dir.exists()) {
        const QFileInfoList entries = dir.entryInfoList();
        names.reserve(entries.size());
        for (const QFileInfo& entry : entries) {
            // Hidden files and folders count. A link counts as what it points to: one to a pipe,
            // a socket or a device is left out like those themselves, since reading it would
            // wait or never end; so is a broken one.
            if (entry.isFile() || entry.isDir()) {
                names.append(entry.fileName());
            }
        }
    }
    categories.assign(names);
}

void CategoryStore::saveWords(const QString& fileName, WordList& words) const {
    words.save(wordFilePath(fileName));
}

}  // namespace quellmar
