// The frame's status bar of panes named by indicator ids: pane 0 (id 0) is
// the message pane that takes the room left; an indicator ("CAP", "NUM",
// "SCRL", "OVR") shows its text while its update handler enables it and
// nothing while it disables it.
#pragma once

#include <QStatusBar>
#include <QString>
#include <functional>
#include <vector>

#include "kxdocview/Export.h"

namespace kx::qt {
class StatusPanels;
}

namespace kx::docview {

class KXDV_API StatusBar : public QStatusBar {
 public:
  explicit StatusBar(QWidget *parent = nullptr);
  ~StatusBar() override;

  // Replaces the panes; false for an empty array.
  bool SetIndicators(const std::vector<int> &ids);
  const std::vector<int> &Indicators() const { return ids_; }
  int PaneCount() const { return static_cast<int>(ids_.size()); }
  int CommandToIndex(int id) const;

  void SetPaneText(int index, const QString &text);
  QString GetPaneText(int index) const;
  void SetPaneWidth(int index, int width);
  int PaneWidth(int index) const;
  // The text an indicator shows when enabled ("CAP" for ID_INDICATOR_CAPS).
  static QString IndicatorText(int id);

  // Runs the update of every indicator: enabled shows its text.
  void UpdateIndicators(const std::function<bool(int id)> &isEnabled);

  kx::qt::StatusPanels *Panels() const { return panels_; }

 private:
  kx::qt::StatusPanels *panels_;
  std::vector<int> ids_;
};

}  // namespace kx::docview
