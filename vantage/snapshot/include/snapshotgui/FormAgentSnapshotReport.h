// TFormAgentSnapshotReport: the modal "Comparison report" of the compare
// window: both sides' agent, file, walk times and five counts, copied as a
// text table or printed through the print preview.
#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "kxqt/ImageList.h"

class QMenu;
class QPrinter;
class QToolButton;
class QTreeWidget;
class TFormPrintPreview;

// The counts of one side of a comparison.
struct TComparisonReport {
  std::string sAgentName;
  std::string sFileName;
  double nStartTime = 0;
  double nEndTime = 0;
  int nAll = 0;
  int nMatches = 0;
  int nMismatches = 0;
  int nOrphans = 0;
  int nSyntaxMismatches = 0;
};

class TFormAgentSnapshotReport : public QDialog {
 public:
  explicit TFormAgentSnapshotReport(QWidget *owner = nullptr);
  ~TFormAgentSnapshotReport() override;

  TComparisonReport LeftSide, RightSide;

  // Fills the nine rows from the two records (done at show).
  void FillList();
  // The column widths for a list w pixels wide from the stored widths.
  static void FitColumns(int w, int &name, int &left, int &right);
  void MenuItemCopyClick();
  void SpeedButtonPrintPreviewClick();
  // The preview with the report's page drawn (for printing or a PDF), laid
  // out on the paper of the printer chosen in the print dialog when given.
  std::unique_ptr<TFormPrintPreview> PreparePreview(const QPrinter *printer = nullptr);

  [[nodiscard]] QTreeWidget *ListViewReport() const { return list_; }
  [[nodiscard]] QString CopyText() const;

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

 private:
  void DrawPage(class QPainter &canvas, const class QRect &area);

  QTreeWidget *list_ = nullptr;
  QToolButton *print_ = nullptr;
  QMenu *menu_ = nullptr;
  kx::qt::ImageList images_{16, 16};
};
