// The Set dialog against real agents on loopback: net-snmp's snmpd (SNMPv2c
// with the write community, SNMPv3 authPriv with a read-write user) and the
// suite's mimic; what reaches the agent is read back with snmpget and seen
// on the wire with tshark. Also its captions, syntax radios, input checks,
// errors, time-outs and aborts.
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>
#include <csignal>
#include <memory>

#include "mibnode_gui_support.h"
#include "mibnodegui/MibNodeToolWindows.h"
#include "mibnodegui/MibSet.h"
#include "mibnodegui/PickUpValueDlg.h"
#include "platform/ascii_case.h"
#include "platform/process.h"
#include "query/AgentProfile.h"
#include "security/UsmUser.h"
#include "testsupport/tshark.h"

namespace {

constexpr char kRwUser[] = "rwuser";
constexpr char kRwAuth[] = "rwauthpassword1";
constexpr char kRwPriv[] = "rwprivpassword1";
constexpr char kSysContact[] = "1.3.6.1.2.1.1.4";

// One snmpd for the program, with a read-write SNMPv3 user; stopped when the
// program ends.
std::unique_ptr<kxtest::Snmpd> &SnmpdSlot() {
  static std::unique_ptr<kxtest::Snmpd> agent;
  return agent;
}
struct SnmpdStopper : ::testing::Environment {
  void TearDown() override { SnmpdSlot().reset(); }
};
[[maybe_unused]] auto *const kSnmpdStopper = ::testing::AddGlobalTestEnvironment(new SnmpdStopper);

kxtest::Snmpd *SharedSnmpd() {
  std::unique_ptr<kxtest::Snmpd> &agent = SnmpdSlot();
  if (!agent) {
    kxtest::SnmpdOptions options;
    options.extraConfig = {
        std::string("createUser ") + kRwUser + " SHA \"" + kRwAuth + "\" AES \"" + kRwPriv + "\"",
        std::string("rwuser ") + kRwUser + " priv"};
    agent = std::make_unique<kxtest::Snmpd>(options);
    if (!agent->Start()) ADD_FAILURE() << agent->Error();
  }
  return agent.get();
}

// mimic serving its built-in sample, writable with "private"; the port, or 0.
int StartWritableMimic(kx::Process &mimic) {
  return kxtest::StartMimicSample(mimic, {"-CW2cprivate"});
}

// The octets of a value as snmpget prints them with -Ox, upper-case, no blanks.
std::string ReadHex(const std::vector<std::string> &args) {
  std::string out;
  std::vector<std::string> argv = {"snmpget", "-Oqvx", "-r0", "-t2"};
  argv.insert(argv.end(), args.begin(), args.end());
  EXPECT_EQ(kxtest::RunCommand(argv, 30000, &out), 0) << out;
  std::string hex;
  for (char c : out)
    if (std::isxdigit(static_cast<unsigned char>(c))) hex += static_cast<char>(std::toupper(c));
  return hex;
}

std::string Hex(const std::string &text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : text) hex += std::string{digits[c >> 4], digits[c & 15]};
  return hex;
}

class SetDialog : public nodetest::WindowsTest {
 protected:
  void SetUp() override {
    nodetest::WindowsTest::SetUp();
    MIBTEST_REQUIRE_CORPUS();
    mibtest::LoadOnly({"SNMPv2-MIB", "RFC1213-MIB", "SNMP-COMMUNITY-MIB"});
    set_ = FormMibSet();
    ASSERT_NE(set_, nullptr);
  }
  void TearDown() override {
    if (set_) set_->hide();
    nodetest::WindowsTest::TearDown();
  }
  void Profile(TAgentProfile &ap, int port, TSnmpProtocolVersion version) {
    qtest::LoopbackProfile(ap, port, version);
    ap.dwFTimeout = 1;
    ap.dwFRetransmits = 0;
  }
  // Waits for the dialog's request to end; false when it did not in time.
  bool Settle(int ms = 15000) {
    return qtest::RunUntil([this] { return set_->State() != SS_SET_PENDING; }, ms);
  }
  // "&Set..." on the node with the profile; waits for the automatic Get.
  void Open(const TAgentProfile &ap, const std::string &oid, const std::string &index = {}) {
    ShowMibSetDialog(ap, oid, index);
    ASSERT_TRUE(set_->isVisible());
    ASSERT_TRUE(Settle());
  }
  void SetValue(const std::string &value) {
    set_->ValueBox()->setEditText(QString::fromStdString(value));
    set_->ButtonSetClick();
    ASSERT_TRUE(Settle());
  }
  TFormMibSet *set_ = nullptr;
};

TEST_F(SetDialog, SetsSysContactWithV2cAndV3AndReadsItBack) {
  KXTEST_REQUIRE_TOOL("snmpd");
  kxtest::Snmpd *agent = SharedSnmpd();
  ASSERT_NE(agent, nullptr);
  kxtest::TsharkCapture capture;
  const bool capturing = capture.Start(agent->Port(), 4, 30);

  TAgentProfile ap;
  Profile(ap, agent->Port(), SPV_SNMPv2c);
  Open(ap, kSysContact);
  EXPECT_EQ(set_->OidBox()->currentText(), "1.3.6.1.2.1.1.4.0");
  EXPECT_EQ(set_->windowTitle(), "Set - sysContact.0");
  EXPECT_EQ(set_->GetRadioSyntax(), ssrOctets);
  EXPECT_EQ(set_->StatusText(), "Current value retrieved successfully.");

  window_.text.clear();
  SetValue("node38 via v2c");
  EXPECT_EQ(set_->StatusText(), "Success.");
  EXPECT_EQ(set_->State(), SS_SET_READY);
  EXPECT_EQ(ReadHex({"-v2c", "-c", "public", agent->Udp4(), "1.3.6.1.2.1.1.4.0"}), Hex("node38 via v2c"));
  const std::string &results = window_.text;
  const size_t start = results.find("***** SNMP SET-RESPONSE START *****");
  const size_t binding = results.find("1.3.6.1.2.1.1.4.0");
  const size_t end = results.find("***** SNMP SET-RESPONSE END *****");
  ASSERT_NE(start, std::string::npos) << results;
  ASSERT_NE(binding, std::string::npos) << results;
  ASSERT_NE(end, std::string::npos) << results;
  EXPECT_LT(start, binding);
  EXPECT_LT(binding, end);
  // The only binding is number 1, as the error index counts.
  const std::string answer = results.substr(start, end - start);
  EXPECT_NE(answer.find("1: "), std::string::npos) << answer;
  EXPECT_EQ(answer.find("2: "), std::string::npos) << answer;
  if (!capturing) {
    KXTEST_REQUIRE_TOOL("tshark");
    FAIL() << capture.Error();
  }
  // One SetRequest (PDU type 3) with the value as an OCTET STRING, under the write community.
  int sets = 0;
  for (std::string row : capture.Fields({"snmp.data", "snmp.community", "snmp.value.octets"})) {
    if (row.rfind("3|", 0) != 0) continue;
    row.erase(std::remove(row.begin(), row.end(), ':'), row.end());
    std::transform(row.begin(), row.end(), row.begin(), [](unsigned char c) { return kx::AsciiToUpper(c); });
    ++sets;
    EXPECT_NE(row.find("|PRIVATE|"), std::string::npos) << row;
    EXPECT_NE(row.find(Hex("node38 via v2c").substr(0, 8)), std::string::npos) << row;
  }
  EXPECT_EQ(sets, 1);

  // Get Current Value reads the value back.
  set_->ValueBox()->setEditText("");
  set_->SpeedButtonGetCurrentValueClick();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(set_->ValueBox()->currentText(), "node38 via v2c");

  // SNMPv3 authPriv with the read-write user, keeping the profile's context.
  set_->hide();
  TAgentProfile v3;
  Profile(v3, agent->Port(), SPV_SNMPv2c);
  qtest::UsmUser(v3, kRwUser, apHmacSha, kRwAuth, ppCfbAes128, kRwPriv);
  v3.dwFTimeout = 2;
  Open(v3, kSysContact);
  SetValue("node38 via v3");
  EXPECT_EQ(set_->StatusText(), "Success.");
  EXPECT_EQ(ReadHex({"-v3", "-u", kRwUser, "-l", "authPriv", "-a", "SHA", "-A", kRwAuth, "-x", "AES", "-X",
                     kRwPriv, agent->Udp4(), "1.3.6.1.2.1.1.4.0"}),
            Hex("node38 via v3"));
}

TEST_F(SetDialog, NonPrintableOctetsRoundTrip) {
  KXTEST_REQUIRE_TOOL("snmpd");
  kxtest::Snmpd *agent = SharedSnmpd();
  TAgentProfile ap;
  Profile(ap, agent->Port(), SPV_SNMPv2c);
  Open(ap, kSysContact);
  SetValue("# 0x80 0x01");
  ASSERT_EQ(set_->StatusText(), "Success.");
  EXPECT_EQ(ReadHex({"-v2c", "-c", "public", agent->Udp4(), "1.3.6.1.2.1.1.4.0"}), "8001");
  // Read by Get, the value shows as an octet list; sending it again sends the same octets.
  set_->SpeedButtonGetCurrentValueClick();
  ASSERT_TRUE(Settle());
  const QString shown = set_->ValueBox()->currentText();
  EXPECT_TRUE(shown.startsWith("# 0x")) << shown.toStdString();
  ASSERT_EQ(kxtest::RunCommand(
                {"snmpset", "-v2c", "-c", "private", agent->Udp4(), "1.3.6.1.2.1.1.4.0", "s", "x"}, 30000),
            0);
  set_->ButtonSetClick();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(ReadHex({"-v2c", "-c", "public", agent->Udp4(), "1.3.6.1.2.1.1.4.0"}), "8001");
}

TEST_F(SetDialog, AgainstMimic) {
  KXTEST_REQUIRE_TOOL("snmpget");
  kx::Process mimic;
  const int port = StartWritableMimic(mimic);
  ASSERT_NE(port, 0);
  TAgentProfile ap;
  Profile(ap, port, SPV_SNMPv2c);
  Open(ap, kSysContact);
  window_.text.clear();
  SetValue("mimic contact");
  EXPECT_EQ(set_->StatusText(), "Success.");
  EXPECT_NE(window_.text.find("***** SNMP SET-RESPONSE END *****"), std::string::npos);
  EXPECT_EQ(ReadHex({"-v2c", "-c", "public", "127.0.0.1:" + std::to_string(port), "1.3.6.1.2.1.1.4.0"}),
            Hex("mimic contact"));
  set_->hide();
  mimic.Kill(SIGTERM);
  (void)mimic.Wait(5000);
}

// A long octet list, typed or read by Get, is sent whole: the value box
// holds more than a line edit's usual 32767 characters.
TEST_F(SetDialog, LongOctetListsAreSentWhole) {
  KXTEST_REQUIRE_TOOL("snmpget");
  kx::Process mimic;
  const int port = StartWritableMimic(mimic);
  ASSERT_NE(port, 0);
  TAgentProfile ap;
  Profile(ap, port, SPV_SNMPv2c);
  ap.dwFTimeout = 5;
  Open(ap, kSysContact);
  std::string octets, list = "#";
  for (int i = 0; i < 7000; ++i) octets.push_back(static_cast<char>(i * 7 % 256));
  for (unsigned char c : octets) list += " 0x" + Hex(std::string(1, static_cast<char>(c)));
  ASSERT_GT(list.size(), 32767u);
  const std::string agent = "127.0.0.1:" + std::to_string(port);
  // The agent's value as its length in octets and whether it is the one sent.
  auto stored = [&] {
    const std::string hex = ReadHex({"-v2c", "-c", "public", agent, "1.3.6.1.2.1.1.4.0"});
    return std::make_pair(hex.size() / 2, hex == Hex(octets));
  };
  SetValue(list);
  EXPECT_EQ(set_->StatusText(), "Success.");
  EXPECT_EQ(stored(), std::make_pair(octets.size(), true));

  // Read back by Get, the whole list is in the box; sent again over another
  // value, it gives the same octets.
  set_->ValueBox()->setEditText("");
  set_->SpeedButtonGetCurrentValueClick();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(set_->ValueBox()->currentText().size(), static_cast<qsizetype>(list.size()));
  ASSERT_EQ(
      kxtest::RunCommand({"snmpset", "-v2c", "-c", "private", agent, "1.3.6.1.2.1.1.4.0", "s", "x"}, 30000),
      0);
  set_->ButtonSetClick();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(set_->StatusText(), "Success.");
  EXPECT_EQ(stored(), std::make_pair(octets.size(), true));
  set_->hide();
  mimic.Kill(SIGTERM);
  (void)mimic.Wait(5000);
}

TEST_F(SetDialog, ErrorsTimeoutsAbortAndHide) {
  KXTEST_REQUIRE_TOOL("snmpd");
  kxtest::Snmpd *agent = SharedSnmpd();
  TAgentProfile ap;
  Profile(ap, agent->Port(), SPV_SNMPv2c);
  Open(ap, "1.3.6.1.2.1.1.1");
  SetValue("not writable");
  EXPECT_EQ(set_->State(), SS_SET_ERROR);
  EXPECT_EQ(set_->StatusText().toStdString().rfind("Error: ", 0), 0u) << set_->StatusText().toStdString();
  EXPECT_GT(set_->StatusText().size(), 7);
  // An instance the agent does not have: no value came, so the box keeps
  // what was typed and the retrieval is an error, not a success.
  set_->OidBox()->setEditText("1.3.6.1.2.1.1.1.99");
  set_->ValueBox()->setEditText("typed before");
  set_->SpeedButtonGetCurrentValueClick();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(set_->StatusText(), "Error: no such instance");
  EXPECT_EQ(set_->State(), SS_SET_ERROR);
  EXPECT_EQ(set_->ValueBox()->currentText(), "typed before");
  set_->hide();

  // A closed port: the request times out.
  TAgentProfile closed;
  Profile(closed, kxtest::FreeLoopbackPort(), SPV_SNMPv2c);
  set_->SetAutoRefresh(false);
  Open(closed, kSysContact);
  SetValue("nobody listens");
  EXPECT_EQ(set_->StatusText(), "Request timed out.");
  EXPECT_EQ(set_->State(), SS_SET_ERROR);

  // Abort: no result lines later.
  window_.text.clear();
  set_->ValueBox()->setEditText("aborted");
  set_->ButtonSetClick();
  ASSERT_EQ(set_->State(), SS_SET_PENDING);
  EXPECT_TRUE(set_->AbortButton()->isEnabled());
  EXPECT_FALSE(set_->SetButton()->isEnabled());
  set_->SpeedButtonCancelSetClick();
  EXPECT_EQ(set_->StatusText(), "Operation aborted.");
  EXPECT_EQ(set_->State(), SS_SET_IDLE);
  qtest::RunUntil([] { return false; }, 2500);
  EXPECT_EQ(set_->StatusText(), "Operation aborted.");
  EXPECT_EQ(window_.text, "");

  // Hiding the dialog cancels the pending request.
  set_->ButtonSetClick();
  ASSERT_NE(set_->Pending(), nullptr);
  set_->hide();
  EXPECT_EQ(set_->Pending(), nullptr);
  qtest::RunUntil([] { return false; }, 2500);
  EXPECT_NE(set_->StatusText(), "Request timed out.");
  set_->SetAutoRefresh(true);
}

// Long values in the boxes' histories (a 255-character text, an OID of 128
// arcs) leave the window's width to the window: it was wider than a screen.
TEST_F(SetDialog, LongHistoryEntriesDoNotWidenTheWindow) {
  std::string oid = "1.3.6.1.4.1";
  while (oid.size() < 600) oid += ".4294967295";
  set_->ValueBox()->addItem(QString(255, QLatin1Char('W')));
  set_->OidBox()->addItem(QString::fromStdString(oid));
  set_->AgentBox()->addItem(QString(200, QLatin1Char('a')));
  set_->layout()->activate();
  EXPECT_LE(set_->sizeHint().width(), 900);
  EXPECT_LE(set_->minimumSizeHint().width(), 900);
}

TEST_F(SetDialog, CaptionsAndRadiosFollowTheOid) {
  TAgentProfile ap;
  Profile(ap, kxtest::FreeLoopbackPort(), SPV_SNMPv2c);
  set_->SetAutoRefresh(false);
  ShowMibSetDialog(ap, "1.3.6.1.2.1.2.2.1.7", "3");
  EXPECT_EQ(set_->OidBox()->currentText(), "1.3.6.1.2.1.2.2.1.7.3");
  EXPECT_EQ(set_->GetRadioSyntax(), ssrInteger32);
  set_->ValueBox()->setEditText("2");
  EXPECT_EQ(set_->windowTitle(), "Set - ifAdminStatus.3 - down(2)");
  EXPECT_TRUE(set_->PickUpValueButton()->isEnabled());
  struct Row {
    const char *oid;
    TSetSyntaxRadio radio;
    const char *caption;
  } rows[] = {{"1.3.6.1.2.1.1.4.0", ssrOctets, "Set - sysContact.0"},
              {"1.3.6.1.2.1.1.3.0", ssrTimeticks, "Set - sysUpTime.0"},
              {"1.3.6.1.2.1.1.2.0", ssrOid, "Set - sysObjectID.0"},
              {"1.3.6.1.2.1.2.2.1.10.1", ssrCounter32, "Set - ifInOctets.1"},
              {"1.3.6.1.2.1.2.2.1.5.1", ssrGauge32, "Set - ifSpeed.1"}};
  for (const Row &row : rows) {
    set_->ValueBox()->setEditText("");
    set_->OidBox()->setEditText(row.oid);
    EXPECT_EQ(set_->GetRadioSyntax(), row.radio) << row.oid;
    EXPECT_EQ(set_->windowTitle().toStdString(), row.caption);
  }
  // A long name is cut before the named value.
  set_->OidBox()->setEditText("1.3.6.1.6.3.18.1.1.1.7.1.2.3");
  set_->ValueBox()->setEditText("3");
  EXPECT_EQ(set_->windowTitle(), "Set - snmpCommunityStorag... - nonVolatile(3)");
  set_->hide();

  // An unknown OID: the whole OID as caption, no automatic Get at the next show.
  set_->SetAutoRefresh(true);
  set_->SetMibNode("2.99.1");
  EXPECT_TRUE(set_->AutoRefreshSuppressed());
  EXPECT_EQ(set_->windowTitle(), "Set");
  set_->show();
  EXPECT_EQ(set_->State(), SS_SET_IDLE);
  EXPECT_EQ(set_->windowTitle(), "Set - 2.99.1");
  EXPECT_FALSE(set_->AutoRefreshSuppressed());
  EXPECT_FALSE(set_->PickUpValueButton()->isEnabled());

  // Input checks are told in the status bar and a message box.
  set_->CheckRadio(ssrNone);
  set_->ValueBox()->blockSignals(true);
  set_->ValueBox()->setEditText("1");
  set_->ValueBox()->blockSignals(false);
  messages_.clear();
  set_->ButtonSetClick();
  EXPECT_EQ(set_->StatusText(), "Syntax not selected.");
  EXPECT_EQ(messages_, std::vector<std::string>{"Syntax not selected."});
  EXPECT_EQ(set_->State(), SS_SET_IDLE);
}

TEST_F(SetDialog, PickersFillTheValue) {
  mibtest::LoadOnly({"SNMPv2-MIB", "RFC1213-MIB", "NET-SNMP-AGENT-MIB"});
  TAgentProfile ap;
  Profile(ap, kxtest::FreeLoopbackPort(), SPV_SNMPv2c);
  set_->SetAutoRefresh(false);
  ShowMibSetDialog(ap, "1.3.6.1.2.1.2.2.1.7", "3");
  set_->ValueBox()->setEditText("2");
  modal_ = [](QDialog *dialog) {
    auto *picker = dynamic_cast<TPickUpValueDlg *>(dialog);
    EXPECT_NE(picker, nullptr);
    if (!picker) return static_cast<int>(QDialog::Rejected);
    EXPECT_EQ(picker->List()->currentText(), "down(2)");
    picker->List()->setCurrentIndex(picker->List()->findText("testing(3)"));
    picker->OKBtnClick();
    return static_cast<int>(QDialog::Accepted);
  };
  set_->SpeedButtonPickUpValueClick();
  EXPECT_EQ(set_->ValueBox()->currentText(), "3");
  EXPECT_EQ(set_->windowTitle(), "Set - ifAdminStatus.3 - testing(3)");

  // A BITS object: no radio until the user checks one; the picker gives octets.
  set_->OidBox()->setEditText("1.3.6.1.4.1.8072.1.2.1.1.5.0.10.1.3.6.1.2.1.1.127");
  modal_ = [](QDialog *dialog) {
    auto *picker = dynamic_cast<TPickUpValueBitsDlg *>(dialog);
    EXPECT_NE(picker, nullptr);
    if (!picker) return static_cast<int>(QDialog::Rejected);
    picker->List()->item(1)->setCheckState(Qt::Checked);
    picker->OKBtnClick();
    return static_cast<int>(QDialog::Accepted);
  };
  set_->SpeedButtonPickUpValueClick();
  EXPECT_EQ(set_->ValueBox()->currentText(), "# 0x40");
}

}  // namespace
