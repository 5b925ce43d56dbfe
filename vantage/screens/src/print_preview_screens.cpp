// The print preview holding a two-page report, and its progress dialog.
#include "common/RegistryIniFile.h"
#include "screens/Gallery.h"
#include "vantagecontrols/FormGeneralReport.h"
#include "vantagecontrols/FormPrintPreview.h"

KX_SCREEN(TFormPrintPreview, 817, 662) {
  auto *report = new TFormGeneralReport;
  report->setWindowTitle(QStringLiteral("Discovery Log"));
  report->SetNewColumnNames(QStringLiteral("Agent"), QStringLiteral("Result"), QStringLiteral("Details"));
  for (int i = 1; i <= 90; ++i) {
    const bool timeout = i % 7 == 3;
    report->AddItem(QStringLiteral("127.0.0.%1").arg(i),
                    timeout ? QStringLiteral("Timeout") : QStringLiteral("Responded"),
                    timeout ? QStringLiteral("No answer after 2 retries")
                            : QStringLiteral("SNMPv2c, sysName agent-%1").arg(i));
  }
  report->show();  // the list takes its rows when first shown
  report->hide();
  // The picture shows the window at its designed size, not where the last
  // run left it.
  (void)TRegistryIniFile::VantageSettings().EraseSection("Layouts\\PrintPreview");
  std::unique_ptr<TFormPrintPreview> preview = MakeReportPreview(*report);
  // The screen keeps the window; the report goes with it.
  preview->setParent(nullptr, preview->windowFlags());
  report->setParent(preview.get(), report->windowFlags());
  return preview;
}

KX_SCREEN(TFormPrintProgress, 0, 0) {
  auto dialog = std::make_unique<TFormPrintProgress>();
  dialog->UpdateProgressLabel(QStringLiteral("Printing page 0 of 2 (0%)"), 0);
  return dialog;
}
