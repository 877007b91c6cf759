#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "text/TextEncoding.h"

namespace quellmar {

// Word files are read like every file (files/SafeRead.h): only regular files, with FileError
// when one cannot be read; they are written whole and atomically (files/AtomicSave.h). They
// come in Windows-1250, in UTF-8 with or without a byte-order mark, or in UTF-16 with or
// without one (see wordFileHeadEncoding). Their lines are handled as single bytes in toLineBytes
// form, by the line rule of text/TextLines.h: CR and LF end lines in every encoding, and a NUL
// ends the text.

// A word file read in blocks, for the draw: the lines are counted in one pass, which also tells
// the encoding, and one line is then fetched by its number, reading only from where it starts.
// Memory stays one block whatever the file's size (a UTF-16 file, rare and small, is held
// converted), and a file that another program shortens meanwhile gives FileError.
class WordFileLines {
  public:
    static constexpr qsizetype kBlockSize = 256 * 1024;

    // Opens and counts; throws FileError when the file cannot be read.
    explicit WordFileLines(const QString& path, qsizetype blockSize = kBlockSize);
    ~WordFileLines();
    WordFileLines(const WordFileLines&) = delete;
    WordFileLines& operator=(const WordFileLines&) = delete;

    qsizetype count() const { return m_count; }
    TextEncoding encoding() const { return m_encoding; }
    // The bytes of line `index` (below count()) in toLineBytes form, to be read with
    // decodeLine(bytes, encoding()), or nothing when the line is longer than `maxBytes`: at
    // most `maxBytes` + 2 bytes of it are ever read.
    std::optional<QByteArray> line(qsizetype index, qsizetype maxBytes) const;

  private:
    struct Block {
        qint64 offset = 0;
        qsizetype endsBefore = 0;   // line ends wholly before the block
        bool startsInCrLf = false;  // its first byte is the LF of a CR LF begun in the block before
    };
    qsizetype readAt(char* into, qsizetype size, qint64 offset) const;
    [[noreturn]] void changed() const;

    QString m_path;
    qsizetype m_blockSize;
    int m_fd = -1;
    TextEncoding m_encoding = TextEncoding::Windows1250;
    QByteArray m_held;       // the lines of a UTF-16 file, converted; nothing is read again
    qint64 m_textStart = 0;  // the first byte after a byte-order mark
    qint64 m_textSize = 0;   // end of the bytes before the first NUL
    qsizetype m_count = 0;
    QList<Block> m_blocks;
};

// Calls `visit` with each line of at most `maxBytes` bytes (in toLineBytes form) as text, in
// file order, reading block by block; a longer line is skipped without being held or decoded.
// Throws FileError when the file cannot be read.
void forEachShortLine(const QString& path, qsizetype maxBytes,
                      const std::function<void(const QString&)>& visit,
                      qsizetype blockSize = WordFileLines::kBlockSize);

// A whole word file: its encoding and its text in toLineBytes form, up to the first NUL.
// `whole` is false when the file holds more than that text (anything but NULs after the first
// NUL, half a UTF-16 character, a lone surrogate): writing the lines back would lose it.
struct WordFileText {
    TextEncoding encoding = TextEncoding::Windows1250;
    QByteArray lines;
    bool whole = true;
};
WordFileText readWordFileText(const QString& path);

QStringList readWordFile(const QString& path);
// Writes the entries in the order given, each followed by CR LF, in Windows-1250.
void writeWordFile(const QString& path, const QStringList& entries);

}  // namespace quellmar
