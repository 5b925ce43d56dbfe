// The query dialog's two small modal dialogs: the custom module list
// ("Select MIB Modules to include in MIB Query": registered modules, saved
// groups and database files) and the values of a value-set condition
// ("Value selection").
#pragma once

#include <QDialog>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kxdocview/DialogBase.h"

class QListWidget;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace atlas {

class CMibQueryMibModulesDlg : public kx::docview::CDialogBase {
 public:
  static constexpr int kTabsId = 1150;
  static constexpr int kModulesId = 1035;
  static constexpr int kGroupsId = 1036;
  static constexpr int kChosenId = 1037;
  static constexpr int kAddId = 1039;
  static constexpr int kRemoveId = 1041;
  static constexpr int kAddFileId = 1043;

  // Edits MODULES (registered names and "SmiFile:" entries); OK rewrites it.
  explicit CMibQueryMibModulesDlg(std::vector<std::string> &modules, QWidget *parent = nullptr);
  ~CMibQueryMibModulesDlg() override;

  QTabBar *Tabs() const { return tabs_; }
  QTreeWidget *Modules() const { return modules_; }
  QTreeWidget *Groups() const { return groups_; }
  QTreeWidget *Chosen() const { return chosen_; }

  void OnTabChanged(int index);
  // "&>>": the selected modules, or the modules of the selected groups.
  void OnAdd();
  // "&<<": registered modules go back, file rows are dropped.
  void OnRemove();
  void OnAddFile();

  // How "&Add File" asks for files (tests answer it): full paths.
  std::function<QStringList()> chooseFiles;

  void accept() override;

 private:
  std::vector<std::string> &list_;
  QTabBar *tabs_;
  QTreeWidget *modules_;
  QTreeWidget *groups_;
  QTreeWidget *chosen_;
};

class CMibQueryFixedIntDlg : public kx::docview::CDialogBase {
 public:
  static constexpr int kAvailableId = 1008;
  static constexpr int kSelectedId = 1037;
  static constexpr int kAddId = 1039;
  static constexpr int kRemoveId = 1041;

  CMibQueryFixedIntDlg(uint32_t code, std::vector<uint32_t> candidates, std::vector<uint32_t> selected,
                       QWidget *parent = nullptr);
  ~CMibQueryFixedIntDlg() override;

  QListWidget *Available() const { return available_; }
  QListWidget *Selected() const { return selected_; }
  void OnAdd();
  void OnRemove();

  // After OK: the rows of each box, in row order.
  const std::vector<uint32_t> &Candidates() const { return candidates_; }
  const std::vector<uint32_t> &Selection() const { return selection_; }

  void accept() override;

 private:
  uint32_t code_;
  std::vector<uint32_t> candidates_;
  std::vector<uint32_t> selection_;
  QListWidget *available_;
  QListWidget *selected_;
};

}  // namespace atlas
