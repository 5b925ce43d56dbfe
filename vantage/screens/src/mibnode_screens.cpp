// The MIB node tools' windows: the node properties window (an object, a
// compliance statement, a module), the Set dialog with a value, both value
// pickers, the OID selection dialog (MIB tree and trap tree), its find
// dialog and the instance prompt with a row's indexes; the main window's
// row-creation window and Bookmarks dialog. The corpus is
// compiled by anvil into a scratch folder of this process.
#include <stdlib.h>

#include <QComboBox>
#include <QListWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <filesystem>

#include "common/StaticFunctions.h"
#include "common/StaticTypes.h"
#include "conduit/conduit.h"
#include "main/BookmarksData.h"
#include "main/FormBookmarks.h"
#include "main/FormMibSetEx.h"
#include "main/MibArbor.h"
#include "mibnode/MibNodeTools.h"
#include "mibnodegui/MibNodeWindows.h"
#include "mibnodegui/MibSet.h"
#include "mibnodegui/NodeInfo.h"
#include "mibnodegui/OidSelectDialog.h"
#include "mibnodegui/PickUpValueDlg.h"
#include "mibnodegui/PromptInstanceDlg.h"
#include "query/AgentProfile.h"
#include "query/SnmpQuery.h"
#include "quill/quill.h"
#include "screens/Gallery.h"
#include "testsupport/run_program.h"
#include "vault/vault.h"

namespace {

namespace fs = std::filesystem;

// Folders, engine and the corpus once; then exactly these modules loaded.
void Modules(const std::vector<std::string> &load) {
  // The initialiser of a static runs once, at the first call, so the slow compile is shared by the
  // pictures that follow. The scratch folder is static too and stays until the program exits,
  // which keeps the compiled modules available for later loads.
  static bool ready = [] {
    static QTemporaryDir scratch;
    const fs::path root = scratch.path().toStdString();
    // Comes first because the engine, the global parameters and the compiler set themselves up
    // with the folders in force at that time.
    screens::UsePrivateFolders(root.string() + "/");
    SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
    QuillInit();
    InitGlobalParameters();
    // Finds anvil beside the running executable, whatever the working directory is:
    // /opt/kx/screens leads to /opt/kx/anvil. This relies on Linux's /proc, and read_symlink
    // throws if the link cannot be read.
    const fs::path anvil = fs::read_symlink("/proc/self/exe").parent_path() / "anvil";
    kxtest::CopyMibCorpus(root / "src");
    (void)kxtest::CompileWithAnvil(anvil.string(), root / "src", root / "out");
    SnmpQueryUnitInit();
    return true;
  }();
  (void)ready;
  // Clears what an earlier picture loaded, so the result does not depend on the order in which
  // pictures are made. Load results are ignored; a module that fails to load is simply absent from
  // later lookups.
  VltUnloadAllModules();
  for (const std::string &module : load) (void)VltLoadModule(module.c_str());
}

// Loads the modules before the window looks up the node. With module false, node is a qualified
// name such as RFC1213-MIB.ifAdminStatus; with module true it is the bare module name and goes to
// SetNodeInfoModule instead.
std::unique_ptr<QWidget> NodeProperties(const std::vector<std::string> &load, const std::string &node,
                                        const std::string &caption, bool module = false) {
  Modules(load);
  auto info = std::make_unique<TFormNodeInfo>();
  info->SetCaption(caption);
  info->show();
  if (module)
    info->SetNodeInfoModule(node);
  else
    info->SetNodeInfo(node);
  return info;
}

}  // namespace

KX_SCREEN(TFormNodeInfo, 560, 520) {
  return NodeProperties({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-MIB", "RFC1213-MIB"}, "RFC1213-MIB.ifAdminStatus",
                        "ifAdminStatus");
}

KX_SCREEN(TFormNodeInfo_Compliance, 560, 520) {
  return NodeProperties({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-MIB", "SNMP-VIEW-BASED-ACM-MIB"},
                        "SNMP-VIEW-BASED-ACM-MIB.vacmMIBCompliance", "vacmMIBCompliance");
}

KX_SCREEN(TFormNodeInfo_Module, 560, 400) {
  return NodeProperties({"SNMPv2-SMI", "SNMPv2-MIB", "SNMP-COMMUNITY-MIB"}, "SNMP-COMMUNITY-MIB",
                        "SNMP-COMMUNITY-MIB", true);
}

KX_SCREEN(TFormMibSet, 0, 0) {
  Modules({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-MIB", "RFC1213-MIB"});
  auto set = std::make_unique<TFormMibSet>();
  // Turned off before the index and node are set, since no agent is started for this picture and a
  // refresh would find nothing to answer it.
  set->SetAutoRefresh(false);
  set->ap->sFAgentAddress = "127.0.0.1";
  // Index 3 and the column below together name the instance 1.3.6.1.2.1.2.2.1.7.3, the admin
  // status of interface 3.
  set->SetIndex("3");
  set->SetMibNode("1.3.6.1.2.1.2.2.1.7");
  set->show();
  // For ifAdminStatus the value 2 means down.
  set->ValueBox()->setEditText("2");
  return set;
}

KX_SCREEN(TPickUpValueDlg, 0, 0) {
  Modules({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-MIB", "RFC1213-MIB"});
  auto picker = std::make_unique<TPickUpValueDlg>();
  picker->SetCurrentValue("2");
  picker->SetCaptionOid("1.3.6.1.2.1.2.2.1.7.3");
  // The name can only be mapped to a node once Modules has loaded RFC1213-MIB, so the lookup comes
  // after that call.
  picker->SetNode(VltMapStrToNode("RFC1213-MIB.ifAdminStatus"));
  picker->show();
  return picker;
}

KX_SCREEN(TPickUpValueBitsDlg, 0, 0) {
  Modules({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-MIB", "NET-SNMP-MIB", "NET-SNMP-AGENT-MIB"});
  auto picker = std::make_unique<TPickUpValueBitsDlg>();
  // A BITS value counts from the high end of its first byte: 0xA0 is 1010 0000, so bits 0 and 2
  // are set.
  picker->SetCurrentValue("# 0xA0");
  picker->SetCaptionOid("1.3.6.1.4.1.8072.1.2.1.1.5.0.10.1.3.6.1.2.1.1.127");
  picker->SetNode(VltMapStrToNode("NET-SNMP-AGENT-MIB.nsModuleModes"));
  picker->show();
  return picker;
}

KX_SCREEN(TOidSelectDlg, 420, 440) {
  Modules({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-MIB", "RFC1213-MIB"});
  auto dialog = std::make_unique<TOidSelectDlg>();
  // This is ifDescr of row 3: the column 1.3.6.1.2.1.2.2.1.2 followed by the instance 3. It is set
  // before show(), so the dialog opens with it.
  dialog->sOid = "1.3.6.1.2.1.2.2.1.2.3";
  dialog->resize(420, 440);
  dialog->show();
  return dialog;
}

KX_SCREEN(TOidSelectDlg_Traps, 420, 340) {
  Modules({"RFC1155-SMI", "RFC1213-MIB", "STANDARD-MIB"});
  auto dialog = std::make_unique<TOidSelectDlg>();
  // The mode, the index setting and the start OID are all set before show(), so the dialog opens
  // on the trap tree under the enterprises branch.
  dialog->bSelectTraps = true;
  dialog->bDisableIndexDiscovery = true;
  dialog->sOidSelectChoice = "1.3.6.1.4.1";
  dialog->resize(420, 340);
  dialog->show();
  return dialog;
}

// Needs no call to Modules, because the search text is only displayed and no search is run.
KX_SCREEN(TKxFindDialog, 0, 0) {
  auto dialog = std::make_unique<TKxFindDialog>();
  dialog->SetCaption("Find Object In Mib Tree...");
  dialog->SetFindText("sysDescr");
  return dialog;
}

KX_SCREEN(TFormPromptInstanceDlg, 0, 0) {
  Modules({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-MIB", "SNMP-FRAMEWORK-MIB", "SNMP-VIEW-BASED-ACM-MIB"});
  auto prompt = std::make_unique<TFormPromptInstanceDlg>();
  prompt->setWindowTitle("Instance To Query - 127.0.0.1");
  prompt->sText = "1.2.3";
  prompt->bShowIndexes = true;
  // The table entry whose indexes are shown; its module has to be loaded before the name is
  // mapped.
  prompt->hVltTableEntryNode = VltMapStrToNode("SNMP-VIEW-BASED-ACM-MIB.vacmAccessEntry");
  prompt->show();
  return prompt;
}

// The main window's row-creation window over the group table of the
// view-based access control model, with a row filled in.
KX_SCREEN(TFormMibSetEx, 780, 300) {
  Modules({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMP-FRAMEWORK-MIB", "SNMP-VIEW-BASED-ACM-MIB"});
  auto form = std::make_unique<TFormMibSetEx>();
  form->ap->sFAgentAddress = "192.0.2.10";
  form->SetMibNode("1.3.6.1.6.3.16.1.2");
  // The instance is the table's index in numbers: security model 2, then the length 6, then the
  // letters 107 120 117 115 101 114, which spell kxuser. The length has to match the number of
  // letters that follow.
  form->SetInstance("2.6.107.120.117.115.101.114");
  (void)form->SetColumnValue("vacmGroupName", "kxgroup");
  (void)form->SetColumnValue("vacmSecurityToGroupStorageType", "volatile(2)");
  form->show();
  return form;
}

namespace {

// The main window's Bookmarks dialog over a tree of the system group: three
// bookmarks found in the tree and one of a module that is not loaded.
struct BookmarksScreen : QWidget {
  // Declared in the order of need: the tree is built on the model, so the model must exist first.
  // The bookmark path comes from GlobalParameters, so Modules has to run before this struct is
  // created.
  kx::qt::TreeModel model;
  TMibArbor arbor{model};
  TBookmarksData data{GlobalParameters.szApplicationCurrentuserRootPath + "/screens-bookmarks.bkmx"};
};

}  // namespace

KX_SCREEN(TFormBookmarks, 520, 300) {
  Modules({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB"});
  auto screen = std::make_unique<BookmarksScreen>();
  screen->arbor.InitializeArborView();
  screen->data.SetTree(&screen->arbor);
  (void)screen->data.DeleteAllBookmarks();
  // The list was emptied just above, so each toggle adds a bookmark. The names are looked up in
  // the tree, which is why it is built first.
  for (const char *name : {"sysDescr", "sysUpTime", "sysORTable"})
    screen->data.ToggleBookmark(screen->arbor.FindArborViewItem(name), 3);
  (void)screen->data.AddBookmarkItem({"ifDescr", "IF-MIB", "1.3.6.1.2.1.2.2.1.2", "", "", ""});
  // Passing the screen as parent makes Qt delete the dialog with it, so the plain new needs no
  // matching delete.
  auto *dialog = new TFormBookmarks(
      screen->data, screen->arbor, [](kx::qt::TreeItem) {}, screen.get());
  // A QDialog is a window of its own even when it has a parent; Qt::Widget makes it an ordinary
  // child that the layout can place.
  dialog->setWindowFlags(Qt::Widget);
  auto *layout = new QVBoxLayout(screen.get());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(dialog);
  // Fills the rows first, so that there is a row 0 to select.
  dialog->Visualize();
  dialog->SelectRow(0);
  return screen;
}
