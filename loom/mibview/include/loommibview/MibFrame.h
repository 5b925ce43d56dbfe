// The MIB tree window: a document of loaded modules shown as a tab control
// (the "Modules" list, the "MIB Tree" of every module, with "Create New Tab"
// one tree per module) beside the node property panel. The window holds
// the records of its loaded modules; the document holds nothing.
#pragma once

#include <QListWidget>
#include <QTabWidget>
#include <functional>
#include <memory>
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

 protected:
  // A printout follows the group print settings in force when it starts.
  void OnBeginPrinting(QPainter &painter, kx::qt::PrintInfo &info) override;
  void focusInEvent(QFocusEvent *event) override;
};

// The "Modules" tab: one row per loaded module, the file path when it was
// loaded from a file, else its name.
class CMibModuleList : public QListWidget {
 public:
  explicit CMibModuleList(QWidget *parent = nullptr);
  bool AddModuleRow(const QString &name, const QString &file);
  void RemoveModuleRow(const QString &text);
  bool ShowCurrentModule();
  // Whether "Store ..." may take these rows: none of them came from a file.
  [[nodiscard]] bool CanStoreToGroup(bool selectedOnly) const;
  [[nodiscard]] int CurrentRow() const { return current_; }

 private:
  void OnSelectionChanged();
  [[nodiscard]] CMibFrame *Frame() const;
  int current_ = -1;
};

class CMibFrame : public kx::docview::ChildFrame {
 public:
  static constexpr char kRuntimeClassName[] = "CMibFrame";
  explicit CMibFrame(QWidget *parent = nullptr);
  ~CMibFrame() override;

  bool OnCreateClient(kx::docview::CreateContext &context) override;
  void SetHost(const MibWindowHost *host) { host_ = host; }
  [[nodiscard]] const MibWindowHost *Host() const { return host_; }
  // Settings the window applies to new tree views.
  void SetCreateNewTab(bool on);
  void SetExpandSelection(bool on) { expandSelection_ = on; }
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

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  void SplitThreeFifths();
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
  bool splitPending_ = false;
  std::vector<std::unique_ptr<CLoadedModule>> modules_;
};

// Registers the window's document and window classes once.
void RegisterMibTreeClasses();

}  // namespace loom
