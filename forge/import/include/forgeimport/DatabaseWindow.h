// The compiled-module window: one compiled module database shown read-only
// as a MIB tree in a document window, the source from which definitions are
// copied or dragged into a document.
#pragma once

#include <QString>

class QContextMenuEvent;

#include "arbor/arbor.h"
#include "forgemodel/ClipboardData.h"
#include "forgemodel/TreeItems.h"
#include "kxdocview/ChildFrame.h"
#include "kxdocview/Document.h"

namespace kx::docview {
class Application;
class DocTemplate;
}  // namespace kx::docview

namespace forge {
class TreeEditor;
}

namespace forge::dialogs {


class CDatabaseDoc : public kx::docview::Document {
 public:
  void SetModuleName(const char *name) {
    if (name != nullptr) moduleName_ = QString::fromUtf8(name);
  }
  const QString &GetModuleName() const { return moduleName_; }
  void SetDeleteOnClose(int flag) { deleteOnClose_ = flag; }
  int GetDeleteOnClose() const { return deleteOnClose_; }
  void SetTitleHasPath(int flag) { titleHasPath_ = flag; }
  int GetTitleHasPath() const { return titleHasPath_; }
  // Unloads the module, deletes a temporary database, closes, and gives the
  // remaining windows their titles again.
  void OnCloseDocument() override;
  // Never modified, never saved.
  bool SaveModified() override { return true; }

 private:
  QString moduleName_;
  int deleteOnClose_ = 0;
  int titleHasPath_ = 0;
};

class CDatabaseFrame : public kx::docview::ChildFrame {
 public:
  using ChildFrame::ChildFrame;
};

class CDatabaseTreeView : public CArborView, public ClipboardSource {
 public:
  explicit CDatabaseTreeView(QWidget *parent = nullptr);
  ~CDatabaseTreeView() override;

  // The component kind an item would become; 0 when it cannot be dragged
  // (a TRAP-TYPE never can).
  int GetDragKind(kx::qt::TreeItem item);
  // Copies the selected item's record to the clipboard; false when nothing
  // was copied.
  bool OnCopy();
  // The record Copy puts on the clipboard for an item.
  CClipboardData MakeRecord(kx::qt::TreeItem item);
  // Expand and Collapse of the selected subtree, and their enabling.
  void OnExpandAll();
  void OnCollapseAll();
  void ExpandSubtree(bool expand);
  bool CanExpand();
  bool CanCollapse();
  // Starts the drag of an item (copy only); false when it cannot be dragged.
  bool OnBeginDrag(kx::qt::TreeItem item);
  uint64_t RegistryId() const { return registryId_; }
  kx::qt::TreeItem Selected() const;
  // Loads the database file; its module's name, empty when it failed.
  QString LoadDatabase(const QString &path);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  // The menu of Copy, Find, Find Next, Expand and Collapse over the
  // selected item; none without one.
  void contextMenuEvent(QContextMenuEvent *event) override;

 private:
  bool AnyInSubtree(bool expanded);
  kx::qt::TreeModel &Items() const { return *GetTreeCtrl()->Model(); }
  uint64_t registryId_ = 0;
};

// The live compiled-module windows, for Paste to resolve a record's view.
ClipboardViewRegistry &DatabaseViews();

// Registers the window classes and adds the compiled-module template to the
// application (once); the template.
kx::docview::DocTemplate *DatabaseTemplate(kx::docview::Application &app);

// Shows the database in a compiled-module window: an open window of that
// path is activated; otherwise a new one loads it (closed again without a
// message when it cannot). 1 when a window shows the file.
int OpenDatabaseWindow(kx::docview::Application &app, const QString &path, bool deleteOnClose);

// Imports the item of a compiled-module window (by its window id) into the
// editor's document: a node under its parent by OID, a trap, type or
// textual convention into its folder. The new item, or kNoItem (told).
ItemId ImportDatabaseItem(TreeEditor &editor, uint64_t window, uint64_t item, ItemId target);

// Titles: the module name, or "%s (%s)" with the path for windows that share
// their module name with another.
void RefreshDatabaseTitles(kx::docview::Application &app);

}  // namespace forge::dialogs
