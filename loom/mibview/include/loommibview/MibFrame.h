// The MIB tree window: a document of loaded modules shown as a tab control
// (the "Modules" list, the "MIB Tree" of every module, with "Create New Tab"
// one tree per module) beside the node property panel. The window holds
// the records of its loaded modules; the document holds nothing.
#pragma once

#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "arbor/arbor.h"
#include "kxdocview/ChildFrame.h"
#include "kxdocview/Document.h"
#include "kxdocview/SplitterWindow.h"
#include "loommibview/MibPropView.h"
#include "loommodules/MibModules.h"

namespace loom {

class CMibFrame;

// The answers to the "Source file changed" question (the four-way box's
// results; any other answer skips the file).
enum SourceChangedAnswer : int {
  kSourceYes = 6,
  kSourceNo = 7,
  kSourceYesToAll = 1131,
  kSourceNoToAll = 1132
};

inline constexpr char kSourceChangedCaption[] = "Source file changed";
inline constexpr char kSourceChangedText[] =
    "The MIB module source file %1 has been modified since the last compilation. This SMIDB file is not up "
    "to date. Do you want to recompile the source MIB file now?";
inline constexpr char kSourceUnreadableText[] =
    "The MIB module source file %1 cannot be read to its end, so whether it changed since the last "
    "compilation is not known. It is not recompiled.";

// What the window asks of the program around it.
// Print option bits of a tree printout from the group print settings.
struct TreePrintSettings {
  bool syntax = false;
  int syntaxType = 0;
  bool oid = false, objectType = false, access = false, status = false;
};
DWORD TreePrintOptions(const TreePrintSettings &settings);

struct MibWindowHost {
  // The registered source path of a module, empty when it has none.
  std::function<std::string(const std::string &module)> sourcePathOf;
  // Opens a source file at a line (1-based).
  std::function<void(const QString &path, int line)> openSource;
  // The module names of a module group, empty when there is no such group.
  std::function<std::vector<std::string>(const QString &group)> groupModules;
  std::function<void(const QString &text)> status;
  // The status bar's panes, message pane first.
  std::function<void(const QStringList &panes)> panes;
  std::function<void(const QString &text, const QString &caption)> warn;
  // The source-change check: whether it is switched on, whether the job
  // list already compiles a source (or compiled it from the text whose
  // checksum is given), the question about one
  // changed source, and the recompiling of the accepted sources.
  std::function<bool()> detectSourceChanges;
  std::function<bool(const std::string &source, uint32_t checksum)> sourceInJobs;
  std::function<int(const QString &source)> askSourceChanged;
  std::function<bool(const std::vector<std::string> &sources)> recompile;
  // What a drop onto the window names: the module at a row of the
  // registered-module list, and the group of a group view's item; empty
  // when the row or item is not (or no longer) one of those.
  std::function<std::string(uint64_t row)> registeredModuleAt;
  std::function<QString(uint64_t item)> groupOfDragItem;
  // Stores modules as a module group, asking its name.
  std::function<bool(const std::vector<std::string> &modules)> storeToGroup;
  // Shows the registration of a module read-only; false when it is not
  // registered. DATABASE, when not empty, is the file the window loaded.
  std::function<bool(const std::string &module, const std::string &database)> showModuleProperties;
  // Whether the program takes commands (Find and Find Next need it).
  std::function<bool()> ready;
  // The group print settings as they are now (read when a tree is printed).
  std::function<TreePrintSettings()> printSettings;
};

// The splitter of the window: panes are existing windows that the window
// moves in and out, so removing a pane never destroys the first row's or
// the first column's window.
class CExtSplitterWnd : public kx::docview::SplitterWindow {
 public:
  explicit CExtSplitterWnd(QWidget *parent = nullptr) : kx::docview::SplitterWindow(parent) {}
  // Destroys the pane at ROW, COLUMN unless it is in row 0 or column 0.
  void DeleteView(int row, int column);
};

// Makes WINDOW the pane at ROW, COLUMN of SPLITTER, keeping its class.
bool AttachPaneWindow(CExtSplitterWnd &splitter, QWidget *window, int row, int column);

class CMibDoc : public kx::docview::Document {
 public:
  static constexpr char kRuntimeClassName[] = "CMibDoc";
  static constexpr char kDocString[] =
      "\nMIB Group\nMIB Group\nVault Database Files (.smidb)\n.smidb\nVault.Document\nVault Databse "
      "Documents";
};

// The tree commands of a MIB tree window.
inline constexpr int kIdFindNext = 32785;
inline constexpr int kIdExpandTree = 33019;
inline constexpr int kIdCollapseTree = 33020;
inline constexpr int kIdMarkMultipleNodes = 34017;

// The tree view of a MIB tree window.
class CMyArbor : public CArborView {
 public:
  static constexpr char kRuntimeClassName[] = "CMyArbor";
  explicit CMyArbor(QWidget *parent = nullptr);

  BOOL UpdateTv() override;
  hVltNode SelectionChanged() override;
  [[nodiscard]] CMibFrame *GetMibFrame() const;
  void ShowTreeCounts();
  // The source module of the current node, empty when there is none with a
  // source path; Go To Source is enabled while there is one.
  [[nodiscard]] std::string SourceModule() const;
  void GoToSource();
  [[nodiscard]] kx::qt::TreeItem CurrentItem() const { return m_hCurrentItem; }
  void SetTreePrintOptions(const TreePrintSettings &settings) {
    (void)SetPrintOptions(TreePrintOptions(settings));
  }
  // Lets modules and groups be dropped on the tree as on the module list.
  void EnableDrops();

  // Expand is enabled when an item at or below the current one has
  // children and is collapsed; Collapse when one has children and is
  // expanded. Both are disabled without a current item.
  [[nodiscard]] bool CanExpand() const { return FindBelowCurrent(false); }
  [[nodiscard]] bool CanCollapse() const { return FindBelowCurrent(true); }
  void OnExpand();
  void OnCollapse();
  void OnFindNext();
  // Switches the marks of nodes that more than one module defines.
  void OnMarkMultipleNodes();
  // Menu 146 with a current item, else menu 156.
  [[nodiscard]] std::unique_ptr<QMenu> MakeContextMenu();
  void ShowContextMenu(const QPoint &globalPos);

 protected:
  // A printout follows the group print settings in force when it starts.
  void OnBeginPrinting(QPainter &painter, kx::qt::PrintInfo &info) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  [[nodiscard]] bool FindBelowCurrent(bool expanded) const;
  void MapCommands();
  // Whether the commands reach this view: it is the active tab's view.
  [[nodiscard]] bool IsCommandTarget() const;
  // The find dialog's history in the profile, read and written back whole.
  static QStringList FindHistory();
  static void RestoreFindHistory(const QStringList &texts);
};

// The "Modules" tab: one row per loaded module, the file path when it was
// loaded from a file, else its name. Registered modules and groups dropped
// on it (or on the window's trees) are added to the window.
class CMibModuleList : public QListWidget {
 public:
  explicit CMibModuleList(QWidget *parent = nullptr);
  bool AddModuleRow(const QString &name, const QString &file);
  void RemoveModuleRow(const QString &text);
  bool ShowCurrentModule();
  // Whether "Store ..." may take these rows: none of them came from a file.
  [[nodiscard]] bool CanStoreToGroup(bool selectedOnly) const;
  [[nodiscard]] int CurrentRow() const { return current_; }
  // With ALL the panes "Modules:" and "Selected:", else only the latter is new.
  void UpdateStatusPanes(bool all);

  // Commands of the context menu.
  void OnRemove();
  void OnStoreToGroup(bool all);
  void OnProperties();
  void OnSelectAll();
  // Menu 150 while rows are selected, else menu 161.
  [[nodiscard]] std::unique_ptr<QMenu> MakeContextMenu();

  // Drops: whether DATA is the program's drag data of modules or a group,
  // and the drop itself (the last addition's result; 0 when the data names
  // a row or a group that is not there now). The data is freed.
  [[nodiscard]] static bool CanDrop(const QMimeData *data);
  int Drop(const QMimeData *data);
  void DragEnter(QDragEnterEvent *event);
  void DragMove(QDragMoveEvent *event);
  void DropEvent(QDropEvent *event);

 protected:
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override { DragEnter(event); }
  void dragMoveEvent(QDragMoveEvent *event) override { DragMove(event); }
  void dropEvent(QDropEvent *event) override { DropEvent(event); }

 private:
  void OnSelectionChanged();
  [[nodiscard]] CMibFrame *Frame() const;
  [[nodiscard]] std::vector<std::string> RowModules(bool all) const;
  int current_ = -1;
  bool processSelection_ = true;
  bool focus_ = false;
};

class CMibFrame : public kx::docview::ChildFrame {
 public:
  static constexpr char kRuntimeClassName[] = "CMibFrame";
  // The property pane's text takes Edit › Copy and Select All while it has
  // the focus; the rest goes to the active view.
  bool OnCmdMsg(int id, kx::docview::CommandCode code, kx::qt::CommandUi *ui) override;
  explicit CMibFrame(QWidget *parent = nullptr);
  ~CMibFrame() override;

  bool OnCreateClient(kx::docview::CreateContext &context) override;
  void SetHost(const MibWindowHost *host) { host_ = host; }
  [[nodiscard]] const MibWindowHost *Host() const { return host_; }
  // Settings the window applies to new tree views.
  void SetCreateNewTab(bool on);
  void SetExpandSelection(bool on) { expandSelection_ = on; }
  // Dotted lines in the window's trees, the one there and those of later tabs.
  void SetBranchLines(bool on);
  [[nodiscard]] bool ExpandSelection() const { return expandSelection_; }

  [[nodiscard]] CMibModuleList *GetModuleList() const { return list_; }
  [[nodiscard]] CMyArbor *GetTreeView() const { return tree_; }
  [[nodiscard]] CMyArbor *GetActiveTreeView() const;
  [[nodiscard]] QTabWidget *Tabs() const { return tabs_; }
  [[nodiscard]] CExtSplitterWnd *Splitter() const { return splitter_; }
  [[nodiscard]] bool IsPropertyPanelVisible() const;
  [[nodiscard]] CMibPropView *GetPropertyView() const;
  void ShowPropertyPanel();
  void HidePropertyPanel();

  int AddModule(const std::string &name, const std::string &path, bool select);
  int AddGroup(const QString &group);
  int RemoveModule(const std::string &key, bool unload, bool deleteRecord, bool forgetFile);
  int ReloadModules();
  int Refresh(bool reload);
  void FillModuleList();
  void ClearTreeSelections();
  CLoadedModule *FindLoadedModule(const std::string &name, int *index = nullptr) const;
  CLoadedModule *AddLoadedModule(const std::string &name, const std::string &path);
  bool RemoveLoadedModule(const std::string &name);
  [[nodiscard]] int GetLoadedModuleCount() const { return static_cast<int>(modules_.size()); }
  [[nodiscard]] CLoadedModule *GetLoadedModule(int index) const;
  bool FindModuleTab(const std::string &name, int *index = nullptr, CMyArbor **view = nullptr) const;
  // Fills the property panel for the active tab.
  void ShowActiveProperties();
  // Shows the definitions of a tree item of VIEW in the property panel.
  void ShowTreeItem(CMyArbor &view, kx::qt::TreeItem item);

  // The source-change check of the modules loaded by name: queues NAME
  // (none: every module) and runs the check once, after the events that
  // are waiting.
  void QueueSourceCheck(const std::string &name);
  [[nodiscard]] bool IsSourceCheckPending() const { return checkPending_; }
  // The queued check; the sources offered for recompiling in order.
  std::vector<std::string> CheckSources();

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  void SplitThreeFifths();
  void PostSourceCheck();
  void SetStatus(const QString &text) const;
  CMyArbor *NewTreeView(kx::docview::Document *document);

  const MibWindowHost *host_ = nullptr;
  QWidget *client_ = nullptr;
  CExtSplitterWnd *splitter_ = nullptr;
  QTabWidget *tabs_ = nullptr;
  CMibModuleList *list_ = nullptr;
  CMyArbor *tree_ = nullptr;
  CMibPropView *props_ = nullptr;
  bool createNewTab_ = false;
  bool expandSelection_ = false;
  bool branchLines_ = false;
  bool splitPending_ = false;
  std::vector<std::unique_ptr<CLoadedModule>> modules_;
  // The names the next source-change check takes; empty: every module.
  std::set<std::string> toCheck_;
  bool checkPending_ = false;
  bool checking_ = false;
  // Sources already reported as unreadable, so that each focus change
  // does not report them again while they stay so.
  std::set<std::string> reportedUnreadable_;
};

// Registers the window's document and window classes once.
void RegisterMibTreeClasses();

}  // namespace loom
