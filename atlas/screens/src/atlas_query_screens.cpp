// Atlas's MIB query: the query dialog with three filters (the selected one a
// status condition), a results page with rows and one after an empty run,
// and the module and value selection dialogs.
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "atlascommon/ShellServices.h"
#include "atlasquery/QueryFilter.h"
#include "atlasqueryui/MibQueryDlg.h"
#include "atlasqueryui/MibQueryResultsView.h"
#include "atlasqueryui/MibQuerySelectDlgs.h"
#include "screens/Gallery.h"

namespace {

// The module bar's registered modules and the saved groups, as the module
// dialog asks the shell for them.
class GalleryShell : public atlas::ShellServices {
 public:
  std::vector<std::string> GroupNames() const override { return {"Interfaces", "SNMP engine"}; }
  std::vector<std::string> GroupModules(const std::string &) const override { return {}; }
  bool OpenModuleInNewGroup(const std::string &, bool) override { return false; }
  bool OpenDependencies(const std::string &, bool) override { return false; }
  bool OpenCompare(const std::string &, bool, const std::string &, bool) override { return false; }
  bool OpenSource(const std::string &, int) override { return false; }
  void ShowCompareDetails(const std::string &, const std::string &) override {}
  void SetStatusText(const std::string &) override {}
  bool SetStatusIndicators(const std::vector<std::string> &) override { return true; }
  std::vector<atlas::RegisteredModule> RegisteredModules() const override {
    // Each path is put together from the name, so "IF-MIB" gives
    // "/usr/share/atlas/mibs/IF-MIB.smidb". The disk isn't looked at, so the files need not exist.
    std::vector<atlas::RegisteredModule> modules;
    for (const char *name : {"HOST-RESOURCES-MIB", "IF-MIB", "IP-MIB", "SNMP-FRAMEWORK-MIB", "SNMPv2-MIB",
                             "TCP-MIB", "UDP-MIB"})
      modules.push_back({name, std::string("/usr/share/atlas/mibs/") + name + ".smidb"});
    return modules;
  }
  int AskOverwrite(const std::string &) override { return 0; }
};

// The rows cover both ways of naming a module: the first eight carry its name and false, the last
// a database path and true. InterfaceIndex has an empty OID, so the view is also drawn with a row
// that lacks one.
std::vector<atlas::QueryRow> Rows() {
  return {
      {"ifIndex", "1.3.6.1.2.1.2.2.1.1", "IF-MIB", false, 20},
      {"ifDescr", "1.3.6.1.2.1.2.2.1.2", "IF-MIB", false, 20},
      {"ifTable", "1.3.6.1.2.1.2.2", "IF-MIB", false, 2},
      {"ifEntry", "1.3.6.1.2.1.2.2.1", "IF-MIB", false, 6},
      {"ifNumber", "1.3.6.1.2.1.2.1", "IF-MIB", false, 4},
      {"linkDown", "1.3.6.1.6.3.1.1.5.3", "IF-MIB", false, 29},
      {"InterfaceIndex", "", "IF-MIB", false, 34},
      {"ifMIB", "1.3.6.1.2.1.31", "IF-MIB", false, 37},
      {"sysDescr", "1.3.6.1.2.1.1.1", "/home/user/mibs/SNMPv2-MIB.smidb", true, 4},
  };
}

}  // namespace

KX_SCREEN(CMibQueryDlg, 0, 0) {
  auto dialog = std::make_unique<atlas::CMibQueryDlg>();
  // Control hands back a general pointer, so each cast here and below must match the kind of
  // widget behind the id.
  auto *add = static_cast<QPushButton *>(dialog->Control(atlas::CMibQueryDlg::kAddId));
  for (int i = 0; i < 3; ++i) add->click();
  // Filter_1: objects whose status is deprecated or obsolete.
  auto *filters = static_cast<QTreeWidget *>(dialog->Control(atlas::CMibQueryDlg::kFilterListId));
  // Index 1 is the second of the three filters; the choices below are made while it is current.
  filters->setCurrentItem(filters->topLevelItem(1));
  // Picks an entry by its text rather than its position. If the text is missing, findText gives -1
  // and the box is left with nothing selected, so the texts must match the dialog's entries
  // exactly.
  auto choose = [&](int id, const char *text) {
    auto *box = static_cast<QComboBox *>(dialog->Control(id));
    box->setCurrentIndex(box->findText(QString::fromLatin1(text)));
  };
  choose(atlas::CMibQueryDlg::kItemTypeId, "OBJECT-TYPE");
  choose(atlas::CMibQueryDlg::kSearchInId, "Status");
  // Takes the place of running the values dialog, which would wait for a user: it moves two values
  // across, accepts and reports Accepted. It must be set before OnValues is called.
  dialog->runValuesDialog = [](atlas::CMibQueryFixedIntDlg &values) {
    for (const char *name : {"obsolete", "deprecated"}) {
      // front() needs a match, so both names have to be in the available list when their turn
      // comes.
      values.Available()->setCurrentItem(values.Available()->findItems(name, Qt::MatchExactly).front());
      values.OnAdd();
    }
    values.accept();
    return int(QDialog::Accepted);
  };
  dialog->OnValues();
  // Applied last, once the item type, the field and the values are all chosen.
  dialog->OnApply();
  return dialog;
}

KX_SCREEN(CMibQueryResultsView, 700, 260) {
  auto view = std::make_unique<atlas::CMibQueryResultsView>();
  view->SetResults(Rows());
  // The columns are sized after the results are set, so that the rows are there to be measured.
  view->SizeColumns();
  return view;
}

KX_SCREEN(CMibQueryResultsView_Empty, 700, 260) {
  auto view = std::make_unique<atlas::CMibQueryResultsView>();
  // An empty list is set explicitly, so the view shows a finished run without matches and not a
  // view that never got results.
  view->SetResults({});
  return view;
}

KX_SCREEN(CMibQueryMibModulesDlg, 0, 0) {
  // The shell and the module list are static, so they outlive the dialog, which is handed to the
  // caller.
  static GalleryShell shell;
  static std::vector<std::string> modules = {"IF-MIB", "SmiFile:/home/user/mibs/KX-EXAMPLE-MIB.smidb"};
  // The gallery's shell is in place only while the dialog is constructed. The previous one is put
  // back before returning, so later pictures don't get these modules and groups.
  atlas::ShellServices *before = atlas::Shell();
  atlas::SetShellServices(&shell);
  auto dialog = std::make_unique<atlas::CMibQueryMibModulesDlg>(modules);
  atlas::SetShellServices(before);
  return dialog;
}

KX_SCREEN(CMibQueryFixedIntDlg, 0, 0) {
  // The dialog and its value set are given the same number, 9, so that they agree; the value 5 is
  // passed in as already chosen.
  return std::make_unique<atlas::CMibQueryFixedIntDlg>(9, atlas::QueryValueSet(9), std::vector<uint32_t>{5});
}
