// The base of the document/view programs' dialogs: a dialog that opens on
// the screen and clear of its owner's menu bar, shows its controls' status
// tips where the program shows prompts (or on its own status line), cancels
// on Esc, and runs modally through a host that tests replace.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QRect>
#include <QString>

#include "kxdocview/Export.h"

class QLabel;

namespace kx::docview {

class CDialogBase;

// What a dialog asks of the program around it. The built-in host runs the
// dialog's own modal loop and hands prompts to the owner's window (the main
// frame shows a status tip on its message pane); a test installs its own to
// answer modal runs and to see the prompts.
class KXDV_API IDialogHost {
 public:
  virtual ~IDialogHost() = default;
  // Runs the dialog modally and gives its result (QDialog::Accepted,
  // Rejected or a custom code); CDialogBase::RunOwnModalLoop is the real run.
  virtual int RunModalDialog(CDialogBase &dialog) = 0;
  // Shows a prompt of the dialog where the program shows prompts; an empty
  // text gives the idle prompt back.
  virtual void ShowDialogPrompt(CDialogBase &dialog, const QString &text) = 0;
};

// The host that dialogs use unless one was installed: the real modal loop
// and prompts sent to the owner's window as status tips.
KXDV_API IDialogHost &BuiltInDialogHost();
// The host of every dialog made without one of its own; nullptr restores
// the built-in host.
KXDV_API void SetDialogHost(IDialogHost *host);
KXDV_API IDialogHost &CurrentDialogHost();

// Installs a host for the lifetime of the object (tests).
class KXDV_API ScopedDialogHost {
 public:
  explicit ScopedDialogHost(IDialogHost &host);
  ~ScopedDialogHost();
  ScopedDialogHost(const ScopedDialogHost &) = delete;
  ScopedDialogHost &operator=(const ScopedDialogHost &) = delete;

 private:
  IDialogHost *previous_;
};

// Where a dialog of frame rectangle FRAME goes on a screen whose free area
// is SCREEN when its owner's menu bar covers MENU (empty: none): below the
// menu bar when it would cover it and fits below it, then moved inside the
// screen; a dialog larger than the screen keeps its top-left corner on it.
KXDV_API QRect PlaceDialogOnScreen(const QRect &frame, const QRect &screen, const QRect &menu);

class KXDV_API CDialogBase : public QDialog {
 public:
  explicit CDialogBase(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

  // The modal run goes through the dialog's host, so that a test can answer
  // it; the host's run is RunOwnModalLoop.
  int exec() override;
  int RunOwnModalLoop();

  // The host of this dialog alone (nullptr: the current host).
  void SetHost(IDialogHost *host) { host_ = host; }
  [[nodiscard]] IDialogHost &Host() const;

  // A label of the dialog that shows its prompts instead of the owner's
  // window (the dialog's own status line); nullptr sends them to the host.
  void SetPromptLine(QLabel *line) { promptLine_ = line; }
  // Shows a prompt on the status line, or through the host.
  void ShowPrompt(const QString &text);

  // A kept placement (QWidget::saveGeometry): restored, then brought back
  // inside the visible screen. False when there was nothing to restore.
  bool RestorePlacement(const QByteArray &placement);
  [[nodiscard]] QByteArray SavePlacement() const { return saveGeometry(); }

  // Moves the dialog on the screen and off its owner's menu bar (done each
  // time the dialog is shown).
  void KeepOnScreen();

 protected:
  // False when Esc must not close the dialog (the key is then left to the
  // window around it).
  [[nodiscard]] virtual bool CancelsOnEscape() const { return true; }

  bool event(QEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  IDialogHost *host_ = nullptr;
  QLabel *promptLine_ = nullptr;
  bool promptShown_ = false;
};

}  // namespace kx::docview
