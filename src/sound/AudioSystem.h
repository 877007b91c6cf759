#pragma once

#include <QString>

namespace quellmar {

// The one SDL audio device of the program, opened on first use. Without a usable device the
// game stays silent and carries on.
class AudioSystem {
  public:
    AudioSystem() = default;
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // True when sound can be played; tries to open the device the first time only.
    bool ensureOpen();
    bool isOpen() const { return m_open; }
    const QString& failure() const { return m_failure; }

  private:
    bool m_tried = false;
    bool m_open = false;
    QString m_failure;
};

}  // namespace quellmar
