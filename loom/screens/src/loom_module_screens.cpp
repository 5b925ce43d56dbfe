// Loom's module bar with its two tabs over the compiled corpus and a few
// groups, the property panel of snmpEngineID and of its module, and the
// small prompts: group name, line number and the folder browser.
#include <QDir>
#include <QFileDialog>
#include <QTreeWidget>

#include "kxqt/TreeModel.h"
#include "kxui/FlatTabCtrl.h"
#include "kxui/FolderDialog.h"
#include "kxui/GotoLineDlg.h"
#include "kxui/GroupNameDlg.h"
#include "loomcompiling/Build.h"
#include "loommibview/MibFrame.h"
#include "loommibview/MibPropView.h"
#include "loommodules/ModuleBar.h"
#include "loommodules/ModuleGroupView.h"
#include "loommodules/ModuleList.h"
#include "screens/Gallery.h"

namespace {

// The compiler runner of the pictures: it runs nothing and shows nothing.
class QuietBuildHost : public loom::IBuildHost {
 public:
  void AppendOutput(std::string_view) override {}
  void SetStatusText(std::string_view) override {}
  void SetReady(bool) override {}
  void RemoveModuleFromMibWindows(const std::string &, bool) override {}
  void RefreshMibWindows(bool) override {}
  // The bool results here are false, which tells the build that no window was opened and no module
  // was added.
  bool OpenMibTreeWindow() override { return false; }
  bool AddModuleToMibWindow(const std::string &, const std::string &) override { return false; }
  void RefreshModuleList() override {}
  void SaveMibs() override {}
  loom::MissingModuleAnswer AskMissingModule(const std::string &) override { return {}; }
  void ShowMessage(std::string_view, std::string_view, loom::MessageIcon) override {}
  void LocateHelpFiles() override {}
  void SettingsApplied(const std::string &, bool) override {}
};

// The main window's part for the pictures: two MIB tree windows open.
class PictureHost : public loom::IModuleHost {
 public:
  // The build gets a reference to buildHost_. Members are initialised in the order of their
  // declaration, so buildHost_ must stay declared before build_.
  PictureHost() : build_(buildHost_) {}
  bool IsReady() const override { return true; }
  loom::CBuild &Build() const override { return build_; }
  // Refuses every build, so the bar cannot start a compile from a picture.
  bool PrepareBuild(bool, bool) override { return false; }
  void ClearSourceMarkers() override {}
  void OpenSource(const QString &) override {}
  QStringList MibWindowTitles() const override {
    return {QStringLiteral("MIB Group2"), QStringLiteral("MIB Group1")};
  }
  bool OpenModulesInNewWindow(const std::vector<std::string> &) override { return false; }
  bool AddModulesToWindow(int, const std::vector<std::string> &) override { return false; }
  bool OpenGroupInNewWindow(const QString &) override { return false; }
  bool AddGroupToWindow(int, const QString &) override { return false; }
  void RemoveModuleFromMibWindows(const std::string &, bool) override {}
  void RefreshMibWindows(bool) override {}
  void SetStatusText(const QString &) override {}
  void SetModulePanes(const QStringList &) override {}
  bool AskDeleteOptions(loom::DeleteOptions *) override { return false; }
  loom::FailureAnswer AskFailure(const QString &) override { return loom::FailureAnswer::kAbort; }
  bool EditModule(loom::CMibModule &, bool) override { return false; }
  bool AskYesNo(const QString &, const QString &) override { return false; }
  void ShowError(const QString &) override {}

 private:
  QuietBuildHost buildHost_;
  // Mutable because the interface's Build() is const but hands out a reference that can be
  // changed.
  mutable loom::CBuild build_;
};

// The host is never deleted, so the reference each bar keeps to it stays good to the end of the
// process, whatever order static objects are destroyed in.
PictureHost &Host() {
  static PictureHost *host = new PictureHost;
  return *host;
}

// The bar over the corpus, with three groups in the shared groups file.
std::unique_ptr<loom::CModuleBar> ModuleBar() {
  (void)screens::CorpusModules();
  auto bar = std::make_unique<loom::CModuleBar>(Host());
  kx::CListOfModuleGroups &groups = bar->GroupView().Groups();
  // "Agent" stands for all three groups. Two screens build a bar over the same groups file, and
  // the second finds the groups there and must not add them again.
  if (!groups.FindGroup("Agent")) {
    (void)groups.NewGroup("Agent", {"SNMP-FRAMEWORK-MIB", "SNMP-TARGET-MIB", "SNMP-USER-BASED-SM-MIB"});
    (void)groups.NewGroup("Interfaces", {"IF-MIB", "IP-MIB"});
    (void)groups.NewGroup("Net-SNMP", {"NET-SNMP-AGENT-MIB", "NET-SNMP-MIB"});
  }
  // The tree is filled after the groups exist, because the next two lines take its items by
  // position: the first group is opened and its second module made current. That group therefore
  // needs at least two modules.
  bar->GroupView().FillTree();
  bar->GroupView().expandItem(bar->GroupView().topLevelItem(0));
  bar->GroupView().setCurrentItem(bar->GroupView().topLevelItem(0)->child(1));
  (void)bar->ModuleList().RefreshList();
  // The row is looked up after the refresh, since a row number holds only for the list as it is
  // now filled.
  bar->ModuleList().SelectRows(
      {bar->ModuleList().Rows().RowOf(QStringLiteral("SNMP-FRAMEWORK-MIB"), Qt::CaseSensitive)});
  return bar;
}

// A MIB tree window of SNMP-FRAMEWORK-MIB with the tab at INDEX active.
std::unique_ptr<loom::CMibFrame> MibWindow(int index) {
  (void)screens::CorpusModules();
  // The context below names the view class by a string, so the classes must be registered before
  // OnCreateClient looks for it.
  loom::RegisterMibTreeClasses();
  auto frame = std::make_unique<loom::CMibFrame>();
  kx::docview::CreateContext context{QString::fromLatin1(loom::CMyArbor::kRuntimeClassName), nullptr,
                                     nullptr};
  if (!frame->OnCreateClient(context)) return frame;
  frame->setWindowTitle(QStringLiteral("MIB Group1"));
  (void)frame->AddModule("SNMP-FRAMEWORK-MIB", {}, false);
  (void)frame->Refresh(false);
  // The screens below use index 1 for the tree and 0 for the module list.
  frame->Tabs()->setCurrentIndex(index);
  return frame;
}

}  // namespace

KX_SCREEN(CMibFrame_Loom, 900, 560) {
  std::unique_ptr<loom::CMibFrame> frame = MibWindow(1);
  loom::CMyArbor &tree = *frame->GetTreeView();
  auto *model = dynamic_cast<kx::qt::TreeModel *>(tree.GetTreeCtrl()->model());
  // A depth-first search with its own stack instead of recursion. For an item A with first child B
  // and next sibling C, C is pushed and then B, so B and all below it are visited before C.
  std::vector<kx::qt::TreeItem> stack{model->FirstChild(kx::qt::kTreeRoot)};
  while (!stack.empty()) {
    const kx::qt::TreeItem item = stack.back();
    stack.pop_back();
    // The end of a row of siblings and an item without children both arrive here as kTreeNone.
    // They are dropped when popped, so the pushes below need no test.
    if (item == kx::qt::kTreeNone) continue;
    // The first item whose text matches exactly ends the search. If none matches, the stack runs
    // empty and the tree is shown without this selection.
    if (model->Item(item)->text == QLatin1String("snmpEngineID")) {
      tree.GetTreeCtrl()->SelectItem(item);
      tree.GetTreeCtrl()->scrollTo(model->IndexOf(item));
      break;
    }
    stack.push_back(model->NextSibling(item));
    stack.push_back(model->FirstChild(item));
  }
  return frame;
}

KX_SCREEN(CMibFrame_Loom_Modules, 900, 480) {
  std::unique_ptr<loom::CMibFrame> frame = MibWindow(0);
  // item(0) is null for an empty list, and then the picture has no selected row.
  if (QListWidgetItem *row = frame->GetModuleList()->item(0)) row->setSelected(true);
  return frame;
}

KX_SCREEN(CModuleBar_Loom, 360, 560) {
  return ModuleBar();
}

KX_SCREEN(CModuleGroupView_Loom, 360, 560) {
  std::unique_ptr<loom::CModuleBar> bar = ModuleBar();
  // ModuleBar() has already filled both tabs, so bringing the group tab to the front is all that
  // is left to do.
  bar->Tabs().SetActiveTab(1);
  return bar;
}

KX_SCREEN(CMibPropView_Loom, 520, 600) {
  (void)screens::CorpusModules();
  (void)VltLoadModule("SNMP-FRAMEWORK-MIB");
  auto view = std::make_unique<loom::CMibPropView>();
  // The node is looked up by name, so the module has to be loaded before this call. The list holds
  // one pair: the module's name and the node.
  view->ShowNodeDefinitions({{QStringLiteral("SNMP-FRAMEWORK-MIB"), VltMapStrToNode("snmpEngineID")}});
  return view;
}

KX_SCREEN(CMibPropView_Loom_Modules, 520, 420) {
  (void)screens::CorpusModules();
  (void)VltLoadModule("SNMP-FRAMEWORK-MIB");
  auto view = std::make_unique<loom::CMibPropView>();
  // Here the panel gets the module's name alone and no node, so it describes the module itself.
  view->ShowModule("SNMP-FRAMEWORK-MIB");
  return view;
}

KX_SCREEN(CGroupNameDlg_Loom, 0, 0) {
  return std::make_unique<kx::ui::CGroupNameDlg>(QStringLiteral("Group name:"),
                                                 QStringList{"Agent", "Interfaces", "Net-SNMP"});
}

KX_SCREEN(CGotoLineDlg_Loom, 0, 0) {
  auto dialog = std::make_unique<kx::ui::CGotoLineDlg>(QStringLiteral("Goto"));
  // The dialog's line number is a public field. It is set here before the dialog is shown, and the
  // source view reads the same field once the dialog is accepted.
  dialog->m_nLine = 128;
  return dialog;
}

KX_SCREEN(CFolderDialog, 640, 420) {
  // This object is a local and is gone when the function returns. The picture is of the browser
  // widget it makes, which passes to the caller.
  kx::ui::CFolderDialog dialog(
      QStringLiteral("Please select folder."), QDir::tempPath(), nullptr,
      kx::ui::CFolderDialog::kFileSystemOnly | kx::ui::CFolderDialog::kNewDialogStyle);
  return dialog.MakeBrowser();
}
