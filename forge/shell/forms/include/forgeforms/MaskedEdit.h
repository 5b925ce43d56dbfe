// The masked edit: the input positions of a mask are typed into, its fixed
// characters stay; text set by the program fills the input positions
// without a change notification. Forms show an OID as the parent's dotted
// text and up to ten digits for the last arc.
#pragma once

#include <functional>

#include "forgeforms/InfoWnd.h"
#include "forgeforms/MaskEngine.h"
#include "forgeforms/MenuEdit.h"

class QTimer;

namespace forge::forms {

class COXMaskedEdit : public CMenuEdit {
 public:
  explicit COXMaskedEdit(const char *mask = nullptr, QWidget *parent = nullptr);
  ~COXMaskedEdit() override;

  void SetMask(const QString &mask);
  QString GetInputData() const { return QString::fromStdString(engine_.InputData()); }
  bool SetInputData(const QString &text, int start, bool keepPrompts);
  // The window text as the program sets it (the set-text message).
  void SetWindowText(const QString &text);
  const MaskEngine &Engine() const { return engine_; }
  // The caret as a mask position.
  int CaretPosition() const;
  void MoveCaret(int position);
  bool moveOnAtEnd = false;

  // Notifications to the parent: update (every text change) and change
  // (the user's changes; the control's own refreshes while notifying).
  std::function<void()> onUpdate;
  std::function<void()> onChange;

  // What the parent hears when the edit loses the focus; it may refuse the
  // input (valid 0) or skip the default validation, and name where the caret
  // goes when the edit takes the focus back.
  struct KillFocusCheck {
    bool valid = true;
    bool useDefaultValidation = true;
    int caret = 0;
  };
  std::function<void(KillFocusCheck &)> onKillFocus;

  // Paste, Cut and Delete of the context menu keep the mask as their keys do.
  void RunMenuCommand(int command) override;

  virtual void ValidationError();
  virtual bool IsInputValid() { return true; }

  CInfoWnd *HintWindow() const { return hint_; }
  QTimer *HintTimer() const { return hintTimer_; }
  static QString HintText() { return QStringLiteral("Only the last sub-identifier can be modified."); }

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void dropEvent(QDropEvent *event) override;

 private:
  void Refresh(int caret);
  void PasteMasked();
  // Gives the edit's text, just changed by a paste or a drop at the mask
  // position start, back to the mask.
  void ApplyMask(int start);

  MaskEngine engine_;
  CInfoWnd *hint_;
  QTimer *hintTimer_;
  QTimer *leaveTimer_;
  int setTextDepth_ = 0;
  bool notifyChange_ = true;
  bool clickFocus_ = false;
};

}  // namespace forge::forms
