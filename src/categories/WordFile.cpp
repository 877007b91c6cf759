#include "categories/WordFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "categories/TextLines.h"
#include "text/Cp1250.h"
#include "text/Errors.h"

namespace quellmar {

QByteArray readWholeFile(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) {
        throw FileError(QStringLiteral("Nie można odczytać pliku \"%1\": to jest katalog")
                            .arg(QDir::toNativeSeparators(path)));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString why =
            info.exists() ? QStringLiteral("brak dostępu") : QStringLiteral("plik nie istnieje");
        throw FileError(
            QStringLiteral("Nie można odczytać pliku \"%1\": %2").arg(QDir::toNativeSeparators(path), why));
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw FileError(QStringLiteral("Nie można odczytać pliku \"%1\": %2")
                            .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    return bytes;
}

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!ok) {
        const QString why = file.errorString();
        file.cancelWriting();
        throw FileError(
            QStringLiteral("Nie można zapisać pliku \"%1\": %2").arg(QDir::toNativeSeparators(path), why));
    }
}

FileBytes::FileBytes(const QString& path) : m_file(path) {
    const QFileInfo info(path);
    if (info.isFile() && info.size() > 0 && m_file.open(QIODevice::ReadOnly)) {
        m_map = m_file.map(0, m_file.size());
        if (m_map) {
            m_view = QByteArrayView(reinterpret_cast<const char*>(m_map), m_file.size());
            return;
        }
    }
    m_data = readWholeFile(path);
    m_view = m_data;
}

FileBytes::~FileBytes() {
    if (m_map) {
        m_file.unmap(m_map);
    }
}

QStringList readWordFile(const QString& path) {
    const FileBytes bytes(path);
    const QList<QByteArrayView> lines = splitLines(textBeforeNul(bytes.view()));
    QStringList entries;
    entries.reserve(lines.size());
    for (QByteArrayView line : lines) {
        entries.append(fromCp1250(line));
    }
    return entries;
}

void writeWordFile(const QString& path, const QStringList& entries) {
    QByteArray bytes;
    qsizetype total = 0;
    for (const QString& e : entries) {
        total += e.size() + 2;
    }
    bytes.reserve(total);
    for (const QString& e : entries) {
        bytes += toCp1250OrThrow(e);
        bytes += "\r\n";
    }
    writeWholeFile(path, bytes);
}

}  // namespace quellmar
