#include <gtest/gtest.h>

#include <QFile>

#include "categories/SharedCategories.h"
#include "game/Hints.h"

namespace quellmar {
namespace {

// The shared folders offer a category's hints by the name the game reads them from.
TEST(HintFileNames, TheHintFileTheGameReadsIsTheOneOfferedWithItsWordFile) {
    for (const char* wordFile : {"zwierzeta.kat", "DOM.KAT", "Łąka.Kat", "kat.kat"}) {
        SCOPED_TRACE(wordFile);
        const QByteArray hintFile = QFile::encodeName(hints::fileNameFor(QString::fromUtf8(wordFile)));
        EXPECT_TRUE(isHintFileName(hintFile));
        EXPECT_EQ(wordFileOfHints(hintFile), QByteArray(wordFile));
    }
}

}  // namespace
}  // namespace quellmar
