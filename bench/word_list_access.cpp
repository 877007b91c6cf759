// What a screen reader costs the editor's word list: reading the rows in view (the list's child
// count, each item's name and state) and one arrow key with a reader listening (the cursor's
// and the selection's events built and their item read), on a list of four million words beside
// the same on a list of a screenful. The words come from their row numbers: the model holds
// nothing, so the figures are the view's and its accessibility's alone.
#include <benchmark/benchmark.h>

#include <QAbstractListModel>
#include <QApplication>
#include <QTest>
#include <memory>

#include "windows/WordListAccess.h"
#include "windows/WordListView.h"

namespace {

using quellmar::WordListAccess;
using quellmar::WordListView;

class NumberedWords : public QAbstractListModel {
  public:
    explicit NumberedWords(int count) : m_count(count) {}
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_count; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) {
            return {};
        }
        return QStringLiteral("WYRAZ%1").arg(index.row(), 7, 10, QLatin1Char('0'));
    }

  private:
    int m_count;
};

struct Shown {
    explicit Shown(int count) : model(count), view(nullptr, 13) {
        view.resize(273, 361);
        view.setModel(&model);
        view.setSelectionMode(QAbstractItemView::SingleSelection);
        view.show();
        view.activateWindow();
        if (!QTest::qWaitForWindowActive(&view)) {
            qFatal("the word list's window is never active");
        }
        view.setFocus();
        view.scrollTo(model.index(count / 2, 0), QAbstractItemView::PositionAtTop);
        view.setCurrentIndex(model.index(count / 2, 0));
    }
    NumberedWords model;
    WordListView view;
};

int g_read = 0;

void readTold(QAccessibleEvent* event) {
    if (QAccessibleInterface* face = event->accessibleInterface()) {
        g_read += int(face->text(QAccessible::Name).size());
    }
}

void BM_ReadRowsInView(benchmark::State& state) {
    Shown shown(int(state.range(0)));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&shown.view);
    for (auto _ : state) {
        const int count = list->childCount();
        qsizetype letters = 0;
        for (int i = 0; i < count; ++i) {
            QAccessibleInterface* item = list->child(i);
            letters += item->text(QAccessible::Name).size();
            benchmark::DoNotOptimize(item->state());
        }
        benchmark::DoNotOptimize(letters);
    }
    state.counters["items"] = list->childCount();
}

void BM_ArrowKeyWithAReader(benchmark::State& state) {
    Shown shown(int(state.range(0)));
    WordListAccess::setListener(&readTold);
    bool down = true;
    for (auto _ : state) {
        // Up and down in turns: the cursor stays among the same rows whatever the count.
        QTest::keyClick(&shown.view, down ? Qt::Key_Down : Qt::Key_Up);
        down = !down;
    }
    WordListAccess::setListener(nullptr);
    // The events' items were read: the letters of the words told, per key.
    state.counters["letters told"] = benchmark::Counter(double(g_read), benchmark::Counter::kAvgIterations);
    g_read = 0;
}

void BM_PageDownWithAReader(benchmark::State& state) {
    Shown shown(int(state.range(0)));
    WordListAccess::setListener(&readTold);
    bool down = true;
    for (auto _ : state) {
        QTest::keyClick(&shown.view, down ? Qt::Key_PageDown : Qt::Key_PageUp);
        down = !down;
    }
    WordListAccess::setListener(nullptr);
    // The events' items were read: the letters of the words told, per key.
    state.counters["letters told"] = benchmark::Counter(double(g_read), benchmark::Counter::kAvgIterations);
    g_read = 0;
}

BENCHMARK(BM_ReadRowsInView)->Arg(30)->Arg(4'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArrowKeyWithAReader)->Arg(30)->Arg(4'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageDownWithAReader)->Arg(30)->Arg(4'000'000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
