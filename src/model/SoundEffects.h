#pragma once

#include <QString>

class QObject;

namespace quellmar {

class AudioSystem;
class MediaPlayer;

// Where the game's win and loss sounds go: the game session asks for a sound, and whatever
// stands behind this plays it. Tests put in one that only records.
class SoundEffects {
  public:
    virtual ~SoundEffects() = default;
    // Plays the sound file at `path` once, from its start.
    virtual void play(const QString& path) = 0;
};

// The sounds through the game's effect player over SDL2_mixer.
class PlayerEffects final : public SoundEffects {
  public:
    // The player is a child of `owner`, named "effectPlayer".
    PlayerEffects(AudioSystem& audio, QObject* owner);
    void play(const QString& path) override;
    MediaPlayer& player() { return *m_player; }

  private:
    MediaPlayer* m_player;
};

}  // namespace quellmar
