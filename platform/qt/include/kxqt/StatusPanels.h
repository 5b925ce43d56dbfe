// Status-bar panels of fixed width: each panel shows a text or is drawn by
// its owner; a panel of width -1 takes the room that is left.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "kxqt/Export.h"

class QPainter;

namespace kx::qt {

class KXQT_API StatusPanels : public QWidget {
 public:
  using Drawer = std::function<void(QPainter &painter, const QRect &rect)>;

  explicit StatusPanels(QWidget *parent = nullptr);
  ~StatusPanels() override;

  // Panel widths in pixels; -1 stretches.
  void SetPanels(const std::vector<int> &widths);
  int PanelCount() const { return static_cast<int>(panels_.size()); }
  void SetPanelWidth(int panel, int width);
  int PanelWidth(int panel) const;
  void SetPanelText(int panel, const QString &text);
  QString PanelText(int panel) const;
  // Keeps a panel's text for the next paint without asking for one: for a
  // text that changes faster than it is worth painting, whose owner
  // repaints at a pace of its own.
  void StorePanelText(int panel, const QString &text);
  // An owner-drawn panel: the drawer paints inside the panel's frame.
  void SetPanelDrawer(int panel, Drawer drawer);
  // The rectangle inside a panel's frame; empty for a bad index.
  QRect PanelRect(int panel) const;
  // The panel at a point, -1 when none.
  int PanelAt(const QPoint &point) const;
  void SetPanelClickHandler(std::function<void(int panel)> handler) { click_ = std::move(handler); }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  struct Panel {
    int width = 50;
    QString text;
    Drawer drawer;
  };
  std::vector<QRect> Layout() const;

  std::vector<Panel> panels_;
  std::function<void(int)> click_;
};

}  // namespace kx::qt
