/*
 * Plays every requested sound on one media player, created in the constructor and reused, so each
 * request first gives it the new file.
 */
#include "model/SoundEffects.h"

#include "sound/MediaPlayer.h"

namespace quellmar {

PlayerEffects::PlayerEffects(AudioSystem& audio, QObject* owner)
    : m_player(new MediaPlayer(audio, MediaPlayer::Kind::Effect, owner)) {
    m_player->setObjectName(QStringLiteral("effectPlayer"));
}

void PlayerEffects::play(const QString& path) {
    m_player->setFileName(path);
    m_player->setAutoRewind(true);
    m_player->open();
    m_player->play();
}

}  // namespace quellmar
