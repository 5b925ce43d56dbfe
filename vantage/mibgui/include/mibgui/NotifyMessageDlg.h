// TNotifyMessageDlg: the prompt before the search through registered but
// unloaded MIB modules. A task dialog with the lookup picture on the left,
// the message, the check box "Prompt before searching" and the buttons
// "Yes To &All" (14), "&Yes" (6), "&No" (7) and "N&o To All" (13).
#pragma once

#include <QPixmap>
#include <QString>
#include <functional>
#include <memory>

#include "kxqt/TaskDialog.h"

// Results of the prompt's buttons.
enum TNotifyMessageResult : int {
  nmrYes = 6,
  nmrNo = 7,
  nmrNoToAll = 13,
  nmrYesToAll = 14,
};

// The program's own bitmap resources by name ("REGISTERED_MIB_LOOKUP", 52 x
// 119 pixels); a null picture for an unknown name.
QPixmap BitmapResource(const QString &name);

// The prompt's window: the task dialog of the properties with the picture.
class TNotifyMessageWindow : public kx::qt::TaskDialog {
 public:
  TNotifyMessageWindow(kx::qt::TaskDialogSpec spec, const QPixmap &picture, QWidget *parent = nullptr);
  QLabel *Picture() const { return picture_; }

 protected:
  // The system user-interface font, as the preferences choose it.
  void showEvent(QShowEvent *event) override;

 private:
  QLabel *picture_ = nullptr;
};

class TNotifyMessageDlg {
 public:
  // Loads the lookup picture.
  TNotifyMessageDlg();

  void SetCaption(const QString &caption) { caption_ = caption; }
  void SetTitle(const QString &title) { title_ = title; }
  // A bitmap resource shown in place of the lookup picture.
  void SetBitmap(const QString &resourceName) { bitmap_ = resourceName; }
  // The check box "Prompt before searching": set before showing, read after.
  bool CheckBoxChecked = true;

  // The task dialog of the properties.
  kx::qt::TaskDialogSpec Spec() const;
  std::unique_ptr<TNotifyMessageWindow> CreateWindow(QWidget *owner) const;
  // Shows the prompt modally, centred on owner (or through run, the owner's
  // own way of showing its dialogs, when given); the button's result (or
  // IDCANCEL when closed otherwise). The check box's state is kept.
  int ShowModalWithParent(QWidget *owner, const std::function<int(QDialog &)> &run = {});

 private:
  QString caption_, title_, bitmap_;
  QPixmap lookup_;
};
