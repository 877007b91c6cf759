#include "sound/AudioSystem.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <optional>
#include <thread>

#include "sound/MusicLoadGuard.h"
#include "sound/SdlLibrary.h"
#include "sound/SoundFile.h"

namespace quellmar {
namespace {

constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// Frees music that nobody took: a load dropped late, or a delivery whose receiver is gone. While
// it lives the device must stay open: the music was made for it.
struct LoadedMusic {
    explicit LoadedMusic(std::shared_ptr<std::atomic<int>> inFlight) : inFlight(std::move(inFlight)) {
        ++*this->inFlight;
    }
    LoadedMusic(const LoadedMusic&) = delete;
    LoadedMusic& operator=(const LoadedMusic&) = delete;
    ~LoadedMusic() {
        if (music) {
            sdl().Mix_FreeMusic(music);
        }
        --*inFlight;
    }
    Mix_Music* take() { return std::exchange(music, nullptr); }

    Mix_Music* music = nullptr;
    std::shared_ptr<std::atomic<int>> inFlight;
};

}  // namespace

// The worker thread's state. The thread holds it too, so a program ending without waiting can
// leave the thread behind.
struct AudioSystem::Worker {
    struct Job {
        QString file;
        QPointer<QObject> context;
        MusicLoaded done;
        std::shared_ptr<MusicLoad> load;
    };

    std::mutex mutex;
    std::condition_variable changed;
    std::optional<Job> waiting;
    std::shared_ptr<MusicLoad> running;
    bool started = false;
    bool ending = false;
    std::shared_ptr<MusicLoadGuard> guard;

    void run(AudioSystem* audio, const std::shared_ptr<Worker>& self);
    // Drops the waiting load and the running one; the caller holds the mutex.
    void dropLoads() {
        if (waiting) {
            waiting->load->drop();
            waiting.reset();
        }
        if (running) {
            running->drop();
        }
    }
};

void AudioSystem::MusicLoad::drop() {
    const std::lock_guard lock(m_mutex);
    m_stale->store(true);
}

bool AudioSystem::MusicLoad::dropped() const {
    return m_stale->load();
}

AudioSystem::AudioSystem(std::chrono::milliseconds idleDelay)
    : m_worker(std::make_shared<Worker>()), m_idleDelay(idleDelay), m_idleTimer(std::make_unique<QTimer>()) {
    m_idleTimer->setSingleShot(true);
    QObject::connect(m_idleTimer.get(), &QTimer::timeout, m_idleTimer.get(), [this] { sleepIfIdle(); });
}

bool AudioSystem::prepareLocked() {
    if (m_prepared) {
        return m_ready;
    }
    m_prepared = true;
    if (!sdlLibrary(&m_failure)) {
        return false;
    }
    // SDL would catch SIGINT and SIGTERM to queue a quit event that nothing here reads, and the
    // game could then no longer be stopped by them. Left alone they end the process at once,
    // which is safe: every save replaces its file atomically and nothing waits to be saved.
    sdl().SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    if (sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_failure = QString::fromUtf8(sdl().SDL_GetError());
        return false;
    }
    sdl().Mix_Init(MIX_INIT_MP3 | MIX_INIT_MID);
    // The sound server's own rate, so that it never resamples what the mixer has resampled.
    SDL_AudioSpec preferred{};
    if (sdl().SDL_GetDefaultAudioInfo && sdl().SDL_GetDefaultAudioInfo(nullptr, &preferred, 0) == 0 &&
        preferred.freq >= 8000 && preferred.freq <= 192000) {
        m_frequency = preferred.freq;
    }
    m_ready = true;
    return true;
}

bool AudioSystem::openDeviceLocked() {
    if (sdl().Mix_OpenAudioDevice(m_frequency, AUDIO_S16SYS, 2, kBufferFrames, nullptr,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
        m_failure = QString::fromUtf8(sdl().SDL_GetError());
        return false;
    }
    // Closing the device forgets the sound fonts.
    if (QFileInfo::exists(QString::fromLatin1(kSoundFont))) {
        sdl().Mix_SetSoundFonts(kSoundFont);
    }
    sdl().Mix_AllocateChannels(8);
    ++m_opens;
    return true;
}

bool AudioSystem::ensureOpen() {
    {
        const std::lock_guard lock(m_mutex);
        if (m_open) {
            return true;
        }
        if (m_openFailed || !prepareLocked()) {
            return false;
        }
        if (!openDeviceLocked()) {
            m_openFailed = true;
            sdl().Mix_Quit();
            sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        m_open = true;
    }
    armIdleTimer();
    return true;
}

void AudioSystem::prepareInBackground() {
    if (m_preparer.joinable()) {
        return;
    }
    m_preparer = std::thread([this] {
        const std::lock_guard lock(m_mutex);
        prepareLocked();
    });
}

void AudioSystem::waitForPreparation() {
    if (m_preparer.joinable()) {
        m_preparer.join();
    }
}

void AudioSystem::soundStarted() {
    armIdleTimer();
}

void AudioSystem::armIdleTimer() {
    QTimer* timer = m_idleTimer.get();
    if (QThread::currentThread() == timer->thread()) {
        timer->start(m_idleDelay);
    } else {
        QMetaObject::invokeMethod(
            timer, [timer, delay = m_idleDelay] { timer->start(delay); }, Qt::QueuedConnection);
    }
}

void AudioSystem::addHolder(const void* key, Holder holder) {
    m_holders[key] = std::move(holder);
}

void AudioSystem::removeHolder(const void* key) {
    m_holders.erase(key);
}

// Runs on the UI thread, where every player lives and every load starts.
void AudioSystem::sleepIfIdle() {
    bool held = isLoading() || *m_musicInFlight > 0;
    for (const auto& [key, holder] : m_holders) {
        held = holder() || held;
    }
    {
        const std::lock_guard lock(m_mutex);
        if (!m_open) {
            return;
        }
        if (!held) {
            sdl().Mix_CloseAudio();
            m_open = false;
            ++m_sleeps;
            return;
        }
    }
    m_idleTimer->start(m_idleDelay);
}

int AudioSystem::deviceOpens() const {
    const std::lock_guard lock(m_mutex);
    return m_opens;
}

int AudioSystem::deviceSleeps() const {
    const std::lock_guard lock(m_mutex);
    return m_sleeps;
}

bool AudioSystem::isOpen() const {
    const std::lock_guard lock(m_mutex);
    return m_open;
}

QString AudioSystem::failure() const {
    const std::lock_guard lock(m_mutex);
    return m_failure;
}

void AudioSystem::setLoadGuard(std::shared_ptr<MusicLoadGuard> guard) {
    const std::lock_guard lock(m_worker->mutex);
    m_worker->guard = std::move(guard);
}

std::shared_ptr<AudioSystem::MusicLoad> AudioSystem::loadMusicInBackground(const QString& file,
                                                                           QObject* context,
                                                                           MusicLoaded done) {
    auto load = std::make_shared<MusicLoad>();
    Worker& w = *m_worker;
    const std::lock_guard lock(w.mutex);
    if (w.waiting) {
        w.waiting->load->drop();
    }
    if (w.running) {
        w.running->drop();
    }
    w.waiting = Worker::Job{file, context, std::move(done), load};
    if (!w.started) {
        w.started = true;
        std::thread([this, worker = m_worker] { worker->run(this, worker); }).detach();
    }
    w.changed.notify_all();
    return load;
}

void AudioSystem::Worker::run(AudioSystem* audio, const std::shared_ptr<Worker>& self) {
    (void)self;  // keeps the state alive for as long as the thread runs
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return ending || waiting.has_value(); });
        if (ending) {
            return;
        }
        Job job = std::move(*waiting);
        waiting.reset();
        running = job.load;
        const std::shared_ptr<MusicLoadGuard> guardNow = guard;
        lock.unlock();

        // The marker names the file from before the check until the music has played a while.
        std::shared_ptr<MusicLoadGuard::Hold> hold = guardNow ? guardNow->hold(job.file) : nullptr;
        auto loaded = std::make_shared<LoadedMusic>(audio->m_musicInFlight);
        bool device = false;
        if (!job.load->dropped()) {
            device = audio->ensureOpen();
            if (device) {
                const OpenedSoundFile opened = openSoundFile(job.file, SoundUse::Music, job.load->m_stale);
                if (opened.source) {
                    loaded->music =
                        sdl().Mix_LoadMUSType_RW(opened.source, mixerMusicType(opened.format), SDL_TRUE);
                }
            }
        }
        {
            const std::lock_guard jobLock(job.load->m_mutex);
            if (!job.load->dropped() && job.context) {
                QMetaObject::invokeMethod(
                    job.context.data(),
                    [loaded, device, done = std::move(job.done), hold]() mutable {
                        done(loaded->take(), device, std::move(hold));
                    },
                    Qt::QueuedConnection);
            }
        }
        loaded.reset();
        hold.reset();

        lock.lock();
        running.reset();
        changed.notify_all();
    }
}

bool AudioSystem::isLoading() const {
    const std::lock_guard lock(m_worker->mutex);
    return m_worker->running || m_worker->waiting;
}

void AudioSystem::waitForLoads() {
    std::unique_lock lock(m_worker->mutex);
    m_worker->changed.wait(lock, [this] { return !m_worker->running && !m_worker->waiting; });
}

void AudioSystem::abandonLoads() {
    std::shared_ptr<MusicLoadGuard> guard;
    {
        const std::lock_guard lock(m_worker->mutex);
        m_worker->dropLoads();
        guard = m_worker->guard;
    }
    if (guard) {
        guard->dismiss();
    }
}

AudioSystem::~AudioSystem() {
    waitForPreparation();
    {
        const std::lock_guard lock(m_worker->mutex);
        m_worker->dropLoads();
    }
    waitForLoads();
    {
        const std::lock_guard lock(m_worker->mutex);
        m_worker->ending = true;
        m_worker->changed.notify_all();
    }
    if (m_open) {
        sdl().Mix_CloseAudio();
    }
    // Never loaded at the end only to be shut down.
    if (m_ready && !m_openFailed) {
        sdl().Mix_Quit();
        sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

}  // namespace quellmar
