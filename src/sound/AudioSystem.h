#pragma once

#include <QString>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

struct _Mix_Music;
class QObject;

namespace quellmar {

class MusicLoadGuard;

// The one SDL audio device of the program, opened on first use. Without a usable device the
// game stays silent and carries on.
class AudioSystem {
  public:
    AudioSystem();
    // Marks every load stale and waits for the worker to let go of the mixer before closing
    // the device. A program that must end at once calls abandonLoads() and exits instead.
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // True when sound can be played; tries to open the device the first time only. Safe to call
    // from any thread.
    bool ensureOpen();
    bool isOpen() const;
    QString failure() const;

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
    void closeDevice();

    mutable std::mutex m_mutex;
    bool m_tried = false;
    bool m_open = false;
    QString m_failure;
    std::shared_ptr<Worker> m_worker;
};

}  // namespace quellmar
