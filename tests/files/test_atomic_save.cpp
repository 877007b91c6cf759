/*
 * Saves files through writeWholeFile into the Kat folder of a ProgramDir, then compares the bytes
 * under the target name, the error raised and the names left in the folder. Failures are brought
 * on by a piece source that throws, a file-size limit, targets that are no regular files and a
 * full tmpfs. Tests that save a whole buffer and expect an error share failedSave, and compare its
 * SaveFailure with a folder listing taken before the attempt.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "errors/Errors.h"
#include "files/AtomicSave.h"
#include "support/TestSupport.h"

namespace quellmar {
namespace {

using test::ProgramDir;

TEST(AtomicSave, ReplacesTheFileAndKeepsItsPermissions) {
    ProgramDir dir;
    dir.writeKatFile(QStringLiteral("x.kat"), "KOT\r\n");
    const QByteArray path = QFile::encodeName(dir.kat(QStringLiteral("x.kat")));
    // 0640 is neither the 0644 a new file usually gets under umask 022 nor the 0600 usual for
    // temporary files, so a save that lost the old mode would show.
    ASSERT_EQ(::chmod(path.constData(), 0640), 0);
    writeWholeFile(dir.kat(QStringLiteral("x.kat")), "PIES\r\nKOT\r\n");
    EXPECT_EQ(dir.readKatFile(QStringLiteral("x.kat")), QByteArray("PIES\r\nKOT\r\n"));
    struct stat st {};
    ASSERT_EQ(::stat(path.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(test::entriesOf(dir.kat()), QStringList{QStringLiteral("x.kat")});
}

// Content made piece by piece is written as the pieces come; pieces that stop with an error, or
// a disk that fills part-way, leave the old file and nothing else.
TEST(AtomicSave, APieceByPieceSaveWritesEveryPieceOrNothing) {
    struct Case {
        const char* name;
        QList<QByteArray> pieces;
        // Counted from 0 against the pieces already handed out: 1 lets the first piece through and
        // throws on the second call.
        int throwAt;      // the call of nextPiece that throws, or -1
        long long limit;  // a file-size limit, or -1
        QByteArray after;
    };
    // Under the limit of 10000 the first piece of 5 bytes fits and this one does not, so that save
    // fails after it has already been given content.
    const QByteArray big(20000, 'B');
    const Case cases[] = {
        {"pieces in order", {"KOT\r\n", "OSA\r\n", big}, -1, -1, "KOT\r\nOSA\r\n" + big},
        {"nothing at all", {}, -1, -1, ""},
        {"the pieces stop with an error", {"KOT\r\n", "OSA\r\n"}, 1, -1, "OLD\r\n"},
        {"the disk fills after the first piece", {"KOT\r\n", big, big}, -1, 10000, "OLD\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramDir dir;
        dir.writeKatFile(QStringLiteral("x.kat"), "OLD\r\n");
        int call = 0;
        // Each view points into c.pieces, which outlives the save. Once call reaches the size, a
        // default-made view marks the end; with no pieces that is the first call, and the file
        // must become empty.
        const auto next = [&]() -> QByteArrayView {
            if (call == c.throwAt) {
                throw std::runtime_error("no more");
            }
            return call < c.pieces.size() ? QByteArrayView(c.pieces[call++]) : QByteArrayView();
        };
        bool failed = false;
        {
            // The guard lives in this block only, so that the limit covers the save and not the
            // reading and reporting below.
            std::optional<test::FileSizeLimit> limit;
            if (c.limit >= 0) {
                limit.emplace(c.limit);
            }
            try {
                writeWholeFile(dir.kat(QStringLiteral("x.kat")), next);
            } catch (const std::exception&) {
                failed = true;
            }
        }
        EXPECT_EQ(failed, c.throwAt >= 0 || c.limit >= 0);
        EXPECT_EQ(dir.readKatFile(QStringLiteral("x.kat")), c.after);
        EXPECT_EQ(test::entriesOf(dir.kat()), QStringList{QStringLiteral("x.kat")});
    }
}

// The save's temporary file and the clean-up that removes what a killed save left go by one name.
TEST(AtomicSave, TheTemporaryNameIsTheOneTheCleanUpLooksFor) {
    // 0 and 1 need leading zeros to fill the eight digits, and the last two values have the top
    // bit set, so a missing pad or a signed conversion would show.
    for (const quint32 random : {0u, 1u, 0x0123abcdu, 0x89ABCDEFu, 0xFFFFFFFFu}) {
        const QString name = temporarySaveName(random);
        EXPECT_TRUE(isTemporarySaveName(name)) << name.toStdString();
        EXPECT_TRUE(name.startsWith(u'.')) << name.toStdString();
        EXPECT_FALSE(name.endsWith(QStringLiteral(".kat"), Qt::CaseInsensitive)) << name.toStdString();
    }
    EXPECT_EQ(temporarySaveName(0x0123abcd), QStringLiteral(".quellmar-0123abcd.tmp"));
    EXPECT_EQ(temporarySaveName(0xFFFFFFFF), QStringLiteral(".quellmar-ffffffff.tmp"));
    // Near misses: letters that are no hex digits, capitals, seven or nine digits, no leading dot,
    // a changed, missing or further ending. The clean-up goes by this name test, so a looser match
    // could cost the player a file.
    for (const char* other :
         {".quellmar-notmine.tmp", ".quellmar-0123ABCD.tmp", ".quellmar-0123abc.tmp",
          ".quellmar-0123abcde.tmp", "quellmar-0123abcd.tmp", ".quellmar-0123abcd.tmp.kat",
          ".quellmar-0123abcd.TMP", ".quellmar-0123abcd", ""}) {
        EXPECT_FALSE(isTemporarySaveName(QString::fromLatin1(other))) << other;
    }
}

// What a failed save must leave: a Polish FileError naming the file and saying why, the old
// file byte for byte (or still no file), and no temporary file in the folder.
struct SaveFailure {
    QString text;
    // Empty both for an empty file and for none; entriesAfter tells the two apart.
    QByteArray after;
    QStringList entriesAfter;
};

// Makes one save that should fail and records the folder's state whether it did or not. Only
// FileError is caught, so any other exception reaches the calling test.
SaveFailure failedSave(const ProgramDir& dir, const QString& name, const QByteArray& bytes) {
    SaveFailure f;
    try {
        writeWholeFile(dir.kat(name), bytes);
        // Matches no expected message, so a save that wrongly succeeds fails the caller's text
        // checks.
        f.text = QStringLiteral("(no error)");
    } catch (const FileError& e) {
        f.text = e.text();
    }
    // isFile follows links and is false for a folder or a FIFO, which must not be read here:
    // opening a FIFO with no writer would block.
    if (QFileInfo(dir.kat(name)).isFile()) {
        f.after = dir.readKatFile(name);
    }
    f.entriesAfter = test::entriesOf(dir.kat());
    return f;
}

TEST(AtomicSave, AWriteOverTheFileSizeLimitKeepsTheOldFile) {
    struct Case {
        const char* name;
        long long limit;  // bytes (ulimit -f)
        QByteArray old;   // empty: no file before
    };
    const Case cases[] = {
        {"not one byte fits", 0, "KOT\r\nPIES\r\n"},
        {"the write stops part-way", 7, "KOT\r\nPIES\r\n"},
        {"past the size of the buffer", 20000, "KOT\r\n"},
        {"no file before", 7, ""},
    };
    // 30002 bytes, more than the largest limit above, so every case has to fail.
    const QByteArray bytes = QByteArray(30000, 'A') + "\r\n";
    for (const Case& c : cases) {
        ProgramDir dir;
        dir.makeKat();
        // The old file goes in before the limit starts: 11 bytes would not fit under a limit of 7.
        if (!c.old.isEmpty()) {
            dir.writeKatFile(QStringLiteral("x.kat"), c.old);
        }
        const QStringList entries = test::entriesOf(dir.kat());
        SaveFailure f;
        {
            test::FileSizeLimit limit(c.limit);
            f = failedSave(dir, QStringLiteral("x.kat"), bytes);
        }
        EXPECT_TRUE(f.text.startsWith(QStringLiteral("Nie można zapisać pliku")))
            << c.name << ": " << f.text.toStdString();
        EXPECT_TRUE(f.text.contains(QStringLiteral("x.kat"))) << c.name;
        EXPECT_TRUE(f.text.contains(QStringLiteral("przekracza dopuszczalny rozmiar"))) << c.name;
        EXPECT_EQ(f.after, c.old) << c.name;
        EXPECT_EQ(f.entriesAfter, entries) << c.name;
    }
}

TEST(AtomicSave, ASaveNeverReplacesWhatIsNotARegularFile) {
    ProgramDir dir;
    dir.makeKat();
    QDir().mkpath(dir.kat(QStringLiteral("folder.kat")));
    dir.writeKatFile(QStringLiteral("folder.kat/inside"), "A");
    // Links to a FIFO and to a copy of /dev/full made here, so that a faulty save could only
    // ever replace these.
    const QByteArray fifo = QFile::encodeName(dir.path() + QStringLiteral("/fifo"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0666), 0);
    ASSERT_TRUE(QFile::link(dir.path() + QStringLiteral("/fifo"), dir.kat(QStringLiteral("fifo.kat"))));
    QStringList names = {QStringLiteral("folder.kat"), QStringLiteral("fifo.kat")};
    const QByteArray full = QFile::encodeName(dir.path() + QStringLiteral("/full"));
    // Making a device node needs a privilege; without it this case is left out and the other two
    // still run.
    if (::mknod(full.constData(), S_IFCHR | 0666, makedev(1, 7)) == 0) {
        ASSERT_TRUE(QFile::link(dir.path() + QStringLiteral("/full"), dir.kat(QStringLiteral("full.kat"))));
        names.append(QStringLiteral("full.kat"));
    }
    const QStringList entries = test::entriesOf(dir.kat());
    for (const QString& name : names) {
        const SaveFailure f = failedSave(dir, name, "KOT\r\n");
        EXPECT_TRUE(f.text.startsWith(QStringLiteral("Nie można zapisać pliku"))) << f.text.toStdString();
        EXPECT_TRUE(f.text.contains(name)) << f.text.toStdString();
        EXPECT_EQ(f.entriesAfter, entries) << name.toStdString();
    }
    struct stat st {};
    // The listings compare names only, so the kind of the link's target is checked apart.
    EXPECT_TRUE(::stat(fifo.constData(), &st) == 0 && S_ISFIFO(st.st_mode));
    if (names.contains(QStringLiteral("full.kat"))) {
        EXPECT_TRUE(::stat(full.constData(), &st) == 0 && S_ISCHR(st.st_mode));
    }
    EXPECT_EQ(dir.readKatFile(QStringLiteral("folder.kat/inside")), QByteArray("A"));
}

TEST(AtomicSave, AFullDiskKeepsTheOldFile) {
    ProgramDir dir;
    dir.makeKat();
    // The lambda runs in a child process, where a failed EXPECT would not reach this test's
    // result. It therefore prints each fault and returns their number, which comes back as the
    // exit code.
    const test::Child::Outcome outcome = test::onSmallDisk(dir.kat(), [&] {
        dir.writeKatFile(QStringLiteral("x.kat"), "KOT\r\n");
        if (!test::fillDisk(dir.kat(QStringLiteral("filler")))) {
            std::fprintf(stderr, "the disk did not fill\n");
            return 1;
        }
        // Taken once the disk is full, so it holds x.kat and filler, and new.kat must not join
        // them.
        const QStringList entries = test::entriesOf(dir.kat());
        int faults = 0;
        for (const QString& name : {QStringLiteral("x.kat"), QStringLiteral("new.kat")}) {
            const SaveFailure f = failedSave(dir, name, "PIES\r\nKOT\r\n");
            const QByteArray expected =
                name == QStringLiteral("x.kat") ? QByteArray("KOT\r\n") : QByteArray();
            if (!f.text.contains(QStringLiteral("brak miejsca na dysku")) || !f.text.contains(name) ||
                f.after != expected || f.entriesAfter != entries) {
                std::fprintf(stderr, "%s: error \"%s\", file now \"%s\", folder %s\n", qPrintable(name),
                             qPrintable(f.text), f.after.constData(), qPrintable(f.entriesAfter.join(u' ')));
                ++faults;
            }
        }
        return faults;
    });
    if (outcome.exited && outcome.code == test::kCannotMount) {
        GTEST_SKIP() << "this machine does not allow a tmpfs mount";
    }
    EXPECT_TRUE(outcome.exited && outcome.code == 0) << outcome.describe();
}

}  // namespace
}  // namespace quellmar
