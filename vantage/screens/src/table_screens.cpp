// The table window on mimic's ifTable and the table-index picker on the same
// agent, with RFC1213-MIB compiled by anvil for this run.
#include <stdlib.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "common/StaticTypes.h"
#include "kxqt/MessagePump.h"
#include "platform/process.h"
#include "query/SnmpQuery.h"
#include "quill/quill.h"
#include "screens/Gallery.h"
#include "snapshot/AgentSnapshotFile.h"
#include "tablegui/FormDiscover.h"
#include "tablegui/FormDiscoverMibModules.h"
#include "tablegui/FormTableIndex.h"
#include "tablegui/FormTableQuery.h"
#include "testsupport/run_program.h"
#include "vantagecontrols/KxListView.h"
#include "vault/vault.h"

namespace {

namespace fs = std::filesystem;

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
    // The gallery's compiled corpus (RFC1213-MIB among it), compiled and
    // registered before the engine and the database start here.
    (void)screens::CorpusModules();
    SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
    QuillInit();
    InitGlobalParameters();
    if (!kx::qt::MessagePump::Instance()) pump = std::make_unique<kx::qt::MessagePump>();
    SnmpQueryUnitInit();
    for (const char *m : {"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-MIB", "RFC1213-MIB"}) (void)VltLoadModule(m);
    port = screens::FreeUdpPort();
    kx::ProcessOptions options;
    options.pipeStdin = options.pipeStdout = options.pipeStderr = true;
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "mimic";
    (void)mimic.Start(program.string(), {"-g", "-u3600", "-p" + std::to_string(port)}, options);
  }
  ~TableScreenEnvironment() {
    if (mimic.Running()) {
      mimic.Kill(SIGKILL);
      mimic.Wait(5000);
    }
  }
};

TableScreenEnvironment &TableEnvironment() {
  static auto *env = new TableScreenEnvironment();
  return *env;
}

// The system group of one agent as an ".asf" snapshot for mimic.
struct SystemGroup {
  const char *descr, *contact, *name, *location;
  uint32_t upTime;
};

bool WriteSystemSnapshot(const std::string &path, const SystemGroup &g) {
  std::vector<BYTE> records;
  auto add = [&records](smiUINT32 n, smiVALUE v) {
    smiUINT32 arcs[] = {1, 3, 6, 1, 2, 1, 1, n, 0};
    const smiOID oid{9, arcs};
    AppendAsfRecord(records, oid, v);
  };
  auto text = [](const char *t) {
    smiVALUE v{};
    v.syntax = SNMP_SYNTAX_OCTETS;
    v.value.string = {static_cast<smiUINT32>(strlen(t)), reinterpret_cast<smiLPBYTE>(const_cast<char *>(t))};
    return v;
  };
  smiUINT32 enterprise[] = {1, 3, 6, 1, 4, 1, 8072, 3, 2, 10};
  smiVALUE id{};
  id.syntax = SNMP_SYNTAX_OID;
  id.value.oid = {10, enterprise};
  smiVALUE up{};
  up.syntax = SNMP_SYNTAX_TIMETICKS;
  up.value.uNumber = g.upTime;
  smiVALUE services{};
  services.syntax = SNMP_SYNTAX_INT;
  services.value.sNumber = 72;
  add(1, text(g.descr));
  add(2, id);
  add(3, up);
  add(4, text(g.contact));
  add(5, text(g.name));
  add(6, text(g.location));
  add(7, services);
  std::vector<BYTE> file = AsfHeader(7, 45000.5, 45000.75, "127.0.0.1");
  file.insert(file.end(), records.begin(), records.end());
  const std::vector<BYTE> trailer = AsfClosingRecord();
  file.insert(file.end(), trailer.begin(), trailer.end());
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = fwrite(file.data(), 1, file.size(), f) == file.size();
  fclose(f);
  return ok;
}

// Three more agents beside the environment's mimic, on 127.0.0.2 to .4 and
// the same port, each serving a system group of its own.
struct DiscoveryAgents {
  kx::Process mimics[3];
  DiscoveryAgents() {
    static const SystemGroup groups[] = {
        {"Linux core-rtr-01 6.1.0-18-amd64 #1 SMP x86_64", "noc@example.net", "core-rtr-01",
         "Building A, rack 4", 31536000},
        {"Edge switch 48x1G, firmware 7.2.1", "netops@example.net", "edge-sw-12", "Building B, floor 2",
         8640000},
        {"Network printer, PCL 6", "helpdesk@example.net", "print-lab-3", "Lab 3", 42000},
    };
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "mimic";
    for (int i = 0; i < 3; ++i) {
      const std::string file =
          TableEnvironment().folder.filePath(QString("agent-%1.asf").arg(i + 2)).toStdString();
      if (!WriteSystemSnapshot(file, groups[i])) continue;
      kx::ProcessOptions options;
      options.pipeStdin = options.pipeStdout = options.pipeStderr = true;
      (void)mimics[i].Start(program.string(),
                            {"-g", "-u3600", "-b127.0.0." + std::to_string(i + 2),
                             "-p" + std::to_string(TableEnvironment().port), file},
                            options);
    }
  }
  ~DiscoveryAgents() {
    for (kx::Process &m : mimics)
      if (m.Running()) {
        m.Kill(SIGKILL);
        m.Wait(5000);
      }
  }
};

void UseMimic(TAgentProfile &ap) {
  ap.sFAgentAddress = "127.0.0.1";
  ap.dwFAgentSnmpPort = static_cast<uint32_t>(TableEnvironment().port);
  ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  ap.bFUseGetBulk = true;
  ap.dwFTimeout = 2;
  ap.dwFRetransmits = 1;
}

}  // namespace

KX_SCREEN(TFormTableQuery, 900, 300) {
  (void)TableEnvironment();
  TTableWindowServices services;
  auto window = std::make_unique<TFormTableQuery>(nullptr, services, TTableWindowPreferences{});
  window->bFTableMarkIndexes = true;
  window->SetsRootOid("1.3.6.1.2.1.2.2");
  UseMimic(window->AgentProfile());
  window->show();
  screens::PumpUntil(15000, [&] { return window->State() != TQS_WORKING; });
  window->AdjustHeaderAndCellWidth();
  return window;
}

KX_SCREEN(TFormTableIndex, 560, 360) {
  (void)TableEnvironment();
  auto window = std::make_unique<TFormTableIndex>();
  window->SetRootOid("1.3.6.1.2.1.2.2.1.2");
  UseMimic(window->AgentProfile());
  window->show();
  screens::PumpUntil(15000, [&] { return !window->Running(); });
  return window;
}

KX_SCREEN(TFormDiscover, 900, 300) {
  (void)TableEnvironment();
  auto window = std::make_unique<TFormDiscover>();
  TAgentProfile &ap = window->Engine().ap;
  UseMimic(ap);
  ap.dwFTimeout = 1;
  ap.dwFRetransmits = 0;
  static DiscoveryAgents agents;
  // Showing reads the address histories: the range is set after it.
  window->show();
  window->ComboBoxStartDiscover()->setEditText("127.0.0.1");
  window->ComboBoxStopDiscover()->setEditText("127.0.0.10");
  // The agents may still be starting: a run that missed one is repeated.
  for (int run = 0; run < 4 && window->Engine().DiscoverList().size() < 4; ++run) {
    window->SpeedButtonClearDiscoverListViewClick();
    window->SpeedButtonStartDiscoverClick();
    screens::PumpUntil(20000, [&] { return !window->Engine().Pending(); });
  }
  // The list follows the run at the refresh timer's next tick.
  screens::PumpUntil(3000, [&] {
    return window->ListView()->model()->rowCount() ==
           static_cast<int>(window->Engine().DiscoverList().size());
  });
  return window;
}

KX_SCREEN(TFormDiscoverMibModules, 640, 300) {
  (void)TableEnvironment();
  TMibScanServices services;
  services.registeredModules = [] {
    return std::vector<std::string>{"SNMPv2-SMI", "SNMPv2-TC",   "SNMPv2-CONF",
                                    "SNMPv2-MIB", "RFC1155-SMI", "RFC1213-MIB"};
  };
  auto window = std::make_unique<TFormDiscoverMibModules>(nullptr, services);
  UseMimic(window->AgentProfile());
  window->show();
  window->SpeedButtonStartClick();
  screens::PumpUntil(20000, [&] { return window->State() != DMM_WORKING; });
  return window;
}
