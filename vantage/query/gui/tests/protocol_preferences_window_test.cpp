// The "SNMP Protocol Preferences" window on its real controls: what it
// shows for a profile, the enabling rules, OK and Cancel, the histories of
// its boxes and the three SNMPv3 buttons with stand-in dialogs.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "common/RegistryIniFile.h"
#include "query/AgentProfile.h"
#include "querygui/ProtocolPreferencesDialog.h"
#include "security/UsmUser.h"
#include "sessions_support.h"

namespace {

using namespace sessionstest;

// Holds one dialog at a time. Show() builds it from a profile, PressOk() drives its OK button, and
// Section() reads back what it stored under the SNMP preferences. Tests that check stored values
// call dialog_.reset() first, so anything the dialog writes while being destroyed counts too.
class ProtocolPreferencesWindow : public SessionsTest {
 protected:
  // The dialog goes first, while the base fixture it runs on is still up. The security dialogs are
  // set through a static call and outlive any one dialog, so they are cleared here: the stubs of
  // one test capture its locals by reference and must not be called from a later one.
  void TearDown() override {
    dialog_.reset();
    TFormSnmpProtocolPreferencesDlg::SetSecurityDialogs({});
    SessionsTest::TearDown();
  }
  // The returned reference is good only until the next Show() or dialog_.reset(), since both
  // destroy the dialog behind it. Tests that loop over cases therefore fetch a new reference in
  // each round.
  TFormSnmpProtocolPreferencesDlg &Show(const TAgentProfile &ap, bool setCommunity = false) {
    dialog_ = std::make_unique<TFormSnmpProtocolPreferencesDlg>();
    dialog_->ReadFromAgentProfile(ap);
    dialog_->SetbSetCommunityEnabled(setCommunity);
    dialog_->show();
    Pump(10);
    return *dialog_;
  }
  // Presses OK and returns the message box text it showed, empty for none.
  std::string PressOk() {
    // Forgets earlier messages, so that the text returned belongs to this press alone.
    shown_.clear();
    // Has to be armed before the click: click() runs the OK handler directly and comes back only
    // when that handler is done, including any message box it opens.
    Answer(1);
    dialog_->OkButton()->click();
    Pump(10);
    StopAnswering();
    // If a press showed several messages, only the first is returned.
    return shown_.empty() ? std::string() : shown_.front();
  }
  std::string Section(const std::string &value) const {
    return TRegistryIniFile::VantageSettings().ReadString("Preferences\\SNMP", value, "<none>");
  }

  std::unique_ptr<TFormSnmpProtocolPreferencesDlg> dialog_;
};

// Covers both ways the controls get enabled: from the version in the profile when it is read, and
// from a click on a version button afterwards.
TEST_F(ProtocolPreferencesWindow, ShowsTheProfileAndEnablesByVersion) {
  TAgentProfile ap;
  ap.dwFSnmpProtocolVersion = SPV_SNMPv1;
  ap.sFCommunity = "ro";
  ap.sFSetCommunity = "rw";
  ap.dwFAgentSnmpPort = 1161;
  ap.dwFTimeout = 7;
  ap.dwFRetransmits = 2;
  auto &d = Show(ap);
  EXPECT_EQ(d.windowTitle(), "SNMP Protocol Preferences");
  EXPECT_TRUE(d.VersionButton(0)->isChecked());
  EXPECT_EQ(d.VersionButton(2)->text(), "SNMPv3  USM");
  EXPECT_EQ(d.CommunityBox()->currentText(), "ro");
  EXPECT_EQ(d.SetCommunityBox()->currentText(), "rw");
  EXPECT_EQ(d.PortBox()->currentText(), "1161");
  EXPECT_EQ(d.TimeoutEdit()->text(), "7");
  EXPECT_EQ(d.RetransmitEdit()->text(), "2");
  EXPECT_TRUE(d.CommunityBox()->isEnabled());
  EXPECT_FALSE(d.SetCommunityBox()->isEnabled());  // not offered
  // GetBulk does not exist in SNMPv1, so its box is off for this profile and comes on with the
  // switch to SNMPv3 below.
  EXPECT_FALSE(d.UseGetBulkBox()->isEnabled());
  EXPECT_FALSE(d.EditUserButton()->isEnabled());
  EXPECT_FALSE(d.EditTsmButton()->isEnabled());
  // The click alone must turn the community box off and the GetBulk and load-user controls on.
  // Editing a user stays off until the profile has a user name.
  d.VersionButton(CB_PV_SNMPv3_USM)->click();
  EXPECT_FALSE(d.CommunityBox()->isEnabled());
  EXPECT_TRUE(d.UseGetBulkBox()->isEnabled());
  EXPECT_TRUE(d.LoadUserButton()->isEnabled());
  EXPECT_FALSE(d.EditUserButton()->isEnabled());  // no user named yet
}

// Tab walks the general settings down the left column, then the right one.
TEST_F(ProtocolPreferencesWindow, TabGoesDownEachColumnOfTheGeneralSettings) {
  TAgentProfile ap;
  ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  // The set community box is enabled here because Tab skips disabled widgets, and that box is the
  // first stop expected.
  auto &d = Show(ap, true);
  QApplication::setActiveWindow(&d);
  // Without an active window QApplication::focusWidget() can be null, and the key clicks below
  // need a widget to go to.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  d.CommunityBox()->setFocus();
  Pump(2);
  // The walk starts in the community box, so the list begins with the stop after it.
  const std::vector<QWidget *> order = {d.SetCommunityBox(), d.PortBox(), d.TimeoutEdit(), d.RetransmitEdit(),
                                        d.TransportBox()};
  for (size_t i = 0; i < order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget *focus = QApplication::focusWidget();
    // A control made of several widgets may give the focus to one of its children, which counts as
    // reaching the control.
    EXPECT_TRUE(focus == order[i] || order[i]->isAncestorOf(focus)) << i;
  }
}

// An empty retransmits field would normally be no valid number. Here the field is disabled, so OK
// must skip its check and hand back kSnmpValueNotUsed unchanged.
TEST_F(ProtocolPreferencesWindow, UnusedRetransmitsShowEmptyDisabledAndStayUnusedOnOk) {
  TAgentProfile ap;
  ap.dwFRetransmits = kSnmpValueNotUsed;
  auto &d = Show(ap);
  EXPECT_TRUE(d.RetransmitEdit()->text().isEmpty());
  EXPECT_FALSE(d.RetransmitEdit()->isEnabled());
  EXPECT_EQ(PressOk(), "");
  TAgentProfile out;
  d.SaveToAgentProfile(out);
  EXPECT_EQ(out.dwFRetransmits, kSnmpValueNotUsed);
  dialog_.reset();
  // The default comes back, so the marker for "not used" was never written to the settings as if
  // it were a count.
  EXPECT_EQ(Section("Retransmits"), "<none>");
}

// Index 1 is TCP. The edit is emptied by the switch, yet the saved profile still has 3, so the
// count must be kept apart from the text of the edit and not read back from it.
TEST_F(ProtocolPreferencesWindow, TcpEmptiesAndDisablesRetransmitsAndKeepsTheCount) {
  TAgentProfile ap;
  ap.dwFRetransmits = 3;
  auto &d = Show(ap);
  d.TransportBox()->setCurrentIndex(1);
  EXPECT_TRUE(d.RetransmitEdit()->text().isEmpty());
  EXPECT_FALSE(d.RetransmitEdit()->isEnabled());
  EXPECT_EQ(PressOk(), "");
  TAgentProfile out;
  d.SaveToAgentProfile(out);
  EXPECT_EQ(out.dwFSnmpProtocolTransport, tpTcp);
  EXPECT_EQ(out.dwFRetransmits, 3u);
}

// The two entries change their texts in place of their meaning: index 0 stays the UDP kind and
// index 1 the TCP kind. If relabelling reset the index, a profile with tpTcp would silently turn
// to UDP, hence the check of currentIndex() after each switch.
TEST_F(ProtocolPreferencesWindow, TsmRelabelsTheTransportsKeepingTheChoice) {
  TAgentProfile ap;
  ap.dwFSnmpProtocolTransport = tpTcp;
  auto &d = Show(ap);
  d.VersionButton(CB_PV_SNMPv3_TSM)->click();
  EXPECT_EQ(d.TransportBox()->itemText(0), "DTLS  (UDP)");
  EXPECT_EQ(d.TransportBox()->itemText(1), "TLS  (TCP)");
  EXPECT_EQ(d.TransportBox()->currentIndex(), 1);
  EXPECT_TRUE(d.EditTsmButton()->isEnabled());
  d.VersionButton(CB_PV_SNMPv2c)->click();
  EXPECT_EQ(d.TransportBox()->itemText(0), "UDP");
  EXPECT_EQ(d.TransportBox()->itemText(1), "TCP");
  EXPECT_EQ(d.TransportBox()->currentIndex(), 1);
}

TEST_F(ProtocolPreferencesWindow, GetBulkZerosPassForSnmpV1AndAreRefusedForSnmpV2c) {
  // An empty message means that OK has to succeed.
  struct Case {
    int version;
    std::string message;
  } cases[] = {{CB_PV_SNMPv1, ""},
               {CB_PV_SNMPv2c, "Non Repeaters and Max Repetitions should not be both set to 0."}};
  for (const Case &c : cases) {
    TAgentProfile ap;
    // GetBulk is switched on in the profile, so SNMPv1 passes because of its version and not
    // because the box is clear.
    ap.bFUseGetBulk = true;
    auto &d = Show(ap);
    d.VersionButton(c.version)->click();
    d.NonRepeatersEdit()->setText("0");
    d.MaxRepetitionsEdit()->setText("0");
    const std::string shown = PressOk();
    EXPECT_NE(shown.find(c.message), std::string::npos) << c.version << " " << shown;
    // The search above finds an empty message in any text, so for the SNMPv1 case it proves
    // nothing. This line does: a box may appear only where one is expected.
    EXPECT_EQ(c.message.empty(), shown.empty()) << shown;
    // A dialog that has not been closed reports Rejected as its result, so the refused case needs
    // the visibility check below to show that it is still open.
    EXPECT_EQ(d.result(), c.message.empty() ? QDialog::Accepted : QDialog::Rejected);
    EXPECT_EQ(d.isVisible(), !c.message.empty());
  }
}

TEST_F(ProtocolPreferencesWindow, BadNumbersAreRefusedWithTheirMessage) {
  // The edit is named by a pointer to its accessor because each round builds a new dialog, and a
  // widget pointer taken beforehand would belong to a destroyed one.
  struct Case {
    QLineEdit *(TFormSnmpProtocolPreferencesDlg::*edit)() const;
    QString text;
    std::string message;
  } cases[] = {
      {&TFormSnmpProtocolPreferencesDlg::TimeoutEdit, "x", "Invalid timeout value"},
      {&TFormSnmpProtocolPreferencesDlg::RetransmitEdit, "-1", "Invalid retransmits value"},
      {&TFormSnmpProtocolPreferencesDlg::NonRepeatersEdit, "", "Invalid non-repeaters value"},
      {&TFormSnmpProtocolPreferencesDlg::MaxRepetitionsEdit, "4294967296", "Invalid max-repetitions value"},
  };
  // One bad field per dialog, so the message can only come from that field. The value 4294967296
  // is 2^32, one more than an unsigned 32-bit number can hold, and must be refused and not wrap to
  // 0.
  for (const Case &c : cases) {
    TAgentProfile ap;
    auto &d = Show(ap);
    (d.*c.edit)()->setText(c.text);
    EXPECT_NE(PressOk().find(c.message), std::string::npos) << c.message;
    EXPECT_TRUE(d.isVisible());
  }
  // Ports: empty and above 65535 are refused; blanks around a number are not.
  for (const auto &[port, ok] :
       std::vector<std::pair<QString, bool>>{{"", false}, {"65536", false}, {" 162 ", true}}) {
    TAgentProfile ap;
    auto &d = Show(ap);
    d.PortBox()->setEditText(port);
    const std::string shown = PressOk();
    EXPECT_EQ(shown.empty(), ok) << port.toStdString() << " " << shown;
    if (!ok) {
      EXPECT_NE(shown.find("Invalid SNMP port value"), std::string::npos);
    }
  }
}

// The timeout 11 is valid by itself, but the bad retransmits value makes OK fail as a whole.
// Cancel must then store 9 and "kept", the values from the profile, with nothing left over from
// the refused attempt.
TEST_F(ProtocolPreferencesWindow, CancelAfterARefusedOkWritesTheValuesHeldBefore) {
  TAgentProfile ap;
  ap.dwFTimeout = 9;
  ap.sFCommunity = "kept";
  auto &d = Show(ap);
  d.CommunityBox()->setEditText("typed");
  d.TimeoutEdit()->setText("11");
  d.RetransmitEdit()->setText("bad");
  EXPECT_NE(PressOk().find("Invalid retransmits value"), std::string::npos);
  d.CancelButton()->click();
  EXPECT_EQ(d.result(), QDialog::Rejected);
  dialog_.reset();
  EXPECT_EQ(Section("Timeout"), "9");
  // The test sets no retransmits in the profile, so this 4 is the value an untouched profile
  // brings along.
  EXPECT_EQ(Section("Retransmits"), "4");
  EXPECT_EQ(TRegistryIniFile::VantageSettings().ReadString("HistoryLists\\Communities", "Community_0", ""),
            "kept");
}

TEST_F(ProtocolPreferencesWindow, LeavingABoxRecordsItsTextAndEnterInItIsDiscarded) {
  TAgentProfile ap;
  auto &d = Show(ap, true);
  // The histories are recorded when a box loses the focus, and focus changes reach the widgets
  // only in an active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  d.CommunityBox()->setFocus();
  d.CommunityBox()->setEditText("fresh-community");
  QTest::keyClick(d.CommunityBox(), Qt::Key_Return);
  EXPECT_TRUE(d.isVisible());  // OK was not pressed
  // Moving on to the port box is what makes the community box record its text; the Enter before it
  // did not close the dialog.
  d.PortBox()->setFocus();
  d.PortBox()->setEditText("1161");
  d.TransportBox()->setFocus();  // leaving the port box records it
  Pump(5);
  // A newly recorded text stands at the top of its list.
  EXPECT_EQ(d.CommunityBox()->findText("fresh-community"), 0);
  EXPECT_EQ(d.PortBox()->findText("1161"), 0);
  EXPECT_EQ(PressOk(), "");
  dialog_.reset();
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  // In the box the text stood at index 0 before OK; in the stored list it is second, so OK has put
  // another entry ahead of it.
  EXPECT_EQ(ini.ReadString("HistoryLists\\Communities", "Community_1", ""), "fresh-community");
  EXPECT_EQ(ini.ReadString("HistoryLists\\SNMP Ports", "SNMPPort_0", ""), "1161");
  // A new dialog offers them again.
  TFormSnmpProtocolPreferencesDlg again;
  // findText() gives -1 for a missing text; the exact place does not matter here.
  EXPECT_GE(again.CommunityBox()->findText("fresh-community"), 0);
}

// The format decides how a file name is shown: a certificate held as a PEM buffer loses its
// folders and gains "(Embedded)", while one that stays a file keeps its full path. The security
// model smTsm selects the TSM button and leaves the user name empty.
TEST_F(ProtocolPreferencesWindow, EmbeddedCertificateShowsItsBareFileName) {
  TAgentProfile ap;
  ap.dwFSnmpProtocolVersion = SPV_SNMPv3;
  ap.dwFSecurityModel = smTsm;
  ap.sFTlsLocalCertificateFileName = "/home/user/certs/manager.pem";
  ap.dwFTlsLocalCertificateFormat = tcfPemBuffer;
  ap.sFTlsCaCertificateFileName = "/etc/ca/root.pem";
  ap.dwFTlsCaCertificateFormat = tcafPemFile;
  auto &d = Show(ap);
  EXPECT_TRUE(d.VersionButton(CB_PV_SNMPv3_TSM)->isChecked());
  EXPECT_EQ(d.CertificateEdit()->text(), "manager.pem (Embedded)");
  EXPECT_EQ(d.CaCertificateEdit()->text(), "/etc/ca/root.pem");
  EXPECT_TRUE(d.UserNameEdit()->text().isEmpty());
}

// Follows one user and one set of TLS credentials through the dialog: each stub notes what it was
// given, changes it through its reference parameters and returns true, as an accepted dialog
// would. The next step must then see the change.
TEST_F(ProtocolPreferencesWindow, SecurityButtonsOpenTheirDialogsAndTakeTheResult) {
  std::vector<std::string> opened;
  TProtocolSecurityDialogs stubs;
  stubs.LoadUserProfile = [&](QWidget *, TUsmUser &user) {
    opened.push_back("load");
    user.SetUserName("stored");
    user.SetUserSecurityName("alice");
    return true;
  };
  // Noting the name it receives proves that the result of loading, "alice", is what the editor is
  // given.
  stubs.EditUser = [&](QWidget *, TUsmUser &user) {
    opened.push_back("edit user " + user.GetUserSecurityName());
    user.SetUserSecurityName("bob");
    return true;
  };
  stubs.EditTsm = [&](QWidget *, const std::string &address, uint32_t port, TTlsLocalCredentials &tls,
                      std::string &fingerprint, std::string &) {
    opened.push_back("edit tsm " + address + ":" + std::to_string(port));
    tls.sFTlsLocalCertificateFileName = "/x/agent.pem";
    tls.dwFTlsLocalCertificateFormat = tcfPemFile;
    fingerprint = "AA:BB";
    return true;
  };
  TFormSnmpProtocolPreferencesDlg::SetSecurityDialogs(stubs);
  TAgentProfile ap;
  ap.dwFSnmpProtocolVersion = SPV_SNMPv3;
  ap.dwFSecurityModel = smUsm;
  ap.sFAgentAddress = "192.0.2.7";
  ap.dwFAgentSnmpPort = 10161;
  auto &d = Show(ap);
  EXPECT_FALSE(d.EditUserButton()->isEnabled());
  d.LoadUserButton()->click();
  EXPECT_EQ(d.UserNameEdit()->text(), "alice");
  EXPECT_TRUE(d.EditUserButton()->isEnabled());
  d.EditUserButton()->click();
  EXPECT_EQ(d.UserNameEdit()->text(), "bob");
  // Loading had set the user name to "stored". After an edit the user no longer matches that
  // stored profile and carries a fixed custom name.
  EXPECT_EQ(d.Preferences().FUsmUser->GetUserName(), "KorinexVantageCustomUser");
  d.VersionButton(CB_PV_SNMPv3_TSM)->click();
  // Typed only to show that it does not reach the TSM editor: the call noted below still has
  // 10161, the port in the profile.
  d.PortBox()->setEditText("10162");
  d.EditTsmButton()->click();
  EXPECT_EQ(d.CertificateEdit()->text(), "/x/agent.pem");
  // The TSM editor names the profile's agent, whose fingerprint it holds.
  EXPECT_EQ(opened, (std::vector<std::string>{"load", "edit user alice", "edit tsm 192.0.2.7:10161"}));
  EXPECT_EQ(PressOk(), "");
  TAgentProfile out;
  d.SaveToAgentProfile(out);
  // The profile came in with smUsm; the click on the TSM button is what changes the saved model.
  EXPECT_EQ(out.dwFSecurityModel, smTsm);
  EXPECT_EQ(out.sFTlsAgentFingerprint, "AA:BB");
}

}  // namespace
