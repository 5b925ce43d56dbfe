// Atlas's module bar with its two tabs over the compiled corpus and a few
// groups, the read-only module properties dialog, and a MIB source window
// opened read-only on a corpus module.
#include <QGridLayout>
#include <QTreeWidget>
#include <filesystem>

#include "atlasmodules/MibSource.h"
#include "atlasmodules/ModuleBar.h"
#include "atlasmodules/ModuleGroupView.h"
#include "atlasmodules/ModuleList.h"
#include "atlasmodules/ModulePropertiesDlg.h"
#include "editor/SourceEditorState.h"
#include "editor/SourceViewWidget.h"
#include "kxui/FlatTabCtrl.h"
#include "screens/Gallery.h"
#include "testsupport/run_program.h"

namespace {

namespace fs = std::filesystem;

// The windows the bar's commands would open: two group windows are open.
class PictureWindows : public atlas::IModuleWindows {
 public:
  // Two fixed titles stand for the group windows, so the bar sees open windows although none
  // exists.
  QStringList GroupWindowTitles() const override { return {QStringLiteral("MIB Group1"), QStringLiteral("MIB Group2")}; }
  // This and the other bool commands below do nothing and answer false, so a command reached while
  // a picture is made opens no window and asks no question.
  bool OpenModulesInNewGroup(const std::vector<std::string> &) override { return false; }
  bool AddModulesToGroupWindow(int, const std::vector<std::string> &) override { return false; }
  bool OpenGroupInNewWindow(const QString &) override { return false; }
  bool AddGroupToWindow(int, const QString &) override { return false; }
  bool OpenDependencies(const std::string &) override { return false; }
  bool OpenCompare(const std::string &, const std::string &) override { return false; }
  bool OpenSource(const std::string &, int) override { return false; }
  void RunExport(int, const std::vector<std::string> &) override {}
  void RunQuery(const std::vector<std::string> &) override {}
  void RunReportWizard(const std::vector<std::string> &) override {}
  void SetModulePanes(const QStringList &) override {}
  bool AskYesNo(const QString &, const QString &) override { return false; }
  void ShowError(const QString &) override {}
};

// Made on the first call and never deleted, so the reference handed to a bar or list stays valid
// however long that widget lives.
PictureWindows &Windows() {
  static auto *windows = new PictureWindows;
  return *windows;
}

std::unique_ptr<atlas::CModuleBar> ModuleBar() {
  (void)screens::CorpusModules();
  auto bar = std::make_unique<atlas::CModuleBar>(Windows());
  kx::CListOfModuleGroups &groups = bar->GroupView().Groups();
  // "Agent" is the test for all three groups: if it is already there, none of them is added, so a
  // second bar in the same run doesn't make them twice.
  if (!groups.FindGroup("Agent")) {
    (void)groups.NewGroup("Agent", {"SNMP-FRAMEWORK-MIB", "SNMP-TARGET-MIB", "SNMP-USER-BASED-SM-MIB"});
    (void)groups.NewGroup("Interfaces", {"IF-MIB", "IP-MIB"});
    (void)groups.NewGroup("Net-SNMP", {"NET-SNMP-AGENT-MIB", "NET-SNMP-MIB"});
  }
  // The tree must be filled after the groups are made and before the next two lines, which pick
  // its first top-level item and that item's second child.
  bar->GroupView().FillTree();
  bar->GroupView().expandItem(bar->GroupView().topLevelItem(0));
  bar->GroupView().setCurrentItem(bar->GroupView().topLevelItem(0)->child(1));
  atlas::CModuleList &list = bar->ModuleList();
  // The refresh has to come before RowOf, which looks the module up among the rows.
  list.OnRefresh();
  list.SelectRows({list.Rows().RowOf("SNMP-FRAMEWORK-MIB")});
  return bar;
}

// A source window on its own: its frame's splitter with the view.
class SourceWindowScreen : public QWidget {
 public:
  explicit SourceWindowScreen(const std::string &path) {
    for (uint32_t option : {kx::editor::MarginShown, kx::editor::FixedMargin})
      state_.SetOption(option, true);
    atlas::RegisterAtlasSourceClasses();
    // The open call below is qualified with its base class, which switches off virtual dispatch,
    // so an override in CMibSourceDoc would not run. Its result is dropped: with an empty path
    // from SourceOf the window is still built.
    doc_ = std::make_unique<atlas::CMibSourceDoc>();
    (void)doc_->kx::editor::CSourceDocMfc::OnOpenDocument(path.c_str());
    doc_->SetPathName(QString::fromStdString(path), false);
    frame_ = new atlas::CMibSourceFrame(this);
    // The view is asked for by its class name, so the classes are registered before this point.
    // The context carries a plain pointer to the document, which doc_ keeps alive.
    kx::docview::CreateContext context{QString::fromLatin1(atlas::CMibSourceView::kRuntimeClassName), doc_.get(),
                                       nullptr};
    frame_->OnCreateClient(context);
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the splitter to this layout makes it a child of this widget, so hiding the frame
    // afterwards leaves the splitter visible.
    layout->addWidget(frame_->widget());
    frame_->hide();
    atlas::CMibSourceView *view = frame_->SourceView();
    view->OnInitialUpdate();
    setWindowTitle(doc_->GetTitle());
    // A blinking caret would make the picture depend on the moment it is taken.
    view->Editor().SetCaretBlinking(false);
    doc_->ToggleBookmark(3);
  }
  // The splitter no longer belongs to the frame, so each is deleted by itself. Both go in the
  // body, before the members are destroyed, so the view is gone while its document still exists.
  ~SourceWindowScreen() override {
    delete frame_->widget();
    delete frame_;
  }

 private:
  // Declared before doc_ and therefore destroyed after it.
  kx::editor::CSourceEditorState state_;
  std::unique_ptr<atlas::CMibSourceDoc> doc_;
  atlas::CMibSourceFrame *frame_;
};

// A corpus module's source file.
std::string SourceOf(const std::string &module) {
  // The folders are tried in order and the first that holds the module's name with ".mib" added
  // wins. An empty string means that no folder has it.
  for (const std::string &folder : kxtest::MibCorpusFolders())
    if (fs::exists(fs::path(folder) / (module + ".mib"))) return (fs::path(folder) / (module + ".mib")).string();
  return {};
}

}  // namespace

KX_SCREEN(CModuleBar_Atlas, 360, 560) {
  return ModuleBar();
}

KX_SCREEN(CModuleGroupView_Atlas, 360, 560) {
  std::unique_ptr<atlas::CModuleBar> bar = ModuleBar();
  bar->Tabs().SetActiveTab(1);
  return bar;
}

KX_SCREEN(CModulePropertiesDlg_Atlas, 0, 0) {
  (void)screens::CorpusModules();
  atlas::CModuleList list(Windows());
  auto dialog = std::make_unique<atlas::CModulePropertiesDlg>(nullptr, false, false);
  // The record is reached through the local list, so its values are passed on while the list
  // lives. If the module isn't found, the dialog is returned without values.
  if (const atlas::CMibModule *record = list.FindModuleRecord("SNMP-FRAMEWORK-MIB"))
    dialog->SetValues(record->name, record->rootOid, record->sourcePath, record->databasePath);
  return dialog;
}

KX_SCREEN(CMibSourceFrame_Atlas, 720, 480) {
  return std::make_unique<SourceWindowScreen>(SourceOf("SNMP-FRAMEWORK-MIB"));
}
