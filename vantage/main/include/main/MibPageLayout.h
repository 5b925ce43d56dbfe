// The MIB page's lists panel: the loaded-modules box above, the divider
// with the load and unload buttons, and the registered modules and groups
// below. The divider is dragged with the mouse; the height below the
// loaded box (divider and lower lists) is the window's "MIB splitter"
// setting and keeps each part at least the margin high.
#pragma once

#include <QFontMetrics>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

class TMibListSplitterPanel;

class TMibListsPanel : public QWidget {
 public:
  // top: the window's setting, read and written here; margin: the least
  // height of the loaded box and of the lists below the divider.
  TMibListsPanel(QWidget *parent, int32_t *top, int margin);

  // The three parts; the panel places them.
  void SetParts(QWidget *loadedBox, TMibListSplitterPanel *divider, QWidget *lowerLists);
  [[nodiscard]] int32_t SplitterTop() const { return *top_; }
  [[nodiscard]] QWidget *LoadedBox() const { return loadedBox_; }
  [[nodiscard]] TMibListSplitterPanel *Divider() const { return divider_; }
  // Moves the divider by delta pixels up (negative: down) within the limits.
  void Drag(int delta);
  // Keeps the setting within the limits and places the parts.
  void Relayout();

 protected:
  void resizeEvent(QResizeEvent *event) override;
  // Entering the MIB page places the parts by the setting read meanwhile.
  void showEvent(QShowEvent *event) override;

 private:
  int32_t *top_;
  int margin_;
  QWidget *loadedBox_ = nullptr;
  TMibListSplitterPanel *divider_ = nullptr;
  QWidget *lowerLists_ = nullptr;
};

// The divider between the loaded box and the lower lists: its buttons sit
// in the middle; pressing anywhere else on it starts a drag.
class TMibListSplitterPanel : public QWidget {
 public:
  explicit TMibListSplitterPanel(TMibListsPanel *panel);

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  TMibListsPanel *panel_;
  int startY_ = 0;
  bool dragging_ = false;
};

// The width of a column of the group list: its caption followed by "AAAA",
// widened for every text of the column followed by "AAAA".
[[nodiscard]] int PaddedColumnWidth(const QFontMetrics &metrics, const QString &caption,
                                    const std::vector<QString> &texts);
