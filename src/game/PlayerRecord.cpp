/*
 * Keeps wins, losses and lost words for each category in one text file, and draws words to
 * practise from them. Nothing is cached: addGame reads the whole file, changes the record and
 * writes it all back under one folder lock. parse accepts a file entirely or not at all, and read
 * turns a refused one into an empty record. So keepAsideIfDamaged has to run before addGame, or
 * the next game would be written over the damaged file.
 */
#include "game/PlayerRecord.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <limits>

#include "errors/Errors.h"
#include "files/AtomicSave.h"
#include "files/FolderLock.h"
#include "files/KeepAside.h"
#include "files/SafeRead.h"
#include "game/Rules.h"
#include "game/WordDraw.h"

namespace quellmar {
namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Tabs separate the fields and line ends the lines, so neither may stand in a file name as it is.
// The backslash is doubled so that unescaped can tell a real one from an escape.
QString escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\') {
            out += QStringLiteral("\\\\");
        } else if (c == u'\t') {
            out += QStringLiteral("\\t");
        } else if (c == u'\n') {
            out += QStringLiteral("\\n");
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<QString> unescaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            out += text[i];
            continue;
        }
        // A backslash at the very end, or one before an unknown letter, gives nothing, and parse
        // then refuses the whole file.
        if (++i == text.size()) {
            return std::nullopt;
        }
        switch (text[i].unicode()) {
            case u'\\':
                out += u'\\';
                break;
            case u't':
                out += u'\t';
                break;
            case u'n':
                out += u'\n';
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

std::optional<int> count(const QString& field) {
    bool ok = false;
    const int n = field.toInt(&ok);
    // toInt takes a leading plus, which format does not write, so it is refused here. A number too
    // large for an int already fails through `ok`.
    if (!ok || n < 0 || field.startsWith(u'+')) {
        return std::nullopt;
    }
    return n;
}

}  // namespace

PlayerRecord::PlayerRecord(QString filePath) : m_filePath(std::move(filePath)) {}

QByteArray PlayerRecord::format(const QMap<QString, CategoryRecord>& record) {
    // Joined piece by piece: a file name may hold "%1", which QString::arg would fill in.
    QString text = kHeader + u'\n';
    // The map goes by sorted key, so categories are written in the same order whatever order they
    // were played in.
    for (auto it = record.begin(); it != record.end(); ++it) {
        const QString file = escaped(it.key());
        text += QStringLiteral("K\t") + file + u'\t' + QString::number(it->won) + u'\t' +
                QString::number(it->lost) + u'\n';
        for (const LostWord& w : it->lostWords) {
            text += QStringLiteral("S\t") + file + u'\t' + w.word + u'\t' + w.lost.toString(kDateFormat) +
                    u'\t' + QString::number(w.rightSince) + u'\n';
        }
    }
    return text.toUtf8();
}

std::optional<QMap<QString, CategoryRecord>> PlayerRecord::parse(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    const QStringList lines = text.split(u'\n');
    // One carriage return at the end is tolerated here and on the lines below, so a file saved
    // with CRLF line ends still reads.
    if (lines.isEmpty() || lines.first().chopped(lines.first().endsWith(u'\r') ? 1 : 0) != kHeader) {
        return std::nullopt;
    }
    QMap<QString, CategoryRecord> record;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        const QStringList fields = line.split(u'\t');
        // Both kinds of line carry the file name in the second field, so it is checked before the
        // kind is looked at.
        const std::optional<QString> file = fields.size() >= 2 ? unescaped(fields[1]) : std::nullopt;
        if (!file || file->isEmpty()) {
            return std::nullopt;
        }
        if (fields[0] == u'K' && fields.size() == 4) {
            const std::optional<int> won = count(fields[2]);
            const std::optional<int> lost = count(fields[3]);
            if (!won || !lost) {
                return std::nullopt;
            }
            // A second K line for the same file replaces the counts instead of adding to them, and
            // lost words already read stay.
            CategoryRecord& category = record[*file];
            category.won = *won;
            category.lost = *lost;
        } else if (fields[0] == u'S' && fields.size() == 5) {
            const QString& word = fields[2];
            const QDate day = QDate::fromString(fields[3], kDateFormat);
            const std::optional<int> right = count(fields[4]);
            if (word.isEmpty() || !day.isValid() || !right) {
                return std::nullopt;
            }
            QList<LostWord>& words = record[*file].lostWords;
            // A word listed twice in a category is kept once, with the later line's values and
            // place.
            words.removeIf([&](const LostWord& w) { return w.word == word; });
            // A larger count in the file is cut to kRightToLeave, the same ceiling addGame keeps.
            words.append({word, day, std::min(*right, kRightToLeave)});
        } else {
            return std::nullopt;
        }
    }
    return record;
}

std::optional<QString> PlayerRecord::keepAsideIfDamaged(const QDateTime& now) const {
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        return std::nullopt;
    }
    // Taken before the file is judged, so that another copy of the game cannot replace it between
    // the check and the rename.
    const FolderLock lock(folder);
    try {
        if (!QFileInfo(m_filePath).isFile() || parse(readWholeFile(m_filePath))) {
            return std::nullopt;
        }
    } catch (const FileError&) {
        return std::nullopt;  // a file that cannot be read is not known to be damaged
    }
    return keepAside(m_filePath, now);
}

// Takes no lock of its own; addGame calls it while holding one.
QMap<QString, CategoryRecord> PlayerRecord::read() const {
    if (!QFileInfo::exists(m_filePath)) {
        return {};
    }
    // A file that cannot be read throws instead of giving an empty record, so addGame stops before
    // it writes anything over it.
    return parse(readWholeFile(m_filePath)).value_or(QMap<QString, CategoryRecord>{});
}

void PlayerRecord::addGame(const QString& file, const QString& word, bool won, const QDate& day) const {
    const QString folder = QFileInfo(m_filePath).absolutePath();
    // The folder has to exist before the lock, because a folder that cannot be opened is not
    // locked.
    QDir().mkpath(folder);
    const FolderLock lock(folder);
    QMap<QString, CategoryRecord> record = read();
    CategoryRecord& category = record[file];
    QList<LostWord>& words = category.lostWords;
    const auto known =
        std::find_if(words.begin(), words.end(), [&](const LostWord& w) { return w.word == word; });
    // A count written by hand as the largest number there is stays there.
    const auto counted = [](int& n) { n += n < std::numeric_limits<int>::max() ? 1 : 0; };
    if (won) {
        counted(category.won);
        // A win counts only for a word already on the list. Once it reaches kRightToLeave it stays
        // in the record, and practiceWords passes over it.
        if (known != words.end()) {
            known->rightSince = std::min(known->rightSince + 1, kRightToLeave);
        }
    } else {
        counted(category.lost);
        // The old entry goes before the new one is added, as adding may move the list and leave
        // `known` pointing nowhere. A word with one right answer that is lost again thus ends up
        // last, with the new day and a count of 0.
        if (known != words.end()) {
            words.erase(known);
        }
        words.append({word, day, 0});
    }
    writeWholeFile(m_filePath, format(record));
}

void PlayerRecord::clear() const {
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        return;
    }
    // Without the lock, another copy in the middle of addGame could write the record it had read
    // back after the removal.
    const FolderLock lock(folder);
    if (QFileInfo::exists(m_filePath) && !QFile::remove(m_filePath)) {
        throw FileError(QStringLiteral("Nie udało się usunąć pliku wyników „%1”.")
                            .arg(QDir::toNativeSeparators(m_filePath)));
    }
    syncFolder(folder);
}

// The same word lost in two categories gives two entries, one for each file.
QList<PracticeWord> PlayerRecord::practiceWords(const QMap<QString, CategoryRecord>& record) {
    QList<PracticeWord> words;
    for (auto it = record.begin(); it != record.end(); ++it) {
        for (const LostWord& w : it->lostWords) {
            if (w.rightSince < kRightToLeave) {
                words.append({it.key(), w.word});
            }
        }
    }
    return words;
}

// The word just played comes back only when no other playable one is left: from KOT and PIES after
// KOT the draw gives PIES, from KOT alone it gives KOT again.
std::optional<PracticeWord> drawPracticeWord(const QList<PracticeWord>& words, const QString& previousWord,
                                             std::uint32_t seed, DrawRandom& random) {
    QList<PracticeWord> playable;
    std::optional<PracticeWord> previous;
    for (const PracticeWord& w : words) {
        if (!rules::isPlayableWord(w.word)) {
            continue;
        }
        if (w.word == previousWord) {
            previous = previous.value_or(w);
        } else {
            playable.append(w);
        }
    }
    // This also covers a list with nothing playable, where `previous` is empty too, and keeps the
    // size passed to `below` at 1 or more.
    if (playable.isEmpty()) {
        return previous;
    }
    random.seed(seed);
    return playable.at(static_cast<qsizetype>(random.below(static_cast<std::uint64_t>(playable.size()))));
}

}  // namespace quellmar
