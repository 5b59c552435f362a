// The window as the user meets it, offscreen: constructing and showing TForm1, and
// the Run command end to end (sweep, 3 x 6901 points into the Qwt charts, one
// repaint). Also the process's peak memory once a Run is done.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTest>

#include <memory>

#include "bench/bench_fakes.h"
#include "window/main_window/form1.h"

namespace {

double PeakResidentMB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
  return 0;
}

void BM_ShowWindow(benchmark::State& st) {
  for (auto _ : st) {
    auto form = std::make_unique<TForm1>();
    form->show();
    benchmark::DoNotOptimize(QTest::qWaitForWindowExposed(form.get()));
    QApplication::processEvents();
    st.PauseTiming();
    form.reset();
    QApplication::processEvents();
    st.ResumeTiming();
  }
}
BENCHMARK(BM_ShowWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RunEndToEnd(benchmark::State& st) {
  TForm1 form;
  carrier::HeadlessPrompt prompt;
  form.SetUserPrompt(&prompt);
  form.show();
  (void)QTest::qWaitForWindowExposed(&form);
  for (auto _ : st) {
    form.Button1Click();            // asks, clears, sweeps, fills the charts
    QApplication::processEvents();  // the charts' pending replot
    form.repaint();
  }
  st.counters["points_per_chart"] = static_cast<double>(form.State().recordCount);
  st.counters["peak_rss_MB"] = PeakResidentMB();
}
BENCHMARK(BM_RunEndToEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
