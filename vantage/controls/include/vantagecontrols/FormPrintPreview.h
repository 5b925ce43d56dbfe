// The print preview of Vantage: a window that shows the pages another window
// drew, decorates each page, zooms and pages through them, prints them with a
// progress dialog and exports them as a PDF file.
//
// Pages are recorded as pictures in tenths of a millimetre (TPrintPreview)
// and replayed on the screen, on a printer or on a PDF writer.
#pragma once

#include <QDateTime>
#include <QDialog>
#include <QFont>
#include <QListWidget>
#include <QPageLayout>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QRect>
#include <QScrollArea>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStatusBar;
class QToolButton;
class TFormGeneralReport;

enum TPreviewState { psReady, psCreating, psInserting, psPrinting };
enum TZoomState { zsZoomOther, zsZoomToWidth, zsZoomToFit };

// Holds the pages of one document in tenths of a millimetre and shows the
// current one.
class TPrintPreview : public QScrollArea {
 public:
  explicit TPrintPreview(QWidget *parent = nullptr);
  ~TPrintPreview() override;

  // The paper of the current printer, or A4 portrait.
  void UsePrinterOptions(const QPageLayout &layout);
  QString Title;

  void BeginDoc();
  void NewPage();
  void EndDoc();
  // The painter of the page being made (valid between BeginDoc and EndDoc).
  [[nodiscard]] QPainter &Canvas() { return canvas_; }
  // A font whose size in points is kept on a canvas measured in 0.1 mm.
  static void SetCanvasFont(QPainter &canvas, const QFont &font);

  [[nodiscard]] int PaperWidth() const;
  [[nodiscard]] int PaperHeight() const;
  [[nodiscard]] QRect PageBounds() const { return {0, 0, PaperWidth(), PaperHeight()}; }
  [[nodiscard]] QPageLayout PageLayout() const { return layout_; }
  [[nodiscard]] int TotalPages() const { return static_cast<int>(pages_.size()); }
  [[nodiscard]] const QPicture &Page(int number) const { return *pages_[static_cast<size_t>(number - 1)]; }
  [[nodiscard]] int CurrentPage() const { return current_; }
  void SetCurrentPage(int page);
  [[nodiscard]] int Zoom() const { return zoom_; }
  void SetZoom(int percent);
  [[nodiscard]] TZoomState ZoomState() const { return zoomState_; }
  void SetZoomState(TZoomState state);
  [[nodiscard]] TPreviewState State() const { return state_; }

  // The current printer (tests point it at a PDF file).
  [[nodiscard]] QPrinter &Printer() { return printer_; }
  // Prints where the chosen printer does: a printer of the system, or the
  // PDF file it names; with its page layout.
  void TakePrinter(const QPrinter &chosen);
  // Every page on the current printer; false when the job failed.
  bool Print();
  // Every page as a PDF file at the paper's size; false when not written.
  bool SaveAsPDF(const QString &fileName);
  // Asked before each page is printed: false cancels the remaining pages.
  std::function<bool()> OnPageProcessing;

  std::function<void()> OnNewPage, OnChange, OnBeforePrint, OnAfterPrint;
  std::function<void(int done, int total)> OnProgress;

  // Paints a page into target at the given scale (pixels per 0.1 mm).
  void DrawPage(QPainter &painter, int number, const QRectF &target) const;
  void UpdateZoom();

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  class PageView;
  class PagesClient;
  bool RunJob(bool pdf, const QString &fileName);
  void StartPage();
  void FinishPage();
  void Changed();

  QPageLayout layout_;
  QPrinter printer_;
  std::vector<std::unique_ptr<QPicture>> pages_;
  QPainter canvas_;
  PageView *view_;
  int current_ = 0;
  int zoom_ = 100;
  TZoomState zoomState_ = zsZoomOther;
  TPreviewState state_ = psReady;
};

// The strip of small pages beside the preview; a click shows that page.
class TThumbnailPreview : public QListWidget {
 public:
  explicit TThumbnailPreview(QWidget *parent = nullptr);
  void SetPreview(TPrintPreview *preview);
  // Remakes the pictures after the pages changed; marks the current page.
  // A page's picture is drawn when it first comes into sight.
  void Refresh();
  [[nodiscard]] bool PageDrawn(int page) const;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  void DrawVisiblePages();

  TPrintPreview *preview_ = nullptr;
  int shownPages_ = -1;
  QSize thumbnailSize_;
  std::vector<bool> drawn_;
};

// The small dialog shown while printing.
class TFormPrintProgress : public QDialog {
 public:
  explicit TFormPrintProgress(QWidget *owner = nullptr);
  void UpdateProgressLabel(const QString &sCaption, int nPercentage);
  void ButtonAbortClick() { bAbortIt = true; }
  bool bAbortIt = false;

  [[nodiscard]] QLabel *LabelProgress() const { return label_; }
  [[nodiscard]] QProgressBar *ProgressBar1() const { return bar_; }
  [[nodiscard]] QPushButton *ButtonAbort() const { return abort_; }

 private:
  QLabel *label_;
  QProgressBar *bar_;
  QPushButton *abort_;
};

// What the preview window needs of the program around it: the main window's
// list of files deleted at exit, the shell's "open", the clock and the
// temporary folder. The main window fills it; tests fill their own.
class TPrintPreviewHost {
 public:
  virtual ~TPrintPreviewHost() = default;
  virtual void AddTmpFileForDeletionUponExit(const QString &fileName) = 0;
  // Opens a file with the registered viewer.
  virtual void OpenFile(const QString &fileName);
  [[nodiscard]] virtual QDateTime Now() const { return QDateTime::currentDateTime(); }
  [[nodiscard]] virtual QString TempFolder() const;
};
// The host of every preview window; null keeps opened PDF files until the
// system removes them.
void SetPrintPreviewHost(TPrintPreviewHost *host);
[[nodiscard]] TPrintPreviewHost *PrintPreviewHost();

// The picture drawn as the logo of printed pages ("VANTAGE_PRINT_LOGO").
[[nodiscard]] QImage VantagePrintLogo();

class TFormPrintPreview : public QDialog {
 public:
  explicit TFormPrintPreview(QWidget *owner = nullptr);
  ~TFormPrintPreview() override;

  QString sHeaderLeft = QStringLiteral("Korinex Vantage");
  QString sHeaderCenter, sHeaderRight, sFooterLeft, sFooterCenter, sFooterRight;
  QFont HeaderFont, FooterFont, PageFont;
  QRect nPrintRectangle;
  bool bPrintHeaderSeparatorLine = false;
  bool bPrintFooterSeparatorLine = false;
  bool bPrintSeparatorRectangle = false;
  bool bPrintHeader = false;
  bool bPrintFooter = false;
  bool bPrintLogoImage = false;

  [[nodiscard]] TPrintPreview *PrintPreview() const { return preview_; }
  [[nodiscard]] TThumbnailPreview *ThumbnailPreview() const { return thumbnails_; }
  [[nodiscard]] TFormPrintProgress *ProgressDialog() const { return fppd_; }
  [[nodiscard]] QComboBox *ComboBoxZoom() const { return zoomBox_; }
  [[nodiscard]] QLineEdit *EditPage() const { return editPage_; }
  [[nodiscard]] QLabel *LabelAllPages() const { return labelAllPages_; }
  [[nodiscard]] QStatusBar *StatusBar1() const { return status_; }
  [[nodiscard]] QLabel *StatusPanel() const { return statusPanel_; }
  [[nodiscard]] QDateTime PrintingDateTime() const { return nFPrintingDateTime; }

  void SpeedButtonPrintPreviewClick();
  void SpeedButtonPdfClick();
  void ComboBoxZoomChange();
  void SpeedButtonFirstPageClick();
  void SpeedButtonPrevPageClick();
  void SpeedButtonNextPageClick();
  void SpeedButtonLastPageClick();
  void EditPageEnter();
  void EditPageExit();
  void UpdatePageCounters();
  // The PDF export's two ways, as the task dialog's links choose them.
  void SavePdf();
  void OpenPdf();

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void BuildToolbar(QWidget *bar);
  void PrintPreviewNewPage();
  void PrintPreviewChange();
  void PrintPreviewProgress(int done, int total);
  void EditPageTake();
  void ReadRegIni();
  void WriteRegIni();

  QDateTime nFPrintingDateTime;
  int nFZoom = 100;
  QString sEnterPage;
  TFormPrintProgress *fppd_;
  TPrintPreview *preview_;
  TThumbnailPreview *thumbnails_;
  QSplitter *splitter_;
  QComboBox *zoomBox_;
  QLineEdit *editPage_;
  QLabel *labelAllPages_;
  QStatusBar *status_;
  QLabel *statusPanel_;
};

// The printed report of a general report window: a preview owned by report,
// decorated with its caption, holding its table, on the printer's paper (the
// preview's own printer when null).
[[nodiscard]] std::unique_ptr<TFormPrintPreview> MakeReportPreview(TFormGeneralReport &report,
                                                                   const QPrinter *printer = nullptr);
// The report's print button: the print dialog, then the preview shown
// modally centred on the report.
void PrintReportWithPreview(TFormGeneralReport &report);
