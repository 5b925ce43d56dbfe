// Loom's module group view and the module bar that holds it beside the
// registered-module list.
#include "loommodules/ModuleGroupView.h"

#include "kxui/FlatTabCtrl.h"
#include "loommodules/ModuleBar.h"
#include "loommodules/ModuleCommands.h"
#include "loommodules/ModuleList.h"

namespace loom {

namespace {

// Builds the docked module bar: an arrow-scrolled tab control with the module list on the first
// tab and the group view on the second. The group view is a shared base class fitted out with
// Loom's command ids and texts. Commands reaching the bar go to whichever child holds the focus
// flag, then to the bar's own base class.
kx::ui::ModuleGroupViewSetup LoomSetup() {
  kx::ui::ModuleGroupViewSetup setup;
  setup.newWindow = ID_GROUP_NEW_MIB_WINDOW;
  setup.addFirst = ID_ADD_GROUP_TO_MIB_FIRST;
  setup.addLast = ID_ADD_GROUP_TO_MIB_LAST;
  setup.removeGroup = ID_GROUP_REMOVE;
  setup.removeModule = ID_GROUP_REMOVE_MODULE;
  setup.rename = ID_GROUP_RENAME;
  setup.refresh = ID_GROUP_REFRESH;
  setup.mainRefresh = ID_MODULE_REFRESH;
  setup.addGroupText = QStringLiteral("&Add Group");
  setup.newWindowText = QStringLiteral("New MIB Group");
  setup.removeText = QStringLiteral("&Remove...");
  setup.renameText = QStringLiteral("Re&name\tF2");
  setup.refreshText = QStringLiteral("R&efresh\tF5");
  setup.nameTakenText = QString::fromLatin1(kGroupExistsText);
  setup.busyText = QString::fromLatin1(kGroupsBusyText);
  setup.writeFailedText = QString::fromLatin1(kGroupsWriteFailedText);
  setup.dragKind = kDragGroup;
  return setup;
}

}  // namespace

CModuleGroupView::CModuleGroupView(IModuleHost &host, std::unique_ptr<kx::CListOfModuleGroups> groups,
                                   QWidget *parent)
    : CModuleGroupViewBase(LoomSetup(), std::move(groups), parent), host_(host) {}

// Opening a group window needs a ready host as well as a selected item; the host is asked each
// time, so the answer follows its state.
bool CModuleGroupView::CanOpenNewWindow() const {
  return host_.IsReady() && SelectedItem();
}

CModuleBar::CModuleBar(IModuleHost &host, std::unique_ptr<kx::CListOfModuleGroups> groups, QWidget *parent)
    : CKXSCBar(parent) {
  setObjectName(QStringLiteral("CModuleBar"));
  tabs_ = new kx::ui::CKXFlatTabCtrl(this, kx::ui::FTS_ARROWS);
  list_ = new CModuleList(host);
  groups_ = new CModuleGroupView(host, std::move(groups));
  tabs_->AddTab(QStringLiteral("MIB Modules"), list_, FALSE);
  tabs_->AddTab(QStringLiteral("MIB Groups"), groups_, FALSE);
  tabs_->SetActiveTab(0);
  SetChild(tabs_);
}

// A child is offered a command only while its focus flag is set, and the first true result ends
// the search. With neither flag set, or when the child declines, the base class decides.
bool CModuleBar::OnCmdMsg(int id, kx::docview::CommandCode code, kx::qt::CommandUi *ui) {
  if (groups_->HasFocusFlag() && groups_->OnCmdMsg(id, code, ui)) return true;
  if (list_->HasFocusFlag() && list_->OnCmdMsg(id, code, ui)) return true;
  return CKXSCBar::OnCmdMsg(id, code, ui);
}

}  // namespace loom
