// A dropped .kvtml file of any bytes: every word taken is one a list could bring (the keyboard's
// letters, upper case, at most 17), every hint belongs to a word taken and is clean; and the words
// and hints taken, written out again as a KVTML document, read back the same, in the same order.

#include <QXmlStreamWriter>
#include <algorithm>
#include <cstdint>

#include "FuzzSupport.h"
#include "game/Hints.h"
#include "game/KvtmlImport.h"
#include "game/Rules.h"
#include "game/WordImport.h"

using namespace quellmar;

namespace {

QByteArray document(const ImportedWords& taken) {
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("kvtml"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("entries"));
    int id = 0;
    for (const QString& word : taken.words) {
        xml.writeStartElement(QStringLiteral("entry"));
        xml.writeAttribute(QStringLiteral("id"), QString::number(id++));
        xml.writeStartElement(QStringLiteral("translation"));
        xml.writeAttribute(QStringLiteral("id"), QStringLiteral("0"));
        xml.writeTextElement(QStringLiteral("text"), word);
        xml.writeTextElement(QStringLiteral("comment"), taken.hints.value(word));
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    bool wellFormed = false;
    const ImportedWords taken = kvtml::fromBytes(bytes, &wellFormed);
    for (const QString& word : taken.words) {
        FUZZ_CHECK(!word.isEmpty() && word.size() <= rules::kMaxWordLength);
        FUZZ_CHECK(rules::wordAsPlayed(word) == word);
        FUZZ_CHECK(std::all_of(word.begin(), word.end(), rules::isKeyboardLetter));
    }
    const QStringList words = taken.words.toList();
    for (auto it = taken.hints.cbegin(); it != taken.hints.cend(); ++it) {
        FUZZ_CHECK(words.contains(it.key()));
        FUZZ_CHECK(!it.value().isEmpty() && hints::cleanHint(it.value()) == it.value());
    }
    // Nothing is taken from what is no KVTML document.
    if (!bytes.contains("kvtml")) {
        FUZZ_CHECK(words.isEmpty() && taken.skipped() == 0);
    }
    bool again = false;
    const ImportedWords back = kvtml::fromBytes(document(taken), &again);
    FUZZ_CHECK(again);
    FUZZ_CHECK(back.words.toList() == words);
    FUZZ_CHECK(back.hints == taken.hints);
    FUZZ_CHECK(back.skipped() == 0);
    return 0;
}
