// TFormDiscover: "Remote SNMP Agent Discovery". The user enters the first
// and the last address, starts and aborts runs of the discovery engine,
// sorts the agents found, copies them, saves them as agent profiles and
// reads the discovery log.
//
// The main window creates it once at start-up and shows it on demand. To
// open a window for a discovered agent it asks DiscoverFormStartInfoFormPending
// and, after creating the window with its own settings, calls
// SetSnmpParameters(row, thatWindowsProfile).
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "kxqt/ImageList.h"
#include "kxqt/TaskDialog.h"
#include "tablegui/DiscoveryEngine.h"

class QCheckBox;
class QComboBox;
class QDialog;
class QPainter;
class QPrinter;
class TFormPrintPreview;
class QToolButton;
class TAgent;
class TKxListView;
namespace kx::qt {
class StatusPanels;
}

struct TDiscoverWindowServices {
  std::function<void()> gotoMainWindow;
  std::function<int(const kx::qt::TaskDialogSpec &spec, QWidget *parent)> showTaskDialog;
  // The folder of the agent profiles (the program's global parameters).
  std::function<std::string()> agentProfilesFolder;
  // Runs a report or preview window modally (default: exec over this window).
  std::function<int(QDialog &dialog)> execDialog;
  // The print dialog; false when cancelled (default: the system dialog).
  std::function<bool(QPrinter &printer, QWidget *parent)> printDialog;
};

class TFormDiscover : public QWidget {
 public:
  explicit TFormDiscover(QWidget *owner = nullptr, TDiscoverWindowServices services = {});
  ~TFormDiscover() override;

  [[nodiscard]] TDiscoveryEngine &Engine() { return *engine_; }
  [[nodiscard]] QComboBox *ComboBoxStartDiscover() const { return first_; }
  [[nodiscard]] QComboBox *ComboBoxStopDiscover() const { return last_; }
  [[nodiscard]] QCheckBox *CheckBoxFastDiscovery() const { return fast_; }
  [[nodiscard]] TKxListView *ListView() const { return list_; }

  void SpeedButtonStartDiscoverClick();
  void SpeedButtonCancelDiscoverClick();
  void SpeedButtonClearDiscoverListViewClick();
  void AddToAgentProfiles();
  // "Discovery log": the log as a report window.
  void SpeedButtonReportClick();
  // "Print...": the list's first nine columns through the print preview.
  void SpeedButtonPrintPreviewClick();
  void PrintPreviewReport(TFormPrintPreview &form);
  // The hand-over of Part of the main window's commands.
  bool DiscoverFormStartInfoFormPending = false;
  bool DiscoverFormStartInfoFormWholeArbor = false;
  int nHandOverRow = -1;
  bool SetSnmpParameters(TAgentProfile &target) const {
    return engine_->SetSnmpParameters(nHandOverRow, target);
  }
  [[nodiscard]] QString PanelText(int panel) const;

 private:
  void Refresh();
  QString CellText(int row, int column) const;
  void SortBy(int column);

  TDiscoverWindowServices services_;
  std::unique_ptr<TDiscoveryEngine> engine_;
  std::unique_ptr<TAgent> Agent;
  kx::qt::ImageList actionImages_;
  QToolButton *start_ = nullptr, *refresh_ = nullptr, *clear_ = nullptr, *abort_ = nullptr, *prefs_ = nullptr,
              *gotoMain_ = nullptr, *report_ = nullptr, *print_ = nullptr;
  QComboBox *first_ = nullptr, *last_ = nullptr;
  QCheckBox *fast_ = nullptr;
  TKxListView *list_ = nullptr;
  kx::qt::StatusPanels *statusBar_ = nullptr;
  std::vector<int> order_;
  int sorted_ = -1;
  bool ascending_ = true;
};
