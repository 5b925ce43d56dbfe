// The right pane of a MIB group window: the "Module:" choice over the
// browser that shows the page of the selected module or node, with a
// Back/Forward history of the nodes shown.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "atlasdocs/HtmlMibProp.h"
#include "atlasdocs/MibGroupHtmlView.h"
#include "vault/vault.h"

class QComboBox;
class QLabel;

class CMibGroupPropertyView : public QWidget {
 public:
  explicit CMibGroupPropertyView(QWidget *parent = nullptr);
  ~CMibGroupPropertyView() override;

  // The group's modules by load name, in list order; an empty list: 0 and
  // the previous names stay.
  int SetModules(const std::vector<std::string> &loadNames);
  // A module's page (empty: the "No information." page); adds no history.
  void ShowModule(const std::string &loadName);
  // A node's page; records a history entry unless a Back or Forward step
  // led here.
  void ShowNode(hVltNode node);
  // 1 Back, 2 Forward.
  void Navigate(int direction);
  // Whether the page shown is of a definition the window's tree does not
  // hold (set after such a page was shown; every ShowNode clears it).
  bool ShowsPageOutsideTree() const { return outsideTree_; }
  void SetPageOutsideTree() { outsideTree_ = true; }

  void ClearModuleChoice();
  int AddModuleChoice(const std::string &text, int select);
  void UpdateModuleChoice();
  void FillModuleChoices(hVltNode node, const std::string &loadName);
  void FillTrapChoices(hVltNode node);
  void FillTextualConventionChoices(hVltNode node);
  void FillTypeAssignmentChoices(hVltNode node);
  hVltNode FindTrapIn(const std::string &module) const;
  hVltNode FindTextualConventionIn(const std::string &module) const;
  hVltNode FindTypeAssignmentIn(const std::string &module) const;
  // The module chosen in the choice (by the user or a test).
  void ChooseModule(const std::string &module);

  // Puts the page text on the clipboard.
  void CopySource();

  void SetTree(IMibGroupTreeNavigator *tree) { html_->SetTree(tree); }
  CMibGroupHtmlView *HtmlView() const { return html_; }
  QComboBox *ModuleChoice() const { return moduleChoice_; }
  const CHtmlMibProp &Pages() const { return pages_; }
  const std::vector<std::string> &History() const { return history_; }
  int HistoryPosition() const { return position_; }
  hVltNode CurrentNode() const { return currentNode_; }
  bool CanGoBack() const { return !history_.empty() && position_ > 0; }
  bool CanGoForward() const { return !history_.empty() && position_ + 1 < static_cast<int>(history_.size()); }

 private:
  enum class Category { kTrap, kTextualConvention, kTypeAssignment };
  void FillCategoryChoices(hVltNode node, Category category);
  hVltNode FindCategoryIn(const std::string &module, Category category) const;
  void OnModuleActivated(int index);

  QLabel *label_;
  QComboBox *moduleChoice_;
  CMibGroupHtmlView *html_;
  CHtmlMibProp pages_;
  std::vector<std::string> history_;
  int position_ = 0;
  std::vector<std::string> loadNames_;
  hVltNode currentNode_ = nullptr;
  int record_ = 1;
  bool outsideTree_ = false;
};
