// The performance graph's windows: the series properties dialog editing a
// series of interface octets, the graph window polling three series of
// mimic on loopback with its legend sorted by name, and a series' graph log.
#include <stdlib.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <csignal>
#include <filesystem>

#include "common/StaticTypes.h"
#include "graph/GraphFiles.h"
#include "graphgui/GraphForm.h"
#include "graphgui/GraphProperties.h"
#include "platform/process.h"
#include "query/AgentProfile.h"
#include "quill/quill.h"
#include "screens/Gallery.h"
#include "snmpvalues/TimeStamps.h"
#include "testsupport/run_program.h"
#include "vantagecontrols/FormGeneralReport.h"
#include "vault/vault.h"

namespace {

namespace fs = std::filesystem;

// mimic on a free loopback port and the modules of the system and interface
// groups (compiled by anvil when not loaded yet).
struct GraphScreenEnvironment {
  // Holds the copied module sources and the compiler's output. It is removed after the
  // destructor's body has stopped mimic.
  QTemporaryDir folder;
  kx::Process mimic;
  int port = 0;
  GraphScreenEnvironment() {
    SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
    QuillInit();
    InitGlobalParameters();
    const std::vector<std::string> modules = {"SNMPv2-SMI", "SNMPv2-TC",   "SNMPv2-CONF",
                                              "SNMPv2-MIB", "RFC1155-SMI", "RFC1213-MIB"};
    // Copying and compiling are skipped when this module already loads.
    if (!VltLoadModule("RFC1213-MIB")) {
      const fs::path src = fs::path(folder.path().toStdString()) / "src";
      fs::create_directories(src);
      // Several corpus folders may hold the same module. The first copy found wins, as
      // skip_existing leaves it in place where a second copy would otherwise throw.
      for (const std::string &corpus : kxtest::MibCorpusFolders())
        for (const std::string &name : modules)
          for (const char *ext : {".mib", ".txt"})
            if (fs::exists(fs::path(corpus) / (name + ext)))
              fs::copy_file(fs::path(corpus) / (name + ext), src / (name + ext),
                            fs::copy_options::skip_existing);
      // The tools are looked up beside the running program, so the working directory does not
      // matter.
      const fs::path anvil = fs::read_symlink("/proc/self/exe").parent_path() / "anvil";
      (void)kxtest::CompileWithAnvil(anvil.string(), src, folder.path().toStdString() + "/out");
    }
    for (const std::string &m : modules) (void)VltLoadModule(m.c_str());
    port = screens::FreeUdpPort();
    kx::ProcessOptions options;
    options.pipeStdin = options.pipeStdout = options.pipeStderr = true;
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "mimic";
    (void)mimic.Start(program.string(), {"-g", "-u3600", "-p" + std::to_string(port)}, options);
  }
  ~GraphScreenEnvironment() {
    if (mimic.Running()) {
      mimic.Kill(SIGKILL);
      // Waiting after the kill collects the ended process.
      mimic.Wait(5000);
    }
  }
};

}  // namespace

KX_SCREEN(TFormGraphProperties, 0, 0) {
  auto dialog = std::make_unique<TFormGraphProperties>();
  dialog->PropFormStyle = GPFS_EDIT;
  dialog->ap->sFAgentAddress = "127.0.0.1";
  dialog->SetSeriesName("127.0.0.1:ifEntry.ifInOctets.3");
  dialog->GraphPropertyColor = 0x00FF0000;
  dialog->GraphPropertyShape = GPS_SHAPE_SOLID;
  dialog->GraphPropertyWidth = 2;
  dialog->GraphPropertyScaleIndex = kGraphDefaultScaleIndex;
  dialog->GraphPropertyNormalize = GPS_NORM_DELTA_DIV_SECOND;
  // Column 10 of ifEntry is ifInOctets; with index 3 this is the instance given in the series name
  // above.
  dialog->sObject = "1.3.6.1.2.1.2.2.1.10";
  dialog->sIndex = "3";
  dialog->show();
  dialog->EditType->setText("cntr32");
  return dialog;
}

KX_SCREEN(TGraphForm, 760, 460) {
  struct Window : TGraphForm {
    std::unique_ptr<GraphScreenEnvironment> env = std::make_unique<GraphScreenEnvironment>();
    // The series are deleted while mimic still runs, since env is destroyed only after this body.
    ~Window() override { DeleteAllSeries(); }
  };
  auto window = std::make_unique<Window>();
  TAgentProfile &ap = window->AgentProfile();
  ap.sFAgentAddress = "127.0.0.1";
  ap.dwFAgentSnmpPort = static_cast<uint32_t>(window->env->port);
  ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  ap.dwFTimeout = 2;
  ap.dwFRetransmits = 1;
  // Answers task dialogs with a fixed value, so that no dialog waits for a user.
  window->RunTaskDialog = [](const kx::qt::TaskDialogSpec &) { return 100; };
  window->EditPollingInterval->setText("1");
  // Setting the text does not leave the field, so the exit handler is called by hand to take over
  // the new interval.
  window->EditPollingIntervalExit();
  window->resize(760, 460);
  window->show();
  // Columns 10 and 16 are ifInOctets and ifOutOctets: both for interface 1, then the incoming
  // octets of interface 2.
  window->AddSeriesForInstanceOids(
      {"1.3.6.1.2.1.2.2.1.10.1", "1.3.6.1.2.1.2.2.1.16.1", "1.3.6.1.2.1.2.2.1.10.2"});
  TGraphForm *raw = window.get();
  // Events are processed until every series has at least seven values, or the limit of 9000 ms
  // ends the wait. The series must be added first, because an empty legend would meet the
  // condition at once.
  screens::PumpUntil(9000, [raw] {
    for (const TGraphLineDescriptor *s : raw->LegendList())
      if (s->nGetValueCount < 7) return false;
    return true;
  });
  raw->ListViewLegendColumnClick(3);
  // Selecting after the sort picks the first series in name order; the edit fields are then
  // updated for it.
  raw->SelectItem(0);
  raw->UpdateLegendEdits();
  return window;
}

KX_SCREEN(GraphLog, 520, 360) {
  TGraphLineDescriptor series;
  series.sGraphLineTitle = "127.0.0.1:ifEntry.ifInOctets.1";
  const double start = NowDateTime();
  const uint64_t counts[] = {1198870, 1204512, 1209931, 1215877, 1220004, 1226390};
  // Times are in days, so 5.0 / 86400.0 is a step of five seconds. The rate is the rise divided by
  // five: (1204512 - 1198870) / 5 = 1128.4. The first entry has no predecessor and gets 0. The
  // counts are unsigned and must not fall, or the difference would wrap around.
  for (int i = 0; i < 6; ++i)
    (void)series.AddLog(start + i * 5.0 / 86400.0,
                        i == 0 ? 0.0 : static_cast<double>(counts[i] - counts[i - 1]) / 5.0,
                        static_cast<int64_t>(counts[i]), true);
  auto report = std::make_unique<TFormGeneralReport>();
  FillGraphLogReport(*report, series);
  return report;
}
