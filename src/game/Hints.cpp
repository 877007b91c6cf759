/*
 * Keeps a category's hints in memory and turns them into text and back. Setting and looking up a
 * hint build the key the same way, and a hint is cleaned on its way in, whether it is set directly
 * or comes from a file. Reading is lenient: parse skips lines that do not fit, and read turns a
 * file it cannot use into no hints. A failed save is left to the caller.
 */
#include "game/Hints.h"

#include <sys/stat.h>

#include <QFile>
#include <QList>
#include <algorithm>

#include "errors/Errors.h"
#include "files/AtomicSave.h"
#include "files/SafeRead.h"
#include "game/Rules.h"
#include "text/PolishOrder.h"

namespace quellmar {
namespace {

const QByteArray kFreeAfterKey = QStringLiteral("!bez-kosztu-po-błędach").toUtf8();
const QByteArray kHeading =
    QStringLiteral("# Podpowiedzi do wyrazów kategorii: WYRAZ, tabulator, podpowiedź\n").toUtf8();

// The key a word's hint is kept under: as the draw plays it.
QString keyOf(const QString& word) {
    return rules::wordAsPlayed(word.trimmed());
}

}  // namespace

QString CategoryHints::hintOf(const QString& word) const {
    return byWord.value(keyOf(word));
}

void CategoryHints::setHint(const QString& word, const QString& hint) {
    const QString key = keyOf(word);
    // A word with nothing left after trimming has no key and is ignored, so no hint is stored
    // without a word.
    if (key.isEmpty()) {
        return;
    }
    const QString clean = hints::cleanHint(hint);
    if (clean.isEmpty()) {
        byWord.remove(key);
    } else {
        byWord.insert(key, clean);
    }
}

void CategoryHints::setFreeAfter(int misses) {
    // The bounds also hold for a number found in a file: 20 becomes 12 and -1 becomes 0.
    freeAfterMisses = std::clamp(misses, 0, kMaxFreeAfter);
}

namespace hints {

QString fileNameFor(const QString& wordFile) {
    return wordFile + QStringLiteral(".podpowiedzi");
}

QString cleanHint(QStringView hint) {
    QString out;
    out.reserve(std::min<qsizetype>(hint.size(), kMaxHintLength));
    bool blank = false;
    for (const QChar c : hint) {
        const bool space = c.isSpace() || c.category() == QChar::Other_Control || c == QChar(0xFEFF);
        if (space) {
            // A blank is only remembered here and written before the next visible character, so
            // leading and trailing ones vanish: two spaces, "Ma", a tab, a space, "kota" and a
            // space become "Ma kota".
            blank = !out.isEmpty();
            continue;
        }
        if (blank) {
            out.append(u' ');
            blank = false;
        }
        out.append(c);
    }
    if (out.size() > kMaxHintLength) {
        qsizetype cut = kMaxHintLength;
        // When the 120th unit is the first half of a surrogate pair, the cut moves back to 119.
        // Either cut may fall right after a blank, which the loop below takes off.
        if (out.at(cut - 1).isHighSurrogate()) {
            --cut;
        }
        out.truncate(cut);
        while (!out.isEmpty() && out.back() == u' ') {
            out.chop(1);
        }
    }
    return out;
}

CategoryHints parse(QByteArrayView bytes) {
    CategoryHints hints;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes = bytes.sliced(3);
    }
    qsizetype at = 0;
    while (at < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', at);
        if (end < 0) {
            end = bytes.size();
        }
        QByteArrayView line = bytes.sliced(at, end - at);
        // On a last line without a line end, `end` is the size, so `at` passes it and the loop
        // stops.
        at = end + 1;
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        const qsizetype tab = line.indexOf('\t');
        // `tab` is -1 when the line has none and 0 when nothing stands before it; neither gives a
        // word.
        if (line.isEmpty() || line.front() == '#' || tab <= 0) {
            continue;
        }
        const QByteArrayView key = line.first(tab);
        const QByteArrayView value = line.sliced(tab + 1);
        if (key == QByteArrayView(kFreeAfterKey)) {
            bool ok = false;
            const int n = QString::fromUtf8(value).trimmed().toInt(&ok);
            if (ok) {
                hints.setFreeAfter(n);
            }
            continue;
        }
        // A line longer than any word and hint can be is damage, not a hint.
        if (key.size() > 4 * rules::kMaxWordLength || value.size() > 8 * kMaxHintLength) {
            continue;
        }
        const QString word = rules::wordAsPlayed(QString::fromUtf8(key).trimmed());
        if (word.isEmpty() || !std::all_of(word.begin(), word.end(), rules::isWordLetter)) {
            continue;
        }
        // Of two lines for the same word the later one wins, and a later line with an empty hint
        // removes the earlier hint.
        hints.setHint(word, QString::fromUtf8(value));
    }
    return hints;
}

QByteArray serialize(const CategoryHints& hints) {
    QList<QString> words = hints.byWord.keys();
    // In the order of the word list, so that a person reading the file finds a word where the
    // editor shows it; equal ones by their letters, so the same hints give the same bytes.
    const PolishOrder order;
    std::sort(words.begin(), words.end(), [&](const QString& a, const QString& b) {
        const int c = order.compare(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    QByteArray out = kHeading;
    // The default is left out because parse starts from it when the line is missing.
    if (hints.freeAfterMisses != CategoryHints::kDefaultFreeAfter) {
        out += kFreeAfterKey + '\t' + QByteArray::number(hints.freeAfterMisses) + '\n';
    }
    for (const QString& word : words) {
        // A hint must hold no line end, which the cleaning in setHint sees to; otherwise its rest
        // would be read back as a separate line.
        out += word.toUtf8() + '\t' + hints.byWord.value(word).toUtf8() + '\n';
    }
    return out;
}

CategoryHints read(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size > kMaxFileBytes) {
        return {};
    }
    try {
        const FileDescriptor file = openRegular(path);
        QByteArray bytes(qsizetype(std::min<qint64>(st.st_size, kMaxFileBytes) + 1), Qt::Uninitialized);
        // One byte more than allowed tells a file that grew past the limit since the look.
        const qsizetype n = readAtMost(file.get(), bytes.data(), bytes.size(), 0, path);
        if (n > kMaxFileBytes) {
            return {};
        }
        bytes.truncate(n);
        return parse(bytes);
    } catch (const FileError&) {
        return {};
    }
}

void write(const QString& path, const CategoryHints& hints) {
    // With no hints but a free count of 5, the file is still written to keep that one setting.
    if (hints.isEmpty() && hints.freeAfterMisses == CategoryHints::kDefaultFreeAfter) {
        QFile::remove(path);
        return;
    }
    writeWholeFile(path, serialize(hints));
}

}  // namespace hints
}  // namespace quellmar
