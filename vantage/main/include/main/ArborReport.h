// TFormArborReport: the "MIB Tree Report" window: what the last rebuild of
// the main window's MIB tree counted, the module counts, the load, unload
// and rebuild times and the loaded modules; copied as text or printed
// through the print preview.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kxqt/ImageList.h"
#include "main/MibArbor.h"

class QTreeWidget;
class QMenu;
class QPrinter;
class QToolButton;
class QPushButton;
class TFormPrintPreview;

struct TArborReportRow {
  std::string caption;
  int image = -1;
  std::string value, comment;
};

// Milliseconds with two decimals and the user's decimal separator: above
// 1000 in seconds followed by " s", else followed by " ms".
[[nodiscard]] std::string FormatArborReportTime(double ms);

// The report's rows: counters, module counts, times and the loaded modules.
[[nodiscard]] std::vector<TArborReportRow> ArborReportRows(const TArborViewNodesCunters &c, int treeItems,
                                                           const std::vector<std::string> &loaded);

class TFormArborReport : public QDialog {
 public:
  TFormArborReport(std::vector<TArborReportRow> rows, QWidget *parent = nullptr);
  ~TFormArborReport() override;

  // Messages go through this runner (the tests answer them).
  std::function<void(const QString &text)> messageRunner;

  void MenuItemCopyClick();
  void SpeedButtonPrintPreviewClick();
  // The preview of the list, drawn for the printer (none: the default one).
  [[nodiscard]] std::unique_ptr<TFormPrintPreview> MakePreview(const QPrinter *printer);
  [[nodiscard]] QTreeWidget *List() const { return ListViewReport; }

 private:
  void Fill();

  std::vector<TArborReportRow> rows_;
  kx::qt::ImageList ImageListReport;
  QTreeWidget *ListViewReport = nullptr;
  QToolButton *SpeedButtonPrintPreview = nullptr;
  QPushButton *ButtonOk = nullptr;
  QMenu *PopupMenuReport = nullptr;
};
