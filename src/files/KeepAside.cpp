/*
 * Tries a list of names in turn and renames the file to the first one that works.
 */
#include "files/KeepAside.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace quellmar {

std::optional<QString> keepAside(const QString& path, const QDateTime& now) {
    const QString date = now.toString(QStringLiteral("yyyy-MM-dd"));
    QStringList names = {path + u'.' + date, path + u'.' + date + now.toString(QStringLiteral("-HH-mm-ss"))};
    // The count runs from 2 to 100, so with the two dated names there are 101 tries.
    for (int n = 2; n <= 100; ++n) {
        names.append(names[1] + u'-' + QString::number(n));
    }
    for (const QString& name : names) {
        // QFile::rename never replaces an existing file.
        if (!QFileInfo::exists(name) && QFile::rename(path, name)) {
            return name;
        }
    }
    return std::nullopt;
}

}  // namespace quellmar
