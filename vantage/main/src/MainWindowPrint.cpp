// The main window's "Print..." command: the print setup dialog, then the
// query results, the MIB tree, the loaded modules or the ping output drawn
// page by page into the print preview.
#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTreeWidget>
#include <cstdio>
#include <memory>

#include "MainImages.h"
#include "common/MibNodeHelpers.h"
#include "kxqt/MessageBox.h"
#include "kxqt/PrintJob.h"
#include "main/MainPrint.h"
#include "main/MibModuleLists.h"
#include "main/PingPage.h"
#include "main/PrintSetupDlg.h"
#include "main/ResultsView.h"
#include "main/Vantage.h"
#include "vantagecontrols/FormPrintPreview.h"
#include "vantagecontrols/KxTreeView.h"

namespace {

constexpr int kLogoGap = 40;  // the band beside the logo ends this far below it
constexpr int kMaxColumns = 256;

const char *Subject(TPrintWhat what) {
  switch (what) {
    case pwQueryResults:
      return "Query results";
    case pwArbor:
      return "MIB Tree";
    case pwMibModules:
      return "MIB Modules";
    case pwPingResults:
      return "Ping results";
  }
  return "";
}

// A pen moving down the print rectangle line by line, starting new pages.
class TLinePen {
 public:
  TLinePen(TPrintPreview &preview, const QRect &rect) : preview_(preview), rect_(rect), y_(rect.top()) {
    Measure();
  }
  void Measure() {
    const QFontMetrics fm(preview_.Canvas().font());
    h_ = fm.boundingRect(QStringLiteral("XX")).height();
    ascent_ = fm.ascent();
  }
  [[nodiscard]] int H() const { return h_; }
  [[nodiscard]] int Y() const { return y_; }
  [[nodiscard]] const QRect &Rect() const { return rect_; }
  [[nodiscard]] QPainter &Canvas() { return preview_.Canvas(); }
  void Down(double lines = 1) { y_ += static_cast<int>(h_ * lines); }
  void Break() {
    if (rect_.bottom() < y_ + h_) {
      preview_.NewPage();
      y_ = rect_.top();
    }
  }
  void Text(int x, const QString &text) { preview_.Canvas().drawText(x, y_ + ascent_, text); }
  void Icon(int x, const QImage &image) {
    if (!image.isNull()) preview_.Canvas().drawImage(QRect(x, y_, h_, h_), image);
  }

 private:
  TPrintPreview &preview_;
  QRect rect_;
  int h_ = 0, ascent_ = 0, y_;
};

// The picture of a list row.
QImage RowIcon(const TMibModuleListView &list, int row) {
  const QVariant picture = list.Model().index(row, 0).data(Qt::DecorationRole);
  return picture.canConvert<QPixmap>() ? picture.value<QPixmap>().toImage() : QImage();
}

QImage TreeImage(const kx::qt::ImageList &images, int image, int overlay) {
  if (image < 0 || image >= images.Count()) return {};
  QImage picture = images.Image(image);
  if (overlay > 0 && overlay != 3) {
    const int o = images.OverlayImage(overlay);
    if (o >= 0 && o < images.Count()) {
      QPainter p(&picture);
      p.drawImage(0, 0, images.Image(o));
    }
  }
  return picture;
}

const kx::qt::ImageList &ArborImages() {
  static const kx::qt::ImageList list = [] {
    kx::qt::ImageList l = MainImageList(QStringLiteral("MIB_IMAGE_LIST_MODERN"));
    return l;
  }();
  return list;
}

void NoModules(TLinePen &pen) {
  pen.Icon(pen.Rect().left() + pen.H(), TreeImage(ArborImages(), 16, 2));
  pen.Break();
  pen.Text(pen.Rect().left() + pen.H() + pen.H() * 3 / 2, QStringLiteral("No MIB modules loaded"));
}

// Draws the connectors and the box of one tree line.
void DrawConnectors(QPainter &canvas, const QRect &rect, int h, int y, int level, bool first, bool hasNext,
                    bool hasChildren, bool collapsed, const std::vector<bool> &columns) {
  const QPen dotted(Qt::black, 0, Qt::DotLine);
  const QPen solid(Qt::black, 0);
  canvas.setPen(dotted);
  const int mid = y + h / 2;
  for (int c = 0; c < level - 1 && c < kMaxColumns; ++c)
    if (columns[static_cast<size_t>(c)]) {
      const int m = rect.left() + c * h + h / 2;
      canvas.drawLine(m, y, m, y + h);
    }
  const int c = level - 1;
  const int m = rect.left() + c * h + h / 2;
  const int right = rect.left() + (c + 1) * h;
  if (first) {
    if (hasNext) canvas.drawLine(m, mid, m, y + h);
  } else {
    canvas.drawLine(m, y, m, hasNext ? y + h : mid);
  }
  canvas.drawLine(m, mid, right, mid);
  if (hasChildren) {
    int s = h * 6 / 10;
    if (s % 2 == 0) ++s;
    const QRect box(m - s / 2, mid - s / 2, s, s);
    canvas.setBrush(Qt::white);
    canvas.drawRect(box);
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(solid);
    canvas.drawLine(box.left() + s / 4, mid, box.left() + 3 * s / 4, mid);
    if (collapsed) canvas.drawLine(m, box.top() + s / 4, m, box.top() + 3 * s / 4);
  }
  canvas.setPen(solid);
}

}  // namespace

std::string PrintedModuleSize(uint64_t bytes) {
  char text[96];
  if (bytes <= 1024) return std::to_string(bytes) + " bytes";
  if (bytes > 1048576)
    std::snprintf(text, sizeof text, "%.01f MB (%llu bytes)", static_cast<double>(bytes) / 1048576.0,
                  static_cast<unsigned long long>(bytes));
  else
    std::snprintf(text, sizeof text, "%.01f KB (%llu bytes)", static_cast<double>(bytes) / 1024.0,
                  static_cast<unsigned long long>(bytes));
  return text;
}

QPrinter &VantagePrinter() {
  // One printer for the program's life, like the system's current printer.
  static QPrinter *const printer = new QPrinter(QPrinter::HighResolution);
  return *printer;
}

void TZormVT32::PrintMessage(const QString &text) {
  (void)dialogRunner_(
      kx::qt::MessageBoxSpec(text, QStringLiteral("Error"), kx::qt::MB_OK | kx::qt::MB_ICONERROR));
}

void TZormVT32::Print1Click() {
  TFormVantagePrintSetupDlg dialog(VantagePrinter(), this);
  dialog.dialogExec = [this](QDialog &inner) { return RunDialog(inner); };
  QWidget *page = PageControlVantage ? PageControlVantage->currentWidget() : nullptr;
  if (page && page == PingPage_)
    dialog.nFPrintWhat = pwPingResults;
  else if (page && page == Podloga2)
    dialog.nFPrintWhat = pwMibModules;
  else if (dialog.nFPrintWhat == pwMibModules || dialog.nFPrintWhat == pwPingResults)
    dialog.nFPrintWhat = pwQueryResults;
  const int choice = RunDialog(dialog);
  if (choice != QDialog::Accepted && choice != kPrintSetupPrint) return;
  TPrintPageOptions options;
  options.header = dialog.bFPrintOptHeader;
  options.headerLine = dialog.bFPrintOptHeaderSeparatorLine;
  options.footer = dialog.bFPrintOptFooter;
  options.footerLine = dialog.bFPrintOptFooterSeparatorLine;
  options.logo = dialog.bFPrintOptLogo;
  const std::unique_ptr<TFormPrintPreview> form =
      MakePrintPreview(this, dialog.nFPrintWhat, dialog.nFPrintRange, options);
  if (!form) return;
  if (choice != kPrintSetupPrint) {
    (void)RunDialog(*form);
    return;
  }
  if (!form->PrintPreview()->Print()) PrintMessage(QStringLiteral("The pages could not be printed."));
}

std::unique_ptr<TFormPrintPreview> TZormVT32::MakePrintPreview(QWidget *owner, TPrintWhat what,
                                                               TPrintRange range,
                                                               const TPrintPageOptions &options) {
  auto form = std::make_unique<TFormPrintPreview>(owner);
  TPrintPreview *preview = form->PrintPreview();
  // The printer chosen in the setup: a printer of the system or a PDF file.
  preview->TakePrinter(VantagePrinter());
  preview->UsePrinterOptions(preview->Printer().pageLayout());
  preview->SetZoom(100);
  const QString subject = QString::fromUtf8(Subject(what));
  preview->Title = QStringLiteral("Korinex Vantage ") + subject;
  form->sHeaderLeft = QStringLiteral("Korinex Vantage");
  form->sHeaderRight = subject;
  form->sFooterLeft.clear();
  form->sFooterRight.clear();
  QFont font = ArborView->font();
  font.setPointSizeF(preview->font().pointSizeF());
  form->HeaderFont = form->FooterFont = form->PageFont = font;
  form->nPrintRectangle = preview->PageBounds().adjusted(200, 200, -200, -200);
  form->bPrintHeader = options.header;
  form->bPrintHeaderSeparatorLine = options.headerLine;
  form->bPrintFooter = options.footer;
  form->bPrintFooterSeparatorLine = options.footerLine;
  form->bPrintLogoImage = options.logo;
  form->bPrintSeparatorRectangle = false;

  preview->BeginDoc();
  bool produced = false;
  const bool list = range == prAll || range == prSelected;
  switch (what) {
    case pwQueryResults:
      produced = list && PrintPreviewQueryResults(*form, range == prSelected);
      break;
    case pwArbor:
      produced = !list && PrintPreviewArbor(*form, range == prFullTree);
      break;
    case pwMibModules:
      produced = list && PrintPreviewMibModules(*form, range == prSelected);
      break;
    case pwPingResults:
      produced = list && PrintPreviewPingResults(*form, range == prSelected);
      break;
  }
  preview->EndDoc();
  if (!produced) form.reset();
  return form;
}

namespace {

// The body rectangle of every page: the paper less 200 units on each side.
QRect BodyRect(const TFormPrintPreview &form) {
  return form.PrintPreview()->PageBounds().adjusted(200, 200, -200, -200);
}

}  // namespace

bool TZormVT32::PrintPreviewQueryResults(TFormPrintPreview &form, bool selectedOnly) {
  const QTextCursor selection = RichEdit1->textCursor();
  if (selectedOnly && !selection.hasSelection()) {
    PrintMessage(QStringLiteral("Nothing is selected for printing."));
    return false;
  }
  // The text is laid out at the canvas's resolution (tenths of a millimetre).
  QImage device(1, 1, QImage::Format_RGB32);
  device.setDotsPerMeterX(10000);
  device.setDotsPerMeterY(10000);
  QTextDocument copy;
  copy.documentLayout()->setPaintDevice(&device);
  copy.setDefaultFont(RichEdit1->font());
  QTextCursor(&copy).insertFragment(selectedOnly ? selection.selection()
                                                 : QTextDocumentFragment(RichEdit1->document()));
  QTextCursor all(&copy);
  all.select(QTextCursor::Document);
  // The pages carry the text at the size of the results font.
  QTextCharFormat height;
  height.setFontPointSize(RichEditFont_.pointSize > 0 ? RichEditFont_.pointSize : 10);
  // Letters, not ligatures: the printed names and values copy out as shown.
  height.setFontStyleStrategy(kx::qt::PrintFont(RichEdit1->font()).styleStrategy());
  all.mergeCharFormat(height);
  (void)copy.documentLayout()->documentSize();

  TPrintPreview &preview = *form.PrintPreview();
  const QRect rect = BodyRect(form);
  const QImage logo = VantagePrintLogo();
  const bool withLogo = form.bPrintLogoImage;
  // The band beside the logo: from the top to 40 units below the logo.
  const int bandBottom = rect.top() + 2 + logo.height() + kLogoGap;
  const int bandWidth = rect.width() - logo.width();
  double y = rect.top();
  for (QTextBlock block = copy.begin(); block.isValid(); block = block.next()) {
    QTextLayout *layout = block.layout();
    // Lines break between words, and inside a word longer than the line.
    QTextOption wrap = layout->textOption();
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(wrap);
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
      const bool inBand = withLogo && y < bandBottom;
      line.setLineWidth(inBand ? bandWidth : rect.width());
      if (inBand && y + line.height() > bandBottom) {
        y = bandBottom;
        line.setLineWidth(rect.width());
      }
      if (y + line.height() > rect.bottom() && y > rect.top()) {
        preview.NewPage();
        y = rect.top();
        if (withLogo) line.setLineWidth(bandWidth);
      }
      line.setPosition(QPointF(0, 0));
      line.draw(&preview.Canvas(), QPointF(rect.left(), y));
      y += line.height();
    }
    layout->endLayout();
  }
  return true;
}

bool TZormVT32::PrintPreviewArbor(TFormPrintPreview &form, bool fullTree) {
  kx::qt::TreeModel &model = mibParts_->Model();
  const kx::qt::TreeItem first = model.FirstChild(kx::qt::kTreeRoot);
  if (first == kx::qt::kTreeNone) {
    PrintMessage(QStringLiteral("Nothing to print."));
    return false;
  }
  TPrintPreview &preview = *form.PrintPreview();
  TLinePen pen(preview, BodyRect(form));
  const int h = pen.H();
  const int left = pen.Rect().left();
  pen.Down();
  pen.Text(left, QStringLiteral("MIB modules:"));
  pen.Down();
  if (ListViewLoadedMibModules->RowCount() == 0) {
    NoModules(pen);
  } else {
    for (int i = 0; i < ListViewLoadedMibModules->RowCount(); ++i) {
      pen.Icon(left + h, RowIcon(*ListViewLoadedMibModules, i));
      pen.Break();
      pen.Text(left + h + h * 3 / 2, ListViewLoadedMibModules->RowText(i));
      pen.Down();
    }
  }
  pen.Down();
  pen.Break();
  pen.Break();
  pen.Text(left, fullTree ? QStringLiteral("MIB tree (full):") : QStringLiteral("MIB tree (dislpayed):"));
  pen.Down();

  std::vector<bool> columns(kMaxColumns, false);
  const kx::qt::ImageList &images = ArborImages();
  kx::qt::TreeItem item = first;
  int level = 1;
  while (item != kx::qt::kTreeNone && level >= 1) {
    const kx::qt::TreeItemData *d = model.Item(item);
    const bool hasChildren = model.FirstChild(item) != kx::qt::kTreeNone;
    const bool hasNext = model.NextSibling(item) != kx::qt::kTreeNone;
    const bool open = fullTree || ArborView->IsExpanded(item);
    pen.Break();
    DrawConnectors(pen.Canvas(), pen.Rect(), h, pen.Y(), level, item == first, hasNext, hasChildren, !open,
                   columns);
    if (level - 1 < kMaxColumns) columns[static_cast<size_t>(level - 1)] = hasChildren && hasNext;
    pen.Icon(left + level * h, TreeImage(images, d->image, d->overlay));
    pen.Text(left + level * h + h * 3 / 2, d->text);
    pen.Down();
    pen.Break();
    // The next item depth first: the first child when shown, else the next
    // sibling of the item or of its nearest ancestor that has one.
    if (hasChildren && open) {
      item = model.FirstChild(item);
      ++level;
      continue;
    }
    while (item != kx::qt::kTreeNone && model.NextSibling(item) == kx::qt::kTreeNone) {
      item = model.Parent(item);
      --level;
    }
    if (item != kx::qt::kTreeNone) item = model.NextSibling(item);
  }
  return true;
}

bool TZormVT32::PrintPreviewMibModules(TFormPrintPreview &form, bool selectedOnly) {
  if (selectedOnly && ListViewLoadedMibModules->SelectedRows().empty()) {
    PrintMessage(QStringLiteral("Nothing is selected for printing."));
    return false;
  }
  TPrintPreview &preview = *form.PrintPreview();
  TLinePen pen(preview, BodyRect(form));
  const int h = pen.H();
  const int left = pen.Rect().left();
  pen.Down();
  pen.Text(left, QStringLiteral("MIB modules:"));
  pen.Down(1.5);
  const QString rootLabel = QStringLiteral("Root OID:");
  const int labelX = left + 2 * h + h;
  const int valueX = labelX + pen.Canvas().fontMetrics().horizontalAdvance(rootLabel) + h;
  for (int i = 0; i < ListViewLoadedMibModules->RowCount(); ++i) {
    if (selectedOnly && !ListViewLoadedMibModules->IsRowSelected(i)) continue;
    const QString module = ListViewLoadedMibModules->RowText(i);
    pen.Icon(left + h, RowIcon(*ListViewLoadedMibModules, i));
    pen.Break();
    pen.Text(left + h + h * 3 / 2, module);
    pen.Down();
    pen.Break();
    TModuleInfoTexts info;
    if (!FetchModuleInfoTexts(module.toStdString(), &info)) continue;
    const hVltNode root = info.rootOid.empty() ? nullptr : FindMibNodeForOidTextEx(info.rootOid, true);
    const std::string rootName = root ? MibNodeName(root) : std::string();
    const std::pair<QString, std::string> lines[] = {
        {rootLabel, rootName + " (" + info.rootOid + ")"},
        {QStringLiteral("Nodes:"), info.nodes},
        {QStringLiteral("Size:"), PrintedModuleSize(std::strtoull(info.size.c_str(), nullptr, 10))},
        {QStringLiteral("Path:"), info.path}};
    for (const auto &[label, value] : lines) {
      pen.Text(labelX, label);
      pen.Text(valueX, QString::fromStdString(value));
      pen.Down();
      pen.Break();
    }
    pen.Down(0.5);
  }
  if (ListViewLoadedMibModules->RowCount() == 0) NoModules(pen);
  return true;
}

bool TZormVT32::PrintPreviewPingResults(TFormPrintPreview &form, bool selectedOnly) {
  QPlainTextEdit *memo = PingPage_->MemoPingResults;
  QFont font = memo->font();
  font.setPointSizeF(form.PrintPreview()->font().pointSizeF());
  form.PageFont = font;
  TPrintPreview &preview = *form.PrintPreview();
  TPrintPreview::SetCanvasFont(preview.Canvas(), font);
  const QTextCursor selection = memo->textCursor();
  if (selectedOnly && !selection.hasSelection()) {
    PrintMessage(QStringLiteral("Nothing is selected for printing."));
    return false;
  }
  TLinePen pen(preview, BodyRect(form));
  const int tab = pen.Canvas().fontMetrics().horizontalAdvance(QStringLiteral("XXXXXXXXX"));
  auto write = [&](const QString &line) {
    pen.Break();
    const QStringList pieces = line.split(QLatin1Char('\t'));
    for (int k = 0; k < pieces.size(); ++k)
      if (!pieces[k].isEmpty()) pen.Text(pen.Rect().left() + k * tab, pieces[k]);
    pen.Down();
  };
  const QTextDocument *doc = memo->document();
  if (!selectedOnly) {
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) write(b.text());
    return true;
  }
  const QTextBlock startBlock = doc->findBlock(selection.selectionStart());
  const QTextBlock endBlock = doc->findBlock(selection.selectionEnd());
  const int startColumn = selection.selectionStart() - startBlock.position();
  const int endColumn = selection.selectionEnd() - endBlock.position();
  for (QTextBlock b = startBlock; b.isValid(); b = b.next()) {
    QString text = b.text();
    if (b == startBlock && b == endBlock)
      text = text.mid(startColumn, endColumn - startColumn);
    else if (b == startBlock)
      text = text.mid(startColumn, 1024);
    else if (b == endBlock)
      text = text.left(endColumn);
    write(text);
    if (b == endBlock) break;
  }
  return true;
}
