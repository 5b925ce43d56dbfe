// The tree's double-click switch and the rich edit's links.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "vantagecontrols/KxTreeView.h"
#include "vantagecontrols/TreeLookStyle.h"

namespace {

using kx::qt::TreeItemData;

TreeItemData Item(const QString &text) {
  TreeItemData item;
  item.text = text;
  return item;
}

struct TreeFixture {
  // The window must be exposed before a test clicks, since the item rectangles and mouse events
  // depend on a laid out, visible tree.
  TreeFixture() {
    tree.SetTreeModel(&model);
    parent = model.AppendItem(kx::qt::kTreeRoot, Item("iso"));
    model.AppendItem(parent, Item("org"));
    model.AppendItem(parent, Item("dod"));
    tree.resize(300, 200);
    tree.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&tree));
  }
  void DoubleClick() {
    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the tree
    // itself.
    const QPoint at = tree.visualRect(model.IndexOf(parent)).center();
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, at);
  }
  // Declared before the tree so that it is destroyed after it: the tree holds a pointer to this
  // model.
  kx::qt::TreeModel model;
  TKxTreeView tree;
  kx::qt::TreeItem parent;
};

TEST(KxTreeViewTest, WithExpandOnDoubleClickOffADoubleClickNeitherExpandsNorCollapses) {
  TreeFixture f;
  // The switch covers only the mouse: Expand called from code below still opens the item, and the
  // next double click must not close it again.
  f.tree.bEnableExpandOnDblClick = false;
  int doubleClicks = 0;
  QObject::connect(&f.tree, &QAbstractItemView::doubleClicked, [&doubleClicks] { ++doubleClicks; });
  f.DoubleClick();
  EXPECT_FALSE(f.tree.IsExpanded(f.parent));
  f.tree.Expand(f.parent);
  f.DoubleClick();
  EXPECT_TRUE(f.tree.IsExpanded(f.parent));
  EXPECT_GE(doubleClicks, 1) << "the window still hears the double click";

  // With the switch on each double click toggles, so the item left expanded above closes first and
  // then opens.
  f.tree.bEnableExpandOnDblClick = true;
  f.DoubleClick();
  EXPECT_FALSE(f.tree.IsExpanded(f.parent));
  f.DoubleClick();
  EXPECT_TRUE(f.tree.IsExpanded(f.parent));
}

TEST(KxTreeViewTest, TheTreeStylesSetTheTwoSwitches) {
  struct Case {
    TVantageVistaTreeViewStyle style;
    bool theme, fade;
  } cases[] = {
      {vttvsClassic, false, false}, {vttvsModernVista, true, true}, {vttvsModernVistaWithLines, true, false}};
  // One tree takes all the styles in turn, so each must also clear what the one before it set: the
  // last row has to switch the fade off again after vttvsModernVista.
  TreeFixture f;
  EXPECT_FALSE(f.tree.bEnableVistaTheme());
  EXPECT_FALSE(f.tree.bEnableVistaThemeFadeEfect());
  for (const auto &c : cases) {
    ApplyTreeViewStyle(f.tree, c.style);
    EXPECT_EQ(f.tree.bEnableVistaTheme(), c.theme) << c.style;
    EXPECT_EQ(f.tree.bEnableVistaThemeFadeEfect(), c.fade) << c.style;
  }
}

// The pixels of the lines' colour in the indentation of a shown tree.
int LinePixels(QTreeView &tree) {
  // Grabbing the viewport paints it afresh, so the count reflects the style just applied.
  const QImage image = tree.viewport()->grab().toImage();
  // The lines are recognised by colour alone; a theme that paints something else in Mid adds to
  // the count, which is why callers compare two counts instead of expecting zero.
  const QRgb mid = tree.palette().color(QPalette::Mid).rgb();
  int count = 0;
  // Only the left strip, two indentations wide, is scanned: it holds the branches of the top item
  // and its children but little of their text.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < std::min(image.width(), tree.indentation() * 2); ++x)
      if (image.pixel(x, y) == mid) ++count;
  return count;
}

TEST(KxTreeViewTest, ClassicAndLinedStylesDrawLinesModernTracksTheHotItem) {
  struct Case {
    TVantageVistaTreeViewStyle style;
    bool lines, hot;
  } cases[] = {
      {vttvsModernVista, false, true}, {vttvsClassic, true, false}, {vttvsModernVistaWithLines, true, false}};
  TreeFixture f;
  // Without visible children there would be hardly any lines to count.
  f.tree.Expand(f.parent);
  // Negative until the first case has run. That case must be the style without lines, because its
  // count is the base for the others.
  int modernPixels = -1;
  for (const auto &c : cases) {
    ApplyTreeViewStyle(f.tree, c.style);
    EXPECT_EQ(TreeLinesShown(f.tree), c.lines) << c.style;
    EXPECT_EQ(TreeHotTracking(f.tree), c.hot) << c.style;
    EXPECT_EQ(f.tree.hasMouseTracking(), c.hot) << c.style;
    const int pixels = LinePixels(f.tree);
    if (modernPixels < 0)
      modernPixels = pixels;
    else
      EXPECT_GT(pixels, modernPixels + 8) << "dotted lines join the items, style " << c.style;
  }
  // Back to modern: the lines go again.
  ApplyTreeViewStyle(f.tree, vttvsModernVista);
  // An exact match is expected: no pixel of the lines may remain.
  EXPECT_EQ(LinePixels(f.tree), modernPixels);
}

// A rich text of four lines with links on the first and third.
struct RichEditFixture {
  // Builds four lines: the second is a single link, and the third holds three links with plain
  // text between them, so a test must hit the right character and not just the right line.
  RichEditFixture() {
    edit.setReadOnly(true);
    QTextCursor cursor(edit.document());
    cursor.insertText("Korinex Vantage 2.0\n");
    InsertLink(cursor, "https://example.org/first");
    cursor.insertText("\nSupport: ");
    InsertLink(cursor, "https://example.org/support");
    cursor.insertText(" and ");
    InsertLink(cursor, "/usr/bin/xterm");
    cursor.insertText(" and ");
    InsertLink(cursor, "mailto:help@example.org");
    cursor.insertText("\nEnd of text");
    // Links are collected here instead of being opened, so no browser or mail program starts
    // during the test.
    edit.SetLinkOpener([this](const QString &text) { opened << text; });
    edit.resize(600, 200);
    edit.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&edit));
  }
  // The visible text equals the address, which lets PointOf find a link by part of its address.
  static void InsertLink(QTextCursor &cursor, const QString &text) {
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(text);
    link.setForeground(Qt::blue);
    cursor.insertText(text, link);
    // Without this reset the text inserted next would inherit the anchor and become part of the
    // link.
    cursor.setCharFormat(QTextCharFormat());
  }
  // The middle of a piece of text on the screen.
  QPoint PointOf(const QString &text) {
    // The first occurrence counts, so the text asked for must exist and be unique enough:
    // "example.org" alone would find the link on the second line.
    const int at = edit.toPlainText().indexOf(text);
    QTextCursor cursor(edit.document());
    // The middle is used so that the click lands inside the piece and not on its border with the
    // neighbouring text.
    cursor.setPosition(at + static_cast<int>(text.size()) / 2);
    return edit.cursorRect(cursor).center();
  }
  TKxRichEdit edit;
  QStringList opened;
};

TEST(KxRichEditTest, ALeftClickOnALinkOfTheThirdLineOpensExactlyThatLink) {
  RichEditFixture f;
  QTest::mouseClick(f.edit.viewport(), Qt::LeftButton, {}, f.PointOf("example.org/support"));
  EXPECT_EQ(f.opened, QStringList{"https://example.org/support"});
  QTest::mouseClick(f.edit.viewport(), Qt::LeftButton, {}, f.PointOf("help@example"));
  // The list grows by exactly one entry, so a click neither repeats the earlier link nor opens
  // others on the same line.
  EXPECT_EQ(f.opened, (QStringList{"https://example.org/support", "mailto:help@example.org"}));
}

TEST(KxRichEditTest, AMoveARightClickOrPlainTextOpenNothing) {
  RichEditFixture f;
  const QPoint link = f.PointOf("example.org/support");
  QTest::mouseMove(f.edit.viewport(), link);
  QTest::mouseClick(f.edit.viewport(), Qt::RightButton, {}, link);
  // This text shares its line with the links, so it shows that the character under the mouse
  // decides.
  QTest::mouseClick(f.edit.viewport(), Qt::LeftButton, {}, f.PointOf("Support:"));
  QTest::mouseClick(f.edit.viewport(), Qt::LeftButton, {}, f.PointOf("End of"));
  EXPECT_TRUE(f.opened.isEmpty());
}

TEST(KxRichEditTest, OnlyWebAndMailAddressesOpen) {
  RichEditFixture f;
  // This text is a real anchor like the others, so it is the check of the address that stops it.
  QTest::mouseClick(f.edit.viewport(), Qt::LeftButton, {}, f.PointOf("bin/xterm"));
  EXPECT_TRUE(f.opened.isEmpty());
  struct Case {
    const char *text;
    bool open;
  } cases[] = {
      {"https://example.org/a?b=c", true},
      {"http://example.org", true},
      {"HTTP://EXAMPLE.ORG", true},
      {"mailto:a@example.org", true},
      {"/usr/bin/xterm", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"calc.exe", false},
      {"ftp://example.org", false},
      {"http://", false},
      {"mailto:", false},
      {"", false},
      {"cmd /c del *", false},
      {"smb://server/share", false},
  };
  for (const auto &c : cases) EXPECT_EQ(TKxRichEdit::IsOpenableLink(c.text), c.open) << c.text;
}

TEST(KxRichEditTest, TransparentIsStoredWhileAStyleIsInEffect) {
  TKxRichEdit edit;
  EXPECT_FALSE(edit.Transparent());
  edit.SetTransparent(true);
  EXPECT_TRUE(edit.Transparent());
  // The viewport must stop filling its own background, or what lies behind the edit would stay
  // covered.
  EXPECT_FALSE(edit.viewport()->autoFillBackground());
  edit.SetTransparent(false);
  EXPECT_FALSE(edit.Transparent());
}

// A shown pane whose first line was just painted as usual.
struct ShownPane {
  ShownPane() {
    edit.resize(300, 200);
    edit.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&edit));
    edit.appendPlainText("first");
    // The first call leaves updates on and starts the 200 ms interval in which later calls have to
    // wait.
    edit.DeferRepaint(200);
  }
  TKxRichEdit edit;
};

// Quick appends share one repaint: the first is painted as usual, the ones
// that follow within the interval wait for it; the text is there at once.
TEST(KxRichEditTest, QuickAppendsShareOneRepaintAndTheTextIsThereAtOnce) {
  ShownPane pane;
  TKxRichEdit &edit = pane.edit;
  EXPECT_TRUE(edit.updatesEnabled());
  edit.appendPlainText("second");
  edit.DeferRepaint(200);
  // Updates being off is the visible sign that a repaint is waiting.
  EXPECT_FALSE(edit.updatesEnabled());
  edit.appendPlainText("third");
  edit.DeferRepaint(200);
  EXPECT_EQ(edit.toPlainText(), "first\nsecond\nthird");
  // Waits for the state and not for a fixed time; 5000 ms is only the upper limit on a slow
  // machine.
  EXPECT_TRUE(QTest::qWaitFor([&] { return edit.updatesEnabled(); }, 5000));
  // A widget whose updates someone else turned off is left as it is.
  edit.setUpdatesEnabled(false);
  // Outlasts the 200 ms interval, so the next call starts anew and does not join a repaint that is
  // already waiting.
  QTest::qWait(250);
  edit.DeferRepaint(200);
  // Long enough for any repaint timer to fire; it must not switch on updates that it did not
  // switch off.
  QTest::qWait(300);
  EXPECT_FALSE(edit.updatesEnabled());
}

// Lines appended while a repaint waits are in the document at once, in
// order and with their colours, but laid out only when they are shown: the
// pane takes the new length in once, at the repaint.
TEST(KxRichEditTest, LinesAppendedWhileARepaintWaitsAreLaidOutWhenShown) {
  ShownPane pane;
  TKxRichEdit &edit = pane.edit;
  const QColor colours[] = {Qt::blue, Qt::red, Qt::darkGreen};
  constexpr int kLines = 1000;
  for (int i = 0; i < kLines; ++i) {
    // Writes through a cursor, so the text goes straight into the document with its own colour for
    // each line.
    QTextCursor cursor(edit.document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(colours[i % 3]);
    // The new block comes before the text, so line i ends up in block i + 1 and block 0 keeps
    // "first".
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("line %1").arg(i), format);
    edit.DeferRepaint(200);
  }
  EXPECT_FALSE(edit.updatesEnabled());
  QTextDocument &document = *edit.document();
  ASSERT_EQ(document.blockCount(), kLines + 1);
  // The first three lines cover the three colours; the middle and the last show that the order
  // holds over the whole run.
  for (int i : {0, 1, 2, 500, kLines - 1}) {
    const QTextBlock block = document.findBlockByNumber(i + 1);
    EXPECT_EQ(block.text(), QStringLiteral("line %1").arg(i));
    EXPECT_EQ(block.begin().fragment().charFormat().foreground().color(), colours[i % 3]) << i;
  }
  // A layout without lines means that the block has not been laid out yet.
  EXPECT_EQ(document.findBlockByNumber(500).layout()->lineCount(), 0);

  ASSERT_TRUE(QTest::qWaitFor([&] { return edit.updatesEnabled(); }, 5000));
  QScrollBar *bar = edit.verticalScrollBar();
  // The scroll bar counts lines here, so its maximum is the 1001 lines less those that fit in the
  // pane.
  EXPECT_GT(bar->maximum(), kLines - 20);
  bar->setValue(bar->maximum());
  (void)edit.grab();
  EXPECT_GT(document.lastBlock().layout()->lineCount(), 0);
  EXPECT_GT(edit.cursorForPosition(QPoint(5, 5)).blockNumber(), kLines - 20);
  // Block 500 was never in view, so the repaint did not lay it out: the cost follows what is
  // shown, not the length of the text.
  EXPECT_EQ(document.findBlockByNumber(500).layout()->lineCount(), 0);
}

}  // namespace
