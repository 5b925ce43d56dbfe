// The status bar's indicator panes on the adapter's fixed-width panels.
#include "kxdocview/StatusBar.h"

#include <QFontMetrics>

#include "kxdocview/CommandIds.h"
#include "kxqt/StatusPanels.h"

namespace kx::docview {
namespace {

// Width of a separator pane after the first.
constexpr int kSeparatorWidth = 120;
// Added to the measured text, so an indicator doesn't touch the edges of its pane.
constexpr int kPanePadding = 12;

}  // namespace

StatusBar::StatusBar(QWidget *parent) : QStatusBar(parent), panels_(new kx::qt::StatusPanels(this)) {
  setSizeGripEnabled(true);
  // The stretch of 1 lets the panels take the bar's free width.
  addWidget(panels_, 1);
}

StatusBar::~StatusBar() = default;

// An id not listed here has no text. SetIndicators then gives its pane the padding alone as width.
QString StatusBar::IndicatorText(int id) {
  switch (id) {
    case ID_INDICATOR_CAPS:
      return QStringLiteral("CAP");
    case ID_INDICATOR_NUM:
      return QStringLiteral("NUM");
    case ID_INDICATOR_SCRL:
      return QStringLiteral("SCRL");
    case ID_INDICATOR_OVR:
      return QStringLiteral("OVR");
    default:
      return {};
  }
}

// Rebuilds the panes so that pane i belongs to ids_[i], which the other methods rely on. An empty
// list is refused and leaves the former panes. A separator, CAPS and NUM give widths of -1, the
// width of "CAP" plus 12 and the width of "NUM" plus 12.
bool StatusBar::SetIndicators(const std::vector<int> &ids) {
  if (ids.empty()) return false;
  ids_ = ids;
  std::vector<int> widths;
  const QFontMetrics metrics(panels_->font());
  for (size_t i = 0; i < ids.size(); ++i) {
    if (ids[i] == ID_SEPARATOR)
      widths.push_back(i == 0 ? -1 : kSeparatorWidth);
    else
      widths.push_back(metrics.horizontalAdvance(IndicatorText(ids[i])) + kPanePadding);
  }
  panels_->SetPanels(widths);
  return true;
}

// Gives the first match, so ID_SEPARATOR finds the first separator pane even if there are more.
// The -1 for an unknown id can go straight to the pane methods, which ignore it.
int StatusBar::CommandToIndex(int id) const {
  for (size_t i = 0; i < ids_.size(); ++i)
    if (ids_[i] == id) return static_cast<int>(i);
  return -1;
}

void StatusBar::SetPaneText(int index, const QString &text) {
  if (index >= 0 && index < PaneCount()) panels_->SetPanelText(index, text);
}

QString StatusBar::GetPaneText(int index) const {
  return index >= 0 && index < PaneCount() ? panels_->PanelText(index) : QString();
}

void StatusBar::SetPaneWidth(int index, int width) {
  if (index >= 0 && index < PaneCount()) panels_->SetPanelWidth(index, width);
}

int StatusBar::PaneWidth(int index) const {
  return index >= 0 && index < PaneCount() ? panels_->PanelWidth(index) : 0;
}

// An indicator that is off keeps its pane and width and only loses its text, so the others don't
// shift. isEnabled must be callable.
void StatusBar::UpdateIndicators(const std::function<bool(int)> &isEnabled) {
  for (size_t i = 0; i < ids_.size(); ++i) {
    // Separator panes carry text set through SetPaneText, which must survive this refresh.
    if (ids_[i] == ID_SEPARATOR) continue;
    panels_->SetPanelText(static_cast<int>(i), isEnabled(ids_[i]) ? IndicatorText(ids_[i]) : QString());
  }
}

}  // namespace kx::docview
