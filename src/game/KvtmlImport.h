#pragma once

#include <QByteArrayView>
#include <QString>

namespace quellmar {

struct ImportedWords;
struct ImportProgress;

// Vocabulary files of KDE's KHangMan and Parley (.kvtml, XML), read as a word list with hints.
// KVTML 2: each <entry> under <entries> gives the text of its first translation as the word, and
// that translation's <comment> as its hint, or else the second translation's text, as KHangMan
// takes them. KVTML 1: each <e> gives its <o> as the word and the <o>'s remark (attribute "r")
// or the first <t> as its hint. Every word then goes through the rules of a word brought in
// (wordimport::takeWord), so a lower-case or two-word entry is upper-cased or skipped as a typed
// line would be. Entries a lesson only refers to are not read twice.
namespace kvtml {

// Whether the file at `path` is to be read as a vocabulary file: its name ends in ".kvtml".
bool isVocabularyFile(const QString& path);

// The words and hints of the document `bytes`. A document that is no KVTML, or whose XML breaks
// off, gives what was read before the damage and counts nothing else: `wellFormed` says whether
// the whole of it was read.
ImportedWords fromBytes(QByteArrayView bytes, bool* wellFormed = nullptr);

// The same for a file, read whole (refused like any list over wordimport::kMaxFileBytes).
// Throws FileError with the reason in Polish when it cannot be read or holds no vocabulary.
ImportedWords fromFile(const QString& path, ImportProgress* progress = nullptr);

}  // namespace kvtml
}  // namespace quellmar
