/*
 * Checks readWholeFile against files that ProgramDir writes: the bytes must come back unchanged,
 * and a refusal must be a FileError whose text names the file and ends with the reason. Irregular
 * files are tried with readWholeFile and openRegular in one child process per file, since a wrong
 * read there may never return.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstdio>
#include <functional>

#include "errors/Errors.h"
#include "files/SafeRead.h"
#include "support/TestSupport.h"

namespace quellmar {
namespace {

using test::ProgramDir;

TEST(SafeRead, ReadsEveryByteAndNamesAMissingFileOrAFolder) {
    ProgramDir dir;
    QByteArray all;
    // All 256 byte values, so stopping at a NUL or changing line ends would show. The counter is
    // an int because a char could not reach 256.
    for (int b = 0; b < 256; ++b) {
        all.append(char(b));
    }
    dir.writeKatFile(QStringLiteral("x.kat"), all);
    EXPECT_EQ(readWholeFile(dir.kat(QStringLiteral("x.kat"))), all);
    dir.writeKatFile(QStringLiteral("empty.kat"), QByteArray());
    EXPECT_EQ(readWholeFile(dir.kat(QStringLiteral("empty.kat"))), QByteArray());
    QDir().mkpath(dir.kat(QStringLiteral("folder.kat")));
    const struct {
        const char* name;
        const char* why;
    } refusals[] = {{"missing.kat", "plik nie istnieje"}, {"folder.kat", "to jest katalog"}};
    for (const auto& r : refusals) {
        try {
            readWholeFile(dir.kat(QString::fromLatin1(r.name)));
            ADD_FAILURE() << "no error for " << r.name;
        } catch (const FileError& e) {
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Nie można odczytać pliku \"")))
                << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QString::fromLatin1(r.name))) << e.text().toStdString();
            EXPECT_TRUE(e.text().endsWith(QString::fromUtf8(r.why))) << e.text().toStdString();
        }
    }
}

// Only regular files are read, judged after following links: a FIFO would block the open
// forever, /dev/zero would be read without end, and a socket or /dev/null holds nothing to read.
TEST(SafeRead, ReadsOnlyRegularFilesAndNeverWaits) {
    ProgramDir dir;
    for (const QString& name : test::makeIrregularKatFiles(dir)) {
        // A read that blocks stays in the child, and the bounded wait below reports it. The heap
        // limit is set inside the child too, so it stops an endless read without binding this
        // process.
        test::Child child([&] {
            test::limitHeapGrowth(256 << 20);
            const QString path = dir.kat(name);
            return test::readsNotRefused(name, {{"readWholeFile", [&] { readWholeFile(path); }},
                                                {"openRegular", [&] { openRegular(path); }}});
        });
        const test::Child::Outcome outcome = child.wait(20);
        EXPECT_TRUE(outcome.exited && outcome.code == 0) << name.toStdString() << ": " << outcome.describe();
    }
}

}  // namespace
}  // namespace quellmar
