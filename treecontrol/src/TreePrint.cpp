// Printing the visible part of the tree, page after page, at the size it has
// on screen: every row whose ancestors are all expanded, with its lines,
// expand button, image and text, followed by the node's details that the
// print options ask for. Pages are cut between rows.
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <vector>

#include "PrintState.h"
#include "arbor/arbor.h"
#include "kxqt/DpiModel.h"
#include "kxqt/MessageBox.h"

using kx::qt::kTreeNone;
using kx::qt::TreeItem;

namespace {

constexpr int kIndent = 19;
constexpr int kButtonSize = 9;
constexpr int kConversionFailed = 1003;

// The plus and minus boxes of collapsed and expanded rows (bitmaps 154 and
// 153): a grey frame, white inside, a black sign.
QImage ButtonBitmap(bool expanded) {
  QImage image(kButtonSize, kButtonSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setPen(QColor(128, 128, 128));
  p.drawRect(0, 0, kButtonSize - 1, kButtonSize - 1);
  p.setPen(Qt::black);
  p.drawLine(2, 4, 6, 4);
  if (!expanded) p.drawLine(4, 2, 4, 6);
  p.end();
  return image;
}

QString ResourceMessage(int id, int number = 0) {
  switch (id) {
    case 32775: return QStringLiteral("Converting to DIB failed with Error: %1").arg(number);
    case 32776: return QStringLiteral("DIB Printing failed");
    default: return QStringLiteral("Freeing global memory failed");
  }
}

}  // namespace

namespace {

void ShowPrintMessage(QWidget *parent, const QString &text) {
  (void)kx::qt::MessageBox(parent, text, QApplication::applicationName(), kx::qt::MB_OK | kx::qt::MB_ICONWARNING);
}

}  // namespace

bool CArborView::OnPreparePrinting(kx::qt::PrintJob &job) {
  return kx::docview::View::OnPreparePrinting(job);
}

void CArborView::OnBeginPrinting(QPainter &, kx::qt::PrintInfo &) {
  if (!m_print) m_print = std::make_unique<PrintState>();
  PrintState &s = *m_print;
  s.needsPaging = s.morePages = true;
  // Every job starts without the error of an earlier one.
  s.lastError = 0;
  s.images.clear();
  for (int i = 0; i < m_imageList.Count(); ++i) {
    QImage image = m_imageList.Image(i);
    if (image.isNull()) {
      ShowPrintMessage(this, ResourceMessage(32775, s.lastError));
      if (s.lastError == 0) s.lastError = kConversionFailed;
      return;
    }
    QImage plain(image.size(), QImage::Format_RGB32);
    plain.fill(Qt::white);
    QPainter p(&plain);
    p.drawImage(0, 0, image);
    p.end();
    s.images.push_back(plain);
  }
  s.collapsed = ButtonBitmap(false);
  s.expanded = ButtonBitmap(true);
}

void CArborView::OnPrepareDC(QPainter &, kx::qt::PrintInfo *info) {
  if (info && m_print) info->continuePrinting = m_print->morePages;
}

void CArborView::OnEndPrinting(QPainter &, kx::qt::PrintInfo &) {
  if (!m_print) return;
  m_print->needsPaging = m_print->morePages = true;
  m_print->images.clear();
  m_print->collapsed = QImage();
  m_print->expanded = QImage();
}

void CArborView::OnDraw(QPainter &) {}

void CArborView::OnPrint(QPainter &painter, kx::qt::PrintInfo &info) {
  if (!m_print) OnBeginPrinting(painter, info);
  PrintState &s = *m_print;
  const int screenDpiX = kx::qt::LogicalScreenDpi(this, Qt::Horizontal);
  const int screenDpiY = kx::qt::LogicalScreenDpi(this, Qt::Vertical);
  painter.translate(info.drawRect.left(), 0);
  painter.scale(static_cast<double>(info.resolution) / screenDpiX, static_cast<double>(info.resolution) / screenDpiY);
  // The tree's font at its size in screen pixels, which the mapping scales.
  QFont font = m_pTreeCtrl ? m_pTreeCtrl->font() : QApplication::font();
  font.setPixelSize(QFontInfo(font).pixelSize());
  painter.setFont(font);
  if (s.needsPaging) {
    // The visible rows, and pages as many rows as fit the page's height.
    s.rows.clear();
    s.pages.clear();
    const int imageSize = m_imageList.Height();
    s.rowHeight = std::max(imageSize, QFontMetrics(painter.font()).height()) + 2;
    std::vector<std::pair<TreeItem, int>> stack;
    for (TreeItem top = Model().FirstChild(kx::qt::kTreeRoot); top != kTreeNone; top = Model().NextSibling(top)) {
      // Pre-order over expanded items.
      std::vector<std::pair<TreeItem, int>> pending = {{top, 0}};
      while (!pending.empty()) {
        auto [item, depth] = pending.back();
        pending.pop_back();
        s.rows.emplace_back(item, depth);
        if (!m_pTreeCtrl || !m_pTreeCtrl->IsExpanded(item)) continue;
        std::vector<TreeItem> children;
        for (TreeItem c = Model().FirstChild(item); c != kTreeNone; c = Model().NextSibling(c)) children.push_back(c);
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.emplace_back(*it, depth + 1);
      }
    }
    const double pageHeight = info.drawRect.height() * screenDpiY / std::max(1, info.resolution);
    PagingInfos page;
    int top = 0;
    for (size_t i = 0; i < s.rows.size(); ++i) {
      if (page.first == kTreeNone) page.first = s.rows[i].first;
      ++page.count;
      const int rowTop = static_cast<int>(i) * s.rowHeight;
      if (pageHeight < rowTop + s.rowHeight - top && page.count > 1) {
        page.count -= 1;
        s.pages.push_back(page);
        page = {s.rows[i].first, 1};
        top = rowTop;
      }
    }
    if (page.count > 0) s.pages.push_back(page);
    info.maxPage = static_cast<int>(s.pages.size());
    s.needsPaging = false;
  }
  if (info.currentPage < 1 || info.currentPage > static_cast<int>(s.pages.size())) {
    s.morePages = false;
    return;
  }
  s.morePages = true;
  const PagingInfos page = s.pages[static_cast<size_t>(info.currentPage - 1)];
  size_t start = 0;
  while (start < s.rows.size() && s.rows[start].first != page.first) ++start;
  painter.translate(0, -static_cast<double>(start) * s.rowHeight);
  for (size_t i = start; i < s.rows.size() && i < start + static_cast<size_t>(page.count); ++i) {
    // The tree may have changed since the pages were cut: stop at a row that is gone.
    if (!Model().IsValid(s.rows[i].first)) break;
    PrintRow(painter, i);
  }
  if (info.currentPage == static_cast<int>(s.pages.size())) s.morePages = false;
}

void CArborView::PrintRow(QPainter &painter, size_t index) {
  PrintState &s = *m_print;
  const auto [item, depth] = s.rows[index];
  const kx::qt::TreeItemData *data = Model().Item(item);
  if (!data) return;
  const int imageSize = m_imageList.Height();
  const int L = kIndent * (depth + 1) + imageSize + 3;
  const int T = static_cast<int>(index) * s.rowHeight;
  const QFontMetrics metrics(painter.font());
  const QRect textRect(L, T, metrics.horizontalAdvance(data->text) + 4, s.rowHeight);
  painter.setPen(Qt::black);
  painter.drawText(QPoint(L + 2, T + metrics.ascent() + 1), data->text);
  if (m_dwPrintOptions != 0) DrawSyntaxAndOid(painter, item, textRect);
  if (s.lastError != 0) return;

  // Lines: to the row, up to the previous sibling, and down the ancestors.
  const int mid = T + 8;
  painter.setPen(QColor(128, 128, 128));
  const TreeItem previous = Model().PrevSibling(item);
  const bool firstTop = Model().Parent(item) == kTreeNone && previous == kTreeNone;
  painter.drawLine(L - imageSize - 4, mid, L - 30, mid);
  if (!firstTop) {
    int k = 10;
    if (previous == kTreeNone)
      k = 2;
    else if (Model().FirstChild(previous) != kTreeNone && !(m_pTreeCtrl && m_pTreeCtrl->IsExpanded(previous)))
      k = 6;
    painter.drawLine(L - 30, mid, L - 30, T - k);
  }
  int n = 1;
  for (TreeItem a = Model().Parent(item); a != kTreeNone; a = Model().Parent(a), ++n) {
    if (Model().NextSibling(a) == kTreeNone) continue;
    const int up = n == 1 && previous == kTreeNone ? T - 6 : T - 10;
    painter.drawLine(L - 30 - kIndent * n, mid, L - 30 - kIndent * n, up);
  }
  if (Model().FirstChild(item) != kTreeNone) {
    const bool open = m_pTreeCtrl && m_pTreeCtrl->IsExpanded(item);
    const QImage &button = open ? s.expanded : s.collapsed;
    if (button.isNull())
      ShowPrintMessage(this, ResourceMessage(32776));
    else
      painter.drawImage(QPoint(L - 34, T + 4), button);
  }
  // The image: with its overlay made on the fly, else the prepared bitmap.
  const int imageIndex = data->image;
  if (imageIndex < 0 || imageIndex >= static_cast<int>(s.images.size())) return;
  if (data->overlay != 0) {
    QImage withOverlay = s.images[static_cast<size_t>(imageIndex)].copy();
    QPainter p(&withOverlay);
    m_imageList.DrawOverlay(p, data->overlay, QPoint(0, 0));
    p.end();
    painter.drawImage(QPoint(L - imageSize - 2, T), withOverlay);
  } else {
    painter.drawImage(QPoint(L - imageSize - 2, T), s.images[static_cast<size_t>(imageIndex)]);
  }
}

void CArborView::DrawSyntaxAndOid(QPainter &painter, TreeItem item, const QRect &textRect) {
  const QRect rect = textRect.translated(textRect.width(), 0);
  hVltNode node = MapTreeItemToVltNode(item, nullptr, 0);
  LONG type = 0;
  if (!node || !VltGetNodeInt(node, VLT_ITEM_TYPE, &type) || type == VLT_TYPE_TRAP_TYPE) return;
  QStringList parts;
  QString text;
  if ((m_dwPrintOptions & ARBOR_PRINT_TYPE) && GetNodeTypeString(type, text)) parts << text;
  auto readString = [node](int code) -> QString {
    char buffer[128] = "";
    DWORD length = sizeof buffer;
    return VltGetNodeString(node, code, &length, buffer) ? QString::fromUtf8(buffer) : QString();
  };
  if ((m_dwPrintOptions & ARBOR_PRINT_OID) && type != VLT_TYPE_TEXTUAL_CONVENTION &&
      type != VLT_TYPE_TYPE_ASSIGNMENT) {
    if (QString oid = readString(VLT_ITEM_OID); !oid.isEmpty()) parts << oid;
  }
  if (m_dwPrintOptions & (ARBOR_PRINT_SYNTAX | ARBOR_PRINT_BASE_SYNTAX)) {
    const int code = (m_dwPrintOptions & ARBOR_PRINT_BASE_SYNTAX) ? VLT_ITEM_BASE_SYNTAX : VLT_ITEM_SYNTAX;
    if (QString syntax = readString(code); !syntax.isEmpty()) parts << syntax;
  }
  LONG value = 0;
  if ((m_dwPrintOptions & ARBOR_PRINT_STATUS) && VltGetNodeInt(node, VLT_ITEM_STATUS, &value)) {
    (void)GetNodeStatusString(value, text);
    parts << text;
  }
  if ((m_dwPrintOptions & ARBOR_PRINT_ACCESS) && VltGetNodeInt(node, VLT_ITEM_ACCESS, &value)) {
    (void)GetNodeAccessString(value, text);
    parts << text;
  }
  if (parts.isEmpty()) return;
  const QFontMetrics metrics(painter.font());
  painter.setPen(Qt::black);
  painter.drawText(QPoint(rect.left(), rect.top() + metrics.ascent() + 1), '(' + parts.join(", ") + ')');
}

BOOL CArborView::GetNodeTypeString(LONG type, QString &text) {
  static const char *const kNames[] = {"MODULE-IDENTITY",   "OBJECT-IDENTITY",    "OBJECT-TYPE",
                                       "NOTIFICATION-TYPE", "OBJECT-GROUP",       "MODULE-COMPLIANCE",
                                       "AGENT-CAPABILITIES", "OBJECT IDENTIFIER", "TRAP-TYPE",
                                       "NOTIFICATION-GROUP", "TEXTUAL-CONVENTION", "Type assignment"};
  const bool known = type >= 1 && type <= 12;
  text = known ? QString::fromLatin1(kNames[type - 1]) : QStringLiteral("Unknown");
  return known ? TRUE : FALSE;
}

BOOL CArborView::GetNodeStatusString(LONG status, QString &text) {
  static const char *const kNames[] = {"mandatory", "optional", "obsolete", "deprecated", "current"};
  const bool known = status >= 1 && status <= 5;
  text = known ? QString::fromLatin1(kNames[status - 1]) : QStringLiteral("Unknown");
  return known ? TRUE : FALSE;
}

BOOL CArborView::GetNodeAccessString(LONG access, QString &text) {
  static const char *const kNames[] = {"read-only",      "read-write",      "write-only",           "not-accessible",
                                       "read-create",    "not-implemented", "accessible-for-notify"};
  const bool known = access >= 1 && access <= 7;
  text = known ? QString::fromLatin1(kNames[access - 1]) : QStringLiteral("Unknown");
  return known ? TRUE : FALSE;
}
