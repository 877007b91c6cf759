#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <vector>

namespace quellmar {

// Words brought in at once, kept as a word list keeps its lines: their Windows-1250 bytes one
// after another, each followed by CR LF, so that a list of millions of words takes little more
// than its letters and goes into a WordList without being copied word by word. Words come out
// as text in the order they were appended. WordList::sortBatch adds the order the list would
// give them, which may be worked out on a thread of its own.
class WordBatch {
  public:
    WordBatch() = default;
    WordBatch(std::initializer_list<QString> words);
    explicit WordBatch(const QStringList& words);

    qsizetype size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    // Throws EncodingError when the word has a character Windows-1250 cannot hold.
    void append(const QString& word);
    void append(const WordBatch& more);
    QString first() const;
    QStringList toList() const;
    bool isSorted() const { return m_sorted != nullptr; }
    // The word in place `i` of the list order; only once sorted (WordList::sortBatch).
    QString inOrder(qsizetype i) const;

    class const_iterator {
      public:
        const_iterator(const QByteArray& bytes, qsizetype at) : m_bytes(&bytes), m_at(at) {}
        QString operator*() const;
        const_iterator& operator++();
        bool operator==(const const_iterator& other) const { return m_at == other.m_at; }

      private:
        const QByteArray* m_bytes;
        qsizetype m_at;
    };
    const_iterator begin() const { return {m_bytes, 0}; }
    const_iterator end() const { return {m_bytes, m_bytes.size()}; }

    friend bool operator==(const WordBatch& batch, const QStringList& words) {
        return batch.toList() == words;
    }

  private:
    friend class WordList;
    QByteArray m_bytes;
    qsizetype m_count = 0;
    // The starts of the words in list order, once sorted; shared by copies, which never change it.
    std::shared_ptr<std::vector<quint32>> m_sorted;
};

}  // namespace quellmar
