// The main window's side of the SNMP statistics: the statistics object made
// at start-up and the one statistics window of "Statistics...".
#include "kxqt/Commands.h"
#include "main/SnmpStatistics.h"
#include "main/SnmpStatisticsData.h"
#include "main/Vantage.h"

void TZormVT32::InstallStatistics() {
  FStatisticsMonitorData = new TSnmpStatisticsData(this);
  commands_->Add(
      cmSnmpStatistics, [this] { SnmpStatisticsExecute(); }, [](kx::qt::CommandUi &ui) { ui.Enable(); });
}

void TZormVT32::SnmpStatisticsExecute() {
  if (FSnmpStatisticsForm) {
    FSnmpStatisticsForm->show();
    FSnmpStatisticsForm->raise();
    FSnmpStatisticsForm->activateWindow();
    return;
  }
  FSnmpStatisticsForm = new TSnmpStatisticsDlg(
      *FStatisticsMonitorData, preferences_,
      [this] {
        show();
        raise();
        activateWindow();
      },
      this);
  FSnmpStatisticsForm->show();
}

TSnmpStatisticsDlg *TZormVT32::StatisticsForm() const {
  return FSnmpStatisticsForm.data();
}
