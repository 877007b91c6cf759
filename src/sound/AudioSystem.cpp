#include "sound/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QObject>
#include <thread>

namespace quellmar {
namespace {

constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

}  // namespace

bool AudioSystem::ensureOpen() {
    const std::lock_guard lock(m_mutex);
    if (m_tried) {
        return m_open;
    }
    m_tried = true;
    // SDL would catch SIGINT and SIGTERM to queue a quit event that nothing here reads, and the
    // game could then no longer be stopped by them. Left alone they end the process at once,
    // which is safe: every save replaces its file atomically and nothing waits to be saved.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_failure = QString::fromUtf8(SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_MID);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 2048) != 0) {
        m_failure = QString::fromUtf8(Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    if (QFileInfo::exists(QString::fromLatin1(kSoundFont))) {
        Mix_SetSoundFonts(kSoundFont);
    }
    Mix_AllocateChannels(8);
    m_open = true;
    return true;
}

bool AudioSystem::isOpen() const {
    const std::lock_guard lock(m_mutex);
    return m_open;
}

QString AudioSystem::failure() const {
    const std::lock_guard lock(m_mutex);
    return m_failure;
}

void AudioSystem::loadMusicInBackground(const QString& file, QObject* context, MusicLoaded done) {
    const QByteArray path = QFile::encodeName(file);
    {
        const std::lock_guard lock(m_mutex);
        ++m_loadsRunning;
    }
    std::thread([this, path, context, done = std::move(done)] {
        const bool device = ensureOpen();
        Mix_Music* music = device ? Mix_LoadMUS(path.constData()) : nullptr;
        QMetaObject::invokeMethod(
            context, [music, device, done] { done(music, device); }, Qt::QueuedConnection);
        const std::lock_guard lock(m_mutex);
        --m_loadsRunning;
        m_loadEnded.notify_all();
    }).detach();
}

void AudioSystem::waitForLoads() {
    std::unique_lock lock(m_mutex);
    m_loadEnded.wait(lock, [this] { return m_loadsRunning == 0; });
}

AudioSystem::~AudioSystem() {
    waitForLoads();
    if (m_open) {
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (m_tried) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

}  // namespace quellmar
