#pragma once

#include <QByteArray>
#include <cstddef>

namespace quellmar {

// A word list of millions of words fills tens of megabytes of fresh memory at once, and each
// 4 KiB page costs a fault when first touched: asking for huge pages, where the system gives them
// on request, makes that one fault per 2 MiB. Call before the memory is first written; a region
// smaller than a huge page is left alone.
void preferHugePages(const void* data, size_t bytes);

// A block of `size` bytes, not yet written, on huge pages where the system gives them.
QByteArray uninitializedLarge(qsizetype size);

}  // namespace quellmar
