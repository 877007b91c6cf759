#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <deque>
#include <functional>

#include "game/WordDraw.h"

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

// Pins the draw: the clock returns what the test sets, the generator hands out a script of
// values (each taken modulo the range asked for), repeating the last one when the script ends.
class ScriptedRandom final : public DrawRandom {
  public:
    explicit ScriptedRandom(std::deque<std::uint64_t> values = {}) : m_values(std::move(values)) {}
    void seed(std::uint32_t s) override { seeds.push_back(s); }
    std::uint64_t below(std::uint64_t n) override;
    std::deque<std::uint64_t> m_values;
    std::uint64_t m_last = 0;
    std::vector<std::uint32_t> seeds;
    std::vector<std::uint64_t> ranges;
};

QByteArray cp1250(const QString& text);

// Runs `check` on the first modal dialog that opens, then closes it, while `action` runs.
void whenModalOpens(const std::function<void(class QWidget*)>& check);

}  // namespace quellmar::test
