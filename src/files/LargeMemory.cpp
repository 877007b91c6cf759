/*
 * Asks the kernel to back large blocks with huge pages before anything is written to them.
 */
#include "files/LargeMemory.h"

#include <sys/mman.h>

#include <cstdint>

namespace quellmar {

void preferHugePages(const void* data, size_t bytes) {
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    // The start is rounded up and the end down, so only whole huge pages are asked for: 1 to 7 MiB
    // gives 2 to 6 MiB.
    const auto begin = (reinterpret_cast<uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
    const auto end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kHuge - 1);
    if (end > begin) {
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
}

QByteArray uninitializedLarge(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    preferHugePages(bytes.constData(), size_t(size));
    return bytes;
}

}  // namespace quellmar
