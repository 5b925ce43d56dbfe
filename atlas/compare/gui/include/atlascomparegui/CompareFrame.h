// The compare window: a child frame with the compare tool bar over a
// splitter of two tree views, the left module's side and the right module's
// side of every result line, kept in step line for line.
#pragma once

#include <QPointer>
#include <memory>
#include <utility>

#include "atlascompare/IgnoreFilter.h"
#include "atlascomparegui/CompareDoc.h"
#include "kxdocview/ChildFrame.h"
#include "kxdocview/Notify.h"
#include "kxdocview/SplitterWindow.h"
#include "kxqt/ImageList.h"
#include "kxui/DragObject.h"
#include "kxui/TreeView.h"

class QMenu;
class QToolBar;

namespace kx::docview {
class Application;
class DocTemplate;
}  // namespace kx::docview

namespace atlas {

// One side of the comparison. The right view owns the line records (its
// tree's deletions free them) and sends its scrolling to the left view,
// which shows no vertical scroll bar of its own.
class CMibCompareView : public kx::ui::CKXTreeView, public kx::docview::NotifyReceiver {
 public:
  static constexpr char kRuntimeClassName[] = "CMibCompareView";

  explicit CMibCompareView(QWidget *parent = nullptr);
  ~CMibCompareView() override;

  CMibCompareDoc *GetCompareDoc() const;
  int Side() const { return side_; }
  // Makes this the right view: the delete, scroll and top-item notifications.
  void MakeRightSide();
  // The other view and the counterpart of ITEM (an item of this view's
  // tree); nothing when the item has no valid record.
  std::pair<CMibCompareView *, kx::ui::HTREEITEM> GetCounterpart(kx::ui::HTREEITEM item) const;
  CMibCompareView *OtherView() const;

  // Pre-order steps over every item, collapsed ones too.
  kx::ui::HTREEITEM NextItem(kx::ui::HTREEITEM item);
  kx::ui::HTREEITEM PrevItem(kx::ui::HTREEITEM item);

  // The counters in the main frame's status bar.
  void UpdateCompareStatus();
  // The pop-up menu of the views, its items run through the frame.
  std::unique_ptr<QMenu> CreateCompareMenu();
  void ShowCompareMenu(const QPoint &globalPos);
  const kx::ui::CDragSprite *DragSprite() const { return sprite_.get(); }

  LRESULT OnNotify(kx::docview::NotifyHeader &header) override;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dragLeaveEvent(QDragLeaveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

 private:
  CMibCompareNode *RecordOf(kx::ui::HTREEITEM item) const;
  void OnGetItemColors(kx::docview::NotifyHeader &header);
  void OnSelChanging(kx::ui::HTREEITEM item);
  void OnItemExpanded(kx::ui::HTREEITEM item, UINT action);
  void OnDropFiles(const QStringList &paths);
  bool OnDropModules(const QMimeData *data);

  int side_ = 0;
  bool mirror_ = true;
  std::unique_ptr<kx::ui::CDragSprite> sprite_;
};

class CMibCompareChildFrm : public kx::docview::ChildFrame {
 public:
  static constexpr char kRuntimeClassName[] = "CMibCompareChildFrm";

  explicit CMibCompareChildFrm(QWidget *parent = nullptr);
  ~CMibCompareChildFrm() override;

  bool OnCreateClient(kx::docview::CreateContext &context) override;

  CMibCompareView *LeftView() const;
  CMibCompareView *RightView() const;
  kx::docview::SplitterWindow *Splitter() const { return splitter_; }
  QToolBar *ToolBar() const { return toolBar_; }
  kx::qt::ImageList &TreeImages() { return images_; }

  // The line records' parent items: a valid record's items, else the top level.
  CMibCompareNode *InsertPairTexts(CMibCompareDoc &doc, int code, const QString *leftText,
                                   const QString *rightText, int leftImage, int leftSelected, int rightImage,
                                   int rightSelected, hVltNode leftNode, hVltNode rightNode,
                                   CMibCompareNode *parent, int overlay);

  // The next (or previous) line of code 3 or more from the right tree's
  // selection, over collapsed lines too; null when there is none.
  kx::ui::HTREEITEM FindDifference(bool forward) const;
  void OnNextDifference(bool forward);
  // Whether some item of the selected line's subtree has children and is
  // collapsed (EXPANDED false) or expanded (true).
  bool CanExpandOrCollapse(bool expanded) const;
  void ExpandOrCollapse(bool expand);

  // Ignore options: the dialog, then the comparison with the filter.
  const CompareIgnoreOptions &IgnoreOptions() const { return options_; }
  void SetIgnoreOptions(const CompareIgnoreOptions &options) { options_ = options; }
  const CMibCompareIgnoreFilter &IgnoreFilter() const { return filter_; }
  void OnIgnoreOptions();
  void OnCompareAgain();
  // Runs a command through the frame when its update rule enables it.
  void RunCommand(int id);
  // The tool bar buttons' states from the commands' update rules.
  void UpdateToolBar();
  // Activation shows the left tree's selected line; deactivation clears.
  void OnMDIActivate(bool active);

 private:
  void MapCommands();

  kx::docview::SplitterWindow *splitter_ = nullptr;
  QToolBar *toolBar_ = nullptr;
  kx::qt::ImageList images_;
  CompareIgnoreOptions options_;
  CMibCompareIgnoreFilter filter_;
};

// The pictures of the compare trees at the indexes the lines use (image 15
// becomes overlay 1), and the compare tool bar's pictures.
void LoadCompareImages(kx::qt::ImageList &list, int size);

// Registers the classes of the compare window with the class registry.
void RegisterCompareClasses();
// The compare sessions' document template of APP (made on first use).
kx::docview::DocTemplate *RegisterCompareTemplate(kx::docview::Application &app);
// The open compare document whose two modules are LEFT and RIGHT in either
// order (names as the documents store them), or null.
CMibCompareDoc *FindCompareDocument(const kx::docview::Application &app, const std::string &left,
                                    const std::string &right);

}  // namespace atlas
