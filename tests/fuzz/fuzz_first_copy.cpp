// A shipped category folder of a few entries (word files, an index, hint files, folders, links,
// pipes, other files, names that are no UTF-8) copied as the player's first copy, some runs under
// a limit on the size of a file written. Either the copy holds every readable category file byte
// for byte under the name the folder holds and nothing else, and names each category file it
// could not read, or it failed and left nothing behind; the shipped folder stays as it was.

#include <fuzzer/FuzzedDataProvider.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>

#include "FolderFuzz.h"
#include "FuzzSupport.h"
#include "categories/CategoryStore.h"
#include "categories/GameFolders.h"
#include "errors/Errors.h"

using namespace quellmar;

namespace {

// The index, a word file, or a word file's hints (never the index's).
bool isCategoryName(const QByteArray& name) {
    if (name.endsWith(".podpowiedzi")) {
        const QByteArray words = name.chopped(12);
        return fuzz::endsInKat(words) && words.compare("kat.ini", Qt::CaseInsensitive) != 0;
    }
    return fuzz::endsInKat(name) || name.compare("kat.ini", Qt::CaseInsensitive) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ignoresSizeSignal = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    FUZZ_CHECK(ignoresSizeSignal);
    FuzzedDataProvider input(data, size);
    const QString shipped = fuzz::workDir() + QStringLiteral("/Kat");
    const QString parent = fuzz::workDir() + QStringLiteral("/gracz");
    const QString to = parent + QStringLiteral("/Kat");
    fuzz::emptyFolder(shipped);
    fuzz::emptyFolder(parent);

    QList<QByteArray> made;
    const int count = input.ConsumeIntegralInRange(0, 6);
    for (int i = 0; i < count; ++i) {
        QByteArray name = input.ConsumeBool() ? QByteArray("KAT.ini") : fuzz::entryName(input);
        if (input.ConsumeBool()) {
            name = name.toLower();
        }
        const int kind = input.ConsumeIntegralInRange(0, 4);
        const QByteArray bytes = QByteArray::fromStdString(input.ConsumeRandomLengthString(64));
        if (name.isEmpty()) {
            continue;
        }
        const QByteArray path = fuzz::rawPath(shipped, name);
        if (kind <= 1) {
            fuzz::putRawFile(path, bytes);
        } else if (kind == 2) {
            ::mkdir(path.constData(), 0755);
        } else if (kind == 3) {
            ::mkfifo(path.constData(), 0644);
        } else if (!made.isEmpty()) {
            ::symlink((bytes.size() % 2 == 0 ? made.back() : QByteArray("nie-ma.kat")).constData(),
                      path.constData());
        }
        made.append(name);
    }
    // Now and then a file of more than this many bytes cannot be written (as on a full disk).
    const int limit = input.ConsumeBool() ? input.ConsumeIntegralInRange(0, 80) : -1;
    const QMap<QByteArray, fuzz::Entry> before = fuzz::rawEntries(shipped);

    std::vector<LeftOut> leftOut;
    bool failed = false;
    {
        rlimit was{};
        ::getrlimit(RLIMIT_FSIZE, &was);
        if (limit >= 0) {
            rlimit lower = was;
            lower.rlim_cur = static_cast<rlim_t>(limit);
            ::setrlimit(RLIMIT_FSIZE, &lower);
        }
        try {
            leftOut = copyCategories(shipped, to);
        } catch (const FileError&) {
            failed = true;
        }
        ::setrlimit(RLIMIT_FSIZE, &was);
    }

    FUZZ_CHECK(fuzz::rawEntries(shipped) == before);
    if (failed) {
        FUZZ_CHECK(fuzz::rawEntries(parent).isEmpty());
        return 0;
    }
    QMap<QByteArray, fuzz::Entry> expected;
    QStringList unreadable;
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (!isCategoryName(it.key())) {
            continue;
        }
        if (it->kind == fuzz::Entry::File) {
            expected.insert(it.key(), *it);
        } else if (it->kind == fuzz::Entry::Other) {
            unreadable.append(readableFileName(it.key()));
        }
    }
    FUZZ_CHECK(fuzz::rawEntries(to) == expected);
    FUZZ_CHECK(fuzz::rawEntries(parent).size() == 1);
    QStringList named;
    for (const LeftOut& file : leftOut) {
        named.append(file.name);
        FUZZ_CHECK(file.why.contains(file.name));
    }
    unreadable.sort();
    named.sort();
    FUZZ_CHECK(named == unreadable);
    // A limit that no file reached changes nothing; one below a file's size fails the copy.
    if (limit >= 0) {
        for (const fuzz::Entry& file : expected) {
            FUZZ_CHECK(file.bytes.size() <= limit);
        }
    }
    return 0;
}
