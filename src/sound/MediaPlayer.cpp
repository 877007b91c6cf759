/*
 * Plays one piece of music or one effect through the shared audio device and reports through
 * notices how play requests end. Opening, at once or by a background load, takes a player from
 * Closed to Ready; play, stop and a natural end then move it between Playing, Stopped and Ended.
 * Mixer callbacks find the player through the global owner slots and queue onFinished on its
 * thread. The play token tells a current end from an outdated one, and m_noticePending marks a
 * request still owed its notice.
 */
#include "sound/MediaPlayer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <array>

#include "errors/Errors.h"
#include "sound/AudioSystem.h"
#include "sound/SdlLibrary.h"
#include "sound/SoundFile.h"

namespace quellmar {
namespace {

// Must match the number of channels AudioSystem allocates, since effects use these numbers
// directly in the mixer.
constexpr int kChannels = 8;
// How long new music plays before a crash would no longer be blamed on its file: the MIDI
// player parses its song when the first sound is mixed.
constexpr int kGuardedPlayMs = 1500;
// The mixer's callbacks carry no player pointer, so these slots lead back to one. They are atomic
// because the audio thread reads them while players change them.
std::atomic<MediaPlayer*> g_musicOwner{nullptr};
std::array<std::atomic<MediaPlayer*>, kChannels> g_channelOwners{};
std::atomic<int> g_nextChannel{0};

QString mixerError() {
    const char* text = sdl().SDL_GetError();
    return (text && *text) ? QString::fromUtf8(text) : QStringLiteral("Unknown error code");
}

// Names the file first, in Polish, then gives the library's own reason.
QString cannotPlay(const QString& fileName, const QString& why) {
    return QStringLiteral("Nie można odtworzyć pliku \"%1\": %2")
        .arg(QDir::toNativeSeparators(fileName), why);
}

}  // namespace

MediaPlayer::MediaPlayer(AudioSystem& audio, Kind kind, QObject* parent)
    : QObject(parent), m_audio(audio), m_kind(kind) {
    if (m_kind == Kind::Effect) {
        // Channels are handed out in turn and shared after the eighth effect: the ninth gets 8 %
        // 8, channel 0 again.
        m_channel = g_nextChannel.fetch_add(1) % kChannels;
    }
    m_audio.addHolder(this, [this] { return holdsDevice(); });
}

MediaPlayer::~MediaPlayer() {
    m_audio.removeHolder(this);
    dropLoad();
    haltPlayback();
    if (m_music) {
        sdl().Mix_FreeMusic(m_music);
    }
    if (m_chunk) {
        sdl().Mix_FreeChunk(m_chunk);
    }
    if (m_kind == Kind::Music) {
        MediaPlayer* self = this;
        // Clears the slot only if it still names this player, because another may have taken it
        // since.
        g_musicOwner.compare_exchange_strong(self, nullptr);
    } else {
        MediaPlayer* self = this;
        g_channelOwners[static_cast<size_t>(m_channel)].compare_exchange_strong(self, nullptr);
    }
}

void MediaPlayer::requireOpen() const {
    if (m_state == State::Closed) {
        throw SoundError(QStringLiteral("No MCI device open"));
    }
}

// Answers AudioSystem's question before the device sleeps. Music that is not playing is freed
// here, as it must not outlive the device it was made for, and m_released makes the next play load
// it again. An effect keeps its chunk.
bool MediaPlayer::holdsDevice() {
    if (m_state == State::Closed || m_silent) {
        return false;
    }
    if (m_state == State::Playing) {
        return true;
    }
    if (m_music) {
        sdl().Mix_FreeMusic(m_music);
        m_music = nullptr;
    }
    m_released = true;
    return false;
}

// Opens the device again after it slept, and loads the music again; false when either fails.
bool MediaPlayer::reacquire() {
    if (!m_audio.ensureOpen()) {
        return false;
    }
    if (m_released && m_kind == Kind::Music && !m_music) {
        const OpenedSoundFile opened = openSoundFile(m_fileName, SoundUse::Music);
        if (!opened.source) {
            return false;
        }
        m_music = sdl().Mix_LoadMUSType_RW(opened.source, mixerMusicType(opened.format), SDL_TRUE);
        if (!m_music) {
            return false;
        }
    }
    m_released = false;
    return true;
}

void MediaPlayer::open() {
    // Leaves the state Closed, so a throw further down leaves a closed player.
    close();
    if (!m_audio.ensureOpen()) {
        // Without a sound device an effect says why (the player can switch sounds off); the
        // music, whose errors nobody reports, carries on in silence.
        if (m_kind == Kind::Effect) {
            throw SoundError(QStringLiteral("Nie można odtworzyć dźwięku: brak urządzenia dźwiękowego (%1). "
                                            "Dźwięki można wyłączyć w oknie Opcje")
                                 .arg(m_audio.failure()));
        }
        // Even in silence a missing file is an error, as it would be with a device.
        if (!QFileInfo(m_fileName).isFile()) {
            throw SoundError(cannotPlay(m_fileName, QStringLiteral("plik nie istnieje")));
        }
        m_silent = true;
        m_state = State::Ready;
        return;
    }
    const OpenedSoundFile opened =
        openSoundFile(m_fileName, m_kind == Kind::Music ? SoundUse::Music : SoundUse::Effect);
    if (!opened.source) {
        throw SoundError(cannotPlay(m_fileName, opened.failure));
    }
    if (m_kind == Kind::Music) {
        // SDL_TRUE hands the source over to the mixer, which closes it on failure too, so it must
        // not be closed here.
        m_music = sdl().Mix_LoadMUSType_RW(opened.source, mixerMusicType(opened.format), SDL_TRUE);
        if (!m_music) {
            throw SoundError(cannotPlay(m_fileName, mixerError()));
        }
    } else {
        m_chunk = sdl().Mix_LoadWAV_RW(opened.source, 1);
        if (!m_chunk) {
            throw SoundError(cannotPlay(m_fileName, mixerError()));
        }
    }
    m_silent = false;
    m_state = State::Ready;
}

void MediaPlayer::openAndPlayInBackground() {
    close();
    m_loading = true;
    const QString file = m_fileName;
    // The callback has to know which load it belongs to, but the handle exists only once
    // loadMusicInBackground returns. This box is captured empty and filled right after the call;
    // the callback is queued to this object's thread, so it finds the box filled.
    auto load = std::make_shared<std::shared_ptr<AudioSystem::MusicLoad>>();
    m_load = m_audio.loadMusicInBackground(
        file, this, [this, file, load](Mix_Music* music, bool deviceOpen, std::shared_ptr<void> guardHold) {
            // A delivery already queued when its load was dropped or replaced still arrives. Its
            // music belongs to the callback, so it is freed here.
            if (*load != m_load) {
                if (music) {
                    sdl().Mix_FreeMusic(music);
                }
                return;
            }
            m_load.reset();
            m_loading = false;
            if (music) {
                m_music = music;
                m_silent = false;
            } else if (!deviceOpen && QFileInfo(file).isFile()) {
                m_silent = true;  // no sound device: the music plays in silence
            } else {
                return;
            }
            m_state = State::Ready;
            play();
            holdGuardWhilePlayingBegins(std::move(guardHold));
        });
    *load = m_load;
}

void MediaPlayer::holdGuardWhilePlayingBegins(std::shared_ptr<void> guardHold) {
    m_guardHold = std::move(guardHold);
    // Each new hold, and each close, raises the token, so an older timer cannot release a later
    // hold early: a timer set with token 1 does nothing once the token is 2.
    const int token = ++m_guardToken;
    QTimer::singleShot(kGuardedPlayMs, this, [this, token] {
        if (token == m_guardToken) {
            m_guardHold.reset();
        }
    });
}

void MediaPlayer::dropLoad() {
    if (m_load) {
        m_load->drop();
        m_load.reset();
    }
    m_loading = false;
}

void MediaPlayer::play() {
    requireOpen();
    // A second play before the first has ended takes over its notice: the first request gets
    // Superseded, and the second gets the result.
    if (m_noticePending) {
        postNotice(NotifyResult::Superseded);
    }
    m_noticePending = true;
    switch (m_state) {
        case State::Closed:
            break;
        case State::Playing:
            return;
        case State::Ready:
            startFromBeginning();
            return;
        case State::Stopped:
            // Once released, the paused position is gone with the music or the device, so there is
            // nothing to resume.
            if (m_released) {
                startFromBeginning();
                return;
            }
            if (!m_silent) {
                m_audio.soundStarted();
                if (m_kind == Kind::Music) {
                    sdl().Mix_ResumeMusic();
                } else {
                    sdl().Mix_Resume(m_channel);
                }
            }
            m_state = State::Playing;
            return;
        case State::Ended:
            if (m_autoRewind) {
                startFromBeginning();
            } else {
                // Playing from the end position ends at once.
                m_noticePending = false;
                postNotice(NotifyResult::Successful);
            }
            return;
    }
}

void MediaPlayer::startFromBeginning() {
    ++m_playToken;
    m_state = State::Playing;
    // In silence no callback will come, so the player stays Playing until stop or close answers
    // the request with Aborted.
    if (m_silent) {
        return;
    }
    int rc = 0;
    if (!reacquire()) {
        rc = -1;
    } else if (m_kind == Kind::Music) {
        m_audio.soundStarted();
        // The owner is set before playback starts, so that even a very short sound finds its
        // player when it ends.
        g_musicOwner.store(this);
        sdl().Mix_HookMusicFinished(&MediaPlayer::musicFinished);
        rc = sdl().Mix_PlayMusic(m_music, 0);
    } else {
        m_audio.soundStarted();
        g_channelOwners[static_cast<size_t>(m_channel)].store(this);
        sdl().Mix_ChannelFinished(&MediaPlayer::channelFinished);
        // The mixer returns the channel number, or -1 on failure, so channel 3 must become 0 to
        // count as success below.
        rc = sdl().Mix_PlayChannelTimed(m_channel, m_chunk, 0, -1) < 0 ? -1 : 0;
    }
    if (rc != 0) {
        // A failed play request is reported through the notice, not thrown.
        m_state = State::Ended;
        m_noticePending = false;
        postNotice(NotifyResult::Failure);
    }
}

void MediaPlayer::stop() {
    // Comes before the check, because a player still loading is Closed: the load is cancelled even
    // though requireOpen then throws.
    dropLoad();
    requireOpen();
    if (m_state == State::Playing) {
        // Makes an end already queued outdated: one posted with token 4 is ignored once the token
        // is 5.
        ++m_playToken;
        if (!m_silent) {
            if (m_kind == Kind::Music) {
                sdl().Mix_PauseMusic();
            } else {
                sdl().Mix_Pause(m_channel);
            }
        }
        m_state = State::Stopped;
    }
    if (m_noticePending) {
        m_noticePending = false;
        postNotice(NotifyResult::Aborted);
    }
}

void MediaPlayer::haltPlayback() {
    ++m_playToken;
    // A device that slept has halted everything, and its channels are gone until it opens again.
    if (m_silent || m_state == State::Closed || m_released) {
        return;
    }
    // The halt calls run the finished callback on this thread before they return; the flag keeps
    // postFinished from taking that for a natural end.
    m_halting = true;
    if (m_kind == Kind::Music) {
        // Halting music is global in the mixer and would silence another player that has taken
        // over.
        if (g_musicOwner.load() == this) {
            sdl().Mix_HaltMusic();
        }
    } else {
        sdl().Mix_HaltChannel(m_channel);
    }
    m_halting = false;
}

void MediaPlayer::close() {
    // The load and the guard's hold are let go before the early return, since a player that is
    // still loading is Closed.
    dropLoad();
    ++m_guardToken;
    m_guardHold.reset();
    if (m_state == State::Closed) {
        return;
    }
    haltPlayback();
    if (m_music) {
        sdl().Mix_FreeMusic(m_music);
        m_music = nullptr;
    }
    if (m_chunk) {
        sdl().Mix_FreeChunk(m_chunk);
        m_chunk = nullptr;
    }
    m_state = State::Closed;
    m_silent = false;
    m_released = false;
    if (m_noticePending) {
        m_noticePending = false;
        postNotice(NotifyResult::Aborted);
    }
}

void MediaPlayer::postNotice(NotifyResult result) {
    // Queued, so listeners run only after the calling method has finished changing the state.
    QMetaObject::invokeMethod(
        this, [this, result] { deliver(result); }, Qt::QueuedConnection);
}

void MediaPlayer::deliver(NotifyResult result) {
    m_notifyResult = result;
    Q_EMIT notify(result);
}

void MediaPlayer::onFinished(int token) {
    if (token != m_playToken.load() || m_state != State::Playing) {
        return;
    }
    m_state = State::Ended;
    if (m_noticePending) {
        // Cleared before delivery, so that a listener calling play from the notice keeps its own
        // pending request.
        m_noticePending = false;
        deliver(NotifyResult::Successful);
    }
}

// Runs on the audio thread at a natural end, and inside the halt calls on the caller's thread.
void MediaPlayer::postFinished(MediaPlayer* owner) {
    if (!owner || owner->m_halting.load()) {
        return;
    }
    // Read when the sound ends, not when the queued call runs, so that onFinished can see whether
    // a stop or a new start came in between.
    const int token = owner->m_playToken.load();
    QMetaObject::invokeMethod(
        owner, [owner, token] { owner->onFinished(token); }, Qt::QueuedConnection);
}

void MediaPlayer::musicFinished() {
    postFinished(g_musicOwner.load());
}

void MediaPlayer::channelFinished(int channel) {
    if (channel >= 0 && channel < kChannels) {
        postFinished(g_channelOwners[static_cast<size_t>(channel)].load());
    }
}

}  // namespace quellmar
