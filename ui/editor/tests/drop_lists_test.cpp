// The colour and font-style drop lists, painted item by item, and the colour
// controls' rules for the window background, the default text and the tokens.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <stdexcept>

#include "editor/SourceDropLists.h"

using namespace kx::editor;

namespace {

// Loom's palette of the options page.
const COLORREF kPalette[16] = {0x800000, 0xFF0000, 0x808000, 0xFFFF00, 0x00FF00, 0x008000,
                               0x00FFFF, 0x0000FF, 0xFF00FF, 0x000080, 0x800080, 0xFFFFFF,
                               0xC0C0C0, 0x808080, 0x000000, 0x008080};

// Renders single list items into small images and counts pixels of an exact colour, then drives
// the colour controls and reads back what they stored. The control tests choose an item, set a
// list's index, call the matching change handler themselves and look at the table or the window
// background. Palette colours sit one place later in a list than in kPalette, since item 0 is the
// default or system entry.
QImage Paint(CSourceOwnerDrawList &list, int item, bool selected = false) {
  QImage image(120, list.MeasureItem(), QImage::Format_RGB32);
  // Magenta marks what DrawItem leaves untouched, so a test that finds a whole image in another
  // colour also proves that all of it was painted.
  image.fill(Qt::magenta);
  QPainter painter(&image);
  list.DrawItem(painter, image.rect(), item, selected, false, true);
  return image;
}

// The comparison is exact: blended edge pixels of smoothed text do not count, which is why the
// text check asks only for more than 3 hits.
int CountColour(const QImage &image, QColor colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == colour ? 1 : 0;
  return n;
}

TEST(DropLists, AColourListShowsDefaultThenSixteenSwatches) {
  CSourceColorDropList list;
  list.addItem("Default");
  list.AddColors(kPalette, 16);
  ASSERT_EQ(list.count(), 17);
  EXPECT_EQ(list.itemText(0), "Default");
  const QImage text = Paint(list, 0);
  EXPECT_GT(CountColour(text, list.palette().color(QPalette::Text)), 3) << "the word Default is drawn";
  for (int item = 1; item <= 16; ++item) {
    EXPECT_EQ(list.itemText(item), "*");
    const QImage swatch = Paint(list, item);
    // A COLORREF keeps red in its lowest byte, so kPalette[1], 0xFF0000, is pure blue and has to
    // be converted before it is compared with a QColor.
    const QColor colour = kx::qt::ColorFromRef(kPalette[item - 1]);
    // The swatch fills the item shrunk by two pixels on every side.
    const QImage inner = swatch.copy(swatch.rect().adjusted(2, 2, -2, -2));
    EXPECT_EQ(CountColour(inner, colour), inner.width() * inner.height()) << item;
    // Counting over the whole image shows that the colour does not spill into the two-pixel
    // border. A swatch in the Base colour could not be told from a border in that colour, so it is
    // left out.
    if (colour != list.palette().color(QPalette::Base))
      EXPECT_EQ(CountColour(swatch, colour), inner.width() * inner.height()) << item;
  }
  // The item height is the font height plus its leading, with a negative leading taken as 0.
  EXPECT_EQ(list.MeasureItem(),
            QFontMetrics(list.font()).height() + std::max(QFontMetrics(list.font()).leading(), 0));
}

TEST(DropLists, SelectColorOfTheFifthColourWithFirstItemOneSelectsItemFive) {
  CSourceColorDropList list;
  list.addItem("Default");
  list.AddColors(kPalette, 16);
  // The last argument is the list item of the first palette colour: palette index 4 plus 1 gives
  // item 5. The result is 1 when the colour is found and 0 when it is not.
  EXPECT_EQ(list.SelectColor(kPalette[4], kPalette, 16, 1), 1);
  EXPECT_EQ(list.currentIndex(), 5);
  EXPECT_EQ(list.SelectColor(0x123456, kPalette, 16, 1), 0);
  EXPECT_EQ(list.currentIndex(), 5) << "an unknown colour leaves the selection";
  EXPECT_THROW(list.SetItemColor(-1, 0), std::invalid_argument);
  // The colour store grows to reach the index, independent of the 17 items in the list: index 30
  // gives 31 entries.
  list.SetItemColor(30, 0xFF);
  EXPECT_EQ(list.ItemColors().size(), 31u);
  list.ResetColors();
  EXPECT_EQ(list.count(), 0);
  EXPECT_TRUE(list.ItemColors().empty());
}

TEST(DropLists, ADisabledListShowsGreyItemsWithoutTextOrSwatch) {
  CSourceColorDropList colours;
  colours.addItem("Default");
  colours.AddColors(kPalette, 16);
  CSourceFontStyleDropList styles;
  styles.AddStyleItems("Default\nNormal\nBold\nItalic");
  colours.setEnabled(false);
  styles.setEnabled(false);
  const QColor grey(192, 192, 192);
  // The casts give both lists one pointer type, which the braced list needs for its element type
  // to be deduced.
  for (CSourceOwnerDrawList *list :
       {static_cast<CSourceOwnerDrawList *>(&colours), static_cast<CSourceOwnerDrawList *>(&styles)})
    for (int item : {0, 1, 2, 3}) {
      // Item 1 is painted as selected, so the test also shows that the disabled grey wins over a
      // highlight.
      const QImage image = Paint(*list, item, item == 1);
      EXPECT_EQ(CountColour(image, grey), image.width() * image.height()) << item;
    }
}

TEST(DropLists, BoldAndItalicFontsAreMadeOnceFromTheControlsFont) {
  CSourceFontStyleDropList list;
  list.AddStyleItems("Default\nNormal\nBold\nItalic");
  ASSERT_EQ(list.count(), 4);
  // The bold and italic fonts do not exist until items have been painted; the font set next is
  // therefore the one they are made from.
  EXPECT_EQ(list.BoldFont(), nullptr);
  QFont font("DejaVu Sans", 11);
  list.setFont(font);
  // Three rounds of four items make 12 paints, yet only one bold and one italic font may result.
  for (int round = 0; round < 3; ++round)
    for (int item = 0; item < 4; ++item) (void)Paint(list, item);
  EXPECT_EQ(list.FontsMade(), 2);
  ASSERT_NE(list.BoldFont(), nullptr);
  ASSERT_NE(list.ItalicFont(), nullptr);
  EXPECT_EQ(list.BoldFont()->weight(), QFont::Bold);
  EXPECT_TRUE(list.ItalicFont()->italic());
  EXPECT_EQ(list.BoldFont()->pointSize(), 11);
  list.setFont(QFont("DejaVu Sans", 15));
  (void)Paint(list, 2);
  EXPECT_EQ(list.BoldFont()->pointSize(), 11) << "later font changes leave the made fonts";
  EXPECT_EQ(list.FontsMade(), 2);
}

// Wires one set of widgets to the controls with a fresh token table for each test, so a test can
// change entries without affecting the next.
class ColorControlsTest : public testing::Test {
 protected:
  void SetUp() override {
    controls.SetControls(&foreLabel, &fore, &backLabel, &back, &styleLabel, &style);
    style.AddStyleItems("Default\nNormal\nBold\nItalic");
    CSourceTokenInfoTableMfc defaults;
    // The controls take a copy of the entries, so the local table may go when SetUp returns.
    controls.table = defaults.entries;
    controls.SetPalette(kPalette, 16);
    // The position is the item and the value its table entry: item 5 edits entry 7, item 8 entry
    // 33. Items 0 and 1, the window background and the default text, carry -1 because they are not
    // looked up through the map.
    const int map[] = {-1, -1, 3, 5, 6, 7, 9, 32, 33};
    controls.SetItemMap(map, 9);
  }
  // The controls are declared last and so destroyed first, while the widgets they were given
  // pointers to still exist.
  QLabel foreLabel, backLabel, styleLabel;
  CSourceColorDropList fore, back;
  CSourceFontStyleDropList style;
  CSourceColorControls controls;
};

TEST_F(ColorControlsTest, ItemZeroEditsTheWindowBackground) {
  controls.SelectItem(0);
  EXPECT_FALSE(fore.isEnabled());
  EXPECT_FALSE(foreLabel.isEnabled());
  EXPECT_FALSE(style.isEnabled());
  EXPECT_FALSE(styleLabel.isEnabled());
  EXPECT_TRUE(back.isEnabled());
  EXPECT_TRUE(backLabel.isEnabled());
  EXPECT_EQ(back.itemText(0), "System Window Color");
  EXPECT_EQ(back.currentIndex(), 0);
  back.setCurrentIndex(3);
  controls.OnBackgroundChanged();
  EXPECT_EQ(controls.windowBackground, kPalette[2]);
  // Selecting the item again must bring the stored colour back into the list: kPalette[2] is shown
  // as item 3.
  controls.SelectItem(0);
  EXPECT_EQ(back.currentIndex(), 3);
  back.setCurrentIndex(0);
  controls.OnBackgroundChanged();
  EXPECT_EQ(controls.windowBackground, kSysColorWindow);
}

TEST_F(ColorControlsTest, ItemOneEditsTheDefaultTextEntryZero) {
  controls.SelectItem(1);
  EXPECT_TRUE(fore.isEnabled());
  EXPECT_TRUE(back.isEnabled());
  EXPECT_FALSE(style.isEnabled());
  EXPECT_EQ(fore.itemText(0), "System Text Color");
  EXPECT_EQ(back.itemText(0), "System Window Color");
  EXPECT_EQ(fore.currentIndex(), 0) << "a system colour selects the first item";
  struct Step {
    CSourceColorDropList *list;
    int selection;
    COLORREF expected;
  };
  // For the default text, item 0 stores a system colour, so reading the value still succeeds
  // afterwards. For token items the same choice removes the value. Item 16 covers the last palette
  // entry, index 15.
  const Step steps[] = {{&fore, 2, kPalette[1]},
                        {&fore, 0, kSysColorWindowText},
                        {&back, 16, kPalette[15]},
                        {&back, 0, kSysColorWindow}};
  for (const Step &s : steps) {
    s.list->setCurrentIndex(s.selection);
    COLORREF colour = 0;
    if (s.list == &fore) {
      controls.OnForegroundChanged();
      ASSERT_TRUE(controls.table[0].GetForeground(colour, false));
    } else {
      controls.OnBackgroundChanged();
      ASSERT_TRUE(controls.table[0].GetBackground(colour, false));
    }
    EXPECT_EQ(colour, s.expected) << s.selection;
  }
}

TEST_F(ColorControlsTest, TokenItemsFollowTheItemMapAndDefaultUnsets) {
  controls.SelectItem(5);  // "Comment": entry 7, green, italic on screen
  for (QWidget *w :
       std::initializer_list<QWidget *>{&fore, &back, &style, &foreLabel, &backLabel, &styleLabel})
    EXPECT_TRUE(w->isEnabled());
  EXPECT_EQ(fore.itemText(0), "Default");
  EXPECT_EQ(back.itemText(0), "Default");
  EXPECT_EQ(fore.currentIndex(), 6) << "0x008000 is the sixth palette colour";
  EXPECT_EQ(back.currentIndex(), 0);
  EXPECT_EQ(style.currentIndex(), 3);
  fore.setCurrentIndex(0);
  controls.OnForegroundChanged();
  COLORREF colour = 0;
  EXPECT_FALSE(controls.table[7].GetForeground(colour, false)) << "Default unsets the value";
  // Item 12 stands for kPalette[11], because item 0 is "Default".
  back.setCurrentIndex(12);
  controls.OnBackgroundChanged();
  ASSERT_TRUE(controls.table[7].GetBackground(colour, false));
  EXPECT_EQ(colour, kPalette[11]);
  style.setCurrentIndex(2);
  controls.OnStyleChanged();
  int value = 0;
  ASSERT_TRUE(controls.table[7].GetStyle(value, false));
  EXPECT_EQ(value, 2);
  style.setCurrentIndex(0);
  controls.OnStyleChanged();
  EXPECT_FALSE(controls.table[7].GetStyle(value, false));
  // The second argument picks the print values when true; they must stay unset although the screen
  // background was just set.
  EXPECT_FALSE(controls.table[7].GetBackground(colour, true)) << "screen values only";
}

TEST_F(ColorControlsTest, MapValuesAndSelectionsOutsideTheArraysChangeNothing) {
  // Item 3 maps to 500, which lies beyond the token table.
  const int map[] = {-1, -1, 3, 500};
  controls.SetItemMap(map, 4);
  const std::vector<CSourceTokenInfoMfc> before = controls.table;
  controls.SelectItem(3);
  // Item 4 is a valid colour choice, so only the range check on the mapped entry can stop the
  // write.
  fore.setCurrentIndex(4);
  EXPECT_NO_THROW(controls.OnForegroundChanged());
  controls.SelectItem(7);  // beyond the map
  EXPECT_NO_THROW(controls.OnBackgroundChanged());
  EXPECT_NO_THROW(controls.OnStyleChanged());
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(controls.table[i].valueFlags, before[i].valueFlags) << i;
}

}  // namespace
