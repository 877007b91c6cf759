#include "game/WordDraw.h"

#include <QTime>
#include <optional>

#include "categories/CategoryStore.h"
#include "categories/SortedList.h"
#include "categories/WordFile.h"
#include "game/Rules.h"
#include "text/TextEncoding.h"

namespace quellmar {
namespace {

// No encoding needs more than four bytes for a letter, even a letter kept apart from its
// combining mark (three in UTF-8), so a longer line can never hold a playable word and is
// rejected by its size, before it is read whole or converted.
constexpr qsizetype kMaxWordBytes = 4 * rules::kMaxWordLength;

}  // namespace

Clock systemClock() {
    return [] { return static_cast<std::uint32_t>(QTime::currentTime().msecsSinceStartOfDay()); };
}

WordDraw::WordDraw(const CategoryStore& store, Clock clock, DrawRandom& random)
    : m_store(store), m_clock(std::move(clock)), m_random(random) {}

std::uint64_t WordDraw::pick(std::uint64_t n) {
    m_random.seed(m_clock());
    return m_random.below(n);
}

DrawResult WordDraw::draw(const SortedList& categories, const QString& previousWord,
                          const std::function<void(const QString&)>& showCategory) {
    const KatIndex index = m_store.index();
    for (int pass = 0; pass < kPassesBeforeCheck; ++pass) {
        const QString file =
            categories.at(static_cast<qsizetype>(pick(static_cast<std::uint64_t>(categories.count()))));
        showCategory(index.value(file, CategoryStore::kUnknownName));

        // The file is never sorted or kept: a uniform line of the file is a uniform entry of
        // the sorted word list.
        const WordFileLines lines(m_store.wordFilePath(file));
        if (lines.count() == 0) {
            if (categories.count() <= 1) {
                return {};
            }
            continue;
        }
        const auto w = static_cast<qsizetype>(pick(static_cast<std::uint64_t>(lines.count())));
        const std::optional<QByteArray> line = lines.line(w, kMaxWordBytes);
        if (!line) {
            continue;
        }
        const QString candidate = rules::wordAsPlayed(decodeLine(*line, lines.encoding()));
        if (candidate == previousWord || !rules::isPlayableWord(candidate)) {
            continue;
        }
        return {DrawResult::Accepted, candidate, file};
    }
    return checkEveryCategory(categories, previousWord, showCategory);
}

DrawResult WordDraw::checkEveryCategory(const SortedList& categories, const QString& previousWord,
                                        const std::function<void(const QString&)>& showCategory) {
    struct Playable {
        QString file;
        QStringList words;
    };
    QList<Playable> playable;
    QString repeatFile;
    for (const QString& file : categories.items()) {
        Playable p{file, {}};
        forEachShortLine(m_store.wordFilePath(file), kMaxWordBytes, [&](const QString& line) {
            const QString word = rules::wordAsPlayed(line);
            if (!rules::isPlayableWord(word)) {
                return;
            }
            if (word == previousWord) {
                repeatFile = file;
            } else {
                p.words.append(word);
            }
        });
        if (!p.words.isEmpty()) {
            playable.append(std::move(p));
        }
    }
    const KatIndex index = m_store.index();
    if (!playable.isEmpty()) {
        const Playable& p =
            playable.at(static_cast<qsizetype>(pick(static_cast<std::uint64_t>(playable.size()))));
        showCategory(index.value(p.file, CategoryStore::kUnknownName));
        return {DrawResult::Accepted,
                p.words.at(static_cast<qsizetype>(pick(static_cast<std::uint64_t>(p.words.size())))), p.file};
    }
    if (!repeatFile.isEmpty()) {
        // The only playable word is the one just played: playing it again beats ending the game.
        showCategory(index.value(repeatFile, CategoryStore::kUnknownName));
        return {DrawResult::Accepted, previousWord, repeatFile};
    }
    return {};
}

}  // namespace quellmar
