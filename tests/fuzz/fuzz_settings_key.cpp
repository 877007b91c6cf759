// The settings file on disk with any bytes, read and written by the game through SettingsKey.
// The input's first line is the write ("S<name>=<text>" a string, "I<name>=<number>" an integer,
// "V<name>=<type>:<hex>" any value, "P=<path>" the start-up of the game at that path, which writes
// Version, Path and SoundDir as needed; the name and the text in UTF-8, so that a Cyrillic path
// turns the file into the Unicode form); the rest is the file. A file that is no registry file refuses
// the write, keeps its bytes and is kept aside whole at start-up. Otherwise: the written value
// reads as written; every other value reads as before (a text as the same text when the file
// turned Unicode); a file that keeps its form keeps the bytes of every line but the written
// value's; one that turns Unicode keeps the text of every line it does not own, a line that was
// no value perhaps as a comment.

#include <QDateTime>
#include <QDir>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <span>

#include "FuzzSupport.h"
#include "errors/Errors.h"
#include "settings/RegFile.h"
#include "settings/RegSyntax.h"
#include "settings/RegText.h"
#include "settings/Settings.h"
#include "settings/SettingsKey.h"
#include "text/Cp1250.h"

using namespace quellmar;

namespace {

const QString kDataDir = QStringLiteral("/gry/Data");

struct Write {
    char kind = 'S';
    QString name;
    QString text;         // for 'S'
    qint32 number = 0;    // for 'I'
    RegistryValue value;  // for 'V'
};

Write writeOf(const QByteArray& line) {
    Write w;
    if (!line.isEmpty() && (line[0] == 'S' || line[0] == 'I' || line[0] == 'V' || line[0] == 'P')) {
        w.kind = line[0];
    }
    const QByteArray rest = line.mid(1);
    const qsizetype eq = rest.indexOf('=');
    w.name = QString::fromUtf8(eq < 0 ? rest : rest.left(eq));
    const QByteArray data = eq < 0 ? QByteArray() : rest.mid(eq + 1);
    w.text = QString::fromUtf8(data);
    w.number = data.toInt();
    const qsizetype colon = data.indexOf(':');
    w.value.type = colon < 0 ? 3 : data.left(colon).toUInt(nullptr, 16);
    w.value.data = QByteArray::fromHex(colon < 0 ? data : data.mid(colon + 1));
    return w;
}

// What a string reads as: its text up to the first NUL.
QString upToNul(const QString& text) {
    const qsizetype nul = text.indexOf(u'\0');
    return nul < 0 ? text : text.left(nul);
}

bool sameName(const QString& a, const QString& b) {
    return a.toCaseFolded() == b.toCaseFolded();
}

// One line of a file as its units hold it: the content and the line end, apart.
struct Line {
    QByteArray content;
    QByteArray end;
    QString text;     // the content decoded
    QString endText;  // the line end decoded
};

enum class Form { Cp1250, Utf8, Utf16 };

Form formOf(const QByteArray& bytes) {
    return regtext::isUtf16File(bytes)        ? Form::Utf16
           : bytes.startsWith("\xef\xbb\xbf") ? Form::Utf8
                                              : Form::Cp1250;
}

// The lines of a file's bytes, its mark and its padding dropped as the game drops them: NULs after
// a single-byte text, half a unit and then NUL units after UTF-16.
std::vector<Line> linesOf(QByteArray bytes) {
    const bool wide = regtext::isUtf16File(bytes);
    const int unit = wide ? 2 : 1;
    if (wide) {
        if (bytes.size() % 2 == 1) {
            bytes.chop(1);
        }
        while (bytes.endsWith(QByteArrayView("\0\0", 2))) {
            bytes.chop(2);
        }
    } else {
        while (bytes.endsWith('\0')) {
            bytes.chop(1);
        }
    }
    const bool utf8 = !wide && bytes.startsWith("\xef\xbb\xbf");
    if (utf8 || (wide && bytes.startsWith("\xff\xfe"))) {
        bytes.remove(0, utf8 ? 3 : 2);
    }
    const auto unitAt = [&](qsizetype i) {
        return wide ? char16_t(uchar(bytes[i]) | (uchar(bytes[i + 1]) << 8)) : char16_t(uchar(bytes[i]));
    };
    // As the game decodes: UTF-8 bytes that are no UTF-8 kept (the decoder drops NULs at the end).
    const auto utf8Text = [](const QByteArray& content) {
        qsizetype nuls = 0;
        while (nuls < content.size() && content[content.size() - 1 - nuls] == '\0') {
            ++nuls;
        }
        return regtext::decodeFile("\xef\xbb\xbf" + content.chopped(nuls)).text + QString(nuls, QChar(u'\0'));
    };
    const auto decode = [&](const QByteArray& content) {
        return wide ? regtext::fromUtf16Le(content) : utf8 ? utf8Text(content) : fromCp1250(content);
    };
    std::vector<Line> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); i += unit) {
        const char16_t u = unitAt(i);
        if (u != u'\r' && u != u'\n') {
            continue;
        }
        qsizetype after = i + unit;
        if (u == u'\r' && after < bytes.size() && unitAt(after) == u'\n') {
            after += unit;
        }
        const QByteArray content = bytes.mid(start, i - start);
        const QByteArray end = bytes.mid(i, after - i);
        lines.push_back({content, end, decode(content), decode(end)});
        start = after;
        i = after - unit;
    }
    if (start < bytes.size()) {
        const QByteArray content = bytes.mid(start);
        lines.push_back({content, {}, decode(content), {}});
    }
    return lines;
}

QString trimmedLeft(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) {
        ++i;
    }
    return text.mid(i);
}

// The name of a value line (a quoted name or "@" at its start, blanks before it), escapes read.
std::optional<QString> nameOfLine(const QString& line) {
    const QString text = trimmedLeft(line);
    if (text.startsWith(u'@')) {
        return QString();
    }
    if (!text.startsWith(u'"')) {
        return std::nullopt;
    }
    QString name;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i] == u'"') {
            return name;
        }
        if (text[i] == u'\\' && i + 1 < text.size() && (text[i + 1] == u'\\' || text[i + 1] == u'"')) {
            ++i;
        }
        name += text[i];
    }
    return std::nullopt;
}

bool namesValue(const Line& line, const QString& name) {
    const auto found = nameOfLine(line.text);
    return found && sameName(*found, name);
}

bool isKeyLine(const QString& text) {
    return trimmedLeft(text).startsWith(u'[');
}

bool isOurKeyLine(const QString& text) {
    return regsyntax::isOurKeyLine(trimmedLeft(text));
}

// Every name a value line of these lines could have, commented ones too, and the game's own.
void addNames(QStringList& names, const std::vector<Line>& lines) {
    for (const Line& line : lines) {
        QString text = trimmedLeft(line.text);
        while (text.startsWith(u';')) {
            text = trimmedLeft(text.mid(1));
        }
        if (const auto name = nameOfLine(text); name && names.size() < 64) {
            names.append(*name);
        }
    }
}

// What the game reads from a value: text as text, anything else as its bytes.
struct Meaning {
    quint32 type;
    QByteArray data;
    QString text;
    friend bool operator==(const Meaning&, const Meaning&) = default;
};

std::optional<Meaning> meaningOf(const SettingsValues& values, const QString& name, bool unicode) {
    const auto value = values.readValue(name);
    if (!value) {
        return std::nullopt;
    }
    if (regtext::holdsText(value->type)) {
        return Meaning{value->type, {}, regtext::dataText(value->data, unicode)};
    }
    return Meaning{value->type, value->data, {}};
}

bool isUnicodeFile(const QByteArray& bytes) {
    const auto file = RegFile::parse(bytes);
    return file && file->isUnicode();
}

// A file that kept its header: the lines before and after one run are the same bytes (the same
// text where a write stored a file with the 5.00 header in UTF-16, the only encoding that holds
// any text it allows), and that run held only the written value's lines (one value, a list
// continued over lines), where the new file holds only the written value's lines, blank lines and
// our key line.
void checkOnlyTheWrittenLinesChanged(const std::vector<Line>& old, const std::vector<Line>& now,
                                     const QString& name, bool sameForm) {
    // A last line without an end gains one when a line joins after it.
    const auto same = [&](size_t i, size_t j) {
        const bool lastWithoutEnd = i + 1 == old.size() && old[i].end.isEmpty();
        if (sameForm) {
            return old[i].content == now[j].content && (old[i].end == now[j].end || lastWithoutEnd);
        }
        return old[i].text == now[j].text && (old[i].endText == now[j].endText || lastWithoutEnd);
    };
    size_t prefix = 0;
    while (prefix < old.size() && prefix < now.size() && same(prefix, prefix)) {
        ++prefix;
    }
    size_t suffix = 0;
    while (suffix + prefix < old.size() && suffix + prefix < now.size() &&
           same(old.size() - 1 - suffix, now.size() - 1 - suffix)) {
        ++suffix;
    }
    const auto continues = [](const Line& before) { return before.content.contains('\\'); };
    const size_t removedEnd = old.size() - suffix;
    if (prefix < removedEnd) {
        // The run may begin before the first differing line, inside a list that goes on.
        size_t first = prefix;
        while (first > 0 && !namesValue(old[first], name) && continues(old[first - 1])) {
            --first;
        }
        FUZZ_CHECK(namesValue(old[first], name));
        for (size_t i = first + 1; i < removedEnd; ++i) {
            FUZZ_CHECK(continues(old[i - 1]));
        }
    }
    for (size_t j = prefix; j < now.size() - suffix; ++j) {
        const Line& line = now[j];
        const bool allowed = namesValue(line, name) || line.content.isEmpty() || isOurKeyLine(line.text) ||
                             (j > 0 && continues(now[j - 1]));
        FUZZ_CHECK(allowed);
    }
}

// A file that turned Unicode: every line it does not own keeps its text, in order: lines outside
// our key, and lines of our key that were no value (those perhaps as comments). The header line
// becomes the 5.00 one.
void checkForeignLinesKeptTheirText(const std::vector<Line>& old, const std::vector<Line>& now) {
    std::vector<QStringView> views;
    views.reserve(old.size());
    for (const Line& line : old) {
        views.push_back(line.text);
    }
    size_t at = 1;  // after the header
    bool inOurKey = false;
    for (size_t i = 1; i < old.size(); ++i) {
        const QString& text = old[i].text;
        if (isKeyLine(text)) {
            inOurKey = isOurKeyLine(text);
        } else if (inOurKey) {
            if (const auto value = regsyntax::parseValueLines(std::span(views).subspan(i), false)) {
                i += size_t(value->lineCount) - 1;  // a value the game may write again
                continue;
            }
        }
        while (at < now.size() && now[at].text != text && now[at].text != u';' + text) {
            ++at;
        }
        FUZZ_CHECK(at < now.size());
        ++at;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype newline = input.indexOf('\n');
    const Write write = writeOf(newline < 0 ? input : input.left(newline));
    const QByteArray bytes = newline < 0 ? QByteArray() : input.mid(newline + 1);
    const bool present = newline >= 0;

    const QString folder = fuzz::workDir() + QStringLiteral("/Brenvale");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/Quellmar.reg");
    if (present) {
        fuzz::putFile(path, bytes);
    }
    const SettingsKey key(path);

    const auto doWrite = [&] {
        switch (write.kind) {
            case 'I':
                key.writeInteger(write.name, write.number);
                break;
            case 'V':
                key.writeValue(write.name, write.value);
                break;
            case 'P':
                settings::initialiseSettings(key, write.text, kDataDir);
                break;
            default:
                key.writeString(write.name, write.text);
        }
    };
    const bool nameCanBeWritten =
        !write.name.contains(u'\r') && !write.name.contains(u'\n') && !write.name.contains(u'\0');

    if (present && !RegFile::valuesOf(bytes)) {
        // No registry file: a write is refused and leaves it; start-up keeps it aside whole.
        bool refused = false;
        try {
            doWrite();
        } catch (const SettingsError&) {
            refused = true;
        }
        FUZZ_CHECK(refused && fuzz::fileBytes(path) == bytes);
        const auto aside = key.keepAsideIfUnreadable(QDateTime(QDate(2027, 1, 2), QTime(12, 0)));
        FUZZ_CHECK(aside && fuzz::fileBytes(*aside) == bytes && !QFileInfo::exists(path));
        return 0;
    }
    if (present) {
        FUZZ_CHECK(!key.keepAsideIfUnreadable(QDateTime(QDate(2027, 1, 2), QTime(12, 0))));
        FUZZ_CHECK(fuzz::fileBytes(path) == bytes);
    }

    const SettingsValues before = key.read();
    const bool wasUnicode = isUnicodeFile(bytes);
    // The values the write may change, and whether it needs the Unicode form.
    QStringList changed = {write.name};
    bool fits = regtext::fitsCp1250(write.name) && (write.kind != 'S' || regtext::fitsCp1250(write.text));
    bool pathRewritten = false;
    if (write.kind == 'P') {
        const bool pathStands = before.dataType(settings::kProgramPath) == ValueType::Sz &&
                                !before.readString(settings::kProgramPath).isEmpty() &&
                                QFileInfo(before.readString(settings::kProgramPath)).isFile();
        pathRewritten = !pathStands;
        changed.clear();
        if (pathRewritten) {
            changed << settings::kVersion << settings::kProgramPath;
        }
        if (!before.valueExists(settings::kMusicFile)) {
            changed << settings::kMusicFile;
        }
        fits = !pathRewritten || regtext::fitsCp1250(write.text);
    }
    try {
        doWrite();
    } catch (const SettingsError&) {
        FUZZ_CHECK(!nameCanBeWritten);
        FUZZ_CHECK(present ? fuzz::fileBytes(path) == bytes : !QFileInfo::exists(path));
        return 0;
    }
    FUZZ_CHECK(nameCanBeWritten || write.kind == 'P');
    const QByteArray written = fuzz::fileBytes(path);
    const SettingsValues after = key.read();
    const bool isUnicode = isUnicodeFile(written);

    // The written value reads as written.
    switch (write.kind) {
        case 'I':
            FUZZ_CHECK(after.dataType(write.name) == ValueType::Dword);
            FUZZ_CHECK(after.readInteger(write.name) == write.number);
            break;
        case 'V':
            FUZZ_CHECK(after.readValue(write.name) == write.value);
            break;
        case 'P':
            // Only what is missing or names no program is written; the rest reads as before.
            if (pathRewritten) {
                FUZZ_CHECK(after.readString(settings::kVersion) == settings::kVersionText);
                FUZZ_CHECK(after.readString(settings::kProgramPath) == upToNul(write.text));
            }
            if (!before.valueExists(settings::kMusicFile)) {
                FUZZ_CHECK(after.readString(settings::kMusicFile) == settings::defaultMusicFile(kDataDir));
            }
            break;
        default: {
            FUZZ_CHECK(after.dataType(write.name) == ValueType::Sz);
            FUZZ_CHECK(after.readString(write.name) == upToNul(write.text));
        }
    }
    // The file turns Unicode only when the value needs it, and never back.
    FUZZ_CHECK(isUnicode == (wasUnicode || !fits));

    // Every other value reads as before.
    const std::vector<Line> oldLines = linesOf(bytes);
    const std::vector<Line> newLines = linesOf(written);
    QStringList names = {settings::kProgramPath, settings::kVersion, settings::kMusicFile,
                         settings::kChosenCategory};
    for (const settings::Switch& s : settings::kSwitches) {
        names.append(s.name);
    }
    addNames(names, oldLines);
    addNames(names, newLines);
    for (const QString& n : names) {
        if (std::any_of(changed.begin(), changed.end(), [&](const QString& c) { return sameName(n, c); })) {
            continue;
        }
        if (wasUnicode == isUnicode) {
            FUZZ_CHECK(after.readValue(n) == before.readValue(n));
        } else {
            FUZZ_CHECK(meaningOf(after, n, isUnicode) == meaningOf(before, n, wasUnicode));
        }
    }

    if (!present || regtext::decodeFile(bytes).text.isEmpty()) {
        return 0;  // no text yet (a mark or NULs alone): the key is written afresh
    }
    if (wasUnicode == isUnicode) {
        if (write.kind != 'P') {  // one value written
            checkOnlyTheWrittenLinesChanged(oldLines, newLines, write.name, formOf(bytes) == formOf(written));
        }
    } else {
        checkForeignLinesKeptTheirText(oldLines, newLines);
    }
    return 0;
}
