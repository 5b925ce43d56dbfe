// Printing the visible part of a tree: pages cut between rows, each row with
// its text, lines, expand button and image at the size it has on screen.
#include "kxui/TreePrinter.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include "kxdocview/View.h"
#include "kxqt/DpiModel.h"
#include "kxqt/MessageBox.h"
#include "kxqt/PrintJob.h"

namespace kx::ui {

using kx::qt::kTreeNone;
using kx::qt::kTreeRoot;
using kx::qt::TreeItem;

namespace {

// Row geometry in the tree's pixels, as the tree control lays a row out: the
// text starts at L, the image at L - 16, the button (centred on the level's
// line) at L - 34, and each level is indented by 19.
constexpr int kLevelIndent = kTreeLevelIndent;
constexpr int kFirstTextLeft = 38;
constexpr int kButtonSize = 9;

}  // namespace

QString ConvertingToDibFailedText(int error) {
  return QStringLiteral("Converting to DIB failed with Error: %1").arg(error);
}

QString DibPrintingFailedText() {
  return QStringLiteral("DIB Printing failed");
}

QImage TreeButtonImage(bool expanded) {
  QImage image(kButtonSize, kButtonSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setPen(QColor(128, 128, 128));
  p.drawRect(0, 0, kButtonSize - 1, kButtonSize - 1);
  p.setPen(Qt::black);
  p.drawLine(2, 4, 6, 4);
  if (!expanded) p.drawLine(4, 2, 4, 6);
  return image;
}

// ---- CTreePrinter

CTreePrinter::CTreePrinter(kx::qt::TreeView &tree)
    : tree_(tree), collapsedSource_(TreeButtonImage(false)), expandedSource_(TreeButtonImage(true)) {}

CTreePrinter::~CTreePrinter() = default;

void CTreePrinter::SetButtonImages(const QImage &collapsed, const QImage &expanded) {
  collapsedSource_ = collapsed;
  expandedSource_ = expanded;
}

void CTreePrinter::ShowMessage(const QString &text) {
  if (sink_)
    sink_(text);
  else
    kx::qt::MessageBox(&tree_, text, QString(), kx::qt::MB_OK);
}

void CTreePrinter::DrawDetails(QPainter &, TreeItem, const QRect &) {}

int CTreePrinter::RowHeight() const {
  if (rowHeight_ > 0) return rowHeight_;
  int h = Model() && Model()->Count() > 0 ? tree_.sizeHintForRow(0) : 0;
  return std::max(h, 16);
}

int CTreePrinter::Level(TreeItem item) const {
  int level = 0;
  for (TreeItem p = Model()->Parent(item); p != kTreeNone; p = Model()->Parent(p)) ++level;
  return level;
}

bool CTreePrinter::IsExpanded(TreeItem item) const {
  return Model()->ChildCount(item) > 0 && tree_.IsExpanded(item);
}

TreeItem CTreePrinter::NextVisible(TreeItem item) const {
  if (!Model() || !Model()->IsValid(item)) return kTreeNone;
  if (IsExpanded(item)) return Model()->FirstChild(item);
  for (TreeItem x = item; x != kTreeNone; x = Model()->Parent(x)) {
    TreeItem next = Model()->NextSibling(x);
    if (next != kTreeNone) return next;
  }
  return kTreeNone;
}

QRect CTreePrinter::TextRect(TreeItem item, int top) const {
  const kx::qt::TreeItemData *data = Model()->Item(item);
  int width = data ? QFontMetrics(font_).horizontalAdvance(data->text) : 0;
  return QRect(kFirstTextLeft + kLevelIndent * Level(item), top, width + 4, RowHeight());
}

// ---- the job

void CTreePrinter::BeginPrinting() {
  needsPaging_ = true;
  morePages_ = true;
  // A failure of an earlier job does not make this one text-only.
  lastError_ = 0;
  // Rows keep the height they have on screen for the whole job.
  rowHeight_ = 0;
  rowHeight_ = RowHeight();
  // The tree's font, sized in the tree's pixels so that it prints at its
  // size on screen under the page's mapping.
  font_ = kx::qt::PrintFont(tree_.font());
  font_.setPixelSize(QFontInfo(tree_.font()).pixelSize());
  DeleteDibArrays();
  (void)CreateDibArrays();
}

bool CTreePrinter::ImageToDIB(int image, int overlay, QImage *out) {
  const int w = images_ ? images_->Width() : 16, h = images_ ? images_->Height() : 16;
  QImage bitmap(w, h, QImage::Format_RGB32);
  if (bitmap.isNull()) return false;
  bitmap.fill(Qt::white);
  if (images_) {
    QPainter p(&bitmap);
    images_->Draw(p, image, QPoint(0, 0));
    if (overlay != 0) images_->DrawOverlay(p, overlay, QPoint(0, 0));
  }
  *out = bitmap;
  return true;
}

bool CTreePrinter::CreateDibArrays() {
  const int count = images_ ? images_->Count() : 0;
  for (int i = 0; i < count; ++i) {
    QImage bitmap;
    if (!ImageToDIB(i, 0, &bitmap)) {
      ShowMessage(ConvertingToDibFailedText(lastError_));
      if (lastError_ == 0) lastError_ = kPrintConversionError;
      return false;
    }
    imageBitmaps_.push_back(bitmap);
  }
  collapsedBitmap_ = collapsedSource_.convertToFormat(QImage::Format_RGB32);
  expandedBitmap_ = expandedSource_.convertToFormat(QImage::Format_RGB32);
  if (collapsedBitmap_.isNull() || expandedBitmap_.isNull()) {
    ShowMessage(ConvertingToDibFailedText(lastError_));
    if (lastError_ == 0) lastError_ = kPrintConversionError;
    return false;
  }
  return true;
}

void CTreePrinter::DeleteDibArrays() {
  imageBitmaps_.clear();
  collapsedBitmap_ = QImage();
  expandedBitmap_ = QImage();
}

void CTreePrinter::PrepareDC(QPainter &painter, kx::qt::PrintInfo *info) {
  if (!info) return;
  // The pages are cut before the first page is started, so that a job whose
  // range begins past the last page starts none.
  if (needsPaging_) {
    painter.save();
    MapToPage(painter, *info);
    MakePaging(painter, *info);
    painter.restore();
    info->maxPage = static_cast<int>(pages_.size());
    needsPaging_ = false;
  }
  // The preview runs the same page loop, so the flag ends it there too.
  info->continuePrinting =
      morePages_ && info->currentPage >= 1 && info->currentPage <= static_cast<int>(pages_.size());
}

void CTreePrinter::MapToPage(QPainter &painter, const kx::qt::PrintInfo &info) const {
  kx::docview::View::MapScreenToPrinter(painter, info, kx::qt::LogicalScreenDpi(&tree_, Qt::Horizontal),
                                        kx::qt::LogicalScreenDpi(&tree_, Qt::Vertical));
}

void CTreePrinter::EndPrinting() {
  needsPaging_ = true;
  morePages_ = true;
  rowHeight_ = 0;
  DeleteDibArrays();
}

void CTreePrinter::StartPaging(TreeItem item, int top) {
  pageFirstItem_ = item;
  pageTop_ = top;
  pageItemCount_ = 0;
}

void CTreePrinter::EndPaging(int count) {
  pages_.push_back(PagingInfos{pageFirstItem_, count});
}

void CTreePrinter::MakePaging(const QPainter &painter, const kx::qt::PrintInfo &info) {
  pages_.clear();
  // The page's height in the tree's pixels.
  const double pageHeight = painter.transform().inverted().mapRect(info.drawRect).height();
  const int h = RowHeight();
  TreeItem first = Model() ? Model()->FirstChild(kTreeRoot) : kTreeNone;
  StartPaging(first, 0);
  int top = 0;
  for (TreeItem item = first; item != kTreeNone; item = NextVisible(item), top += h) {
    ++pageItemCount_;
    // A row taller than the page still gets a page of its own.
    if (pageItemCount_ > 1 && pageHeight + 1e-6 < static_cast<double>(top + h - pageTop_)) {
      EndPaging(pageItemCount_ - 1);
      StartPaging(item, top);
      pageItemCount_ = 1;
    }
  }
  EndPaging(pageItemCount_);
}

void CTreePrinter::Print(QPainter &painter, kx::qt::PrintInfo &info) {
  MapToPage(painter, info);
  if (needsPaging_) {
    MakePaging(painter, info);
    info.maxPage = static_cast<int>(pages_.size());
    needsPaging_ = false;
  }
  const int page = info.currentPage;
  if (page < 1 || page > static_cast<int>(pages_.size())) return;
  morePages_ = true;
  currentPage_ = pages_[static_cast<size_t>(page - 1)];
  DrawTreeCtrl(painter);
  if (page == static_cast<int>(pages_.size())) morePages_ = false;
}

// ---- one page

void CTreePrinter::DrawTreeCtrl(QPainter &painter) {
  painter.setFont(font_);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  int top = 0;
  (void)DrawNodes(painter, currentPage_.firstItem, &top);
}

bool CTreePrinter::DrawNodes(QPainter &painter, TreeItem item, int *top) {
  const int h = RowHeight();
  // The walk stops where the tree ends, also when it changed since the
  // pages were cut and the count promises more rows than there are.
  while (currentPage_.itemCount > 0 && Model() && Model()->IsValid(item)) {
    const QRect text = TextRect(item, *top);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawText(QRect(text.left() + 2, text.top(), text.width() + 16, h),
                     Qt::AlignLeft | Qt::AlignVCenter, Model()->Item(item)->text);
    DrawDetails(painter, item, text);
    if (lastError_ == 0) {
      DrawTreeLines(painter, item, text);
      DrawTreeButtons(painter, item, text);
      if (!DrawImage(painter, item, text)) return false;
      if (linesAfterImage_) {
        DrawTreeLines(painter, item, text);
        DrawTreeButtons(painter, item, text);
      }
    }
    --currentPage_.itemCount;
    *top += h;
    item = NextVisible(item);
  }
  return true;
}

bool CTreePrinter::DrawImage(QPainter &painter, TreeItem item, const QRect &text) {
  const kx::qt::TreeItemData *data = Model()->Item(item);
  const int image = data->image;
  QImage bitmap;
  if (data->overlay != 0) {
    if (!ImageToDIB(image, data->overlay, &bitmap)) {
      ShowMessage(ConvertingToDibFailedText(lastError_));
      if (lastError_ == 0) lastError_ = kPrintConversionError;
      return false;
    }
  } else if (image >= 0 && image < static_cast<int>(imageBitmaps_.size())) {
    bitmap = imageBitmaps_[static_cast<size_t>(image)];
  } else {
    // An image the list does not hold: the row goes without one.
    return true;
  }
  const int y = text.top() + (text.height() - bitmap.height()) / 2;
  PrintDIB(painter, bitmap, QPoint(text.left() - 16, y));
  return true;
}

void CTreePrinter::DrawTreeLines(QPainter &painter, TreeItem item, const QRect &text) const {
  const int l = text.left(), t = text.top(), h = text.height(), mid = h / 2;
  // Where a line going up ends in the row above: under that row's icon
  // (the first child meets its parent), just under a button (the 9-pixel
  // box centred on the middle, which a line must not cross), or at the
  // middle (it meets the previous sibling's horizontal line).
  const int underIcon = t - 1, belowButton = t - h + mid + 5, atMiddle = t - h + mid;
  kx::qt::TreeModel &model = *Model();
  painter.drawLine(l - 20, t + mid, l - 30, t + mid);
  if (item == model.FirstChild(kTreeRoot)) return;
  TreeItem prev = model.PrevSibling(item);
  int up = atMiddle;
  if (prev == kTreeNone)
    up = underIcon;
  else if (model.ChildCount(prev) > 0 && !tree_.IsExpanded(prev))
    up = belowButton;
  painter.drawLine(l - 30, t + mid, l - 30, up);
  int n = 1;
  for (TreeItem a = model.Parent(item); a != kTreeNone; a = model.Parent(a), ++n) {
    if (model.NextSibling(a) == kTreeNone) continue;
    const int x = l - 30 - kLevelIndent * n;
    painter.drawLine(x, t + mid, x, n == 1 && prev == kTreeNone ? belowButton : atMiddle);
  }
}

void CTreePrinter::DrawTreeButtons(QPainter &painter, TreeItem item, const QRect &text) {
  if (Model()->ChildCount(item) == 0) return;
  const QImage &bitmap = IsExpanded(item) ? expandedBitmap_ : collapsedBitmap_;
  PrintDIB(painter, bitmap, QPoint(text.left() - 34, text.top() + text.height() / 2 - 4));
}

void CTreePrinter::PrintDIB(QPainter &painter, const QImage &bitmap, const QPoint &at) {
  if (bitmap.isNull()) {
    ShowMessage(DibPrintingFailedText());
    return;
  }
  painter.drawImage(at, bitmap);
}

}  // namespace kx::ui
