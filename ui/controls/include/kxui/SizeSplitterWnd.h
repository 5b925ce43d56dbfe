// A splitter that tells the docking details bar around it the width its
// user dragged the first column to, so the bar can remember it; while it is
// shown, the main frame's status bar has only its message pane.
#pragma once

#include "kxdocview/SplitterWindow.h"
#include "kxui/Export.h"

namespace kx::ui {

// What a details bar offers the splitter inside it (the bar is a control
// bar; floating or docked is read from it).
class KXUI_API CDetailsBarInterface {
 public:
  virtual ~CDetailsBarInterface();
  virtual void SetFloatingSplitterWidth(int width) = 0;
  virtual void SetDockedSplitterWidth(int width) = 0;
};

class KXUI_API CSizeSplitterWnd : public kx::docview::SplitterWindow {
 public:
  explicit CSizeSplitterWnd(QWidget *parent = nullptr);
  ~CSizeSplitterWnd() override;

  // After an accepted drag: the width of column 0 goes to the nearest
  // details bar among the ancestors, as its floating width while it floats,
  // else as its docked width.
  void StopTracking(bool accept) override;

 protected:
  void showEvent(QShowEvent *event) override;
};

}  // namespace kx::ui
