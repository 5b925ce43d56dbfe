// The module selection dialog: the main window's module lists (compiled by
// anvil from real module files), the live search, the counts and commands
// over the rows shown, ticking by the check box only, copying and printing.
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>

#include "querygui/SelectMibModules.h"
#include "sessions_support.h"
#include "testsupport/peers.h"
#include "testsupport/run_program.h"
#include "vantagecontrols/ButtonedEdit.h"
#include "vantagecontrols/FormPrintPreview.h"
#include "vantagecontrols/KxListView.h"
#include "vantagecontrols/LiveSearch.h"
#include "vault/vault.h"

namespace {

using namespace sessionstest;

// The rows come from main_.registered and main_.loaded, so a test fills those before Show(). The
// helpers work on dialog_ and need Show() to have run.
class SelectMibModules : public SessionsTest {
 protected:
  // Destroys the dialog while the base fixture is still up.
  void TearDown() override {
    dialog_.reset();
    SessionsTest::TearDown();
  }
  TFormSelectMibModules &Show() {
    dialog_ = std::make_unique<TFormSelectMibModules>();
    dialog_->show();
    Pump(10);
    return *dialog_;
  }
  // Reads the model behind the list and so gives the rows left by the search, in the order shown,
  // not every module the dialog holds.
  std::vector<std::string> Rows() const {
    std::vector<std::string> out;
    TKxListView *list = dialog_->ListViewReport();
    for (int r = 0; r < list->model()->rowCount(); ++r)
      out.push_back(list->model()->index(r, 0).data().toString().toStdString());
    return out;
  }
  // Types a search and runs it at once.
  void Search(const QString &pattern) {
    dialog_->SearchEdit()->setText(pattern);
    // Runs the handler of the search timer directly, which spares waiting for its delay.
    dialog_->LiveSearch()->SearchTimerTick();
    Pump(5);
  }
  // Clicks row r on its check box (check) or on its text.
  void Click(int r, bool check) {
    TKxListView *list = dialog_->ListViewReport();
    // The rectangle is in viewport coordinates, so the row has to be in view. From its left edge,
    // 10 pixels lie on the check box and 80 on the text.
    const QRect rect = list->visualRect(list->model()->index(r, 0));
    const QPoint at =
        check ? QPoint(rect.left() + 10, rect.center().y()) : QPoint(rect.left() + 80, rect.center().y());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    Pump(5);
  }
  std::unique_ptr<TFormSelectMibModules> dialog_;
};

TEST_F(SelectMibModules, ListsEveryModuleOfBothListsSortedFromModulesAnvilCompiled) {
  const std::vector<std::string> folders = kxtest::MibCorpusFolders();
  if (folders.empty()) {
    // A missing corpus skips the test on a developer's machine but fails it under CI, where a skip
    // could go unnoticed.
    if (getenv("CI")) FAIL() << "no MIB corpus";
    GTEST_SKIP() << "the MIB corpus (erlang-snmp, snmp-mibs) is not installed";
  }
  // A few modules from each source, with what they import.
  const fs::path src = env_.Path("src");
  fs::create_directories(src);
  const std::vector<std::string> wanted = {"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF",  "SNMPv2-MIB",
                                           "OTP-REG",    "OTP-TC",    "NET-SNMP-MIB", "NET-SNMP-TC"};
  // The first folder that has a file wins: a name already copied is not replaced by the one from a
  // later folder.
  for (const std::string &folder : folders)
    for (const std::string &name : wanted)
      for (const char *ext : {".mib", ".txt"})
        if (fs::exists(folder + "/" + name + ext) && !fs::exists(src / (name + ext)))
          fs::copy_file(folder + "/" + name + ext, src / (name + ext));
  const std::string anvil = (kxtest::BinaryDir() / "anvil").string();
  ASSERT_TRUE(fs::exists(anvil));
  // The output serves only as the message of the checks below; success is judged by the modules
  // that end up registered.
  const std::string output = kxtest::CompileWithAnvil(anvil, src, env_.Path("out"));
  std::vector<std::string> registered;
  char name[256];
  // Entry 0 has to exist but is not put in the list; the loop takes the entries from 1 on.
  ASSERT_TRUE(VltEnumRegisteredModule(0, name, sizeof name));
  for (int i = 1; VltEnumRegisteredModule(i, name, sizeof name); ++i) registered.push_back(name);
  ASSERT_GE(registered.size(), 6u) << output;
  EXPECT_NE(std::find(registered.begin(), registered.end(), "OTP-REG"), registered.end()) << output;
  EXPECT_NE(std::find(registered.begin(), registered.end(), "NET-SNMP-TC"), registered.end()) << output;
  main_.registered = registered;
  main_.loaded = {"NET-SNMP-MIB", "SNMPv2-MIB"};
  Show();
  // The expected rows are both lists joined and sorted, with duplicates kept. NET-SNMP-MIB is in
  // both and so must appear twice.
  std::vector<std::string> want = registered;
  want.insert(want.end(), main_.loaded.begin(), main_.loaded.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(Rows(), want);
  const std::vector<std::string> rows = Rows();
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "NET-SNMP-MIB"), 2);
  // Nothing is ticked when the dialog opens, not even the modules already loaded.
  EXPECT_EQ(dialog_->SelectedCountText(), "0");
  EXPECT_EQ(dialog_->UnselectedCountText().toInt(), static_cast<int>(want.size()));
}

// The seven rows are five registered and two loaded modules. The counts and the select commands
// see only the rows the search leaves, while ticks on hidden rows survive and still count for OK.
TEST_F(SelectMibModules, SearchCountsAndCommandsActOnTheRowsShownWhileOkReturnsEverySelection) {
  main_.loaded = {"IF-MIB", "SNMPv2-MIB"};
  main_.registered = {"IP-MIB", "IF-MIB", "HOST-RESOURCES-MIB", "IF-INVERTED-STACK-MIB", "UDP-MIB"};
  auto &d = Show();
  EXPECT_EQ(d.windowTitle(), "Select MIB Modules");
  EXPECT_EQ(d.SearchEdit()->placeholderText(), "Search MIB Modules");
  // The search's one column option is "Module identity".
  const auto &items = d.LiveSearch()->FilterItems();
  EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const TFilterMenuItem &i) {
    return i.caption == "Module identity" && i.tag == 0;
  }));
  d.RunMenuCommand(TFormSelectMibModules::mcSelectLoaded);
  EXPECT_EQ(d.SelectedCountText(), "3");  // IF-MIB twice and SNMPv2-MIB
  // Three rows match. Both IF-MIB rows were ticked by the command before, IF-INVERTED-STACK-MIB
  // was not, which gives 2 and 1.
  Search("IF-");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"IF-INVERTED-STACK-MIB", "IF-MIB", "IF-MIB"}));
  EXPECT_EQ(d.SelectedCountText(), "2");
  EXPECT_EQ(d.UnselectedCountText(), "1");
  // Clears the two ticks in view; the one on SNMPv2-MIB is hidden by the search and must stay.
  d.RunMenuCommand(TFormSelectMibModules::mcUnselectAll);
  EXPECT_EQ(d.SelectedCountText(), "0");
  d.RunMenuCommand(TFormSelectMibModules::mcSelectAll);
  EXPECT_EQ(d.SelectedCountText(), "3");
  Search("");
  EXPECT_EQ(Rows().size(), 7u);
  EXPECT_EQ(d.SelectedCountText(), "4");  // SNMPv2-MIB kept its tick
  d.OkButton()->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  // The result has the three rows ticked under the search plus SNMPv2-MIB, in the order of the
  // list, with IF-MIB once for each of its rows.
  EXPECT_EQ(d.FMibModulesToAdd,
            (std::vector<std::string>{"IF-INVERTED-STACK-MIB", "IF-MIB", "IF-MIB", "SNMPv2-MIB"}));
}

TEST_F(SelectMibModules, OnlyTheCheckBoxTicksARow) {
  main_.registered = {"A-MIB", "B-MIB"};
  auto &d = Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  Click(1, false);
  EXPECT_EQ(d.SelectedCountText(), "0");
  Click(1, true);
  EXPECT_EQ(d.SelectedCountText(), "1");
  // With no search running, the module at index 1 is the one in row 1.
  EXPECT_TRUE(d.Modules()[1].selected);
  // The click has made row 1 the current one. Qt's item views normally toggle a check box on
  // Space, so the list has to suppress that.
  QTest::keyClick(d.ListViewReport(), Qt::Key_Space);
  EXPECT_EQ(d.SelectedCountText(), "1");
  Click(1, true);
  EXPECT_EQ(d.SelectedCountText(), "0");
}

TEST_F(SelectMibModules, CopyPutsTheRowsShownOnTheClipboard) {
  main_.registered = {"IF-MIB", "UDP-MIB", "IP-MIB"};
  auto &d = Show();
  // The pattern matches inside a name: "P-M" is in UDP-MIB and IP-MIB, while IF-MIB has "F-M".
  Search("P-M");
  d.RunMenuCommand(TFormSelectMibModules::mcCopy);
  const QString text = QApplication::clipboard()->text();
  // The column caption is copied along with the rows.
  EXPECT_TRUE(text.contains("Modules"));
  EXPECT_TRUE(text.contains("UDP-MIB"));
  EXPECT_TRUE(text.contains("IP-MIB"));
  EXPECT_FALSE(text.contains("IF-MIB"));
}

TEST_F(SelectMibModules, PrintingAnEmptyListSaysNothingToDo) {
  main_.loaded.clear();
  auto &d = Show();
  // Armed before the click, because the message box opens while click() is still running.
  Answer(1);
  d.PrintButton()->click();
  Pump(20);
  // Stops the test here if no box appeared, since the next line reads the first entry.
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_NE(shown_[0].find("Nothing to do."), std::string::npos);
}

TEST_F(SelectMibModules, PrintedListHasTheReportHeaderTheCaptionAndEveryName) {
  KXTEST_REQUIRE_TOOL("pdftotext");
  // Enough names to need more than one page. They run from 1000 to 1119, all of one length, so no
  // name is part of another and each search below can only find its own.
  for (int i = 0; i < 120; ++i) main_.registered.push_back("MODULE-" + std::to_string(1000 + i) + "-MIB");
  auto &d = Show();
  // The preview is built without being shown, which lets the test save its pages to a file.
  const std::unique_ptr<TFormPrintPreview> preview = d.MakePreview(nullptr);
  EXPECT_GT(preview->PrintPreview()->TotalPages(), 1);
  QTemporaryDir dir;
  const QString file = dir.filePath("modules.pdf");
  ASSERT_TRUE(preview->PrintPreview()->SaveAsPDF(file));
  std::string text;
  // The final "-" sends the extracted text to standard output, where it is captured. If the tool
  // fails there is no text worth searching, so the test ends here.
  ASSERT_EQ(kxtest::RunCommand({"pdftotext", "-layout", file.toStdString(), "-"}, 30000, &text), 0);
  EXPECT_NE(text.find("MIB Tree Report"), std::string::npos);
  EXPECT_NE(text.find("Modules"), std::string::npos);
  for (const std::string &name : main_.registered) EXPECT_NE(text.find(name), std::string::npos) << name;
}

}  // namespace
