/*
 * Pulls words and hints out of vocabulary XML in one pass from front to back. The functions share
 * one reader, and each must leave it at the end of the element it was given, by reading or
 * skipping every child; otherwise the caller's loop would go on at the wrong depth. A finished
 * entry goes through wordimport::takeWord into the shared result. fromFile loads the bytes in
 * blocks, with progress and a size limit, and then hands them all to fromBytes.
 */
#include "game/KvtmlImport.h"

#include <QXmlStreamReader>

#include "errors/Errors.h"
#include "files/SafeRead.h"
#include "files/SystemReasons.h"
#include "game/WordImport.h"

namespace quellmar::kvtml {
namespace {

// One entry's first two translations as the file gives them.
struct Entry {
    QString word;
    QString comment;
    QString second;
    void takeInto(ImportedWords& taken) const {
        // A comment of blanks alone counts as none: word "kot", comment " " and second text "cat"
        // give the hint "cat".
        wordimport::takeWord(word, comment.trimmed().isEmpty() ? second : comment, taken);
    }
};

// Reads the text of the element at hand, skipping any markup inside it.
QString textOf(QXmlStreamReader& xml) {
    return xml.readElementText(QXmlStreamReader::IncludeChildElements);
}

// A KVTML 2 <translation>: its text and comment into `entry`, by its id.
void readTranslation(QXmlStreamReader& xml, Entry& entry) {
    // The id is compared before the loop moves the reader on, since the attributes belong to the
    // start element at hand.
    const QStringView id = xml.attributes().value(QStringLiteral("id"));
    const bool first = id == u"0";
    const bool second = id == u"1";
    while (xml.readNextStartElement()) {
        if (xml.name() == u"text" && (first || second)) {
            (first ? entry.word : entry.second) = textOf(xml);
        } else if (xml.name() == u"comment" && first) {
            entry.comment = textOf(xml);
        } else {
            xml.skipCurrentElement();
        }
    }
}

void readEntries(QXmlStreamReader& xml, ImportedWords& taken) {
    while (xml.readNextStartElement()) {
        if (xml.name() != u"entry") {
            xml.skipCurrentElement();
            continue;
        }
        Entry entry;
        while (xml.readNextStartElement()) {
            if (xml.name() == u"translation") {
                readTranslation(xml, entry);
            } else {
                xml.skipCurrentElement();
            }
        }
        // When the XML breaks off inside an entry, its half-read texts are dropped, while the
        // entries taken before it stay.
        if (!xml.hasError()) {
            entry.takeInto(taken);
        }
    }
}

// A KVTML 1 <e>: <o> the word (its "r" the remark), the first <t> the translation.
void readOldEntry(QXmlStreamReader& xml, ImportedWords& taken) {
    Entry entry;
    bool translated = false;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"o") {
            // The remark has to be taken first: reading the text moves the reader to the end of
            // the element, where its attributes are gone.
            entry.comment = xml.attributes().value(QStringLiteral("r")).toString();
            entry.word = textOf(xml);
        } else if (xml.name() == u"t" && !translated) {
            translated = true;
            entry.second = textOf(xml);
        } else {
            xml.skipCurrentElement();
        }
    }
    if (!xml.hasError()) {
        entry.takeInto(taken);
    }
}

}  // namespace

bool isVocabularyFile(const QString& path) {
    return path.endsWith(QStringLiteral(".kvtml"), Qt::CaseInsensitive);
}

ImportedWords fromBytes(QByteArrayView bytes, bool* wellFormed) {
    ImportedWords taken;
    // The bytes are wrapped, not copied, so they must stay alive and unchanged until the reader is
    // done.
    QXmlStreamReader xml(QByteArray::fromRawData(bytes.data(), bytes.size()));
    bool isKvtml = false;
    if (xml.readNextStartElement() && xml.name() == u"kvtml") {
        isKvtml = true;
        while (xml.readNextStartElement()) {
            if (xml.name() == u"entries") {
                readEntries(xml, taken);
            } else if (xml.name() == u"e") {
                readOldEntry(xml, taken);
            } else if (xml.name() == u"lesson") {
                // KVTML 1 keeps its entries inside lessons.
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"e") {
                        readOldEntry(xml, taken);
                    } else {
                        xml.skipCurrentElement();
                    }
                }
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    // Sound XML with another root element also counts as not well formed, which lets fromFile
    // refuse it.
    if (wellFormed != nullptr) {
        // Whatever follows the root element is read too, so damage after it counts.
        while (!xml.atEnd()) {
            xml.readNext();
        }
        *wellFormed = isKvtml && !xml.hasError();
    }
    return taken;
}

ImportedWords fromFile(const QString& path, ImportProgress* progress) {
    const FileDescriptor file = openRegular(path);
    QByteArray bytes;
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        // The bytes gathered so far are also the offset of the next block.
        const qsizetype got = readAtMost(file.get(), block.data(), block.size(), bytes.size(), path);
        bytes.append(block.constData(), got);
        // Checked after each block, so a huge file is given up at most one block past the limit
        // instead of being loaded whole.
        if (bytes.size() > wordimport::kMaxFileBytes) {
            throw readError(path, QStringLiteral("plik jest za duży, aby był listą wyrazów (ponad %1 MB)")
                                      .arg(wordimport::kMaxFileBytes / (1024 * 1024)));
        }
        if (progress != nullptr) {
            progress->done = bytes.size();
            if (progress->cancelled) {
                throw ImportCancelled{};
            }
        }
        // readAtMost falls short only at the end of the file. A file of exactly 2 MiB takes a
        // third round that reads nothing.
        if (got < block.size()) {
            break;
        }
    }
    bool wellFormed = false;
    ImportedWords taken = fromBytes(bytes, &wellFormed);
    // A damaged file that still gave words is accepted with those words, and a sound one without
    // any gives an empty result. Only damage, or a foreign root, together with no words is
    // refused.
    if (!wellFormed && taken.words.isEmpty()) {
        throw readError(path, QStringLiteral("to nie jest plik słownictwa KHangMana ani Parleya (KVTML) "
                                             "albo jest uszkodzony"));
    }
    return taken;
}

}  // namespace quellmar::kvtml
