#pragma once

#include <sys/types.h>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quellmar::test {

// A program folder of its own for each test: Kat and Data live beside a pretend executable.
class ProgramDir {
  public:
    ProgramDir();
    QString path() const { return m_dir.path(); }
    QString kat(const QString& name = {}) const;
    // The settings key of this test's player, never the real one.
    QString settingsFile() const { return path() + QStringLiteral("/config/Brenvale/Quellmar.reg"); }
    // Creates Kat/ (and Data/ when asked).
    void makeKat() const;
    void writeKatFile(const QString& name, const QByteArray& bytes) const;
    // Writes a word file in Windows-1250, each entry followed by CR LF.
    void writeWords(const QString& name, const QStringList& words) const;
    void writeIndex(const QStringList& lines) const;
    QByteArray readKatFile(const QString& name) const;
    void copyShippedSounds() const;

  private:
    QTemporaryDir m_dir;
};

QByteArray cp1250(const QString& text);

// Writes `bytes` to `path`, making its folders; throws when it cannot.
void writeFile(const QString& path, const QByteArray& bytes);
// The bytes of `path`, or "<brak>" when it cannot be read (a missing file).
QByteArray readFile(const QString& path);

// Every name in a folder, hidden ones included, sorted.
QStringList entriesOf(const QString& folder);

// A forked copy of the test process that runs `body` and exits with its result; an exception
// escaping `body` exits with 99. Faults that would crash, hang or exhaust the test process
// (SIGBUS, a blocking open, a limit on resources) are tried in one.
class Child {
  public:
    explicit Child(const std::function<int()>& body);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    pid_t pid() const { return m_pid; }

    struct Outcome {
        bool hung = false;
        bool exited = false;
        int code = -1;
        int signal = 0;
        std::string describe() const;
    };
    // Waits for the child to end; one still running after `seconds` is killed and counts as hung.
    Outcome wait(int seconds = 60);

  private:
    pid_t m_pid = -1;
};

// Lowers the file-size limit (ulimit -f) of this process to `bytes` while it lives.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(long long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    long long m_softBefore = 0;
};

// Runs `body` in a child in which `folder` (existing, empty) is a small tmpfs of its own, in a
// private mount namespace. Mounting needs CAP_SYS_ADMIN: where it is refused the child exits
// with kCannotMount, and the test should skip.
constexpr int kCannotMount = 77;
Child::Outcome onSmallDisk(const QString& folder, const std::function<int()>& body);
// Writes a file of zeros at `path` until the file system has no room left; true when it filled.
bool fillDisk(const QString& path);

// Makes a FIFO and a bound Unix socket at the given paths.
void makeFifo(const QString& path);
void makeSocket(const QString& path);

// Kat/fifo.kat, a FIFO, and links in Kat to a FIFO, a socket, /dev/zero and /dev/null: files
// that a read would wait on or never finish, or that hold nothing. Returns their names in Kat.
QStringList makeIrregularKatFiles(const ProgramDir& dir);
// Runs each read on `name` and counts those that did not refuse it as "to nie jest zwykły plik"
// with its name, saying on standard error what each of them did instead.
int readsNotRefused(const QString& name,
                    const std::vector<std::pair<const char*, std::function<void()>>>& reads);

// Lets the heap of this process grow by at most `bytes` from now on (RLIMIT_DATA); for a child.
void limitHeapGrowth(long long bytes);

// Drops the capabilities that let root pass by mode bits, so that they stop this process; for a
// child. False when the system refuses.
bool dropFileAccessOverrides();

}  // namespace quellmar::test
