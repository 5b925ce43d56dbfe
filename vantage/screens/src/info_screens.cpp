// The info window after a run of the factory set against mimic on loopback.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <csignal>
#include <filesystem>

#include "common/QueryEntries.h"
#include "common/ShellFolders.h"
#include "common/StaticTypes.h"
#include "engine_screen.h"
#include "kxqt/MessagePump.h"
#include "mibnodegui/InfoForm.h"
#include "mibnodegui/InfoProperties.h"
#include "mibnodegui/StartStopConditionDlg.h"
#include "platform/process.h"
#include "query/SnmpEngineThread.h"
#include "query/SnmpQuery.h"
#include "quill/quill.h"
#include "screens/Gallery.h"

namespace {

// Builds pictures of an info window and two dialogs, each handed back to the caller as an owned
// widget. The first needs a live agent, so its holder takes StartEngine and StartMimic from its
// base and also owns the window. The other two only call SnmpStartup and fill their dialogs with
// fixed values, without an agent.
struct InfoScreen : screens::EngineScreen {
  std::unique_ptr<TInfoForm> window;
};

}  // namespace

KX_SCREEN(TInfoForm, 560, 360) {
  auto screen = std::make_unique<InfoScreen>();
  screen->StartEngine("info-");
  const int port = screen->StartMimic();
  // The predicate never holds, so this pumps messages for the full 500 ms before the window sends
  // its first request.
  screens::PumpUntil(500, [] { return false; });
  screen->window = std::make_unique<TInfoForm>(nullptr, 0);
  TInfoForm &w = *screen->window;
  TAgentProfile ap;
  ap.sFAgentAddress = "127.0.0.1";
  ap.dwFAgentSnmpPort = static_cast<uint32_t>(port);
  ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  w.SetAgentProfile(ap);
  w.AddStandardInfo();
  w.setParent(screen.get());
  w.setWindowFlags(Qt::Widget);
  w.resize(560, 360);
  w.show();
  w.SpeedButtonRefreshClick();
  // Waits at most 15 seconds for the model to leave IS_WORKING; if it does not, the picture shows
  // whatever has arrived.
  screens::PumpUntil(15000, [&] { return w.Model().State() != IS_WORKING; });
  screens::PumpUntil(200, [] { return false; });
  return screen;
}

KX_SCREEN(TFormInfoProperties, 620, 420) {
  SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
  TQueryEntryList set;
  (void)AddStandardQueryEntries(set);
  TStringList instances;
  instances.Add("1");
  instances.Add("2");
  (void)AddQueryEntryFromText(set, "1.3.6.1.2.1.2.2.1.8", "", kQueryTableIndexes, "1.3.6.1.2.1.2.2.1.8",
                              &instances);
  auto dialog = std::make_unique<TFormInfoProperties>();
  dialog->SetQueryList(set);
  ClearQueryEntryList(set);
  dialog->SetLogFileName("/home/user/.local/state/Korinex/Vantage/Logs/INFO_01.CSV");
  dialog->VisualizeQueryList();
  dialog->show();
  dialog->setWindowTitle(QString::fromStdString(dialog->Model().Caption()));
  return dialog;
}

KX_SCREEN(TFormStartStopConditionDlg, 470, 420) {
  SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
  auto dialog = std::make_unique<TFormStartStopConditionDlg>();
  dialog->SetMode(kQueryIndexesRange);
  dialog->SetStartOid("1.3.6.1.2.1.2.2.1.2");
  dialog->SetRangeOid("1.3.6.1.2.1.2.2.1.9");
  // The instances are unsorted, and 1.10 and 1.9 come out in a different order when compared as
  // text than when compared as numbers.
  dialog->SetInstances({"1.10", "2", "1.9", "1.2"});
  dialog->show();
  return dialog;
}
