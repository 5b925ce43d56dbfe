// Printing the visible part of the tree, page after page, at the size it has
// on screen, with the shared tree printer: every row whose ancestors are all
// expanded, with its lines, expand button, image and text, followed by the
// node's details that the print options ask for. Pages are cut between rows.
#include <QFontMetrics>
#include <QPainter>

#include "PrintState.h"
#include "arbor/arbor.h"

using kx::qt::TreeItem;

CArborView::PrintState::PrintState(CArborView &view) : kx::ui::CTreePrinter(*view.m_pTreeCtrl), view_(view) {
  SetImageList(&view.m_imageList);
  SetButtonImages(kx::ui::TreeButtonImage(false), kx::ui::TreeButtonImage(true));
  // The lines and the button are drawn once, before the image.
  SetLinesAfterImage(false);
}

void CArborView::PrintState::DrawDetails(QPainter &painter, TreeItem item, const QRect &textRect) {
  if (view_.m_dwPrintOptions != 0) view_.DrawSyntaxAndOid(painter, item, textRect);
}

bool CArborView::OnPreparePrinting(kx::qt::PrintJob &job) {
  return kx::docview::View::OnPreparePrinting(job);
}

void CArborView::OnBeginPrinting(QPainter &, kx::qt::PrintInfo &) {
  if (!m_pTreeCtrl) return;
  if (!m_print) m_print = std::make_unique<PrintState>(*this);
  m_print->BeginPrinting();
}

void CArborView::OnPrepareDC(QPainter &painter, kx::qt::PrintInfo *info) {
  if (m_print) m_print->PrepareDC(painter, info);
}

void CArborView::OnPrint(QPainter &painter, kx::qt::PrintInfo &info) {
  if (m_print) m_print->Print(painter, info);
}

void CArborView::OnEndPrinting(QPainter &, kx::qt::PrintInfo &) {
  if (m_print) m_print->EndPrinting();
}

void CArborView::OnDraw(QPainter &) {}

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
  // A blank before the details: the text rectangle ends two pixels after the
  // name, too close for the two to read (or copy out of a PDF) as two words.
  painter.drawText(QPoint(rect.left(), rect.top() + metrics.ascent() + 1), " (" + parts.join(", ") + ')');
}

BOOL CArborView::GetNodeTypeString(LONG type, QString &text) {
  static const char *const kNames[] = {"MODULE-IDENTITY",    "OBJECT-IDENTITY",    "OBJECT-TYPE",
                                       "NOTIFICATION-TYPE",  "OBJECT-GROUP",       "MODULE-COMPLIANCE",
                                       "AGENT-CAPABILITIES", "OBJECT IDENTIFIER",  "TRAP-TYPE",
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
  static const char *const kNames[] = {
      "read-only",   "read-write",      "write-only",           "not-accessible",
      "read-create", "not-implemented", "accessible-for-notify"};
  const bool known = access >= 1 && access <= 7;
  text = known ? QString::fromLatin1(kNames[access - 1]) : QStringLiteral("Unknown");
  return known ? TRUE : FALSE;
}
