#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>
#include <optional>
#include <vector>

#include "categories/WordBatch.h"
#include "text/PolishOrder.h"
#include "text/TextEncoding.h"

namespace quellmar {

// The word list of one category, kept in Polish alphabetical order without regard to letter
// case, the empty text first; equal entries stay in the order they came. A category can hold
// millions of words, so the list keeps the bytes of its lines in one block, each followed by a
// line end, and a start offset per entry; a word becomes a QString only when it is shown. The
// block is the file's text as it was read, so that opening a huge file neither copies nor moves
// its lines; a save writes the entries in list order, each followed by CR LF, and from then on
// the block is that file. The bytes are those of the file's encoding (Windows-1250 or UTF-8;
// UTF-16 is held as UTF-8), which a save writes back with the file's byte-order mark, if it had one.
class WordList : public QAbstractListModel {
    Q_OBJECT
  public:
    explicit WordList(QObject* parent = nullptr);

    qsizetype count() const { return qsizetype(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    QString at(qsizetype i) const;
    // The encoding of the file last loaded; Windows-1250 for a list the game makes itself.
    TextEncoding encoding() const { return m_encoding; }
    QStringList items() const;

    void clear();
    // Inserts at its sorted place, after any equal entries; returns the position. Throws
    // EncodingError when the word has a character the list's encoding cannot hold.
    qsizetype add(const QString& word);
    // Inserts each word where add() would, one after another, in one pass over the list; returns
    // how many were added. Throws EncodingError, changing nothing, when any word has a character
    // the list's encoding cannot hold.
    qsizetype addMany(const QStringList& words);
    // The same for a batch, sorted first unless it is; its block becomes part of the list's
    // without a copy when the batch holds the only reference to it. Throws FileError, changing
    // nothing, when the list would grow past what it can hold.
    qsizetype addBatch(WordBatch words);
    // Works out the order the list gives the batch's words (equal words in the order they came),
    // touching no list: safe on any thread. `room` reserves that many rows more for the list the
    // batch goes into.
    static void sortBatch(WordBatch& words, size_t room = 0);
    // Writes the batch's words in list order, each followed by CR LF, in Windows-1250, replacing
    // the file atomically, without making a list of them. Throws FileError.
    static void saveBatch(const WordBatch& words, const QString& path);
    void removeAt(qsizetype i);
    // Replaces the content with `entries`, sorted, keeping the encoding. Throws EncodingError.
    void assign(const QStringList& entries);

    // Replaces the content with the lines of a word file, sorted, and takes its encoding. The
    // file this list last saved or loaded, unchanged since (the same file, of the same size and
    // time), is not read again and the list stays as it is. Throws FileError; the list is then empty.
    void load(const QString& path);
    // Writes every entry in list order, each followed by CR LF, in the list's encoding,
    // replacing the file atomically.
    // Throws FileError and leaves the file as it was; PartlyReadFileError, without writing,
    // when the file last loaded held more than its words (see WordFileText::whole).
    void save(const QString& path);

    // Bytes of a line shown in full; a longer one is shown by its beginning and an ellipsis.
    static constexpr qsizetype kShownBytes = 256;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    QByteArrayView line(qsizetype i) const;
    void sortLines(QByteArray text);
    // Makes the block the entries in list order, each followed by CR LF.
    void layOut();
    // Writes the entries in list order, each followed by CR LF, after `mark`, a piece at a time.
    void writeInOrder(const QString& path, QByteArrayView mark) const;
    // What tells one version of a file from the next: every save puts a new file in its place,
    // and a program that writes in place changes its size or its time.
    struct FileStamp {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = -1;
        qint64 modifiedNs = 0;
        friend bool operator==(const FileStamp&, const FileStamp&) = default;
    };
    static std::optional<FileStamp> stampOf(const QString& path);
    void remember(const QString& path);
    bool unchangedSinceRemembered(const QString& path) const;

    PolishOrder m_order;
    TextEncoding m_encoding = TextEncoding::Windows1250;
    bool m_whole = true;  // the list holds all the file it was loaded from held
    QByteArray m_bytes;
    std::vector<quint32> m_rows;  // start of each entry in m_bytes, in list order
    bool m_laidOut = true;        // m_bytes is the entries in list order, each followed by CR LF
    QString m_syncedPath;         // the file whose content the list holds, if any
    FileStamp m_syncedStamp;
};

}  // namespace quellmar
