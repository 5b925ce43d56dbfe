// A dialog on the base, one on QDialog itself, and a class whose member
// initialiser names QDialog.
#pragma once

#include <QDialog>

#include "kxdocview/DialogBase.h"

namespace fixture {

class KXUI_API OnTheBase : public kx::docview::CDialogBase {
 public:
  explicit OnTheBase(QWidget *parent) : kx::docview::CDialogBase(parent) {}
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
