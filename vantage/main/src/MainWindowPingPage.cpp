// The main window's side of the ping page: the page on its tab, its
// commands and the parts of the window it uses.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

#include "kxqt/Commands.h"
#include "kxqt/StatusPanels.h"
#include "main/PingPage.h"
#include "main/Vantage.h"
#include "preferences/PreferencesDlg.h"

void TZormVT32::BuildPingPage() {
  TPingPage::Window window;
  window.status = [this](const std::string &text) {
    if (!StatusBar1) return;
    StatusBar1->SetPanelText(0, QString::fromStdString(text));
    StatusBar1->repaint();
  };
  window.agentHistory = [this] { return agentHistory_.get(); };
  window.source6 = [this] { return preferences_.sTransportBindingInterfaceIp6(); };
  window.popup = [this] { return PopupMenuPingResults; };
  PingPage_ = new TPingPage(std::move(window), OpenSystemIcmp(AF_INET), OpenSystemIcmp(AF_INET6));
  EditPingHost = PingPage_->EditPingHost;
  EditPingBytes = PingPage_->EditPingBytes;
  EditPingCount = PingPage_->EditPingRequests;
  EditPingTimeout = PingPage_->EditPingTimeout;
  CheckBoxFragment = PingPage_->CheckBoxPingDontFragment;
  CheckBoxResolve = PingPage_->CheckBoxPingResolveAddress;
  PageControlVantage->addTab(PingPage_, QStringLiteral("Ping"));
  const std::pair<int, void (TPingPage::*)()> commands[] = {
      {cmEditPingResultsCopy, &TPingPage::EditPingResultsCopyExecute},
      {cmEditPingResultsSelectAll, &TPingPage::EditPingResultsSelectAllExecute},
      {cmEditPingResultsSelectAllAndCopy, &TPingPage::EditPingResultsSelectAllAndCopyExecute},
      {cmEditPingResultsClear, &TPingPage::EditPingResultsClearExecute}};
  for (const auto &[id, run] : commands)
    commands_->Add(
        id, [this, run = run] { (PingPage_->*run)(); }, [](kx::qt::CommandUi &ui) { ui.Enable(); });
}
