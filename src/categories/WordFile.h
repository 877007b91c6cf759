#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>

namespace quellmar {

// Word files are read and written whole. Reading throws FileError when the file cannot be
// read (missing, a directory, no access). Writing replaces the file atomically (through a link,
// the file it points to) and throws FileError with the reason when it cannot: a full disk, the
// file-size limit, a missing folder, or anything but a regular file in the file's place. The old
// file then stays exactly as it was and no temporary file is left behind.
QByteArray readWholeFile(const QString& path);
void writeWholeFile(const QString& path, const QByteArray& bytes);

// The bytes of a whole file, mapped into memory where the system allows it so that a huge
// word file is not copied; read like readWholeFile otherwise. Throws FileError the same way.
class FileBytes {
  public:
    explicit FileBytes(const QString& path);
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    QByteArrayView view() const { return m_view; }

  private:
    QFile m_file;
    uchar* m_map = nullptr;
    QByteArray m_data;
    QByteArrayView m_view;
};

QStringList readWordFile(const QString& path);
// Writes the entries in the order given, each followed by CR LF.
void writeWordFile(const QString& path, const QStringList& entries);

}  // namespace quellmar
