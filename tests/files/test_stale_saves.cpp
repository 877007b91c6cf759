/*
 * Checks which entries removeStaleSaves deletes from a folder holding old, fresh and foreign
 * names, and that a missing folder is left missing.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "files/StaleSaves.h"
#include "support/TestSupport.h"

namespace quellmar {
namespace {

TEST(StaleSaves, RemovesOnlyTemporaryFilesOfSavesLongGone) {
    test::ProgramDir dir;
    dir.writeKatFile(QStringLiteral("uzytkownik.kat"), "KOT\r\n");
    // Sets the modification time back by the given seconds. Call it after the content is written,
    // since a later write would make the file new again. A failed ASSERT leaves only this lambda,
    // not the test.
    const auto age = [&](const QString& name, int seconds) {
        QFile f(dir.kat(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            f.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime));
    };
    dir.writeKatFile(QStringLiteral(".quellmar-0123abcd.tmp"), "KOT\r\n");  // killed an hour ago
    age(QStringLiteral(".quellmar-0123abcd.tmp"), 3600);
    dir.writeKatFile(QStringLiteral(".quellmar-89abcdef.tmp"), "KOT\r\n");  // another copy saving now
    dir.writeKatFile(QStringLiteral(".quellmar-notmine.tmp"), "x");
    age(QStringLiteral(".quellmar-notmine.tmp"), 3600);
    ASSERT_TRUE(QDir().mkpath(dir.kat(QStringLiteral(".quellmar-00000000.tmp"))));
    ASSERT_TRUE(
        QFile::link(dir.kat(QStringLiteral("kat.ini")), dir.kat(QStringLiteral(".quellmar-11111111.tmp"))));

    removeStaleSaves(dir.kat());
    // Only 0123abcd goes: its name fits and it is 3600 seconds old. 89abcdef fits but is fresh,
    // and notmine is as old but has no eight hex digits.
    EXPECT_EQ(test::entriesOf(dir.kat()),
              (QStringList{".quellmar-00000000.tmp", ".quellmar-11111111.tmp", ".quellmar-89abcdef.tmp",
                           ".quellmar-notmine.tmp", "uzytkownik.kat"}));
}

TEST(StaleSaves, AMissingFolderIsNoFault) {
    test::ProgramDir dir;
    removeStaleSaves(dir.kat());
    EXPECT_FALSE(QFile::exists(dir.kat()));
}

}  // namespace
}  // namespace quellmar
