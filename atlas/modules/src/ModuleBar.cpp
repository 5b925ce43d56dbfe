// Atlas's module group view and the module bar that holds it beside the
// registered-module list.
#include "atlasmodules/ModuleBar.h"

#include "atlasmodules/ModuleCommands.h"
#include "atlasmodules/ModuleGroupView.h"
#include "atlasmodules/ModuleList.h"
#include "atlassettings/AtlasSettings.h"
#include "kxdocview/Application.h"
#include "kxui/FlatTabCtrl.h"

namespace atlas {

namespace {

// Builds the two-page module bar and Atlas's form of the shared group view. AtlasSetup packs
// command IDs, texts and switches into one value that the group view passes to its base class at
// construction. The bar makes the tab control first, then the two pages, which both work through
// the same IModuleWindows reference. A command enters at the bar, goes to the page being shown,
// and falls back to the bar's base class when that page does not take it.
constexpr int kTabControlId = 17700;

kx::ui::ModuleGroupViewSetup AtlasSetup() {
  kx::ui::ModuleGroupViewSetup setup;
  setup.newWindow = ID_GROUPS_NEW_WINDOW;
  setup.addFirst = ID_GROUPS_ADD_TO_WINDOW_FIRST;
  setup.addLast = ID_GROUPS_ADD_TO_WINDOW_LAST;
  setup.removeGroup = ID_GROUPS_REMOVE;
  setup.removeModule = ID_GROUPS_REMOVE_MODULE;
  setup.rename = ID_GROUPS_RENAME;
  setup.refresh = ID_GROUPS_REFRESH;
  // CModuleList maps this same ID to its own OnRefresh.
  setup.mainRefresh = ID_MODULES_REFRESH;
  setup.addGroupText = QStringLiteral("Add Group");
  setup.newWindowText = QStringLiteral("New MIB Group");
  setup.removeText = QStringLiteral("Remove...");
  setup.renameText = QStringLiteral("Rename\tF2");
  setup.refreshText = QStringLiteral("Refresh\tF5");
  setup.nameTakenText = QString::fromLatin1(kGroupExistsText);
  setup.busyText = QString::fromLatin1(kGroupsBusyText);
  setup.writeFailedText = QString::fromLatin1(kGroupsWriteFailedText);
  setup.exactCase = true;
  setup.refreshOnModuleMenu = false;
  setup.dragKind = kDragGroup;
  return setup;
}

}  // namespace

// The view keeps a reference to windows, so that object must outlive it. Ownership of groups moves
// on to the base class.
CModuleGroupView::CModuleGroupView(IModuleWindows &windows, std::unique_ptr<kx::CListOfModuleGroups> groups,
                                   QWidget *parent)
    : CModuleGroupViewBase(AtlasSetup(), std::move(groups), parent), windows_(windows) {}

void CModuleGroupView::OnNewMibWindow() {
  // Without a selected item the new window stays empty.
  QTreeWidgetItem *item = SelectedItem();
  (void)windows_.OpenGroupInNewWindow(item ? item->text(0) : QString());
}

CModuleBar::CModuleBar(IModuleWindows &windows, std::unique_ptr<kx::CListOfModuleGroups> groups, QWidget *parent)
    : CKXSCBar(parent) {
  setObjectName(QStringLiteral("CModuleBar"));
  tabs_ = new kx::ui::CKXFlatTabCtrl(this, kx::ui::FTS_ARROWS, kx::ui::FlatTabBuild::kAtlas, kTabControlId);
  list_ = new CModuleList(windows);
  groups_ = new CModuleGroupView(windows, std::move(groups));
  tabs_->AddTab(QStringLiteral("MIB Modules"), list_, FALSE);
  tabs_->AddTab(QStringLiteral("MIB Groups"), groups_, FALSE);
  tabs_->SetActiveTab(0);
  SetChild(tabs_);
}

bool CModuleBar::OnCmdMsg(int id, kx::docview::CommandCode code, kx::qt::CommandUi *ui) {
  // The tab control offers commands to the page it shows.
  QWidget *page = tabs_->GetTabWnd(tabs_->GetActiveTab());
  // Comparing the page first keeps a command from reaching the page that is hidden, even if that
  // page has a handler for it.
  if (page == list_ && list_->OnCmdMsg(id, code, ui)) return true;
  if (page == groups_ && groups_->OnCmdMsg(id, code, ui)) return true;
  return CKXSCBar::OnCmdMsg(id, code, ui);
}

void CModuleBar::SaveState(const QString &profile) {
  CKXSCBar::SaveState(profile);
  // isHidden reports an explicit hide of the bar itself, so a bar left open inside a hidden main
  // window is still stored as 1. Without an application object this setting is not written.
  if (auto *app = kx::docview::Application::Instance())
    (void)WriteSetting(app->GetProfile(), settings::kShowModulesBar, isHidden() ? 0 : 1);
}

}  // namespace atlas
