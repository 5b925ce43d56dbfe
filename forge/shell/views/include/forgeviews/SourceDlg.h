// The source preview dialog: the SMI text of "Export Preview" in a
// read-only, coloured editor with a toolbar (Select All, Copy, Print) and a
// status bar.
#pragma once

#include <QString>
#include <string>

#include "kxdocview/DialogBase.h"

class QAction;
class QPrinter;
class QStatusBar;
class QTimer;
class QToolBar;

namespace forge::views {

class CSourceEditCtrlView;
class CSourceEditCtrlDoc;

enum : int {
  ID_SOURCE_COPY = 32833,
  ID_SOURCE_PRINT = 32834,
  ID_SOURCE_SELECT_ALL = 32836,
};

class CSourceDlg : public kx::docview::CDialogBase {
 public:
  // The text stays the caller's; the title is the module name.
  CSourceDlg(const std::string &text, const QString &title, QWidget *parent = nullptr);
  ~CSourceDlg() override;

  int DoModal() { return exec(); }

  CSourceEditCtrlView *SourceView() const { return view_; }
  QToolBar *ToolBar() const { return toolbar_; }
  QStatusBar *StatusBar() const { return status_; }
  QAction *Action(int id) const;
  // The idle update of the toolbar (Copy only with a selection).
  void UpdateCommands();

  // Print: the print dialog, a file name when printing to a file, the job.
  void OnPrint();
  // Prints on a printer set up by the caller; the job is named after the
  // module. False when nothing could be printed.
  bool PrintTo(QPrinter &printer);

 protected:
  // The status prompts of the toolbar and its buttons: a dialog has no
  // frame to show them, so the dialog's own status bar takes them.
  bool event(QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  const std::string &text_;
  QString title_;
  CSourceEditCtrlView *view_ = nullptr;
  QToolBar *toolbar_ = nullptr;
  QStatusBar *status_ = nullptr;
  QTimer *idle_ = nullptr;
  int printPointSize_ = 10;
};

}  // namespace forge::views
