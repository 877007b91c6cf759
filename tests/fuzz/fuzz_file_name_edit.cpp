// The music file edit: reading a file name from any text, and setting any name.

#include <QApplication>
#include <QFileInfo>
#include <cstdint>

#include "FuzzSupport.h"
#include "errors/Errors.h"
#include "model/FileNameText.h"
#include "windows/FileNameEdit.h"

using namespace quellmar;

namespace {

// Made once in LLVMFuzzerInitialize and kept for the whole run, so its text carries over from one
// input to the next.
FileNameEdit* edit = nullptr;

// The first word, blanks separating words and a part in double quotes counting as one word.
QString firstWord(const QString& text) {
    QString word;
    bool quoted = false;
    bool started = false;
    for (QChar c : text) {
        if (c == u' ' && !quoted) {
            if (started) {
                break;
            }
            continue;
        }
        // A quote starts the word too, so "" x gives an empty word, not x. From "a b"c d the
        // quoted blank stays, the quotes go, and the result is a bc.
        started = true;
        if (c == u'"') {
            quoted = !quoted;
        } else {
            word += c;
        }
    }
    return word;
}

QString readName(const QString& text) {
    // An existing file's whole path wins over the word rule, so it may hold blanks without quotes.
    return !text.isEmpty() && QFileInfo(text).isFile() ? text : firstWord(text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Has to be set before QApplication is built, which picks its platform plugin then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    edit = new FileNameEdit(nullptr, QStringLiteral("musicFileEdit"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    FUZZ_CHECK(filename::nameFromText(text) == readName(text));

    const QString previous = edit->text();
    bool refused = false;
    try {
        edit->setFileName(text);
    } catch (const FileNameError& e) {
        refused = true;
        FUZZ_CHECK(e.text() == QStringLiteral("Invalid file name - ") + text);
    }
    const QString read = readName(text);
    // Judges the name read, not the whole text: a.mp3 [x], when no such file exists, reads as
    // a.mp3 and is accepted. firstWord drops quotes, so one can be found only in an existing
    // file's path.
    const bool bad = !text.isEmpty() && std::any_of(read.begin(), read.end(), [](QChar c) {
        return QStringView(u"\"<>[]|").contains(c);
    });
    FUZZ_CHECK(refused == bad);
    if (refused) {
        FUZZ_CHECK(edit->text() == previous);
    } else if (text.contains(u' ') && !text.startsWith(u'"')) {
        FUZZ_CHECK(edit->text() == u'"' + text + u'"');
    } else {
        FUZZ_CHECK(edit->text() == text);
    }
    return 0;
}
