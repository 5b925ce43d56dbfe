// A 200-page report: every page decorated (header, footer, lines, logo) and
// filled with table rows in the preview, then the whole document written as
// a PDF file. Times are wall-clock; aim: under 5 s for preview and PDF.
//
//   bench_vantage_print [benchmark flags]
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QStyleFactory>
#include <QTemporaryDir>

#include "vantagecontrols/FormGeneralReport.h"
#include "vantagecontrols/FormPrintPreview.h"

namespace {

// About 71 rows fill an A4 page in the 9-point font: 200 pages.
constexpr int kRows = 14150;

// The report, shown once so that its list holds the rows.
TFormGeneralReport &Report() {
  static TFormGeneralReport *report = [] {
    auto *made = new TFormGeneralReport;
    made->setWindowTitle(QStringLiteral("Discovery Log"));
    for (int row = 0; made->Rows().size() < static_cast<size_t>(kRows); ++row)
      made->AddItem(QStringLiteral("10.%1.%2.%3").arg(row >> 16).arg((row >> 8) & 255).arg(row & 255),
                    QStringLiteral("Responded"), QStringLiteral("SNMPv2c, sysName agent-%1").arg(row));
    made->show();  // the list takes its rows when first shown
    made->hide();
    return made;
  }();
  return *report;
}

void BM_PreviewAndPdf200Pages(benchmark::State &state) {
  TFormGeneralReport &report = Report();
  QTemporaryDir dir;
  int pages = 0;
  for (auto _ : state) {
    std::unique_ptr<TFormPrintPreview> form = MakeReportPreview(report);
    pages = form->PrintPreview()->TotalPages();
    if (!form->PrintPreview()->SaveAsPDF(dir.filePath(QStringLiteral("report.pdf"))))
      state.SkipWithError("PDF not written");
  }
  state.counters["pages"] = pages;
}

BENCHMARK(BM_PreviewAndPdf200Pages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
