// Counting the words of a list the category holds already, as the notice after a list was added
// says: a short list against a category of a dictionary's size (each word looked up), and lists
// as large as the category (the category read once), beside a plain pass that decodes every
// entry of the category as the yardstick of reading it once. The lists sit in memory.
#include <benchmark/benchmark.h>

#include <QStringList>
#include <map>
#include <memory>
#include <random>

#include "categories/WordList.h"
#include "game/WordImport.h"

namespace {

using quellmar::ImportedWords;
using quellmar::WordList;

// Distinct words of 4 to 12 of the keyboard's letters, the same for the same count.
QStringList makeWords(int count, unsigned seed) {
    std::mt19937 engine(seed);
    const QString letters = QStringLiteral("AĄBCĆDEĘFGHIJKLŁMNŃOÓPRSŚTUWYZŹŻ");
    QStringList words;
    words.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString w;
        for (unsigned k = 0, n = 4 + engine() % 9; k < n; ++k) {
            w += letters[qsizetype(engine() % letters.size())];
        }
        words.append(w);
    }
    return words;
}

const WordList& category(int count) {
    static std::map<int, std::unique_ptr<WordList>> lists;
    auto& list = lists[count];
    if (!list) {
        list = std::make_unique<WordList>();
        list->assign(makeWords(count, 1));
    }
    return *list;
}

// A list of `listSize` words, half of them from the category.
void repeats(benchmark::State& state) {
    const WordList& held = category(int(state.range(0)));
    ImportedWords taken;
    const QStringList fresh = makeWords(int(state.range(1)), 2);
    for (qsizetype i = 0; i < fresh.size(); ++i) {
        taken.words.append(i % 2 == 0 ? fresh[i] : held.at((i * 7919) % held.count()));
    }
    for (auto _ : state) {
        const qsizetype n = quellmar::wordimport::alreadyInCategory(held, taken);
        if (n < fresh.size() / 2) {
            state.SkipWithError("words of the category were missed");
            break;
        }
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * state.range(1));
}

void decodeEveryEntry(benchmark::State& state) {
    const WordList& held = category(int(state.range(0)));
    for (auto _ : state) {
        qsizetype letters = 0;
        for (qsizetype i = 0; i < held.count(); ++i) {
            letters += held.at(i).size();
        }
        benchmark::DoNotOptimize(letters);
    }
}

}  // namespace

BENCHMARK(repeats)
    ->Args({1'000'000, 100})
    ->Args({1'000'000, 10'000})
    ->Args({100'000, 100'000})
    ->Args({1'000'000, 1'000'000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(decodeEveryEntry)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
