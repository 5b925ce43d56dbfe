// A dialog on the base, one on QDialog itself, and a class whose member
// initialiser names QDialog.
#pragma once

#include <QDialog>

#include "kxui/DialogBase.h"

namespace fixture {

class KXUI_API OnTheBase : public kx::ui::CDialogBase {
 public:
  explicit OnTheBase(QWidget *parent) : kx::ui::CDialogBase(parent) {}
};

class KXUI_API BareDialog : public QDialog {
 public:
  explicit BareDialog(QWidget *parent) : QDialog(parent) {}
};

template <class Item>
class BareTemplate
    : public QObject,
      public ::QDialog {};

}  // namespace fixture
