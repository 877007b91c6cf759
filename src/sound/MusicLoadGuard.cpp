/*
 * Mirrors an in-memory list of held file names into one marker file for this process. Each hold
 * and each release changes the list and then rewrites or removes the marker under the same mutex,
 * so the two cannot drift apart between threads. A later start hands the folder to
 * takeInterrupted, which collects the names from the markers of ended processes and deletes those
 * markers.
 */
#include "sound/MusicLoadGuard.h"

#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>

#include "errors/Errors.h"
#include "files/AtomicSave.h"

namespace quellmar {
namespace {

const QString kPrefix = QStringLiteral("Quellmar.music-load.");

bool processRuns(qint64 pid) {
    // Signal 0 delivers nothing and only tests the pid; EPERM means the process exists but may not
    // be signalled. Zero and negative values would address process groups, so they are ruled out
    // first.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

}  // namespace

MusicLoadGuard::MusicLoadGuard(QString folder)
    : m_folder(std::move(folder)), m_marker(m_folder + u'/' + markerName(::getpid())) {}

QString MusicLoadGuard::markerName(qint64 pid) {
    return kPrefix + QString::number(pid);
}

std::shared_ptr<MusicLoadGuard::Hold> MusicLoadGuard::hold(const QString& file) {
    {
        const std::lock_guard lock(m_mutex);
        m_held.append(file);
        write();
    }
    // shared_from_this needs a guard already owned by a shared_ptr; the hold then keeps it alive
    // until its release.
    return std::make_shared<Hold>(shared_from_this(), file);
}

void MusicLoadGuard::release(const QString& file) {
    const std::lock_guard lock(m_mutex);
    // Takes out one entry only, so a file held twice stays named until its second hold ends.
    m_held.removeOne(file);
    write();
}

void MusicLoadGuard::dismiss() {
    const std::lock_guard lock(m_mutex);
    m_held.clear();
    write();
    // Set last, because write() does nothing once it is true and the marker would stay behind.
    m_dismissed = true;
}

// Called with the mutex held.
void MusicLoadGuard::write() {
    if (m_dismissed) {
        return;
    }
    if (m_held.isEmpty()) {
        QFile::remove(m_marker);
        return;
    }
    try {
        QDir().mkpath(m_folder);
        writeWholeFile(m_marker, m_held.join(u'\n').toUtf8() + '\n');
    } catch (const Error&) {
        // Without a marker a crash goes unexplained at the next start; the music still plays.
    }
}

QStringList MusicLoadGuard::takeInterrupted(const QString& folder) {
    QFileInfoList markers =
        QDir(folder).entryInfoList({kPrefix + u'*'}, QDir::Files | QDir::Hidden, QDir::Time | QDir::Reversed);
    QStringList files;
    for (const QFileInfo& marker : markers) {
        bool isNumber = false;
        const qint64 pid = marker.fileName().mid(kPrefix.size()).toLongLong(&isNumber);
        if (!isNumber || pid == ::getpid() || processRuns(pid)) {
            continue;
        }
        QFile f(marker.filePath());
        if (f.open(QIODevice::ReadOnly)) {
            for (const QString& line :
                 QString::fromUtf8(f.read(64 * 1024)).split(u'\n', Qt::SkipEmptyParts)) {
                if (!files.contains(line)) {
                    files.append(line);
                }
            }
        }
        QFile::remove(marker.filePath());
    }
    return files;
}

}  // namespace quellmar
