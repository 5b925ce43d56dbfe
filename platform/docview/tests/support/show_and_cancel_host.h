// A dialog host for window tests: it shows each dialog run through it,
// records its title and frame on the screen, and cancels it.
#pragma once

#include <QDialog>
#include <QRect>
#include <QString>
#include <QStringList>
#include <vector>

#include "kxdocview/DialogBase.h"

namespace kxtest {

class ShowAndCancelDialogHost : public kx::docview::IDialogHost {
 public:
  int RunModalDialog(kx::docview::CDialogBase &dialog) override {
    dialog.show();
    titles << dialog.windowTitle();
    frames.push_back(dialog.frameGeometry());
    dialog.reject();
    return QDialog::Rejected;
  }
  void ShowDialogPrompt(kx::docview::CDialogBase &, const QString &) override {}

  QStringList titles;
  std::vector<QRect> frames;
};

}  // namespace kxtest
