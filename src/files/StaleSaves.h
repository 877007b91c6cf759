#pragma once

#include <QString>

namespace quellmar {

// A save killed half-way (a crash, a power cut) leaves its temporary file (see
// temporarySaveName in AtomicSave.h) beside the file it was replacing. Removes those in
// `folder` older than a minute: a save still running in another copy of the game is younger.
// Anything else by that name (a folder, a link) is left alone.
void removeStaleSaves(const QString& folder);

}  // namespace quellmar
