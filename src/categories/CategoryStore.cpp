#include "categories/CategoryStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "categories/SortedList.h"
#include "categories/WordList.h"
#include "errors/Errors.h"
#include "files/FolderLock.h"
#include "files/StaleSaves.h"
#include "text/Cp1250.h"

namespace quellmar {

// Qt decodes a name as the end of a path: after a slash, a leading U+FEFF is kept.
bool opensByQtName(const QByteArray& name) {
    const QByteArray inPath = '/' + name;
    return QFile::encodeName(QFile::decodeName(inPath)) == inPath;
}

QString readableFileName(const QByteArray& name) {
    return opensByQtName(name) ? QFile::decodeName('/' + name).mid(1) : fromCp1250(name);
}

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

QStringList CategoryStore::unlistedWordFiles() const {
    QStringList names;
    const QByteArray folder = QFile::encodeName(katDir());
    DIR* listing = ::opendir(folder.constData());
    if (listing == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name.size() < 4 || name.right(4).compare(".kat", Qt::CaseInsensitive) != 0 ||
            opensByQtName(name)) {
            continue;
        }
        // Those the scan would list if it could open them: files and folders, after links.
        struct stat st {};
        if (::fstatat(::dirfd(listing), name.constData(), &st, 0) == 0 &&
            (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
            names.append(readableFileName(name));
        }
    }
    ::closedir(listing);
    names.sort();
    return names;
}

void CategoryStore::saveWords(const QString& fileName, WordList& words) const {
    words.save(wordFilePath(fileName));
}

}  // namespace quellmar
