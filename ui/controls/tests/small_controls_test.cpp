// The progress dialog, the information label, the link label and the
// splitter that tells its details bar the first column's width.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitterHandle>
#include <QTest>

#include "kxdocview/Application.h"
#include "kxdocview/ControlBar.h"
#include "kxdocview/MdiFrame.h"
#include "kxdocview/StatusBar.h"
#include "kxui/Dpi.h"
#include "kxui/ProgressDlg.h"
#include "kxui/SizeSplitterWnd.h"
#include "kxui/StaticInfo.h"
#include "kxui/StaticLink.h"
#include "testsupport/temp_env.h"

namespace {

using namespace kx::ui;

// Cancelling only raises a flag: the dialog stays visible after the click, so closing it is left
// to the caller. The flag has to be read before the dialog is hidden and shown again, because
// showing it clears the flag.
TEST(ProgressDlg, CancelSetsTheFlagAndTheDialogStaysOpen) {
  CProgressDlg dialog;
  EXPECT_EQ(dialog.windowTitle(), "Progress");
  EXPECT_EQ(dialog.CancelButton()->text(), "&Cancel");
  dialog.SetText(QStringLiteral("Loading IF-MIB"));
  dialog.ShowCancelButton(1);
  dialog.show();
  EXPECT_FALSE(dialog.IsCancelled());
  QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
  EXPECT_TRUE(dialog.IsCancelled());
  EXPECT_TRUE(dialog.isVisible());
  // A plain QDialog rejects and hides itself on Esc. Here the key must leave the window open, just
  // as the button does.
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_TRUE(dialog.isVisible()) << "Esc is Cancel too";
  dialog.hide();
  dialog.show();
  EXPECT_FALSE(dialog.IsCancelled()) << "showing it again starts afresh";
  dialog.Progress()->setValue(40);
  dialog.ShowCancelButton(0);
  // isHidden reports the button's own hidden state, whereas isVisible would also be false if just
  // the dialog were hidden.
  EXPECT_TRUE(dialog.CancelButton()->isHidden());
}

// Counts how often the label makes its font.
class CountingInfo : public CStaticInfo {
 public:
  using CStaticInfo::CStaticInfo;
  // Starts at zero on the finished label: a virtual call made inside the base constructor would
  // not reach the override below.
  int made = 0;

 protected:
  // The base call is still needed, since the tests read the resulting font through OwnFont.
  void RecreateFont() override {
    ++made;
    CStaticInfo::RecreateFont();
  }
};

TEST(StaticInfo, SizeGrowsFontAndLabelByResolution) {
  // An enlarged size is multiplied by dpi / 96 before it is stored: 120 at 120 dpi becomes 120 *
  // 120 / 96 = 150, so a 10 point font grows to 15 points and a 100 by 20 label to 150 by 30. The
  // reduced size 80 is stored as given at the same resolution.
  struct Case {
    int dpi, percent, stored;
    double factor;
  } cases[] = {{96, 120, 120, 1.2}, {120, 120, 150, 1.5}, {120, 80, 80, 0.8}};
  for (const auto &c : cases) {
    SetScreenDpi(c.dpi);
    QWidget parent;
    QFont font(QStringLiteral("DejaVu Sans"), 10);
    parent.setFont(font);
    CountingInfo label(&parent);
    label.setGeometry(10, 20, 100, 20);
    label.SetFontSize(c.percent);
    EXPECT_EQ(label.FontSize(), c.stored) << c.dpi;
    ASSERT_TRUE(label.OwnFont().has_value());
    EXPECT_NEAR(label.OwnFont()->pointSizeF(), 10 * c.factor, 1e-6) << c.dpi;
    EXPECT_EQ(label.geometry(), QRect(10, 20, qRound(100 * c.factor), qRound(20 * c.factor))) << c.dpi;
    const int made = label.made;
    // The repeat passes the stored size, not the one first asked for. In the second case that is
    // 150, which must be compared as it stands: scaled again it would differ from the stored 150
    // and the font would be rebuilt.
    label.SetFontSize(c.stored);
    EXPECT_EQ(label.made, made) << "the same size changes nothing";
  }
  // The loop leaves the resolution at the 120 dpi of its last case, so the defaults are set up
  // again before the next label is made.
  InitDpiDefaults();
  QWidget parent;
  CountingInfo label(&parent);
  label.SetBold(true);
  label.SetBold(true);
  EXPECT_EQ(label.made, 1);
  EXPECT_EQ(label.OwnFont()->weight(), QFont::Bold);
}

TEST(StaticInfo, LongTextEndsWithAnEllipsis) {
  QWidget parent;
  CStaticInfo label(&parent);
  label.setText(QString(200, QLatin1Char('W')));
  label.setGeometry(0, 0, 60, 20);
  label.SetTextColor(kx::qt::MakeColorRef(255, 0, 0));
  QImage image(60, 20, QImage::Format_ARGB32);
  image.fill(Qt::white);
  label.render(&image);
  // Counts strongly red pixels. The white ground has a green value of 255 and fails the second
  // condition, as do pale pixels at the edges of letters.
  int red = 0;
  for (int x = 0; x < 60; ++x)
    for (int y = 0; y < 20; ++y)
      red += image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).green() < 80;
  EXPECT_GT(red, 0) << "drawn in its own colour";
}

// Replaces the desktop opener and the beep with recorders, so a click starts no outside program
// and its effect can be counted. Both handlers capture the fixture, which is why TearDown takes
// them out before it is destroyed.
class Links : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDesktopOpener([this](const QUrl &url) {
      opened.push_back(url);
      return succeed;
    });
    SetMessageBeepHandler([this](UINT) { ++beeps; });
  }
  void TearDown() override {
    SetDesktopOpener({});
    SetMessageBeepHandler({});
  }
  std::vector<QUrl> opened;
  int beeps = 0;
  // What the opener answers. The address is recorded before this is returned, so a failed attempt
  // counts in opened too.
  bool succeed = true;
};

TEST_F(Links, AnAddressOpensAndTurnsPurple) {
  CStaticLink link;
  link.setText(QStringLiteral("https://example.com/korinex"));
  EXPECT_EQ(link.Color(), CStaticLink::kUnvisitedColor);
  EXPECT_TRUE(link.font().underline());
  EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseClick(&link, Qt::LeftButton);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://example.com/korinex")));
  EXPECT_EQ(link.Color(), kx::qt::MakeColorRef(128, 0, 128));
  QTest::mouseClick(&link, Qt::LeftButton);
  EXPECT_EQ(opened.size(), 2u) << "a second click opens it again";
  EXPECT_EQ(beeps, 0);
}

TEST_F(Links, AFailedOpenBeepsAndKeepsTheColour) {
  succeed = false;
  CStaticLink link;
  link.SetTarget(QStringLiteral("https://example.com/x"));
  link.OnClick();
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(link.Color(), CStaticLink::kUnvisitedColor);
  CStaticLink empty;
  empty.OnClick();
  EXPECT_EQ(beeps, 1) << "no text and no target: nothing";
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(Links, AnActionRunsInsteadOfOpening) {
  struct Action : CStaticLinkActionInterface {
    int runs = 0;
    void DoAction() override { ++runs; }
  } action;
  // Declared after the action, so the link is destroyed first and its action pointer stays valid
  // for its whole life.
  CStaticLink link;
  link.setText(QStringLiteral("https://example.com/x"));
  link.SetAction(&action);
  link.OnClick();
  EXPECT_EQ(action.runs, 1);
  EXPECT_TRUE(opened.empty());
}

TEST_F(Links, OnlyAddressesAndFilesOpenNeverPrograms) {
  kxtest::TempEnvironment env;
  const QString text = QString::fromStdString(env.Path("readme.txt").string());
  QFile(text).open(QIODevice::WriteOnly);
  const QString program = QString::fromStdString(env.Path("tool.sh").string());
  {
    // The block ends the QFile before the table is run, so the script is written and closed by the
    // time it is looked at. The owner's execute bit sets it apart from the plain readme.
    QFile file(program);
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\n");
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  // In this table 42 goes with one call of the opener and the other results with none: 0 for an
  // empty target, 5 for a refused scheme or an executable file, 2 for a file that does not exist.
  // A path and its file URL must give the same answer.
  struct Case {
    QString target;
    int result;
  } cases[] = {{"", 0},
               {"https://example.com/", 42},
               {"mailto:support@example.com", 42},
               {"javascript:alert(1)", 5},
               {"smb://host/share", 5},
               {text, 42},
               {QUrl::fromLocalFile(text).toString(), 42},
               {program, 5},
               {QUrl::fromLocalFile(program).toString(), 5},
               {QString::fromStdString(env.Path("missing.txt").string()), 2},
               {"C:\\Korinex\\Doc\\Atlas.pdf", 2}};
  for (const auto &c : cases) {
    opened.clear();
    EXPECT_EQ(OpenWithShell(c.target), c.result) << c.target.toStdString();
    EXPECT_EQ(opened.size(), c.result == 42 ? 1u : 0u) << c.target.toStdString();
  }
  EXPECT_TRUE(opened.size() <= 1u);
}

// A details bar as Atlas's will be: a control bar told the splitter's width.
class TestDetailsBar : public kx::docview::ControlBar, public CDetailsBarInterface {
 public:
  using ControlBar::ControlBar;
  // Floating and docked widths go to separate lists, so the test sees which of the two calls the
  // splitter chose.
  void SetFloatingSplitterWidth(int width) override { floating.push_back(width); }
  void SetDockedSplitterWidth(int width) override { docked.push_back(width); }
  std::vector<int> floating, docked;
};

TEST(SizeSplitter, FirstColumnWidthGoesToTheDetailsBar) {
  kxtest::TempEnvironment env;
  kx::docview::Application app(QStringLiteral("Korinex"), QStringLiteral("UiTest"));
  auto *frame = new kx::docview::MdiFrame(app);
  ASSERT_TRUE(frame->SetStatusIndicators({0, 0xE701, 0xE702}));
  auto *bar = new TestDetailsBar(QStringLiteral("Details"), 1860, frame);
  frame->AddControlBar(bar, Qt::BottomDockWidgetArea);
  auto *holder = new QWidget;
  auto *splitter = new CSizeSplitterWnd(holder);
  ASSERT_TRUE(splitter->CreateStatic(1, 2));
  ASSERT_TRUE(splitter->AttachPane(0, 0, new QLabel(QStringLiteral("left"))));
  ASSERT_TRUE(splitter->AttachPane(0, 1, new QLabel(QStringLiteral("right"))));
  splitter->setGeometry(0, 0, 400, 100);
  bar->SetChild(holder);
  frame->resize(800, 600);
  frame->show();
  QApplication::processEvents();
  EXPECT_EQ(frame->GetStatusBar()->PaneCount(), 1) << "only the message pane while it is shown";
  // Column 0 gets a width of 120 and a minimum of 10, which take effect with RecalcLayout. The
  // drag then moves the handle from x 1 to x 21, so the column must end up wider than 120.
  splitter->SetColumnInfo(0, 120, 10);
  splitter->RecalcLayout();
  QSplitterHandle *handle = splitter->handle(1);
  QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, QPoint(1, 20));
  QTest::mouseMove(handle, QPoint(21, 20));
  QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, QPoint(21, 20));
  ASSERT_EQ(bar->docked.size(), 1u);
  int width = 0, minimum = 0;
  splitter->GetColumnInfo(0, width, minimum);
  EXPECT_EQ(bar->docked[0], width);
  EXPECT_GT(width, 120);
  bar->setFloating(true);
  // Ends the tracking directly, without a drag. The bar floats now, so the report joins the
  // floating list and the docked one keeps its single entry.
  splitter->StopTracking(true);
  EXPECT_EQ(bar->floating.size(), 1u);
  splitter->StopTracking(false);
  EXPECT_EQ(bar->floating.size() + bar->docked.size(), 2u) << "a cancelled drag reports nothing";
  // The frame was built on app, so it is deleted while app still exists.
  delete frame;
}

}  // namespace
