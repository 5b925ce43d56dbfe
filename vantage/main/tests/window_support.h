// What the window tests share: an event loop that runs until a condition,
// a program on the test's folders whose dialogs the test answers, snmpd for
// the suite, agents and users for the main window's profile, the pane's
// binding lines and net-snmp's walks.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/RegistryIniFile.h"
#include "kxqt/Commands.h"
#include "kxqt/StatusPanels.h"
#include "main/MainMibParts.h"
#include "main/MibArbor.h"
#include "main/Splash.h"
#include "main/Vantage.h"
#include "main/VantageProgram.h"
#include "query/AgentProfile.h"
#include "testsupport/peers.h"
#include "testsupport/qt_wait.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace wintest {

// The names and arcs from the MIB tree's root down to the system group.
inline const std::vector<std::pair<std::string, uint32_t>> kSystemPath = {
    {"iso", 1}, {"org", 3}, {"dod", 6}, {"internet", 1}, {"mgmt", 2}, {"mib-2", 1}, {"system", 1}};

namespace fs = std::filesystem;

inline bool RunUntil(const std::function<bool()> &done, int timeoutMs) {
  return kxtest::RunLoopUntil(done, timeoutMs);
}

inline void Settle(int ms) {
  (void)RunUntil([] { return false; }, ms);
}

inline std::string Status(TZormVT32 &w) {
  return w.StatusBar()->PanelText(0).toStdString();
}

inline bool Contains(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

// A program on the test's own folders; every task dialog is answered by the
// test (Cancel unless told otherwise). The notification console receives
// only when given a port for its default ports (the system's are never
// opened by tests).
class Vantage {
 public:
  explicit Vantage(std::vector<std::string> args = {}, int answer = kx::qt::IDCANCEL, bool noSplash = true,
                   uint16_t consolePort = 0)
      : program_(std::move(args)) {
    SetSplashPauseForTesting(0);
    SetConsoleReceptionForTesting(consolePort != 0);
    SetConsoleTrapPortForTesting(consolePort);
    if (noSplash)
      (void)TRegistryIniFile::VantageSettings().WriteInteger("Preferences\\Vantage", "Splash on startup", 0);
    started_ = program_.Start();
    if (started_)
      Window().SetDialogRunner([this, answer](const kx::qt::TaskDialogSpec &spec) {
        dialogs.push_back(spec.mainInstruction.toStdString());
        return answer;
      });
    // Modal windows are recorded by their class and closed at once unless
    // the test answers them.
    if (started_)
      Window().SetDialogExec([this](QDialog &dialog) {
        windows.push_back(&dialog);
        windowTitles.push_back(dialog.windowTitle().toStdString());
        return answerWindow ? answerWindow(dialog) : int(QDialog::Rejected);
      });
  }
  TZormVT32 &Window() { return *program_.MainWindow(); }
  TVantageProgram &Program() { return program_; }
  bool Started() const { return started_; }
  std::vector<std::string> dialogs;
  std::vector<QDialog *> windows;  // valid only inside answerWindow
  std::vector<std::string> windowTitles;
  std::function<int(QDialog &)> answerWindow;

 private:
  TVantageProgram program_;
  bool started_ = false;
};

// The SNMPv2 modules of the system group, compiled into the test's folders.
inline void CompileSystemModules(const kxtest::TempEnvironment &env) {
  const auto folders = kxtest::MibCorpusFolders();
  ASSERT_FALSE(folders.empty()) << "no MIB corpus";
  fs::create_directories(env.Path("src"));
  for (const char *name : {"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB"})
    for (const std::string &folder : folders)
      for (const char *ext : {".mib", ".txt"})
        if (fs::exists(fs::path(folder) / (std::string(name) + ext)))
          fs::copy_file(fs::path(folder) / (std::string(name) + ext),
                        env.Path("src") / (std::string(name) + ext), fs::copy_options::skip_existing);
  (void)kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), env.Path("src"), env.Path("out"));
}

// snmpd serving the system group, shared by the suite. It is stopped when the
// program ends: a running agent would keep the test's output open, and the
// test runner waits for that output to close.
class Agent {
 public:
  static kxtest::Snmpd *Get() {
    static std::unique_ptr<kxtest::Snmpd> agent = []() -> std::unique_ptr<kxtest::Snmpd> {
      if (kxtest::FindTool("snmpd").empty()) return nullptr;
      kxtest::SnmpdOptions options;
      options.viewSubtrees = {".1.3.6.1.2.1.1", ".1.3.6.1.6.3.15", ".1.3.6.1.6.3.16"};
      auto a = std::make_unique<kxtest::Snmpd>(options);
      if (!a->Start()) return nullptr;
      return a;
    }();
    return agent.get();
  }
};

#define REQUIRE_SNMPD()                                        \
  do {                                                         \
    if (!kxtest::RequireTool("snmpd")) return;                 \
    ASSERT_NE(Agent::Get(), nullptr) << "snmpd did not start"; \
  } while (0)

inline void UseAgent(TZormVT32 &w, const std::string &address, int port, TSnmpProtocolVersion version) {
  w.AgentBox()->setEditText(QString::fromStdString(address));
  w.AgentProfile().dwFAgentSnmpPort = static_cast<uint32_t>(port);
  w.AgentProfile().dwFSnmpProtocolVersion = version;
  w.AgentProfile().dwFTimeout = 2;
  w.AgentProfile().dwFRetransmits = 1;
}

inline void UseV3User(TZormVT32 &w, const std::string &user) {
  TAgentProfile &ap = w.AgentProfile();
  ap.dwFSnmpProtocolVersion = SPV_SNMPv3;
  ap.dwFSecurityModel = smUsm;
  ap.dwFSecurityLevel = slAuthPriv;
  ap.FUsmUser->SetUserSecurityName(user);
  ap.FUsmUser->SetAuthProtocol(apHmacMd5);
  ap.FUsmUser->SetPrivProtocol(ppCbcDes);
  ap.FUsmUser->m_sUsmUserAuthPassword = kxtest::kMd5AuthPassword;
  ap.FUsmUser->m_sUsmUserPrivPassword = kxtest::kDesPassword;
  ASSERT_TRUE(ap.FUsmUser->PasswordToKeyAuth());
  ASSERT_TRUE(ap.FUsmUser->PasswordToKeyPriv());
}

// Selects the tree item of an OID as a click does (the tree filled from
// the loaded modules first when it lacks the item) and makes it the node
// that the commands act on. False when no loaded module has the node.
inline bool SelectTreeNode(TZormVT32 &w, const std::string &oid) {
  TMainMibParts &parts = w.MibParts();
  kx::qt::TreeItem item = parts.Arbor().FindArborViewItemOid(oid);
  if (item == kx::qt::kTreeNone) {
    parts.RefreshLists();
    parts.Arbor().InitializeArborView();
    item = parts.Arbor().FindArborViewItemOid(oid);
  }
  if (item == kx::qt::kTreeNone) return false;
  parts.GoToItem(item);
  w.SetMibNodeRClick(oid);
  return true;
}

inline bool Contact(TZormVT32 &w) {
  w.Commands().Execute(cmActionContact);
  return RunUntil([&] { return w.VantageState() != VTS_CONTACTING; }, 20000);
}

// The modules most tests name objects from.
inline const std::vector<std::string> kSnmpV2Mib = {"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB"};

// Contacts the test's snmpd over SNMPv2c; false when the contact does not end.
inline bool ContactSnmpdOverV2c(TZormVT32 &w) {
  UseAgent(w, "127.0.0.1", Agent::Get()->Port(), SPV_SNMPv2c);
  return Contact(w);
}

inline bool Walk(TZormVT32 &w) {
  w.Commands().Update();
  if (!w.Commands().Execute(cmActionWalk)) return false;
  return RunUntil([&] { return w.VantageState() != VTS_BROWSING; }, 60000);
}

// The OIDs of the pane's binding lines ("1.3.6... == value").
inline std::vector<std::string> PaneOids(const std::string &text) {
  std::vector<std::string> oids;
  static const std::regex line(R"(^(?:\d+: )?(\d+(?:\.\d+)+) (==|\())");
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (std::regex_search(l, m, line)) oids.push_back(m[1]);
  }
  return oids;
}

inline std::vector<std::string> NetSnmpOids(const std::vector<std::string> &args) {
  std::string out;
  EXPECT_EQ(kxtest::RunCommand(args, 60000, &out), 0) << out;
  std::vector<std::string> oids;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) {
    const auto eq = l.find(" = ");
    if (eq != std::string::npos && !l.empty() && l[0] == '.') oids.push_back(l.substr(1, eq - 1));
  }
  return oids;
}

}  // namespace wintest
