#pragma once

#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>

struct _Mix_Music;
class QObject;

namespace quellmar {

// The one SDL audio device of the program, opened on first use. Without a usable device the
// game stays silent and carries on.
class AudioSystem {
  public:
    AudioSystem() = default;
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // True when sound can be played; tries to open the device the first time only. Safe to call
    // from any thread.
    bool ensureOpen();
    bool isOpen() const;
    QString failure() const;

    // Opens the device if need be and loads `file` as music on a worker thread: a MIDI file's
    // sound font takes a while, and the window must not wait for it. `done` then runs on
    // `context`'s thread with the music, or nullptr when there is no device or the file cannot be
    // loaded; it owns what it gets. `context` must wait for its loads before it goes away.
    using MusicLoaded = std::function<void(_Mix_Music* music, bool deviceOpen)>;
    void loadMusicInBackground(const QString& file, QObject* context, MusicLoaded done);
    // Returns once no load is running.
    void waitForLoads();

  private:
    mutable std::mutex m_mutex;
    std::condition_variable m_loadEnded;
    int m_loadsRunning = 0;
    bool m_tried = false;
    bool m_open = false;
    QString m_failure;
};

}  // namespace quellmar
