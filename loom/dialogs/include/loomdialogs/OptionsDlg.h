// COptionsDlg ("Preferences"): the sheet of Loom's settings with the pages
// Compiler, MIB Editor, MIB Group, MIB Modules and Aliases, Options and
// Vista, and its "Default" button for the active page. The pages edit the
// settings object's values while the sheet is open; Cancel takes back what
// was not applied.
#pragma once

#include <QListWidget>
#include <memory>

#include "editor/SourceDropLists.h"
#include "kxdocview/PropertySheet.h"
#include "loomcompiling/BuildSettings.h"
#include "loomdialogs/DialogHost.h"
#include "loomdialogs/PreferencesRules.h"

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace loom {

class CBuild;
class COptionsDlg;

// A page of the sheet: its "Default", the change mark and the settings.
class COptionsPage : public kx::docview::PropertyPage {
 public:
  COptionsPage(const QString &caption, COptionsDlg &sheet);
  virtual void OnDefault() = 0;
  bool OnSetActive() override;
  bool Opened() const { return opened_; }

 protected:
  // Marks the page modified and the settings changed.
  void OnSettingChanged();
  // A check box bound to an int setting: a click changes it.
  QCheckBox *BindCheck(int id, const char *text, int CBuildSettings::*field);
  QLineEdit *BindEdit(int id, std::string CBuildSettings::*field);
  // Puts the settings into the bound controls.
  void ShowBound();

  COptionsDlg &sheet_;
  CBuildSettings &settings_;
  bool opened_ = false;
  bool showing_ = false;

 private:
  std::vector<std::pair<QCheckBox *, int CBuildSettings::*>> checks_;
  std::vector<std::pair<QLineEdit *, std::string CBuildSettings::*>> edits_;
};

class CCompilerOptionsPage : public COptionsPage {
 public:
  explicit CCompilerOptionsPage(COptionsDlg &sheet);
  void OnDefault() override;
  bool OnApply() override;
  void OnBrowseCompiler();
};

class CEditorOptionsPage : public COptionsPage {
 public:
  explicit CEditorOptionsPage(COptionsDlg &sheet);
  void OnDefault() override;
  bool OnApply() override;
  // The hidden "&Default": the library's colours for kinds 0 to 10.
  void OnDefaultColors();
  void OnColorsChanged();
  void SelectItem(int item);
  kx::editor::CSourceColorControls &Colors() { return colors_; }
  bool ColorsChanged() const { return colorsChanged_; }

 private:
  kx::editor::CSourceColorControls colors_;
  QListWidget *items_;
  bool colorsChanged_ = false;
};

class CGroupOptionsPage : public COptionsPage {
 public:
  explicit CGroupOptionsPage(COptionsDlg &sheet);
  void OnDefault() override;
  // The syntax radios only while "&Print syntax" is ticked.
  void EnableSyntaxRadios();

 private:
  void ShowRadios();
  QRadioButton *base_;
  QRadioButton *composed_;
};

class CModuleInfoPage : public COptionsPage {
 public:
  explicit CModuleInfoPage(COptionsDlg &sheet);
  void OnDefault() override;
  bool OnApply() override;
  void OnCancel() override;
  void OnAdd();
  void OnEdit();
  void OnRemove();
  // Reads the default aliases file into the list; false when it could not be opened.
  bool ReadDefaults();
  QTreeWidget *List() const { return list_; }

 private:
  void FillList();
  void EnableControls();
  void UpdateRow(int row, const CModuleSourceEntry &entry);
  CModuleSourcesPageModel model_;
  QTreeWidget *list_;
};

class CViewOptionsPage : public COptionsPage {
 public:
  explicit CViewOptionsPage(COptionsDlg &sheet);
  void OnDefault() override;
  void OnBrowseHelp();
  void OnBrowseManual();
};

class CVistaOptionsPage : public COptionsPage {
 public:
  explicit CVistaOptionsPage(COptionsDlg &sheet);
  void OnDefault() override;

 private:
  void ShowRadios();
};

class COptionsDlg : public kx::docview::PropertySheet {
 public:
  static constexpr int kDefaultButton = 1138;
  COptionsDlg(CBuild &build, IDialogHost &host, QWidget *parent = nullptr);
  ~COptionsDlg() override;

  CBuild &Build() const { return build_; }
  IDialogHost &Host() const { return host_; }
  // The "Default" button: the active page's defaults.
  void OnDefault();
  // The settings as last applied; Cancel puts them back.
  void KeepAppliedSettings();
  CBuildSettings &AppliedSettings() { return applied_; }

  void reject() override;
  void setVisible(bool visible) override;

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  void PlaceDefaultButton();
  CBuild &build_;
  IDialogHost &host_;
  CBuildSettings applied_;
  QPushButton *default_ = nullptr;
  // The sheet leaves its pages to their owner.
  std::vector<std::unique_ptr<COptionsPage>> pages_;
};

}  // namespace loom
