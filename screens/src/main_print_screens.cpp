// The main window's print setup dialog (MIB tree chosen, displayed tree)
// and its page options dialog.
#include <QPrinter>
#include <memory>

#include "main/PrintSetupDlg.h"
#include "screens/Gallery.h"

namespace {

// The dialog with its own printer, on A4 portrait, shown as if a system
// printer were selected.
struct SetupScreen : TFormVantagePrintSetupDlg {
  explicit SetupScreen(std::unique_ptr<QPrinter> p) : TFormVantagePrintSetupDlg(*p), printer(std::move(p)) {}
  std::unique_ptr<QPrinter> printer;
};

}  // namespace

KX_SCREEN(TFormVantagePrintSetupDlg, 0, 0) {
  auto printer = std::make_unique<QPrinter>();
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setPageSize(QPageSize(QPageSize::A4));
  printer->setPrinterName(QStringLiteral("Office LaserJet"));
  auto dialog = std::make_unique<SetupScreen>(std::move(printer));
  dialog->printerSelected = [](const QPrinter &) { return true; };
  dialog->nFPrintWhat = pwArbor;
  dialog->nFPrintRange = prDisplayedTree;
  return dialog;
}

KX_SCREEN(TFormVantagePrintOptionsDlg, 0, 0) {
  auto dialog = std::make_unique<TFormVantagePrintOptionsDlg>();
  dialog->setWindowTitle(QStringLiteral("Print Options (MIB Tree)"));
  const uint32_t on = kOptionChecked | kOptionDefault;
  dialog->SetCheckBoxes({{QStringLiteral("Print page header"), 1 | on},
                         {QStringLiteral("Print page header separator line"), 2 | on},
                         {QStringLiteral("Print page footer"), 3 | kOptionDefault},
                         {QStringLiteral("Print page footer separator line"), 4 | on},
                         {QStringLiteral("Print Vantage logo"), 5 | kOptionChecked}});
  return dialog;
}
