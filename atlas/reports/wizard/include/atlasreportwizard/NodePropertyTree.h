// The report wizard's node-property page: a check tree of definition kinds
// and their properties, with named schemes to apply, save and delete.
#pragma once

#include <QFont>
#include <map>
#include <memory>

#include "atlasreportwizard/ReportWizardPage.h"
#include "kxqt/ImageList.h"
#include "kxqt/TreeModel.h"

class QComboBox;
class QPushButton;

namespace atlas {

// The record of a kind or property item.
struct CDocWTreeItemData {
  int32_t m_nCode = 0;
  int32_t m_nCheck = 1;  // 0 checked, 1 unchecked, 2 partly checked (kinds)
};

// Check pictures and folders of the tree: 27 and 28 a closed and an open
// folder, 57 unchecked, 58 checked, 59 partly checked.
enum NodePropertyImage {
  kImageFolder = 27,
  kImageFolderOpen = 28,
  kImageUnchecked = 57,
  kImageChecked = 58,
  kImagePartlyChecked = 59,
};
void LoadNodePropertyImages(kx::qt::ImageList &list);

class CDocWCustomTreeCtrl : public kx::qt::TreeView {
 public:
  static constexpr int kCmdSelect = 32848;
  static constexpr int kCmdUnselect = 32849;

  explicit CDocWCustomTreeCtrl(QWidget *parent = nullptr);
  ~CDocWCustomTreeCtrl() override;

  kx::qt::TreeModel &Tree() { return model_; }
  kx::qt::TreeItem Root() const { return root_; }
  // Inserts the root, the kinds and their properties, all unchecked.
  void BuildTree();

  int32_t GetItemCheck(kx::qt::TreeItem item) const;
  int32_t SetItemCheck(kx::qt::TreeItem item, int32_t check);
  void UpdateCheckImage(kx::qt::TreeItem item);
  int32_t SetCheckWithChildren(kx::qt::TreeItem item, int32_t check);
  void SetAllChecks(int32_t select);
  int32_t ToggleCheck(kx::qt::TreeItem item);
  const CDocWTreeItemData *Record(kx::qt::TreeItem item) const;
  // The kind item of a kind code, or none.
  kx::qt::TreeItem FindKind(int32_t code) const;
  kx::qt::TreeItem FindProperty(kx::qt::TreeItem kind, int32_t code) const;

  // The context menu's commands; true when handled.
  bool OnCmdMsg(int command);
  void ShowContextMenu(const QPoint &point);

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;

 private:
  kx::qt::TreeItem Insert(kx::qt::TreeItem parent, const QString &text, int32_t code);

  kx::qt::TreeModel model_;
  kx::qt::ImageList images_;
  std::map<kx::qt::TreeItem, CDocWTreeItemData> records_;
  kx::qt::TreeItem root_ = kx::qt::kTreeNone;
  // The last right press on an item opened the menu itself.
  bool menuShownByPress_ = false;
};

// "Report Wizard - HTML Report Node Properties" (dialog 171).
class CDocWStep2Dlg : public CDocWizardPage {
 public:
  explicit CDocWStep2Dlg(ReportWizardContext &context, QWidget *parent = nullptr);
  bool OnSetActive() override;
  int OnWizardNext() override;
  int OnWizardBack() override;

  void BuildTree() { tree_->BuildTree(); }
  int32_t CopyTreeToSelection();
  void FillSchemeList();
  void SelectSchemeIndex(int index);
  void SelectSchemeByName(const QString &name);
  int32_t ApplySchemeToTree(const CDocWScheme *scheme);

  void OnSelectAll() { tree_->SetAllChecks(1); }
  void OnUnselectAll() { tree_->SetAllChecks(0); }
  void OnSchemeSelChange();
  void OnSaveScheme();
  void OnDeleteScheme();

  int m_nSchemeIndex = -1;
  CDocWCustomTreeCtrl *Tree() const { return tree_; }
  QComboBox *Schemes() const { return schemes_; }
  QPushButton *Button(int id) const;

 protected:
  void OnInitDialog() override;

 private:
  const CDocWScheme *SchemeOfEntry(int index) const;

  CDocWCustomTreeCtrl *tree_;
  QComboBox *schemes_;
  QPushButton *saveAs_, *delete_, *selectAll_, *unselectAll_;
};

}  // namespace atlas
