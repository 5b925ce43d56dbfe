// The colour status bar.
#include "loomapp/ColorStatusBar.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

#include "kxdocview/StatusBar.h"
#include "kxqt/Colors.h"
#include "kxqt/StatusPanels.h"

namespace loom {

// Colours the first pane of a status bar by message kind. SetStatusColor stores the colour and the
// text it belongs to, and the drawer installed by Attach asks MessagePaneColor at each paint
// whether both still match. The caller puts the text on the bar itself.
CColorStatusBar::CColorStatusBar(kx::docview::StatusBar &bar) : bar_(bar) {
  Attach();
}

// Run again, it carries over the first pane's colours and gives the other panes the defaults. The
// drawer captures this, so the object must live as long as the panels may paint.
void CColorStatusBar::Attach() {
  const COLORREF menu = 0x80000000u | 4;      // the menu colour
  const COLORREF menuText = 0x80000000u | 7;  // the menu text colour
  const CStatusPaneInfo first = panes_.empty() ? CStatusPaneInfo{menu, menuText, false, true} : panes_[0];
  // At least one entry, even when the bar reports no panes: SetStatusColor and MessagePaneColor
  // use panes_[0] without a check.
  panes_.assign(static_cast<size_t>(std::max(bar_.PaneCount(), 1)),
                CStatusPaneInfo{menu, menuText, false, true});
  panes_[0] = first;
  if (kx::qt::StatusPanels *panels = bar_.Panels())
    panels->SetPanelDrawer(0,
                           [this](QPainter &painter, const QRect &rect) { PaintMessagePane(painter, rect); });
}

CStatusPaneInfo *CColorStatusBar::GetPaneInfo(int index) {
  if (index < 0 || index >= static_cast<int>(panes_.size())) return nullptr;
  return &panes_[static_cast<size_t>(index)];
}

// Kind 2 with "Done", say, paints yellow while pane 0 reads "Done"; kind 0 drops the colour and
// the stored text.
void CColorStatusBar::SetStatusColor(int kind, const QString &text) {
  CStatusPaneInfo &pane = panes_[0];
  switch (kind) {
    case 1:
      pane.background = kRed;
      break;
    case 2:
      pane.background = kYellow;
      break;
    case 3:
      pane.background = kGreen;
      break;
    default:
      pane.backgroundOn = false;
      colouredText_.clear();
      bar_.update();
      return;
  }
  pane.backgroundOn = true;
  colouredText_ = text;
  if (kx::qt::StatusPanels *panels = bar_.Panels()) panels->update();
}

QColor CColorStatusBar::MessagePaneColor() const {
  const CStatusPaneInfo &pane = panes_[0];
  // A text set on the bar since the coloured message gives the button face back.
  if (pane.backgroundOn && bar_.GetPaneText(0) == colouredText_) return kx::qt::ColorFromRef(pane.background);
  return QApplication::palette().color(QPalette::Button);
}

void CColorStatusBar::PaintMessagePane(QPainter &painter, const QRect &rect) {
  const QColor back = MessagePaneColor();
  painter.fillRect(rect, back);
  const bool coloured = back != QApplication::palette().color(QPalette::Button);
  painter.setPen(coloured ? QColor(Qt::black) : QApplication::palette().color(QPalette::ButtonText));
  painter.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, bar_.GetPaneText(0));
}

}  // namespace loom
