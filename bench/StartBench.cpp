// SPDX-License-Identifier: MIT
// Start as the player gets it: the menu command on the shown main window, from the click
// to the full board on the screen. That is generation, each figure painted and shown as it
// is placed, the countdown redrawn as it falls, and the paints Start leaves to the event
// loop (the first target's text). Over the same seeds as BM_GenerateBoard, so that the two
// medians side by side give what the window adds.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <vector>

#include "BenchApplication.h"
#include "SeedSweep.h"
#include "TImage.h"
#include "Unit1.h"

namespace {

// Counts the board's paints, to show that every figure reached the screen.
class PaintCounter : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

void BM_StartToFullBoard(benchmark::State& state) {
    EnsureApplication();
    // The desktop's own sound and shell, as the player has them; Start uses neither.
    TForm1 form;
    Form1 = &form;
    unsigned seed = 1;
    form.Clock = [&seed] { return seed; };
    form.show();
    // A window that is not exposed skips its repaints, which would leave out the painting.
    for (int i = 0; i < 1000 && !(form.windowHandle() && form.windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!form.windowHandle() || !form.windowHandle()->isExposed()) {
        state.SkipWithError("the main window was never shown");
        return;
    }
    QCoreApplication::processEvents();
    PaintCounter counter;
    form.Image1->installEventFilter(&counter);

    std::vector<double> startSeconds;
    startSeconds.reserve(BoardSeeds);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        form.N2Click();
        QCoreApplication::processEvents();
        startSeconds.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        seed = NextSeed(seed);
    }
    // Each Start restarts the seconds timer; no tick may outlive the window.
    form.Timer1->stop();
    form.Image1->removeEventFilter(&counter);
    state.counters["median_ms"] = MedianMs(startSeconds);
    state.counters["board_paints"] =
        benchmark::Counter(counter.paints, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartToFullBoard)->Iterations(BoardSeeds)->Unit(benchmark::kMillisecond);

}  // namespace
