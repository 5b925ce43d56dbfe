// The windows driven through their widgets: Prompt For OID walking the
// system group as snmpwalk does, the OID and value dialog's checks and its
// current value from snmpd (and its closing while a query is out), the trap
// dialog's limits, the bindings window's files and drop, and the operations
// window's file commands and error navigation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <filesystem>
#include <fstream>

#include "common/RegistryIniFile.h"
#include "common/StaticFunctions.h"
#include "common/StaticTypes.h"
#include "common/ValueRendering.h"
#include "dialog_driver.h"
#include "kxqt/FileDialogs.h"
#include "kxqt/MessagePump.h"
#include "kxqt/TaskDialog.h"
#include "mibnodegui/MibNodeWindows.h"
#include "multi/MultiSetRun.h"
#include "multi/OperationsFiles.h"
#include "multi/OperationsListEdit.h"
#include "multigui/MultiWindowsSupport.h"
#include "multigui/PromptForOid.h"
#include "multigui/PromptForOidMiniDlg.h"
#include "multigui/SnmpMultiQuery.h"
#include "multigui/SnmpMultiSet.h"
#include "multigui/SnmpTrapProtocolPreferencesDlg.h"
#include "query_fixture.h"
#include "quill/quill.h"
#include "testsupport/udp_socket.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/TaskMessages.h"
#include "vantagegui/VantageImages.h"

void PrintTo(const TOperationCount &c, std::ostream *os) {
  *os << "{" << c.picture << ", " << c.count << "}";
}

namespace {

using namespace qtest;

class MultiWindowsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    env_ = new kxtest::TempEnvironment();
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    QuillInit();
    InitGlobalParameters();
    static kx::qt::MessagePump *pump = new kx::qt::MessagePump();
    (void)pump;
    SnmpQueryUnitInit();
    kxtest::SnmpdOptions options;
    options.viewSubtrees = {".1.3.6.1.2.1.1"};
    SuiteAgent::Start(options);
  }
  static void TearDownTestSuite() {
    SuiteAgent::Stop();
    SnmpQueryUnitDone();
    QuillCleanup();
    SnmpCleanup();
    delete env_;
  }
  void SetUp() override { SetQueryMainWindow(&window_); }
  void TearDown() override { SetQueryMainWindow(nullptr); }

  static std::filesystem::path Path(const std::string &name) { return env_->Path(name); }
  static inline kxtest::TempEnvironment *env_ = nullptr;
  RecordingWindow window_;
};

TEST_F(MultiWindowsTest, PromptForOidReuseWalksTheSystemGroupAsSnmpwalk) {
  if (!SuiteAgent::Require()) return;
  auto *window = new TFormPromptForOid();
  QPointer<TFormPromptForOid> alive(window);
  LoopbackProfile(window->ap, SuiteAgent::Port(), SPV_SNMPv2c);
  window->SetMibNode("1.3.6.1.2.1.1");
  window->show();
  EXPECT_TRUE(window->BitBtnGetBulk->isEnabled());
  window->CheckBoxReuse->setChecked(true);
  std::vector<std::string> walked;
  for (int step = 0; step < 200; ++step) {
    const size_t before = window_.pieces.size();
    QTest::mouseClick(window->BitBtnGetNext, Qt::LeftButton);
    ASSERT_TRUE(RunUntil([&] { return window->State() != PFO_WORKING; }, 10000));
    ASSERT_EQ(window->State(), PFO_READY) << window->StatusText().toStdString();
    const std::string oid = window->ComboBoxOid->currentText().toStdString();
    // Past the view snmpd answers endOfMibView for the same OID.
    if (oid.rfind("1.3.6.1.2.1.1.", 0) != 0 || (!walked.empty() && walked.back() == "." + oid)) break;
    walked.push_back("." + oid);
    // "Log only responses": no request lines, the bindings are written.
    EXPECT_GT(window_.pieces.size(), before);
  }
  Bindings expected = NetSnmp({"snmpwalk", "-v2c", "-c", "public", "-On", "-r0", "-t2",
                               SuiteAgent::Agent()->Udp4(), ".1.3.6.1.2.1.1"});
  std::vector<std::string> names;
  for (const auto &b : expected) names.push_back(b.name);
  EXPECT_EQ(walked, names);
  EXPECT_EQ(window_.text.find("Prompt for OID response binding"), std::string::npos);
  EXPECT_NE(window_.text.find("***** SNMP PROMPT FOR OID-RESPONSE START *****"), std::string::npos);

  // Get Bulk reuses the last OID of the answer, not the first.
  window->ComboBoxOid->setEditText("1.3.6.1.2.1.1.1.0");
  window->ap.dwFMaxRepetitions = 3;
  QTest::mouseClick(window->BitBtnGetBulk, Qt::LeftButton);
  ASSERT_TRUE(RunUntil([&] { return window->State() != PFO_WORKING; }, 10000));
  EXPECT_EQ(window->ComboBoxOid->currentText().toStdString(), "1.3.6.1.2.1.1.4.0");
  window->close();
  QApplication::processEvents();
  EXPECT_TRUE(alive.isNull());
}

TEST_F(MultiWindowsTest, PromptForOidCaptionsAndGetBulkForSnmpV1) {
  auto *window = new TFormPromptForOid();
  window->ap.sFAgentAddress = "127.0.0.1";
  window->ap.dwFSnmpProtocolVersion = SPV_SNMPv1;
  window->SetMibNode("");
  EXPECT_EQ(window->windowTitle(), "Prompt For OID");
  window->show();
  EXPECT_TRUE(window->ComboBoxOid->currentText().isEmpty());
  EXPECT_FALSE(window->BitBtnGetBulk->isEnabled());
  window->ComboBoxOid->setEditText("1.3.99.7");  // nothing of it is known
  EXPECT_EQ(window->windowTitle(), "Prompt For OID - 1.3.99.7");
  window->SetPromptForOidState(PFO_READY);
  EXPECT_FALSE(window->BitBtnGetBulk->isEnabled());
  window->close();
}

// The window keeps its options and OID history for the next one, logs the
// request lines its preferences ask for, leaves its answer as the main
// window's last query (the one Save stores), and names a report's binding
// in its status bar.
TEST_F(MultiWindowsTest, PromptForOidKeepsItsSettingsLogsAsAskedAndLeavesTheLastQuery) {
  if (!SuiteAgent::Require()) return;
  const auto ini = TRegistryIniFile::VantageSettings();
  for (const char *section : {"Preferences\\PromptForOid", "HistoryLists\\PromptForOid"})
    (void)ini.EraseSection(section);
  auto get = [](TFormPromptForOid *window) {
    QTest::mouseClick(window->BitBtnGet, Qt::LeftButton);
    return RunUntil([&] { return window->State() != PFO_WORKING; }, 10000);
  };
  auto *first = new TFormPromptForOid();
  QPointer<TFormPromptForOid> alive(first);
  LoopbackProfile(first->ap, SuiteAgent::Port(), SPV_SNMPv2c);
  first->SetMibNode("");
  first->show();
  EXPECT_TRUE(first->CheckBoxLogOnlyResponse->isChecked());  // the default
  first->CheckBoxLogOnlyResponse->setChecked(false);
  first->CheckBoxReuse->setChecked(true);
  first->ComboBoxOid->setEditText("1.3.6.1.2.1.1.5.0");
  emit first->ComboBoxOid->lineEdit()->editingFinished();
  window_.logOperation = false;
  ASSERT_TRUE(get(first));
  EXPECT_EQ(first->State(), PFO_READY) << first->StatusText().toStdString();
  EXPECT_NE(window_.text.find("Remote address: "), std::string::npos);
  EXPECT_NE(window_.text.find("Prompt for OID request:"), std::string::npos);
  EXPECT_NE(window_.text.find("Prompt for OID response binding:"), std::string::npos);
  EXPECT_EQ(window_.text.find("Operation: "), std::string::npos);
  ASSERT_FALSE(window_.lastQueryFile.empty());
  EXPECT_GT(std::filesystem::file_size(window_.lastQueryFile), 0u);
  first->close();
  QApplication::processEvents();
  ASSERT_TRUE(alive.isNull());

  auto *second = new TFormPromptForOid();
  LoopbackProfile(second->ap, SuiteAgent::Port(), SPV_SNMPv3);
  UsmUser(second->ap, "nobodyKnowsMe", apHmacSha, kxtest::kShaAuthPassword, ppCfbAes128,
          kxtest::kAesPassword);
  second->SetMibNode("");
  second->show();
  EXPECT_FALSE(second->CheckBoxLogOnlyResponse->isChecked());
  EXPECT_TRUE(second->CheckBoxReuse->isChecked());
  ASSERT_GE(second->ComboBoxOid->count(), 1);
  EXPECT_EQ(second->ComboBoxOid->itemText(0).toStdString(), "1.3.6.1.2.1.1.5.0");
  window_.text.clear();
  window_.logInfoEx = false;
  second->ComboBoxOid->setEditText("1.3.6.1.2.1.1.5.0");
  ASSERT_TRUE(get(second));
  EXPECT_EQ(second->State(), PFO_ERROR);
  // usmStatsUnknownUserNames.0 (no module is loaded here to name it).
  EXPECT_EQ(second->StatusText().toStdString().rfind("Error: 1.3.6.1.6.3.15.1.1.3.0 == ", 0), 0u)
      << second->StatusText().toStdString();
  EXPECT_NE(window_.text.find("1.3.6.1.6.3.15.1.1.3.0 "), std::string::npos);
  EXPECT_EQ(window_.text.find("Prompt for OID request:"), std::string::npos);
  second->close();
  QApplication::processEvents();
  for (const char *section : {"Preferences\\PromptForOid", "HistoryLists\\PromptForOid"})
    (void)ini.EraseSection(section);
}

// Enter in the OID box presses Get, the default button; Escape closes.
TEST_F(MultiWindowsTest, PromptForOidAnswersEnterAndEscape) {
  auto *window = new TFormPromptForOid();
  QPointer<TFormPromptForOid> alive(window);
  window->ap.sFAgentAddress = "127.0.0.1";
  window->ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  window->SetMibNode("");
  window->show();
  QApplication::setActiveWindow(window);
  int gets = 0;
  QObject::connect(window->BitBtnGet, &QPushButton::clicked, [&gets] { ++gets; });
  window->ComboBoxOid->setFocus();
  window->ComboBoxOid->setEditText("1.3.6.1.2.1.1.1.0");
  window->SetPromptForOidState(PFO_READY);
  ASSERT_TRUE(window->BitBtnGet->isEnabled());
  QTest::keyClick(window->ComboBoxOid, Qt::Key_Return);
  EXPECT_EQ(gets, 1);
  window->Abort();
  window->SetPromptForOidState(PFO_READY);
  QTest::keyClick(window->ComboBoxOid, Qt::Key_Escape);
  EXPECT_TRUE(alive.isNull() || !window->isVisible());
  if (alive) delete window;
}

TEST_F(MultiWindowsTest, OidValueDialogChecksAsATable) {
  struct Case {
    TSyntaxButton button;
    const char *value;
    const char *oid;
    bool ok;
    const char *status;
    const char *message;
  } cases[] = {
      {TSyntaxButton::None, "1", "1.3.6.1", false, "Syntax not selected.", "Syntax not selected."},
      {TSyntaxButton::Counter32, "", "1.3.6.1", true, "Input verified...", ""},
      {TSyntaxButton::Octets, "", "1.3.6.1", true, "Input verified...", ""},
      {TSyntaxButton::Octets, "# 0x0A 0xFF", "1.3.6.1", true, "Input verified...", ""},
      {TSyntaxButton::Integer32, "x1", "1.3.6.1", false, "Value conversion failed.",
       "Could not convert value \"x1\" to internal form."},
      {TSyntaxButton::IpAddress, "10.0.0", "1.3.6.1", false, "Value conversion failed.",
       "Could not convert value \"10.0.0\" to internal form."},
      {TSyntaxButton::Integer32, "5", "", false, "OID not set.", "OID not set."},
      {TSyntaxButton::Integer32, "5", "1.x.3", false, "OID conversion failed.",
       "Could not convert OID \"1.x.3\" to internal form."},
      {TSyntaxButton::Counter64, "18446744073709551615", "1.3.6.1", true, "Input verified...", ""},
      // A number above 32 bits, or characters after one, are no OID (the
      // engine's reader would wrap it, or pass over them, to another object).
      {TSyntaxButton::Integer32, "5", "1.3.6.1.2.1.1.4294967301.0", false, "OID conversion failed.",
       "Could not convert OID \"1.3.6.1.2.1.1.4294967301.0\" to internal form."},
      {TSyntaxButton::Integer32, "5", "1.3.6x.1", false, "OID conversion failed.",
       "Could not convert OID \"1.3.6x.1\" to internal form."},
      {TSyntaxButton::Oid, "1.3.6.1.4.1.4294967297", "1.3.6.1", false, "Value conversion failed.",
       "Could not convert value \"1.3.6.1.4.1.4294967297\" to internal form."},
      {TSyntaxButton::Oid, "1.3.6.1 junk", "1.3.6.1", false, "Value conversion failed.",
       "Could not convert value \"1.3.6.1 junk\" to internal form."},
  };
  for (const Case &c : cases) {
    smiOID oid{0, nullptr};
    smiVALUE value{};
    const TOidValueCheck r = PrepareForOk(SyntaxOfButton(c.button), c.value, c.oid, &oid, &value);
    EXPECT_EQ(r.ok, c.ok) << c.value;
    EXPECT_EQ(r.status, c.status) << c.value;
    EXPECT_EQ(r.message, c.message) << c.value;
    if (c.button == TSyntaxButton::Counter32 && r.ok) {
      EXPECT_EQ(r.valueText, "0");
      EXPECT_EQ(value.value.uNumber, 0u);
    }
    if (c.button == TSyntaxButton::Octets && r.ok && std::string(c.value).empty()) {
      EXPECT_EQ(value.value.string.len, 0u);
    }
    if (c.button == TSyntaxButton::Octets && r.ok && !std::string(c.value).empty()) {
      ASSERT_EQ(value.value.string.len, 2u);
      EXPECT_EQ(value.value.string.ptr[1], 0xFF);
    }
    FreeOidAndValue(&oid, &value);
  }
  // The text the dialog opens with for a binding gives the same octets back
  // at OK, also for text that begins with "#" or reads like a hex list.
  smiOID at{0, nullptr};
  ASSERT_TRUE(ParseOid("1.3.6.1.2.1.1.6.0", &at));
  for (const std::string &octets : {std::string("0x41 0x42"), std::string("0x1234"), std::string("#12 rack"),
                                    std::string("##"), std::string("plain"), std::string("\0A\xFF", 3)}) {
    smiVALUE stored{};
    stored.syntax = SNMP_SYNTAX_OCTETS;
    stored.value.string = {static_cast<smiUINT32>(octets.size()),
                           reinterpret_cast<smiLPBYTE>(const_cast<char *>(octets.data()))};
    const std::string text = OidValueDialogText(at, stored);
    smiOID oid{0, nullptr};
    smiVALUE value{};
    const TOidValueCheck r = PrepareForOk(SNMP_SYNTAX_OCTETS, text, "1.3.6.1.2.1.1.6.0", &oid, &value);
    ASSERT_TRUE(r.ok) << text;
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(value.value.string.ptr), value.value.string.len),
              octets)
        << text;
    FreeOidAndValue(&oid, &value);
  }
  FreeOid(&at);
  // UInteger32 and Bits come back as Gauge32 and Octets.
  EXPECT_EQ(ButtonOfSyntax(SyntaxOfButton(TSyntaxButton::UInteger32)), TSyntaxButton::Gauge32);
  EXPECT_EQ(ButtonOfSyntax(SyntaxOfButton(TSyntaxButton::Bits)), TSyntaxButton::Octets);
  EXPECT_EQ(ButtonOfSyntax(SNMP_SYNTAX_NULL), TSyntaxButton::None);
}

// A binding with a long octet string opens with its whole text and gives
// every octet back at OK: the value box holds more than a line edit's usual
// 32767 characters.
TEST_F(MultiWindowsTest, OidValueDialogKeepsALongValueWhole) {
  smiOID at{0, nullptr};
  ASSERT_TRUE(ParseOid("1.3.6.1.2.1.1.4.0", &at));
  std::string octets;
  for (int i = 0; i < 7000; ++i) octets.push_back(static_cast<char>(i * 7 % 256));
  smiVALUE stored{};
  stored.syntax = SNMP_SYNTAX_OCTETS;
  stored.value.string = {static_cast<smiUINT32>(octets.size()),
                         reinterpret_cast<smiLPBYTE>(const_cast<char *>(octets.data()))};
  const std::string text = OidValueDialogText(at, stored);
  ASSERT_GT(text.size(), 32767u);
  TPromptForOidMiniDialog dialog;
  dialog.SetOidValue(&at, &stored);
  dialog.show();
  EXPECT_EQ(dialog.ComboBoxValue->currentText().size(), static_cast<qsizetype>(text.size()));
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  smiOID *oid = nullptr;
  smiVALUE *value = nullptr;
  dialog.GetOidValue(&oid, &value);
  ASSERT_EQ(value->syntax, static_cast<smiUINT32>(SNMP_SYNTAX_OCTETS));
  const std::string back(reinterpret_cast<const char *>(value->value.string.ptr), value->value.string.len);
  EXPECT_EQ(back.size(), octets.size());
  EXPECT_TRUE(back == octets);
  FreeOid(&at);
}

// The OID and value histories outlive the dialog: a text left in either box
// heads its list in the next dialog.
TEST_F(MultiWindowsTest, OidValueDialogKeepsBothHistories) {
  (void)TRegistryIniFile::VantageSettings().EraseSection("HistoryLists\\PromptForOidMini");
  for (const char *value : {"first", "second"}) {
    TPromptForOidMiniDialog dialog;
    dialog.show();
    dialog.ComboBoxOid->setEditText(QString("1.3.6.1.2.1.1.%1.0").arg(value[0] == 'f' ? 5 : 6));
    emit dialog.ComboBoxOid->lineEdit()->editingFinished();
    dialog.ComboBoxValue->setEditText(value);
    emit dialog.ComboBoxValue->lineEdit()->editingFinished();
  }
  TPromptForOidMiniDialog dialog;
  dialog.show();
  auto items = [](const QComboBox *box) {
    std::vector<std::string> out;
    for (int i = 0; i < box->count(); ++i) out.push_back(box->itemText(i).toStdString());
    return out;
  };
  // "1" is the text a first dialog starts with.
  EXPECT_EQ(items(dialog.ComboBoxOid),
            (std::vector<std::string>{"1.3.6.1.2.1.1.6.0", "1.3.6.1.2.1.1.5.0", "1"}));
  EXPECT_EQ(items(dialog.ComboBoxValue), (std::vector<std::string>{"second", "first", "1"}));
}

TEST_F(MultiWindowsTest, OidValueDialogCurrentValueAndClosingWhileAsking) {
  if (!SuiteAgent::Require()) return;
  TAgentProfile ap;
  LoopbackProfile(ap, SuiteAgent::Port(), SPV_SNMPv2c);
  {
    TPromptForOidMiniDialog dialog;
    dialog.SetAgentProfile(ap);
    dialog.show();
    dialog.ComboBoxOid->setEditText("1.3.6.1.2.1.1.5.0");
    dialog.CommonQueryGetRefresh();
    ASSERT_TRUE(RunUntil([&] { return dialog.FomState() != FOM_WORKING; }, 10000));
    EXPECT_EQ(dialog.FomState(), FOM_READY);
    EXPECT_EQ(dialog.StatusText(), "Current value retrieved successfully.");
    std::string out;
    ASSERT_EQ(kxtest::RunCommand({"snmpget", "-v2c", "-c", "public", "-Oqv", SuiteAgent::Agent()->Udp4(),
                                  ".1.3.6.1.2.1.1.5.0"},
                                 10000, &out),
              0);
    while (!out.empty() && (out.back() == '\n' || out.back() == '"')) out.pop_back();
    if (!out.empty() && out.front() == '"') out.erase(0, 1);
    EXPECT_EQ(dialog.ComboBoxValue->currentText().toStdString(), out);
    EXPECT_TRUE(dialog.RadioButtons[static_cast<int>(TSyntaxButton::Octets)]->isChecked());
    // An object the agent does not have: no value, an error, the box as it was.
    dialog.ComboBoxOid->setEditText("1.3.6.1.2.1.1.99.0");
    dialog.ComboBoxValue->setEditText("typed before");
    dialog.CommonQueryGetRefresh();
    ASSERT_TRUE(RunUntil([&] { return dialog.FomState() != FOM_WORKING; }, 10000));
    EXPECT_EQ(dialog.FomState(), FOM_ERROR);
    EXPECT_TRUE(dialog.StatusText().startsWith("Error: no such ")) << dialog.StatusText().toStdString();
    EXPECT_EQ(dialog.ComboBoxValue->currentText().toStdString(), "typed before");
  }
  // Closing the dialog while its query is out: the query goes with it and
  // no event reaches the freed dialog.
  const int silent = kxtest::FreeLoopbackPort();
  TAgentProfile slow;
  LoopbackProfile(slow, silent, SPV_SNMPv2c);
  slow.dwFTimeout = 1;
  slow.dwFRetransmits = 0;
  {
    auto dialog = std::make_unique<TPromptForOidMiniDialog>();
    dialog->SetAgentProfile(slow);
    dialog->show();
    dialog->ComboBoxOid->setEditText("1.3.6.1.2.1.1.5.0");
    dialog->CommonQueryGetRefresh();
    dialog->CommonQueryGetRefresh();
    EXPECT_EQ(dialog->OutstandingQueries(), 2u);
  }
  // The timeouts would have come now.
  QEventLoop loop;
  QTimer::singleShot(2500, &loop, &QEventLoop::quit);
  loop.exec();
}

TEST_F(MultiWindowsTest, TrapDialogLimitsAndAutomaticTimeStamp) {
  TSnmpTrapProtocolPreferencesDlg dialog;
  dialog.nGenericTrap = 2;
  dialog.nSpecificTrap = 2147483647;
  dialog.dwTimeStamp = 500;
  dialog.bAutoTimeStamp = true;
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "SNMPv1 Trap Protocol Parameters");
  EXPECT_FALSE(dialog.EditSpecificTrap->isEnabled());  // generic 0-5
  EXPECT_FALSE(dialog.CheckBoxTimeStamp->isChecked());
  EXPECT_EQ(dialog.EditTimeStamp->text(), "Automatic");
  EXPECT_EQ(dialog.LabelTimeStamp->text(), "");  // a choice, not a bad number
  dialog.CheckBoxTimeStamp->click();
  EXPECT_EQ(dialog.EditTimeStamp->text(), "500");
  EXPECT_NE(dialog.LabelTimeStamp->text(), "");
  dialog.EditTimeStamp->setText("700");
  dialog.CheckBoxTimeStamp->click();  // unchecked: the typed number is kept
  EXPECT_EQ(dialog.EditTimeStamp->text(), "Automatic");
  dialog.CheckBoxTimeStamp->click();
  EXPECT_EQ(dialog.EditTimeStamp->text(), "700");
  // A type chosen after the other boxes were filled in leaves them as typed.
  dialog.EditEnterpriseOid->setText("1.3.6.1.4.1.8072.9");
  dialog.EditAgentAddress->setText("10.1.2.3");
  dialog.EditSpecificTrap->setText("17");
  dialog.ComboBoxTrapType->setCurrentIndex(6);
  EXPECT_TRUE(dialog.EditSpecificTrap->isEnabled());
  EXPECT_EQ(dialog.EditEnterpriseOid->text(), "1.3.6.1.4.1.8072.9");
  EXPECT_EQ(dialog.EditAgentAddress->text(), "10.1.2.3");
  EXPECT_EQ(dialog.EditSpecificTrap->text(), "17");
  EXPECT_EQ(dialog.EditTimeStamp->text(), "700");
  dialog.ComboBoxTrapType->setCurrentIndex(5);
  EXPECT_FALSE(dialog.EditSpecificTrap->isEnabled());
  dialog.ComboBoxTrapType->setCurrentIndex(6);
  dialog.CheckBoxTimeStamp->setChecked(true);
  struct Case {
    const char *specific, *stamp;
    bool ok;
    const char *message;
  } cases[] = {
      {"2147483647", "4294967295", true, ""},
      {"2147483648", "1", false, "Specific trap number is out of range"},
      {"-1", "1", false, "Specific trap number is out of range"},
      {"", "1", false, ""},
      {"0", "4294967296", false, "Time stamp number is invalid. Please enter a number."},
      {"17", "12 ", true, ""},
  };
  for (const Case &c : cases) {
    dialog.EditSpecificTrap->setText(c.specific);
    dialog.EditTimeStamp->setText(c.stamp);
    std::string message;
    EXPECT_EQ(dialog.Accept(&message), c.ok) << c.specific << " " << c.stamp;
    EXPECT_EQ(message, c.message);
  }
  EXPECT_EQ(dialog.nSpecificTrap, 17);
  EXPECT_EQ(dialog.dwTimeStamp, 12u);
  EXPECT_EQ(dialog.nGenericTrap, 6);
  EXPECT_EQ(TimeStampLabel("4294967296"), "Invalid time stamp.");
  EXPECT_NE(TimeStampLabel("8640000").find("(8640000)"), std::string::npos);
  // "Select Local Address" lists the host's addresses.
  dialog.FillLocalAddresses();
  EXPECT_EQ(dialog.PopupMenuLocalAddresses->actions().size(), static_cast<int>(LocalIpv4Addresses().size()));
  if (!dialog.PopupMenuLocalAddresses->actions().isEmpty()) {
    dialog.PopupMenuLocalAddresses->actions().front()->trigger();
    EXPECT_EQ(dialog.EditAgentAddress->text().toStdString(), LocalIpv4Addresses().front());
  }
}

TEST_F(MultiWindowsTest, BindingsWindowFilesAndDrop) {
  auto *window = new TFormSnmpMultiQuery();
  std::vector<QString> errors;
  window->ShowError = [&](const QString &t) { errors.push_back(t); };
  window->Model().ap.sFAgentAddress = "127.0.0.1";
  window->Model().AddInitialObject("1.3.6.1.2.1.1.4", "0", SNMP_SYNTAX_OCTETS, std::string("ops"));
  window->Model().AddInitialObject("1.3.6.1.2.1.4.20.1.1", "1", SNMP_SYNTAX_IPADDR,
                                   std::string("not an address"));
  window->show();
  ASSERT_EQ(window->ListViewBindings->topLevelItemCount(), 2);
  // An IpAddress text that does not parse never becomes 255.255.255.255.
  const smiVALUE &ip = window->Model().Bindings()[1].Value();
  EXPECT_FALSE(ip.syntax == SNMP_SYNTAX_IPADDR && ip.value.string.len == 4 && ip.value.string.ptr[0] == 0xFF);
  EXPECT_TRUE(window->windowTitle().endsWith(" *"));
  const QString file = QString::fromStdString(Path("Saved.MVBX").string());
  ASSERT_TRUE(window->Save(file));
  EXPECT_TRUE(window->windowTitle().endsWith(" - " + file));  // names as chosen
  // The file's agent, here SNMPv2c on another port, becomes the window's:
  // the indicator shows it at once, and the properties dialog's binding
  // holds it, so that OK there keeps it.
  window->Model().ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  window->Model().ap.dwFAgentSnmpPort = 21161;
  const QString v2c = QString::fromStdString(Path("v2c.mvbx").string());
  ASSERT_TRUE(window->Save(v2c));
  window->Model().ap.dwFSnmpProtocolVersion = SPV_SNMPv1;
  window->Model().ap.dwFAgentSnmpPort = 161;
  window->Agent.Copy(window->Model().ap);
  window->Model().Clear();
  window->Load(v2c, false);
  EXPECT_EQ(window->ListViewBindings->topLevelItemCount(), 2);
  EXPECT_FALSE(window->Model().Modified());
  EXPECT_EQ(window->StatusBar1->Security().dwSnmpProtocolVersion(), SPV_SNMPv2c);
  ASSERT_TRUE(window->Agent.OnAgentPropertiesChanged);
  window->Agent.OnAgentPropertiesChanged(&window->Agent);
  EXPECT_EQ(window->Model().ap.dwFSnmpProtocolVersion, SPV_SNMPv2c);
  EXPECT_EQ(window->Model().ap.dwFAgentSnmpPort, 21161u);
  // New protocol settings from the window's own buttons show in its
  // indicator at once.
  window->Agent.dwFSnmpProtocolVersion = SPV_SNMPv1;
  window->Agent.OnAgentPropertiesChanged(&window->Agent);
  EXPECT_EQ(window->StatusBar1->Security().dwSnmpProtocolVersion(), SPV_SNMPv1);
  window->Agent.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  window->Agent.OnAgentPropertiesChanged(&window->Agent);
  window->Load(file, false);
  // A file of another kind does not become the window's file.
  std::ofstream(Path("other.mvbx"))
      << "<?xml version=\"1.0\"?><korinex_vantage_multiple_operation version=\"1.0\"/>";
  window->Load(QString::fromStdString(Path("other.mvbx").string()), false);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors.back().startsWith("Error loading file "));
  EXPECT_EQ(window->Model().sFileName, file.toStdString());
  // The binary form is refused on load.
  window->Load(QString::fromStdString(Path("old.mvb").string()), false);
  EXPECT_EQ(errors.size(), 2u);
  // A dropped node the MIB database does not know: an error task message.
  std::vector<kx::qt::TaskDialogSpec> tasks;
  window->RunTaskDialog = [&](const kx::qt::TaskDialogSpec &spec) {
    tasks.push_back(spec);
    return static_cast<int>(kx::qt::IDOK);
  };
  EXPECT_FALSE(window->DropMibNode(nullptr, "Folder"));
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(tasks[0].title, "Multiple Variable Bindings");
  EXPECT_EQ(tasks[0].mainInstruction, "Invalid node is dropped to Multiple Variable Bindings.");
  EXPECT_EQ(tasks[0].content, "Node: [Folder]");
  EXPECT_EQ(tasks[0].icon, kx::qt::TaskIcon::Error);
  EXPECT_EQ(tasks[0].commonButtons, static_cast<unsigned>(kx::qt::TaskButtonOk));
  EXPECT_EQ(errors.size(), 2u);
  // Drag reorder: the no-op cases and a move by two.
  TMultiQueryModel &m = window->Model();
  m.SetBindings({m.Bindings()[0], m.Bindings()[1], m.Bindings()[0]});
  const TVarBindList before = m.Bindings();
  EXPECT_FALSE(m.DropRow(1, 0, false));  // onto the lower half of the row above
  EXPECT_FALSE(m.DropRow(1, 2, true));   // onto the upper half of the row below
  EXPECT_FALSE(m.DropRow(1, 1, true));
  EXPECT_EQ(m.Bindings(), before);
  EXPECT_TRUE(m.DropRow(2, 0, true));  // two up
  EXPECT_EQ(m.Bindings()[0], before[2]);
  EXPECT_EQ(m.Bindings()[1], before[0]);
  // Clear is not undoable and does not mark the window modified.
  m.MarkModified(false);
  const int entries = m.UndoHistory().Count();
  m.Clear();
  EXPECT_EQ(m.UndoHistory().Count(), entries);
  EXPECT_FALSE(m.Modified());
  window->close();
}

// A trap with an SNMPv1 profile is worth saving without bindings: the
// XML form keeps the trap fields, and the binary form, which holds only
// bindings, says there is nothing to save and writes no file.
TEST_F(MultiWindowsTest, BindingsWindowSavesAnSnmpV1TrapWithoutBindings) {
  auto *window = new TFormSnmpMultiQuery();
  window->Model().ap.dwFSnmpProtocolVersion = SPV_SNMPv1;
  window->show();
  window->Model().SetOperation(167);
  window->Model().trap.nGenericTrap = 6;
  window->Model().trap.nSpecificTrap = 42;
  ASSERT_TRUE(window->Model().Bindings().empty());
  const QString xml = QString::fromStdString(Path("v1trap.mvbx").string());
  ASSERT_TRUE(window->Save(xml));
  TAgentProfile agent;
  const TMvbxLoadResult loaded = LoadMvbxFile(xml.toStdString(), true, &agent);
  ASSERT_TRUE(loaded.pduRead);
  EXPECT_EQ(loaded.content.nPduType, 164);
  EXPECT_EQ(loaded.content.trap.nSpecificTrap, 42);
  EXPECT_TRUE(loaded.content.bindings.empty());

  const std::filesystem::path binary = Path("v1trap.mvb");
  QString told;
  kxtest::WhenModalShown([&](QWidget *w) {
    if (auto *box = qobject_cast<QMessageBox *>(w)) told = box->text();
    w->close();
  });
  EXPECT_FALSE(window->Save(QString::fromStdString(binary.string())));
  EXPECT_EQ(told, "No bindings to save.");
  EXPECT_FALSE(std::filesystem::exists(binary));
  window->close();
}

// Both windows' Save buttons give their own extension to a name typed
// without one (so that their Load dialogs list the file) and ask before
// replacing a file.
TEST_F(MultiWindowsTest, SaveButtonsGiveTheirExtension) {
  auto *bindings = new TFormSnmpMultiQuery();
  bindings->Model().AddInitialObject("1.3.6.1.2.1.1.4", "0", SNMP_SYNTAX_OCTETS, std::string("ops"));
  auto *operations = new TFormSnmpMultiSet();
  operations->SetsList.push_back(std::make_unique<TSnmpMultiSetDescriptor>());
  operations->SetsList.back()->sName = "op";
  operations->RefreshOperationsList();
  struct Case {
    QWidget *window;
    const char *extension;
  };
  for (const Case &c : {Case{bindings, "mvbx"}, Case{operations, "mofx"}}) {
    SCOPED_TRACE(c.extension);
    c.window->show();
    TFileDialogComponent asked;
    const QString file = QString::fromStdString(Path(std::string("my ops.") + c.extension).string());
    SetFileDialogRunner([&](TFileDialogComponent &dialog, QWidget *, bool save) {
      EXPECT_TRUE(save);
      asked = dialog;
      dialog.FileName = file;  // what the dialog makes of "my ops"
      return true;
    });
    QToolButton *save = nullptr;
    for (QToolButton *b : c.window->findChildren<QToolButton *>())
      if (b->toolTip() == "Save Bindings To File") save = b;
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    SetFileDialogRunner(nullptr);
    EXPECT_EQ(asked.DefaultExt, c.extension);
    EXPECT_TRUE(asked.Filter.startsWith("Multiple ")) << asked.Filter.toStdString();
    EXPECT_TRUE(asked.Options & kx::qt::OFN_OVERWRITEPROMPT);
    EXPECT_TRUE(std::filesystem::exists(file.toStdString()));
    c.window->close();
  }
  delete bindings;
  delete operations;
}

// The old binary bindings form can never be loaded back, so a ".mvb" name
// is refused on save as well (the dialog comes back, nothing is written),
// and a ".mvb" file chosen on load gets the old-format notice.
TEST_F(MultiWindowsTest, BindingsWindowRefusesTheOldBinaryForm) {
  auto *window = new TFormSnmpMultiQuery();
  std::vector<QString> errors;
  window->ShowError = [&](const QString &t) { errors.push_back(t); };
  window->Model().AddInitialObject("1.3.6.1.2.1.1.4", "0", SNMP_SYNTAX_OCTETS, std::string("ops"));
  window->show();
  const QString old = QString::fromStdString(Path("old.mvb").string());
  std::ofstream(old.toStdString()) << "binary";
  QToolButton *load = nullptr, *save = nullptr;
  for (QToolButton *b : window->findChildren<QToolButton *>()) {
    if (b->toolTip() == "Save Bindings To File") save = b;
    if (b->toolTip() == "Load Bindings From File") load = b;
  }
  ASSERT_NE(save, nullptr);
  ASSERT_NE(load, nullptr);
  for (QToolButton *button : {save, load}) {
    SCOPED_TRACE(button->toolTip().toStdString());
    std::filesystem::remove(old.toStdString());
    if (button == load) std::ofstream(old.toStdString()) << "binary";
    int dialogs = 0;
    SetFileDialogRunner([&](TFileDialogComponent &dialog, QWidget *, bool) {
      if (dialogs++) return false;  // Cancel when the dialog comes back
      dialog.FileName = old;
      return true;
    });
    QString notice;
    kxtest::WhenModalShown([&](QWidget *w) {
      notice = w->windowTitle();
      QTest::mouseClick(static_cast<kx::qt::TaskDialog *>(w)->Button(kx::qt::IDOK), Qt::LeftButton);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    SetFileDialogRunner(nullptr);
    EXPECT_EQ(notice, "Error");
    EXPECT_EQ(dialogs, 2);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(window->Model().sFileName, "");
    if (button == save) {
      EXPECT_FALSE(std::filesystem::exists(old.toStdString()));
    }
  }
  EXPECT_TRUE(window->Model().Modified());
  window->close();
  delete window;
}

// The windows' own boxes name files and nodes: a name that looks like
// markup is shown as written, and the answer pressed is the one returned.
TEST_F(MultiWindowsTest, MessagesShowFileNamesThatLookLikeMarkupAsWritten) {
  auto *bindings = new TFormSnmpMultiQuery();
  auto *operations = new TFormSnmpMultiSet();
  const QString text = "Error loading file /tmp/R&D <b>bad.vbx.";
  struct Case {
    const char *what;
    std::function<void()> show;
    QMessageBox::StandardButton press;
  };
  bool yes = false;
  int saved = 0;
  const std::vector<Case> cases = {
      {"bindings error", [&] { bindings->ShowError(text); }, QMessageBox::Ok},
      {"bindings question", [&] { yes = bindings->AskYesNo(text); }, QMessageBox::Yes},
      {"operations error", [&] { operations->ShowError(text); }, QMessageBox::Ok},
      {"operations save question", [&] { saved = operations->AskSave(text); }, QMessageBox::No},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const auto shown = kxtest::WhenMessageBoxShown(c.press);
    c.show();
    EXPECT_EQ(shown->text, text);
    EXPECT_EQ(shown->format, Qt::PlainText);
  }
  EXPECT_TRUE(yes);
  EXPECT_EQ(saved, static_cast<int>(QMessageBox::No));
  delete bindings;
  delete operations;
}

// A bindings window for ADDRESS and PORT (SNMPv2c, a 30 s time-out, no
// retries), not shown yet.
TFormSnmpMultiQuery *BindingsWindowFor(const char *address, int port) {
  auto *window = new TFormSnmpMultiQuery();
  TMultiQueryModel &m = window->Model();
  m.ap.sFAgentAddress = address;
  m.ap.dwFAgentSnmpPort = static_cast<uint32_t>(port);
  m.ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  m.ap.dwFTimeout = 30;
  m.ap.dwFRetransmits = 0;
  window->Agent.Copy(m.ap);
  return window;
}

// An address typed into the agent box and not confirmed (the box left with
// Tab, or the operation button pressed at once) is the one queried.
TEST_F(MultiWindowsTest, BindingsWindowSendsToTheAddressItShows) {
  kxtest::LoopbackUdpSocket agent;
  auto *window = BindingsWindowFor("192.0.2.2", agent.Port());
  TMultiQueryModel &m = window->Model();
  m.AddInitialObject("1.3.6.1.2.1.1.4", "0", SNMP_SYNTAX_OCTETS, std::string("ops"));
  window->show();
  window->ComboBoxRSnmpAgent->setEditText("127.0.0.1");
  QTest::mouseClick(window->SpeedButtonOperation, Qt::LeftButton);
  EXPECT_FALSE(agent.Receive(5000).empty()) << "the request did not reach the shown address";
  EXPECT_EQ(m.ap.sFAgentAddress, "127.0.0.1");
  EXPECT_EQ(window->Agent.sFAgentAddress, "127.0.0.1");
  m.Abort();
  window->close();
  delete window;
}

// An operations window shown for ADDRESS and PORT (SNMPv2c, a 30 s time-out)
// with one Get of sysName.0.
TFormSnmpMultiSet *OperationsWindowWithAGet(const char *address, int port) {
  auto *window = new TFormSnmpMultiSet();
  window->ap.sFAgentAddress = address;
  window->ap.dwFAgentSnmpPort = static_cast<uint32_t>(port);
  window->ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  window->ap.dwFTimeout = 30;
  window->ap.dwFRetransmits = 0;
  window->show();
  window->SetsList.push_back(std::make_unique<TSnmpMultiSetDescriptor>());
  smiUINT32 arcs[] = {1, 3, 6, 1, 2, 1, 1, 5, 0};
  smiVALUE null{};
  null.syntax = SNMP_SYNTAX_NULL;
  window->SetsList.back()->AddBinding(smiOID{9, arcs}, null, true);
  return window;
}

TEST_F(MultiWindowsTest, OperationsWindowSendsToTheAddressItShows) {
  kxtest::LoopbackUdpSocket agent;
  TFormSnmpMultiSet *window = OperationsWindowWithAGet("192.0.2.2", agent.Port());
  window->RefreshOperationsList();
  window->ComboBoxRSnmpAgent->setEditText("127.0.0.1");
  QTest::mouseClick(window->SpeedButtonRefresh, Qt::LeftButton);
  EXPECT_FALSE(agent.Receive(5000).empty()) << "the request did not reach the shown address";
  EXPECT_EQ(window->ap.sFAgentAddress, "127.0.0.1");
  QTest::mouseClick(window->SpeedButtonAbort, Qt::LeftButton);
  window->close();
  delete window;
}

// While an operation's request is on its way its bindings' check boxes stay
// as they were sent: its answer is judged against them.
TEST_F(MultiWindowsTest, TheBindingsOfARequestOnItsWayStayAsSent) {
  kxtest::LoopbackUdpSocket agent;
  TFormSnmpMultiSet *window = OperationsWindowWithAGet("127.0.0.1", agent.Port());
  window->RefreshOperationsList();
  window->ListViewSets->setCurrentItem(window->ListViewSets->topLevelItem(0));
  ASSERT_EQ(window->ListViewBindings->topLevelItemCount(), 1);
  QTest::mouseClick(window->SpeedButtonRefresh, Qt::LeftButton);
  ASSERT_FALSE(agent.Receive(5000).empty());
  ASSERT_EQ(window->Run().State(), MSS_WORKING);
  window->ListViewBindings->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
  QTest::qWait(20);
  bool checked = false;
  window->SetsList[0]->GetCheckedBinding(0, checked);
  EXPECT_TRUE(checked);
  EXPECT_EQ(window->ListViewBindings->topLevelItem(0)->checkState(0), Qt::Checked);
  QTest::mouseClick(window->SpeedButtonAbort, Qt::LeftButton);
  // Once the run is over the check box works again.
  window->ListViewBindings->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
  window->SetsList[0]->GetCheckedBinding(0, checked);
  EXPECT_FALSE(checked);
  window->AskSave = [](const QString &) { return static_cast<int>(QMessageBox::No); };
  window->close();
  delete window;
}

TEST_F(MultiWindowsTest, BindingsWindowOpeningRules) {
  auto *window = new TFormSnmpMultiQuery();
  window->Model().ap.dwFSnmpProtocolVersion = SPV_SNMPv1;
  window->OpenForNotification("1.3.6.1.6.3.1.1.5.3", {"1.3.6.1.2.1.2.2.1.1"}, {true}, 4242);
  window->show();
  TMultiQueryModel &m = window->Model();
  EXPECT_EQ(m.Operation(), 166);
  EXPECT_EQ(m.ap.dwFSnmpProtocolVersion, SPV_SNMPv2c);
  ASSERT_EQ(m.Bindings().size(), 3u);
  EXPECT_EQ(m.Bindings()[0].OidText(), "1.3.6.1.2.1.1.3.0");
  EXPECT_EQ(m.Bindings()[0].Value().value.uNumber, 4242u);
  EXPECT_EQ(m.Bindings()[1].OidText(), "1.3.6.1.6.3.1.1.4.1.0");
  EXPECT_EQ(m.Bindings()[2].OidText(), "1.3.6.1.2.1.2.2.1.1.1");
  EXPECT_TRUE(window->windowTitle().endsWith(" *"));
  window->close();

  // RFC 3584: generic traps and enterprise-specific ones.
  EXPECT_EQ(TrapOidOfV1Trap(2, 0, "1.3.6.1.6.3.1.1.5"), "1.3.6.1.6.3.1.1.5.3");  // linkDown
  EXPECT_EQ(TrapOidOfV1Trap(0, 0, "1.3.6.1.4.1.9"), "1.3.6.1.6.3.1.1.5.1");
  EXPECT_EQ(TrapOidOfV1Trap(6, 17, "1.3.6.1.4.1.32473"), "1.3.6.1.4.1.32473.0.17");
  auto *converted = new TFormSnmpMultiQuery();
  converted->OpenForV1Trap(2, 0, "1.3.6.1.2.1.11", {"1.3.6.1.2.1.2.2.1.1"}, true, "192.0.2.1", 10);
  converted->show();
  TMultiQueryModel &c = converted->Model();
  EXPECT_EQ(c.Operation(), 167);
  ASSERT_EQ(c.Bindings().size(), 6u);
  EXPECT_EQ(c.Bindings()[1].OidText(), "1.3.6.1.6.3.1.1.4.1.0");
  EXPECT_EQ(OidToText(c.Bindings()[1].Value().value.oid), "1.3.6.1.6.3.1.1.5.3");
  EXPECT_EQ(c.Bindings()[3].OidText(), "1.3.6.1.6.3.18.1.3.0");
  EXPECT_EQ(c.Bindings()[5].OidText(), "1.3.6.1.6.3.1.1.4.3.0");
  converted->close();

  // With an SNMPv1 profile Get Bulk and Inform are off, Trap stays on.
  auto *v1 = new TFormSnmpMultiQuery();
  v1->Model().ap.dwFSnmpProtocolVersion = SPV_SNMPv1;
  v1->show();
  EXPECT_TRUE(v1->Model().OperationEnabled(167));
  EXPECT_FALSE(v1->Model().OperationEnabled(160));
  v1->Model().SetOperation(167);
  EXPECT_TRUE(v1->PanelTrapData->isVisible());
  // A double click on the trap panel's labels opens the trap parameters.
  for (QLabel *label : v1->PanelTrapData->findChildren<QLabel *>()) {
    QString opened;
    kxtest::WhenModalShown([&](QWidget *w) {
      opened = w->windowTitle();
      static_cast<QDialog *>(w)->reject();
    });
    QTest::mouseDClick(label, Qt::LeftButton);
    EXPECT_FALSE(opened.isEmpty()) << label->text().toStdString();
  }
  v1->Model().SetOperation(160);
  EXPECT_FALSE(v1->PanelTrapData->isVisible());
  v1->close();
}

// An operation the agent's version cannot carry (an Inform chosen under
// SNMPv2c, then SNMPv1) turns the operation button off, and its drop-down
// stays usable to choose another.
TEST_F(MultiWindowsTest, AnOperationTheVersionCannotCarryLeavesTheOthersToChoose) {
  auto *window = new TFormSnmpMultiQuery();
  TMultiQueryModel &m = window->Model();
  m.ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  m.AddInitialObject("1.3.6.1.2.1.1.4", "0", SNMP_SYNTAX_OCTETS, std::string("ops"));
  window->show();
  m.SetOperation(166);
  m.ap.dwFSnmpProtocolVersion = SPV_SNMPv1;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->SpeedButtonOperation->isEnabled(); }, 5000));
  ASSERT_TRUE(window->SpeedButtonOperationCombo->isEnabled());
  // The drop-down's items, as it opens, follow the button's rule.
  const auto enabledItems = [window] {
    emit window->PopupMenuOperation->aboutToShow();
    QStringList items;
    for (QAction *a : window->PopupMenuOperation->actions())
      if (!a->isSeparator() && a->isEnabled()) items << a->text().remove('&');
    return items;
  };
  EXPECT_EQ(enabledItems(), (QStringList{"Get", "Get Next", "Set", "Trap"}));
  m.ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  EXPECT_EQ(enabledItems(), (QStringList{"Get", "Get Next", "Get Bulk", "Set", "Trap", "Inform"}));
  m.ap.dwFSnmpProtocolVersion = SPV_SNMPv1;
  QAction *trap = nullptr;
  for (QAction *a : window->PopupMenuOperation->actions())
    if (a->text().remove('&') == "Trap") trap = a;
  ASSERT_NE(trap, nullptr);
  ASSERT_TRUE(trap->isEnabled());
  trap->trigger();
  EXPECT_EQ(m.Operation(), 167);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->SpeedButtonOperation->isEnabled(); }, 5000));
  window->close();
  delete window;
}

// "Go to Korinex Vantage" of both windows brings the main window to the
// front.
TEST_F(MultiWindowsTest, GoToMainButtonsBringTheMainWindowToTheFront) {
  int toFront = 0;
  SetMibNodeMainToFront([&toFront] { ++toFront; });
  for (QWidget *window :
       {static_cast<QWidget *>(new TFormSnmpMultiQuery()), static_cast<QWidget *>(new TFormSnmpMultiSet())}) {
    window->show();
    QToolButton *button = nullptr;
    for (QToolButton *b : window->findChildren<QToolButton *>())
      if (b->toolTip() == "Go to Korinex Vantage") button = b;
    ASSERT_NE(button, nullptr);
    const int before = toFront;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(toFront, before + 1);
    window->close();
  }
  SetMibNodeMainToFront(nullptr);
}

// Each operation row shows its kind's picture beside the check box and its
// status mark in the Status cell; an idle operation shows no mark and a
// running one the pending animation.
TEST_F(MultiWindowsTest, OperationRowsShowTheKindAndTheStatusMark) {
  RegisterVantageImages();
  kx::qt::ImageList actions, marks, pending;
  ASSERT_TRUE(LoadImageListFromResource(actions, "ACTIONS_IMAGE_LIST_MODERN", 0x008080));
  ASSERT_TRUE(LoadImageListFromResource(marks, "STATUS_CENTER_IMAGE_LIST_MODERN", 0x008080));
  ASSERT_TRUE(LoadImageListFromResource(pending, "PENDING_IMAGE_LIST", 0x008080));
  const auto picture = [](const QIcon &icon) { return icon.pixmap(16, 16).toImage(); };
  const struct {
    TSnmpMultiSetOperation kind;
    TSnmpMultiSetStatus status;
    bool binding;
    int kindImage;
    int mark;  // -1 none, -2 the pending animation
  } cases[] = {
      {SMSO_OPERATION_GET, SMSS_SET_FINISHED_SUCCESS, true, 39, 3},
      {SMSO_OPERATION_GETNEXT, SMSS_SET_FINISHED_ERROR, true, 40, 1},
      {SMSO_OPERATION_GETBULK, SMSS_SET_FINISHED_TIMEOUT, true, 41, 1},
      {SMSO_OPERATION_SET, SMSS_SET_IDLE, true, 42, -1},
      {SMSO_OPERATION_V1TRAP, SMSS_SET_IDLE, true, 43, 0},  // not sent by SNMPv2c
      {SMSO_OPERATION_TRAP, SMSS_SET_IDLE, false, 44, 2},
      {SMSO_OPERATION_INFORM, SMSS_SET_PENDING, true, 45, -2},
      {SMSO_OPERATION_TIMER, SMSS_SET_FINISHED_SUCCESS, false, 67, 3},
  };
  auto *window = new TFormSnmpMultiSet();
  window->ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  window->show();
  for (const auto &c : cases) {
    window->SetsList.push_back(std::make_unique<TSnmpMultiSetDescriptor>());
    window->SetsList.back()->nSetOperation = c.kind;
    window->SetsList.back()->nSetStatus = c.status;
    smiUINT32 arcs[] = {1, 3, 6, 1, 2, 1, 1, 5, 0};
    smiVALUE null{};
    null.syntax = SNMP_SYNTAX_NULL;
    if (c.binding) window->SetsList.back()->AddBinding(smiOID{9, arcs}, null, true);
  }
  window->RefreshOperationsList();
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    const auto &c = cases[i];
    SCOPED_TRACE(testing::Message() << "row " << i);
    QTreeWidgetItem *item = window->ListViewSets->topLevelItem(i);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(OperationKindImage(c.kind), c.kindImage);
    EXPECT_EQ(picture(item->icon(0)), picture(actions.Icon(c.kindImage)));
    if (c.mark == -1) {
      EXPECT_TRUE(item->icon(1).isNull());
    } else if (c.mark == -2) {
      ASSERT_FALSE(item->icon(1).isNull());
      bool frame = false;
      for (int f = 0; f < pending.Count(); ++f)
        frame = frame || picture(item->icon(1)) == picture(pending.Icon(f));
      EXPECT_TRUE(frame);
    } else {
      EXPECT_EQ(picture(item->icon(1)), picture(marks.Icon(c.mark)));
    }
  }
  delete window;
}

// The x of the first place in area where the picture is painted over the
// area's background, -1 when it is nowhere.
int FindPicture(const QImage &shot, const QRect &area, const QImage &picture) {
  const QImage s = shot.convertToFormat(QImage::Format_ARGB32);
  // The panel's background: its inner right edge, where nothing is drawn.
  QImage p(picture.size(), QImage::Format_ARGB32);
  p.fill(s.pixel(area.right(), area.center().y()));
  QPainter(&p).drawImage(0, 0, picture);
  const QImage alpha = picture.convertToFormat(QImage::Format_ARGB32);
  const auto near = [](QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 3 && std::abs(qGreen(a) - qGreen(b)) <= 3 &&
           std::abs(qBlue(a) - qBlue(b)) <= 3;
  };
  for (int x = area.left(); x + p.width() <= area.right() + 1; ++x)
    for (int y = area.top(); y + p.height() <= area.bottom() + 1; ++y) {
      bool same = true, any = false;
      for (int py = 0; same && py < p.height(); ++py)
        for (int px = 0; same && px < p.width(); ++px) {
          if (qAlpha(alpha.pixel(px, py)) == 0) continue;
          any = true;
          same = near(p.pixel(px, py), s.pixel(x + px, y + py));
        }
      if (same && any) return x;
    }
  return -1;
}

// Status panel 3 shows the enabled and disabled figures each after the
// check box the rows show, panel 4 the succeeded, failed, no-bindings and
// incompatible figures each after its status mark, in that order.
TEST_F(MultiWindowsTest, CountsPanelsShowEachFigureAfterItsPicture) {
  RegisterVantageImages();
  kx::qt::ImageList marks;
  ASSERT_TRUE(LoadImageListFromResource(marks, "STATUS_CENTER_IMAGE_LIST_MODERN", 0x008080));
  const struct {
    TSnmpMultiSetOperation kind;
    TSnmpMultiSetStatus status;
    bool binding, enabled;
  } operations[] = {
      {SMSO_OPERATION_GET, SMSS_SET_FINISHED_SUCCESS, true, true},
      {SMSO_OPERATION_GETNEXT, SMSS_SET_FINISHED_ERROR, true, true},
      {SMSO_OPERATION_GETBULK, SMSS_SET_FINISHED_TIMEOUT, true, false},
      {SMSO_OPERATION_SET, SMSS_SET_IDLE, true, true},
      {SMSO_OPERATION_V1TRAP, SMSS_SET_IDLE, true, true},  // not sent by SNMPv2c
      {SMSO_OPERATION_TRAP, SMSS_SET_IDLE, false, false},
      {SMSO_OPERATION_INFORM, SMSS_SET_PENDING, true, true},
      {SMSO_OPERATION_TIMER, SMSS_SET_FINISHED_SUCCESS, false, true},
  };
  auto *window = new TFormSnmpMultiSet();
  window->ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  for (const auto &o : operations) {
    auto op = std::make_unique<TSnmpMultiSetDescriptor>();
    op->nSetOperation = o.kind;
    op->nSetStatus = o.status;
    op->FChecked = o.enabled;
    smiUINT32 arcs[] = {1, 3, 6, 1, 2, 1, 1, 5, 0};
    smiVALUE null{};
    null.syntax = SNMP_SYNTAX_NULL;
    if (o.binding) op->AddBinding(smiOID{9, arcs}, null, true);
    window->SetsList.push_back(std::move(op));
  }
  window->RefreshOperationsList();
  EXPECT_EQ(window->StatusCounts(3), (std::vector<TOperationCount>{{Qt::Checked, 6}, {Qt::Unchecked, 2}}));
  EXPECT_EQ(window->StatusCounts(4), (std::vector<TOperationCount>{{kOperationMarkSuccess, 2},
                                                                   {kOperationMarkError, 2},
                                                                   {kOperationMarkNoBindings, 1},
                                                                   {kOperationMarkIncompatible, 1}}));
  // In words for what reads the panels.
  EXPECT_EQ(window->StatusBar1->PanelText(3), "Enabled: 6  Disabled: 2");
  EXPECT_EQ(window->StatusBar1->PanelText(4), "OK: 2  Failed: 2  No bindings: 1  Incompatible: 1");

  // The pictures are painted in the panels, left to right in the figures'
  // order; the check boxes are the list's own.
  const QImage shot = window->StatusBar1->grab().toImage();
  const auto checkBox = [&](bool on) {
    QImage box(16, 16, QImage::Format_ARGB32_Premultiplied);
    box.fill(Qt::transparent);
    QPainter painter(&box);
    QStyle *style = window->ListViewSets->style();
    QStyleOptionViewItem option;
    option.initFrom(window->ListViewSets);
    const int w = std::min(16, style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, window->ListViewSets));
    const int h = std::min(16, style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, window->ListViewSets));
    option.rect = QRect((16 - w) / 2, (16 - h) / 2, w, h);
    option.state |= on ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &option, &painter, window->ListViewSets);
    return box;
  };
  const QImage pictures3[] = {checkBox(true), checkBox(false)};
  ASSERT_NE(pictures3[0], pictures3[1]);
  for (int panel : {3, 4}) {
    SCOPED_TRACE(testing::Message() << "panel " << panel);
    const QRect area = window->StatusBar1->PanelRect(panel);
    int last = area.left() - 1;
    for (const TOperationCount &c : window->StatusCounts(panel)) {
      SCOPED_TRACE(testing::Message() << "picture " << c.picture);
      const QImage picture =
          panel == 3 ? pictures3[c.picture == Qt::Checked ? 0 : 1] : marks.Pixmap(c.picture).toImage();
      const int x =
          FindPicture(shot, QRect(last + 1, area.top(), area.right() - last, area.height()), picture);
      ASSERT_GT(x, last);
      last = x + picture.width() - 1;
    }
  }
  delete window;
}

// The commands both windows share with the other tool windows show the
// pictures those windows show for them; the SNMPv1 trap parameters show no
// warning sign.
TEST_F(MultiWindowsTest, SharedCommandsShowTheSharedPictures) {
  RegisterVantageImages();
  kx::qt::ImageList actions, buttons;
  ASSERT_TRUE(LoadImageListFromResource(actions, "ACTIONS_IMAGE_LIST_MODERN", 0x808080));
  ASSERT_TRUE(LoadImageListFromResource(buttons, "BUTTONS_IMAGE_LIST_MODERN", 0x808080));
  const auto picture = [](const QIcon &icon) { return icon.pixmap(16, 16).toImage(); };
  const struct {
    const char *hint;
    const kx::qt::ImageList &images;
    int image;
  } cases[] = {
      {"SNMP Protocol Preferences", actions, aiProtocolPreferences},
      {"Agent Profiles", actions, aiAgentProfiles},
      {"Go to Korinex Vantage", buttons, 7},
      {"SNMPv1 Trap Preferences", buttons, 12},
  };
  std::unique_ptr<QWidget> windows[] = {std::make_unique<TFormSnmpMultiQuery>(),
                                        std::make_unique<TFormSnmpMultiSet>()};
  for (const auto &window : windows) {
    for (const auto &c : cases) {
      SCOPED_TRACE(c.hint);
      QToolButton *button = nullptr;
      for (QToolButton *b : window->findChildren<QToolButton *>())
        if (b->toolTip() == c.hint) button = b;
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(picture(button->icon()), picture(c.images.Icon(c.image)));
    }
  }
}

// The load question offers Save and Save and append for a modified list;
// both save first, and a save that did not happen keeps the operations.
TEST_F(MultiWindowsTest, OperationsWindowLoadQuestionSavesFirst) {
  auto *window = new TFormSnmpMultiSet();
  window->ap.sFAgentAddress = "127.0.0.1";
  window->show();
  for (int i = 0; i < 2; ++i) {
    window->SetsList.push_back(std::make_unique<TSnmpMultiSetDescriptor>());
    smiUINT32 arcs[] = {1, 3, 6, 1, 2, 1, 1, 5, 0};
    smiVALUE null{};
    null.syntax = SNMP_SYNTAX_NULL;
    window->SetsList.back()->AddBinding(smiOID{9, arcs}, null, true);
  }
  window->RefreshOperationsList();
  using Mode = TFormSnmpMultiSet::TLoadMode;
  struct Case {
    bool modified;
    int choice;
    bool fileGiven;
    std::vector<int> offered;
    bool proceeds;
    Mode mode;
    bool saved;
  };
  const Case cases[] = {
      {false, 101, false, {100, 101}, true, Mode::Append, false},
      {true, 100, false, {100, 101, 102, 103}, true, Mode::Overwrite, false},
      {true, 102, true, {100, 101, 102, 103}, true, Mode::Overwrite, true},
      {true, 102, false, {100, 101, 102, 103}, true, Mode::Append, false},  // no save: kept
      {true, 103, true, {100, 101, 102, 103}, true, Mode::Append, true},
      {true, kx::qt::IDCANCEL, false, {100, 101, 102, 103}, false, Mode::Overwrite, false},
  };
  const std::string saved = Path("asked.mofx").string();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.choice);
    std::filesystem::remove(saved);
    window->SetModified(c.modified);
    std::vector<int> offered;
    window->RunTaskDialog = [&](const kx::qt::TaskDialogSpec &spec) {
      for (const auto &b : spec.buttons) offered.push_back(b.id);
      return c.choice;
    };
    SetFileDialogRunner([&](TFileDialogComponent &dialog, QWidget *, bool) {
      dialog.FileName = QString::fromStdString(saved);
      return c.fileGiven;
    });
    Mode mode = Mode::Overwrite;
    EXPECT_EQ(window->AskLoadMode(&mode), c.proceeds);
    SetFileDialogRunner(nullptr);
    EXPECT_EQ(offered, c.offered);
    if (c.proceeds) EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(std::filesystem::exists(saved), c.saved);
  }
  window->SetModified(false);
  window->close();
}

TEST_F(MultiWindowsTest, OperationsWindowFilesAndNextError) {
  auto *window = new TFormSnmpMultiSet();
  std::vector<QString> errors;
  window->ShowError = [&](const QString &t) { errors.push_back(t); };
  window->ap.sFAgentAddress = "127.0.0.1";
  window->show();
  for (int i = 0; i < 3; ++i) {
    window->SetsList.push_back(std::make_unique<TSnmpMultiSetDescriptor>());
    window->SetsList.back()->sName = "op " + std::to_string(i);
    smiUINT32 arcs[] = {1, 3, 6, 1, 2, 1, 1, 5, 0};
    smiOID oid{9, arcs};
    smiVALUE null{};
    null.syntax = SNMP_SYNTAX_NULL;
    window->SetsList.back()->AddBinding(oid, null, true);
  }
  window->SetsList[1]->nSetStatus = SMSS_SET_FINISHED_TIMEOUT;
  window->RefreshOperationsList();
  window->SelectIndex(0);
  EXPECT_TRUE(window->SpeedButtonNextError->isEnabled());
  QTest::mouseClick(window->SpeedButtonNextError, Qt::LeftButton);
  EXPECT_EQ(window->SelectedIndex(), 1);
  EXPECT_EQ(window->ListViewSets->topLevelItem(1)->text(1), "Timeout");
  // A successful save sets the file name; Overwrite with a wrong file changes nothing.
  const QString file = QString::fromStdString(Path("Ops.MOFX").string());
  window->SetModified(true);
  ASSERT_TRUE(window->SaveFile(file));
  EXPECT_FALSE(window->Modified());
  EXPECT_TRUE(window->windowTitle().endsWith(" - " + file)) << window->windowTitle().toStdString();
  std::ofstream(Path("bindings.mvbx"))
      << "<?xml version=\"1.0\"?><korinex_vantage_multiple_variable_bindings "
         "version=\"1.0\"><general/><messages/></korinex_vantage_multiple_variable_bindings>";
  EXPECT_FALSE(window->LoadFile(QString::fromStdString(Path("bindings.mvbx").string()),
                                TFormSnmpMultiSet::TLoadMode::Overwrite));
  EXPECT_EQ(window->SetsList.size(), 3u);
  EXPECT_EQ(window->sFileName, file.toStdString());
  ASSERT_TRUE(window->LoadFile(file, TFormSnmpMultiSet::TLoadMode::Append));
  EXPECT_EQ(window->SetsList.size(), 6u);
  EXPECT_TRUE(window->Modified());
  ASSERT_TRUE(window->LoadFile(file, TFormSnmpMultiSet::TLoadMode::Overwrite));
  EXPECT_EQ(window->SetsList.size(), 3u);
  EXPECT_FALSE(window->Modified());
  // Closing a modified list with a file name asks; Cancel keeps it open.
  int asked = 0;
  window->AskSave = [&](const QString &text) {
    EXPECT_EQ(text, "SNMP Multiple Operations has changed. Save?");
    ++asked;
    return static_cast<int>(QMessageBox::Cancel);
  };
  window->SetModified(true);
  EXPECT_FALSE(window->close());
  EXPECT_EQ(asked, 1);
  window->AskSave = [](const QString &) { return static_cast<int>(QMessageBox::No); };
  EXPECT_TRUE(window->close());

  // A changed list that was never saved is asked about too: Yes saves it
  // through the file dialog, whose Cancel keeps the window open.
  auto *fresh = new TFormSnmpMultiSet();
  fresh->ap.sFAgentAddress = "127.0.0.1";
  fresh->show();
  fresh->SetsList.push_back(std::make_unique<TSnmpMultiSetDescriptor>());
  fresh->SetsList.back()->sName = "unsaved";
  fresh->RefreshOperationsList();
  fresh->SetModified(true);
  int questions = 0;
  fresh->AskSave = [&](const QString &) {
    ++questions;
    return static_cast<int>(QMessageBox::Yes);
  };
  const std::string unsaved = Path("unsaved.mofx").string();
  bool chooseFile = false;
  SetFileDialogRunner([&](TFileDialogComponent &dialog, QWidget *, bool save) {
    EXPECT_TRUE(save);
    if (!chooseFile) return false;
    dialog.FileName = QString::fromStdString(unsaved);
    return true;
  });
  EXPECT_FALSE(fresh->close());
  EXPECT_TRUE(fresh->isVisible());
  EXPECT_FALSE(std::filesystem::exists(unsaved));
  chooseFile = true;
  EXPECT_TRUE(fresh->close());
  SetFileDialogRunner(nullptr);
  EXPECT_EQ(questions, 2);
  EXPECT_TRUE(std::filesystem::exists(unsaved));
  EXPECT_EQ(fresh->sFileName, unsaved);
}

// The agent's error index counts only the bindings that were sent: the rows
// marked in red in the request list are the checked ones from the blamed
// binding on, whatever unchecked rows lie between them.
TEST_F(MultiWindowsTest, OperationsWindowBlamesTheSentBindingTheErrorIndexNames) {
  struct Case {
    std::vector<bool> checked;
    int32_t errorIndex;
    std::vector<bool> red;
  };
  const Case cases[] = {
      {{false, true, true}, 2, {false, false, true}},
      {{false, true, true}, 1, {false, true, true}},
      {{true, false, true}, 2, {false, false, true}},
      {{true, true, false}, 1, {true, true, false}},
      {{false, true, false, true}, 0, {false, true, false, true}},
  };
  auto *window = new TFormSnmpMultiSet();
  window->ap.sFAgentAddress = "127.0.0.1";
  window->show();
  for (const Case &c : cases) {
    window->SetsList.clear();
    auto op = std::make_unique<TSnmpMultiSetDescriptor>();
    op->nSetOperation = SMSO_OPERATION_SET;
    for (size_t i = 0; i < c.checked.size(); ++i) {
      smiUINT32 arcs[] = {1, 3, 6, 1, 2, 1, 1, static_cast<smiUINT32>(4 + i), 0};
      smiOID oid{9, arcs};
      smiVALUE value{};
      value.syntax = SNMP_SYNTAX_INT;
      op->AddBinding(oid, value, c.checked[i]);
    }
    op->nErrorStatus = 7;  // wrongType
    op->nErrorIndex = c.errorIndex;
    op->nSetStatus = SMSS_SET_FINISHED_ERROR;
    window->SetsList.push_back(std::move(op));
    window->RefreshOperationsList();
    window->SelectIndex(0);
    ASSERT_EQ(window->ListViewBindings->topLevelItemCount(), static_cast<int>(c.red.size()));
    for (size_t i = 0; i < c.red.size(); ++i)
      EXPECT_EQ(window->ListViewBindings->topLevelItem(static_cast<int>(i))->foreground(0).color() == Qt::red,
                c.red[i])
          << "index " << c.errorIndex << " row " << i;
  }
  window->SetModified(false);
  window->close();
}

// A damaged operations file is loaded as far as it can be read, said so, and
// not taken as the list's own file (a save under its name would cut it
// down); a run cannot start while a snapshot is being read into the list.
TEST_F(MultiWindowsTest, OperationsWindowLoadsDamagedFilesAndSnapshotsSafely) {
  auto *window = new TFormSnmpMultiSet();
  std::vector<QString> errors;
  window->ShowError = [&](const QString &t) { errors.push_back(t); };
  window->ap.sFAgentAddress = "127.0.0.1";
  window->show();
  const std::string job =
      "<job><general><name>J</name><operation>get</operation></general><pdu><pdu_type>get</pdu_type>"
      "<objects><object><vb oid=\"1.3.6.1.2.1.1.5.0\" "
      "syntax=\"null\">null</vb></object></objects></pdu></job>";
  const std::filesystem::path damaged = Path("damaged.mofx");
  std::ofstream(damaged) << "<?xml version=\"1.0\"?>\n<korinex_vantage_multiple_operation version=\"1.0\">"
                            "<general/><jobs>"
                         << job << job
                         << "<job><general><name>cut</name><operation>get</operation></general></job>" << job
                         << "</jobs></korinex_vantage_multiple_operation>\n";
  window->sFileName = "/somewhere/else.mofx";
  ASSERT_TRUE(
      window->LoadFile(QString::fromStdString(damaged.string()), TFormSnmpMultiSet::TLoadMode::Overwrite));
  EXPECT_EQ(window->SetsList.size(), 2u);
  EXPECT_EQ(errors,
            std::vector<QString>{QString::fromStdString(
                "File " + damaged.string() + " could be read only in part: 2 operations were read.")});
  EXPECT_TRUE(window->sFileName.empty());
  EXPECT_TRUE(window->Modified());
  EXPECT_FALSE(window->windowTitle().contains("damaged.mofx")) << window->windowTitle().toStdString();
  // A whole file is the list's own.
  const std::filesystem::path whole = Path("whole.mofx");
  std::ofstream(whole) << "<?xml version=\"1.0\"?>\n<korinex_vantage_multiple_operation version=\"1.0\">"
                          "<general/><jobs>"
                       << job << "</jobs></korinex_vantage_multiple_operation>\n";
  errors.clear();
  ASSERT_TRUE(
      window->LoadFile(QString::fromStdString(whole.string()), TFormSnmpMultiSet::TLoadMode::Overwrite));
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(window->sFileName, whole.string());
  EXPECT_FALSE(window->Modified());

  // While a snapshot is read the window takes events: Refresh and the lists
  // are out of use then, and back afterwards.
  const std::filesystem::path snapshot = Path("many_rows.asfx");
  {
    std::ofstream out(snapshot);
    out << "<?xml version=\"1.0\"?>\n<korinex_vantage_agent_snapshot version=\"1.0\"><general>"
           "<number_of_objects>200</number_of_objects></general><objects>";
    for (int i = 1; i <= 200; ++i)
      out << "<object idx=\"" << i << "\"><vb oid=\"1.3.6.1.4.1.99999." << i
          << ".0\" syntax=\"octets\" vformat=\"asc\" vsize=\"1\">x</vb></object>";
    out << "</objects></korinex_vantage_agent_snapshot>\n";
  }
  ASSERT_TRUE(window->SpeedButtonRefresh->isEnabled());
  int looks = 0;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    ++looks;
    EXPECT_FALSE(window->SpeedButtonRefresh->isEnabled());
    EXPECT_FALSE(window->SpeedButtonLoad->isEnabled());
    EXPECT_FALSE(window->ListViewSets->isEnabled());
    window->SpeedButtonRefresh->click();  // does nothing while disabled
    watcher.stop();
  });
  watcher.start(0);
  ASSERT_TRUE(
      window->LoadFile(QString::fromStdString(snapshot.string()), TFormSnmpMultiSet::TLoadMode::Append));
  watcher.stop();
  EXPECT_EQ(looks, 1);
  EXPECT_EQ(window->SetsList.size(), 201u);
  EXPECT_NE(window->Run().State(), MSS_WORKING);
  EXPECT_TRUE(window->SpeedButtonRefresh->isEnabled());
  EXPECT_TRUE(window->ListViewSets->isEnabled());
  EXPECT_TRUE(window->ListViewBindings->isEnabled());

  // The v1 trap fields are saved with the operation: changing them in their
  // dialog marks the list modified.
  window->SetsList[0]->nSetOperation = SMSO_OPERATION_V1TRAP;
  window->RefreshOperationsList();
  window->SelectIndex(0);
  window->SetModified(false);
  ASSERT_TRUE(window->SpeedButtonTrapParameters->isEnabled());
  QTimer::singleShot(0, [] {
    if (auto *dialog = dynamic_cast<TSnmpTrapProtocolPreferencesDlg *>(QApplication::activeModalWidget())) {
      dialog->ComboBoxTrapType->setCurrentIndex(3);
      dialog->accept();
    }
  });
  window->SpeedButtonTrapParameters->click();
  EXPECT_EQ(window->SetsList[0]->nFSnmpV1TrapGenericTrap, 3);
  EXPECT_TRUE(window->Modified());
  window->SetModified(false);
  window->close();
}

QAction *MenuItem(QMenu *menu, const QString &text) {
  for (QAction *a : menu->actions()) {
    if (a->text() == text) return a;
    if (a->menu())
      if (QAction *inner = MenuItem(a->menu(), text)) return inner;
  }
  return nullptr;
}

// The bindings list's menu and keys: Copy, the operations sent at once,
// the editing commands enabled by the row under the mouse; Delete, Insert
// and Space on the selected row.
TEST_F(MultiWindowsTest, BindingsListMenuAndKeys) {
  kxtest::LoopbackUdpSocket agent;
  auto *window = BindingsWindowFor("127.0.0.1", agent.Port());
  TMultiQueryModel &m = window->Model();
  for (const char *oid : {"1.3.6.1.2.1.1.4", "1.3.6.1.2.1.1.5", "1.3.6.1.2.1.1.6"})
    m.AddInitialObject(oid, "0", SNMP_SYNTAX_OCTETS, std::string("x"));
  window->show();
  window->ComboBoxRSnmpAgent->setEditText("127.0.0.1");
  QMenu *menu = window->PopupMenuListViewBindings;
  QStringList texts;
  for (QAction *a : menu->actions())
    if (!a->isSeparator()) texts << a->text();
  EXPECT_EQ(texts, (QStringList{"Copy", "Get", "Get Next", "Get Bulk", "Set", "Trap", "Inform", "New", "Edit",
                                "Delete", "Delete All", "Move Up", "Move Down", "Properties"}));
  auto enabled = [&](const char *text) { return MenuItem(menu, text)->isEnabled(); };
  window->UpdateBindingsMenu(-1);
  for (const char *text : {"Edit", "Delete", "Move Up", "Move Down", "Properties"})
    EXPECT_FALSE(enabled(text)) << text;
  EXPECT_TRUE(enabled("Copy"));
  EXPECT_TRUE(enabled("Get Bulk"));
  window->UpdateBindingsMenu(2);
  EXPECT_TRUE(enabled("Edit"));
  EXPECT_TRUE(enabled("Move Up"));
  EXPECT_FALSE(enabled("Move Down"));
  MenuItem(menu, "Move Up")->trigger();
  EXPECT_EQ(window->ListViewBindings->topLevelItem(1)->text(0).toStdString().find("1.3.6.1.2.1.1.6"), 0u);
  // Copy puts the whole list on the clipboard.
  MenuItem(menu, "Copy")->trigger();
  const QString copied = QApplication::clipboard()->text();
  EXPECT_TRUE(copied.contains("1.3.6.1.2.1.1.4.0") && copied.contains("1.3.6.1.2.1.1.6.0"))
      << copied.toStdString();
  // An operation of the menu goes out at once and becomes the window's.
  MenuItem(menu, "Get Next")->trigger();
  EXPECT_FALSE(agent.Receive(5000).empty()) << "the Get Next was not sent";
  EXPECT_EQ(m.Operation(), 161);
  m.Abort();

  // Delete removes the selected row and selects the one now in its place,
  // or the last.
  QTreeWidget *list = window->ListViewBindings;
  list->setFocus();
  list->setCurrentItem(list->topLevelItem(0));
  QTest::keyClick(list, Qt::Key_Delete);
  ASSERT_EQ(m.Bindings().size(), 2u);
  EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), 0);
  list->setCurrentItem(list->topLevelItem(1));
  QTest::keyClick(list, Qt::Key_Delete);
  ASSERT_EQ(m.Bindings().size(), 1u);
  EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), 0);
  // Insert opens the OID and value dialog empty, Space with the selected row.
  QString shownOid = "unset";
  auto answer = [&shownOid] {
    if (auto *dialog = dynamic_cast<TPromptForOidMiniDialog *>(QApplication::activeModalWidget())) {
      shownOid = dialog->ComboBoxOid->currentText();
      dialog->reject();
    }
  };
  QTimer::singleShot(0, answer);
  QTest::keyClick(list, Qt::Key_Insert);
  EXPECT_TRUE(shownOid.isEmpty()) << shownOid.toStdString();
  QTimer::singleShot(0, answer);
  QTest::keyClick(list, Qt::Key_Space);
  EXPECT_TRUE(shownOid.startsWith("1.3.6.1.2.1.1.6")) << shownOid.toStdString();
  EXPECT_EQ(m.Bindings().size(), 1u);
  m.MarkModified(false);
  window->close();
}

std::vector<std::string> Names(const TFormSnmpMultiSet &window) {
  std::vector<std::string> names;
  for (const auto &op : window.SetsList) names.push_back(op->sName);
  return names;
}

TEST_F(MultiWindowsTest, OperationsWindowMenuCommands) {
  auto *window = new TFormSnmpMultiSet();
  window->ap.sFAgentAddress = "127.0.0.1";
  window->show();
  QMenu *menu = window->PopupMenuSets;
  auto run = [&](const QString &text) {
    window->UpdateOperationsMenu();
    QAction *action = MenuItem(menu, text);
    ASSERT_NE(action, nullptr) << text.toStdString();
    ASSERT_TRUE(action->isEnabled()) << text.toStdString();
    action->trigger();
  };
  // Appended with no selection, inserted before the selected row otherwise.
  run("New Operation");
  run("New Timer");
  EXPECT_EQ(Names(*window), (std::vector<std::string>{"New timer", "New operation"}));
  EXPECT_TRUE(window->windowTitle().endsWith(" *"));
  window->ListViewSets->clearSelection();
  run("New Operation");
  EXPECT_EQ(Names(*window), (std::vector<std::string>{"New timer", "New operation", "New operation"}));
  EXPECT_EQ(window->SelectedIndex(), 2);
  EXPECT_EQ(window->ListViewSets->topLevelItem(0)->text(2), "100 ms");
  // Move Up/Down follow the single selected row; the first cannot go up.
  window->SelectIndex(0);
  window->UpdateOperationsMenu();
  EXPECT_FALSE(MenuItem(menu, "Move Up")->isEnabled());
  run("Move Down");
  EXPECT_EQ(window->SetsList[1]->sName, "New timer");
  EXPECT_EQ(window->SelectedIndex(), 1);
  // A kind change leaves timers alone.
  window->ListViewSets->selectAll();
  run("Set");
  EXPECT_EQ(window->SetsList[0]->nSetOperation, SMSO_OPERATION_SET);
  EXPECT_EQ(window->SetsList[1]->nSetOperation, SMSO_OPERATION_TIMER);
  EXPECT_EQ(window->SetsList[2]->nSetOperation, SMSO_OPERATION_SET);
  run("Disable");
  for (const auto &op : window->SetsList) EXPECT_FALSE(op->FChecked);
  EXPECT_EQ(window->ListViewSets->topLevelItem(0)->checkState(0), Qt::Unchecked);
  // The counts panels are as wide as their pictures and figures.
  EXPECT_EQ(window->StatusCounts(3), (std::vector<TOperationCount>{{Qt::Checked, 0}, {Qt::Unchecked, 3}}));
  for (int panel : {3, 4}) {
    int wanted = 0;
    for (const TOperationCount &c : window->StatusCounts(panel))
      wanted += 16 + window->StatusBar1->fontMetrics().horizontalAdvance(QString::number(c.count));
    EXPECT_EQ(window->StatusCounts(panel).size(), panel == 3 ? 2u : 4u);
    EXPECT_GE(window->StatusBar1->PanelWidth(panel), wanted);
  }
  // Delete selects the row now at the lowest deleted position.
  window->ListViewSets->clearSelection();
  window->ListViewSets->topLevelItem(1)->setSelected(true);
  window->ListViewSets->topLevelItem(2)->setSelected(true);
  run("Delete");
  ASSERT_EQ(window->SetsList.size(), 1u);
  EXPECT_EQ(window->SelectedIndex(), 0);
  window->ListViewSets->clearSelection();
  window->UpdateOperationsMenu();
  EXPECT_FALSE(MenuItem(menu, "Delete")->isEnabled());
  // The request menu works on the selected operation's bindings, and each
  // command marks the list modified (the bindings are saved with it).
  window->SelectIndex(0);
  smiUINT32 arcs[] = {1, 3, 6, 1, 2, 1, 1, 4, 0};
  smiOID oid{9, arcs};
  smiVALUE null{};
  null.syntax = SNMP_SYNTAX_NULL;
  for (smiUINT32 sub : {4u, 5u, 6u}) {
    arcs[7] = sub;
    window->SetsList[0]->AddBinding(oid, null, true);
  }
  window->RefreshOperationsList();
  window->SelectIndex(0);
  window->SetModified(false);
  auto request = [&](int row, const QString &text) {
    window->UpdateBindingsMenu(row);
    QAction *action = MenuItem(window->PopupMenuBindings, text);
    ASSERT_NE(action, nullptr) << text.toStdString();
    ASSERT_TRUE(action->isEnabled()) << text.toStdString() << " " << row;
    window->SetModified(false);
    action->trigger();
    EXPECT_TRUE(window->Modified()) << text.toStdString();
  };
  auto arcsOf = [&] {
    std::vector<smiUINT32> subs;
    for (const auto &b : window->SetsList[0]->ListVbs) subs.push_back(b->FOid().ptr[7]);
    return subs;
  };
  window->UpdateBindingsMenu(-1);
  EXPECT_FALSE(MenuItem(window->PopupMenuBindings, "Delete")->isEnabled());
  window->UpdateBindingsMenu(2);
  EXPECT_FALSE(MenuItem(window->PopupMenuBindings, "Move Down")->isEnabled());
  request(0, "Move Down");
  EXPECT_EQ(arcsOf(), (std::vector<smiUINT32>{5, 4, 6}));
  EXPECT_EQ(window->ListViewBindings->currentItem(), window->ListViewBindings->topLevelItem(1));
  request(1, "Delete");
  EXPECT_EQ(arcsOf(), (std::vector<smiUINT32>{5, 6}));
  request(-1, "Disable All");
  EXPECT_FALSE(window->SetsList[0]->AnyBindings());
  EXPECT_EQ(window->ListViewSets->topLevelItem(0)->text(1), "No variable bindings.");
  request(-1, "Delete All");
  EXPECT_TRUE(window->SetsList[0]->ListVbs.empty());
  // A tree node without a database node: an error task message.
  std::vector<QString> errors;
  window->ShowError = [&](const QString &t) { errors.push_back(t); };
  std::vector<kx::qt::TaskDialogSpec> tasks;
  window->RunTaskDialog = [&](const kx::qt::TaskDialogSpec &spec) {
    tasks.push_back(spec);
    return static_cast<int>(kx::qt::IDOK);
  };
  EXPECT_FALSE(window->DropMibNode(nullptr, "Folder"));
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(tasks[0].title, "Multiple Operations");
  EXPECT_EQ(tasks[0].mainInstruction, "Invalid node is dropped to Multiple Operations.");
  EXPECT_EQ(tasks[0].content, "Node: [Folder]");
  EXPECT_EQ(tasks[0].icon, kx::qt::TaskIcon::Error);
  EXPECT_EQ(tasks[0].commonButtons, static_cast<unsigned>(kx::qt::TaskButtonOk));
  run("Delete All");
  EXPECT_TRUE(window->SetsList.empty());
  window->SetModified(false);
  window->close();
}

// The counts panels follow a change of one operation as its row does: a
// binding added with "New", the bindings disabled or deleted, a binding's
// check box, and a kind the profile's version cannot send.
TEST_F(MultiWindowsTest, CountsPanelsFollowTheBindingAndKindCommands) {
  auto *window = new TFormSnmpMultiSet();
  window->ap.sFAgentAddress = "127.0.0.1";
  window->ap.dwFSnmpProtocolVersion = SPV_SNMPv1;
  window->show();
  window->SetsList.push_back(std::make_unique<TSnmpMultiSetDescriptor>());
  window->RefreshOperationsList();
  window->SelectIndex(0);
  const auto panel4 = [&](int noBindings, int incompatible) {
    return std::vector<TOperationCount>{{kOperationMarkSuccess, 0},
                                        {kOperationMarkError, 0},
                                        {kOperationMarkNoBindings, noBindings},
                                        {kOperationMarkIncompatible, incompatible}};
  };
  ASSERT_EQ(window->StatusCounts(4), panel4(1, 0));
  const auto request = [&](const QString &text, int row = -1) {
    window->UpdateBindingsMenu(row);
    MenuItem(window->PopupMenuBindings, text)->trigger();
    QCoreApplication::processEvents();
  };
  kxtest::WhenModalShown([](QWidget *w) {
    auto *dialog = static_cast<TPromptForOidMiniDialog *>(w);
    dialog->ComboBoxOid->setEditText("1.3.6.1.2.1.1.5.0");
    dialog->SetRadioSyntax(SNMP_SYNTAX_OCTETS);
    dialog->ComboBoxValue->setEditText("name");
    dialog->accept();
  });
  request("New");
  ASSERT_EQ(window->SetsList[0]->ListVbs.size(), 1u);
  EXPECT_EQ(window->StatusCounts(4), panel4(0, 0)) << "New";
  request("Disable All");
  EXPECT_EQ(window->StatusCounts(4), panel4(1, 0)) << "Disable All";
  window->ListViewBindings->topLevelItem(0)->setCheckState(0, Qt::Checked);
  QCoreApplication::processEvents();
  EXPECT_EQ(window->StatusCounts(4), panel4(0, 0)) << "check box";
  window->EditOperationCell(0);
  ASSERT_NE(window->OperationEditor(), nullptr);
  emit window->OperationEditor()->activated(2);  // Get Bulk: not with SNMPv1
  EXPECT_EQ(window->ListViewSets->topLevelItem(0)->text(1), "Operation not compatible.");
  EXPECT_EQ(window->StatusCounts(4), panel4(0, 1)) << "kind";
  request("Delete", 0);
  EXPECT_EQ(window->StatusCounts(4), panel4(1, 1)) << "Delete";
  window->SetModified(false);
  window->close();
}

// The check boxes as a user clicks them: an operation's box changes the
// status bar's figures, a binding's box its operation's status, and a
// binding's box clicked again and again does not trip over the request list
// being filled again behind it.
TEST_F(MultiWindowsTest, OperationsWindowCheckBoxesClickedWithTheMouse) {
  auto *window = new TFormSnmpMultiSet();
  window->ap.sFAgentAddress = "127.0.0.1";
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  for (int i = 0; i < 2; ++i) (void)InsertNewOperation(window->SetsList, false);
  smiUINT32 arcs[] = {1, 3, 6, 1, 2, 1, 1, 4, 0};
  smiOID oid{9, arcs};
  smiVALUE null{};
  null.syntax = SNMP_SYNTAX_NULL;
  for (smiUINT32 sub : {4u, 5u}) {
    arcs[7] = sub;
    window->SetsList[0]->AddBinding(oid, null, true);
  }
  window->RefreshOperationsList();
  window->SelectIndex(0);
  auto clickBox = [](QTreeWidget *list, QTreeWidgetItem *item) {
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = list->visualItemRect(item);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
    QCoreApplication::processEvents();
  };
  EXPECT_EQ(window->StatusCounts(3), (std::vector<TOperationCount>{{Qt::Checked, 2}, {Qt::Unchecked, 0}}));
  EXPECT_FALSE(window->Modified());
  clickBox(window->ListViewSets, window->ListViewSets->topLevelItem(1));
  EXPECT_FALSE(window->SetsList[1]->FChecked);
  EXPECT_EQ(window->StatusCounts(3), (std::vector<TOperationCount>{{Qt::Checked, 1}, {Qt::Unchecked, 1}}));
  EXPECT_TRUE(window->Modified());  // the enabled flags are saved with the list
  window->SetModified(false);

  // The request list is not filled again while it is still handling the
  // click (it goes on using the clicked item afterwards).
  bool filled = false, clicked = false;
  int filledDuringChange = 0;
  QObject scope;  // the watchers go with this test's variables
  QObject::connect(window->ListViewBindings->model(), &QAbstractItemModel::modelReset, &scope,
                   [&] { filled = true; });
  QObject::connect(window->ListViewBindings, &QTreeWidget::itemChanged, &scope, [&](QTreeWidgetItem *, int) {
    if (!clicked) return;  // the first change after the click is the click's own
    clicked = false;
    if (filled) ++filledDuringChange;
  });
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    for (int row = 0; row < 2; ++row) {
      ASSERT_EQ(window->ListViewBindings->topLevelItemCount(), 2);
      filled = false;
      clicked = true;
      clickBox(window->ListViewBindings, window->ListViewBindings->topLevelItem(row));
    }
    const bool on = round % 2 == 1;
    EXPECT_EQ(window->SetsList[0]->AnyBindings(), on);
    EXPECT_EQ(window->ListViewSets->topLevelItem(0)->text(1), on ? "" : "No variable bindings.");
    EXPECT_EQ(window->ListViewBindings->topLevelItem(0)->checkState(0), on ? Qt::Checked : Qt::Unchecked);
  }
  EXPECT_EQ(filledDuringChange, 0);
  EXPECT_TRUE(window->Modified());
  window->SetModified(false);
  window->close();
}

TEST_F(MultiWindowsTest, OperationsWindowInPlaceEditor) {
  auto *window = new TFormSnmpMultiSet();
  std::vector<QString> errors;
  window->ShowError = [&](const QString &t) { errors.push_back(t); };
  window->ap.sFAgentAddress = "127.0.0.1";
  window->show();
  window->SetsList.push_back(std::make_unique<TSnmpMultiSetDescriptor>());
  window->SetsList.back()->nSetOperation = SMSO_OPERATION_TIMER;
  window->SetsList.push_back(std::make_unique<TSnmpMultiSetDescriptor>());
  window->RefreshOperationsList();
  struct TTyped {
    const char *text;
    int wait;
    const char *cell;
    bool refused;
  };
  const TTyped typed[] = {{"2500", 2500, "2.500 s", false},
                          {"2 s", 2500, "2.500 s", true},
                          {"999", 999, "999 ms", false},
                          {"-5", 999, "999 ms", true}};
  for (const TTyped &t : typed) {
    window->SetModified(false);
    errors.clear();
    window->EditOperationCell(0);
    QComboBox *editor = window->OperationEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isEditable());
    EXPECT_EQ(editor->count(), 5);
    editor->setEditText(t.text);
    QTest::keyClick(editor->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(window->OperationEditor(), nullptr);
    EXPECT_EQ(window->SetsList[0]->nMsTimeout, t.wait) << t.text;
    EXPECT_EQ(window->ListViewSets->topLevelItem(0)->text(2), t.cell) << t.text;
    EXPECT_TRUE(window->Modified()) << t.text;  // marked modified all the same
    EXPECT_EQ(errors, t.refused
                          ? std::vector<QString>{"Timeout not in miliseconds without additional characters!"}
                          : std::vector<QString>{})
        << t.text;
  }
  // A timer's list item sets the wait; another kind lists the seven kinds.
  window->EditOperationCell(0);
  emit window->OperationEditor()->activated(3);
  EXPECT_EQ(window->SetsList[0]->nMsTimeout, 1000);
  EXPECT_EQ(window->ListViewSets->topLevelItem(0)->text(2), "1 s ");
  window->EditOperationCell(1);
  QComboBox *editor = window->OperationEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(editor->isEditable());
  QStringList items;
  for (int i = 0; i < editor->count(); ++i) items << editor->itemText(i);
  EXPECT_EQ(items, (QStringList{"Get", "Get Next", "Get Bulk", "Trap (v1)", "Trap (v2)", "Inform", "Set"}));
  EXPECT_EQ(editor->currentText(), "Get");
  emit editor->activated(6);
  EXPECT_EQ(window->SetsList[1]->nSetOperation, SMSO_OPERATION_SET);
  EXPECT_EQ(window->ListViewSets->topLevelItem(1)->text(2), "Set");
  // Esc leaves the operation as it was.
  window->EditOperationCell(1);
  window->OperationEditor()->setCurrentIndex(0);
  QTest::keyClick(window->OperationEditor(), Qt::Key_Escape);
  EXPECT_EQ(window->OperationEditor(), nullptr);
  EXPECT_EQ(window->SetsList[1]->nSetOperation, SMSO_OPERATION_SET);
  QCoreApplication::processEvents();
  window->SetModified(false);
  window->close();
}

// The bindings window keeps its size, column widths and SNMPv1 trap
// parameters for the next one.
TEST_F(MultiWindowsTest, BindingsWindowKeepsItsLayoutAndTrapParameters) {
  auto *first = new TFormSnmpMultiQuery();
  first->show();
  first->resize(700, 380);
  first->ListViewBindings->setColumnWidth(0, 230);
  first->ListViewBindings->setColumnWidth(1, 95);
  first->Model().trap = {6, 42, "10.1.2.3", "1.3.6.1.4.1.32473.7", 900, false};
  ASSERT_TRUE(first->close());
  QCoreApplication::processEvents();
  auto *second = new TFormSnmpMultiQuery();
  EXPECT_EQ(second->size(), QSize(700, 380));
  EXPECT_EQ(second->ListViewBindings->columnWidth(0), 230);
  EXPECT_EQ(second->ListViewBindings->columnWidth(1), 95);
  const TV1TrapFields &t = second->Model().trap;
  EXPECT_EQ(t.nGenericTrap, 6);
  EXPECT_EQ(t.nSpecificTrap, 42);
  EXPECT_EQ(t.sAgentAddress, "10.1.2.3");
  EXPECT_EQ(t.sEnterpriseOid, "1.3.6.1.4.1.32473.7");
  EXPECT_EQ(t.dwTimeStamp, 900u);
  EXPECT_FALSE(t.bAutoTimeStamp);
  second->Model().trap = {};
  second->show();
  second->close();
  QCoreApplication::processEvents();
  (void)TRegistryIniFile::VantageSettings().EraseSection("Preferences\\MultiBindingQuery\\SNMPv1Trap");
}

TEST_F(MultiWindowsTest, OperationsWindowKeepsItsLayout) {
  auto *first = new TFormSnmpMultiSet();
  first->show();
  first->resize(640, 420);
  first->ListViewSets->setColumnWidth(0, 140);
  first->ListViewSets->setColumnWidth(2, 75);
  first->ListViewBindings->setColumnWidth(1, 95);
  first->ListViewBindingsResponses->setColumnWidth(0, 210);
  ASSERT_TRUE(first->close());
  QCoreApplication::processEvents();
  auto *second = new TFormSnmpMultiSet();
  second->show();
  EXPECT_EQ(second->size(), QSize(640, 420));
  EXPECT_EQ(second->ListViewSets->columnWidth(0), 140);
  EXPECT_EQ(second->ListViewSets->columnWidth(1), 50);  // never changed: the default
  EXPECT_EQ(second->ListViewSets->columnWidth(2), 75);
  EXPECT_EQ(second->ListViewBindings->columnWidth(1), 95);
  EXPECT_EQ(second->ListViewBindingsResponses->columnWidth(0), 210);
  second->close();
  QCoreApplication::processEvents();
  // The panes keep their sizes over openings (they used to shrink by the
  // splitter's margins each time).
  const auto stored = [] {
    const auto ini = TRegistryIniFile::VantageSettings();
    return std::make_pair(ini.ReadInteger("Preferences\\MultiOperations", "PanelOperationsWidth", -1),
                          ini.ReadInteger("Preferences\\MultiOperations", "PanelIBindingsHeight", -1));
  };
  const auto before = stored();
  EXPECT_GT(before.first, 0);
  for (int i = 0; i < 3; ++i) {
    auto *again = new TFormSnmpMultiSet();
    again->show();
    ASSERT_TRUE(again->close());
    QCoreApplication::processEvents();
    EXPECT_EQ(stored(), before) << "opening " << i;
  }
}

// The operations window's tool buttons follow the run: nothing starts, loads,
// saves or clears while a request is out, and only a run can be aborted.
// New protocol settings from the window's own buttons show in its status
// bar's indicator at once.
TEST_F(MultiWindowsTest, OperationsWindowIndicatorFollowsNewProtocolSettings) {
  auto *window = new TFormSnmpMultiSet();
  window->ap.sFAgentAddress = "127.0.0.1";
  window->ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  window->show();
  EXPECT_EQ(window->StatusBar1->Security().dwSnmpProtocolVersion(), SPV_SNMPv2c);
  window->Agent.dwFSnmpProtocolVersion = SPV_SNMPv1;
  ASSERT_TRUE(window->Agent.OnAgentPropertiesChanged);
  window->Agent.OnAgentPropertiesChanged(&window->Agent);
  EXPECT_EQ(window->ap.dwFSnmpProtocolVersion, SPV_SNMPv1);
  EXPECT_EQ(window->StatusBar1->Security().dwSnmpProtocolVersion(), SPV_SNMPv1);
  window->SetModified(false);
  EXPECT_TRUE(window->close());
}

// A run of traps takes the window's pending messages after each trap, so
// Abort pressed meanwhile stops it before the next one.
TEST_F(MultiWindowsTest, AbortActsBetweenTheTrapsOfARun) {
  kxtest::LoopbackUdpSocket receiver;
  SetNotificationPort(static_cast<uint32_t>(receiver.Port()));
  auto *window = new TFormSnmpMultiSet();
  window->ap.sFAgentAddress = "127.0.0.1";
  window->ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  window->show();
  smiUINT32 arcs[] = {1, 3, 6, 1, 2, 1, 1, 5, 0};
  smiVALUE null{};
  null.syntax = SNMP_SYNTAX_NULL;
  for (int i = 0; i < 3; ++i) {
    window->SetsList.push_back(std::make_unique<TSnmpMultiSetDescriptor>());
    window->SetsList.back()->nSetOperation = SMSO_OPERATION_TRAP;
    window->SetsList.back()->AddBinding(smiOID{9, arcs}, null, true);
  }
  window->RefreshOperationsList();
  QTimer::singleShot(0, window, [window] { QTest::mouseClick(window->SpeedButtonAbort, Qt::LeftButton); });
  QTest::mouseClick(window->SpeedButtonRefresh, Qt::LeftButton);
  EXPECT_FALSE(receiver.Receive(5000).empty()) << "the first trap did not leave";
  EXPECT_TRUE(receiver.Receive(500).empty()) << "a trap left after Abort";
  EXPECT_EQ(window->SetsList[0]->nSetStatus, SMSS_SET_FINISHED_SUCCESS);
  EXPECT_EQ(window->SetsList[1]->nSetStatus, SMSS_SET_IDLE);
  EXPECT_EQ(window->SetsList[2]->nSetStatus, SMSS_SET_IDLE);
  SetNotificationPort(0);
  window->SetModified(false);
  EXPECT_TRUE(window->close());
}

// The end of a run says how it ended in the messages panel, also when the
// list rebuilt at its end shows a selected operation.
TEST_F(MultiWindowsTest, OperationsWindowSaysTheRunWasAborted) {
  kxtest::LoopbackUdpSocket silent;
  TFormSnmpMultiSet *window = OperationsWindowWithAGet("127.0.0.1", silent.Port());
  window->RefreshOperationsList();
  for (const bool selected : {false, true}) {
    SCOPED_TRACE(selected ? "a row selected" : "no row selected");
    if (selected) window->SelectIndex(0);
    QTest::mouseClick(window->SpeedButtonRefresh, Qt::LeftButton);
    ASSERT_FALSE(silent.Receive(5000).empty()) << "the Get did not leave";
    QTest::mouseClick(window->SpeedButtonAbort, Qt::LeftButton);
    EXPECT_EQ(window->Run().State(), MSS_IDLE);
    EXPECT_EQ(window->StatusBar1->PanelText(5), "Operation aborted.");
  }
  window->SetModified(false);
  window->close();
}

// While a run works the counts panel follows its rows: the figures of the
// run before go when the run starts, and an operation that has succeeded is
// counted while the run waits on the next one.
TEST_F(MultiWindowsTest, OperationsWindowCountsFollowARunAsItGoes) {
  if (!SuiteAgent::Require()) return;
  TFormSnmpMultiSet *window = OperationsWindowWithAGet("127.0.0.1", SuiteAgent::Port());
  window->SetsList.push_back(std::make_unique<TSnmpMultiSetDescriptor>());
  window->SetsList.back()->nSetOperation = SMSO_OPERATION_TIMER;
  window->SetsList.back()->nMsTimeout = 60000;
  window->SetsList[0]->nSetStatus = SMSS_SET_FINISHED_ERROR;  // what a run before left
  window->SetsList[1]->nSetStatus = SMSS_SET_FINISHED_SUCCESS;
  window->RefreshOperationsList();
  const auto figures = [&] {
    const std::vector<TOperationCount> &c = window->StatusCounts(4);
    return std::make_pair(c.at(0).count, c.at(1).count);  // succeeded, failed
  };
  ASSERT_EQ(figures(), std::make_pair(1, 1));
  QTest::mouseClick(window->SpeedButtonRefresh, Qt::LeftButton);
  ASSERT_EQ(window->Run().State(), MSS_WORKING);
  ASSERT_TRUE(RunUntil([&] { return window->SetsList[1]->nSetStatus == SMSS_SET_PENDING; }, 20000));
  EXPECT_EQ(window->SetsList[0]->nSetStatus, SMSS_SET_FINISHED_SUCCESS) << window->SetsList[0]->sError;
  EXPECT_TRUE(RunUntil([&] { return figures() == std::make_pair(1, 0); }, 5000))
      << figures().first << " " << figures().second;
  QTest::mouseClick(window->SpeedButtonAbort, Qt::LeftButton);
  window->SetModified(false);
  window->close();
}

TEST_F(MultiWindowsTest, OperationsWindowControlsFollowTheRun) {
  kxtest::LoopbackUdpSocket silent;
  TFormSnmpMultiSet *window = OperationsWindowWithAGet("127.0.0.1", silent.Port());
  window->SetsList.push_back(std::make_unique<TSnmpMultiSetDescriptor>());
  window->SetsList.back()->nSetOperation = SMSO_OPERATION_V1TRAP;
  window->RefreshOperationsList();
  window->SelectIndex(1);
  struct Expected {
    bool refresh, abort, files, trap;
  };
  auto expect = [&](Expected e) {
    EXPECT_EQ(window->SpeedButtonRefresh->isEnabled(), e.refresh);
    EXPECT_EQ(window->SpeedButtonAbort->isEnabled(), e.abort);
    for (QToolButton *b :
         {window->SpeedButtonClearListViewBindings, window->SpeedButtonLoad, window->SpeedButtonSave})
      EXPECT_EQ(b->isEnabled(), e.files) << b->toolTip().toStdString();
    EXPECT_EQ(window->SpeedButtonTrapParameters->isEnabled(), e.trap);
  };
  {
    SCOPED_TRACE("idle with the trap selected");
    expect({true, false, true, true});
    // A double click on the trap panel opens the selected trap's parameters.
    ASSERT_TRUE(window->PanelTrapData->isVisible());
    QString opened;
    kxtest::WhenModalShown([&](QWidget *w) {
      opened = w->windowTitle();
      static_cast<QDialog *>(w)->reject();
    });
    QTest::mouseDClick(window->PanelTrapData->findChildren<QLabel *>().front(), Qt::LeftButton);
    EXPECT_FALSE(opened.isEmpty());
  }
  QTest::mouseClick(window->SpeedButtonRefresh, Qt::LeftButton);
  ASSERT_FALSE(silent.Receive(5000).empty()) << "the Get did not leave";
  {
    SCOPED_TRACE("working");
    expect({false, true, false, false});
  }
  // Refresh does nothing while the request is out.
  QTest::mouseClick(window->SpeedButtonRefresh, Qt::LeftButton);
  EXPECT_TRUE(silent.Receive(500).empty());
  QTest::mouseClick(window->SpeedButtonAbort, Qt::LeftButton);
  window->SelectIndex(1);
  {
    SCOPED_TRACE("aborted");
    expect({true, false, true, true});
  }
  window->SetModified(false);
  EXPECT_TRUE(window->close());
}

}  // namespace
