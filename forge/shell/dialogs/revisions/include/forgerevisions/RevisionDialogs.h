// The dialogs of revision control: the confirmation before the first
// revision locks the module or a revision is removed, a revision's number,
// name, date and comment, the list of revisions in its four modes, and the
// remove options.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "forgemodel/OleDate.h"
#include "forgerevisions/ResizableDialog.h"
#include "kxdocview/DialogBase.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class QTreeWidget;

namespace forge {
class ComponentTree;
class CRevisionControlItem;
class ForgeQuestions;
}  // namespace forge

namespace forge::revisions {

// The list dialog's result when no row was chosen.
inline constexpr uint16_t kNoRevision = 65535;

// The date and time boxes over local time, and the date they make.
void ShowDate(QDateEdit *date, QTimeEdit *time, const COleDateTime &when);
COleDateTime DateFromBoxes(const QDateEdit *date, const QTimeEdit *time);

class CLockInformationDlg : public kx::docview::CDialogBase {
 public:
  explicit CLockInformationDlg(QWidget *parent = nullptr);
  void SetTexts(const QString &caption, const QString &headline, const QString &body);
  // Taken from the check box on OK and on Cancel.
  bool DoNotShow() const { return doNotShow_; }
  QCheckBox *DoNotShowBox() const { return doNotShowBox_; }
  QLabel *Headline() const { return headline_; }
  QLabel *Body() const { return body_; }
  void done(int result) override;

 private:
  QLabel *headline_;
  QLabel *body_;
  QCheckBox *doNotShowBox_;
  bool doNotShow_ = false;
};

class CRevisionControlDlg : public CResizableDlg {
 public:
  // The tree's records name the revisions already there; its SMI version
  // decides the MODULE-IDENTITY box. Messages go to questions (a message
  // box when null).
  CRevisionControlDlg(const ComponentTree &tree, ForgeQuestions *questions, QWidget *parent = nullptr);

  void SetNumber(uint16_t number);
  // The name the dialog holds at opening: keeping it is allowed.
  void SetName(const std::string &name);
  void SetComment(const std::string &comment);
  void SetDate(const COleDateTime &when);
  std::string Name() const;
  std::string Comment() const;
  bool UpdateModuleIdentity() const;
  COleDateTime GetRevisionDate() const;

  QLineEdit *NumberBox() const { return number_; }
  QLineEdit *NameBox() const { return name_; }
  QPlainTextEdit *CommentBox() const { return comment_; }
  QDateEdit *DateBox() const { return date_; }
  QTimeEdit *TimeBox() const { return time_; }
  QCheckBox *ModuleIdentityBox() const { return update_; }

  void accept() override;

 private:
  const ComponentTree &tree_;
  ForgeQuestions *questions_;
  std::string openingName_;
  QLineEdit *number_;
  QLineEdit *name_;
  QDateEdit *date_;
  QTimeEdit *time_;
  QPlainTextEdit *comment_;
  QCheckBox *update_;
};

// One row of the revision list: a record, or (record null) the current state.
struct RevisionRow {
  uint16_t number = 0;
  std::string name;
  const CRevisionControlItem *record = nullptr;
};
enum RevisionListMode : int { kListMode = 1, kSwitchMode = 2, kCompareMode = 4, kRemoveMode = 8 };
// The rows a mode lists, in number order: every record (in compare mode
// those below the shown revision), and in list and switch mode the current
// state as "Current" under the next revision number.
std::vector<RevisionRow> RevisionListRows(const ComponentTree &tree, int mode);

class CRevisionControlListDlg : public CResizableDlg {
 public:
  static constexpr const char *kCurrentComment =
      "This revision is inserted automatically\nby Forge to mark the\ncurrent MIB Tree.";

  // onEdited runs after Edit changed a record (the document is modified).
  CRevisionControlListDlg(ComponentTree &tree, int mode, ForgeQuestions *questions,
                          std::function<void()> onEdited, QWidget *parent = nullptr);

  // The chosen revision after OK; kNoRevision when no row was chosen.
  uint16_t Result() const { return result_; }
  const std::vector<RevisionRow> &Rows() const { return rows_; }
  QTreeWidget *List() const { return list_; }
  QDateEdit *DateBox() const { return date_; }
  QTimeEdit *TimeBox() const { return time_; }
  QPlainTextEdit *CommentBox() const { return comment_; }
  QPushButton *EditButton() const { return edit_; }
  QPushButton *CancelButton() const { return cancel_; }
  // Edit of the selected record row.
  void OnEdit();
  void accept() override;

 private:
  void ShowSelection();
  void Fill();

  ComponentTree &tree_;
  int mode_;
  ForgeQuestions *questions_;
  std::function<void()> onEdited_;
  std::vector<RevisionRow> rows_;
  uint16_t result_ = kNoRevision;
  QTreeWidget *list_;
  QDateEdit *date_;
  QTimeEdit *time_;
  QPlainTextEdit *comment_;
  QPushButton *edit_;
  QPushButton *cancel_;
};

class CRevisionControlRemoveDlg : public kx::docview::CDialogBase {
 public:
  explicit CRevisionControlRemoveDlg(QWidget *parent = nullptr);
  // 0 removes the revision information only; 1 also reverts the tree.
  int Value() const;
  QRadioButton *OnlyInformation() const { return only_; }
  QRadioButton *Revert() const { return revert_; }

 private:
  QRadioButton *only_;
  QRadioButton *revert_;
};

}  // namespace forge::revisions
