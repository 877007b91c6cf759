#include <gtest/gtest.h>

#include <random>

#include "categories/TextLines.h"

namespace quellmar {
namespace {

// The block-wise counting and seeking must agree with the plain line split on every text,
// whatever falls on the sixteen-byte block borders.
TEST(TextLines, CountAndSeekAgreeWithThePlainSplit) {
    std::mt19937 engine(7);
    const char alphabet[] = {'a', 'b', '\r', '\n', '\r', '\n'};
    for (int round = 0; round < 3000; ++round) {
        // Mostly short texts, some across several 4080-byte chunks.
        const int size = round % 10 == 0 ? int(engine() % 12000) : int(engine() % 70);
        QByteArray bytes;
        for (int i = 0; i < size; ++i) {
            bytes.append(alphabet[engine() % sizeof alphabet]);
        }
        const QList<QByteArrayView> lines = splitLines(bytes);
        ASSERT_EQ(countLines(bytes), lines.size()) << bytes.toStdString();
        for (qsizetype i = 0; i < lines.size(); i += (lines.size() > 200 ? 37 : 1)) {
            ASSERT_EQ(lineAt(bytes, i), lines[i])
                << "line " << i << " of " << bytes.toPercentEncoding().toStdString();
            ASSERT_EQ(lineAt(bytes, i).data(), lines[i].data());
        }
    }
}

TEST(TextLines, TextStopsAtTheFirstNul) {
    // Sizes around the 4080-byte chunks the scan works in.
    for (int size : {48, 4080, 4081, 9000}) {
        QByteArray bytes(size, 'x');
        for (int i = 0; i < size; i += 3) {
            bytes[i] = '\n';
        }
        for (int at : {0, 5, 15, 16, 4079, 4080, 4081, 8999}) {
            if (at >= size) {
                continue;
            }
            QByteArray withNul = bytes;
            withNul[at] = '\0';
            EXPECT_EQ(textBeforeNul(withNul).size(), at) << size;
            const TextScan scan = scanText(withNul);
            EXPECT_EQ(scan.text.size(), at) << size;
            EXPECT_EQ(scan.lines, splitLines(withNul.first(at)).size()) << size << " " << at;
        }
        EXPECT_EQ(textBeforeNul(bytes).size(), size);
        EXPECT_EQ(scanText(bytes).lines, splitLines(bytes).size());
    }
}

}  // namespace
}  // namespace quellmar
