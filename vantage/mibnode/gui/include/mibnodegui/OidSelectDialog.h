// The "Select Object Identifier" dialog: a tree of every loaded MIB node
// (or, in trap mode, of every SNMPv1 trap) that returns the chosen node's
// OID and the instance to use; and the find over a MIB tree by label or OID
// that the dialog and the main window share.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kxqt/FindDialog.h"
#include "mibnode/MibNodeTools.h"
#include "vault/vault.h"

class QCheckBox;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TAgentProfile;

// The find dialog with a caption of the program's.
using TKxFindDialog = kx::qt::FindDialog;

// Item data of the MIB trees: the data word (last sub-identifier, -1 for
// items that stand for no node) and the image index.
inline constexpr int kTreeDataRole = Qt::UserRole;
inline constexpr int kTreeImageRole = Qt::UserRole + 1;
inline constexpr int kTreeOverlayRole = Qt::UserRole + 2;
// The node's name alone, whatever the label shows with it.
inline constexpr int kTreeNameRole = Qt::UserRole + 3;

// The item after (down) or before (up) in tree order, collapsed or not.
QTreeWidgetItem *NextTreeItem(QTreeWidget *tree, QTreeWidgetItem *item, bool down);
// The dotted OID of an item from the data words of it and its parents.
std::string TreeItemOidText(QTreeWidgetItem *item);
// Finds the next item after start (none: the first or last item) whose text
// matches; none when the end of the tree is reached. oidText gives an
// item's dotted OID.
QTreeWidgetItem *FindInMibTree(
    QTreeWidget *tree, QTreeWidgetItem *start, const std::string &findText, const TTreeFindOptions &options,
    const std::function<std::string(QTreeWidgetItem *)> &oidText = TreeItemOidText);

// The table index window: given the table's OID and the agent, the index
// the user picked; false when it was not closed with OK. Until the main
// program installs it, index discovery stays disabled.
using TTableIndexRunner = std::function<bool(const std::string &rootOid, const TAgentProfile &agent,
                                             QWidget *parent, std::string *index)>;
void SetTableIndexRunner(TTableIndexRunner runner);
// The same window with several instances to choose, under the group caption
// given: the instances the user picked; false when it was not closed with
// OK. Until the main program installs it, the start/stop condition dialog's
// index discovery stays disabled.
using TTableInstancesRunner =
    std::function<bool(const std::string &rootOid, const TAgentProfile &agent, const std::string &caption,
                       QWidget *parent, std::vector<std::string> *instances)>;
void SetTableInstancesRunner(TTableInstancesRunner runner);
[[nodiscard]] const TTableInstancesRunner &TableInstancesRunner();

class TOidSelectDlg : public QDialog {
 public:
  explicit TOidSelectDlg(QWidget *owner = nullptr);
  ~TOidSelectDlg() override;

  std::string sOid;
  std::string sIndex;
  std::string sOidSelectChoice;
  bool bSelectTraps = false;
  bool bDisableIndexDiscovery = false;
  bool bDisableInstancePostfixAnd_0 = false;
  std::unique_ptr<TAgentProfile> ap;

  void FormShow();
  // False when the dialog stays open (a cancelled index window).
  bool OKBtnClick();
  void Find1Click();
  void FindNext1Click();
  void FindPrev1Click();
  void FindDialogArborViewFind(const QString &text, const kx::qt::FindOptions &options);
  void ExpandClick();
  void CollapseClick();
  void PropertiesClick();

  [[nodiscard]] QTreeWidget *Tree() const { return ArborView; }
  [[nodiscard]] QCheckBox *RunIndexDiscovery() const { return RunTIndex; }
  [[nodiscard]] TKxFindDialog *FindDialog() const { return FindDialog1; }
  // The text of the last not-found message shown (tests).
  [[nodiscard]] const std::string &LastFindMessage() const { return lastFindMessage_; }

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void InitializeArborView();
  void InitializeMibTrapTreeView();
  QTreeWidgetItem *InsertVltNodeIntoTV(hVltNode node, QTreeWidgetItem *parent);
  void ArborViewChange(QTreeWidgetItem *current, QTreeWidgetItem *previous);
  void Select(QTreeWidgetItem *item, bool overlay);

  QTreeWidget *ArborView = nullptr;
  QCheckBox *RunTIndex = nullptr;
  QPushButton *OKBtn = nullptr;
  QPushButton *CancelBtn = nullptr;
  QMenu *PopupMenuOidSelectDlg = nullptr;
  TKxFindDialog *FindDialog1 = nullptr;
  QTreeWidgetItem *MibNodeRClick = nullptr;
  QTreeWidgetItem *hTvFindStartNode = nullptr;
  QTreeWidgetItem *overlayItem_ = nullptr;
  std::string lastFindMessage_;
  bool built_ = false;
};
