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
        const int size = int(engine() % 70);
        QByteArray bytes;
        for (int i = 0; i < size; ++i) {
            bytes.append(alphabet[engine() % sizeof alphabet]);
        }
        const QList<QByteArrayView> lines = splitLines(bytes);
        ASSERT_EQ(countLines(bytes), lines.size()) << bytes.toStdString();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            ASSERT_EQ(lineAt(bytes, i), lines[i]) << "line " << i << " of " << bytes.toPercentEncoding().toStdString();
            ASSERT_EQ(lineAt(bytes, i).data(), lines[i].data());
        }
    }
}

TEST(TextLines, TextStopsAtTheFirstNul) {
    for (int at : {0, 5, 15, 16, 17, 40}) {
        QByteArray bytes(48, 'x');
        bytes[at] = '\0';
        EXPECT_EQ(textBeforeNul(bytes).size(), at);
    }
    EXPECT_EQ(textBeforeNul(QByteArray(33, 'y')).size(), 33);
}

}  // namespace
}  // namespace quellmar
