// The check group box and the colour check box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "kxqt/Colors.h"
#include "vantagecontrols/KxCheckGroupBox.h"

namespace {

// A disabled check box outranks everything, even the pointer over it. Next comes hot, which wins
// even in a disabled control, as the last row shows. A disabled control without the pointer looks
// disabled only when checked; unchecked it keeps the normal look.
TEST(CheckBoxRulesTest, TheStyleElementFirstMatchWins) {
  using E = TCheckBoxElement;
  struct Case {
    bool enabledCheckBox, checked, hot, controlEnabled;
    E element;
  } cases[] = {
      {false, true, true, true, E::CheckedDisabled},  {false, false, false, true, E::UncheckedDisabled},
      {true, true, true, true, E::CheckedHot},        {true, false, true, true, E::UncheckedHot},
      {true, false, false, true, E::UncheckedNormal}, {true, true, false, true, E::CheckedNormal},
      {true, true, false, false, E::CheckedDisabled}, {true, false, false, false, E::UncheckedNormal},
      {true, true, true, false, E::CheckedHot},
  };
  for (const auto &c : cases)
    EXPECT_EQ(CheckBoxElementFor(c.enabledCheckBox, c.checked, c.hot, c.controlEnabled), c.element)
        << c.enabledCheckBox << c.checked << c.hot << c.controlEnabled;
}

TEST(CheckBoxRulesTest, MetricsAtEachDpi) {
  struct Case {
    int dpi, size, text, left;
  } cases[] = {{72, 13, 3, 9}, {96, 13, 3, 9}, {120, 16, 4, 11}, {144, 20, 5, 14}, {192, 26, 6, 18}};
  for (const auto &c : cases) {
    const TCheckBoxMetrics m(c.dpi);
    EXPECT_EQ(m.sizeWidth, c.size) << c.dpi;
    EXPECT_EQ(m.sizeHeight, c.size) << c.dpi;
    EXPECT_EQ(m.pictureWidth, c.size) << c.dpi;
    EXPECT_EQ(m.textSeparator, c.text) << c.dpi;
    EXPECT_EQ(m.leftSeparator, c.left) << c.dpi;
  }
}

TEST(CheckBoxRulesTest, CaptionAreaRectanglesAtEachDpi) {
  // Caption 50 pixels wide, "0" 15 high.
  struct Case {
    int dpi;
    bool styled, aligned;
    TRect checkBox, bitmap, caption;
  } cases[] = {
      {96, true, false, {7, 0, 77, 18}, {9, 1, 22, 14}, {25, 1, 80, 18}},
      {96, true, true, {7, 0, 77, 18}, {9, 2, 22, 15}, {25, 2, 80, 18}},
      {96, false, false, {7, 1, 79, 18}, {9, 1, 27, 18}, {30, 1, 82, 18}},
      {120, true, false, {9, 0, 86, 19}, {11, 1, 27, 17}, {31, 1, 90, 19}},
      {144, true, true, {11, 1, 93, 24}, {14, 4, 34, 24}, {39, 3, 98, 24}},
      {192, false, false, {14, 2, 107, 30}, {20, 2, 68, 30}, {74, 2, 113, 30}},
  };
  for (const auto &c : cases) {
    // The rows hold left, top, right and bottom. In each of them the caption starts one text
    // separator after the bitmap: 22 + 3 = 25 at 96 DPI styled, 68 + 6 = 74 at 192 DPI. In the
    // styled rows the bitmap starts at the left separator and is as wide as the check box size.
    const TCheckGroupBoxRects r = CheckGroupBoxRects(TCheckBoxMetrics(c.dpi), 50, 15, c.styled, c.aligned);
    EXPECT_EQ(r.checkBox, c.checkBox) << c.dpi << c.styled << c.aligned;
    EXPECT_EQ(r.bitmap, c.bitmap) << c.dpi << c.styled << c.aligned;
    EXPECT_EQ(r.caption, c.caption) << c.dpi << c.styled << c.aligned;
  }
}

// The box has two direct children, the edit and the panel, and one grandchild inside the panel, so
// tests can tell how deep a change reaches. The widgets are freed with the window through their Qt
// parents.
struct GroupFixture {
  GroupFixture() {
    auto *layout = new QVBoxLayout(&window);
    box = new TKxCheckGroupBox("Use Get-Bulk ", &window);
    layout->addWidget(box);
    auto *inner = new QVBoxLayout(box);
    edit = new QLineEdit(box);
    panel = new QWidget(box);
    grandChild = new QLineEdit(panel);
    inner->addWidget(edit);
    inner->addWidget(panel);
    box->OnCheckBoxClick = [this](TKxCheckGroupBox *) { ++clicks; };
    window.resize(300, 160);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  // Taken from the box's own rectangles, so the point stays right at other fonts and DPI values.
  QPoint CaptionPoint() const { return box->Rects().caption.ToQRect().center(); }
  QWidget window;
  TKxCheckGroupBox *box;
  QLineEdit *edit;
  QWidget *panel;
  QLineEdit *grandChild;
  int clicks = 0;
};

TEST(KxCheckGroupBoxTest, AClickInTheCaptionAreaTogglesAndRaisesTheEvent) {
  GroupFixture f;
  EXPECT_TRUE(f.box->Checked());
  QTest::mouseClick(f.box, Qt::LeftButton, {}, f.CaptionPoint());
  EXPECT_FALSE(f.box->Checked());
  EXPECT_EQ(f.clicks, 1);
  EXPECT_TRUE(f.box->hasFocus());
  EXPECT_FALSE(f.edit->isEnabled());
  // QTest sends the click straight to the box, so the box itself must decide that the point lies
  // outside its caption area, even where a child covers it.
  QTest::mouseClick(f.box, Qt::LeftButton, {}, f.box->rect().center());
  EXPECT_FALSE(f.box->Checked()) << "elsewhere in the box nothing happens";
  EXPECT_EQ(f.clicks, 1);
  QTest::mouseClick(f.box, Qt::LeftButton, {}, f.box->Rects().bitmap.ToQRect().center());
  EXPECT_TRUE(f.box->Checked());
  EXPECT_EQ(f.clicks, 2);
}

// The keyboard changes the state and the children just as a click does, but OnCheckBoxClick is not
// raised, so a handler that must follow each change cannot rely on that event alone.
TEST(KxCheckGroupBoxTest, SpaceTogglesWithoutTheEvent) {
  GroupFixture f;
  f.box->setFocus();
  QTest::keyClick(f.box, Qt::Key_Space);
  EXPECT_FALSE(f.box->Checked());
  EXPECT_FALSE(f.edit->isEnabled());
  QTest::keyClick(f.box, Qt::Key_Space);
  EXPECT_TRUE(f.box->Checked());
  EXPECT_TRUE(f.edit->isEnabled());
  EXPECT_EQ(f.clicks, 0);
}

// The box writes the enabled value of its direct children only. A grandchild follows through its
// parent, as usual in Qt, and its own value survives both switching off and switching on.
TEST(KxCheckGroupBoxTest, OnlyDirectChildrenChange) {
  GroupFixture f;
  f.grandChild->setEnabled(false);
  f.box->SetChecked(false);
  EXPECT_FALSE(f.edit->isEnabled());
  EXPECT_FALSE(f.panel->isEnabled());
  f.box->SetChecked(true);
  EXPECT_TRUE(f.panel->isEnabled());
  EXPECT_FALSE(f.grandChild->isEnabled()) << "keeps its own value";
  f.grandChild->setEnabled(true);
  f.box->SetChecked(false);
  // isEnabled would be false here because the panel is off; isEnabledTo leaves the panel out and
  // shows the grandchild's own value.
  EXPECT_TRUE(f.grandChild->isEnabledTo(f.panel)) << "its own value stays on";
}

// The box is already checked, so SetChecked must not return early on an equal value. Writing it
// again overrides a child that was disabled by hand.
TEST(KxCheckGroupBoxTest, WritingCheckedAgainReappliesTheEnabling) {
  GroupFixture f;
  f.edit->setEnabled(false);
  f.box->SetChecked(true);
  EXPECT_TRUE(f.edit->isEnabled());
}

// Switching the check box back on enables the children even though the box is unchecked. Checked
// and the children then disagree until SetChecked is called, so a caller that wants them to match
// has to write Checked again after SetEnabledCheckBox.
TEST(KxCheckGroupBoxTest, EnabledCheckBoxDisablesAllAndEnablesAllWhateverChecked) {
  GroupFixture f;
  f.box->SetChecked(false);
  f.box->SetEnabledCheckBox(false);
  EXPECT_FALSE(f.box->isEnabled());
  EXPECT_FALSE(f.edit->isEnabled());
  f.box->SetEnabledCheckBox(true);
  EXPECT_TRUE(f.box->isEnabled());
  EXPECT_TRUE(f.edit->isEnabled());
  EXPECT_TRUE(f.panel->isEnabled());
  EXPECT_FALSE(f.box->Checked());
  f.box->SetChecked(false);
  EXPECT_FALSE(f.edit->isEnabled()) << "until Checked is written again";
}

// The group box title holds two blanks while the real caption is kept in LocalCaption. Code that
// needs the text must therefore not read title().
TEST(KxCheckGroupBoxTest, TheCaptionGoesBesideTheCheckBoxAndTheFrameKeepsTwoBlanks) {
  GroupFixture f;
  EXPECT_EQ(f.box->title(), "  ");
  EXPECT_EQ(f.box->LocalCaption(), "Use Get-Bulk ");
  f.box->SetCaption("Options ");
  EXPECT_EQ(f.box->title(), "  ");
  EXPECT_EQ(f.box->LocalCaption(), "Options ");
  // Two blanks are the frame's own title and do not count as a new caption, so the stored one
  // stays.
  f.box->SetCaption("  ");
  EXPECT_EQ(f.box->LocalCaption(), "Options ");
}

TEST(KxCheckGroupBoxTest, HotFollowsThePointerOverTheCaptionArea) {
  GroupFixture f;
  QTest::mouseMove(f.box, f.CaptionPoint());
  EXPECT_TRUE(f.box->IsHot());
  // Right of the caption, above the controls inside the box.
  QTest::mouseMove(f.box, QPoint(f.box->width() - 5, 3));
  EXPECT_FALSE(f.box->IsHot());
  // The pointer goes back over the caption first, so that the next step shows disabling alone ends
  // the hot state, with no further mouse move.
  QTest::mouseMove(f.box, f.CaptionPoint());
  f.box->SetEnabledCheckBox(false);
  EXPECT_FALSE(f.box->IsHot());
}

// A child added after SetChecked keeps its own enabled value, since the box changes only the
// children it has at that moment. Loaded applies the state again, so it belongs after the children
// have been created.
TEST(KxCheckGroupBoxTest, LoadedAppliesCheckedToTheChildren) {
  TKxCheckGroupBox box("SNMPv3 ");
  box.SetChecked(false);
  auto *late = new QLineEdit(&box);
  EXPECT_TRUE(late->isEnabledTo(&box));
  box.Loaded();
  EXPECT_FALSE(late->isEnabledTo(&box));
}

// Counts pixels whose three channel differences add up to less than 40, which allows for slightly
// blended glyph edges. Against (220, 0, 0) a pixel of (210, 15, 10) differs by 35 and counts;
// (200, 15, 10) differs by 45 and does not.
int PixelsNear(const QImage &image, const QColor &color) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
              std::abs(c.blue() - color.blue()) <
          40)
        ++count;
    }
  return count;
}

TEST(KxColorCheckBoxTest, TheAlternateColourShowsOnlyWhileEnabled) {
  QWidget window;
  auto *box = new TKxColorCheckBox("Do not localize Authentication and Privacy keys", &window);
  box->resize(box->sizeHint());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QColor red(220, 0, 0);
  EXPECT_EQ(PixelsNear(box->grab().toImage(), red), 0);
  box->SetAlternateTextColor(kx::qt::ColorRefFromColor(red));
  EXPECT_EQ(box->CaptionColor(), red);
  // The exact number depends on the font, so the check asks for clearly more than a few stray
  // pixels.
  EXPECT_GT(PixelsNear(box->grab().toImage(), red), 20);
  box->setEnabled(false);
  EXPECT_NE(box->CaptionColor(), red);
  EXPECT_EQ(PixelsNear(box->grab().toImage(), red), 0);
  box->setEnabled(true);
  // kColorNone takes the alternate colour away, and the caption falls back to the palette.
  box->SetAlternateTextColor(kx::qt::kColorNone);
  EXPECT_EQ(box->CaptionColor(), box->palette().color(QPalette::WindowText));
}

TEST(KxColorCheckBoxTest, AClickAnywhereTogglesAndHotFollowsThePointer) {
  QWidget window;
  auto *box = new TKxColorCheckBox("Diffie-Hellman key exchange", &window);
  box->resize(box->sizeHint());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Three pixels from the right edge is far from the check mark, so the whole widget must react,
  // unlike the group box, where only the caption area does.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 3, box->height() / 2));
  EXPECT_TRUE(box->isChecked());
  QTest::mouseMove(box, QPoint(5, 5));
  EXPECT_TRUE(box->IsHot());
}

}  // namespace
