// Control bars: windows docked at an edge of the main frame (or floating)
// on QDockWidget, with a gripper and a close box in their caption. A bar
// docked at the top or bottom carries its caption at its left, one docked
// at the left or right at its top. The close box shows pushed while the
// left button is held over it and hides the bar when released over it.
#pragma once

#include <QDockWidget>
#include <QPointer>

#include "kxdocview/CommandTarget.h"
#include "kxdocview/Export.h"

namespace kx::docview {

class MdiFrame;

class KXDV_API ControlBar : public QDockWidget, public CommandTarget {
 public:
  // id: the bar's control id; its state is saved under it.
  ControlBar(const QString &title, int id, QWidget *parent = nullptr);
  ~ControlBar() override;

  int BarId() const { return id_; }
  // The dock bar id of the edge the bar sits at (AFX_IDW_DOCKBAR_TOP, ...),
  // 0 while it floats.
  int DockBarId() const;
  bool IsBarFloating() const { return DockBarId() == 0; }
  bool IsDockedHorizontally() const;
  bool IsDockedVertically() const;

  // The caption with gripper and close box (on by default).
  void SetGripper(bool on);
  bool HasGripper() const { return gripper_; }
  // The close box in window coordinates of the caption (for tests and hit tests).
  QRect CloseBoxRect() const;
  bool CloseBoxPushed() const;

  // The window that fills the bar, and whether commands are offered to it
  // (off by default).
  void SetChild(QWidget *child);
  QWidget *Child() const { return child_; }
  void SetRouteCommandsToChild(bool on) { routeToChild_ = on; }

  MdiFrame *GetFrame() const;

  // Own map, then the child when routing to it is on.
  bool OnCmdMsg(int id, CommandCode code, kx::qt::CommandUi *ui) override;

 protected:
  // For bars made first and joined to their frame later.
  void SetBarId(int id);
  // The edge changed: the caption turns with it.
  virtual void OnDockChanged();

 private:
  class Caption;
  void UpdateCaptionOrientation();

  int id_;
  bool gripper_ = true;
  bool routeToChild_ = false;
  Caption *caption_ = nullptr;
  QPointer<QWidget> child_;
};

}  // namespace kx::docview
