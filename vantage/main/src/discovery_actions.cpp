// The main window's side of the discovery window's pop-up actions.
#include <QComboBox>
#include <QTabWidget>

#include "DiscoveryActions.h"
#include "common/LayoutHistory.h"
#include "main/PingPage.h"
#include "main/Vantage.h"
#include "query/AgentProfile.h"
#include "tablegui/FormDiscover.h"

void InstallDiscoveryActions(TZormVT32 &main, TDiscoverWindowServices &services) {
  services.openInfoWindow = [&main] { main.SpeedButtonInfoClick(); };
  services.openScanWindow = [&main] { main.ToolsDiscoverMibModulesExecute(); };
  services.openSnapshotWindow = [&main] { main.ToolsAgentSnapshotExMenuExecute(); };
  services.openCompareWindow = [&main] { main.ToolButtonAgentSnapshotClick(); };
  services.cascadeWindows = [&main] { main.CascadeWindows(true); };
  services.addAgentAddressHistory = [&main](const std::string &address) {
    AddComboHistoryItem(main.AgentHistory(), address);
  };
  services.contactAgent = [&main](const TAgentProfile &profile) {
    main.AgentBox()->setEditText(QString::fromStdString(profile.sFAgentAddress));
    (void)main.AgentProfile().Copy(profile);
    main.AgentProfile().sFAgentAddress = profile.sFAgentAddress;
    main.AgentProfile().dwFAgentSnmpPort = profile.dwFAgentSnmpPort;
    main.SpeedButtonContactClick();
    main.MainToFront1Click();
  };
  services.traceRoute = [&main](const std::string &address) {
    TPingPage *ping = main.PingPage();
    if (!ping) return;
    ping->EditPingHost->setEditText(QString::fromStdString(address));
    main.MainToFront1Click();
    main.Pages()->setCurrentWidget(ping);
    ping->EditPingResultsClearExecute();
    ping->ButtonTraceRouteClick();
  };
  services.localAddress = [&main] { return main.ManagerAddressText(); };
}
