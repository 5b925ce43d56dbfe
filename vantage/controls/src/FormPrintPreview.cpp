/*
 * Records a document page by page as QPicture objects and replays these on the screen, in
 * thumbnails, on a printer or in a PDF file. BeginDoc opens the first page, NewPage closes one and
 * opens the next, and EndDoc makes the document ready; printing, saving and thumbnails wait for
 * that ready state. The preview reports back through callbacks, with which the window draws
 * headers and footers, updates its counters and shows or aborts a print job. Sizes on a page are
 * in tenths of a millimetre, and each output scales them to its own pixels. At the end, a report's
 * table is drawn through a small canvas adapter into such a preview, which is then shown modally.
 */
#include "vantagecontrols/FormPrintPreview.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPageSize>
#include <QPrintDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "common/RegistryIniFile.h"
#include "kxqt/LayoutMemory.h"
#include "kxqt/MessageBox.h"
#include "kxqt/PrintJob.h"
#include "kxqt/TaskDialog.h"
#include "vantagecontrols/FormGeneralReport.h"
#include "vantagecontrols/KxListView.h"
#include "vantagecontrols/PrintPreviewRules.h"
#include "vantagecontrols/VantageForm.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/TaskMessages.h"
#include "vantagegui/VantageImages.h"

namespace {

// The window's placement and the zoom are kept in two separate sections, so erasing the layout
// section does not touch the zoom.
constexpr char kLayoutSection[] = "Layouts\\PrintPreview";
constexpr char kPreferencesSection[] = "Preferences\\PrintPreview";
constexpr double kUnitsPerInch = 254.0;  // tenths of a millimetre
constexpr int kPageGap = 12;             // pixels around the shown page

// Kept but not owned. While it is null, Host() supplies a plain substitute.
TPrintPreviewHost *g_host = nullptr;

// Pixels per page unit on a device of this resolution.
double UnitScale(double dpi) {
  // At 96 dpi a unit is 96 / 254 = 0.378 pixels, so the 2100 units of an A4 page's width come to
  // 794 pixels.
  return dpi / kUnitsPerInch;
}

}  // namespace

// ---- pages ---------------------------------------------------------------------

// The current page, centred on a grey background with a shadow.
class TPrintPreview::PageView : public QWidget {
 public:
  explicit PageView(TPrintPreview &owner) : QWidget(&owner), owner_(owner) {}
  // UpdateZoom sets this and then resizes the view from PageSize; a change of the scale alone
  // would leave the scroll range at the old size.
  double scale = 1.0;  // pixels per page unit

  QSize PageSize() const {
    return {static_cast<int>(std::lround(owner_.PaperWidth() * scale)),
            static_cast<int>(std::lround(owner_.PaperHeight() * scale))};
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    const QSize size = PageSize();
    // Centres the page, but never closer to the left and top edge than the gap: a page 794 wide in
    // a view of 1000 starts at 103.
    const QRect page(std::max(kPageGap, (width() - size.width()) / 2),
                     std::max(kPageGap, (height() - size.height()) / 2), size.width(), size.height());
    // The order matters: the shadow first, then the sheet that covers most of it, then the page's
    // content.
    painter.fillRect(page.translated(3, 3), Qt::black);
    painter.fillRect(page, Qt::white);
    // The current page is 0 until the first page is finished; until then an empty sheet is shown.
    if (owner_.CurrentPage() >= 1) owner_.DrawPage(painter, owner_.CurrentPage(), page);
  }

 private:
  TPrintPreview &owner_;
};

// Replays the pages on a printer or a PDF writer at their paper size.
class TPrintPreview::PagesClient : public kx::qt::PrintJobClient {
 public:
  explicit PagesClient(TPrintPreview &preview) : preview_(preview) {}

  bool OnPreparePrinting(kx::qt::PrintJob &job) override {
    job.Info().minPage = 1;
    job.Info().maxPage = preview_.TotalPages();
    job.Info().documentName = preview_.Title;
    // A document without pages refuses the job here.
    return preview_.TotalPages() > 0;
  }
  void OnPrepareDevice(QPainter &, kx::qt::PrintInfo &info) override {
    Report(0);
    // An unset callback means go on. Answering false clears continuePrinting, which is how the
    // window's abort flag reaches the job.
    if (preview_.OnPageProcessing && !preview_.OnPageProcessing()) info.continuePrinting = false;
  }
  void OnPrint(QPainter &painter, kx::qt::PrintInfo &info) override {
    const QPaintDevice *device = painter.device();
    // The rectangle covers the whole sheet from its corner, not just the printable area. At 600
    // dpi an A4 page is 2100 * 600 / 254 = 4961 pixels wide.
    preview_.DrawPage(painter, info.currentPage,
                      QRectF(0, 0, preview_.PaperWidth() * UnitScale(device->logicalDpiX()),
                             preview_.PaperHeight() * UnitScale(device->logicalDpiY())));
  }
  void OnEndPrinting(QPainter &, kx::qt::PrintInfo &) override { Report(preview_.TotalPages()); }

 private:
  void Report(int done) {
    if (preview_.OnProgress) preview_.OnProgress(done, preview_.TotalPages());
  }
  TPrintPreview &preview_;
};

TPrintPreview::TPrintPreview(QWidget *parent)
    : QScrollArea(parent),
      layout_(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)),
      printer_(QPrinter::HighResolution),
      view_(new PageView(*this)) {
  // The scroll area takes ownership of the view from here on.
  setWidget(view_);
  // UpdateZoom sizes the view itself; a resizable widget would be stretched by the scroll area
  // instead.
  setWidgetResizable(false);
  setAlignment(Qt::AlignCenter);
  setFocusPolicy(Qt::StrongFocus);
  UpdateZoom();
}

TPrintPreview::~TPrintPreview() {
  // A painter has to end before the picture it paints on is destroyed, and the pages go away with
  // this object.
  if (canvas_.isActive()) canvas_.end();
}

// Takes paper size and orientation and drops the margins, as the pages are laid out over the full
// sheet. Call it before BeginDoc: the pages are recorded for the paper size of that moment, while
// DrawPage scales by the present one.
void TPrintPreview::UsePrinterOptions(const QPageLayout &layout) {
  layout_ = QPageLayout(layout.pageSize(), layout.orientation(), QMarginsF(0, 0, 0, 0));
  UpdateZoom();
}

int TPrintPreview::PaperWidth() const {
  // Tenths of a millimetre: A4 gives 2100 upright and 2970 in landscape, as the rectangle follows
  // the orientation.
  return static_cast<int>(std::lround(layout_.fullRect(QPageLayout::Millimeter).width() * 10));
}

int TPrintPreview::PaperHeight() const {
  return static_cast<int>(std::lround(layout_.fullRect(QPageLayout::Millimeter).height() * 10));
}

// Sets the font in page units, because one pixel of a recorded page is one unit: 10 points become
// 10 * 254 / 72 = 35. A font that has no point size keeps the size that PrintFont gives it.
void TPrintPreview::SetCanvasFont(QPainter &canvas, const QFont &font) {
  QFont sized = kx::qt::PrintFont(font);
  if (font.pointSizeF() > 0)
    sized.setPixelSize(static_cast<int>(std::lround(font.pointSizeF() * kUnitsPerInch / 72)));
  canvas.setFont(sized);
}

// Discards any earlier document and opens its first page, so drawing can start right after this
// call. The painter has to end before the pages are cleared, since it may still be recording into
// one of them.
void TPrintPreview::BeginDoc() {
  if (canvas_.isActive()) canvas_.end();
  pages_.clear();
  current_ = 0;
  state_ = psCreating;
  StartPage();
}

void TPrintPreview::NewPage() {
  // Outside of creating a document the call does nothing, so a finished document cannot grow by
  // accident.
  if (state_ != psCreating) return;
  FinishPage();
  StartPage();
}

void TPrintPreview::EndDoc() {
  if (state_ != psCreating) return;
  FinishPage();
  // The state has to change before Changed is called: the thumbnails refresh from that
  // notification and ignore a document that is not ready.
  state_ = psReady;
  if (current_ == 0 && !pages_.empty()) current_ = 1;
  Changed();
}

void TPrintPreview::StartPage() {
  // The page is held by pointer, so its address stays the same when the list of pages grows while
  // the painter is recording into it.
  pages_.push_back(std::make_unique<QPicture>());
  QPicture &page = *pages_.back();
  page.setBoundingRect(PageBounds());
  canvas_.begin(&page);
  canvas_.setRenderHint(QPainter::Antialiasing);
  // Set before the callback, which may choose other fonts and leave the one meant for the body.
  SetCanvasFont(canvas_, font());
  // Runs when the page is already in the list and open for drawing; the page number in the
  // window's footer relies on this.
  if (OnNewPage) OnNewPage();
  Changed();
}

void TPrintPreview::FinishPage() {
  if (canvas_.isActive()) canvas_.end();
  // The first finished page becomes the current one, so page 1 can be seen while the rest is still
  // being made, and a page is not shown before its recording has ended.
  if (current_ == 0) current_ = 1;
}

void TPrintPreview::Changed() {
  view_->update();
  if (OnChange) OnChange();
}

void TPrintPreview::SetCurrentPage(int page) {
  // A page out of range or already current changes nothing and notifies nobody. This also ends the
  // round trip from a thumbnail to the preview and back to the thumbnails.
  if (page < 1 || page > TotalPages() || page == current_) return;
  current_ = page;
  // A newly chosen page starts at its top, wherever the last one was scrolled to.
  verticalScrollBar()->setValue(0);
  Changed();
}

// The percentage is held between 10 and 1000, so 5 becomes 10. Choosing one leaves the modes that
// follow the window's size.
void TPrintPreview::SetZoom(int percent) {
  zoom_ = std::clamp(percent, 10, 1000);
  zoomState_ = zsZoomOther;
  UpdateZoom();
}

void TPrintPreview::SetZoomState(TZoomState state) {
  zoomState_ = state;
  UpdateZoom();
}

// Computes the scale for the present mode and then resizes the view. It has to run after any
// change of paper, zoom or viewport size.
void TPrintPreview::UpdateZoom() {
  const double screen = UnitScale(logicalDpiX());
  const QSize room = viewport()->size() - QSize(2 * kPageGap, 2 * kPageGap);
  // The lower bound of 1 keeps the scale above zero when the viewport is smaller than the gaps.
  const double toWidth = std::max(1, room.width()) / static_cast<double>(PaperWidth());
  const double toHeight = std::max(1, room.height()) / static_cast<double>(PaperHeight());
  switch (zoomState_) {
    case zsZoomToWidth: {
      // The width is taken as if the vertical scroll bar were not there, less
      // the bar's width when the page is then taller than the area: decided
      // from the bar's own state, the page's width made the bar come and go,
      // which changed the width again, without end.
      QScrollBar *vertical = verticalScrollBar(), *horizontal = horizontalScrollBar();
      const int bar = vertical->sizeHint().width();
      const int fullWidth = viewport()->width() + (vertical->isVisible() ? vertical->width() : 0);
      const int fullHeight = viewport()->height() + (horizontal->isVisible() ? horizontal->height() : 0);
      // For example, with a full width of 824 and a height of 700, A4 gives 800 / 2100 = 0.381 and
      // a page 1131 high. With the gaps that exceeds 700, so a bar of 16 is taken off and the
      // scale becomes 784 / 2100 = 0.373.
      const double unbarred = std::max(1, fullWidth - 2 * kPageGap) / static_cast<double>(PaperWidth());
      if (PaperHeight() * unbarred + 2 * kPageGap > fullHeight)
        view_->scale = std::max(1, fullWidth - bar - 2 * kPageGap) / static_cast<double>(PaperWidth());
      else
        view_->scale = unbarred;
      break;
    }
    case zsZoomToFit:
      // The smaller of the two factors is the one at which both width and height fit.
      view_->scale = std::min(toWidth, toHeight);
      break;
    case zsZoomOther:
      // 100 percent is the paper's real size by the screen's logical resolution.
      view_->scale = screen * zoom_ / 100.0;
      break;
  }
  const QSize page = view_->PageSize() + QSize(2 * kPageGap, 2 * kPageGap);
  // The view is at least as large as the viewport, so the grey background fills the window and
  // paintEvent can centre a small page.
  view_->resize(page.expandedTo(viewport()->size()));
  view_->update();
}

void TPrintPreview::resizeEvent(QResizeEvent *event) {
  QScrollArea::resizeEvent(event);
  // Follows the base class, so that the new viewport size is used; the modes that fit the page
  // depend on it.
  UpdateZoom();
}

// Replays one page into the target rectangle, which is given in the painter's own coordinates.
// Screen, thumbnails, printer and PDF output all go through here. A number out of range draws
// nothing.
void TPrintPreview::DrawPage(QPainter &painter, int number, const QRectF &target) const {
  if (number < 1 || number > TotalPages()) return;
  painter.save();
  // The clip is set before the translation because the target is still in the caller's coordinates
  // here.
  painter.setClipRect(target);
  painter.translate(target.topLeft());
  // A picture plays itself scaled by the device's resolution over its own;
  // the target already holds the page in device pixels.
  static const QPicture resolution;
  const QPaintDevice *device = painter.device();
  // At 600 dpi the target of an A4 page is 4961 wide, a factor of 2.362 per unit. Playing the
  // picture would enlarge it again by 600 / 96 if the picture has 96 dpi; the factor 96 / 600
  // takes that back and leaves 2.362.
  painter.scale(target.width() / PaperWidth() * resolution.logicalDpiX() / device->logicalDpiX(),
                target.height() / PaperHeight() * resolution.logicalDpiY() / device->logicalDpiY());
  painter.drawPicture(0, 0, Page(number));
  painter.restore();
}

// Runs one job at a time: the state stays psPrinting until the end, so a second call in the
// meantime returns false. A document that is still being made or has no pages is refused as well.
bool TPrintPreview::RunJob(bool pdf, const QString &fileName) {
  if (state_ != psReady || pages_.empty()) return false;
  state_ = psPrinting;
  PagesClient client(*this);
  bool done = false;
  if (pdf) {
    // This path does not call OnBeforePrint and OnAfterPrint, so the progress window does not open
    // for an export.
    done = kx::qt::PrintToPdf(client, fileName, layout_);
  } else {
    // Full page puts the origin at the corner of the paper, which the rectangle in OnPrint takes
    // for granted.
    printer_.setFullPage(true);
    printer_.setPageLayout(layout_);
    if (!Title.isEmpty()) printer_.setDocName(Title);
    if (OnBeforePrint) OnBeforePrint();
    // A printer that prints to a PDF file writes it as the PDF export does:
    // the system's writer reports no failed write, so a full disk or a file
    // that cannot be replaced would pass for a printed document.
    if (printer_.outputFormat() == QPrinter::PdfFormat)
      done = kx::qt::PrintToPdf(client, printer_.outputFileName(), layout_);
    else
      done = kx::qt::PrintToPrinter(client, printer_, nullptr);
    // Called after a failed job as well, so that whatever OnBeforePrint opened is closed again.
    if (OnAfterPrint) OnAfterPrint();
  }
  // The document becomes ready again whatever the result, so a failed job can be repeated.
  state_ = psReady;
  return done;
}

bool TPrintPreview::Print() {
  return RunJob(false, {});
}

bool TPrintPreview::SaveAsPDF(const QString &fileName) {
  return RunJob(true, fileName);
}

// ---- thumbnails ------------------------------------------------------------------

TThumbnailPreview::TThumbnailPreview(QWidget *parent) : QListWidget(parent) {
  setViewMode(QListView::IconMode);
  setFlow(QListView::TopToBottom);
  setWrapping(false);
  setMovement(QListView::Static);
  setResizeMode(QListView::Adjust);
  setIconSize(QSize(100, 141));
  setSpacing(6);
  // Rows count from 0 and pages from 1. Row -1, meaning no selection, is passed over.
  connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
    if (preview_ && row >= 0) preview_->SetCurrentPage(row + 1);
  });
}

void TThumbnailPreview::SetPreview(TPrintPreview *preview) {
  preview_ = preview;
  Refresh();
}

// Called after every change in the preview. The entries are rebuilt only when the number of pages
// has changed; otherwise just the selection follows the current page.
void TThumbnailPreview::Refresh() {
  if (!preview_ || preview_->State() != psReady) return;
  if (shownPages_ != preview_->TotalPages()) {
    shownPages_ = preview_->TotalPages();
    // Clearing and refilling the list changes its current row, which would otherwise call back
    // into SetCurrentPage.
    const QSignalBlocker block(this);
    clear();
    // The smaller factor keeps the whole page inside the icon: for A4 the height decides, 141 /
    // 2970, and the width comes to 99 of the 100 pixels.
    const double scale = std::min(iconSize().width() / static_cast<double>(preview_->PaperWidth()),
                                  iconSize().height() / static_cast<double>(preview_->PaperHeight()));
    thumbnailSize_ = QSize(static_cast<int>(preview_->PaperWidth() * scale),
                           static_cast<int>(preview_->PaperHeight() * scale));
    // A blank page until the page is drawn: the pages are drawn as they come
    // into sight (a results pane of 100,000 lines has some 1,600 pages).
    QPixmap blank(thumbnailSize_);
    blank.fill(Qt::white);
    {
      QPainter painter(&blank);
      painter.setPen(Qt::darkGray);
      painter.drawRect(blank.rect().adjusted(0, 0, -1, -1));
    }
    const QIcon blankIcon(blank);
    // One flag per page, all unset, so that each page is drawn once when it first comes into
    // sight.
    drawn_.assign(static_cast<size_t>(std::max(shownPages_, 0)), false);
    for (int page = 1; page <= shownPages_; ++page)
      addItem(new QListWidgetItem(blankIcon, QString::number(page)));
  }
  // This selection follows the preview and must not be reported back to it as a choice of the
  // user.
  const QSignalBlocker block(this);
  setCurrentRow(preview_->CurrentPage() - 1);
  viewport()->update();
}

void TThumbnailPreview::DrawVisiblePages() {
  if (!preview_ || preview_->State() != psReady) return;
  const QRect seen = viewport()->rect();
  for (int row = 0; row < count() && row < static_cast<int>(drawn_.size()); ++row) {
    if (drawn_[static_cast<size_t>(row)]) continue;
    QListWidgetItem *entry = item(row);
    // Both rectangles are in viewport coordinates, so a page that shows only in part is drawn too.
    if (!visualItemRect(entry).intersects(seen)) continue;
    // Marked before the drawing, because setting the icon below asks for another repaint, which
    // would otherwise find the page undrawn and start over.
    drawn_[static_cast<size_t>(row)] = true;
    QPixmap picture(thumbnailSize_);
    picture.fill(Qt::white);
    {
      QPainter painter(&picture);
      painter.setRenderHint(QPainter::Antialiasing);
      preview_->DrawPage(painter, row + 1, QRectF(QPointF(0, 0), thumbnailSize_));
      painter.setPen(Qt::darkGray);
      painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    }
    // The page stays readable when selected; its number shows the selection.
    QIcon icon(picture);
    icon.addPixmap(picture, QIcon::Selected);
    entry->setIcon(icon);
  }
}

void TThumbnailPreview::paintEvent(QPaintEvent *event) {
  // Runs before the base class paints, so that pages just scrolled into sight appear in this same
  // paint.
  DrawVisiblePages();
  QListWidget::paintEvent(event);
}

// Takes a page number from 1; numbers outside the list give false.
bool TThumbnailPreview::PageDrawn(int page) const {
  return page >= 1 && page <= static_cast<int>(drawn_.size()) && drawn_[static_cast<size_t>(page - 1)];
}

// ---- progress --------------------------------------------------------------------

TFormPrintProgress::TFormPrintProgress(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
  setWindowTitle(QStringLiteral("Printing Progress"));
  setFixedSize(ScaleForDpi(383), ScaleForDpi(138));
  auto *frame = new QFrame(this);
  frame->setFrameShape(QFrame::Box);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);
  auto *layout = new QVBoxLayout(frame);
  layout->setContentsMargins(16, 14, 16, 12);
  label_ = new QLabel(QStringLiteral("Printing"), frame);
  bar_ = new QProgressBar(frame);
  bar_->setRange(0, 100);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  auto *bevel = new QFrame(frame);
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  abort_ = new QPushButton(QStringLiteral("&Abort"), frame);
  connect(abort_, &QPushButton::clicked, this, [this] { ButtonAbortClick(); });
  layout->addWidget(label_);
  layout->addWidget(bar_);
  layout->addStretch();
  layout->addWidget(bevel);
  auto *buttons = new QHBoxLayout();
  buttons->addStretch();
  buttons->addWidget(abort_);
  layout->addLayout(buttons);
}

void TFormPrintProgress::UpdateProgressLabel(const QString &sCaption, int nPercentage) {
  QString text = sCaption;
  if (bAbortIt) text += QStringLiteral(" - Printing is aborted");
  label_->setText(text);
  bar_->setValue(nPercentage);
  // repaint draws at once, whereas update would wait for the event loop, which a running print job
  // may not return to in time.
  label_->repaint();
  bar_->repaint();
}

// ---- host ------------------------------------------------------------------------

void TPrintPreviewHost::OpenFile(const QString &fileName) {
  // The conversion from a local path takes care of characters that have a meaning in a URL, such
  // as "#".
  QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

QString TPrintPreviewHost::TempFolder() const {
  return QDir::tempPath();
}

// The caller keeps ownership, so the host must live as long as it is set. Passing null returns to
// the plain host.
void SetPrintPreviewHost(TPrintPreviewHost *host) {
  g_host = host;
}

TPrintPreviewHost *PrintPreviewHost() {
  return g_host;
}

namespace {

// The program's own host when none was set: opens, keeps nothing.
TPrintPreviewHost &Host() {
  // Supplies just the one function and inherits the rest, so temporary files are not remembered
  // under this host. Being static, it outlives any reference handed out.
  struct Plain : TPrintPreviewHost {
    void AddTmpFileForDeletionUponExit(const QString &) override {}
  };
  static Plain plain;
  return g_host ? *g_host : plain;
}

}  // namespace

QImage VantagePrintLogo() {
  // Drawn at the first call and then reused, since each page with a logo asks for it.
  static const QImage logo = [] {
    QImage picture(224, 200, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // A stylised lookout: a rising arc over three signal bars.
    painter.setPen(QPen(QColor(0x1F, 0x4E, 0x8C), 10, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree: this one starts at 30 degrees and spans 120.
    painter.drawArc(QRect(32, 20, 160, 160), 30 * 16, 120 * 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2E, 0x7D, 0x32));
    // All three bars end at 150: the first starts at 110 and is 40 high, the last starts at 66 and
    // is 84 high.
    for (int bar = 0; bar < 3; ++bar) painter.drawRect(72 + bar * 30, 110 - bar * 22, 20, 40 + bar * 22);
    painter.setPen(QColor(0x1F, 0x4E, 0x8C));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(30);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 158, 224, 40), Qt::AlignCenter, QStringLiteral("VANTAGE"));
    // Ended by hand because the painter is still in scope when the picture is converted and
    // returned.
    painter.end();
    return picture.convertToFormat(QImage::Format_Indexed8);
  }();
  return logo;
}

// ---- the window ------------------------------------------------------------------

TFormPrintPreview::TFormPrintPreview(QWidget *owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("Print Preview"));
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  // Taken once for the window, so all pages of a document carry the same date and time.
  nFPrintingDateTime = Host().Now();
  fppd_ = new TFormPrintProgress(this);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto *bar = new QWidget(this);
  bar->setFixedHeight(ScaleForDpi(29));
  layout->addWidget(bar);
  splitter_ = new QSplitter(this);
  thumbnails_ = new TThumbnailPreview(splitter_);
  preview_ = new TPrintPreview(splitter_);
  splitter_->addWidget(thumbnails_);
  splitter_->addWidget(preview_);
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({ScaleForDpi(161), ScaleForDpi(656)});
  layout->addWidget(splitter_, 1);
  status_ = new QStatusBar(this);
  status_->setSizeGripEnabled(true);
  statusPanel_ = new QLabel(status_);
  statusPanel_->setMinimumWidth(ScaleForDpi(50));
  status_->addWidget(statusPanel_);
  layout->addWidget(status_);
  // Creates the page edit, the zoom box and the page count label, which the change callback writes
  // to; it therefore comes before the callbacks are set.
  BuildToolbar(bar);
  thumbnails_->SetPreview(preview_);
  resize(ScaleForDpi(817), ScaleForDpi(662));

  HeaderFont = FooterFont = PageFont = preview_->font();
  nPrintRectangle = preview_->PageBounds();
  // The callbacks are connected last, when all the widgets they touch exist. They capture this
  // window, whose splitter holds the preview.
  preview_->OnNewPage = [this] { PrintPreviewNewPage(); };
  preview_->OnChange = [this] { PrintPreviewChange(); };
  preview_->OnBeforePrint = [this] { fppd_->show(); };
  preview_->OnAfterPrint = [this] { fppd_->hide(); };
  preview_->OnProgress = [this](int done, int total) { PrintPreviewProgress(done, total); };
  // Answering false stops the job, so an abort takes effect the next time the job asks.
  preview_->OnPageProcessing = [this] { return !fppd_->bAbortIt; };
}

TFormPrintPreview::~TFormPrintPreview() = default;

void TFormPrintPreview::BuildToolbar(QWidget *bar) {
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(3);
  RegisterVantageImages();
  static kx::qt::ImageList actions;
  // The list is shared by all preview windows and loaded once; if it is still empty, the next
  // window tries again.
  if (actions.Count() == 0) (void)LoadImageListFromResource(actions, "ACTIONS_IMAGE_LIST_MODERN", 0x808080);
  auto button = [&](const char *hint, QIcon icon, bool flat, auto handler) {
    auto *b = new QToolButton(bar);
    b->setToolTip(QString::fromLatin1(hint));
    b->setIcon(icon);
    b->setAutoRaise(flat);
    b->setFixedSize(ScaleForDpi(25), ScaleForDpi(25));
    connect(b, &QToolButton::clicked, this, handler);
    row->addWidget(b);
    return b;
  };
  auto actionIcon = [&](int index, QStyle::StandardPixmap fallback) {
    // When the image list lacks the index, for instance because it did not load, a standard icon
    // of the style takes its place.
    return index < actions.Count() ? actions.Icon(index) : style()->standardIcon(fallback);
  };
  button("Print all pages", actionIcon(aiPrint, QStyle::SP_DialogSaveButton), false,
         [this] { SpeedButtonPrintPreviewClick(); });
  button("Save as PDF", actionIcon(aiPdf, QStyle::SP_FileIcon), false, [this] { SpeedButtonPdfClick(); });
  zoomBox_ = new QComboBox(bar);
  zoomBox_->setToolTip(QStringLiteral("Zoom"));
  for (const TZoomEntry &entry : PreviewZoomEntries())
    zoomBox_->addItem(QString::fromLatin1(entry.caption), entry.tag);
  zoomBox_->setCurrentIndex(PreviewZoomEntryIndex(100).value_or(0));
  // activated comes only from a choice by the user and not from setCurrentIndex, so code that sets
  // the box has to call ComboBoxZoomChange itself.
  connect(zoomBox_, &QComboBox::activated, this, [this] { ComboBoxZoomChange(); });
  row->addWidget(zoomBox_);
  row->addSpacing(8);
  row->addWidget(new QLabel(QStringLiteral("Page"), bar));
  button("First page", style()->standardIcon(QStyle::SP_MediaSkipBackward), true,
         [this] { SpeedButtonFirstPageClick(); });
  button("Previous page", style()->standardIcon(QStyle::SP_MediaSeekBackward), true,
         [this] { SpeedButtonPrevPageClick(); });
  editPage_ = new QLineEdit(bar);
  editPage_->setToolTip(QStringLiteral("Current page"));
  editPage_->setFixedWidth(ScaleForDpi(40));
  editPage_->setAlignment(Qt::AlignRight);
  // Lets eventFilter see the edit's focus changes and keys before the edit handles them.
  editPage_->installEventFilter(this);
  row->addWidget(editPage_);
  labelAllPages_ = new QLabel(QStringLiteral("of 1"), bar);
  row->addWidget(labelAllPages_);
  button("Next page", style()->standardIcon(QStyle::SP_MediaSeekForward), true,
         [this] { SpeedButtonNextPageClick(); });
  button("Last page", style()->standardIcon(QStyle::SP_MediaSkipForward), true,
         [this] { SpeedButtonLastPageClick(); });
  row->addStretch();
  auto *close = new QPushButton(QStringLiteral("&Close"), bar);
  // Otherwise the dialog could treat this as its default button and close on Enter.
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  row->addWidget(close);
}

// Draws the frame of a page that was just opened: rectangle or lines, header, footer and logo,
// each if switched on. The options and fonts must be set before BeginDoc, as the first page is
// opened there.
void TFormPrintPreview::PrintPreviewNewPage() {
  QPainter &canvas = preview_->Canvas();
  canvas.setPen(QPen(Qt::black, 0));
  canvas.setBrush(Qt::NoBrush);
  const int w = preview_->PaperWidth(), h = preview_->PaperHeight();
  // Leaves a margin of 100 units, one centimetre, on each side; on A4 the area runs from 100 to
  // 2000 across and from 100 to 2870 down.
  nPrintRectangle = QRect(QPoint(100, 100), QPoint(w - 100, h - 100));
  const int left = nPrintRectangle.left(), top = nPrintRectangle.top();
  const int right = nPrintRectangle.right(), bottom = nPrintRectangle.bottom();
  if (bPrintSeparatorRectangle) canvas.drawRect(nPrintRectangle);
  if (bPrintHeaderSeparatorLine) canvas.drawLine(left, top - 2, right, top - 2);
  if (bPrintFooterSeparatorLine) canvas.drawLine(left, bottom + 2, right, bottom + 2);
  auto textAt = [&canvas](int x, int y, const QString &text) {
    canvas.drawText(x, y + canvas.fontMetrics().ascent(), text);
  };
  if (bPrintHeader) {
    // The font comes before the measuring, since the height and the width of the right-hand text
    // depend on it.
    TPrintPreview::SetCanvasFont(canvas, HeaderFont);
    const int th = canvas.fontMetrics().height();
    // One and a half lines above the print area: with a text height of 40 the text begins 60 above
    // it and ends 20 above it.
    const int y = top - th * 3 / 2;
    textAt(left, y, sHeaderLeft);
    textAt(right - canvas.fontMetrics().horizontalAdvance(sHeaderRight), y, sHeaderRight);
  }
  if (bPrintFooter) {
    TPrintPreview::SetCanvasFont(canvas, FooterFont);
    const int th = canvas.fontMetrics().height();
    const int y = bottom + th / 2;
    const QLocale locale;
    textAt(left, y,
           locale.toString(nFPrintingDateTime.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
               locale.toString(nFPrintingDateTime.time(), QLocale::LongFormat));
    // The page is already counted and later ones do not exist yet, so the total at this moment is
    // this page's number.
    const QString page = QStringLiteral("Page %1").arg(preview_->TotalPages());
    textAt(right - canvas.fontMetrics().horizontalAdvance(page), y, page);
  }
  if (bPrintLogoImage) {
    const QImage logo = VantagePrintLogo();
    // The logo's pixels are taken as page units, so it measures 2.24 by 2 centimetres. It is drawn
    // before the body, which can run over it.
    canvas.drawImage(QRect(right - logo.width(), top + 2, logo.width(), logo.height()), logo);
  }
  // Has to come last: the body that follows is measured and drawn with the font left here.
  TPrintPreview::SetCanvasFont(canvas, PageFont);
  canvas.setBrush(Qt::NoBrush);
}

void TFormPrintPreview::PrintPreviewChange() {
  UpdatePageCounters();
  thumbnails_->Refresh();
  // Keeps the program responsive while a long document is made. It also means that clicks and key
  // presses can arrive in the middle of the work, so the handlers have to check the preview's
  // state.
  if (preview_->State() == psCreating || preview_->State() == psInserting)
    QCoreApplication::processEvents();
}

void TFormPrintPreview::UpdatePageCounters() {
  const int current = preview_->CurrentPage(), total = preview_->TotalPages();
  editPage_->setText(QString::number(current));
  // Leaving the edit takes what the user typed since the edit last showed
  // the current page: the page buttons leave the focus in the edit, so a
  // page typed after one of them is taken as well.
  sEnterPage = editPage_->text();
  labelAllPages_->setText(QStringLiteral("of %1").arg(total));
  statusPanel_->setText(QStringLiteral("Page %1 of %2").arg(current).arg(total));
}

void TFormPrintPreview::PrintPreviewProgress(int done, int total) {
  fppd_->UpdateProgressLabel(PrintProgressText(done, total), PrintProgressPercent(done, total));
}

void TFormPrintPreview::SpeedButtonPrintPreviewClick() {
  // While a document is being made or printed, the click only returns the focus to the pages.
  if (preview_->State() == psReady) {
    // An abort ends one job; the next print starts anew.
    fppd_->bAbortIt = false;
    fppd_->UpdateProgressLabel(QStringLiteral("Printing"), 0);
    if (!preview_->Print())
      kx::qt::MessageBox(this, QStringLiteral("The document could not be printed."), windowTitle(),
                         kx::qt::MB_OK | kx::qt::MB_ICONERROR);
  }
  preview_->setFocus();
}

void TFormPrintPreview::SpeedButtonPdfClick() {
  kx::qt::TaskDialogSpec spec;
  spec.title = QStringLiteral("Save or Open PDF");
  spec.icon = kx::qt::TaskIcon::Question;
  spec.mainInstruction = QStringLiteral("Would you like to save a PDF file or open a PDF file.");
  spec.content = QStringLiteral(
      "Would you like to save a PDF file or open a PDF file that is saved to a temporary location and "
      "temporary "
      "name? Tempory files will be deleted upon application exit");
  spec.commonButtons = kx::qt::TaskButtonCancel;
  spec.commandLinks = true;
  spec.buttons = {{100, QStringLiteral("Save\nSave PDF file and open.")},
                  {101, QStringLiteral("Open\nOpen PDF file (using temporary file).")}};
  spec.defaultButton = 100;
  kx::qt::TaskDialog dialog(spec, this);
  const int result = dialog.exec();
  // 100 and 101 are the buttons' numbers from the specification above; cancelling gives neither
  // and nothing happens.
  if (result == 100) SavePdf();
  if (result == 101) OpenPdf();
}

void TFormPrintPreview::SavePdf() {
  TFileDialogComponent dialog;
  dialog.DefaultExt = QStringLiteral("pdf");
  dialog.Filter = QStringLiteral("PDF File (*.pdf)|*.pdf|All Files (*.*)|*.*");
  // A cancelled dialog ends the action without a message.
  if (!ExecuteSaveDialog(dialog, this)) return;
  if (!preview_->SaveAsPDF(dialog.FileName)) {
    kx::qt::MessageBox(this, QStringLiteral("Could not write the file %1.").arg(dialog.FileName),
                       windowTitle(), kx::qt::MB_OK | kx::qt::MB_ICONERROR);
    return;
  }
  // Reached only after a successful write, so a file that could not be written is not opened.
  Host().OpenFile(dialog.FileName);
}

void TFormPrintPreview::OpenPdf() {
  TPrintPreviewHost &host = Host();
  const std::optional<QString> file = CreateTempPdfFile(host.TempFolder(), host.Now());
  if (!file) {
    kx::qt::MessageBox(this,
                       QStringLiteral("Could not generate temporary file. Please click PDF button again."),
                       windowTitle(), kx::qt::MB_OK | kx::qt::MB_ICONERROR);
    return;
  }
  // The file is the program's from its creation: it goes at exit even when
  // writing it fails.
  host.AddTmpFileForDeletionUponExit(*file);
  if (!preview_->SaveAsPDF(*file)) {
    kx::qt::MessageBox(this, QStringLiteral("Could not write the file %1.").arg(*file), windowTitle(),
                       kx::qt::MB_OK | kx::qt::MB_ICONERROR);
    return;
  }
  host.OpenFile(*file);
}

void TFormPrintPreview::ComboBoxZoomChange() {
  // The tag is stored with each entry: 1 fits the width, 2 fits the whole page, and from 50 on it
  // is the percentage itself, so 150 means 150 percent. Other tags leave the zoom alone.
  const int tag = zoomBox_->currentData().toInt();
  if (tag == 1)
    preview_->SetZoomState(zsZoomToWidth);
  else if (tag == 2)
    preview_->SetZoomState(zsZoomToFit);
  else if (tag >= 50)
    preview_->SetZoom(tag);
}

void TFormPrintPreview::SpeedButtonFirstPageClick() {
  preview_->SetCurrentPage(1);
  // Needed although the preview reports its changes: when page 1 is already current there is no
  // report, and text typed into the edit would stay there.
  UpdatePageCounters();
}

void TFormPrintPreview::SpeedButtonPrevPageClick() {
  if (preview_->CurrentPage() > 1) preview_->SetCurrentPage(preview_->CurrentPage() - 1);
  UpdatePageCounters();
}

void TFormPrintPreview::SpeedButtonNextPageClick() {
  if (preview_->CurrentPage() < preview_->TotalPages()) preview_->SetCurrentPage(preview_->CurrentPage() + 1);
  UpdatePageCounters();
}

void TFormPrintPreview::SpeedButtonLastPageClick() {
  // In a document without pages this asks for page 0, which SetCurrentPage refuses.
  preview_->SetCurrentPage(preview_->TotalPages());
  UpdatePageCounters();
}

// Goes to the page typed in. Text that gives no page is simply replaced by the current number, as
// the counters are written in either case.
void TFormPrintPreview::EditPageTake() {
  if (const std::optional<int> page = PageFromEditText(editPage_->text(), preview_->TotalPages()))
    preview_->SetCurrentPage(*page);
  UpdatePageCounters();
}

void TFormPrintPreview::EditPageEnter() {
  sEnterPage = editPage_->text();
}

void TFormPrintPreview::EditPageExit() {
  // Text that is unchanged since the edit was entered or last updated is not taken, so just
  // passing through the edit does not move the preview.
  if (editPage_->text() != sEnterPage) EditPageTake();
}

bool TFormPrintPreview::eventFilter(QObject *watched, QEvent *event) {
  if (watched == editPage_) {
    if (event->type() == QEvent::FocusIn) EditPageEnter();
    if (event->type() == QEvent::FocusOut) EditPageExit();
    if (event->type() == QEvent::KeyPress) {
      auto *key = static_cast<QKeyEvent *>(event);
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        EditPageTake();
        QApplication::beep();
        // The key ends here and does not reach the dialog, where Enter could press a default
        // button.
        return true;
      }
      // Keys without text, such as the arrows, go on to the edit. Pasted text is not checked here;
      // it is judged as a whole when the page is taken.
      if (key->text().isEmpty() || key->matches(QKeySequence::Paste)) return false;  // moves, paste
      // Backspace is passed as character 8 explicitly, so the check does not depend on the text
      // the platform gives that key.
      const QChar typed = key->key() == Qt::Key_Backspace ? QChar(8) : key->text().front();
      if (!PageEditAccepts(typed)) {
        QApplication::beep();
        // A refused character is swallowed, so it never appears in the edit.
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFormPrintPreview::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // A spontaneous event comes from the window system, for instance after minimising; the stored
  // placement must not be applied again then.
  if (event->spontaneous()) return;
  ReadRegIni();
  UpdatePageCounters();
  thumbnails_->Refresh();
  // A stored zoom that matches no entry leaves both the box and the preview as they are.
  if (const std::optional<int> entry = PreviewZoomEntryIndex(nFZoom)) {
    zoomBox_->setCurrentIndex(*entry);
    ComboBoxZoomChange();
  }
  preview_->setFocus();
}

void TFormPrintPreview::hideEvent(QHideEvent *event) {
  QDialog::hideEvent(event);
  if (event->spontaneous()) return;
  // With no entry selected, 100 is stored.
  nFZoom = zoomBox_->currentIndex() >= 0 ? zoomBox_->currentData().toInt() : 100;
  WriteRegIni();
}

void TFormPrintPreview::resizeEvent(QResizeEvent *event) {
  QDialog::resizeEvent(event);
  preview_->UpdateZoom();
}

// Tries the full window placement first and falls back to the four single values, but only when a
// width was stored. With neither, the window keeps the size from its constructor.
void TFormPrintPreview::ReadRegIni() {
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  const int top = ini.ReadInteger(kLayoutSection, "Top", ScaleForDpi(20));
  const int left = ini.ReadInteger(kLayoutSection, "Left", ScaleForDpi(20));
  const int width = ini.ReadInteger(kLayoutSection, "Width", ScaleForDpi(300));
  const int height = ini.ReadInteger(kLayoutSection, "Height", ScaleForDpi(300));
  nFZoom = ini.ReadInteger(kPreferencesSection, "Zoom", 100);
  const kx::qt::LayoutStore store(HKEY_CURRENT_USER, QString::fromStdString(ini.SectionPath(kLayoutSection)));
  if (!store.RestoreGeometry(this, QStringLiteral("WindowPlacement")) &&
      ini.ValueExists(kLayoutSection, "Width"))
    setGeometry(left, top, width, height);
}

void TFormPrintPreview::WriteRegIni() {
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  const kx::qt::LayoutStore store(HKEY_CURRENT_USER, QString::fromStdString(ini.SectionPath(kLayoutSection)));
  // When the placement cannot be saved, the section is erased first, so that an older placement
  // does not win over the plain values written next.
  if (!store.SaveGeometry(this, QStringLiteral("WindowPlacement"))) (void)ini.EraseSection(kLayoutSection);
  WriteFormPlacement(*this, ini, kLayoutSection);
  (void)ini.WriteInteger(kPreferencesSection, "Zoom", nFZoom);
}

// ---- the report windows' printing ----------------------------------------------------

namespace {

// The preview's pages as the report's drawing surface.
class PreviewPageCanvas : public TReportPageCanvas {
 public:
  explicit PreviewPageCanvas(TFormPrintPreview &form) : form_(form) {}
  QPainter &Painter() override { return form_.PrintPreview()->Canvas(); }
  // Read from the form on each call, because the page's frame sets the rectangle anew whenever a
  // page is opened.
  QRect PrintRect() const override { return form_.nPrintRectangle; }
  void NewPage() override { form_.PrintPreview()->NewPage(); }

 private:
  TFormPrintPreview &form_;
};

}  // namespace

// Copies the user's choice setting by setting, as a QPrinter cannot be copied. A PDF output is
// identified by its file name, any other by its printer name.
void TPrintPreview::TakePrinter(const QPrinter &chosen) {
  if (chosen.outputFormat() == QPrinter::PdfFormat) {
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setOutputFileName(chosen.outputFileName());
  } else {
    printer_.setOutputFormat(QPrinter::NativeFormat);
    printer_.setPrinterName(chosen.printerName());
  }
  // Comes last because a change of format or printer can bring another page layout with it.
  printer_.setPageLayout(chosen.pageLayout());
}

// Builds a complete preview of the report without showing it. With a null printer the preview's
// own printer settings apply.
std::unique_ptr<TFormPrintPreview> MakeReportPreview(TFormGeneralReport &report, const QPrinter *printer) {
  // The report is the Qt parent, yet the returned pointer owns the form. It must be released
  // before the report is destroyed, or both would delete it.
  auto form = std::make_unique<TFormPrintPreview>(&report);
  TPrintPreview *preview = form->PrintPreview();
  if (printer) preview->TakePrinter(*printer);
  // The paper has to be settled before BeginDoc, since the pages are recorded for it.
  preview->UsePrinterOptions(preview->Printer().pageLayout());
  preview->SetZoom(100);
  preview->Title = QStringLiteral("Korinex Vantage ") + report.windowTitle();
  form->sHeaderLeft = QStringLiteral("Korinex Vantage");
  form->sHeaderRight = report.windowTitle();
  form->sFooterLeft.clear();
  form->sFooterRight.clear();
  QFont font = report.ListViewReport()->font();
  // Keeps the list's typeface but takes the size from the preview, so the printout does not depend
  // on the list's text size.
  font.setPointSizeF(preview->font().pointSizeF());
  form->HeaderFont = form->FooterFont = form->PageFont = font;
  form->bPrintHeader = form->bPrintHeaderSeparatorLine = true;
  form->bPrintFooter = form->bPrintFooterSeparatorLine = true;
  form->bPrintLogoImage = true;
  form->bPrintSeparatorRectangle = false;
  // Opens the first page with its frame and body font, which DrawTable needs for its measurements.
  // EndDoc then has to follow before the preview can print.
  preview->BeginDoc();
  PreviewPageCanvas canvas(*form);
  report.DrawTable(canvas);
  preview->EndDoc();
  return form;
}

void PrintReportWithPreview(TFormGeneralReport &report) {
  QPrinter printer;
  QPrintDialog dialog(&printer, &report);
  // Cancelling the printer dialog ends the printing before any page is made.
  if (dialog.exec() != QDialog::Accepted) return;
  const std::unique_ptr<TFormPrintPreview> form = MakeReportPreview(report, &printer);
  // Returns only when the preview is closed; the form is then destroyed while the report still
  // exists.
  ShowModalWithParent(form.get(), &report, poOwnerFormCenter);
}
