// CMibQueryDlg: the modeless "MIB Query" window. The user names filters,
// edits the selected filter's condition, writes the expression over their
// names, chooses the modules to search, saves and loads the whole query as
// a filter file, and runs it ("&Query") into one of the details bar's two
// results pages. The run stays on the GUI thread: it takes one pending
// event per module and per node while a progress dialog, modal to the
// main window, offers "&Cancel".
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "atlasqueryui/MibQueryDlgMembers.h"
#include "atlasquery/QueryFilter.h"
#include "kxqt/FileDialogs.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace atlas {

class CMibQueryFixedIntDlg;
class CMibQueryMibModulesDlg;

class CMibQueryDlg : public CMibQueryDlgBase {
 public:
  // Control ids.
  enum : int {
    kFilterListId = 1010,
    kAddId = 1017,
    kRenameId = 1029,
    kItemTypeId = 1014,
    kSearchInId = 1019,
    kDetails1Id = 1026,
    kDetails2Id = 1027,
    kDetails3Id = 1028,
    kOperatorId = 1002,
    kValueEditId = 1021,
    kMatchCaseId = 1022,
    kWholeWordId = 1024,
    kValueListId = 1013,
    kValuesButtonId = 1004,
    kApplyId = 1020,
    kCancelEditId = 1025,
    kQueryId = 1012,
    kRegisteredId = 1033,
    kCustomId = 1034,
    kModulesButtonId = 1031,
    kSecondPageId = 1032,
    kClearId = 1030,
    kLoadId = 1016,
    kSaveId = 1015,
    kCloseId = 2,
  };

  explicit CMibQueryDlg(QWidget *parent = nullptr);
  ~CMibQueryDlg() override;

  // Scope: the registered modules.
  void UseRegisteredModules();
  // Scope: these load names (registered names, "SmiFile:" entries); 0 and
  // nothing changed when there are none.
  int UseListedModules(const std::vector<std::string> &modules);

  // The query, null until first needed.
  CMibQueryFilterContainer *Query() const { return query_.get(); }
  // The filter of a list row.
  CMibQueryFilter *FilterOfRow(int row) const;

  // The handlers of the buttons.
  void OnAdd();
  void OnRename();
  void OnRemove();
  void OnApply();
  void OnCancelEdit();
  void OnClear();
  void OnSave();
  void OnLoad();
  void OnValues();
  void OnModules();
  void OnQuery();
  // The end of a label edit of ROW with TEXT: false when refused (the
  // message was shown and editing starts again).
  bool EndLabelEdit(int row, const QString &text);

  bool IsModified() const { return modified_; }
  bool IsRunning() const { return running_; }
  const std::vector<uint32_t> &ChosenValues() const { return chosen_; }
  uint32_t ValueCode() const { return valueCode_; }
  // The kind whose value controls show (-1 none).
  int ShownValueKind() const { return shownKind_; }

  // How messages, file choices and the two selection dialogs run; tests
  // answer them in place of the user.
  std::function<int(const QString &text, unsigned style)> messageBox;
  std::function<QString(const kx::qt::FileDialogRequest &request)> chooseFile;
  std::function<int(CMibQueryMibModulesDlg &dialog)> runModulesDialog;
  std::function<int(CMibQueryFixedIntDlg &dialog)> runValuesDialog;
  // Called after each progress step of a run (tests cancel from here).
  std::function<void(const QString &text, int position)> onProgress;
  // Called when a run has ended, after its messages were shown.
  std::function<void()> onRunEnded;

  void reject() override;

 protected:
  void closeEvent(QCloseEvent *event) override;

 private:
  void BuildControls();
  void EnsureQuery();
  void SetModified(bool apply, bool cancel);
  void SetValueKindUI(int kind);
  void EnablePropertyCombos(bool enable);
  void FillSearchIn(int itemType);
  bool FillDetails(QComboBox *box, uint32_t listCode);
  void ShowAttribute(uint32_t code);
  void OnItemTypeChanged();
  void OnSearchInChanged();
  void OnDetailsChanged(int which);
  void OnCurrentFilterChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
  void OnExpressionEdited(const QString &text);
  void ApplyTo(CMibQueryFilter &filter);
  void ShowFilter(const CMibQueryFilter &filter);
  void FillValueList();
  void ApplyScopeState();
  void RefreshControls();
  int ShowMessage(const QString &text, unsigned style);
  QString FilterFolder() const;
  QComboBox *DetailsBox(int which) const;
  int NameTaken(const QString &name) const;

  std::unique_ptr<CMibQueryFilterContainer> query_;
  int nameCounter_ = 0;
  bool modified_ = false;
  bool loading_ = false;
  bool running_ = false;
  int shownKind_ = -1;
  uint32_t valueCode_ = 0;
  std::vector<uint32_t> candidates_;
  std::vector<uint32_t> chosen_;

  QTreeWidget *filters_ = nullptr;
  QComboBox *itemType_ = nullptr;
  QComboBox *searchIn_ = nullptr;
  QComboBox *details_[3] = {};
  QComboBox *operator_ = nullptr;
  QLineEdit *value_ = nullptr;
  QCheckBox *matchCase_ = nullptr;
  QCheckBox *wholeWord_ = nullptr;
  QListWidget *valueList_ = nullptr;
  QPushButton *valuesButton_ = nullptr;
  QPushButton *apply_ = nullptr;
  QPushButton *cancelEdit_ = nullptr;
  QLineEdit *expression_ = nullptr;
  QPushButton *queryButton_ = nullptr;
  QRadioButton *registered_ = nullptr;
  QRadioButton *custom_ = nullptr;
  QPushButton *modulesButton_ = nullptr;
  QCheckBox *secondPage_ = nullptr;
};

}  // namespace atlas
