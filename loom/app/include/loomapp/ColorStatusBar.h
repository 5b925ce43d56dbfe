// CColorStatusBar: the main frame's status bar with pane 0 painted in the
// colour of the last message the walk through the compiler's output opened
// (green information, yellow warning, red error) until another text
// replaces that message.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <vector>

#include "kxqt/Colors.h"

class QPainter;

namespace kx::docview {
class StatusBar;
}

namespace loom {

// One pane's look.
struct CStatusPaneInfo {
  COLORREF background = 0;
  COLORREF text = 0;
  bool backgroundOn = false;
  bool transparent = true;
};

class CColorStatusBar {
 public:
  // Windows colour values of the message kinds.
  static constexpr COLORREF kRed = 0x0000FF;
  static constexpr COLORREF kYellow = 0x00FFFF;
  static constexpr COLORREF kGreen = 0x00FF00;

  explicit CColorStatusBar(kx::docview::StatusBar &bar);

  // Makes one record per pane and paints pane 0 (again after the panes changed).
  void Attach();
  // The record of a pane; null for an index outside the panes.
  CStatusPaneInfo *GetPaneInfo(int index);
  // Pane 0 in the colour of a status kind: 1 red, 2 yellow, 3 green, any
  // other the button face; the colour holds while pane 0 shows text.
  void SetStatusColor(int kind, const QString &text);
  // The colour pane 0 is painted in now.
  [[nodiscard]] QColor MessagePaneColor() const;

 private:
  void PaintMessagePane(QPainter &painter, const QRect &rect);

  kx::docview::StatusBar &bar_;
  std::vector<CStatusPaneInfo> panes_;
  // The message text the colour belongs to.
  QString colouredText_;
};

}  // namespace loom
