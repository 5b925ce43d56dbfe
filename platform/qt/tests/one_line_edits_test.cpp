// One-line boxes take pasted and dropped text up to its first line break,
// wherever the cursor stands; a box with a validator of its own keeps it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QIntValidator>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>

#include "kxqt/OneLineEdits.h"

namespace {

TEST(OneLineEdits, PastedTextStopsAtItsFirstLineBreak) {
  kx::qt::KeepLineEditsToOneLine();
  QDialog dialog;
  auto *layout = new QVBoxLayout(&dialog);
  auto *edit = new QLineEdit;
  auto *combo = new QComboBox;
  combo->setEditable(true);
  auto *number = new QLineEdit;
  number->setValidator(new QIntValidator(0, 99, number));
  for (QWidget *w :
       {static_cast<QWidget *>(edit), static_cast<QWidget *>(combo), static_cast<QWidget *>(number)})
    layout->addWidget(w);
  dialog.ensurePolished();
  for (QWidget *w : dialog.findChildren<QWidget *>()) w->ensurePolished();

  struct Case {
    const char *before;
    int cursor;
    const char *pasted;
    const char *after;
  } cases[] = {
      {"", 0, "abc\ndef\n", "abc"}, {"XY", 1, "abc\r\ndef", "XabcY"},
      {"XY", 2, "\nabc", "XY"},     {"XY", 0, "one line", "one lineXY"},
      {"", 0, "a\rb", "a"},
  };
  for (QLineEdit *box : {edit, combo->lineEdit()}) {
    for (const Case &c : cases) {
      box->setText(QString::fromLatin1(c.before));
      box->setCursorPosition(c.cursor);
      QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
      box->paste();
      EXPECT_EQ(box->text(), QString::fromLatin1(c.after)) << c.before << " + " << c.pasted;
    }
  }
  // A typed or pasted text without breaks is unchanged; the box's own
  // validator still decides.
  EXPECT_NE(qobject_cast<const QIntValidator *>(number->validator()), nullptr);
  number->clear();
  QGuiApplication::clipboard()->setText(QStringLiteral("42"));
  number->paste();
  EXPECT_EQ(number->text(), QStringLiteral("42"));
}

// A letter typed with Alt that no mnemonic took (a menu's key pressed in a
// box of a dialog beside the window) leaves the text as it was; typed
// without Alt, or with AltGr's Ctrl+Alt, it goes in.
TEST(OneLineEdits, AnAltLetterNoMnemonicTookIsNoTyping) {
  kx::qt::KeepLineEditsToOneLine();
  QDialog dialog;
  auto *layout = new QVBoxLayout(&dialog);
  auto *edit = new QLineEdit;
  layout->addWidget(edit);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  edit->setText(QStringLiteral("ifIn"));
  edit->setCursorPosition(4);
  QTest::keyClick(edit, Qt::Key_E, Qt::AltModifier);
  EXPECT_EQ(edit->text(), QStringLiteral("ifIn"));
  QTest::keyClick(edit, Qt::Key_E);
  EXPECT_EQ(edit->text(), QStringLiteral("ifIne"));
  QTest::keyClick(edit, Qt::Key_At, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(edit->text(), QStringLiteral("ifIne@"));
}

}  // namespace
