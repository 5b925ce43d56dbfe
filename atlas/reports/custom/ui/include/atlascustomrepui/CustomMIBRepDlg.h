// The custom report template dialog ("Custom MIB Report"), the preset-name
// dialog ("Save Definitions") and the custom report command that runs the
// dialog and hands its templates to the list exporters.
#pragma once

#include <QDialog>
#include <QFont>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "atlascustomrep/CustomReportExporter.h"
#include "atlascustomrep/CustomReportSchemes.h"
#include "kxdocview/DialogBase.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;

namespace kx::docview {
class Profile;
}

namespace atlas {

// What the dialogs need of the program; the questions default to the
// system's message boxes, tests answer in their place.
struct CustomReportContext {
  kx::docview::Profile *profile = nullptr;
  // A message box (text, MB_ style); the button's id.
  std::function<int(QWidget *, const QString &, unsigned)> message;
  // Runs the preset-name dialog; the typed name, or nothing when cancelled.
  std::function<std::optional<QString>(QWidget *, const QString &proposed)> askSchemeName;

  int Message(QWidget *parent, const QString &text, unsigned style) const;
};

// "Save Definitions": a preset name that is never empty.
class CSaveSchemeDlg : public kx::docview::CDialogBase {
 public:
  explicit CSaveSchemeDlg(QWidget *parent = nullptr);
  void OnNameChanged();
  int DoModal();

  QString m_strSchemeName;
  QLineEdit *NameEdit() const { return edit_; }
  QPushButton *OkButton() const { return ok_; }

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  QLineEdit *edit_;
  QPushButton *ok_;
  QFont font_;
};

class CCustomMIBRepDlg : public kx::docview::CDialogBase {
 public:
  using TemplateList = std::vector<std::unique_ptr<CCustomMIBRepTemplate>>;

  explicit CCustomMIBRepDlg(CustomReportContext &context, QWidget *parent = nullptr);
  // Saves the presets, whichever button closed the dialog.
  ~CCustomMIBRepDlg() override;

  static int GetSlotOfNodeType(int type) { return atlas::GetSlotOfNodeType(type); }
  static std::string GetPropertyMacroName(int code, const std::string &variant) {
    return atlas::GetPropertyMacroName(code, variant);
  }
  static std::string GetSpecialCharMacro(int code) { return atlas::GetSpecialCharMacro(code); }

  // The presets.
  int AddScheme(const std::string &name);
  int RemoveScheme(const std::string &name) { return m_arrSchemes.RemoveScheme(name); }
  void ApplyScheme(const CCustomReportScheme &scheme) {
    CCustomReportSchemeList::ApplyScheme(scheme, m_aNodeData);
  }
  void DeleteAllSchemes() { m_arrSchemes.DeleteAllSchemes(); }
  void SaveSchemesToRegistry();
  void LoadSchemesFromRegistry();
  void FillPresetList();

  // Handlers.
  void OnNodeTypeChanged();
  void OnPropertyChanged();
  void OnInsertProperty();
  void OnInsertSpecialChar();
  void OnApplyFormat();
  void OnCancelFormat();
  void OnEnableClicked();
  void OnPresetChanged();
  void OnSaveAsPreset();
  void OnDeletePreset();
  void accept() override;  // "&Generate"

  // State (see the members' names).
  CustomReportRecords m_aNodeData;
  CCustomReportSchemeList m_arrSchemes;
  TemplateList *m_pTemplates = nullptr;
  QString m_strEditFormat, m_strNodeTypeLabel, m_strPreview;
  int m_bEditAutoNewLine = 1, m_bEditEnable = 0;
  int m_nEditSlot = -1;
  int m_bModified = 0;
  int m_bCaretArmed = 0;
  int m_nPresetIndex = -1;
  // The list as read from the settings: what this dialog changed is told
  // from what another copy stored meanwhile.
  std::optional<std::string> m_loadedBlock;
  std::vector<std::string> m_loadedNames;

  QComboBox *Presets() const { return presets_; }
  QListWidget *NodeTypes() const { return types_; }
  QCheckBox *EnableCheck() const { return enable_; }
  QLabel *TypeLabel() const { return typeLabel_; }
  QComboBox *Properties() const { return properties_; }
  QComboBox *Variants() const { return variants_; }
  QComboBox *SpecialChars() const { return specials_; }
  QCheckBox *AutoNewLine() const { return autoNewLine_; }
  QPlainTextEdit *FormatEdit() const { return format_; }
  QPlainTextEdit *Preview() const { return preview_; }
  QPushButton *Button(int id) const;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  void OnInitDialog();
  void TakeControls();
  void PushControls();
  void StoreFormatInSlot();
  void MarkModified();
  void UpdatePreview();
  void InsertMacro(const QString &macro);
  void OnItemChanged(QListWidgetItem *item);
  QListWidgetItem *SelectedType() const;
  void SelectPreset(int index);

  CustomReportContext &context_;
  QFont font_;
  bool initialised_ = false;
  bool pushing_ = false;
  QComboBox *presets_, *properties_, *variants_, *specials_;
  QListWidget *types_;
  QCheckBox *enable_, *autoNewLine_;
  QLabel *typeLabel_;
  QPlainTextEdit *format_, *preview_;
  QPushButton *saveAs_, *delete_, *insertProperty_, *insertSpecial_, *apply_, *cancelFormat_, *generate_,
      *close_;
};

// The custom report command: runs the dialog and, on "&Generate", gives the
// exporter that writes each module through the dialog's templates with one
// generator; null when cancelled. RUNDIALOG runs the dialog (tests answer it).
std::unique_ptr<CustomReportExporter> RunCustomReportCommand(
    QWidget *parent, CustomReportContext &context,
    const std::function<int(CCustomMIBRepDlg &)> &runDialog = nullptr);

}  // namespace atlas
