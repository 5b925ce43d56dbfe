// The MIB group document and its window. A group is a set of loaded modules
// shown together: the "Modules" list, the "MIB Tree" built from them and
// the property pane of the selected module or node. The document has no
// file and no content of its own: its modules are the items of its
// window's module list (text = module name, data = load name).
#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kxdocview/ChildFrame.h"
#include "kxdocview/Document.h"
#include "kxdocview/View.h"

class QTreeWidget;
class QVBoxLayout;

namespace kx::docview {
class Application;
class DocTemplate;
}  // namespace kx::docview

namespace kx::ui {
class CKXFlatTabCtrl;
class CSizeSplitterWnd;
}  // namespace kx::ui

namespace atlas {

class CMibGroupChildFrame;
class CMibGroupModuleList;
class CMibGroupTreeView;
class IGroupPropertyPane;

// The command that shows and hides the property pane.
inline constexpr int ID_MIB_NODE_PROPERTIES = 32792;
// The splitter's id, which the tab control takes while the pane is hidden.
inline constexpr int kGroupSplitterId = 0xE900;
inline constexpr uint32_t kGroupDocLiveMarker = 0x7A6C7F97u;

class CMibGroupDoc : public kx::docview::Document {
 public:
  static constexpr char kRuntimeClassName[] = "CMibGroupDoc";
  // Title, document name, File New name; no file filter: a group has no file.
  static constexpr char kDocString[] = "\nMIB Group\nMIB Group\n\n\nAtlas.MibGroup\nMIB Group";

  CMibGroupDoc();
  ~CMibGroupDoc() override;

  [[nodiscard]] uint32_t LiveMarker() const { return liveMarker_; }
  // The module a window opened this group for (dependency and query
  // windows find their group again by it); empty otherwise.
  [[nodiscard]] const std::string &OriginModule() const { return originModule_; }
  void SetOriginModule(std::string module) { originModule_ = std::move(module); }

  [[nodiscard]] CMibGroupChildFrame *GetChildFrame() const;
  [[nodiscard]] CMibGroupModuleList *GetModuleList() const;
  [[nodiscard]] CMibGroupTreeView *GetTreeView() const;

  // Loads and shows one module: TEXT is a registered name, or a database
  // path when ISFILE. With LAST the tree redraws and the pane takes the
  // module list at once; otherwise the caller ends with RefreshModules.
  // 1 when the module was loaded (also when the tree already showed it).
  int AddModule(const std::string &text, bool isFile, bool last);
  // Adds the modules of a stored group (name in exact letter case) until
  // one fails; 1 whenever the group was found.
  int AddGroup(const std::string &name);
  // Hands the module list to the pane and redraws the tree.
  int RefreshModules();
  // Releases one module (its name, or its file path when ISFILE) and takes
  // it off the tree; the caller removes the list item.
  int RemoveModule(const std::string &text, bool update, bool isFile);
  // Releases every listed module.
  void ReleaseModules();
  // The index of the first list item whose text is TEXT (exact), or -1.
  [[nodiscard]] int FindModuleItem(const std::string &text) const;

 private:
  uint32_t liveMarker_ = kGroupDocLiveMarker;
  std::string originModule_;
};

// The flat tab control of the window's left pane, telling the frame when
// its tab changes.
class CGroupTabCtrl;

class CMibGroupChildFrame : public kx::docview::ChildFrame {
 public:
  static constexpr char kRuntimeClassName[] = "CMibGroupChildFrame";
  explicit CMibGroupChildFrame(QWidget *parent = nullptr);
  ~CMibGroupChildFrame() override;

  bool OnCreateClient(kx::docview::CreateContext &context) override;

  [[nodiscard]] CMibGroupModuleList *GetModuleList() const { return list_; }
  [[nodiscard]] CMibGroupTreeView *GetTreeView() const { return tree_; }
  // The property pane while its window exists.
  [[nodiscard]] IGroupPropertyPane *GetPropertyPane() const;
  [[nodiscard]] kx::ui::CKXFlatTabCtrl *Tabs() const;
  [[nodiscard]] kx::ui::CSizeSplitterWnd *Splitter() const { return splitter_; }

  // Whether the pane is shown (the splitter is visible).
  [[nodiscard]] bool IsPaneShown() const;
  // Command 32792: hides the pane (the tabs fill the window) or shows it
  // again and refreshes its page for the tab in front.
  void TogglePropertyPane();
  // The page of the tab in front: the selected module or the selected node.
  void RefreshPane();
  // Switches the left pane to tab INDEX (0 "Modules", 1 "MIB Tree").
  void SelectTab(int index);
  [[nodiscard]] int CurrentTab() const;

  // Files dropped on the window join the group as database files, in drop
  // order; false when the window has no document.
  bool OnDropFiles(const QStringList &paths);

 protected:
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

 private:
  friend class CGroupTabCtrl;
  void OnTabChanged(int index);

  QWidget *client_ = nullptr;
  QVBoxLayout *layout_ = nullptr;
  kx::ui::CSizeSplitterWnd *splitter_ = nullptr;
  CGroupTabCtrl *tabs_ = nullptr;
  CMibGroupModuleList *list_ = nullptr;
  CMibGroupTreeView *tree_ = nullptr;
  IGroupPropertyPane *pane_ = nullptr;
  QPointer<QWidget> paneWidget_;
  QList<int> savedSizes_;
};

// The group window's parts from any window inside it (or the frame itself).
CMibGroupChildFrame *GetGroupFrame(QWidget *window);
CMibGroupTreeView *GetGroupTreeView(QWidget *window);
IGroupPropertyPane *GetGroupPropertyView(QWidget *window);

// What the group windows ask of the program beyond the shell's services.
struct GroupWindowHost {
  // The group that a group-view drag item names, empty when none.
  std::function<std::string(uint64_t value1)> groupOfDragItem;
  // The groups file changed (the group view rebuilds its tree).
  std::function<void()> groupsChanged;
  // The registered source path of a module, empty when none; by default
  // the module registrations are asked.
  std::function<std::string(const std::string &module)> sourcePathOf;
  // The main frame's starter of an export, query or report command of the
  // module list (its items, or only the selected ones as the command
  // says); the entries are disabled while it is missing.
  std::function<void(int id, CMibGroupModuleList &list)> listCommand;
  // Whether the starter of a command can run (the report and query windows
  // come with their own libraries); missing: every starter can.
  std::function<bool(int id)> listCommandAvailable;
};
GroupWindowHost &GroupHost();

// Registers the document, frame and view classes once, and makes the group
// template ("MIB Group") for APP unless it has one; returns the template.
kx::docview::DocTemplate *RegisterMibGroupTemplate(kx::docview::Application &app);
// A new empty group window of APP (its template made when missing); null
// when the window could not be made.
CMibGroupDoc *OpenNewGroupDocument(kx::docview::Application &app);
// Whether DOCUMENT is one of APP's open documents. Only addresses are
// compared: a document that was closed is never read.
bool IsGroupDocumentOpen(const kx::docview::Application &app, const void *document);
// The open group whose origin module is MODULE, or null.
CMibGroupDoc *FindGroupByOrigin(const kx::docview::Application &app, const std::string &module);

}  // namespace atlas
