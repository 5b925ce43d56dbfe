// The non-modal find dialog: find text, match case, whole word, direction.
// Each "Find Next" hands the text and options to the owner's handler; the
// dialog stays open until the user closes it or the owner calls CloseDialog.
#pragma once

#include <QDialog>
#include <functional>

#include "kxqt/Export.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kx::qt {

struct FindOptions {
  bool down = true;
  bool matchCase = false;
  bool wholeWord = false;
  bool hideUpDown = false;
  bool hideMatchCase = false;
  bool hideWholeWord = false;
};

class KXQT_API FindDialog : public QDialog {
 public:
  using FindHandler = std::function<void(const QString &text, const FindOptions &options)>;

  explicit FindDialog(QWidget *parent = nullptr);
  ~FindDialog() override;

  void SetFindText(const QString &text);
  QString FindText() const;
  void SetOptions(const FindOptions &options);
  FindOptions Options() const;
  void SetFindHandler(FindHandler handler) { handler_ = std::move(handler); }
  // A caption of the owner's; empty keeps "Find".
  void SetCaption(const QString &caption);

  // Shows the dialog (or raises it when already open) without blocking.
  void Execute();
  void CloseDialog();

  QPushButton *FindNextButton() const { return findNext_; }
  QLineEdit *TextEdit() const { return text_; }

 private:
  void FindNext();
  void ApplyVisibility();

  QLineEdit *text_;
  QCheckBox *wholeWord_;
  QCheckBox *matchCase_;
  QGroupBox *direction_;
  QRadioButton *up_;
  QRadioButton *down_;
  QPushButton *findNext_;
  FindOptions options_;
  FindHandler handler_;
};

}  // namespace kx::qt
