// The classic message box (MB_ button sets, icons and default buttons,
// results IDOK..IDNO) and the input box, both on the task dialog.
#pragma once

#include <QDialog>
#include <QString>

#include "kxqt/Export.h"
#include "kxqt/TaskDialog.h"
#include "platform/types.h"

class QLineEdit;
class QWidget;

namespace kx::qt {

enum MessageBoxStyle : UINT {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_ABORTRETRYIGNORE = 0x2,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5,
  MB_TYPEMASK = 0xF,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40,
  MB_ICONMASK = 0xF0,
  MB_DEFBUTTON1 = 0x000,
  MB_DEFBUTTON2 = 0x100,
  MB_DEFBUTTON3 = 0x200,
  MB_DEFMASK = 0xF00,
};

// The task dialog a message box shows: its buttons in order, icon and default.
KXQT_API TaskDialogSpec MessageBoxSpec(const QString &text, const QString &caption, UINT style);

// Shows a message box and returns the id of the button pressed (IDCANCEL
// for Esc where the box has a Cancel button, or only an OK button).
KXQT_API int MessageBox(QWidget *parent, const QString &text, const QString &caption, UINT style);

struct InputBoxSpec {
  QString title;
  QString instruction;
  QString prompt;
};

// A box with one line of text and OK/Cancel.
class KXQT_API InputBoxDialog : public QDialog {
 public:
  InputBoxDialog(const InputBoxSpec &spec, const QString &text, QWidget *parent = nullptr);
  QString Text() const;

 private:
  QLineEdit *edit_;
};

// Shows the input box modally. The text is replaced by what the box holds
// whatever the user pressed; true only for OK.
KXQT_API bool InputBox(QWidget *parent, const InputBoxSpec &spec, QString &text);

}  // namespace kx::qt
