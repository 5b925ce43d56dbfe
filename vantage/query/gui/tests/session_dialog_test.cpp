// The agent profile properties dialog on its real controls: the tree of
// pages as the protocol changes, each page's checks and defaults, the module
// list, OK writing the file, renaming a file in place and the agent
// profiles window's Properties command.
#include <sys/stat.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <fstream>
#include <sstream>

#include "querygui/SelectMibModules.h"
#include "querygui/SessionDialog.h"
#include "sessions_support.h"
#include "testsupport/peers.h"
#include "vantagecontrols/KxCheckGroupBox.h"
#include "testsupport/file_text.h"

namespace {

using namespace sessionstest;

// Drives the properties dialog of one agent profile through its real controls and checks what ends
// up in memory and on disk. A test writes a profile file, opens the dialog on it with OpenDialog,
// moves between pages with Go and finishes with PressOk, then reads the dialog's Profile() or
// loads the file again. Messages met on the way collect in shown_, shared with the base fixture;
// PressOk empties it first but Go does not, so a test that counts messages after several moves
// clears it itself. The last two tests reach the same dialog through the agent profiles window.
class SessionDialog : public SessionsTest {
 protected:
  // The dialog goes first, while the settings it was opened with still hold. The three resets
  // matter because those settings are static: a level or an installer left behind would reach the
  // next test in the same process.
  void TearDown() override {
    dialog_.reset();
    TFormSessionDlg::SetEngineLevelForTesting(-1);
    TFormSessionDlg::SetSecurityPagesInstaller({});
    TFormSessionsDlg::SetPropertiesDialog({});
    SessionsTest::TearDown();
  }
  // Name and file are set before show(), so the dialog appears with its profile in place. The
  // default name matches no stored name, which lets a test tell a title read from the file from
  // one passed by the caller. A second call destroys the previous dialog, so references returned
  // earlier must not be used after it.
  TFormSessionDlg &OpenDialog(const std::string &file, const std::string &name = "caller name") {
    dialog_ = std::make_unique<TFormSessionDlg>();
    dialog_->SetsProfileName(name);
    dialog_->SetsFileName(file);
    dialog_->show();
    Pump(10);
    return *dialog_;
  }
  // Selects the node named text; the messages shown meanwhile are kept.
  bool Go(const std::string &text) {
    // Answering is armed before the move, because a refusing page shows its message inside
    // SelectNode and the call would otherwise wait for a user.
    Answer(1);
    const bool moved = dialog_->SelectNode(dialog_->NodeNamed(text));
    Pump(10);
    StopAnswering();
    return moved;
  }
  // The text must match an entry exactly: for an unknown one findText gives -1, and
  // setCurrentIndex(-1) would leave the box with no choice instead of failing here.
  void Protocol(const std::string &text) {
    dialog_->ProtocolBox()->setCurrentIndex(dialog_->ProtocolBox()->findText(QString::fromStdString(text)));
  }
  // Returns the first message shown, or an empty string when there was none. An empty result alone
  // does not prove that the dialog accepted, since some fields refuse silently, so callers also
  // check the result code or the saved file.
  std::string PressOk() {
    shown_.clear();
    Answer(1);
    dialog_->OkButton()->click();
    Pump(10);
    StopAnswering();
    return shown_.empty() ? std::string() : shown_.front();
  }

  // Owned here and replaced by each OpenDialog; at most one dialog is kept between calls.
  std::unique_ptr<TFormSessionDlg> dialog_;
};

TEST_F(SessionDialog, TreeFollowsTheProtocolAndTsmRelabelsTheTransports) {
  const std::string file = Profile("v1.apfx", "Router");
  auto &d = OpenDialog(file);
  // The stored name wins over the "caller name" that OpenDialog passed in.
  EXPECT_EQ(d.windowTitle(), "Router Properties");
  // TreeTexts puts two spaces before a child, so the protocol pages hang below General while MIB
  // Modules is a top-level node of its own.
  EXPECT_EQ(d.TreeTexts(), (std::vector<std::string>{"General", "  SNMPv1", "  Retransmits", "MIB Modules"}));
  EXPECT_EQ(d.CaptionText(), "   General Properties");
  Protocol("SNMPv2c");
  EXPECT_EQ(d.TreeTexts(),
            (std::vector<std::string>{"General", "  SNMPv2c", "  Get-Bulk", "  Retransmits", "MIB Modules"}));
  EXPECT_EQ(d.Profile().dwFSnmpProtocolVersion, SPV_SNMPv2c);
  // The second transport is chosen before the switch to TSM, so the checks below can show that
  // relabelling the entries keeps the chosen index.
  d.TransportBox()->setCurrentIndex(1);
  Protocol("SNMPv3 TSM (Transport Security Model)");
  EXPECT_EQ(d.TransportBox()->itemText(0), "DTLS  (UDP)");
  EXPECT_EQ(d.TransportBox()->itemText(1), "TLS  (TCP)");
  EXPECT_EQ(d.TransportBox()->currentIndex(), 1);
  EXPECT_EQ(d.TreeTexts()[1], "  TLS/DTLS");
  // The model has to be checked as well as the tree, because the TSM and USM entries both stand
  // for SNMPv3 and differ in the security model.
  EXPECT_EQ(d.Profile().dwFSecurityModel, smTsm);
  Protocol("SNMPv3 USM (User-based Security Model)");
  EXPECT_EQ(d.TreeTexts()[1], "  SNMPv3");
  EXPECT_EQ(d.TransportBox()->itemText(1), "TCP");
  EXPECT_TRUE(Go("SNMPv3"));
  EXPECT_EQ(d.CaptionText(), "   SNMPv3 Properties");
  EXPECT_TRUE(Go("General"));
  Protocol("SNMPv1");
  // Back at SNMPv1 the tree equals the first one, so no node from the protocols tried in between
  // is left over.
  EXPECT_EQ(d.TreeTexts(), (std::vector<std::string>{"General", "  SNMPv1", "  Retransmits", "MIB Modules"}));
  // Slots 4 and 5 are in the page table.
  EXPECT_EQ(d.Page(TFormSessionDlg::psSnmpV3).TabSheetCaption, "SNMPv3 Properties");
  EXPECT_EQ(d.Page(TFormSessionDlg::psTls).TabSheetCaption, "SNMPv3 TSM (TLS/DTLS) Properties");
}

TEST_F(SessionDialog, AnEmptyNameShowsNewSession) {
  // Neither source offers a name here: the file does not exist and the caller passes an empty one.
  auto &d = OpenDialog(Path("absent.apfx"), "");
  EXPECT_EQ(d.windowTitle(), "New session Properties");
  EXPECT_EQ(d.NameEdit()->text(), "New session");
}

TEST_F(SessionDialog, ForbiddenNameCharactersKeepThePageAndTheName) {
  const std::string file = Profile("p.apfx", "Before");
  auto &d = OpenDialog(file);
  d.NameEdit()->setText("a/b");
  // Leaving General runs its checks. The slash in "a/b" is forbidden, so the move fails with one
  // message.
  EXPECT_FALSE(Go("Retransmits"));
  ASSERT_EQ(shown_.size(), 1u);
  // The two spaces before "name" are part of the message and must match.
  EXPECT_NE(
      shown_[0].find("Failed to set the  name \"a/b\". A SNMP Agent Profile name can't contain any of the "
                     "following characters: \\ / : * ? \" < > |"),
      std::string::npos)
      << shown_[0];
  EXPECT_EQ(d.ActivePage(), TFormSessionDlg::psGeneral);
  // The check comes before the value is stored, so the profile in memory still has the old name
  // although the edit shows "a/b".
  EXPECT_EQ(d.Profile().sFAgentProfileName, "Before");
  // OK runs the same check as leaving the page, so it cannot be used to get round a refusal.
  EXPECT_NE(PressOk(), "");
  EXPECT_TRUE(d.isVisible());
}

// A page refused by a mouse click on another node keeps its own node
// highlighted: the tree never shows one page selected while another is open.
TEST_F(SessionDialog, ARefusedClickLeavesTheTreeOnThePageShown) {
  const std::string file = Profile("p.apfx", "Before");
  auto &d = OpenDialog(file);
  d.NameEdit()->setText("a/b");
  TKxTreeView *tree = d.Tree();
  const kx::qt::TreeItem general = d.NodeNamed("General");
  // The click needs a position, so the node is first turned into a model index, whose rectangle is
  // then looked up.
  const QModelIndex target = tree->Model()->IndexOf(d.NodeNamed("Retransmits"));
  shown_.clear();
  Answer(1);
  // A real click takes the path through the view's own selection handling, which Go skips by
  // calling SelectNode. The event goes to the viewport because visualRect gives viewport
  // coordinates.
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(target).center());
  Pump(10);
  StopAnswering();
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(d.ActivePage(), TFormSessionDlg::psGeneral);
  EXPECT_EQ(tree->CurrentItem(), general);
  // Qt tracks the current item and the selected rows separately, so both are checked; restoring
  // only one would still leave the wrong row highlighted.
  const QModelIndexList selected = tree->selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(tree->Model()->ItemOf(selected.front()), general);
}

TEST_F(SessionDialog, NumberFieldsRefuseWithTheirMessagesAndEmptyFieldsSilently) {
  // SNMPv2c is needed for the Get-Bulk node to be in the tree at all.
  const std::string file =
      Profile("p.apfx", "P", [](TAgentProfile &ap) { ap.dwFSnmpProtocolVersion = SPV_SNMPv2c; });
  struct Case {
    std::string page;
    // A pointer to the accessor, not to the control, because every case opens a new dialog with
    // new edits.
    QLineEdit *(TFormSessionDlg::*edit)() const;
    QString text;
    std::string message;  // empty: refused without a message
  } cases[] = {
      {"Get-Bulk", &TFormSessionDlg::NonRepeatersEdit, "x", "Invalid non-repeaters value"},
      {"Get-Bulk", &TFormSessionDlg::MaxRepetitionsEdit, "-3", "Invalid max-repetitions value"},
      {"Get-Bulk", &TFormSessionDlg::MaxRepetitionsEdit, "", ""},
      {"Retransmits", &TFormSessionDlg::TimeoutEdit, "5s", "Invalid timeout value"},
      {"Retransmits", &TFormSessionDlg::RetransmitsEdit, "99999999999", "Invalid retransmits value"},
      {"Retransmits", &TFormSessionDlg::TimeoutEdit, "  ", ""},
  };
  // Each row puts one bad text in one field and tries to leave the page. "99999999999" consists
  // only of digits but exceeds 4294967295, the largest 32-bit value, so it is refused like a word;
  // two spaces count as empty and are refused without a message.
  for (const Case &c : cases) {
    auto &d = OpenDialog(file);
    ASSERT_TRUE(Go(c.page));
    (d.*c.edit)()->setText(c.text);
    // Drops whatever entering the page may have shown, so only the refusal is counted.
    shown_.clear();
    EXPECT_FALSE(Go("MIB Modules")) << c.message;
    EXPECT_EQ(shown_.empty(), c.message.empty());
    if (!c.message.empty()) {
      EXPECT_NE(shown_[0].find(c.message), std::string::npos) << shown_[0];
    }
    // The caption still names the active page, so it did not run ahead to MIB Modules during the
    // refused move.
    EXPECT_EQ(d.CaptionText().toStdString(), "   " + d.Page(d.ActivePage()).TabSheetCaption);
  }
  // Ports: not a number, 0, above 65535, empty (silent).
  for (const auto &[port, message] :
       std::vector<std::pair<QString, std::string>>{{"x", "Invalid SNMP port value"},
                                                    {"0", "Invalid SNMP port value"},
                                                    {"65536", "Invalid SNMP port value"},
                                                    {"", ""}}) {
    // The port is on General, the page the dialog opens on, so no move is needed first. 65536 is
    // one above the largest port number and 0 is refused as well.
    auto &d = OpenDialog(file);
    d.PortBox()->setEditText(port);
    shown_.clear();
    EXPECT_FALSE(Go("MIB Modules"));
    EXPECT_EQ(shown_.empty(), message.empty()) << port.toStdString();
    EXPECT_EQ(d.ActivePage(), TFormSessionDlg::psGeneral);
  }
}

TEST_F(SessionDialog, TcpDisablesRetransmitsButKeepsTheValue) {
  const std::string file = Profile("p.apfx", "P", [](TAgentProfile &ap) { ap.dwFRetransmits = 6; });
  auto &d = OpenDialog(file);
  // Index 1 is TCP for this SNMPv1 profile; the Retransmits page must pick up the choice when it
  // is entered.
  d.TransportBox()->setCurrentIndex(1);
  ASSERT_TRUE(Go("Retransmits"));
  EXPECT_FALSE(d.RetransmitsEdit()->isEnabled());
  EXPECT_FALSE(d.RetransmitsLabel()->isEnabled());
  EXPECT_EQ(d.RetransmitsEdit()->text(), "6");
  // setText also works on a disabled edit. That the file later holds 2 instead of 6 shows that the
  // field is still read and saved while it is disabled.
  d.RetransmitsEdit()->setText("2");
  EXPECT_EQ(PressOk(), "");
  TAgentProfile saved;
  ASSERT_TRUE(saved.LoadAgentProfileXml3(file));
  EXPECT_EQ(saved.dwFSnmpProtocolTransport, tpTcp);
  EXPECT_EQ(saved.dwFRetransmits, 2u);
}

TEST_F(SessionDialog, SnmpV1AndV2cShareTheCommunitiesAndDefaultWorksPerPage) {
  const std::string file = Profile("p.apfx", "P");
  auto &d = OpenDialog(file);
  ASSERT_TRUE(Go("SNMPv1"));
  // Typed on the SNMPv1 page and stored when that page is left; the SNMPv2c page then fills its
  // own box from the same profile value.
  d.ReadCommunityBox(TFormSessionDlg::psSnmpV1)->setEditText("shared");
  ASSERT_TRUE(Go("General"));
  // The SNMPv2c node exists only once the protocol has changed, so the switch must precede the
  // next Go.
  Protocol("SNMPv2c");
  ASSERT_TRUE(Go("SNMPv2c"));
  EXPECT_EQ(d.ReadCommunityBox(TFormSessionDlg::psSnmpV2c)->currentText(), "shared");
  d.DefaultButton()->click();
  EXPECT_EQ(d.ReadCommunityBox(TFormSessionDlg::psSnmpV2c)->currentText(), "public");
  EXPECT_EQ(d.SetCommunityBox(TFormSessionDlg::psSnmpV2c)->currentText(), "private");
  ASSERT_TRUE(Go("Get-Bulk"));
  // Both settings are moved away from their defaults first, so the checks below can tell a reset
  // from values that never changed.
  d.UseGetBulkGroup()->SetChecked(false);
  d.MaxRepetitionsEdit()->setText("33");
  d.DefaultButton()->click();
  EXPECT_TRUE(d.UseGetBulkGroup()->Checked());
  EXPECT_EQ(d.MaxRepetitionsEdit()->text(), "10");
  ASSERT_TRUE(Go("Retransmits"));
  d.TimeoutEdit()->setText("1");
  // Default resets the whole page: the timeout goes from 1 back to 5, and retransmits, which was
  // not touched, reads 4.
  d.DefaultButton()->click();
  EXPECT_EQ(d.TimeoutEdit()->text(), "5");
  EXPECT_EQ(d.RetransmitsEdit()->text(), "4");
  ASSERT_TRUE(Go("General"));
  d.NameEdit()->setText("Changed");
  // On General, Default leaves the name alone, so a press there cannot lose what identifies the
  // profile.
  d.DefaultButton()->click();
  EXPECT_EQ(d.NameEdit()->text(), "Changed");
}

TEST_F(SessionDialog, ModulesAddMergesIgnoringCaseAndDeleteRemovesTheSelection) {
  // "if-mib" differs only in case from the profile's "IF-MIB", which makes it the duplicate that
  // the merge must spot.
  main_.loaded = {"if-mib", "HOST-RESOURCES-MIB", "SNMPv2-MIB"};
  const std::string file = Profile("p.apfx", "P", [](TAgentProfile &ap) {
    // The flag stored with a name becomes its check box: IF-MIB starts unchecked and UDP-MIB
    // checked.
    ap.FMibModules->Add("IF-MIB", TAgentProfile::LoadFlag(false));
    ap.FMibModules->Add("UDP-MIB", TAgentProfile::LoadFlag(true));
    ap.bFSessionModulesLoadMibModules = true;
  });
  auto &d = OpenDialog(file);
  ASSERT_TRUE(Go("MIB Modules"));
  EXPECT_TRUE(d.LoadModulesGroup()->Checked());
  QTreeWidget *list = d.ModulesList();
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Checked);
  // Set up before the Add command, because that command stays inside the modal selection dialog
  // until something closes it.
  kxtest::WhenModalShown([](QWidget *w) {
    auto *select = dynamic_cast<TFormSelectMibModules *>(w);
    ASSERT_NE(select, nullptr);
    select->RunMenuCommand(TFormSelectMibModules::mcSelectAll);
    select->OkButton()->click();
  });
  d.ButtonAddModulesClick();
  Pump(10);
  std::vector<std::string> names;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    names.push_back(list->topLevelItem(i)->text(0).toStdString());
  // Three modules were selected but only two are new. IF-MIB keeps its place and spelling, and the
  // new names follow in the order they were loaded.
  EXPECT_EQ(names, (std::vector<std::string>{"IF-MIB", "UDP-MIB", "HOST-RESOURCES-MIB", "SNMPv2-MIB"}));
  EXPECT_EQ(list->topLevelItem(2)->checkState(0), Qt::Checked);
  // Rows 0 and 2 are IF-MIB and HOST-RESOURCES-MIB, which leaves UDP-MIB and SNMPv2-MIB. Two rows
  // that are not neighbours also show that removing one does not shift the other out of the
  // selection.
  list->topLevelItem(0)->setSelected(true);
  list->topLevelItem(2)->setSelected(true);
  d.ButtonDeleteModulesClick();
  // Default clears the group's check box but not the list: the saved file below still has the two
  // remaining modules.
  d.DefaultButton()->click();
  EXPECT_FALSE(d.LoadModulesGroup()->Checked());
  EXPECT_EQ(PressOk(), "");
  TAgentProfile saved;
  ASSERT_TRUE(saved.LoadAgentProfileXml3(file));
  ASSERT_EQ(saved.FMibModules->Count(), 2);
  EXPECT_EQ(saved.FMibModules->Strings(0), "UDP-MIB");
  EXPECT_EQ(saved.FMibModules->Strings(1), "SNMPv2-MIB");
  // SNMPv2-MIB was checked when it was added, and the check comes back from the file as a non-null
  // object.
  EXPECT_NE(saved.FMibModules->Objects(1), nullptr);
  EXPECT_FALSE(saved.bFSessionModulesLoadMibModules);
}

TEST_F(SessionDialog, WithoutSnmpV3SupportTheListOffersNoSnmpV3AndTheProfileKeepsItsVersion) {
  // Must come before the dialog is opened. With level 3 the list has two protocols, with level 4
  // it has four.
  TFormSessionDlg::SetEngineLevelForTesting(3);
  const std::string file = Profile("v3.apfx", "V3", [](TAgentProfile &ap) {
    ap.dwFSnmpProtocolVersion = SPV_SNMPv3;
    ap.dwFSecurityModel = smUsm;
  });
  auto &d = OpenDialog(file);
  ASSERT_EQ(d.ProtocolBox()->count(), 2);
  EXPECT_EQ(d.ProtocolBox()->itemText(1), "SNMPv2c");
  // The box has no entry for the stored version and shows SNMPv1, yet the profile keeps SNMPv3;
  // only displaying it must not downgrade it.
  EXPECT_EQ(d.ProtocolBox()->currentText(), "SNMPv1");
  EXPECT_EQ(d.Profile().dwFSnmpProtocolVersion, SPV_SNMPv3);
  TFormSessionDlg::SetEngineLevelForTesting(4);
  // This destroys the first dialog, so d must not be used from here on.
  auto &e = OpenDialog(file);
  EXPECT_EQ(e.ProtocolBox()->count(), 4);
  EXPECT_EQ(e.ProtocolBox()->currentText(), "SNMPv3 USM (User-based Security Model)");
}

TEST_F(SessionDialog, OkWritesAFileThatReloadsEqualAndIsWellFormed) {
  const std::string file = Profile("p.apfx", "Old name");
  auto &d = OpenDialog(file);
  d.NameEdit()->setText("New name");
  d.AddressBox()->setEditText("192.0.2.44");
  d.PortBox()->setEditText("1161");
  // Chosen before the pages are visited, since SNMPv2c and Get-Bulk are nodes only under this
  // protocol.
  Protocol("SNMPv2c");
  ASSERT_TRUE(Go("SNMPv2c"));
  d.ReadCommunityBox(TFormSessionDlg::psSnmpV2c)->setEditText("ro-community");
  ASSERT_TRUE(Go("Get-Bulk"));
  d.NonRepeatersEdit()->setText("1");
  d.MaxRepetitionsEdit()->setText("25");
  EXPECT_EQ(PressOk(), "");
  EXPECT_EQ(d.result(), QDialog::Accepted);
  // The dialog passes the new name back to its caller as well as writing it to the file.
  EXPECT_EQ(d.sProfileName(), "New name");
  TAgentProfile saved;
  ASSERT_TRUE(saved.LoadAgentProfileXml3(file));
  EXPECT_EQ(saved.sFAgentProfileName, "New name");
  EXPECT_EQ(saved.sFAgentAddress, "192.0.2.44");
  EXPECT_EQ(saved.dwFAgentSnmpPort, 1161u);
  EXPECT_EQ(saved.dwFSnmpProtocolVersion, SPV_SNMPv2c);
  EXPECT_EQ(saved.sFCommunity, "ro-community");
  EXPECT_EQ(saved.dwFNonRepeaters, 1u);
  EXPECT_EQ(saved.dwFMaxRepetitions, 25u);
  // Written again unchanged, the file reloads equal.
  TAgentProfile again;
  ASSERT_TRUE(saved.SaveAgentProfileXml3(Path("copy.apfx")));
  ASSERT_TRUE(again.LoadAgentProfileXml3(Path("copy.apfx")));
  EXPECT_EQ(again.sFCommunity, saved.sFCommunity);
  EXPECT_EQ(again.dwFMaxRepetitions, saved.dwFMaxRepetitions);
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  // No permission bit may be set for group or others, because the file holds community strings.
  EXPECT_EQ(st.st_mode & 0077, 0u);
  // Comes last, so the checks above have already run on a machine that lacks the tool.
  KXTEST_REQUIRE_TOOL("xmllint");
  std::string err;
  EXPECT_EQ(kxtest::RunCommand({"xmllint", "--noout", file}, 20000, nullptr, &err), 0) << err;
}

TEST_F(SessionDialog, AFailedSaveKeepsTheDialogOpen) {
  const std::string file = Profile("gone/p.apfx", "P");
  auto &d = OpenDialog(file);
  // The folder is replaced by a file: no one can write the profile now.
  fs::remove_all(Path("gone"));
  // With a regular file in the path every open fails, even for root, whom permission bits would
  // not stop.
  std::ofstream(Path("gone")) << "not a folder";
  const std::string shown = PressOk();
  EXPECT_NE(shown.find("Failed to save"), std::string::npos) << shown;
  EXPECT_TRUE(d.isVisible());
  // Staying visible is not enough: the result must not read as accepted either, or a caller would
  // treat the profile as saved.
  EXPECT_NE(d.result(), QDialog::Accepted);
}

TEST_F(SessionDialog, SecurityPagesComeThroughTheInstaller) {
  int entered = 0;
  // Registered before OpenDialog, since the dialog hands itself to the installer.
  TFormSessionDlg::SetSecurityPagesInstaller([&entered](TFormSessionDlg &dialog) {
    // Works on a copy of the existing record, so what is not replaced stays, such as the caption
    // checked at the end.
    TTabSheetRecord page = dialog.Page(TFormSessionDlg::psSnmpV3);
    page.TabSheet = new QLabel("USM page");
    page.OnEnter = [&entered] { ++entered; };
    dialog.SetPage(TFormSessionDlg::psSnmpV3, std::move(page));
  });
  const std::string file = Profile("p.apfx", "P");
  auto &d = OpenDialog(file);
  Protocol("SNMPv3 USM (User-based Security Model)");
  ASSERT_TRUE(Go("SNMPv3"));
  // Exactly one call: choosing the protocol must not enter the page, and moving to it must not
  // enter it twice.
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(d.CaptionText(), "   SNMPv3 Properties");
}

TEST_F(SessionDialog, RenameInPlaceChangesOnlyTheNameAndTimesAndLeavesAWrongFileUntouched) {
  const std::string file = Profile("p.apfx", "Before", [](TAgentProfile &ap) { ap.sFCommunity = "kept-c"; });
  // Read before the rename, to be compared with the later text line by line.
  std::string before = kxtest::ReadFileText(file);
  ASSERT_TRUE(TFormSessionDlg::RenameAgentProfileXml3(file, "After"));
  std::string after = kxtest::ReadFileText(file);
  TAgentProfile ap;
  ASSERT_TRUE(ap.LoadAgentProfileXml3(file));
  EXPECT_EQ(ap.sFAgentProfileName, "After");
  EXPECT_EQ(ap.sFCommunity, "kept-c");
  // Apart from the name and the three times, every line is as it was.
  auto strip = [](std::string text) {
    // Whole lines are dropped, so this also requires the rename to keep the layout: a reformatted
    // file would differ in the lines that remain.
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line))
      if (line.find("<time") == std::string::npos && line.find("<name>") == std::string::npos)
        out += line + "\n";
    return out;
  };
  EXPECT_EQ(strip(before), strip(after));
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0077, 0u);
  // Wrong files: untouched and false.
  const std::string wrongVersion = Path("v1.apfx");
  // The 13 characters replaced are version="2.0" with its quotes, so only the version number
  // differs from a file that is accepted.
  std::ofstream(wrongVersion) << kxtest::ReadFileText(file).replace(kxtest::ReadFileText(file).find("version=\"2.0\""), 13,
                                                        "version=\"1.0\"");
  const std::string noProfile = Path("np.apfx");
  {
    std::string text = kxtest::ReadFileText(file);
    const size_t at = text.find("<profile>");
    // Both tags change together, 9 characters for the opening and 10 for the closing one. The text
    // stays well formed, so the refusal has to come from the missing profile element and not from
    // the parser.
    text.replace(at, 9, "<profilx>");
    const size_t end = text.find("</profile>");
    text.replace(end, 10, "</profilx>");
    std::ofstream(noProfile) << text;
  }
  const std::string notXml = Path("nx.apfx");
  // Cut off inside the root tag, so this one fails while being parsed.
  std::ofstream(notXml) << "<korinex_vantage_agent_profiles";
  for (const std::string &wrong : {wrongVersion, noProfile, notXml}) {
    const std::string original = kxtest::ReadFileText(wrong);
    EXPECT_FALSE(TFormSessionDlg::RenameAgentProfileXml3(wrong, "X")) << wrong;
    EXPECT_EQ(kxtest::ReadFileText(wrong), original) << wrong;
  }
  EXPECT_FALSE(TFormSessionDlg::RenameAgentProfileXml3(Path("missing.apfx"), "X"));
}

TEST_F(SessionDialog, PropertiesCommandOfTheAgentProfilesWindowRenamesTheItem) {
  Profile("lab.apfx", "Lab");
  TFormSessionsDlg &w = Open();
  Select("lab.apfx");
  // Armed before the command runs, because ActionPropertiesExecute returns only after the dialog
  // has closed.
  kxtest::WhenModalShown([](QWidget *shown) {
    auto *d = dynamic_cast<TFormSessionDlg *>(shown);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Lab Properties");
    d->NameEdit()->setText("Lab two");
    d->OKBtnClick();
  });
  w.ActionPropertiesExecute();
  Pump(50);
  std::vector<std::string> texts = Texts();
  // The two leading spaces place the item directly below the root, under its new name.
  EXPECT_NE(std::find(texts.begin(), texts.end(), "  Lab two"), texts.end())
      << ::testing::PrintToString(texts);
}

// A name another profile of the folder has is refused, and the file keeps
// its own name (the dialog had saved the profile under the new one).
TEST_F(SessionDialog, PropertiesRenamedToATakenNameKeepTheProfileItsName) {
  Profile("lab.apfx", "lab");
  Profile("lab (1).apfx", "lab (1)");
  TFormSessionsDlg &w = Open();
  Select("lab (1).apfx");
  kxtest::WhenModalShown([this](QWidget *shown) {
    auto *d = dynamic_cast<TFormSessionDlg *>(shown);
    ASSERT_NE(d, nullptr);
    d->NameEdit()->setText("lab");
    // Answering starts only here and stays on until the command has returned, so it also covers a
    // message shown after the dialog's own OK handling.
    Answer(1);  // the message that the name is taken
    d->OKBtnClick();
  });
  w.ActionPropertiesExecute();
  Pump(50);
  StopAnswering();
  TAgentProfile renamed, other;
  // Files are loaded by path, so the stored name can be checked apart from the file name.
  ASSERT_TRUE(renamed.LoadAgentProfileXml3(Path("lab (1).apfx")));
  EXPECT_EQ(renamed.sFAgentProfileName, "lab (1)");
  ASSERT_TRUE(other.LoadAgentProfileXml3(Path("lab.apfx")));
  EXPECT_EQ(other.sFAgentProfileName, "lab");
  std::vector<std::string> texts = Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "  lab (1)"), texts.end())
      << ::testing::PrintToString(texts);
}

}  // namespace
