// A modal dialog that closes gives the activation, and with it the focus,
// back to the window that owns it, also on a display where no window
// manager does so; a nested dialog gives it back to the dialog it came from.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QVBoxLayout>

#include "kxqt/WindowActivation.h"

namespace {

bool BecomesActive(QWidget *window) {
  return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000);
}

// Shown modal and active, as a dialog's run shows it (without a nested
// event loop of its own).
void ShowModal(QDialog &dialog) {
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  dialog.activateWindow();
}

// A main window with an edit box, shown, active and focused, the filter
// that hands the activation back installed.
QLineEdit *ShowMainWithAnEdit(QMainWindow &main) {
  kx::qt::ReturnActivationToOwners();
  auto *edit = new QLineEdit(&main);
  main.setCentralWidget(edit);
  main.show();
  main.activateWindow();
  edit->setFocus();
  return edit;
}

TEST(WindowActivation, AClosedDialogHandsTheActivationBackToItsOwner) {
  QMainWindow main;
  QLineEdit *edit = ShowMainWithAnEdit(main);
  ASSERT_TRUE(BecomesActive(&main));
  ASSERT_EQ(QApplication::focusWidget(), edit);

  QDialog outer(&main);
  auto *outerEdit = new QLineEdit(&outer);
  (new QVBoxLayout(&outer))->addWidget(outerEdit);
  ShowModal(outer);
  ASSERT_TRUE(BecomesActive(&outer));
  outerEdit->setFocus();
  {
    QDialog inner(&outer);
    ShowModal(inner);
    ASSERT_TRUE(BecomesActive(&inner));
    inner.hide();
    EXPECT_TRUE(BecomesActive(&outer));
    EXPECT_EQ(QApplication::focusWidget(), outerEdit);
  }
  outer.hide();
  EXPECT_TRUE(BecomesActive(&main));
  EXPECT_EQ(QApplication::focusWidget(), edit);
}

// A progress window that ends before the window manager activates it:
// its showing took the activation from the main window, and no other window
// got it. Closing it gives the main window the activation and the focus.
TEST(WindowActivation, ADialogClosedBeforeItWasActiveHandsTheActivationBack) {
  QMainWindow main;
  QLineEdit *edit = ShowMainWithAnEdit(main);
  ASSERT_TRUE(BecomesActive(&main));

  QDialog progress(&main);
  progress.setAttribute(Qt::WA_ShowWithoutActivating);
  progress.setWindowModality(Qt::ApplicationModal);
  progress.show();
  QApplication::setActiveWindow(nullptr);
  ASSERT_TRUE(BecomesActive(nullptr));
  progress.hide();
  EXPECT_TRUE(BecomesActive(&main));
  EXPECT_EQ(QApplication::focusWidget(), edit);
}

}  // namespace
