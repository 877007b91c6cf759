/*
 * Gives tests a temporary program folder, forked children, and ways to provoke file and resource
 * failures. Folder helpers build their paths from one temporary root and throw when a write fails,
 * so a broken setup is not mistaken for a result. Lasting process changes, such as a new mount
 * namespace, a heap limit or dropped capabilities, belong inside a Child body, whose exit code
 * carries the result back. A Child is forked in its constructor, reaped in wait(), and killed by
 * its destructor if nobody waited.
 */
#include "support/TestSupport.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "errors/Errors.h"
#include "text/Cp1250.h"

namespace quellmar::test {

ProgramDir::ProgramDir() {
    if (!m_dir.isValid()) {
        throw std::runtime_error("no temporary folder");
    }
}

// An empty name yields the folder itself without a trailing slash, which is the form makeKat()
// passes to mkpath.
QString ProgramDir::kat(const QString& name) const {
    return name.isEmpty() ? path() + QStringLiteral("/Kat") : path() + QStringLiteral("/Kat/") + name;
}

void ProgramDir::makeKat() const {
    QDir().mkpath(kat());
}

void ProgramDir::writeKatFile(const QString& name, const QByteArray& bytes) const {
    makeKat();
    QFile f(kat(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        throw std::runtime_error("cannot write test file");
    }
}

// Throws on a character the code page lacks, so a mistyped test text cannot end up in a file as
// different bytes.
QByteArray cp1250(const QString& text) {
    QByteArray out;
    if (!toCp1250(text, out)) {
        throw std::runtime_error("text not representable in Windows-1250");
    }
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        throw std::runtime_error("cannot write test file");
    }
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<brak>");
}

void ProgramDir::writeWords(const QString& name, const QStringList& words) const {
    QByteArray bytes;
    for (const QString& w : words) {
        bytes += cp1250(w) + "\r\n";
    }
    writeKatFile(name, bytes);
}

void ProgramDir::writeIndex(const QStringList& lines) const {
    // Going through writeWords gives the index the same encoding and CR LF endings as the word
    // files.
    writeWords(QStringLiteral("kat.ini"), lines);
}

QByteArray ProgramDir::readKatFile(const QString& name) const {
    QFile f(kat(name));
    if (!f.open(QIODevice::ReadOnly)) {
        // A file that cannot be opened looks the same as an empty one here; readFile() tells the
        // two apart with its marker.
        return {};
    }
    return f.readAll();
}

void ProgramDir::copyShippedSounds() const {
    QDir().mkpath(path() + QStringLiteral("/Data"));
    for (const char* name : {"win.wav", "kill.wav", "SoundMid.mid"}) {
        QFile::copy(QStringLiteral(QUELLMAR_SOURCE_DIR "/data/Data/") + QLatin1String(name),
                    path() + QStringLiteral("/Data/") + QLatin1String(name));
    }
}

QStringList entriesOf(const QString& folder) {
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

Child::Child(const std::function<int()>& body) {
    // Text still buffered at the fork would be copied into the child and printed twice, since the
    // child flushes its own buffers before exiting.
    std::fflush(nullptr);
    m_pid = ::fork();
    if (m_pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (m_pid == 0) {
        // Stays 99 when body throws, because the assignment below is then never reached.
        int code = 99;
        try {
            code = body();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "child: exception: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "child: unknown exception\n");
        }
        // _exit does not flush stdio, so messages of the child would be lost without this.
        std::fflush(nullptr);
        // No destructors or exit handlers of the copied test process.
        ::_exit(code);
    }
}

Child::~Child() {
    // wait() resets the pid to -1 once the child is reaped. Without this test, kill(-1) would
    // signal every process the user may signal.
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

// Polls every 5 ms instead of blocking, so that the deadline can be kept. Call it once per child:
// afterwards the pid is -1, which waitpid takes to mean any child.
Child::Outcome Child::wait(int seconds) {
    Outcome outcome;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            break;
        }
        if (done < 0) {
            throw std::runtime_error("waitpid failed");
        }
        // Checked after waitpid, so a child that has already ended is reported as ended even if
        // the deadline has passed too.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            outcome.hung = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    m_pid = -1;
    // A hung child keeps the default fields, so the SIGKILL sent above is not reported as a signal
    // of its own.
    if (!outcome.hung) {
        outcome.exited = WIFEXITED(status);
        outcome.code = outcome.exited ? WEXITSTATUS(status) : -1;
        outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    return outcome;
}

std::string Child::Outcome::describe() const {
    if (hung) {
        return "still running when the wait ended (killed)";
    }
    if (exited) {
        return "exited with code " + std::to_string(code);
    }
    return std::string("killed by signal ") + std::to_string(signal) + " (" + ::strsignal(signal) + ")";
}

FileSizeLimit::FileSizeLimit(long long bytes) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) {
        throw std::runtime_error("getrlimit failed");
    }
    // Only the soft limit is lowered; with the hard limit left alone, the destructor can raise it
    // again without privileges. An unlimited value survives the cast to signed and back.
    m_softBefore = static_cast<long long>(limit.rlim_cur);
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        throw std::runtime_error("setrlimit failed");
    }
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(m_softBefore);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

Child::Outcome onSmallDisk(const QString& folder, const std::function<int()>& body) {
    Child child([&] {
        const QByteArray where = QFile::encodeName(folder);
        // The order matters: the new namespace comes first, then its mounts are made private so
        // that the tmpfs does not propagate outside, then the tmpfs itself. The mount vanishes
        // with the child's namespace, so nothing unmounts it.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", where.constData(), "tmpfs", 0, "size=256k") != 0) {
            return kCannotMount;
        }
        return body();
    });
    return child.wait();
}

bool fillDisk(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const std::vector<char> zeros(4096, 0);
    bool full = false;
    for (;;) {
        const ssize_t n = ::write(fd, zeros.data(), zeros.size());
        if (n <= 0) {
            // Other failures, such as EFBIG from a file-size limit, do not count as a full disk. A
            // short write just loops, and the next write reports the error. On the 256k tmpfs at
            // most 64 full blocks of 4096 bytes fit.
            full = n < 0 && errno == ENOSPC;
            break;
        }
    }
    ::close(fd);
    return full;
}

void makeFifo(const QString& path) {
    if (::mkfifo(QFile::encodeName(path).constData(), 0666) != 0) {
        throw std::runtime_error("mkfifo failed");
    }
}

void makeSocket(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Equality is refused too, which leaves room for the terminating zero that the zeroed address
    // supplies: with the 108 bytes of Linux, a path may have 107.
    if (static_cast<size_t>(name.size()) >= sizeof(address.sun_path)) {
        throw std::runtime_error("socket path too long");
    }
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The socket file stays after the descriptor is closed.
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    if (!bound) {
        throw std::runtime_error("cannot bind a Unix socket");
    }
}

void limitHeapGrowth(long long bytes) {
    // VmData is what RLIMIT_DATA is measured against.
    std::ifstream status("/proc/self/status");
    std::string key;
    long long kb = -1;
    while (status >> key) {
        if (key == "VmData:") {
            status >> kb;
            break;
        }
    }
    if (kb < 0) {
        throw std::runtime_error("no VmData in /proc/self/status");
    }
    // VmData is given in kB, so 20000 kB plus an allowance of 1048576 bytes gives a limit of
    // 21528576. The hard limit drops as well, so an unprivileged process cannot raise it again.
    const rlimit limit{static_cast<rlim_t>(kb * 1024 + bytes), static_cast<rlim_t>(kb * 1024 + bytes)};
    if (::setrlimit(RLIMIT_DATA, &limit) != 0) {
        throw std::runtime_error("setrlimit(RLIMIT_DATA) failed");
    }
}

QStringList makeIrregularKatFiles(const ProgramDir& dir) {
    dir.makeKat();
    // These two lie outside Kat, so that a listing of Kat shows them through the links alone.
    makeFifo(dir.path() + QStringLiteral("/fifo"));
    makeSocket(dir.path() + QStringLiteral("/socket"));
    makeFifo(dir.kat(QStringLiteral("fifo.kat")));
    const struct {
        const char* name;
        QString target;
    } links[] = {
        {"pipe.kat", dir.path() + QStringLiteral("/fifo")},
        {"socket.kat", dir.path() + QStringLiteral("/socket")},
        {"zero.kat", QStringLiteral("/dev/zero")},
        {"null.kat", QStringLiteral("/dev/null")},
    };
    QStringList names = {QStringLiteral("fifo.kat")};
    for (const auto& link : links) {
        if (!QFile::link(link.target, dir.kat(QString::fromLatin1(link.name)))) {
            throw std::runtime_error("cannot make the link " + std::string(link.name));
        }
        names.append(QString::fromLatin1(link.name));
    }
    return names;
}

int readsNotRefused(const QString& name,
                    const std::vector<std::pair<const char*, std::function<void()>>>& reads) {
    int faults = 0;
    for (const auto& [how, read] : reads) {
        try {
            // A read that returns normally is a fault. An exception other than FileError is not
            // caught here and leaves the function, ending the count.
            read();
            std::fprintf(stderr, "%s: %s read it\n", qPrintable(name), how);
            ++faults;
        } catch (const FileError& e) {
            if (!e.text().contains(name) || !e.text().contains(QStringLiteral("to nie jest zwykły plik"))) {
                std::fprintf(stderr, "%s: %s: %s\n", qPrintable(name), how, qPrintable(e.text()));
                ++faults;
            }
        }
    }
    return faults;
}

bool dropFileAccessOverrides() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0) {
        return false;
    }
    // Capabilities lie in 32-bit words: CAP_DAC_OVERRIDE is 1 and CAP_DAC_READ_SEARCH is 2, so
    // both fall in word 0, with masks 2 and 4. Starting from the sets read by capget keeps the
    // other capabilities, and clearing the permitted bit stops the process from simply re-enabling
    // these.
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        const unsigned bit = 1u << (cap % 32);
        data[cap / 32].effective &= ~bit;
        data[cap / 32].permitted &= ~bit;
        data[cap / 32].inheritable &= ~bit;
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace quellmar::test
