// The table window on mimic's ifTable and the table-index picker on the same
// agent, with RFC1213-MIB compiled by anvil for this run.
#include <stdlib.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <csignal>
#include <filesystem>

#include "common/StaticTypes.h"
#include "kxqt/MessagePump.h"
#include "platform/process.h"
#include "query/SnmpQuery.h"
#include "quill/quill.h"
#include "screens/Gallery.h"
#include "tablegui/FormDiscover.h"
#include "tablegui/FormDiscoverMibModules.h"
#include "tablegui/FormTableIndex.h"
#include "tablegui/FormTableQuery.h"
#include "testsupport/run_program.h"
#include "vault/vault.h"

namespace {

namespace fs = std::filesystem;

// Runs four table and discovery windows against one mimic agent on loopback. The environment
// object redirects the folder variables, starts the SNMP and MIB libraries, makes RFC1213-MIB
// available and launches mimic on a free port. Each screen calls Environment() before it creates
// its window, points the window at the agent with UseMimic, shows it and pumps events until the
// query ends or its time runs out.
struct TableScreenEnvironment {
  QTemporaryDir folder;
  kx::Process mimic;
  int port = 0;
  std::unique_ptr<kx::qt::MessagePump> pump;
  TableScreenEnvironment() {
    const std::string base = folder.path().toStdString();
    for (const char *variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
      const std::string path = base + "/table-" + variable;
      fs::create_directories(path);
      fs::permissions(path, fs::perms::owner_all);
      setenv(variable, path.c_str(), 1);
    }
    SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
    QuillInit();
    InitGlobalParameters();
    // A second pump is not made when the process already has one.
    if (!kx::qt::MessagePump::Instance()) pump = std::make_unique<kx::qt::MessagePump>();
    SnmpQueryUnitInit();
    // Compiling is the fallback for when the module cannot be loaded from the folders in use. The
    // loop after it then loads the modules by name, those that others import coming first.
    if (!VltLoadModule("RFC1213-MIB")) CompileModules(base);
    for (const char *m : {"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-MIB", "RFC1213-MIB"}) (void)VltLoadModule(m);
    port = screens::FreeUdpPort();
    kx::ProcessOptions options;
    options.pipeStdin = options.pipeStdout = options.pipeStderr = true;
    // mimic is looked for beside the running executable, so the working directory does not matter.
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "mimic";
    (void)mimic.Start(program.string(), {"-g", "-u3600", "-p" + std::to_string(port)}, options);
  }
  ~TableScreenEnvironment() {
    if (mimic.Running()) {
      // SIGKILL cannot be caught or ignored, so the wait after it is normally short; five seconds
      // is the upper limit.
      mimic.Kill(SIGKILL);
      mimic.Wait(5000);
    }
  }
  static void CompileModules(const std::string &base) {
    for (const char *dir : {"shared", "machine"}) fs::create_directories(base + "/" + dir);
    // Both variables are set before the compiler is started, so that a child process inherits
    // them.
    setenv("KORINEX_SHARED_DIR", (base + "/shared").c_str(), 1);
    setenv("KORINEX_MACHINE_DIR", (base + "/machine").c_str(), 1);
    const fs::path src = base + "/src";
    fs::create_directories(src);
    // The first corpus folder that has a file wins: skip_existing keeps the copy already made,
    // where a plain copy_file would throw on the second one. Both extensions are tried, so a
    // module may be copied as .mib and as .txt.
    for (const std::string &corpus : kxtest::MibCorpusFolders())
      for (const char *name :
           {"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB", "RFC1155-SMI", "RFC1213-MIB"})
        for (const char *ext : {".mib", ".txt"})
          if (fs::exists(fs::path(corpus) / (std::string(name) + ext)))
            fs::copy_file(fs::path(corpus) / (std::string(name) + ext), src / (std::string(name) + ext),
                          fs::copy_options::skip_existing);
    const fs::path anvil = fs::read_symlink("/proc/self/exe").parent_path() / "anvil";
    (void)kxtest::CompileWithAnvil(anvil.string(), src, base + "/out");
  }
};

TableScreenEnvironment &Environment() {
  // Created on first use and shared from then on, so modules are compiled and mimic is started at
  // most once however many table windows are opened.
  static auto *env = new TableScreenEnvironment();
  return *env;
}

void PumpUntil(int ms, const std::function<bool()> &done) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms && !done()) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    if (auto *pump = kx::qt::MessagePump::Instance()) pump->Pump(10);
  }
}

// Reads the port through Environment(), which would start the agent if nothing had done so yet.
// GetBulk does not exist in SNMPv1, so bFUseGetBulk depends on the version set here.
void UseMimic(TAgentProfile &ap) {
  ap.sFAgentAddress = "127.0.0.1";
  ap.dwFAgentSnmpPort = static_cast<uint32_t>(Environment().port);
  ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  ap.bFUseGetBulk = true;
  ap.dwFTimeout = 2;
  ap.dwFRetransmits = 1;
}

}  // namespace

// Root and agent are set before show(), because no separate start call follows: the wait begins
// right after it. The OID is ifTable itself, and column widths are adjusted once the wait for rows
// is over.
KX_SCREEN(TFormTableQuery, 900, 300) {
  (void)Environment();
  TTableWindowServices services;
  auto window = std::make_unique<TFormTableQuery>(nullptr, services, TTableWindowPreferences{});
  window->bFTableMarkIndexes = true;
  window->SetsRootOid("1.3.6.1.2.1.2.2");
  UseMimic(window->AgentProfile());
  window->show();
  PumpUntil(15000, [&] { return window->State() != TQS_WORKING; });
  window->AdjustHeaderAndCellWidth();
  return window;
}

KX_SCREEN(TFormTableIndex, 560, 360) {
  (void)Environment();
  auto window = std::make_unique<TFormTableIndex>();
  // This is the ifDescr column; walking a single column yields one instance per table row, which
  // is enough to list the indexes.
  window->SetRootOid("1.3.6.1.2.1.2.2.1.2");
  UseMimic(window->AgentProfile());
  window->show();
  PumpUntil(15000, [&] { return !window->Running(); });
  return window;
}

KX_SCREEN(TFormDiscover, 900, 300) {
  (void)Environment();
  auto window = std::make_unique<TFormDiscover>();
  TAgentProfile &ap = window->Engine().ap;
  UseMimic(ap);
  // Must follow UseMimic, which would write 2 and 1 back. The shorter values cut the waiting for
  // addresses in the range that do not answer.
  ap.dwFTimeout = 1;
  ap.dwFRetransmits = 0;
  // Showing reads the address histories: the range is set after it.
  window->show();
  window->ComboBoxStartDiscover()->setEditText("127.0.0.1");
  window->ComboBoxStopDiscover()->setEditText("127.0.0.3");
  window->SpeedButtonStartDiscoverClick();
  PumpUntil(20000, [&] { return !window->Engine().Pending(); });
  return window;
}

KX_SCREEN(TFormDiscoverMibModules, 640, 300) {
  (void)Environment();
  TMibScanServices services;
  // The window gets a fixed list in place of a lookup, naming the same six modules that
  // CompileModules copies. It is filled in before the constructor receives the services.
  services.registeredModules = [] {
    return std::vector<std::string>{"SNMPv2-SMI", "SNMPv2-TC",   "SNMPv2-CONF",
                                    "SNMPv2-MIB", "RFC1155-SMI", "RFC1213-MIB"};
  };
  auto window = std::make_unique<TFormDiscoverMibModules>(nullptr, services);
  UseMimic(window->AgentProfile());
  window->show();
  window->SpeedButtonStartClick();
  PumpUntil(20000, [&] { return window->State() != DMM_WORKING; });
  return window;
}
