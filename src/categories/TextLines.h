#pragma once

#include <QByteArrayView>
#include <QList>

namespace quellmar {

// Line rules shared by word files and the index: a NUL byte ends the text; a line ends at
// CR LF, a lone CR or a lone LF; a last line without a line end still counts; empty lines
// are lines.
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
