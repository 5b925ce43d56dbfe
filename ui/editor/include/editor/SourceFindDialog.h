// The modeless find and replace dialog of the framework source views.
#pragma once

#include <QPointer>
#include <QString>

#include "editor/Export.h"
#include "editor/SourceFrameworkView.h"
#include "kxdocview/DialogBase.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace kx::editor {

// The modeless find and replace dialog of the source views.
class KXUI_API CSourceFindDialog : public kx::docview::CDialogBase {
 public:
  CSourceFindDialog(bool findOnly, const QString &findText, const QString &replaceText, bool down,
                    bool matchCase, bool wholeWord, QWidget *owner);

  [[nodiscard]] bool IsFindOnly() const { return findOnly_; }
  [[nodiscard]] QString FindText() const;
  [[nodiscard]] QString ReplaceText() const;
  [[nodiscard]] bool SearchDown() const;
  [[nodiscard]] bool MatchCase() const;
  [[nodiscard]] bool WholeWord() const;
  void SetSearchDown(bool down);
  void SetMatchCase(bool on);
  void SetWholeWord(bool on);
  void SetFindText(const QString &text);
  void SetReplaceText(const QString &text);

  // The buttons, as the user presses them.
  void PressFindNext();
  void PressReplace();
  void PressReplaceAll();

 protected:
  void closeEvent(QCloseEvent *event) override;
  void reject() override;

 private:
  void Notify(CSourceViewMfc::FindAction action);

  bool findOnly_;
  QPointer<CSourceViewMfc> owner_;
  QLineEdit *find_;
  QLineEdit *replace_ = nullptr;
  QCheckBox *wholeWord_;
  QCheckBox *matchCase_;
  QRadioButton *up_ = nullptr;
  QRadioButton *down_ = nullptr;
  bool closing_ = false;
};

}  // namespace kx::editor
