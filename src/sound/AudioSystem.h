#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

struct _Mix_Music;
class QObject;
class QTimer;

namespace quellmar {

class MusicLoadGuard;

// The one SDL audio device of the program, opened on first use. Without a usable device the
// game stays silent and carries on. The device runs at the sound server's rate with a short
// buffer, so a sound is heard as it starts; once nothing has played for `idleDelay` it is closed,
// since an open device is fed silence many times a second, and the next sound opens it again.
class AudioSystem {
  public:
    static constexpr std::chrono::milliseconds kIdleDelay{3000};
    // Frames of the device buffer: 512 frames are 11 ms at 48 kHz.
    static constexpr int kBufferFrames = 512;

    explicit AudioSystem(std::chrono::milliseconds idleDelay = kIdleDelay);
    // Marks every load stale and waits for the worker to let go of the mixer before closing
    // the device. A program that must end at once calls abandonLoads() and exits instead.
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // True when sound can be played: opens the device, or opens it again after it slept. A device
    // that failed to open is not tried again. Safe to call from any thread.
    bool ensureOpen();
    bool isOpen() const;
    QString failure() const;

    // Loads the sound libraries and starts the audio subsystem on a thread of their own, so that
    // the first sound waits for neither. Nothing is reported from there: a failure is told by
    // ensureOpen, when a sound is wanted.
    void prepareInBackground();
    // Returns once the preparation has ended (at once when none was started).
    void waitForPreparation();

    // A sound starts (on the UI thread): the device stays awake for the idle delay at least.
    void soundStarted();
    // Whoever plays through the device: asked on the UI thread, before the device sleeps, whether
    // it still needs it (it plays); one that does not lets go of what the device must not outlive.
    using Holder = std::function<bool()>;
    void addHolder(const void* key, Holder holder);
    void removeHolder(const void* key);

    // How many times the device has been opened and put to sleep (closed) so far.
    int deviceOpens() const;
    int deviceSleeps() const;

    // A music load handed to the worker thread.
    class MusicLoad {
      public:
        // Nobody wants it any more: its file reads end at once, whatever it loads is freed
        // where it is loaded, and its `done` never runs. Safe from any thread.
        void drop();
        bool dropped() const;

      private:
        friend class AudioSystem;
        std::mutex m_mutex;
        std::shared_ptr<std::atomic<bool>> m_stale = std::make_shared<std::atomic<bool>>(false);
    };

    // Opens the device if need be and loads `file` as music on the worker thread: a MIDI file's
    // sound font takes a while, and the window must not wait for it. The file goes through
    // SoundFileCheck first. Loads run one at a time and a new one drops every earlier one, so
    // loads never pile up. `done` runs on `context`'s thread with the music (it owns it), or
    // nullptr when there is no device or the file cannot be loaded, with whether the device is
    // open and the guard's hold on the file (see setLoadGuard; empty without a guard).
    using MusicLoaded =
        std::function<void(_Mix_Music* music, bool deviceOpen, std::shared_ptr<void> guardHold)>;
    std::shared_ptr<MusicLoad> loadMusicInBackground(const QString& file, QObject* context, MusicLoaded done);

    // Loads are held in `guard`'s marker from before the check until `done` lets go of the hold.
    void setLoadGuard(std::shared_ptr<MusicLoadGuard> guard);

    // True while a load runs or waits.
    bool isLoading() const;
    // Returns once no load runs or waits.
    void waitForLoads();
    // The program is about to end without waiting: every load is dropped and the guard's marker
    // removed, since an end on purpose is no crash.
    void abandonLoads();

  private:
    struct Worker;
    // The caller holds m_mutex.
    bool prepareLocked();
    bool openDeviceLocked();
    void armIdleTimer();
    void sleepIfIdle();

    mutable std::mutex m_mutex;
    bool m_prepared = false;  // the libraries and the audio subsystem were tried
    bool m_ready = false;     // and work
    bool m_openFailed = false;
    bool m_open = false;
    int m_frequency = 44100;
    int m_opens = 0;
    int m_sleeps = 0;
    QString m_failure;
    std::shared_ptr<Worker> m_worker;
    std::thread m_preparer;
    std::chrono::milliseconds m_idleDelay;
    std::unique_ptr<QTimer> m_idleTimer;
    std::map<const void*, Holder> m_holders;
    // Music loaded on the worker and not yet taken by its player.
    std::shared_ptr<std::atomic<int>> m_musicInFlight = std::make_shared<std::atomic<int>>(0);
};

}  // namespace quellmar
