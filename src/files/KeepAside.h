#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace quellmar {

// Renames a damaged file `path` out of the way, to `path` followed by the day of `now`, or the day
// and the time, or those and a count: an older copy kept aside is never replaced. The new name, or
// nothing when no free name could be taken.
std::optional<QString> keepAside(const QString& path, const QDateTime& now);

}  // namespace quellmar
