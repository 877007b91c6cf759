#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

#include "sound/AudioSystem.h"

struct _Mix_Music;
struct Mix_Chunk;

namespace quellmar {

// A media player: name a file, open it, play it in the background, stop it, and hear about
// the end of each play as a notify event delivered on the UI thread.
class MediaPlayer : public QObject {
    Q_OBJECT
  public:
    enum class Kind {
        Music,   // streamed; the one music stream of the audio device
        Effect,  // decoded whole and mixed on a channel of its own
    };
    enum class NotifyResult { Successful, Superseded, Aborted, Failure };

    MediaPlayer(AudioSystem& audio, Kind kind, QObject* parent = nullptr);
    ~MediaPlayer() override;

    void setFileName(const QString& path) { m_fileName = path; }
    const QString& fileName() const { return m_fileName; }
    void setAutoRewind(bool on) { m_autoRewind = on; }

    bool isOpen() const { return m_state != State::Closed; }
    bool isPlaying() const { return m_state == State::Playing; }
    NotifyResult notifyResult() const { return m_notifyResult; }

    // Closes what is open, then opens fileName(); throws SoundError on failure.
    void open();
    // Music only: closes what is open, then opens fileName() on a worker thread and plays it once
    // loaded, so that a sound font never holds up the window. A failure is silent. Any open, stop
    // or close before the load ends drops the load at once (see AudioSystem::MusicLoad::drop).
    // The audio system's load guard keeps naming the file until the music has played a moment.
    void openAndPlayInBackground();
    bool isLoading() const { return m_loading; }
    // Throws SoundError "No MCI device open" when nothing is open.
    void play();
    void stop();
    void close();

  Q_SIGNALS:
    // The OnNotify event: notifyResult() is already set.
    void notify(quellmar::MediaPlayer::NotifyResult result);

  private:
    enum class State { Closed, Ready, Playing, Stopped, Ended };

    void requireOpen() const;
    // Whether the device must stay awake for this player; a player that does not need it lets
    // go of its music, which the device must not outlive, and starts over at its next play.
    bool holdsDevice();
    bool reacquire();
    void startFromBeginning();
    void haltPlayback();
    void dropLoad();
    void holdGuardWhilePlayingBegins(std::shared_ptr<void> guardHold);
    void postNotice(NotifyResult result);
    void deliver(NotifyResult result);
    void onFinished(int token);
    static void postFinished(MediaPlayer* owner);
    static void musicFinished();
    static void channelFinished(int channel);

    AudioSystem& m_audio;
    Kind m_kind;
    int m_channel = -1;
    QString m_fileName;
    bool m_autoRewind = false;
    State m_state = State::Closed;
    bool m_silent = false;    // opened without an audio device: nothing is heard
    bool m_released = false;  // the device slept since the open: the next play starts over
    bool m_noticePending = false;
    NotifyResult m_notifyResult = NotifyResult::Successful;
    _Mix_Music* m_music = nullptr;
    Mix_Chunk* m_chunk = nullptr;
    std::atomic<int> m_playToken{0};
    std::shared_ptr<AudioSystem::MusicLoad> m_load;
    bool m_loading = false;
    std::shared_ptr<void> m_guardHold;
    int m_guardToken = 0;
    std::atomic<bool> m_halting{false};
};

}  // namespace quellmar
