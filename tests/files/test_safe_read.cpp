#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstdio>
#include <functional>

#include "files/SafeRead.h"
#include "support/TestSupport.h"
#include "text/Errors.h"

namespace quellmar {
namespace {

using test::ProgramDir;

TEST(SafeRead, ReadsEveryByteAndNamesAMissingFileOrAFolder) {
    ProgramDir dir;
    QByteArray all;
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
    dir.makeKat();
    test::makeFifo(dir.path() + QStringLiteral("/fifo"));
    test::makeSocket(dir.path() + QStringLiteral("/socket"));
    test::makeFifo(dir.kat(QStringLiteral("fifo.kat")));
    const struct {
        const char* name;
        QString target;
    } links[] = {
        {"pipe.kat", dir.path() + QStringLiteral("/fifo")},
        {"socket.kat", dir.path() + QStringLiteral("/socket")},
        {"zero.kat", QStringLiteral("/dev/zero")},
        {"null.kat", QStringLiteral("/dev/null")},
    };
    QStringList names = {QStringLiteral("fifo.kat")};
    for (const auto& link : links) {
        ASSERT_TRUE(QFile::link(link.target, dir.kat(QString::fromLatin1(link.name))));
        names.append(QString::fromLatin1(link.name));
    }
    for (const QString& name : names) {
        test::Child child([&] {
            test::limitHeapGrowth(256 << 20);
            const QString path = dir.kat(name);
            int faults = 0;
            const auto refused = [&](const char* how, const std::function<void()>& read) {
                try {
                    read();
                    std::fprintf(stderr, "%s: %s read it\n", qPrintable(name), how);
                    ++faults;
                } catch (const FileError& e) {
                    if (!e.text().contains(name) ||
                        !e.text().contains(QStringLiteral("to nie jest zwykły plik"))) {
                        std::fprintf(stderr, "%s: %s: %s\n", qPrintable(name), how, qPrintable(e.text()));
                        ++faults;
                    }
                }
            };
            refused("readWholeFile", [&] { readWholeFile(path); });
            refused("openRegular", [&] { openRegular(path); });
            return faults;
        });
        const test::Child::Outcome outcome = child.wait(20);
        EXPECT_TRUE(outcome.exited && outcome.code == 0) << name.toStdString() << ": " << outcome.describe();
    }
}

}  // namespace
}  // namespace quellmar
