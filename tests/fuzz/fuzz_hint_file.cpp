// A hint file of any bytes: what is read holds only words as the game plays them, each with a
// clean, non-empty hint of at most the allowed length, and a free count the rule allows; written
// again, it reads back the same, and its bytes are then a fixed point of reading and writing.

#include <cstdint>

#include "FuzzSupport.h"
#include "errors/Errors.h"
#include "game/Hints.h"
#include "game/Rules.h"

using namespace quellmar;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const CategoryHints read = hints::parse(bytes);
    FUZZ_CHECK(read.freeAfterMisses >= 0 && read.freeAfterMisses <= CategoryHints::kMaxFreeAfter);
    for (auto it = read.byWord.cbegin(); it != read.byWord.cend(); ++it) {
        const QString& word = it.key();
        FUZZ_CHECK(!word.isEmpty());
        FUZZ_CHECK(rules::wordAsPlayed(word) == word);
        FUZZ_CHECK(std::all_of(word.begin(), word.end(), rules::isWordLetter));
        FUZZ_CHECK(!it.value().isEmpty());
        FUZZ_CHECK(it.value().size() <= hints::kMaxHintLength);
        FUZZ_CHECK(hints::cleanHint(it.value()) == it.value());
        FUZZ_CHECK(read.hintOf(word.toLower()) == it.value());
    }
    const QByteArray written = hints::serialize(read);
    const CategoryHints again = hints::parse(written);
    FUZZ_CHECK(again == read);
    FUZZ_CHECK(hints::serialize(again) == written);

    // Through a file as the editor writes it and the game reads it.
    const QString path = fuzz::workDir() + QStringLiteral("/x.kat.podpowiedzi");
    fuzz::putFile(path, bytes);
    FUZZ_CHECK(hints::read(path) == read);
    try {
        hints::write(path, read);
    } catch (const FileError&) {
        FUZZ_CHECK(false);
    }
    FUZZ_CHECK(hints::read(path) == read);
    return 0;
}
