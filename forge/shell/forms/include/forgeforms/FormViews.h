// The form views of the component kinds: each lays out its controls in its
// template's order, binds them to its FormModel, and sends Enter and Escape
// typed anywhere in it to the model as apply and discard.
#pragma once

#include <QWidget>
#include <memory>

#include "forgeforms/FormModel.h"

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;

namespace forge::forms {

class COXMaskedEdit;

class CMibFormBaseView : public QWidget {
 public:
  CMibFormBaseView(FormHost &host, ItemId item, int formView, QWidget *parent = nullptr);
  ~CMibFormBaseView() override;

  FormModel &Model() { return *model_; }
  const FormModel &Model() const { return *model_; }
  ItemId Item() const { return model_->Item(); }
  CComponentNode *Component() const { return model_->Component(); }
  bool IsDirty() const { return model_->IsDirty(); }
  void SetDirty(bool dirty);
  // The initial update: picks the selected component and shows it.
  void OnInitialUpdate();
  void Refresh();
  // Reads the controls, then applies (13) or discards (27).
  bool OnFormKey(int key);
  void SetComponent(ItemId item, CComponentNode *component);
  // Shows the document's path again in the module form's "File name".
  void ShowDocumentPath();

  // Controls (null when the form has none).
  QLineEdit *NameEdit() const { return name_; }
  COXMaskedEdit *OidEdit() const { return oid_; }
  QLineEdit *TrapNumberEdit() const { return trapNumber_; }
  QLineEdit *ModuleEdit() const { return module_; }
  QRadioButton *DefinedRadio() const { return defined_; }
  QRadioButton *ImportedRadio() const { return imported_; }
  QComboBox *StatusCombo() const { return status_; }
  QComboBox *AccessCombo() const { return access_; }
  QLabel *AccessLabel() const { return accessLabel_; }
  QComboBox *IndexCombo() const { return indexCombo_; }
  QLineEdit *SyntaxEdit() const { return syntax_; }
  QLineEdit *DefvalEdit() const { return defval_; }
  QLabel *DefvalLabel() const { return defvalLabel_; }
  QLineEdit *UnitsEdit() const { return units_; }
  QLabel *UnitsLabel() const { return unitsLabel_; }
  QLineEdit *ListEdit() const { return list_; }
  QLineEdit *EnterpriseEdit() const { return enterprise_; }
  QLineEdit *OrganizationEdit() const { return organization_; }
  QLineEdit *RevisionEdit() const { return revision_; }
  QDateEdit *DatePicker() const { return date_; }
  QTimeEdit *TimePicker() const { return time_; }
  QLabel *VersionLabel() const { return version_; }
  QLineEdit *FileNameEdit() const { return fileName_; }
  QPushButton *ApplyButton() const { return apply_; }
  QPushButton *CancelButton() const { return cancel_; }
  QPushButton *SyntaxButton() const { return syntaxButton_; }
  QPushButton *DefvalButton() const { return defvalButton_; }
  QPushButton *ListButton() const { return listButton_; }
  QPushButton *EnterpriseButton() const { return enterpriseButton_; }
  QPushButton *RevisionButton() const { return revisionButton_; }

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void Build();
  void BuildTop(QGridLayout *grid, int *row);
  QLineEdit *AddRow(QGridLayout *grid, int *row, const QString &label, QPushButton **button, QLabel **labelOut);
  QComboBox *AddCombo(QGridLayout *grid, int *row, const QString &label, QLabel **labelOut);
  QPushButton *DotsButton();
  bool ReadControls();
  // The largest number the field that ReadControls refused takes.
  uint32_t numberLimit_ = 0xFFFFFFFFu;
  void WriteControls();
  void Edited();
  void FillCombo(QComboBox *combo, const KeywordItems &items, int selected);

  std::unique_ptr<FormModel> model_;
  bool loading_ = false;
  QLabel *caption_ = nullptr;
  QLineEdit *name_ = nullptr;
  COXMaskedEdit *oid_ = nullptr;
  QLineEdit *trapNumber_ = nullptr;
  QLineEdit *module_ = nullptr;
  QRadioButton *defined_ = nullptr;
  QRadioButton *imported_ = nullptr;
  QButtonGroup *radios_ = nullptr;
  QComboBox *status_ = nullptr;
  QComboBox *access_ = nullptr;
  QLabel *accessLabel_ = nullptr;
  QComboBox *indexCombo_ = nullptr;
  QLineEdit *syntax_ = nullptr;
  QLineEdit *defval_ = nullptr;
  QLabel *defvalLabel_ = nullptr;
  QLineEdit *units_ = nullptr;
  QLabel *unitsLabel_ = nullptr;
  QLineEdit *list_ = nullptr;
  QLineEdit *enterprise_ = nullptr;
  QLineEdit *organization_ = nullptr;
  QLineEdit *revision_ = nullptr;
  QDateEdit *date_ = nullptr;
  QTimeEdit *time_ = nullptr;
  QLabel *version_ = nullptr;
  QLineEdit *fileName_ = nullptr;
  QPushButton *apply_ = nullptr;
  QPushButton *cancel_ = nullptr;
  QPushButton *syntaxButton_ = nullptr;
  QPushButton *defvalButton_ = nullptr;
  QPushButton *listButton_ = nullptr;
  QPushButton *enterpriseButton_ = nullptr;
  QPushButton *revisionButton_ = nullptr;
};

// The form classes by form-view number.
#define FORGE_FORM_CLASS(Name, number)                                                    \
  class Name : public CMibFormBaseView {                                                  \
   public:                                                                                \
    Name(FormHost &host, ItemId item, QWidget *parent = nullptr)                          \
        : CMibFormBaseView(host, item, number, parent) {}                                 \
  };
FORGE_FORM_CLASS(CMibFormEmptyView, kFormEmpty)
FORGE_FORM_CLASS(CMibFormArborView, kFormArbor)
FORGE_FORM_CLASS(CMibFormOIView, kFormOi)
FORGE_FORM_CLASS(CMibFormOTLeafView, kFormOtLeaf)
FORGE_FORM_CLASS(CMibFormTrapView, kFormTrap)
FORGE_FORM_CLASS(CMibFormTypeAssignmentView, kFormTypeAssignment)
FORGE_FORM_CLASS(CMibFormMIView, kFormMi)
FORGE_FORM_CLASS(CMibFormOIdentityView, kFormOIdentity)
FORGE_FORM_CLASS(CMibFormOGView, kFormOg)
FORGE_FORM_CLASS(CMibFormACView, kFormAc)
FORGE_FORM_CLASS(CMibFormMCView, kFormMc)
FORGE_FORM_CLASS(CMibFormNTView, kFormNt)
FORGE_FORM_CLASS(CMibFormNGView, kFormNg)
FORGE_FORM_CLASS(CMibFormTCView, kFormTc)
#undef FORGE_FORM_CLASS

// The class name of a form-view number ("CMibFormOTLeafView").
const char *GetFormViewClass(int number);
// Makes the form of a form-view number for the item (numbers outside 0 to
// 13 give the empty form), filled from its component.
CMibFormBaseView *CreateFormView(int number, FormHost &host, ItemId item, QWidget *parent = nullptr);

}  // namespace forge::forms
