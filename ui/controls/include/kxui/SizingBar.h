// The sizing control bar: a docking bar holding one child window (a flat
// tab control, a splitter of views) that the user resizes. It keeps three
// sizes (docked at the top or bottom, docked at the left or right, floating)
// with a minimum, saves them in the profile section "<profile>-SCBar-<id>"
// next to the frame's own record of where the bars are, and loads that
// record only when every bar it names still exists.
//
// Moving, docking, floating and resizing by the edges are the frame's dock
// layout; the bar feeds it its sizes and follows the sizes the user gives.
#pragma once

#include <QDataStream>
#include <QSize>
#include <vector>

#include "kxdocview/ControlBar.h"
#include "kxui/Export.h"
#include "kxui/SizingBarModel.h"
#include "platform/types.h"

namespace kx::docview {
class MdiFrame;
}

namespace kx::ui {

class KXUI_API CKXSCBar : public kx::docview::ControlBar {
 public:
  explicit CKXSCBar(QWidget *parent = nullptr);
  ~CKXSCBar() override;

  // Joins the frame as bar id with the title and the default size for all
  // three states; the gripper (and with it the close box) when asked. The
  // bar is docked at area; false when the frame is missing.
  virtual BOOL Create(const QString &title, kx::docview::MdiFrame *frame, QSize defaultSize, BOOL hasGripper,
                      int id, Qt::DockWidgetArea area = Qt::LeftDockWidgetArea);
  virtual void LoadState(const QString &profileName);
  virtual void SaveState(const QString &profileName);
  // The section of a profile name for this bar: "Bars-SCBar-1859".
  QString StateSection(const QString &profileName) const;

  // Loads the sizes of every sizing bar and then the frame's bar layout,
  // only when the saved layout names no bar the frame lacks; 1, else 0.
  static BOOL GlobalLoadState(kx::docview::MdiFrame *frame, const QString &profileName);
  // The frame's bar layout, then every sizing bar's sizes.
  static void GlobalSaveState(kx::docview::MdiFrame *frame, const QString &profileName);
  // 1 when a layout is saved and every bar it names is a bar of the frame.
  static BOOL ValidateSavedLayout(kx::docview::MdiFrame *frame, const QString &profileName);
  // Every sizing bar of the process.
  static const std::vector<CKXSCBar *> &AllBars();

  BOOL IsFloating() const { return IsBarFloating(); }

  // The six sizes as 32-bit integers: horizontal cx, cy, vertical cx, cy,
  // floating cx, cy; loading raises them to the minimum and stops quietly
  // at the end of the data.
  void Serialize(QDataStream &archive, bool storing);

  QSize HorzSize() const { return horz_; }
  QSize VertSize() const { return vert_; }
  QSize FloatSize() const { return float_; }
  QSize MinimumBarSize() const { return minimum_; }
  void SetSizes(QSize horz, QSize vert, QSize floating);
  // Gives the frame's dock layout the size of the bar's present state.
  void ApplySize();

  // Offers commands to the child window (off by default).
  void SetCommandRouting(bool on) { SetRouteCommandsToChild(on); }

 protected:
  void resizeEvent(QResizeEvent *event) override;
  // Docked or floated anew, the bar takes the size it keeps for that state.
  void OnDockChanged() override;
  // Watches for the end of a drag of the bar (the mouse button let go).
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QSize Raised(QSize size) const;
  // The drag ended: the bar takes the kept size of where it was left.
  void EndDrag();
  // A floating bar's frame fitted and moved inside its screen's available area.
  void KeepOnScreen();

  QSize horz_{200, 200}, vert_{200, 200}, float_{200, 200};
  QSize minimum_{33, 32};
  bool applying_ = false;
  // Floated with the mouse button held: Qt places and sizes the bar until
  // the button is let go, and those sizes are none the bar keeps.
  bool dragging_ = false;
};

}  // namespace kx::ui
