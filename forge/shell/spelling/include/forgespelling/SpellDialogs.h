// The spelling checker's dialogs: the correction dialog over one text, the
// options and the user's lexicon.
#pragma once

#include "forgespelling/SpellSession.h"
#include "kxdocview/DialogBase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace forge::spelling {

// Walks a session word by word; accepted when the text is done, rejected
// on Cancel. The text so far is the session's.
class CSpellDlg : public kx::docview::CDialogBase {
 public:
  CSpellDlg(SpellSession &session, QWidget *parent = nullptr);

  QLineEdit *WordField() const { return word_; }
  QLineEdit *ChangeToField() const { return changeTo_; }
  QListWidget *SuggestionList() const { return suggestions_; }
  QPushButton *Button(const QString &text) const;

 private:
  void ShowWord();
  void Step(void (SpellSession::*action)());
  void StepChange(bool all);

  SpellSession &session_;
  QLabel *context_ = nullptr;
  QLineEdit *word_ = nullptr;
  QLineEdit *changeTo_ = nullptr;
  QListWidget *suggestions_ = nullptr;
  bool lexiconChanged_ = false;

 public:
  bool LexiconChanged() const { return lexiconChanged_; }
};

class CSpellOptionsDlg : public kx::docview::CDialogBase {
 public:
  CSpellOptionsDlg(const SpellOptions &options, QWidget *parent = nullptr);
  SpellOptions Options() const;

 private:
  QCheckBox *uppercase_ = nullptr;
  QCheckBox *digits_ = nullptr;
  QCheckBox *mixedCase_ = nullptr;
};

// Edits the engine's user lexicon directly; Close keeps it.
class CSpellLexDlg : public kx::docview::CDialogBase {
 public:
  CSpellLexDlg(SpellEngine &engine, QWidget *parent = nullptr);
  QLineEdit *WordField() const { return word_; }
  QListWidget *WordList() const { return list_; }

 private:
  void Refill();

  SpellEngine &engine_;
  QLineEdit *word_ = nullptr;
  QListWidget *list_ = nullptr;
  QPushButton *add_ = nullptr;
  QPushButton *remove_ = nullptr;
};

}  // namespace forge::spelling
