// A record file of any bytes: it is a record or it is not, never half of one. A record is
// written back as text that reads as the same record (its file names, words, days and counts),
// every word once in its category and its right guesses within what the practice counts; a game
// added to the file counts once more in its category, whatever the file held, and the file it
// leaves is a record.

#include <QDate>
#include <QFile>
#include <QSet>
#include <cstdint>
#include <limits>

#include "FuzzSupport.h"
#include "errors/Errors.h"
#include "game/PlayerRecord.h"

using namespace quellmar;

namespace {

void checkWellFormed(const QMap<QString, CategoryRecord>& record) {
    for (auto it = record.begin(); it != record.end(); ++it) {
        FUZZ_CHECK(!it.key().isEmpty());
        FUZZ_CHECK(it->won >= 0 && it->lost >= 0);
        QSet<QString> words;
        for (const LostWord& w : it->lostWords) {
            FUZZ_CHECK(!w.word.isEmpty() && w.lost.isValid());
            FUZZ_CHECK(w.rightSince >= 0 && w.rightSince <= PlayerRecord::kRightToLeave);
            FUZZ_CHECK(!words.contains(w.word));
            words.insert(w.word);
        }
    }
    for (const PracticeWord& p : PlayerRecord::practiceWords(record)) {
        FUZZ_CHECK(record.contains(p.file));
        const QList<LostWord>& lost = record[p.file].lostWords;
        FUZZ_CHECK(std::any_of(lost.begin(), lost.end(), [&](const LostWord& w) {
            return w.word == p.word && w.rightSince < PlayerRecord::kRightToLeave;
        }));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QMap<QString, CategoryRecord>> parsed = PlayerRecord::parse(bytes);
    if (parsed) {
        checkWellFormed(*parsed);
        const QByteArray written = PlayerRecord::format(*parsed);
        const std::optional<QMap<QString, CategoryRecord>> again = PlayerRecord::parse(written);
        FUZZ_CHECK(again.has_value());
        FUZZ_CHECK(PlayerRecord::format(*again) == written);
        FUZZ_CHECK(again->keys() == parsed->keys());
    }

    // One game added to a file holding these bytes.
    const QString path = fuzz::workDir() + QStringLiteral("/Wyniki.txt");
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(f.write(bytes) == bytes.size());
    }
    const PlayerRecord record(path);
    const QMap<QString, CategoryRecord> before = record.read();
    FUZZ_CHECK(before.isEmpty() == (!parsed || parsed->isEmpty()));
    const QString file = before.isEmpty() ? QStringLiteral("dom.kat") : before.firstKey();
    const CategoryRecord old = before.value(file);
    const bool won = size % 2 == 0;
    const QString word =
        !won || old.lostWords.isEmpty() ? QStringLiteral("ŻÓŁW") : old.lostWords.first().word;
    record.addGame(file, word, won, QDate(2027, 1, 3));
    const std::optional<QMap<QString, CategoryRecord>> after = PlayerRecord::parse([&] {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }());
    FUZZ_CHECK(after.has_value());
    checkWellFormed(*after);
    const CategoryRecord now = after->value(file);
    // A count already at the largest number stays there.
    const auto plusOne = [](int n) {
        return int(std::min<qint64>(qint64(n) + 1, std::numeric_limits<int>::max()));
    };
    FUZZ_CHECK(now.won == (won ? plusOne(old.won) : old.won));
    FUZZ_CHECK(now.lost == (won ? old.lost : plusOne(old.lost)));
    if (!won) {
        FUZZ_CHECK(!now.lostWords.isEmpty() && now.lostWords.last().word == word &&
                   now.lostWords.last().rightSince == 0);
    }
    FUZZ_CHECK(after->size() == std::max<qsizetype>(before.size(), 1));
    QFile::remove(path);
    return 0;
}
