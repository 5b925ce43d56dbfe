// Atlas's small windows: the splash, the overwrite question, Dropped Files,
// New, Go To and the Open dialog's "Open in" box.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>

#include "atlasshell/SmallDialogs.h"
#include "atlasshell/SplashWnd.h"
#include "dialog_driver.h"

namespace {

using atlas::CSplashWnd;

// CSplashWnd is used through static calls, so its switch, its callback and its current window are
// shared by all the tests here. TearDown therefore hides the splash and turns it off again. edit_
// belongs to parent_ and is not deleted by hand.
class SplashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_.resize(400, 300);
    edit_ = new QLineEdit(&parent_);
    parent_.show();
    QApplication::setActiveWindow(&parent_);
    edit_->setFocus();
    // Has to come before ShowSplashScreen, which shows nothing while the splash is off.
    CSplashWnd::EnableSplashScreen(true);
    CSplashWnd::SetOnHidden([this] { ++hidden_; });
    CSplashWnd::ShowSplashScreen(&parent_);
    // A fatal failure in SetUp skips the test body, so the tests may use Current() without a check
    // of their own.
    ASSERT_NE(CSplashWnd::Current(), nullptr);
  }
  void TearDown() override {
    CSplashWnd::HideSplashScreen();
    CSplashWnd::EnableSplashScreen(false);
  }
  QWidget parent_;
  QLineEdit *edit_ = nullptr;
  int hidden_ = 0;
};

TEST_F(SplashTest, FirstKeyClosesItAndGoesNoFurther) {
  // The key is sent to the edit, not to the splash. That the edit stays empty shows the splash
  // takes the key before the widget under it does.
  QTest::keyClick(edit_, Qt::Key_A);
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  EXPECT_EQ(edit_->text(), "");
  EXPECT_EQ(hidden_, 1);
  QTest::keyClick(edit_, Qt::Key_B);
  EXPECT_EQ(edit_->text(), "b");
  // Still 1: the callback runs once for each splash, not for each key.
  EXPECT_EQ(hidden_, 1);
}

TEST_F(SplashTest, FirstClickClosesItAndGoesNoFurther) {
  // Made after the splash came up, so the splash has to catch clicks on widgets that did not exist
  // when it was shown.
  auto *button = new QPushButton(QStringLiteral("Go"), &parent_);
  button->show();
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  EXPECT_EQ(clicks, 0);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
}

TEST_F(SplashTest, ItsTimerClosesItAfterThreeSeconds) {
  QTimer *timer = CSplashWnd::Current()->findChild<QTimer *>();
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 3000);
  EXPECT_TRUE(timer->isSingleShot());
  // Its time runs out at once.
  timer->start(0);
  // Stops as soon as the splash is gone. The limit of 100 passes keeps a splash that never closes
  // from hanging the test.
  for (int i = 0; i < 100 && CSplashWnd::Current(); ++i)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  EXPECT_EQ(hidden_, 1);
  // A splash that is off never shows.
  CSplashWnd::EnableSplashScreen(false);
  CSplashWnd::ShowSplashScreen(&parent_);
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

// The start's splash comes once its window has had its first paint, from the
// event loop, centred over the window; not before.
TEST(AtlasSplashAfterPaint, ComesOverTheWindowAfterItsFirstPaint) {
  QWidget window;
  window.resize(600, 400);
  window.move(50, 60);
  CSplashWnd::EnableSplashScreen(true);
  int hidden = 0;
  CSplashWnd::SetOnHidden([&] { ++hidden; });
  window.show();
  CSplashWnd::ShowSplashScreenAfterFirstPaint(&window);
  // show() alone has not painted the window yet, as no events have been processed, so the splash
  // still has to be waiting.
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  bool painted = false;
  struct PaintSeen : QObject {
    bool *seen;
    explicit PaintSeen(bool *s) : seen(s) {}
    bool eventFilter(QObject *, QEvent *event) override {
      // Seen before the splash's own watcher, which was installed first.
      if (event->type() == QEvent::Paint && !*seen) {
        *seen = true;
        EXPECT_EQ(CSplashWnd::Current(), nullptr);
      }
      // False lets the paint go on to the splash's watcher and to the window. True would swallow
      // it, and the splash would never come.
      return false;
    }
  } seen(&painted);
  // Qt runs the filter installed last first, so this has to follow ShowSplashScreenAfterFirstPaint
  // for the paint to be seen before the splash reacts to it.
  window.installEventFilter(&seen);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  for (int i = 0; i < 100 && !CSplashWnd::Current(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
  window.removeEventFilter(&seen);
  EXPECT_TRUE(painted);
  ASSERT_NE(CSplashWnd::Current(), nullptr);
  EXPECT_TRUE(CSplashWnd::Current()->isVisible());
  EXPECT_EQ(CSplashWnd::Current()->geometry().center(), window.frameGeometry().center());
  // Later paints show no second splash.
  CSplashWnd *first = CSplashWnd::Current();
  window.repaint();
  QApplication::processEvents();
  // The pointer is compared, so a splash closed and replaced by a new one would be noticed as well
  // as a second one.
  EXPECT_EQ(CSplashWnd::Current(), first);
  CSplashWnd::HideSplashScreen();
  EXPECT_EQ(hidden, 1);
  // Off, nothing waits for the paint.
  CSplashWnd::EnableSplashScreen(false);
  CSplashWnd::ShowSplashScreenAfterFirstPaint(&window);
  window.repaint();
  QApplication::processEvents();
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  // The callback refers to the local "hidden" but is kept by CSplashWnd beyond this test, so it
  // has to be taken out before the function returns.
  CSplashWnd::SetOnHidden(nullptr);
}

TEST(AtlasSmallWindows, OverwriteQuestionAnswers) {
  // A button's number is also the answer it gives: 1 Yes, 0 No, 2 Yes to All. The close box has no
  // button and answers -1, so a caller can tell it from No.
  struct Case {
    int button;
    int answer;
  } cases[] = {{1, 1}, {0, 0}, {2, 2}, {-1, -1}};
  for (const Case &c : cases) {
    // Set up first, because AskYesNoYesToAll returns only once its dialog has been closed.
    kxtest::WhenModalShown([&](QWidget *window) {
      auto *dialog = static_cast<atlas::CYesNoYesToAllDlg *>(window);
      if (c.button < 0) {
        dialog->close();  // the close box
      } else {
        dialog->Button(c.button)->click();
      }
    });
    EXPECT_EQ(atlas::AskYesNoYesToAll(nullptr, QStringLiteral("File \"x\" already exists.")), c.answer)
        << c.button;
  }
  atlas::CYesNoYesToAllDlg dialog(QStringLiteral("q"));
  EXPECT_EQ(dialog.windowTitle(), "Confirm Overwrite");
  EXPECT_TRUE(dialog.Button(1)->isDefault());
}

TEST(AtlasSmallWindows, DroppedFilesCompareOnlyInPairs) {
  for (int count : {1, 2, 3, 4}) {
    atlas::CDroppedFilesDlg dialog;
    for (int i = 0; i < count; ++i) ASSERT_TRUE(dialog.AddFile(QStringLiteral("/d/%1.smidb").arg(i)));
    dialog.show();
    // Two and four files turn Compare on, one and three leave it off: it is the even count that
    // matters, not having at least two.
    EXPECT_EQ(dialog.CompareButton()->isEnabled(), count % 2 == 0) << count;
    EXPECT_EQ(dialog.List()->topLevelItemCount(), count);
  }
  atlas::CDroppedFilesDlg dialog;
  (void)dialog.AddFile(QStringLiteral("/d/a.smidb"));
  // Clicks View from inside exec(), which then returns Accepted; Choice() tells afterwards which
  // button it was.
  kxtest::WhenModalShown(
      [](QWidget *window) { static_cast<atlas::CDroppedFilesDlg *>(window)->ViewButton()->click(); });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(dialog.Choice(), atlas::CDroppedFilesDlg::kView);
}

// A dropped file's row tells its path in its tool tip as written, a folder
// named like markup included.
TEST(AtlasSmallWindows, DroppedFileToolTipShowsThePathAsWritten) {
  // The second path holds "&" and "<b>". Put into a tip unescaped it would be taken for markup and
  // lose the "<b>", so the tip has to escape it for the text shown to equal the path.
  for (const QString path : {QStringLiteral("/d/a.smidb"), QStringLiteral("/d/R&D <b>src/a.mib")}) {
    atlas::CDroppedFilesDlg dialog;
    ASSERT_TRUE(dialog.AddFile(path));
    const QString tip = dialog.List()->topLevelItem(0)->toolTip(0);
    // As the tip shows it: rich text when it looks like markup.
    QTextDocument shown;
    if (Qt::mightBeRichText(tip))
      shown.setHtml(tip);
    else
      shown.setPlainText(tip);
    EXPECT_EQ(shown.toPlainText(), path);
  }
}

TEST(AtlasSmallWindows, NewOpensTheSelectedKindAndNothingWithoutARow) {
  std::vector<int> opened;
  // The dialog opens nothing itself; it passes the number of the selected row to this callback, so
  // the order of the rows checked below decides what is opened.
  atlas::CFileNewDlg dialog([&](int row) { opened.push_back(row); });
  QStringList rows;
  for (int i = 0; i < dialog.List()->topLevelItemCount(); ++i)
    rows << dialog.List()->topLevelItem(i)->text(0);
  EXPECT_EQ(rows, (QStringList{"MIB Group", "MIB Dependency", "MIB Compare", "MIB Source"}));
  dialog.accept();  // the first row, chosen as the dialog opens
  EXPECT_EQ(opened, std::vector<int>{0});
  opened.clear();
  // With no row selected, accept still closes the dialog as accepted but must not call back, not
  // even with a row left from before.
  dialog.List()->clearSelection();
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(opened.empty());
  dialog.List()->topLevelItem(3)->setSelected(true);
  dialog.accept();
  EXPECT_EQ(opened, std::vector<int>{3});
}

TEST(AtlasSmallWindows, GoToTakesOnlyAWholeNumber) {
  atlas::CGotoLineDlg dialog;
  dialog.show();
  dialog.Edit()->setText(QStringLiteral("twelve"));
  // Text that is not a number leaves the dialog open and line at 0, so the user can correct it;
  // "12" then closes it.
  dialog.accept();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.line, 0);
  dialog.Edit()->setText(QStringLiteral("12"));
  dialog.accept();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.line, 12);
}

TEST(AtlasSmallWindows, OpenDialogOffersWhereToOpen) {
  atlas::CAtlasFileDlg dialog(QString(), QStringLiteral("All Files (*)"));
  QStringList kinds;
  for (int i = 0; i < dialog.OpenInBox()->count(); ++i) kinds << dialog.OpenInBox()->itemText(i);
  EXPECT_EQ(kinds, (QStringList{"Auto", "MIB Group", "MIB Dependancy", "MIB Source", "MIB Compare Session"}));
  EXPECT_EQ(dialog.OpenInBox()->currentIndex(), 0);
  // -1 means that no file has been accepted yet, although the box already stands on "Auto". After
  // a file is accepted, the last test gets 0 for the same row.
  EXPECT_EQ(dialog.OpenIn(), -1);
}

// Two names typed at once: the dialog says it opens one and stays usable;
// one name then opens.
TEST(AtlasSmallWindows, OpenDialogTakesOneFile) {
  const QTemporaryDir temporary;
  ASSERT_TRUE(temporary.isValid());
  const QString folder = temporary.path();
  for (const char *name : {"A-MIB.smidb", "B-MIB.smidb"}) {
    QFile file(folder + QLatin1Char('/') + QLatin1String(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  atlas::CAtlasFileDlg dialog(folder, QStringLiteral("All Files (*)"));
  dialog.show();
  // "fileNameEdit" is the object name Qt gives the name field in its own file dialog, so this
  // finds it only while the dialog is not the platform's native one.
  auto *name = dialog.Files()->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  QString told;
  kxtest::WhenModalShown(
      [&told](QWidget *box) {
        if (auto *message = qobject_cast<QMessageBox *>(box)) told = message->text();
        box->close();
      },
      3000);
  // Names in quotes with a space between are how Qt's file dialog takes several files at once.
  name->setText(QStringLiteral("\"A-MIB.smidb\" \"B-MIB.smidb\""));
  // Called by name because accept is protected in QFileDialog. Queued, so that it runs inside the
  // wait below: the message box it brings up would otherwise hold up the test at this line.
  QMetaObject::invokeMethod(dialog.Files(), "accept", Qt::QueuedConnection);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 5000));
  EXPECT_EQ(told, QStringLiteral("Choose one file to open."));
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(dialog.Files()->isVisible());
  // The refused pair must leave nothing behind: no file counts as selected until a single name is
  // accepted.
  EXPECT_TRUE(dialog.SelectedFile().isEmpty());

  name = dialog.Files()->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(dialog.Files()->directory().absolutePath(), QDir(folder).absolutePath());
  name->setText(QStringLiteral("B-MIB.smidb"));
  // Called directly this time: one name brings up no message, so the dialog is already closed when
  // the next line checks it.
  QMetaObject::invokeMethod(dialog.Files(), "accept", Qt::DirectConnection);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.SelectedFile(), folder + QStringLiteral("/B-MIB.smidb"));
  EXPECT_EQ(dialog.OpenIn(), 0);
}

}  // namespace
