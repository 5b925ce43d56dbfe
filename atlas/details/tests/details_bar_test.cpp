// The "Details" bar in a frame: its tabs, the compare panes' texts, the
// divider widths per docked and floating state kept in the profile, and the
// panes' context menu and commands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QSplitterHandle>
#include <QTest>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeView>
#include <memory>

#include "atlasdetails/DetailsBar.h"
#include "atlasdetails/DetailsView.h"
#include "kxdocview/Application.h"
#include "kxdocview/MdiFrame.h"
#include "kxdocview/Notify.h"
#include "kxdocview/Profile.h"
#include "kxui/FlatTabCtrl.h"
#include "testsupport/temp_env.h"

namespace {

using atlas::CDetailsBar;
using atlas::CDetailsView;

// A compare document stand-in: writes one body per given side and records
// the mode it was handed.
class TestCompareDocument : public atlas::ICompareDetailsSource {
 public:
  int GetShowDetailsMode() const override { return mode; }
  bool WriteCompareDetails(hVltNode left, hVltNode right, std::string &leftText, std::string &rightText,
                           int modeGiven) override {
    // The mode is recorded before the kind check, so a call that ends in false still leaves an
    // entry in modes.
    modes.push_back(modeGiven);
    // Returning here leaves both texts as the caller passed them.
    if (!knowsKind) return false;
    // The bodies are appended RTF fragments without a header of their own; \cf3, \cf1 and \cf0 get
    // their colours from the table of the header put before them.
    if (left) leftText += "\\cf3 Name:\\tab\\cf0 leftNode\\par ";
    if (right) rightText += "\\cf3 Name:\\tab\\cf0 \\cf1 rightNode\\cf0\\par ";
    return true;
  }
  int mode = 1;
  bool knowsKind = true;
  std::vector<int> modes;
};

hVltNode FakeNode(int n) {
  return reinterpret_cast<hVltNode>(static_cast<intptr_t>(0x1000 * n));
}

// Trimming drops the paragraph end that \par leaves behind, while the tab between label and value
// stays in the text.
QString Text(CDetailsView *pane) {
  return pane->document()->toPlainText().trimmed();
}

// The foreground colour at the start of the pane's first word.
QColor FirstWordColour(CDetailsView *pane) {
  // A cursor reports the format of the character before it, so it has to step over the first
  // character to read that character's colour.
  QTextCursor cursor(pane->document());
  cursor.movePosition(QTextCursor::NextCharacter);
  return cursor.charFormat().foreground().color();
}

// Builds a shown frame with one docked bar for each test. Make() can be called again within a test
// to act as a second program start: frame and bar are new, while app_ with its profile and
// document_ stay. Since bar_ is replaced then, pointers to panes or tabs taken earlier must not be
// used afterwards.
class DetailsBarTest : public ::testing::Test {
 protected:
  void SetUp() override { Make(); }
  void Make() {
    bar_ = nullptr;
    // The old frame goes first; assignment alone would build the new frame while the old one still
    // exists.
    frame_.reset();
    frame_ = std::make_unique<kx::docview::MdiFrame>(app_);
    bar_ = new CDetailsBar(frame_.get());
    // The id 1860 also becomes part of the profile section name that the divider test reads.
    ASSERT_TRUE(bar_->Create(QStringLiteral("Details"), frame_.get(), QSize(400, 150), TRUE, 1860,
                             Qt::BottomDockWidgetArea));
    bar_->activeCompareDocument = [this] { return &document_; };
    frame_->resize(800, 600);
    frame_->show();
    // Lets the pending show and layout events run, so that the tests measure real widths.
    QApplication::processEvents();
  }
  int FirstColumn() const {
    int width = 0, minimum = 0;
    bar_->CompareSplitter()->GetColumnInfo(0, width, minimum);
    return width;
  }
  // Moves the divider between the compare panes by DX pixels with real mouse events; a negative DX
  // narrows the left pane.
  void Drag(int dx) {
    // Handle 1 lies between the first two panes; a splitter's handle 0 is always hidden.
    QSplitterHandle *handle = bar_->CompareSplitter()->handle(1);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, QPoint(1, 10));
    QTest::mouseMove(handle, QPoint(1 + dx, 10));
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, QPoint(1 + dx, 10));
    QApplication::processEvents();
  }

  kxtest::TempEnvironment env_;
  kx::docview::Application app_{QStringLiteral("Korinex"), QStringLiteral("DetailsTest")};
  std::unique_ptr<kx::docview::MdiFrame> frame_;
  CDetailsBar *bar_ = nullptr;
  TestCompareDocument document_;
};

TEST_F(DetailsBarTest, TabsPanesAndListsByTheirIds) {
  kx::ui::CKXFlatTabCtrl *tabs = bar_->TabControl();
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(kx::docview::ControlId(tabs), 17699);
  EXPECT_EQ(bar_->Child(), tabs);
  QStringList labels;
  for (int i = 0; i < tabs->GetTabCount(); ++i) {
    QString label;
    ASSERT_TRUE(tabs->GetTabLabel(i, label));
    labels << label;
  }
  EXPECT_EQ(labels, (QStringList{"MIB Compare", "MIB Query 1", "MIB Query 2"}));
  EXPECT_EQ(tabs->GetTabWnd(0), bar_->CompareSplitter());
  EXPECT_EQ(tabs->GetTabWnd(1), bar_->GetQueryResultsView1());
  EXPECT_EQ(kx::docview::ControlId(bar_->GetQueryResultsView1()), 26244);
  EXPECT_EQ(kx::docview::ControlId(bar_->GetQueryResultsView2()), 26245);
  ASSERT_NE(bar_->GetLeftPane(), nullptr);
  ASSERT_NE(bar_->GetRightPane(), nullptr);
  EXPECT_TRUE(bar_->GetLeftPane()->isReadOnly());
  EXPECT_EQ(bar_->GetLeftPane()->lineWrapMode(), QTextEdit::NoWrap);
  // The tab control fills the bar as it grows.
  frame_->resize(900, 700);
  QApplication::processEvents();
  // Lower bounds instead of exact widths, as the frame and the bar's borders take some room of
  // their own.
  EXPECT_GT(tabs->width(), 700);
  EXPECT_GE(tabs->width(), bar_->contentsRect().width() - 40);
}

TEST_F(DetailsBarTest, PanesShowTheDetailsOrNoInformation) {
  const QColor green(0, 128, 0);
  struct Case {
    const char *what;
    hVltNode left, right;
    bool knowsKind;
    const char *leftText, *rightText;
  } cases[] = {
      {"cleared", nullptr, nullptr, true, "No information.", "No information."},
      {"both sides", FakeNode(1), FakeNode(2), true, "Name:\tleftNode", "Name:\trightNode"},
      {"right only", nullptr, FakeNode(2), true, "No information.", "Name:\trightNode"},
      {"left only", FakeNode(1), nullptr, true, "Name:\tleftNode", "No information."},
      {"kind without handler", FakeNode(1), FakeNode(2), false, "No information.", "No information."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    document_.knowsKind = c.knowsKind;
    // One bar serves all the cases, so each call must also replace what the previous case left in
    // the panes.
    bar_->ShowCompareDetails(c.left, c.right);
    EXPECT_EQ(Text(bar_->GetLeftPane()), c.leftText);
    EXPECT_EQ(Text(bar_->GetRightPane()), c.rightText);
    for (CDetailsView *pane : {bar_->GetLeftPane(), bar_->GetRightPane()})
      if (Text(pane) == "No information.") {
        EXPECT_EQ(FirstWordColour(pane), green);
      }
  }
  // The handler runs only with a node and gets the document's mode.
  EXPECT_EQ(document_.modes, (std::vector<int>{1, 1, 1, 1}));
  // The label is grey, the differing value red: the header's colour table.
  document_.knowsKind = true;
  bar_->ShowCompareDetails(FakeNode(1), FakeNode(2));
  EXPECT_EQ(FirstWordColour(bar_->GetRightPane()), QColor(128, 128, 128));
  QTextCursor value(bar_->GetRightPane()->document());
  // The end of the block stands right after the last letter of "rightNode", so the format read
  // below is that of the value and not of the label.
  value.movePosition(QTextCursor::EndOfBlock);
  EXPECT_EQ(value.charFormat().foreground().color(), QColor(255, 0, 0));
  // Without a compare document both panes say so.
  bar_->activeCompareDocument = [] { return static_cast<atlas::ICompareDetailsSource *>(nullptr); };
  bar_->ShowCompareDetails(FakeNode(1), FakeNode(2));
  EXPECT_EQ(Text(bar_->GetLeftPane()), "No information.");
}

TEST_F(DetailsBarTest, TabStopsFollowTheLabelWidthAndSurviveNewText) {
  int t1 = 0, t2 = 0, t3 = 0;
  // The second stop lies a quarter and the third a half beyond the first: 2100, 2625 and 3150 for
  // a label width of 100.
  CDetailsView::TabStopTwips(100, t1, t2, t3);
  EXPECT_EQ(t1, 2100);
  EXPECT_EQ(t2, 2625);
  EXPECT_EQ(t3, 3150);
  CDetailsView::TabStopTwips(97, t1, t2, t3);
  EXPECT_EQ(t1, 2037);  // 2036.999... cut, not rounded
  EXPECT_EQ(t2, 2546);
  // One and a half times 2037 is 3055.5; the fraction is dropped.
  EXPECT_EQ(t3, 3055);
  // The compare texts' labels end in one to three tabs by their length:
  // every value starts at the same place, t1.
  CDetailsView *pane = bar_->GetLeftPane();
  CDetailsView::SetRtfText(pane, std::string(CDetailsBar::kRtfHeader) +
                                     "\\cf3 Name:\\tab\\tab\\tab\\cf0 a\\par \\cf3 Base syntax:\\tab\\tab\\cf0 b\\par "
                                     "\\cf3 Composed syntax:\\tab\\cf0 c\\par \\cf3 Numerical syntax:\\tab\\cf0 d\\par "
                                     "\\cf3 Status:\\tab\\tab\\tab\\cf0 e" + CDetailsBar::kRtfTrailer);
  // Sets a width large enough to keep each entry on one line, and has the blocks laid out so that
  // their lines can be measured.
  pane->document()->setTextWidth(2000);
  std::vector<qreal> starts;
  for (QTextBlock block = pane->document()->begin(); block.isValid(); block = block.next()) {
    // An empty block has no value to measure and would spoil the count of five.
    if (block.text().isEmpty()) continue;
    ASSERT_NE(block.layout()->lineCount(), 0);
    // The value starts after the last tab, however many there are: in "Name:" with three tabs, the
    // last is at index 7 and the value at 8.
    starts.push_back(block.layout()->lineAt(0).cursorToX(block.text().lastIndexOf(QLatin1Char('\t')) + 1));
  }
  // Must hold before starts[0] is read below.
  ASSERT_EQ(starts.size(), 5u);
  for (qreal x : starts) EXPECT_NEAR(x, starts[0], 1.0);
  CDetailsView::TabStopTwips(QFontMetrics(QFontDatabase::systemFont(QFontDatabase::GeneralFont))
                                 .horizontalAdvance(QStringLiteral("Composed syntax:")),
                             t1, t2, t3);
  // Twips become pixels at 1440 to the inch: at 96 dpi, 2100 twips are 140 pixels.
  EXPECT_NEAR(starts[0], t1 * pane->logicalDpiX() / 1440.0, 2.0);
  // A new text keeps the stops.
  bar_->ShowCompareDetails(FakeNode(1), FakeNode(2));
  EXPECT_GT(pane->document()->defaultTextOption().tabStopDistance(), 0);
}

TEST_F(DetailsBarTest, WithoutSavedStateDockedIsHalfAndFloatingIs100) {
  // -1 stands for "no docked width set"; InitPaneWidths then takes half of the bar.
  EXPECT_EQ(bar_->DockedWidth(), -1);
  bar_->InitPaneWidths();
  EXPECT_EQ(bar_->DockedWidth(), bar_->contentsRect().width() / 2);
  EXPECT_NEAR(FirstColumn(), bar_->DockedWidth(), 2);
  // The frame's first layouts come after the first look: the divider stays
  // at half until the user moves it.
  const int first = bar_->contentsRect().width();
  frame_->resize(frame_->width() + 240, frame_->height());
  QApplication::processEvents();
  // Without a real change of width the checks that follow would prove nothing.
  ASSERT_NE(bar_->contentsRect().width(), first);
  EXPECT_EQ(bar_->DockedWidth(), bar_->contentsRect().width() / 2);
  EXPECT_NEAR(FirstColumn(), bar_->DockedWidth(), 2);
  bar_->setFloating(true);
  QApplication::processEvents();
  EXPECT_EQ(FirstColumn(), 100);
  // Back docked: the docked width again.
  bar_->setFloating(false);
  QApplication::processEvents();
  EXPECT_NEAR(FirstColumn(), bar_->DockedWidth(), 2);
}

TEST_F(DetailsBarTest, DividerWidthsComeBackPerState) {
  bar_->InitPaneWidths();
  const int before = FirstColumn();
  Drag(-60);
  const int docked = bar_->DockedWidth();
  EXPECT_NEAR(docked, before - 60, 2);
  bar_->setFloating(true);
  QApplication::processEvents();
  Drag(40);
  const int floating = bar_->FloatingWidth();
  // The floating divider starts at its default of 100, so a drag of 40 ends at about 140.
  EXPECT_NEAR(floating, 140, 2);
  EXPECT_EQ(bar_->DockedWidth(), docked) << "the floating drag leaves the docked width";
  // Docked again before saving, so the floating width written must be the remembered one and not
  // the divider's present place.
  bar_->setFloating(false);
  QApplication::processEvents();
  bar_->SaveState(QStringLiteral("Difference Details"));
  // The name given to SaveState, then "-SCBar-" and the bar's id.
  const QString section = QStringLiteral("Difference Details-SCBar-1860");
  EXPECT_EQ(app_.GetProfileInt(section, QStringLiteral("Splitter CXCur Docked"), 0), docked);
  EXPECT_EQ(app_.GetProfileInt(section, QStringLiteral("Splitter CXCur Floating"), 0), floating);

  // The next start.
  Make();
  // app_ outlived the second Make(), so the new bar reads what the old one saved.
  bar_->LoadState(QStringLiteral("Difference Details"));
  EXPECT_EQ(bar_->DockedWidth(), docked);
  bar_->InitPaneWidths();
  EXPECT_NEAR(FirstColumn(), docked, 2);
  bar_->setFloating(true);
  QApplication::processEvents();
  EXPECT_EQ(FirstColumn(), floating);

  // A section without the values: docked not set, floating 100.
  ASSERT_TRUE(app_.GetProfile().DeleteSection(section));
  Make();
  bar_->LoadState(QStringLiteral("Difference Details"));
  EXPECT_EQ(bar_->DockedWidth(), -1);
  EXPECT_EQ(bar_->FloatingWidth(), 100);
}

TEST_F(DetailsBarTest, SavingRecordsWhetherTheBarIsShown) {
  bar_->SaveState(QStringLiteral("Bars"));
  // The default of -1 tells a missing entry from a stored 0, which means hidden.
  EXPECT_EQ(app_.GetProfileInt("Settings", "ShowDetailsBar", -1), 1);
  frame_->ShowControlBar(bar_, false, false);
  bar_->SaveState(QStringLiteral("Bars"));
  EXPECT_EQ(app_.GetProfileInt("Settings", "ShowDetailsBar", -1), 0);
}

TEST_F(DetailsBarTest, ContextMenuCopiesAndSelectsButNeverPastes) {
  bar_->ShowCompareDetails(FakeNode(1), FakeNode(2));
  CDetailsView *pane = bar_->GetLeftPane();
  frame_->activateWindow();
  pane->setFocus();
  QApplication::processEvents();
  // The command states below are routed to the focused pane, so the rest has no meaning without
  // the focus.
  ASSERT_TRUE(pane->hasFocus());
  // Asks the bar for a command's state as the frame would; a command that nobody answers counts as
  // disabled.
  auto state = [&](int id) {
    kx::qt::CommandUi ui(id);
    kx::docview::UpdateRouted(*bar_, id, ui);
    return ui.Enabled().value_or(false);
  };
  // Made without a parent, the menu belongs to the test.
  std::unique_ptr<QMenu> menu(pane->CreateContextMenu(nullptr));
  EXPECT_EQ(menu->objectName(), "Menu117");
  QStringList items;
  for (QAction *action : menu->actions()) items << action->text();
  EXPECT_EQ(items, (QStringList{"&Copy\tCtrl+C", "&Select All\tCtrl+A"}));
  EXPECT_FALSE(menu->actions()[0]->isEnabled()) << "nothing selected to copy";
  EXPECT_TRUE(menu->actions()[1]->isEnabled());
  EXPECT_FALSE(menu->actions()[0]->icon().isNull());
  // Through the frame's routing to the focused pane.
  EXPECT_FALSE(state(57637)) << "Paste";
  EXPECT_FALSE(state(57634));
  menu->actions()[1]->trigger();
  EXPECT_EQ(pane->textCursor().selectedText().trimmed(), "Name:\tleftNode");
  EXPECT_FALSE(state(57637));
  EXPECT_TRUE(state(57634));
  // A fresh menu, made now that text is selected, must offer Copy.
  menu.reset(pane->CreateContextMenu(nullptr));
  EXPECT_TRUE(menu->actions()[0]->isEnabled());
  menu->actions()[0]->trigger();
  EXPECT_EQ(QApplication::clipboard()->text().trimmed(), "Name:\tleftNode");
  // Read-only: keys change nothing.
  QTest::keyClicks(pane, "typed");
  EXPECT_EQ(Text(pane), "Name:\tleftNode");
}

}  // namespace
