// The MIB query dialog's small members on a test dialog: the filter
// question, the enabling of its buttons and controls, the image list by
// screen class and the progress dialog it holds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "atlasqueryui/MibQueryDlgMembers.h"
#include "kxqt/ImageList.h"
#include "kxui/Dpi.h"
#include "kxui/ProgressDlg.h"

namespace {

using atlas::CMibQueryDlgBase;

// The query dialog's controls, as many as the test asks for.
class TestQueryDlg : public CMibQueryDlgBase {
 public:
  // Passing false for withRemove drops both "&Remove" and "Re&name", and passing false for
  // withExpression leaves out the edit, so a test can see how the dialog copes when
  // GetDlgItem-style lookups find no such control.
  explicit TestQueryDlg(bool withRemove = true, bool withExpression = true) {
    for (int id : {kFilterFirstId, kFilterSecondId, kQueryFirstId, kQuerySecondId, kQueryThirdId})
      SetControl(id, new QPushButton(QString::number(id), this));
    if (withRemove) SetControl(kRemoveFilterId, new QPushButton(QStringLiteral("&Remove"), this));
    if (withRemove) SetControl(kRenameFilterId, new QPushButton(QStringLiteral("Re&name"), this));
    if (withExpression) SetControl(kExpressionId, expression = new QLineEdit(this));
  }
  // Null when built without the expression control; otherwise a child of the dialog, which deletes
  // it.
  QLineEdit *expression = nullptr;
};

// Answers the message box that opens while ACT runs with BUTTON and gives
// its text.
QString AnswerBox(const QString &button, const std::function<void()> &act) {
  QString text;
  // The zero timer cannot fire until an event loop runs. That loop is the message box's own,
  // inside act(), so the answer has to be queued before act() blocks.
  QTimer::singleShot(0, [&] {
    QWidget *box = QApplication::activeModalWidget();
    if (!box) return;
    for (QLabel *label : box->findChildren<QLabel *>())
      if (label->text().contains("Filter")) text = label->text();
    // Buttons are matched by their full text with the ampersand, so callers pass "&No" and not
    // "No".
    for (QPushButton *push : box->findChildren<QPushButton *>())
      if (push->text() == button) push->click();
  });
  act();
  return text;
}

TEST(MibQueryDlgMembersTest, ConfirmFilterRemoval) {
  TestQueryDlg dialog;
  TestQueryDlg noExpression(true, false);
  // An empty name and a dialog without an expression control both give 0 with no question asked.
  // No answer is queued for these calls, so a box would hang the test.
  EXPECT_EQ(dialog.ConfirmFilterRemoval(""), 0);
  EXPECT_EQ(noExpression.ConfirmFilterRemoval("ifFilter"), 0);
  EXPECT_EQ(dialog.ConfirmFilterRemoval("ifFilter"), 1);  // empty expression
  dialog.expression->setText("sysFilter AND NOT tcpFilter");
  // "ifFilter" does not occur in the expression, so removal is granted without a box.
  EXPECT_EQ(dialog.ConfirmFilterRemoval("ifFilter"), 1);
  int answer = -1;
  const QString text = AnswerBox("&No", [&] { answer = dialog.ConfirmFilterRemoval("tcpFilter"); });
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(
      text,
      "Filter \"tcpFilter\" exists in the current Expression. If you remove this filter from the Filters "
      "list, you must also adjust the current Expression.\nDo you really want to remove the selected filter "
      "from the Filters list?");
  AnswerBox("&Yes", [&] { answer = dialog.ConfirmFilterRemoval("sysFilter"); });
  EXPECT_EQ(answer, 1);
}

TEST(MibQueryDlgMembersTest, EnablingFollowsTheArguments) {
  TestQueryDlg dialog;
  auto enabled = [&](int id) { return dialog.Control(id)->isEnabled(); };
  // The arguments govern 1014, 1019 and 1018 in that order, and 1029 takes the third one too. The
  // second call inverts all three, so a button that ignored its argument would fail one of the two
  // rounds.
  dialog.EnableFilterButtons(false, true, false);
  EXPECT_FALSE(enabled(1014));
  EXPECT_TRUE(enabled(1019));
  EXPECT_FALSE(enabled(1018));
  EXPECT_FALSE(enabled(1029)) << "Rename follows Remove";
  dialog.EnableFilterButtons(true, false, true);
  EXPECT_TRUE(enabled(1014));
  EXPECT_FALSE(enabled(1019));
  EXPECT_TRUE(enabled(1018));
  EXPECT_TRUE(enabled(1029));
  dialog.EnableQueryControls(false, true, false);
  EXPECT_FALSE(enabled(1026));
  EXPECT_TRUE(enabled(1027));
  EXPECT_FALSE(enabled(1028));

  // Without "&Remove" the filter buttons are left alone.
  TestQueryDlg noRemove(false);
  // The buttons start out enabled, so finding them enabled after three false arguments shows that
  // the call changed nothing.
  noRemove.EnableFilterButtons(false, false, false);
  EXPECT_TRUE(noRemove.Control(1014)->isEnabled());
  EXPECT_TRUE(noRemove.Control(1019)->isEnabled());
}

TEST(MibQueryDlgMembersTest, ImageListComesFromTheScreenClassBitmap) {
  // Strips of three images at each class's own size.
  const int sizes[] = {16, 20, 24};
  // Classes 0, 1 and 2 use resources 302, 303 and 304. Class 0 gets a strip of 48 by 16 pixels,
  // which must be read as three images.
  for (int dpiClass = 0; dpiClass < 3; ++dpiClass) {
    const int side = sizes[dpiClass];
    kx::qt::RegisterBitmapResource(QString::number(302 + dpiClass), [side] {
      QImage strip(side * 3, side, QImage::Format_RGB32);
      strip.fill(Qt::red);
      return strip;
    });
  }
  const int screens[] = {96, 120, 144};
  for (int dpiClass = 0; dpiClass < 3; ++dpiClass) {
    kx::ui::SetScreenDpi(screens[dpiClass]);
    ASSERT_EQ(kx::ui::GetDpiClass(), dpiClass);
    TestQueryDlg dialog;
    EXPECT_TRUE(dialog.LoadImageList());
    EXPECT_EQ(dialog.ImageList().Height(), sizes[dpiClass]);
    EXPECT_EQ(dialog.ImageList().Count(), 3);
  }
  // The loop left the screen at 144, which is class 2, so replacing 304 with a null image makes
  // this load fail.
  kx::qt::RegisterBitmapResource(QStringLiteral("304"), [] { return QImage(); });
  TestQueryDlg dialog;
  EXPECT_FALSE(dialog.LoadImageList());
  EXPECT_EQ(dialog.ImageList().Count(), 0);
  // The DPI setting outlives the dialogs, so it is put back for the tests that follow.
  kx::ui::InitDpiDefaults();
}

TEST(MibQueryDlgMembersTest, ProgressDialogGoesWithTheQueryDialog) {
  // QPointer turns null when its object is deleted, which lets the test look at both after the
  // inner block has destroyed the dialog.
  QPointer<kx::ui::CProgressDlg> progress;
  QPointer<QProgressBar> bar;
  {
    TestQueryDlg dialog;
    progress = &dialog.Progress();
    bar = dialog.Progress().Progress();
    ASSERT_FALSE(progress.isNull());
  }
  EXPECT_TRUE(progress.isNull());
  EXPECT_TRUE(bar.isNull());
}

}  // namespace
