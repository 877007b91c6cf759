// A category folder of a few entries (files, hint files, folders, links, names that are no UTF-8,
// any case of the extension) and an index of any bytes, then the scan. Every word file and folder the
// scan can list is in the list exactly once, one whose name is no UTF-8 is named among those it
// cannot list, nothing else is listed, and the default category exists afterwards.

#include <fuzzer/FuzzedDataProvider.h>

#include <QStringList>
#include <cstdint>

#include "FolderFuzz.h"
#include "FuzzSupport.h"
#include "categories/CategoryStore.h"
#include "categories/SortedList.h"
#include "categories/WordList.h"

using namespace quellmar;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const QString kat = fuzz::workDir() + QStringLiteral("/Kat");
    fuzz::emptyFolder(kat);
    QList<QByteArray> made;
    const int count = input.ConsumeIntegralInRange(0, 6);
    for (int i = 0; i < count; ++i) {
        const QByteArray name = fuzz::entryName(input);
        const int kind = input.ConsumeIntegralInRange(0, 3);
        const QByteArray words = QByteArray::fromStdString(input.ConsumeRandomLengthString(32));
        if (name.isEmpty()) {
            continue;
        }
        const QByteArray path = fuzz::rawPath(kat, name);
        if (kind == 0 || kind == 1) {
            fuzz::putRawFile(path, words);
        } else if (kind == 2) {
            ::mkdir(path.constData(), 0755);
        } else if (!made.isEmpty()) {
            // A link to an entry made before it, or to one that is not there.
            ::symlink((words.size() % 2 == 0 ? made.back() : QByteArray("nie-ma.kat")).constData(),
                      path.constData());
        }
        made.append(name);
    }
    const QByteArray index = QByteArray::fromStdString(input.ConsumeRemainingBytesAsString());
    if (!index.isEmpty()) {
        fuzz::putRawFile(fuzz::rawPath(kat, "kat.ini"), index);
    }
    const bool defaultTaken = fuzz::rawEntries(kat).contains("uzytkownik.kat");

    const CategoryStore store(kat);
    SortedList categories;
    WordList words;
    store.scanCategories(categories, words);
    const QStringList unlisted = store.unlistedWordFiles();

    QStringList listable;
    QStringList notListable;
    const QMap<QByteArray, fuzz::Entry> entries = fuzz::rawEntries(kat);
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (!fuzz::endsInKat(it.key()) || it->kind == fuzz::Entry::Other) {
            continue;
        }
        (opensByQtName(it.key()) ? listable : notListable).append(readableFileName(it.key()));
    }
    for (const QString& name : listable) {
        FUZZ_CHECK(categories.items().count(name) == 1);
    }
    FUZZ_CHECK(categories.count() == listable.size());
    notListable.sort();
    FUZZ_CHECK(unlisted == notListable);
    if (!defaultTaken) {
        const auto found = entries.find("uzytkownik.kat");
        FUZZ_CHECK(found != entries.end() && found->kind == fuzz::Entry::File && !found->bytes.isEmpty());
        FUZZ_CHECK(categories.items().contains(CategoryStore::kDefaultFile));
    }
    return 0;
}
