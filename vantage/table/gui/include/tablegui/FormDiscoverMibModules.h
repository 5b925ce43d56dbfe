// "Scan Agent For Implemented MIB Modules": loads every registered module
// that is not loaded yet, walks the agent's whole view, lists each module
// that defines a returned instance once (with its root OID, node count,
// size and path) and unloads the modules the scan loaded at every end of
// the scan. The user checks rows to load them or to save them as a group.
//
// The main window opens one with OpenMibScanWindow (or the constructor),
// copies its agent profile into AgentProfile(), sets the address and shows
// it; the window deletes itself when it is hidden.
#pragma once

#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kxqt/ImageList.h"
#include "kxqt/TaskDialog.h"
#include "query/AgentProfile.h"
#include "table/MibScanRules.h"
#include "vantagecontrols/VantageForm.h"

class QCheckBox;
class QComboBox;
class QMenu;
class QToolButton;
class TAgent;
class TKxListView;
class TMonitorHook;
class TSecureBar;
class TSemaphore;
class TSnmpQuery;
namespace kx::qt {
class StatusPanels;
}

enum TMibDiscoveryState { DMM_IDLE, DMM_WORKING, DMM_READY, DMM_ERROR };

// What the scan asks of the main window; an empty hook uses the query
// main window's services (module lists, loading, the monitor hook) or does
// nothing.
struct TMibScanServices {
  std::function<std::vector<std::string>()> registeredModules;
  std::function<std::vector<std::string>()> loadedModules;
  // The main window refreshes its module lists after the scan unloaded.
  std::function<void()> refreshModuleLists;
  std::function<void()> unloadAllModules;
  std::function<void(const std::vector<std::string> &)> loadModules;
  std::function<void(const std::vector<std::string> &)> saveMibGroup;
  // The node-information window shows the module (bringToFront from the menu).
  std::function<void(const std::string &module, bool bringToFront)> showModuleProperties;
  // Whether a selection change shows its module there: the window is
  // visible and its "Smart update" box is checked.
  std::function<bool()> propertiesFollowSelection;
  std::function<int(const kx::qt::TaskDialogSpec &spec, QWidget *parent)> showTaskDialog;
  std::function<void()> gotoMainWindow;
  std::function<TMonitorHook *()> monitorHook;
  std::function<void(QWidget *)> windowDestroyed;
};

// The scan's preferences dialog.
class TFormDiscoverMibModulesPreferencesDlg : public QDialog {
 public:
  explicit TFormDiscoverMibModulesPreferencesDlg(QWidget *owner = nullptr);
  bool bFOnlyFirstModuleThatResolvesTheOid = true;
  [[nodiscard]] QCheckBox *CheckBoxAll() const { return all_; }
  void SetDefault();
  void Accept();

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  QCheckBox *all_ = nullptr;
};

class TFormDiscoverMibModules : public QWidget {
 public:
  explicit TFormDiscoverMibModules(QWidget *owner = nullptr, TMibScanServices services = {});
  ~TFormDiscoverMibModules() override;

  [[nodiscard]] TAgentProfile &AgentProfile() { return *ap_; }
  [[nodiscard]] QComboBox *ComboBoxRSnmpAgent() const { return agentBox_; }
  [[nodiscard]] TKxListView *ListView() const { return list_; }
  [[nodiscard]] const TScanModules &Modules() const { return modules_; }
  [[nodiscard]] TMibDiscoveryState State() const { return MibDiscoveryState; }
  [[nodiscard]] QString PanelText(int panel) const;
  [[nodiscard]] const std::vector<std::string> &ScanLoadedModules() const { return sModules; }
  bool bFOnlyFirstModuleThatResolvesTheOid = false;

  // Commands.
  void SpeedButtonStartClick();
  void SpeedButtonAbortClick();
  void SpeedButtonClearClick();
  void SpeedButtonPreferencesClick();
  void ColumnClick(int column);
  void CheckAll(bool checked);
  void LoadCheckedModules();
  void SaveMibGroup();
  void CopyToClipboard();
  void ShowProperties(bool bringToFront);
  void UpdateScanCaption(const std::string &address = {});

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

 private:
  void BuildPopupMenu();
  void SetDiscoveryState(TMibDiscoveryState state);
  void SetStatus(const QString &text);
  void ShowRowCount();
  bool StartScanQuery();
  void ProcessScanResponse(TSnmpQuery *q, HSNMP_VBL vbl, int32_t status, int32_t index);
  void AddFoundModule(const std::string &name);
  void AddModulesOfOid(const smiOID &oid);
  void ScanEnded(TSnmpQuery *q, TMibDiscoveryState state, const QString &text);
  void UnloadScanModules();
  void FreePendingQuery();
  void ReportText(HSNMP_VBL vbl);
  void AddressChanging();
  [[nodiscard]] std::vector<std::string> CheckedNames() const;
  [[nodiscard]] int SelectedRow() const;

  TMibScanServices services_;
  std::unique_ptr<TAgentProfile> ap_;
  std::unique_ptr<TAgent> Agent;
  std::unique_ptr<TSecureBar> secureBar_;
  TSemaphore *semaphore_ = nullptr;
  kx::qt::ImageList actionImages_;
  QToolButton *start_ = nullptr, *abort_ = nullptr, *clear_ = nullptr, *prefs_ = nullptr,
              *protocolPrefs_ = nullptr, *profiles_ = nullptr, *gotoMain_ = nullptr;
  QComboBox *agentBox_ = nullptr;
  TKxListView *list_ = nullptr;
  QMenu *popup_ = nullptr;
  kx::qt::StatusPanels *statusBar_ = nullptr;
  TMibDiscoveryState MibDiscoveryState = DMM_IDLE;
  TSnmpQuery *PendingQuery = nullptr;
  TScanModules modules_;
  std::vector<std::string> sModules, sAllModules;
  int sortedColumn_ = -1;
  // The module loads handle messages: a close meanwhile ends the load and
  // frees the window after it.
  TFormWorkLifetime lifetime_{*this};
};

// Opens a scan window for the profile at the address (shown, not modal).
TFormDiscoverMibModules *OpenMibScanWindow(QWidget *owner, const TAgentProfile &profile,
                                           const std::string &address, TMibScanServices services = {});
