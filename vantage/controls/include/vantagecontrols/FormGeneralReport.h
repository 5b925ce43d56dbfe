// The two general report windows other windows fill and show modally:
// TFormGeneralReport, a three-column table (name, value, comment) with an
// optional picture per row, live search, copy and print; and
// TFormGeneralReportTxt, one plain-text line per entry in a fixed-pitch font.
#pragma once

#include <QDialog>
#include <QRect>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "kxqt/ImageList.h"

class QLabel;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TButtonedEdit;
class TKxListView;
class TKxSizeGripPanel;
class TLiveSearch;

// The column widths a list W wide shows for stored widths: the name column
// at most half the list (else a third), name and value at most two thirds,
// the comment the rest less 22.
[[nodiscard]] std::array<int, 3> FitReportColumns(int listWidth, int nameWidth, int valueWidth);

// A surface that prints pages: the print preview gives one to the report.
// Coordinates are the surface's own; PrintRect is the rectangle of the
// current page that may be printed on.
class TReportPageCanvas {
 public:
  virtual ~TReportPageCanvas() = default;
  virtual QPainter &Painter() = 0;
  [[nodiscard]] virtual QRect PrintRect() const = 0;
  virtual void NewPage() = 0;
};

struct TGeneralReportRow {
  QString name, value, comment;
  int image = -1;  // index in the window's own pictures
};

class TFormGeneralReport : public QDialog {
 public:
  explicit TFormGeneralReport(QWidget *owner = nullptr);
  ~TFormGeneralReport() override;

  void SetNewColumnNames(const QString &sName, const QString &sValue, const QString &sComment);
  // The name column widens to its longest text when shown; the window then
  // keeps the stored column widths of the other report windows as they are.
  void SetNameColumnFitsText(bool on) { nameFitsText_ = on; }
  void AddItem(const QString &sName, const QString &sValue, const QString &sComment,
               const kx::qt::ImageList *images = nullptr, int nImage = -1);

  // The print button: "Nothing to do." for an empty table; otherwise the
  // table goes to OnPrintTable, by default the print dialog and the preview.
  void SpeedButtonPrintPreviewClick();
  std::function<void(TFormGeneralReport &)> OnPrintTable;
  // Draws the visible rows as a table: captions on the first page, a new
  // page whenever the next row would pass the print rectangle's bottom.
  void DrawTable(TReportPageCanvas &canvas) const;
  // "&Copy" of the list's menu: every visible row.
  void MenuItemCopyClick();

  // The data row shown at a visible row, -1 for none.
  [[nodiscard]] int DataRow(int visibleRow) const;
  // The first visible row whose name begins with text, ASCII case ignored.
  [[nodiscard]] int FindVisibleRow(const QString &text) const;
  [[nodiscard]] int VisibleRowCount() const;
  [[nodiscard]] const std::vector<TGeneralReportRow> &Rows() const { return rows_; }
  [[nodiscard]] QString ColumnCaption(int column) const;

  [[nodiscard]] TKxListView *ListViewReport() const { return list_; }
  [[nodiscard]] TButtonedEdit *SearchEdit() const { return searchEdit_; }
  [[nodiscard]] QLabel *PanelSearchStatus() const { return searchStatus_; }
  [[nodiscard]] TLiveSearch *LiveSearch() const { return search_; }
  [[nodiscard]] QToolButton *SpeedButtonPrintPreview() const { return printButton_; }
  [[nodiscard]] QPushButton *ButtonOk() const { return ok_; }

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void CreateLiveSearch();
  void ShowRows(int count);

  QToolButton *printButton_;
  TButtonedEdit *searchEdit_;
  QLabel *searchStatus_;
  TKxListView *list_;
  TKxSizeGripPanel *bottom_;
  QPushButton *ok_;
  TLiveSearch *search_ = nullptr;
  std::array<QString, 3> captions_{"Name", "Value", "Comment"};
  std::array<int, 3> widths_{100, 150, 150};
  std::vector<TGeneralReportRow> rows_;
  kx::qt::ImageList images_{16, 16};
  std::map<std::pair<const kx::qt::ImageList *, int>, int> imageCache_;
  bool shown_ = false;
  bool nameFitsText_ = false;
};

class TFormGeneralReportTxt : public QDialog {
 public:
  explicit TFormGeneralReportTxt(QWidget *owner = nullptr);
  ~TFormGeneralReportTxt() override;

  void AddItem(const QString &sName, const QString &sValue, const QString &sComment, int nNameOffset);
  [[nodiscard]] QPlainTextEdit *MemoReport() const { return memo_; }

 protected:
  void showEvent(QShowEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  QToolButton *printButton_;
  QPlainTextEdit *memo_;
  QPushButton *ok_;
  std::vector<QString> lines_;
};
