// The find dialog of the tree: the text with its history (profile section
// "ComboBox Find"), search by OID or by text in the name, description and
// reference, match case and whole word. Its search also runs without the
// dialog being shown, for the find-next command.
#pragma once

#include <QDialog>
#include <QString>

#include "kxqt/TreeModel.h"
#include "platform/types.h"
#include "vault/vault.h"

class CArborView;
class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

class CFindDlg : public QDialog {
 public:
  // Control ids of the dialog's template.
  static constexpr int IDC_FIND_TEXT = 1006;
  static constexpr int IDC_OID = 1001;
  static constexpr int IDC_TEXT = 1002;
  static constexpr int IDC_NAME = 1007;
  static constexpr int IDC_DESCRIPTION = 1008;
  static constexpr int IDC_REFERENCE = 1009;
  static constexpr int IDC_MATCH_CASE = 1003;
  static constexpr int IDC_WHOLE_WORD = 1004;
  static constexpr int IDC_FIND = 1005;
  static constexpr int kHistorySize = 10;

  CFindDlg(CArborView &view, QWidget *parent);
  ~CFindDlg() override;

  // The next search starts after this item (the walk over the whole tree).
  void ContinueAfter(kx::qt::TreeItem item);
  // Runs one search with the controls' settings: true when an item matched.
  bool Search();

  QComboBox *FindText() const { return text_; }
  QPushButton *FindButton() const { return find_; }

  // Whether the text occurs in the field: only the first occurrence counts,
  // and with wholeWord it must not touch a letter or digit on either side.
  static bool FieldMatches(const QString &field, const QString &text, bool matchCase, bool wholeWord);

 private:
  void LoadSettings();
  void LoadHistory();
  void SaveHistory();
  void ModeChanged();
  void WriteBack();
  bool Matches(hVltNode node, kx::qt::TreeItem item);
  bool FieldOfNodeMatches(hVltNode node, int item);
  kx::qt::TreeItem NextInTree(kx::qt::TreeItem item) const;

  CArborView &view_;
  QComboBox *text_;
  QRadioButton *byOid_;
  QRadioButton *byText_;
  QCheckBox *name_;
  QCheckBox *description_;
  QCheckBox *reference_;
  QCheckBox *matchCase_;
  QCheckBox *wholeWord_;
  QPushButton *find_;
  bool showNotFound_ = true;
  bool continue_ = false;
  kx::qt::TreeItem lastMatch_ = kx::qt::kTreeNone;
  int field_ = 0;  // 1 name, 2 description, 3 reference while testing
  bool historySaved_ = false;
};
