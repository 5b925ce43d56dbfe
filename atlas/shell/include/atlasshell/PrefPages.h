// Atlas's preference pages: "General" (CPrefTab4Dlg), "Exports"
// (CPrefTab1Dlg) and "Export Paths" (CPrefTab2Dlg) of the "Preferences"
// sheet, and the RFC extract wizard's file-naming step (CPrefTab6Dlg). Each
// page reads its values from the profile when it is made and writes them
// all back when applied; any change of a control marks its page modified.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "atlassettings/AtlasSettings.h"
#include "kxdocview/PropertySheet.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kx::docview {
class Profile;
}

namespace atlas {

// What the pages need of the program, and the choosers they open (tests
// put their own in place of the system dialogs).
struct PreferencesContext {
  kx::docview::Profile *profile = nullptr;
  QString programFile;    // the running program
  QString exportsFolder;  // the application's exports folder
  // Applied at once: the help file and the modern-theme flag.
  std::function<void(const QString &)> setHelpPath;
  std::function<void(int)> setModernTheme;
  // A file to open (title, filter, default suffix, start folder); empty: cancelled.
  std::function<QString(const QString &, const QString &, const QString &, const QString &)> chooseFile;
  // A folder (start folder); empty: cancelled.
  std::function<QString(const QString &)> chooseFolder;
  // Set when a page's setting could not be stored (the settings file could
  // not be written): the owner says so once the sheet closed.
  bool writeFailed = false;
};

// The base of the pages: the icon-title font, the profile and the change mark.
class CAtlasPrefPage : public kx::docview::PropertyPage {
 public:
  CAtlasPrefPage(const QString &caption, PreferencesContext &context, QWidget *parent);

 protected:
  // Every edit, check box, radio button and list change marks the page.
  void WatchChanges();
  // The pages' settings, from the program's table.
  int Read(const IntSetting &setting) const;
  QString Read(const TextSetting &setting) const;
  void Write(const IntSetting &setting, int number) const;
  void Write(const TextSetting &setting, const QString &text) const;
  void showEvent(QShowEvent *event) override;

  PreferencesContext &context_;
  QFont dialogFont_;
  bool loading_ = false;
};

// "General" (dialog 197).
class CPrefTab4Dlg : public CAtlasPrefPage {
 public:
  CPrefTab4Dlg(PreferencesContext &context, QWidget *parent = nullptr);
  void OnDefault();
  void OnBrowseHelp();
  void OnBrowseManual();
  void OnBrowseProgram();
  bool OnApply() override;

  QLineEdit *HelpEdit() const { return help_; }
  QLineEdit *ManualEdit() const { return manual_; }
  QLineEdit *ProgramEdit() const { return program_; }
  QCheckBox *TipsCheck() const { return tips_; }
  QCheckBox *ReadOnlyCheck() const { return readOnly_; }
  QCheckBox *SplashCheck() const { return splash_; }
  QCheckBox *ModernThemeCheck() const { return modern_; }
  QPushButton *DefaultButton() const { return default_; }

 private:
  void Browse(QLineEdit *edit, const TextSetting &setting, const QString &suffix, const QString &filter);
  QLineEdit *help_, *manual_, *program_;
  QCheckBox *tips_, *readOnly_, *splash_, *modern_;
  QPushButton *default_;
};

// "Exports" (dialog 194).
class CPrefTab1Dlg : public CAtlasPrefPage {
 public:
  CPrefTab1Dlg(PreferencesContext &context, QWidget *parent = nullptr);
  void OnDefault();
  // The colour dialog for colour INDEX (kExportColours order).
  void OnSelectColour(int index);
  void OnCustomPaperSize();
  bool OnApply() override;

  // The colour dialog and the custom size dialog; tests put their own in place.
  std::function<std::optional<QColor>(const QColor &)> chooseColour;
  // Shows WIDTH x HEIGHT; true (with the new size) only when the user changed it.
  std::function<bool(int &, int &)> customPaperSize;

  unsigned Colour(int index) const { return colours_[index]; }
  QLabel *Swatch(int index) const { return swatches_[index]; }
  QPushButton *SelectButton(int index) const { return selects_[index]; }
  QCheckBox *TrapsCheck() const { return traps_; }
  QCheckBox *CommentsCheck() const { return comments_; }
  QLineEdit *TitleEdit() const { return title_; }
  QComboBox *FormatList() const { return format_; }
  QPushButton *CustomButton() const { return custom_; }
  QPushButton *DefaultButton() const { return default_; }

 private:
  void PaintSwatch(int index);
  std::array<unsigned, 8> colours_{};
  std::array<QLabel *, 8> swatches_{};
  std::array<QPushButton *, 8> selects_{};
  QCheckBox *traps_, *comments_;
  QLineEdit *title_;
  QComboBox *format_;
  QPushButton *custom_, *default_;
};

// "Export Paths" (dialog 255).
class CPrefTab2Dlg : public CAtlasPrefPage {
 public:
  CPrefTab2Dlg(PreferencesContext &context, QWidget *parent = nullptr);
  void OnDefault();
  void OnBrowse(int row);
  bool OnApply() override;

  QLineEdit *FolderEdit(int row) const { return edits_[row]; }
  QPushButton *BrowseButton(int row) const { return browse_[row]; }
  QPushButton *DefaultButton() const { return default_; }

 private:
  std::array<QLineEdit *, 11> edits_{};
  std::array<QPushButton *, 11> browse_{};
  QPushButton *default_;
};

// The RFC extract wizard's "MIB File Naming" step (dialog 232).
class CPrefTab6Dlg : public CAtlasPrefPage {
 public:
  CPrefTab6Dlg(PreferencesContext &context, QWidget *parent = nullptr);
  bool OnSetActive() override;
  int OnWizardNext() override;

  // The selected radio position, -1 for none.
  int Selected() const;
  QRadioButton *Radio(int position) const { return radios_[position]; }
  QLabel *Preview() const { return preview_; }

 private:
  void ShowPreview();
  std::array<QRadioButton *, 4> radios_{};
  QLabel *preview_;
};

// The "Preferences" sheet: General, Exports and Export Paths, without Help.
class CAtlasPreferencesSheet : public kx::docview::PropertySheet {
 public:
  // SELECTPAGE: the page shown first.
  explicit CAtlasPreferencesSheet(PreferencesContext &context, QWidget *parent = nullptr, int selectPage = 0);
  ~CAtlasPreferencesSheet() override;
  CPrefTab4Dlg *General() const { return general_.get(); }
  CPrefTab1Dlg *Exports() const { return exports_.get(); }
  CPrefTab2Dlg *Paths() const { return paths_.get(); }

 private:
  // The sheet shows its pages but does not own them.
  std::unique_ptr<CPrefTab4Dlg> general_;
  std::unique_ptr<CPrefTab1Dlg> exports_;
  std::unique_ptr<CPrefTab2Dlg> paths_;
};

}  // namespace atlas
