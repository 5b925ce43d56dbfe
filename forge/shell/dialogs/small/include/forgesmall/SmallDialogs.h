// Forge's small dialogs: the question after a check run with its messages on
// demand, the two information boxes with their do-not-show-again boxes, the
// SMI version question, the renumbering values and the progress window.
#pragma once

#include <QString>
#include <QRect>

#include "forgechecks/MessageLog.h"
#include "kxdocview/DialogBase.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace forge::dialogs {

// After a check run with messages: "&Continue" (accept) goes on, "&Cancel"
// stops; "&Details >>" unfolds the list of the run's messages.
class CGenerateMibModuleBox : public kx::docview::CDialogBase {
 public:
  CGenerateMibModuleBox(QWidget *parent, const MessageLog &log, const QString &caption, const QString &question);
  QTreeWidget *List() const { return list_; }
  QPushButton *DetailsButton() const { return details_; }
  bool IsCollapsed() const { return collapsed_; }
  // The heights of the two states.
  int CollapsedHeight() const;
  int FullHeight() const { return fullHeight_; }
  void OnDetails();

 protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  // The Message column: as wide as its longest message, and at least as
  // wide as the rest of the view.
  void FitMessageColumn();

  QLabel *question_;
  QPushButton *details_;
  QFrame *separator_;
  QTreeWidget *list_;
  int messageWidth_ = 0;
  int fullHeight_ = 0;
  bool collapsed_ = false;
  bool laidOut_ = false;
};

// After Check SMI Consistency found inconsistencies. The check box counts
// only when the box closes with OK.
class CExportMsgInfoDlg : public kx::docview::CDialogBase {
 public:
  explicit CExportMsgInfoDlg(QWidget *parent = nullptr);
  int DoNotShow() const { return doNotShow_; }
  QCheckBox *CheckBox() const { return check_; }
  void accept() override;

 private:
  QCheckBox *check_;
  int doNotShow_ = 0;
};

// After an SMIv1 module was converted to SMIv2. The check box counts however
// the box closes.
class CConversionCompletedDlg : public kx::docview::CDialogBase {
 public:
  explicit CConversionCompletedDlg(QWidget *parent = nullptr);
  int DoNotShow() const { return doNotShow_; }
  QCheckBox *CheckBox() const { return check_; }
  void done(int result) override;

 private:
  QCheckBox *check_;
  int doNotShow_ = 0;
};

// The SMI version of a module that the import cannot tell: exec() gives
// kSmiV1Answer, kSmiV2Answer or Rejected. Enter chooses SMIv1.
class CMibModuleVersionDlg : public kx::docview::CDialogBase {
 public:
  static constexpr int kSmiV2Answer = 6, kSmiV1Answer = 7;
  CMibModuleVersionDlg(const QString &message, QWidget *parent = nullptr);
  QPushButton *SmiV1Button() const { return v1_; }
  QPushButton *SmiV2Button() const { return v2_; }

 private:
  QPushButton *v1_;
  QPushButton *v2_;
};

// The start number (1 to 65535) and step (at least 1) of a renumbering and
// whether every child is renumbered. OK with a bad value names the field and
// keeps the dialog open.
class CRenumberChildDlg : public kx::docview::CDialogBase {
 public:
  explicit CRenumberChildDlg(QWidget *parent = nullptr);
  int Start() const { return start_; }
  int Step() const { return step_; }
  int RenumberAll() const { return all_; }
  QLineEdit *StartEdit() const { return startEdit_; }
  QLineEdit *StepEdit() const { return stepEdit_; }
  QCheckBox *AllBox() const { return allBox_; }
  void accept() override;

 private:
  QLineEdit *startEdit_;
  QLineEdit *stepEdit_;
  QCheckBox *allBox_;
  int start_ = 1;
  int step_ = 1;
  int all_ = 1;
};

// A modeless window with a text line above a bar for long document work;
// it has a caption and no close button.
class CProgressDlg : public kx::docview::CDialogBase {
 public:
  explicit CProgressDlg(QWidget *parent = nullptr);
  // Shows the window centred over its parent.
  void Create();
  void SetRange(int upper);
  void SetPos(int position);
  void SetText(const QString &text);
  QString Text() const { return text_; }
  QProgressBar *Bar() const { return bar_; }

 protected:
  void reject() override {}

 private:
  QLabel *line_;
  QProgressBar *bar_;
  QString text_;
};

}  // namespace forge::dialogs
