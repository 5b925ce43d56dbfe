// Task dialogs: a modal dialog with a title, a main instruction, content,
// expandable details, an icon, common buttons, custom buttons or command
// links ("caption\nnote") with their own result ids, a default button and a
// verification box. Message boxes and the input box are built on it.
//
// The result of a dialog is the id of the button that closed it; Esc and the
// close box give IDCANCEL whenever the dialog may be cancelled, whatever
// buttons it has, so every way out has a defined result.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <vector>

#include "kxqt/Export.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kx::qt {

// Dialog results, with the system's numbers.
enum DialogResult : int {
  IDNONE = 0,
  IDOK = 1,
  IDCANCEL = 2,
  IDABORT = 3,
  IDRETRY = 4,
  IDIGNORE = 5,
  IDYES = 6,
  IDNO = 7,
  IDCLOSE = 8,
  IDHELP = 9,
  IDTRYAGAIN = 10,
  IDCONTINUE = 11,
};

enum class TaskIcon { None, Warning, Error, Information, Question };

// The dialog's own buttons, as a bit set.
enum TaskCommonButton : unsigned {
  TaskButtonOk = 0x01,
  TaskButtonYes = 0x02,
  TaskButtonNo = 0x04,
  TaskButtonCancel = 0x08,
  TaskButtonRetry = 0x10,
  TaskButtonClose = 0x20,
};

struct TaskButton {
  int id = IDCANCEL;
  // For command links: the caption, a line break and the note.
  QString text;
};

struct TaskDialogSpec {
  QString title;
  QString mainInstruction;
  QString content;
  QString expandedInformation;
  QString expandedControlText = QStringLiteral("Hide details");
  QString collapsedControlText = QStringLiteral("Show details");
  QString verificationText;
  bool verificationChecked = false;
  TaskIcon icon = TaskIcon::None;
  unsigned commonButtons = 0;
  std::vector<TaskButton> buttons;
  // The custom buttons are shown as command links above the common buttons.
  bool commandLinks = false;
  // Id of the default button; 0 leaves the dialog without one (Enter then
  // does nothing).
  int defaultButton = 0;
  bool allowCancel = true;
};

// Command links from captions and ids given apart. A caption without an id
// closes the dialog with IDCANCEL, so that a short id list still gives a
// defined result.
KXQT_API std::vector<TaskButton> CommandLinks(const QStringList &captions, const std::vector<int> &ids);

struct TaskDialogResult {
  int button = IDCANCEL;
  bool verificationChecked = false;
};

class KXQT_API TaskDialog : public QDialog {
 public:
  explicit TaskDialog(TaskDialogSpec spec, QWidget *parent = nullptr);
  ~TaskDialog() override;

  const TaskDialogSpec &Spec() const { return spec_; }
  // The button that closes the dialog with this id (null when none).
  QAbstractButton *Button(int id) const;
  // The details toggle (null without details) and whether details show.
  QPushButton *DetailsButton() const { return detailsButton_; }
  bool DetailsShown() const;
  QCheckBox *VerificationBox() const { return verification_; }
  bool VerificationChecked() const;

  void reject() override;
  // As wide as the dialog may be, and as tall as its texts need at that width.
  QSize sizeHint() const override;

 private:
  void BuildHeader(QVBoxLayout *body);
  void BuildCommandLinks(QVBoxLayout *body);
  void BuildDetails(QVBoxLayout *body);
  void BuildFooter(QVBoxLayout *outer);
  void AddCloseButton(QAbstractButton *button, int id);

  TaskDialogSpec spec_;
  std::vector<std::pair<QAbstractButton *, int>> buttons_;
  QPushButton *detailsButton_ = nullptr;
  QLabel *details_ = nullptr;
  QCheckBox *verification_ = nullptr;
};

// Shows the dialog modally, centred on its parent (the active window when
// parent is null).
KXQT_API TaskDialogResult ShowTaskDialog(const TaskDialogSpec &spec, QWidget *parent = nullptr);

// The window that owns dialogs opened without an explicit parent: the active
// modal dialog, else the active window, else the application's first
// visible top-level window; never a splash window (its main window instead).
KXQT_API QWidget *DialogOwner();

}  // namespace kx::qt
