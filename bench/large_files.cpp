// Files no teacher makes, which must still not stall the game: a word file of one 50 MB line shown
// in the editor's word list, a 70 MB category index read for the editor's combo box and a 200 MB
// settings file read at start-up, each beside a plain read of the same file.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "categories/KatIndex.h"
#include "categories/WordList.h"
#include "files/SafeRead.h"
#include "settings/Settings.h"
#include "settings/SettingsKey.h"
#include "windows/WordListView.h"

namespace {

using quellmar::readWholeFile;

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

QString makeFile(const QString& name, const QByteArray& bytes) {
    const QString path = folder().path() + u'/' + name;
    quellmar::bench::writeFile(path, bytes);
    return path;
}

const QString& longLineFile() {
    static const QString path =
        makeFile(QStringLiteral("long.kat"), "KOT\r\n" + QByteArray(50 << 20, 'A') + "\r\nPIES\r\n");
    return path;
}

constexpr int kIndexKeys = 5000;

const QString& bigIndexFile() {
    static const QString path = [] {
        QByteArray bytes = "[KATEGORIE]\r\n";
        for (int i = 0; bytes.size() < (70 << 20); ++i) {
            bytes += "kategoria" + QByteArray::number(i) + ".kat=Kategoria numer " + QByteArray::number(i) +
                     "\r\n";
        }
        return makeFile(QStringLiteral("kat.ini"), bytes);
    }();
    return path;
}

void plainRead(benchmark::State& state, const QString& path) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(readWholeFile(path).size());
    }
}

void BM_PlainReadOfTheLongLineFile(benchmark::State& state) {
    plainRead(state, longLineFile());
}

// One paint of the word list with the long row on screen.
void BM_PaintOfTheLongRow(benchmark::State& state) {
    quellmar::WordList words;
    words.load(longLineFile());
    quellmar::WordListView view(nullptr, 13);
    view.resize(273, 361);
    view.setModel(&words);
    for (auto _ : state) {
        benchmark::DoNotOptimize(view.grab().width());
    }
}

void BM_PlainReadOfTheBigIndex(benchmark::State& state) {
    plainRead(state, bigIndexFile());
}

// The editor's lookup of every category's display name, in one reading of the index.
void BM_DisplayNamesFromTheBigIndex(benchmark::State& state) {
    QStringList keys;
    for (int i = 0; i < kIndexKeys; ++i) {
        keys.append(QStringLiteral("kategoria%1.kat").arg(i * 37));
    }
    const quellmar::KatIndex index(bigIndexFile());
    for (auto _ : state) {
        benchmark::DoNotOptimize(index.values(keys).size());
    }
}

const QString& bigSettingsFile() {
    static const QString path = [] {
        QByteArray bytes =
            "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Brenvale\\Quellmar]\r\n\"PlaySound2\"=dword:00000001\r\n"
            "\"SoundDir\"=\"/nie/ma/takiego.mid\"\r\n\r\n[HKEY_CURRENT_USER\\Inny\\Program]\r\n";
        for (int i = 0; bytes.size() < (200 << 20); ++i) {
            bytes += "\"Wartosc" + QByteArray::number(i) + "\"=\"jakis tekst numer " + QByteArray::number(i) +
                     "\"\r\n";
        }
        return makeFile(QStringLiteral("Quellmar.reg"), bytes);
    }();
    return path;
}

void BM_PlainReadOfTheBigSettings(benchmark::State& state) {
    plainRead(state, bigSettingsFile());
}

// The question the start-up asks before the music: one reading of the key.
void BM_MusicAtLaunchFromTheBigSettings(benchmark::State& state) {
    const quellmar::SettingsKey key(bigSettingsFile());
    for (auto _ : state) {
        benchmark::DoNotOptimize(quellmar::settings::musicToStartAtLaunch(key).has_value());
    }
}

}  // namespace

BENCHMARK(BM_PlainReadOfTheLongLineFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintOfTheLongRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadOfTheBigIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayNamesFromTheBigIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadOfTheBigSettings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MusicAtLaunchFromTheBigSettings)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
