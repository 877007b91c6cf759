#include "categories/TextLines.h"

#include <algorithm>
#include <cstring>

namespace quellmar {
namespace {

// Calls `onLine(begin, end)` for every line; stops early when it returns false.
template <typename F>
void forEachLine(QByteArrayView text, F&& onLine) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const char* q = p;
        while (q < end && *q != '\n' && *q != '\r') {
            ++q;
        }
        if (!onLine(p, q)) {
            return;
        }
        if (q == end) {
            return;
        }
        p = (*q == '\r' && q + 1 < end && q[1] == '\n') ? q + 2 : q + 1;
    }
}

}  // namespace

QByteArrayView textBeforeNul(QByteArrayView bytes) {
    const void* nul = std::memchr(bytes.data(), '\0', static_cast<size_t>(bytes.size()));
    return nul ? bytes.first(static_cast<const char*>(nul) - bytes.data()) : bytes;
}

QList<QByteArrayView> splitLines(QByteArrayView text) {
    QList<QByteArrayView> lines;
    forEachLine(text, [&](const char* b, const char* e) {
        lines.append(QByteArrayView(b, e - b));
        return true;
    });
    return lines;
}

qsizetype countLines(QByteArrayView text) {
    if (text.isEmpty()) {
        return 0;
    }
    const char* b = text.data();
    const char* e = b + text.size();
    const char last = text.back();
    const bool endsOpen = last != '\n' && last != '\r';
    // Most files use a single kind of line end; count those with the vectorised std::count.
    const auto lf = std::count(b, e, '\n');
    const auto cr = std::count(b, e, '\r');
    if (cr == 0 || lf == 0) {
        return lf + cr + (endsOpen ? 1 : 0);
    }
    qsizetype n = 0;
    forEachLine(text, [&](const char*, const char*) {
        ++n;
        return true;
    });
    return n;
}

QByteArrayView lineAt(QByteArrayView text, qsizetype index) {
    const char* b = text.data();
    const char* const e = b + text.size();
    if (!std::memchr(b, '\r', static_cast<size_t>(text.size()))) {
        // LF-only text: hop from line end to line end with memchr.
        for (qsizetype i = 0; i < index && b < e; ++i) {
            const void* nl = std::memchr(b, '\n', static_cast<size_t>(e - b));
            b = nl ? static_cast<const char*>(nl) + 1 : e;
        }
        const void* nl = std::memchr(b, '\n', static_cast<size_t>(e - b));
        return QByteArrayView(b, (nl ? static_cast<const char*>(nl) : e) - b);
    }
    QByteArrayView found;
    qsizetype i = 0;
    forEachLine(text, [&](const char* lb, const char* le) {
        if (i++ == index) {
            found = QByteArrayView(lb, le - lb);
            return false;
        }
        return true;
    });
    return found;
}

}  // namespace quellmar
