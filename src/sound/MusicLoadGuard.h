#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>

namespace quellmar {

// Remembers, in a marker file beside the settings, which music files this process is loading, so
// that a start after a crash inside the mixer's loader can tell which file did it and leave it
// alone. Each running copy of the game keeps its own marker, "Quellmar.music-load.<pid>", written
// atomically; it exists only while a load is held, and a normal end removes it.
class MusicLoadGuard : public std::enable_shared_from_this<MusicLoadGuard> {
  public:
    // `folder` holds the settings file.
    explicit MusicLoadGuard(QString folder);
    MusicLoadGuard(const MusicLoadGuard&) = delete;
    MusicLoadGuard& operator=(const MusicLoadGuard&) = delete;

    // The marker names `file` for as long as the returned hold lives. Safe from any thread;
    // a marker that cannot be written only loses the guard, never the load.
    class Hold;
    std::shared_ptr<Hold> hold(const QString& file);

    // The process ends on purpose with loads still held: the marker goes and nothing more is
    // written.
    void dismiss();

    // The files named by the markers of copies that are no longer running, oldest first. Their
    // markers are removed, so each interrupted load is reported once. Markers of running copies
    // stay.
    static QStringList takeInterrupted(const QString& folder);

    static QString markerName(qint64 pid);

  private:
    void release(const QString& file);
    void write();

    QString m_folder;
    QString m_marker;
    std::mutex m_mutex;
    QStringList m_held;
    bool m_dismissed = false;
};

class MusicLoadGuard::Hold {
  public:
    Hold(std::shared_ptr<MusicLoadGuard> guard, QString file)
        : m_guard(std::move(guard)), m_file(std::move(file)) {}
    ~Hold() { m_guard->release(m_file); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

  private:
    std::shared_ptr<MusicLoadGuard> m_guard;
    QString m_file;
};

}  // namespace quellmar
