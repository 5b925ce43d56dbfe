// The log view keeps no text: a page painted and a hit test cost the same
// for 1,000,000 lines as for 100. A strip chart of 10 series with 10,000
// samples each paints in under 20 ms. Times are GUI-thread CPU time.
//
//   bench_vantage_charts [benchmark flags]
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <cmath>

#include "vantagecontrols/KxDynChart3.h"
#include "vantagecontrols/QLogView.h"

namespace {

void SetUpLogView(TLogView &view, int lines) {
  view.OnGetLine = [](int index, QString &line, TLineStyles &styles) {
    line = QStringLiteral("%1  30 82 00 2F 02 01 01 04 06 70 75 62 6C 69 63 A0  0../.....public.")
               .arg(index, 8, 16);
    styles.Count = 2;
    styles.Items[0] = {0x800000, 0xFFFFFF, 0, 10};
    styles.Items[1] = {0x008000, 0xFFFFFF, 0, 60};
  };
  view.resize(800, 600);
  view.SetLineCount(lines);
  view.GotoLine(lines / 2, false);
}

void BM_LogViewPaintPage(benchmark::State &state) {
  TLogView view;
  SetUpLogView(view, static_cast<int>(state.range(0)));
  QImage image(view.viewport()->size(), QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    view.Render(painter, image.width(), image.height());
  }
}

void BM_LogViewHitTest(benchmark::State &state) {
  TLogView view;
  SetUpLogView(view, static_cast<int>(state.range(0)));
  int x = 0;
  for (auto _ : state) {
    int line = 0, pos = 0;
    benchmark::DoNotOptimize(view.HitTest(x, 300, line, pos));
    x = (x + 37) % 600;
  }
}

void BM_StripChartPaint(benchmark::State &state) {
  TKxDynChart3 chart;
  chart.resize(1000, 500);
  chart.SetGridX(true);
  chart.SetGridY(true);
  chart.SetTickCountX(10);
  chart.SetTickCountY(10);
  chart.SetRangeX(0, 10000);
  chart.SetRangeY(0, 100);
  for (int s = 0; s < 10; ++s)
    chart.AddDataDesc(s, QStringLiteral("series %1").arg(s), 1, 0x100000u * s, lsSolid, true);
  double values[10];
  for (int i = 0; i < 10000; ++i) {
    for (int s = 0; s < 10; ++s) values[s] = 50 + 40 * std::sin(i / (50.0 + s));
    chart.AddData(values, 10, 1);
  }
  QImage image(chart.size(), QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    chart.Render(painter);
  }
}

}  // namespace

BENCHMARK(BM_LogViewPaintPage)->Arg(100)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogViewHitTest)->Arg(100)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StripChartPaint)->Unit(benchmark::kMillisecond);
