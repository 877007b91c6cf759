// Whatever is typed or pasted: the word edits' key filter lets only the keyboard's letters in, a
// pasted list gives only words that filter takes as they are, one for each line or a reason to
// skip it, and a category name the editor accepts names a file directly inside Kat, which the index then
// finds under that name.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdint>

#include "FuzzSupport.h"
#include "categories/CategoryEditing.h"
#include "categories/CategoryStore.h"
#include "game/Rules.h"
#include "game/WordImport.h"
#include "windows/WordKeyFilter.h"

using namespace quellmar;

namespace {

const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPRSTUWYZĄĆĘŁŃÓŚŹŻ");

void checkKeyFilter(const QString& typed, int pos) {
    const WordKeyFilter filter;
    QString text = typed;
    int cursor = std::clamp(pos, 0, int(typed.size()));
    filter.validate(text, cursor);
    FUZZ_CHECK(text.size() <= rules::kMaxWordLength);
    FUZZ_CHECK(cursor >= 0 && cursor <= text.size());
    for (QChar c : text) {
        FUZZ_CHECK(kLetters.contains(c));
    }
    // Letters alone, short enough once their marks are composed, get in whole, in upper case.
    const QString lowerLetters = kLetters.toLower();
    const QString letters = rules::composed(typed);
    const bool onlyLetters =
        letters.size() <= rules::kMaxWordLength && std::all_of(letters.begin(), letters.end(), [&](QChar c) {
            return kLetters.contains(c) || lowerLetters.contains(c);
        });
    if (onlyLetters) {
        FUZZ_CHECK(text == letters.toUpper());
    }
}

void checkPastedList(const QString& text) {
    const ImportedWords taken = wordimport::fromText(text);
    const WordKeyFilter filter;
    for (const QString& word : taken.words) {
        QString typed = word;
        int cursor = int(word.size());
        filter.validate(typed, cursor);
        FUZZ_CHECK(!word.isEmpty() && typed == word);
    }
    // Every line is either a word or skipped for a reason; an end at the very end starts none.
    qsizetype lines = text.isEmpty() ? 0 : 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool crLf = text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
        if ((text[i] == u'\r' || text[i] == u'\n') && i + 1 + (crLf ? 1 : 0) < text.size()) {
            ++lines;
        }
        i += crLf ? 1 : 0;
    }
    FUZZ_CHECK(taken.words.size() + taken.skipped() == lines);
    FUZZ_CHECK(wordimport::holdsSeveralLines(text) == (lines > 1));
}

void checkCategoryName(const QString& name) {
    if (!editing::categoryNameProblem(name).isEmpty()) {
        return;
    }
    const QString program = fuzz::workDir() + QStringLiteral("/program");
    const CategoryStore store(program + QStringLiteral("/Kat"));
    QDir(store.katDir()).removeRecursively();
    QDir().mkpath(store.katDir());
    fuzz::putFile(store.katDir() + QStringLiteral("/kat.ini"),
                  QByteArray("[KATEGORIE]\r\nuzytkownik.kat=Kategoria u\xbfytkownika\r\n"));
    const QStringList outside =
        QDir(program).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    const QString fileName = name + QStringLiteral(".kat");
    const QString path = store.wordFilePath(fileName);
    FUZZ_CHECK(QDir::cleanPath(path) == path);
    FUZZ_CHECK(QFileInfo(path).absolutePath() == store.katDir());
    FUZZ_CHECK(fileName.toUtf8().size() <= 255);
    FUZZ_CHECK(editing::writeNewCategory(store, name, QStringLiteral("SŁOWO")));
    FUZZ_CHECK(QDir(store.katDir()).entryList(QDir::Files | QDir::Hidden) ==
                   QStringList({QStringLiteral("kat.ini"), fileName}) ||
               QDir(store.katDir()).entryList(QDir::Files | QDir::Hidden) ==
                   QStringList({fileName, QStringLiteral("kat.ini")}));
    FUZZ_CHECK(QDir(program).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot) == outside);
    editing::appendIndexLine(store, name, QStringLiteral("Opis"));
    FUZZ_CHECK(store.index().value(fileName, {}) == QStringLiteral("Opis"));
    FUZZ_CHECK(store.index().value(CategoryStore::kDefaultFile, {}) == CategoryStore::kDefaultName);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    // UTF-16 code units, lone surrogates included: a paste can hold anything.
    const QString typed(reinterpret_cast<const QChar*>(data + 1), qsizetype((size - 1) / 2));
    checkKeyFilter(typed, data[0]);
    checkPastedList(typed);
    checkCategoryName(typed);
    return 0;
}
