// "Description, Reference and Comment": up to six long clause texts on
// tabs, with a spelling check of the first tab.
#pragma once

#include <array>
#include <string>

#include "kxdocview/DialogBase.h"

class QPlainTextEdit;
class QPushButton;

namespace kx::ui {
class CKXFlatTabCtrl;
}

namespace forge::clauses {

class CDescriptionDlg : public kx::docview::CDialogBase {
 public:
  // mask: the DescriptionTab bits of the tabs shown.
  CDescriptionDlg(bool readOnly, int mask, QWidget *parent = nullptr);
  ~CDescriptionDlg() override;

  // The DESCRIPTION text; the others by their tab bit.
  void SetText(const std::string &text) { SetTabText(0x01, text); }
  const std::string &GetText() const { return TabText(0x01); }
  void SetTabText(int bit, const std::string &text);
  const std::string &TabText(int bit) const;

  // Sets up the tabs; DoModal does it first.
  void OnInitDialog();
  int DoModal();

  kx::ui::CKXFlatTabCtrl *Tabs() const { return tabs_; }
  // The edit of a tab bit (null when that tab is not shown).
  QPlainTextEdit *Edit(int bit) const;
  QPushButton *SpellingButton() const { return spelling_; }

  // Checks the first tab's text in the spelling dialog.
  void OnSpelling();
  void accept() override;

 private:
  static int Slot(int bit);

  bool readOnly_;
  int mask_;
  std::array<std::string, 6> texts_;
  std::array<QPlainTextEdit *, 6> edits_{};
  kx::ui::CKXFlatTabCtrl *tabs_ = nullptr;
  QPushButton *spelling_ = nullptr;
  bool initialised_ = false;
};

}  // namespace forge::clauses
