#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QStringList>
#include <vector>

namespace quellmar {

// The word list of one category, kept in Polish alphabetical order without regard to letter
// case, the empty text first; equal entries stay in the order they came. A category can hold
// millions of words, so the list keeps the Windows-1250 bytes of its lines in one block, in
// list order, each followed by CR LF (the very bytes a save writes), and a start offset per
// entry; a word becomes a QString only when it is shown.
class WordList : public QAbstractListModel {
    Q_OBJECT
  public:
    explicit WordList(QObject* parent = nullptr);

    qsizetype count() const { return qsizetype(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    QString at(qsizetype i) const;
    QStringList items() const;

    void clear();
    // Inserts at its sorted place, after any equal entries; returns the position. Throws
    // EncodingError when the word has a character Windows-1250 lacks.
    qsizetype add(const QString& word);
    void removeAt(qsizetype i);
    // Replaces the content with `entries`, sorted. Throws EncodingError.
    void assign(const QStringList& entries);

    // Replaces the content with the lines of a word file, sorted. The file this list last
    // saved or loaded, unchanged since (same size and time), is not read again and the list
    // stays as it is. Throws FileError; the list is then empty.
    void load(const QString& path);
    // Writes every entry in list order, each followed by CR LF, replacing the file atomically.
    // Throws FileError and leaves the file as it was.
    void save(const QString& path);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    QByteArrayView line(qsizetype i) const;
    void sortLines(QByteArray text);
    void remember(const QString& path);
    bool unchangedSinceRemembered(const QString& path) const;

    QByteArray m_bytes;
    std::vector<quint32> m_rows;  // start of each entry in m_bytes, in list order
    QString m_syncedPath;         // the file whose content the list holds, if any
    qint64 m_syncedSize = -1;
    QDateTime m_syncedTime;
};

}  // namespace quellmar
