// The table editor: one SNMP table (the table, its row and its columns) in
// a tree-style property sheet. The Table Edit page owns the column pages,
// keeps a backup of the edited subtree for Cancel and applies the whole
// table; the Table and Entry pages edit the texts of the table and row.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forgeforms/FormHost.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgeviews/EditableListCtrl.h"
#include "kxdocview/PropertySheet.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace forge::forms {
class COXMaskedEdit;
class FormModel;
}  // namespace forge::forms

namespace forge::tableedit {

class CTableViewColumnPP;

// The dialogs the editor opens, settable so that the program wires its own
// (and tests answer without a window). Each answers false for Cancel.
struct TableEditDialogs {
  // SYNTAX: the chosen type-list position (-1 none) and the built SYNTAX.
  std::function<bool(const CSyntax &current, int *position, std::unique_ptr<CSyntax> *result)> editSyntax;
  std::function<bool(const CSyntax &syntax, std::string *text, int *type, int *empty)> editDefval;
  // Node selection (modes 1 and 2); the default runs the selection dialog.
  std::function<bool(int mode, bool readOnly, const std::vector<std::string> &preselected, int impliedShown,
                     int *implied, std::vector<std::string> *chosen)>
      selectNodes;
};
TableEditDialogs &EditorDialogs();

// Keyword names and numbers of a SMI version.
using Keywords = std::vector<std::pair<std::string, int>>;
const Keywords &AccessKeywords(int smiVersion);
const Keywords &StatusKeywords(int smiVersion);

// Reads an arc: decimal digits only, at most 4294967295.
bool ParseArc(const QString &text, uint32_t *arc);

class CTableViewTableEditPP : public kx::docview::PropertyPage, public views::TableEditorPage {
 public:
  // item: the table, or the item under which a table is created.
  CTableViewTableEditPP(forms::FormHost &host, ItemId item);
  ~CTableViewTableEditPP() override;

  TreeEditor &GetTree() const { return *host_.HostEditor(); }
  forms::FormHost &Host() const { return host_; }
  ItemId EditedItem() const { return edited_; }
  ItemId BackedUpItem() const { return backedUp_; }
  ItemId RowItem() const;
  CTableViewColumnPP *GetColumnData(int n) const;
  int GetColumnCount() const { return static_cast<int>(columns_.size()); }
  int SmiVersion() const override;
  bool IsReadOnlyShown() const;
  // Sibling query: 1 the tree editor, 2 the table item.
  void *QuerySiblings(int code);

  // Builds the state: backup, table and row, column pages (the sheet's
  // OnInitDialog of the first page calls it).
  void OnInitDialog() override;
  // Adds the column pages to the sheet (posted after the start).
  void AddColumnPages();
  void FillIndexList();
  bool OnKillActive() override;
  bool OnSetActive() override;
  bool OnApply() override;
  void OnCancel() override;
  // A column page leaves the sheet and the tree (Delete).
  void DeleteColumn(int row);
  bool AddColumn();
  void SwitchMode(int mode);
  void EditIndex();
  void DeleteIndex();
  void UpdateButtons();
  // Refreshes the backup from the tree (after an accepted apply).
  void RefreshBackup();

  // Exchanged with the Table page.
  QString nameText;
  QString arcText;
  QString statusText;
  int mode = 0;

  // views::TableEditorPage.
  views::ColumnPageData *ColumnPage(int row) override;
  void SetModified() override;
  bool EditSyntax(views::ColumnPageData &page, QString *syntax) override;
  int ShownRevision() const override;
  int NextRevision() const override;

  QLineEdit *NameEdit() const { return name_; }
  QComboBox *StatusCombo() const { return status_; }
  forms::COXMaskedEdit *OidEdit() const { return oid_; }
  QRadioButton *IndexRadio() const { return indexRadio_; }
  QRadioButton *AugmentsRadio() const { return augmentsRadio_; }
  QTreeWidget *IndexList() const { return indexList_; }
  views::CColumnEditListCtrl *ColumnList() const { return columnList_; }
  QPushButton *IndexEditButton() const { return indexEdit_; }
  QPushButton *IndexDeleteButton() const { return indexDelete_; }
  QPushButton *AddButton() const { return add_; }
  QPushButton *EditButton() const { return edit_; }
  QPushButton *DeleteButton() const { return delete_; }
  // A message of the last refused start (row that could not be made).
  bool Failed() const { return failed_; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 public:

  // Reads and loads the controls.
  void ReadControls();
  void LoadControls();

 private:
  friend class CTableViewColumnPP;
  int Say(const std::string &text, const char *caption, QuestionIcon icon,
          QuestionButtons buttons = QuestionButtons::kOk);
  CTableViewColumnPP *MakeColumnPage(ItemId column);
  void AddListRow(const CTableViewColumnPP &page);
  void FocusControl(QWidget *control);
  bool CheckAll(CObjectTypeComponent &table);
  void SetOidMask();
  void BuildControls();

  forms::FormHost &host_;
  ItemId edited_;
  ItemId backedUp_;
  bool failed_ = false;
  bool built_ = false;
  // The tree has changed since the backup copy was taken: Cancel puts the
  // copy back only then.
  bool touched_ = false;
  std::vector<std::unique_ptr<CTableViewColumnPP>> columns_;
  std::vector<std::string> savedNames_[2];
  PolicyQuestions scratchQuestions_;
  std::unique_ptr<CForgeDoc> scratch_;
  std::unique_ptr<TreeEditor> scratchEditor_;
  QLineEdit *name_ = nullptr;
  QComboBox *status_ = nullptr;
  forms::COXMaskedEdit *oid_ = nullptr;
  QRadioButton *indexRadio_ = nullptr, *augmentsRadio_ = nullptr;
  QTreeWidget *indexList_ = nullptr;
  views::CColumnEditListCtrl *columnList_ = nullptr;
  QPushButton *indexEdit_ = nullptr, *indexDelete_ = nullptr, *add_ = nullptr, *edit_ = nullptr,
              *delete_ = nullptr;
  bool loading_ = false;
};

class CTableViewColumnPP : public kx::docview::PropertyPage, public views::ColumnPageData {
 public:
  CTableViewColumnPP(CTableViewTableEditPP &owner, ItemId column, const QString &caption);
  ~CTableViewColumnPP() override;

  void BindToColumn(ItemId column);
  ItemId Item() const { return item_; }
  // Writes the pending state into the column; false when refused (the page
  // was shown and the field focused).
  bool ApplyToColumn();
  void UpdateSheetCaption();
  // Shows this page in the sheet with the focus on a control.
  void ShowAndFocus(QWidget *control);
  bool EditSyntaxDialog();
  bool EditDefvalDialog();
  void OnInitDialog() override;
  bool OnKillActive() override;
  bool OnSetActive() override;

  // Pending state beside ColumnPageData's name, syntax, access, status, subId.
  QString description, reference, defval;
  int defvalType = kDefValNone;
  int defvalEmpty = 0;
  std::unique_ptr<CSyntax> working;

  QLineEdit *NameEdit() const { return name_; }
  QLineEdit *SyntaxEdit() const { return syntax_; }
  QLineEdit *DefvalEdit() const { return defvalEdit_; }
  QComboBox *AccessCombo() const { return access_; }
  QComboBox *StatusCombo() const { return status_; }
  QLabel *AccessLabel() const { return accessLabel_; }
  forms::COXMaskedEdit *OidEdit() const { return oid_; }
  QPlainTextEdit *ReferenceEdit() const { return reference_; }
  QPlainTextEdit *DescriptionEdit() const { return description_; }
  QPushButton *SyntaxButton() const { return syntaxButton_; }
  QPushButton *DefvalButton() const { return defvalButton_; }
  void ReadControls();
  void LoadControls();

 private:
  CTableViewTableEditPP &owner_;
  ItemId item_;
  bool loading_ = false;
  QLineEdit *name_ = nullptr, *syntax_ = nullptr, *defvalEdit_ = nullptr;
  QComboBox *access_ = nullptr, *status_ = nullptr;
  QLabel *accessLabel_ = nullptr;
  forms::COXMaskedEdit *oid_ = nullptr;
  QPlainTextEdit *reference_ = nullptr, *description_ = nullptr;
  QPushButton *syntaxButton_ = nullptr, *defvalButton_ = nullptr;
};

class CTableViewTablePP : public kx::docview::PropertyPage {
 public:
  explicit CTableViewTablePP(CTableViewTableEditPP &owner);
  void OnInitDialog() override;
  bool OnSetActive() override;
  bool OnKillActive() override;
  bool OnApply() override;
  QLineEdit *NameEdit() const { return name_; }
  QLineEdit *AccessEdit() const { return access_; }
  QLabel *AccessLabel() const { return accessLabel_; }
  QComboBox *StatusCombo() const { return status_; }
  forms::COXMaskedEdit *OidEdit() const { return oid_; }
  QPlainTextEdit *ReferenceEdit() const { return reference_; }
  QPlainTextEdit *DescriptionEdit() const { return description_; }

 private:
  CTableViewTableEditPP &owner_;
  QString description_text_, reference_text_;
  bool loading_ = false;
  QLineEdit *name_ = nullptr, *access_ = nullptr;
  QLabel *accessLabel_ = nullptr;
  QComboBox *status_ = nullptr;
  forms::COXMaskedEdit *oid_ = nullptr;
  QPlainTextEdit *reference_ = nullptr, *description_ = nullptr;
};

class CTableViewEntryPP : public kx::docview::PropertyPage {
 public:
  explicit CTableViewEntryPP(CTableViewTableEditPP &owner);
  void OnInitDialog() override;
  bool OnSetActive() override;
  bool OnApply() override;
  QLineEdit *NameEdit() const { return name_; }
  QLineEdit *AccessEdit() const { return access_; }
  QLineEdit *StatusEdit() const { return status_; }
  QLineEdit *OidEdit() const { return oid_; }
  QLabel *AccessLabel() const { return accessLabel_; }
  QPlainTextEdit *ReferenceEdit() const { return reference_; }
  QPlainTextEdit *DescriptionEdit() const { return description_; }

 private:
  CTableViewTableEditPP &owner_;
  QLineEdit *name_ = nullptr, *access_ = nullptr, *status_ = nullptr, *oid_ = nullptr;
  QLabel *accessLabel_ = nullptr;
  QPlainTextEdit *reference_ = nullptr, *description_ = nullptr;
};

// The sheet of one Edit Table command, built but not run (tests drive it).
class TableEditSession {
 public:
  TableEditSession(forms::FormHost &host, ItemId current, QWidget *parent = nullptr);
  ~TableEditSession();
  kx::docview::CTreePropSheet &Sheet() { return *sheet_; }
  CTableViewTableEditPP &EditPage() { return *edit_; }
  CTableViewTablePP &TablePage() { return *table_; }
  CTableViewEntryPP &EntryPage() { return *entry_; }
  // After the sheet closed: expand and select the edited item.
  void Finish();
  // Hands the sheet's placement to the program's keeper.
  void KeepPlacement() const;

 private:
  forms::FormHost &host_;
  std::unique_ptr<CTableViewTableEditPP> edit_;
  std::unique_ptr<CTableViewTablePP> table_;
  std::unique_ptr<CTableViewEntryPP> entry_;
  std::unique_ptr<kx::docview::CTreePropSheet> sheet_;
};

// The tree view's Edit Table command: runs the sheet modally.
int EditTable(forms::FormHost &host, ItemId current, QWidget *parent = nullptr);
// Whether Edit Table is enabled for an item.
bool CanEditTable(const TreeEditor &editor, ItemId item);

}  // namespace forge::tableedit
