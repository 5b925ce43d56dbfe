// The main window's print setup dialog (MIB tree chosen, displayed tree)
// and its page options dialog.
#include <QLabel>
#include <QPrinter>
#include <memory>

#include "main/MainMibParts.h"
#include "main/PrintSetupDlg.h"
#include "main/Vantage.h"
#include "screens/Gallery.h"
#include "screens/MainWindowPicture.h"
#include "vantagecontrols/FormPrintPreview.h"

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
  printer->setPageSize(QPageSize(QPageSize::A4));
  auto dialog = std::make_unique<SetupScreen>(std::move(printer));
  dialog->LabelPrinterNameValue->setText(QStringLiteral("Office LaserJet"));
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

namespace {

// The preview of one subject of the main window; the window lives, hidden,
// as long as the picture.
std::unique_ptr<QWidget> MainPrintPreview(int page, TPrintWhat what, TPrintRange range) {
  std::unique_ptr<QWidget> screen = MainWindowPicture(page);
  auto *window = screen->findChild<TZormVT32 *>();
  if (!window) return screen;
  // The tree as displayed: the system group open, its neighbours closed.
  if (what == pwArbor) window->MibParts().GoToItem(window->MibParts().Arbor().FindArborViewItem("sysDescr"));
  TPrintPageOptions options;
  options.logo = what == pwQueryResults;
  std::unique_ptr<TFormPrintPreview> preview = window->MakePrintPreview(nullptr, what, range, options);
  if (!preview) return screen;
  screen->setParent(preview.get());
  screen->hide();
  return preview;
}

}  // namespace

KX_SCREEN(TFormPrintPreview_QueryResults, 900, 680) {
  return MainPrintPreview(0, pwQueryResults, prAll);
}

KX_SCREEN(TFormPrintPreview_MibTree, 900, 680) {
  return MainPrintPreview(1, pwArbor, prDisplayedTree);
}

KX_SCREEN(TFormPrintPreview_MibModules, 900, 680) {
  return MainPrintPreview(1, pwMibModules, prAll);
}

KX_SCREEN(TFormPrintPreview_PingResults, 900, 680) {
  return MainPrintPreview(2, pwPingResults, prAll);
}
