#pragma once

#include <QByteArrayView>
#include <QList>

namespace quellmar {

// The line rule of the game's text files: a line ends at CR LF, a lone CR or a lone LF; a last
// line without a line end still counts; empty lines are lines. In word files a NUL byte ends the
// text (textBeforeNul); the index cuts only the line it stands in. Every reader finds its lines
// with these functions, block readers included, so the rule lives here alone.

// One line of a text: its bytes are [begin, end); `next` is the first byte after its line end,
// or the text's size when it has none.
struct Line {
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype next = 0;
};
// The line that starts at `from` (at most text.size()).
Line lineFrom(QByteArrayView text, qsizetype from);
// Passes `count` line ends from `from`, returns where the line after the last one passed starts
// and leaves `count` at 0. When the text has fewer, returns its size and leaves in `count` how
// many it lacked. A NUL is a byte like any other to these two: cut the text first where it ends.
qsizetype skipLines(QByteArrayView text, qsizetype from, qsizetype& count);
// The two bytes that end lines (alone or as CR LF).
inline bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

QByteArrayView textBeforeNul(QByteArrayView bytes);
QList<QByteArrayView> splitLines(QByteArrayView text);

// The text before the first NUL and its number of lines, in one pass over the bytes.
struct TextScan {
    QByteArrayView text;
    qsizetype lines = 0;
};
TextScan scanText(QByteArrayView bytes);
// The line at `index` (0-based); `index` must be below scanText(text).lines.
QByteArrayView lineAt(QByteArrayView text, qsizetype index);

}  // namespace quellmar
