#include "support/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <stdexcept>

#include "text/Cp1250.h"

namespace quellmar::test {

ProgramDir::ProgramDir() {
    if (!m_dir.isValid()) {
        throw std::runtime_error("no temporary folder");
    }
}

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

QByteArray cp1250(const QString& text) {
    QByteArray out;
    if (!toCp1250(text, out)) {
        throw std::runtime_error("text not representable in Windows-1250");
    }
    return out;
}

void ProgramDir::writeWords(const QString& name, const QStringList& words) const {
    QByteArray bytes;
    for (const QString& w : words) {
        bytes += cp1250(w) + "\r\n";
    }
    writeKatFile(name, bytes);
}

void ProgramDir::writeIndex(const QStringList& lines) const {
    writeWords(QStringLiteral("kat.ini"), lines);
}

QByteArray ProgramDir::readKatFile(const QString& name) const {
    QFile f(kat(name));
    if (!f.open(QIODevice::ReadOnly)) {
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

std::uint64_t ScriptedRandom::below(std::uint64_t n) {
    ranges.push_back(n);
    if (!m_values.empty()) {
        m_last = m_values.front();
        m_values.pop_front();
    }
    return m_last % n;
}

void whenModalOpens(const std::function<void(QWidget*)>& check) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, check] {
        // Tool windows are modal too; only a dialog (a message box, the file dialog) counts.
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            check(modal);
            modal->close();
        }
    });
    timer->start(10);
}

}  // namespace quellmar::test
