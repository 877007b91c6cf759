// A dropped file of any bytes: every word taken is one the keyboard can spell (its letters, in
// upper case, composed, 1 to 17 of them, as a typed word), every line is either a word or a
// skipped line, and the same lines pasted, or saved again in UTF-8 or UTF-16 and dropped, give
// the same words and the same skipped lines.

#include <QStringList>
#include <cstdint>

#include "FuzzSupport.h"
#include "errors/Errors.h"
#include "game/Rules.h"
#include "game/WordImport.h"
#include "text/PolishText.h"
#include "text/TextEncoding.h"

using namespace quellmar;

namespace {

// The lines of text in toLineBytes form as a person counts them: a line ends at CR LF, CR or
// LF, a last line without an end still counts, and a NUL is a character like any other.
qsizetype lineCount(const QByteArray& text) {
    qsizetype lines = 0;
    bool open = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            ++lines;
            open = false;
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            open = true;
        }
    }
    return lines + (open ? 1 : 0);
}

// The lines of text in toLineBytes form, each decoded, and those of the text they make as a whole.
QStringList decodedLines(const QByteArray& text, TextEncoding encoding) {
    QStringList lines;
    QByteArray line;
    bool open = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.append(decodeLine(line, encoding));
            line.clear();
            open = false;
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            line += text[i];
            open = true;
        }
    }
    if (open) {
        lines.append(decodeLine(line, encoding));
    }
    return lines;
}

QStringList textLines(const QString& text) {
    QStringList lines;
    QString line;
    bool open = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            lines.append(line);
            line.clear();
            open = false;
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
        } else {
            line += text[i];
            open = true;
        }
    }
    if (open) {
        lines.append(line);
    }
    return lines;
}

bool same(const ImportedWords& a, const ImportedWords& b) {
    return a.words.toList() == b.words.toList() && a.tooLong == b.tooLong && a.notLetters == b.notLetters &&
           a.notOnKeyboard == b.notOnKeyboard && a.empty == b.empty;
}

QByteArray utf16Le(const QString& text) {
    QByteArray out("\xFF\xFE");
    for (const QChar c : text) {
        out.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    }
    return out;
}

ImportedWords dropped(const QString& path, const QByteArray& bytes) {
    fuzz::putFile(path, bytes);
    // The file was written just now: the pause that waits for a writer does not wait here.
    wordimport::FileReading reading;
    reading.pause = [](int) {};
    try {
        return wordimport::fromFile(path, reading);
    } catch (const FileError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        FUZZ_CHECK(!"a small regular file is always read");
    }
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = fuzz::workDir() + QStringLiteral("/lista.txt");
    const ImportedWords taken = dropped(path, bytes);

    for (const QString& word : taken.words) {
        FUZZ_CHECK(!word.isEmpty() && word.size() <= rules::kMaxWordLength);
        FUZZ_CHECK(std::all_of(word.begin(), word.end(), rules::isKeyboardLetter));
        FUZZ_CHECK(polishUpper(word) == word);
        FUZZ_CHECK(rules::composed(word) == word);
        FUZZ_CHECK(word.size() < rules::kMinWordLength || rules::isPlayableWord(word));
    }

    // The lines are those of the file's text, whichever of its encodings it is read in: only a
    // mark or UTF-16 changes where they lie, and UTF-8 and Windows-1250 agree on CR and LF.
    TextEncoding encoding = TextEncoding::Windows1250;
    if (!wordFileHeadEncoding(bytes, encoding)) {
        encoding = detectEncoding(bytes, Boms::All);
    }
    const QByteArray lines = toLineBytes(bytes, encoding);
    FUZZ_CHECK(taken.words.size() + taken.skipped() == lineCount(lines));

    // The lines pasted give the same, and so do they saved again with a mark and dropped.
    const QStringList decoded = decodedLines(lines, encoding);
    QString joined;
    for (const QString& line : decoded) {
        joined += line + u'\n';
    }
    FUZZ_CHECK(same(wordimport::fromText(joined), taken));
    FUZZ_CHECK(wordimport::holdsSeveralLines(joined) == (decoded.size() > 1));
    FUZZ_CHECK(same(dropped(path, "\xEF\xBB\xBF" + joined.toUtf8()), taken));
    FUZZ_CHECK(same(dropped(path, utf16Le(joined)), taken));
    // So does the file's text decoded whole, where that gives the same characters line by line.
    const QString text = decodeLine(lines, encoding);
    if (textLines(text) == decoded) {
        FUZZ_CHECK(same(wordimport::fromText(text), taken));
        FUZZ_CHECK(wordimport::holdsSeveralLines(text) == (decoded.size() > 1));
    }
    return 0;
}
