#pragma once

#include <SDL_mixer.h>
#include <QString>
#include <atomic>
#include <memory>

#include "sound/SoundFileCheck.h"

namespace quellmar {

// A sound file opened for the mixer, or why it cannot be: `source` is set only when the file is
// a regular file that SoundFileCheck accepts for its use, and `format` then names the loader
// to hand it to.
struct OpenedSoundFile {
    SDL_RWops* source = nullptr;
    SoundFormat format = SoundFormat::Wave;
    QString failure;  // in Polish, to follow "Nie można odtworzyć pliku …:"
};

// Opens `path` without ever waiting on the open (a FIFO or a device is refused), checks it, and
// gives a source the mixer may own and close. The source reads like SDL's memory source (a read
// of whole objects takes only the whole ones there are; seeks stop at the file's ends), which
// is how the check reads. Once `stale` is set, every further read ends the file at once, so a
// load nobody wants any more stops reading.
OpenedSoundFile openSoundFile(const QString& path, SoundUse use,
                              std::shared_ptr<const std::atomic<bool>> stale = {});

// The mixer's name for the loader of `format`, for Mix_LoadMUSType_RW.
Mix_MusicType mixerMusicType(SoundFormat format);

}  // namespace quellmar
