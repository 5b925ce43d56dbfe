// The Components palette: one entry per component kind of the SMI version,
// which the user drags onto a document's tree or copies and pastes there;
// and its docking bar.
#pragma once

#include <QListWidget>

#include "kxui/SizingBar.h"

namespace kx::ui {
class CKXFlatTabCtrl;
}

namespace forge::shell {

class CActiveComponentListView : public QListWidget {
 public:
  explicit CActiveComponentListView(QWidget *parent = nullptr);
  // 0 the SMIv1 list, 1 the SMIv2 list; nothing when that list is shown.
  void FillComponentList(int version);
  QString Heading() const { return heading_; }
  int SelectedKind() const;
  // Puts the selected kind on the clipboard; false when none is selected.
  bool CopySelected();
  // The drag data of an entry: the palette as source and the kind.
  static QMimeData *MakeDragData(int kind);

 protected:
  void startDrag(Qt::DropActions supportedActions) override;
  void contextMenuEvent(QContextMenuEvent *event) override;

 private:
  QString heading_;
};

class CComponentBar : public kx::ui::CKXSCBar {
 public:
  CComponentBar();
  BOOL CreateBar(kx::docview::MdiFrame *frame, QSize size);
  CActiveComponentListView *Palette() const { return palette_; }
  void RefillPalette(int version) { palette_->FillComponentList(version); }

 private:
  kx::ui::CKXFlatTabCtrl *tabs_ = nullptr;
  CActiveComponentListView *palette_ = nullptr;
};

}  // namespace forge::shell
