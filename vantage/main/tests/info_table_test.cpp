// "Info Ta&ble" and "&Select Instance" of the main window on a table of
// modules loaded into the tree: the commands follow the selected node's
// kind, the table index window lists what snmpd holds, and the chosen
// instances become one info window's entries.
#include <QComboBox>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>
#include <sstream>

#include "common/QueryEntries.h"
#include "common/StaticTypes.h"
#include "common/StringList.h"
#include "main/MainMibParts.h"
#include "main/MibArbor.h"
#include "mib_test_support.h"
#include "mibnodegui/InfoForm.h"
#include "mibnodegui/InfoProperties.h"
#include "mibnodegui/MibNodeWindows.h"
#include "mibnodegui/StartStopConditionDlg.h"
#include "preferences/PreferencesDlg.h"
#include "tablegui/FormTableIndex.h"
#include "vantagecontrols/KxListView.h"
#include "window_support.h"

namespace {

using namespace wintest;

const char kUsmUserTable[] = "1.3.6.1.6.3.15.1.2.2";
const char kUsmUserEntry[] = "1.3.6.1.6.3.15.1.2.2.1";
const char kUsmUserSecurityName[] = "1.3.6.1.6.3.15.1.2.2.1.3";

// The instances of a column as snmpwalk shows them (numeric OIDs).
std::vector<std::string> WalkInstances(int port, const std::string &column) {
  std::string out;
  EXPECT_EQ(kxtest::RunCommand({"snmpwalk", "-v2c", "-c", "public", "-On", "-Oq",
                                "127.0.0.1:" + std::to_string(port), column},
                               30000, &out),
            0)
      << out;
  std::vector<std::string> instances;
  std::istringstream in(out);
  const std::string prefix = "." + column + ".";
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0)
      instances.push_back(line.substr(prefix.size(), line.find(' ') - prefix.size()));
  return instances;
}

class InfoTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(v.Started());
    w().Preferences().SetbPollInfoForms(false);
    w().Preferences().SetbLogInfoForms(false);
  }
  TZormVT32 &w() { return v.Window(); }
  bool Enabled(int id) {
    w().Commands().Update();
    const std::vector<QAction *> actions = w().Commands().Actions(id);
    return !actions.empty() && actions.front()->isEnabled();
  }
  // The USM modules in the tree and snmpd as the main window's agent; its port.
  int UseUsmAgent() {
    mibtest::LoadOnly({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB", "SNMP-FRAMEWORK-MIB",
                       "SNMP-USER-BASED-SM-MIB"});
    w().MibParts().RefreshLists();
    w().MibParts().Arbor().InitializeArborView();
    const int port = Agent::Get()->Port();
    UseAgent(w(), "127.0.0.1", port, SPV_SNMPv2c);
    return port;
  }
  // Answers the table index window: waits for its walk, lists the rows it
  // found and the agent it asked, then chooses the last two rows (or
  // cancels while *choose is off).
  std::function<int(QDialog &)> ChooseLastTwoRows(std::vector<std::string> *listed, std::string *address,
                                                  const bool *choose = nullptr) {
    return [listed, address, choose](QDialog &dialog) {
      auto *index = dynamic_cast<TFormTableIndex *>(&dialog);
      if (!index) return int(QDialog::Rejected);
      *address = index->AgentProfile().sFAgentAddress;
      index->show();
      if (!RunUntil([&] { return !index->Running(); }, 30000)) return int(QDialog::Rejected);
      listed->clear();
      for (size_t i = 0; i < index->Rows().size(); ++i) listed->push_back(index->Rows()[i].sInstance);
      if (choose && !*choose) {
        index->hide();
        return int(QDialog::Rejected);
      }
      QItemSelectionModel *selection = index->ListView()->selectionModel();
      const int last = static_cast<int>(index->Rows().size()) - 1;
      for (int row : {last - 1, last})
        selection->select(index->ListView()->model()->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
      index->UseSelectedInstances();
      index->hide();
      return index->result();
    };
  }
  void Select(const std::string &oid) {
    TMainMibParts &parts = w().MibParts();
    const kx::qt::TreeItem item = parts.Arbor().FindArborViewItemOid(oid);
    ASSERT_NE(item, kx::qt::kTreeNone) << oid;
    parts.GoToItem(item);
  }

  Vantage v;
};

TEST_F(InfoTableTest, TableCommandsFollowTheNodeAndOpenAnInfoWindowForTheChosenRows) {
  MIBTEST_REQUIRE_CORPUS();
  REQUIRE_SNMPD();
  const int port = UseUsmAgent();

  // Table, entry and column nodes offer the commands ("Info Ta&ble" itself
  // has no menu item); a scalar and a group do not. The table view opens
  // on a table or its entry only.
  struct Case {
    const char *oid;
    bool on;
    bool tableView;
  };
  for (const Case &c : {Case{kUsmUserTable, true, true}, Case{kUsmUserEntry, true, true},
                        Case{kUsmUserSecurityName, true, false}, Case{"1.3.6.1.2.1.1.1", false, false},
                        Case{"1.3.6.1.2.1.1", false, false}}) {
    SCOPED_TRACE(c.oid);
    Select(c.oid);
    EXPECT_EQ(Enabled(cmToolsInfoTableMenu), c.on);
    EXPECT_EQ(Enabled(cmToolsInfoSelectInstance), c.on);
    EXPECT_EQ(Enabled(cmActionTableMenu), c.tableView);
    EXPECT_EQ(Enabled(cmActionTable), c.tableView);
  }

  const std::vector<std::string> theirs = WalkInstances(port, kUsmUserSecurityName);
  ASSERT_GE(theirs.size(), 2u);
  std::vector<std::string> listed;
  std::string address;
  // The index window: cancelled once, then the last two rows are chosen.
  bool choose = false;
  v.answerWindow = ChooseLastTwoRows(&listed, &address, &choose);

  Select(kUsmUserTable);
  ASSERT_TRUE(w().Commands().Execute(cmToolsInfoTable));
  EXPECT_EQ(listed, theirs);
  EXPECT_EQ(address, "127.0.0.1");
  EXPECT_EQ(w().InfoFormsCount(), 0);  // cancelled: no window

  choose = true;
  Select(kUsmUserSecurityName);
  ASSERT_TRUE(w().Commands().Execute(cmToolsInfoSelectInstance));
  EXPECT_EQ(listed, theirs);
  ASSERT_EQ(w().InfoFormsCount(), 1);
  TInfoForm *form = w().InfoForm(0);
  ASSERT_NE(form, nullptr);
  const TQueryEntryList &set = form->Model().QuerySet();
  ASSERT_EQ(set.size(), 1u);
  const TQueryEntry *entry = AsQueryEntry(set[0]);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->m_dwOperation, static_cast<DWORD>(kQueryTableIndexes));
  EXPECT_EQ(entry->m_sIndexPrefix, kUsmUserEntry);
  ASSERT_TRUE(entry->m_Indexes);
  ASSERT_EQ(entry->m_Indexes->Count(), 2);
  EXPECT_EQ(entry->m_Indexes->Strings(0), theirs[theirs.size() - 2]);
  EXPECT_EQ(entry->m_Indexes->Strings(1), theirs.back());
  // The window walks the column and shows the two chosen rows of it.
  auto rows = [form] {
    int count = 0;
    for (size_t i = 0; i < form->Model().Shown().size(); ++i)
      count += form->Model().Row(i).name.rfind("usmUserSecurityName.", 0) == 0;
    return count;
  };
  ASSERT_TRUE(RunUntil([&] { return rows() >= 2 && form->Model().State() != IS_WORKING; }, 30000)) << rows();
  EXPECT_EQ(rows(), 2);
}

// Index discovery in the start/stop condition dialog, opened from an info
// window's properties to add an entry: the program's table index window
// walks the table on the info window's agent, the instances chosen there
// become the entry's, and the window then queries exactly those.
TEST_F(InfoTableTest, ConditionDialogDiscoversATablesInstancesForAnInfoWindow) {
  MIBTEST_REQUIRE_CORPUS();
  REQUIRE_SNMPD();
  const int port = UseUsmAgent();
  const std::vector<std::string> theirs = WalkInstances(port, kUsmUserSecurityName);
  ASSERT_GE(theirs.size(), 2u);
  ASSERT_TRUE(w().Commands().Execute(cmToolsInfoStandard));
  ASSERT_EQ(w().InfoFormsCount(), 1);
  TInfoForm *form = w().InfoForm(0);
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(RunUntil([&] { return form->Model().State() != IS_WORKING; }, 30000));
  const size_t entriesBefore = form->Model().QuerySet().size();

  std::vector<std::string> listed, discovered;
  std::string address;
  v.answerWindow = ChooseLastTwoRows(&listed, &address);
  // The properties dialog adds an entry through the condition dialog, whose
  // discovery button is used on the table's column.
  SetMibNodeModalRunner([&](QDialog *dialog, QWidget *) {
    if (auto *properties = dynamic_cast<TFormInfoProperties *>(dialog)) {
      properties->show();
      properties->ButtonAddClick();
      properties->hide();
      return int(QDialog::Accepted);
    }
    auto *condition = dynamic_cast<TFormStartStopConditionDlg *>(dialog);
    if (!condition) return int(QDialog::Rejected);
    condition->show();
    condition->ModeRadio(kQueryTableIndexes)->click();
    condition->StartBox()->setEditText(kUsmUserSecurityName);
    condition->DiscoveryButton()->click();
    for (int i = 0; i < condition->Instances()->count(); ++i)
      discovered.push_back(condition->Instances()->item(i)->text().toStdString());
    condition->ApplyInternalData();
    condition->hide();
    return int(QDialog::Accepted);
  });
  form->SpeedButtonPropertiesClick();
  SetMibNodeModalRunner(nullptr);

  EXPECT_EQ(listed, theirs);
  EXPECT_EQ(address, "127.0.0.1");
  const std::vector<std::string> chosen(theirs.end() - 2, theirs.end());
  EXPECT_EQ(discovered, chosen);
  const TQueryEntryList &set = form->Model().QuerySet();
  ASSERT_EQ(set.size(), entriesBefore + 1);
  const TQueryEntry *entry = AsQueryEntry(set.back());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->m_dwOperation, static_cast<DWORD>(kQueryTableIndexes));
  ASSERT_TRUE(entry->m_Indexes);
  ASSERT_EQ(entry->m_Indexes->Count(), 2);
  EXPECT_EQ(entry->m_Indexes->Strings(0), chosen[0]);
  EXPECT_EQ(entry->m_Indexes->Strings(1), chosen[1]);
  // The window runs its new set: snmpd answers for the two chosen rows.
  ASSERT_TRUE(RunUntil([&] { return form->Model().State() != IS_WORKING; }, 30000));
  int rows = 0;
  for (size_t i = 0; i < form->Model().Shown().size(); ++i)
    rows += form->Model().Row(i).name.rfind("usmUserSecurityName.", 0) == 0;
  EXPECT_EQ(rows, 2);
}

}  // namespace
