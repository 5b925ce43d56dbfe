// Forge's option values in the profile's "Settings" section and the
// Preferences sheet with its four pages: Forge, Source Generation, Convert
// and Options. The main frame holds the live values; a page writes its own
// values when it is applied.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "forgemodel/ForgeOptions.h"
#include "kxdocview/PropertySheet.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kx::docview {
class Application;
}

namespace forge::shell {

// The pages by their dialog numbers.
inline constexpr int kOptionsPage = 185, kForgePage = 186, kSourcePage = 189, kConvertPage = 203;

// The profile section that holds every setting below.
inline constexpr char kForgeSettingsSection[] = "Settings";

// A text of the settings that the program also reads on its own, outside
// the option values: its key as the profile keeps it and the value a
// missing key gives, read and written only through here.
struct TextSetting {
  const char *key;
  QString (*missing)();  // null: empty
  QString Read(const kx::docview::Application &app) const;
  bool Write(const kx::docview::Application &app, const QString &value) const;
};
// "Compiler Path": the compiler front end, loom beside the program when missing.
extern const TextSetting kCompilerPathSetting;
// "Help Path" and "User manual file": the help page and the manual, empty when missing.
extern const TextSetting kHelpPathSetting;
extern const TextSetting kUserManualSetting;
// The folders the file dialogs start in, each the last chosen file's
// folder: File Open, Import, the SMI and HTML export, and the preference
// pages' browsing for the compiler and the help file. Empty when missing.
extern const TextSetting kOpenFolderSetting;
extern const TextSetting kImportFolderSetting;
extern const TextSetting kExportFolderSetting;
extern const TextSetting kSaveFolderSetting;
extern const TextSetting kCompilerBrowseFolderSetting;
extern const TextSetting kHelpBrowseFolderSetting;

// Every stored value of the model's table (OptionKeys) with its page: its
// name as the profile keeps it, and the member that holds it, an integer, a
// text or the SYNTAX (one of the three set). A missing value gives the
// member's default.
struct OptionValue {
  int page;
  const char *name;
  int ForgeOptions::*number;  // null for texts and the SYNTAX
  std::string ForgeOptions::*text = nullptr;
  CSyntax ForgeOptions::*syntax = nullptr;
};
const std::vector<OptionValue> &OptionValues();

// A SYNTAX in the stored form (base type, kind, type name, labels with
// numbers, ranges) and back; reading checks every count against the bytes
// and fails, leaving *syntax untouched, on anything short or left over.
std::string SyntaxToBytes(const CSyntax &syntax);
bool SyntaxFromBytes(const std::string &bytes, CSyntax *syntax);
// The SYNTAX as the Convert page shows it ("OCTET STRING (SIZE (8))").
std::string SyntaxDisplayText(const CSyntax &syntax);

// Reads every value with its default. A damaged "Counter 64 Syntax" falls
// back to OCTET STRING (SIZE (8)); an empty or missing compiler path to
// loom beside the program.
ForgeOptions LoadOptionValues(const kx::docview::Application &app);
// Writes exactly the values of one page, but those that keep (when given)
// answers true for: they stay as stored.
bool SaveOptionValues(const kx::docview::Application &app, const ForgeOptions &options, int page,
                      const std::function<bool(const OptionValue &)> &keep = {});

// What the pages ask of the frame that owns the values.
struct PreferencesHost {
  std::function<ForgeOptions &()> options;
  std::function<bool(int page)> save;
  // The SYNTAX dialog on the replacement SYNTAX: the new SYNTAX, or none
  // when cancelled (no dialog: the button opens nothing).
  std::function<std::optional<CSyntax>(const CSyntax &current)> chooseSyntax;
  // The IMPORTS equivalences dialog: true when the list changed.
  std::function<bool()> editImports;
  // Stores the IMPORTS equivalences once the Convert page applies a change.
  std::function<bool()> saveImports;
  // A file to open; the dialog starts in the folder FOLDER keeps and leaves
  // the chosen file's folder there.
  std::function<QString(const QString &title, const QString &filter, const TextSetting &folder)> browse;
};

class CPreferencesPage : public kx::docview::PropertyPage {
 public:
  CPreferencesPage(const QString &caption, int page, PreferencesHost host);
  int PageNumber() const { return page_; }
  bool OnApply() override;
  bool Applied() const { return applied_; }

 protected:
  // Reads the controls into the values; false keeps the sheet open.
  virtual bool ReadControls(ForgeOptions &options) = 0;
  QCheckBox *Check(const QString &text, int value);
  void Watch(QLineEdit *edit);
  PreferencesHost host_;

 private:
  int page_;
  bool applied_ = false;
};

class CPreferencesForgePage : public CPreferencesPage {
 public:
  explicit CPreferencesForgePage(PreferencesHost host);
  QLineEdit *CompilerPath() const { return compilerPath_; }

 protected:
  bool ReadControls(ForgeOptions &options) override;

 private:
  QLineEdit *compilerPath_;
  std::vector<std::pair<QCheckBox *, int ForgeOptions::*>> checks_;
};

class CPreferencesSourcePage : public CPreferencesPage {
 public:
  explicit CPreferencesSourcePage(PreferencesHost host);
  QLineEdit *TabOffset() const { return tabOffset_; }
  QRadioButton *Spaces() const { return spaces_; }

 protected:
  bool ReadControls(ForgeOptions &options) override;

 private:
  QRadioButton *tabs_, *spaces_, *twoDigits_, *fourDigits_;
  QLineEdit *tabOffset_;
  std::vector<std::pair<QCheckBox *, int ForgeOptions::*>> checks_;
};

class CPreferencesConvertPage : public CPreferencesPage {
 public:
  explicit CPreferencesConvertPage(PreferencesHost host);
  QCheckBox *ConvertCounter64() const { return convert_; }
  QCheckBox *TypeAssignment() const { return typeAssignment_; }
  QLineEdit *Replacement() const { return replacement_; }
  QPushButton *ChooseSyntax() const { return chooseSyntax_; }
  QComboBox *IndexAccess() const { return indexAccess_; }

 protected:
  bool ReadControls(ForgeOptions &options) override;

 private:
  void UpdateCounterControls(bool refill);
  QCheckBox *convert_, *typeAssignment_, *changeAccess_;
  QLineEdit *replacement_;
  QPushButton *chooseSyntax_;
  QComboBox *indexAccess_, *optionalStatus_;
  std::vector<std::pair<QCheckBox *, int ForgeOptions::*>> checks_;
  CSyntax syntax_;
  std::string typeAssignmentName_;
  bool importsChanged_ = false;
};

class CPreferencesOptionsPage : public CPreferencesPage {
 public:
  explicit CPreferencesOptionsPage(PreferencesHost host);

 protected:
  bool ReadControls(ForgeOptions &options) override;

 private:
  QLineEdit *helpPath_;
  std::vector<std::pair<QCheckBox *, int ForgeOptions::*>> checks_;
};

}  // namespace forge::shell
