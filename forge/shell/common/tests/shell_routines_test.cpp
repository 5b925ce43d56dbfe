// Keyword combo boxes, the range-bound exchange and the image lists by
// resolution class.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "forgecommon/ShellImages.h"
#include "forgecommon/ShellRoutines.h"
#include "forgemodel/Keywords.h"
#include "kxqt/ImageList.h"
#include "kxui/Dpi.h"

namespace forge::shell {
namespace {

// Checks the combo box helpers, the range-bound exchange in both directions and the image lists at
// three screen resolutions. The range tests run through Save, which performs one saving exchange
// on an edit of its own and returns the outcome for comparison with a table. The image tests share
// the process's screen resolution, so their fixture calls InitDpiDefaults after each test.
TEST(KeywordCombo, AddsEntriesAndFindsThemByNumber) {
  BuildKeywordTables();
  QComboBox combo;
  // A form offering current, deprecated and obsolete, in that order.
  for (int number : {4, 1, 2}) EXPECT_EQ(AddKeywordToCombo(&combo, FindStatusEntry(number)), 1);
  ASSERT_EQ(combo.count(), 3);
  EXPECT_EQ(combo.itemText(0), "current");
  EXPECT_EQ(combo.itemData(2).toInt(), 2);
  // A second item with number 4, at index 3; the search has to go on returning index 0.
  const CSyntaxEntry again{"current again", 4};
  AddKeywordToCombo(&combo, &again);

  struct Case {
    // A pointer, so that the table can also hold the case without a combo box.
    const QComboBox *combo;
    int number, index;
  };
  const Case cases[] = {
      {&combo, 4, 0},   // the first of two items with the number
      {&combo, 2, 2},   {&combo, 1, 1},
      {&combo, 0, -1},  // mandatory is not offered
      {&combo, -1, -1}, {&combo, -4, -1}, {nullptr, 4, -1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(FindComboItemByData(c.combo, c.number), c.index) << c.number << (c.combo ? "" : " without combo");

  EXPECT_EQ(AddKeywordToCombo(nullptr, FindStatusEntry(4)), 0);
  EXPECT_EQ(AddKeywordToCombo(&combo, nullptr), 0);
  EXPECT_EQ(AddKeywordToCombo(&combo, FindStatusEntry(9)), 0) << "no such entry";
  // The limit now equals the count of 4, so the next call meets a full box.
  combo.setMaxCount(combo.count());
  EXPECT_EQ(AddKeywordToCombo(&combo, FindStatusEntry(0)), 0) << "a full combo box refuses";
  // Three entries from the loop and the repeated one; the refused calls have added nothing.
  EXPECT_EQ(combo.count(), 4);
}

// Saves the text into the bound; the exchange's result, messages asked.
struct Saved {
  bool ok;
  int32_t value;
  std::vector<Question> asked;
};
Saved Save(const QString &text, int32_t stored, int baseType) {
  QLineEdit edit;
  edit.setText(text);
  PolicyQuestions questions;
  // Saving mode with the message sink; the failure flag and the failed control start out clear.
  CDataExchange dx{true, &questions};
  // Braced initializers run from left to right, so the exchange has finished before the bound and
  // the messages are copied. With another order the fields could show the state before the save.
  Saved s{DDX_RangeBound(dx, &edit, stored, baseType), stored, questions.Asked()};
  // A failed save must both set the flag and name the edit; a good one must leave both untouched.
  EXPECT_EQ(dx.failed, !s.ok);
  EXPECT_EQ(dx.failedControl, s.ok ? nullptr : &edit);
  return s;
}

TEST(RangeBound, SavingKeepsNumbersWithinTheTypesRange) {
  const std::string size = "Value must be between 0 and 65535";
  const std::string unsignedText = "Value must be between 0 and 4294967295";
  const std::string signedText = "Value must be between -2147483648 and 2147483647";
  struct Case {
    int baseType;
    const char *text;
    int32_t expected;  // the stored 7 stays when the save fails
    // Empty where the save is expected to succeed; the loop takes the expected result from it.
    std::string message;
  };
  // Text that is no number gets the same message as one out of range. 2147483648 fits Gauge32 and
  // has the bits of INT32_MIN, while Integer32 refuses it. Counter64 has no case of its own in
  // LimitsOf and gets the signed 32-bit limits.
  const Case cases[] = {
      {kTypeOctetString, "65535", 65535, ""},
      {kTypeOctetString, "65536", 7, size},
      {kTypeOctetString, "-1", 7, size},
      {kTypeOctetString, "0", 0, ""},
      {kTypeOpaque, "65536", 7, size},
      {kTypeOpaque, " 12 ", 12, ""},
      {kTypeGauge, "4294967295", -1, ""},  // all 32 bits of the range
      {kTypeUnsigned32, "4294967296", 7, unsignedText},
      {kTypeGauge32, "2147483648", INT32_MIN, ""},
      {kTypeGauge32, "-5", 7, unsignedText},
      {kTypeInteger, "-2147483648", INT32_MIN, ""},
      {kTypeInteger32, "2147483648", 7, signedText},
      {kTypeInteger, "12x", 7, signedText},
      {kTypeInteger, "", 7, signedText},
      {kTypeCounter64, "99999999999", 7, signedText},
  };
  for (const Case &c : cases) {
    Saved s = Save(QString::fromLatin1(c.text), 7, c.baseType);
    EXPECT_EQ(s.ok, c.message.empty()) << c.baseType << " " << c.text;
    EXPECT_EQ(s.value, c.expected) << c.baseType << " " << c.text;
    if (c.message.empty()) {
      EXPECT_TRUE(s.asked.empty()) << c.text;
    } else {
      // Stops the test here if nothing was asked, as the next line reads the first message.
      ASSERT_EQ(s.asked.size(), 1u) << c.text;
      EXPECT_EQ(s.asked[0].text, c.message);
    }
  }
}

TEST(RangeBound, ReopeningShowsTheStoredBound) {
  // Saved, then loaded into a fresh edit: the same number comes back, for
  // the SIZE and unsigned types as much as for the signed ones.
  struct Case {
    int baseType;
    const char *text;
  };
  // 3000000000 is above INT32_MAX: it is stored as -1294967296 and must still be shown as
  // 3000000000.
  const Case cases[] = {{kTypeOctetString, "65535"}, {kTypeOpaque, "300"},       {kTypeGauge, "4294967295"},
                        {kTypeUnsigned32, "17"},     {kTypeGauge32, "3000000000"}, {kTypeInteger, "-42"},
                        {kTypeInteger32, "2147483647"}};
  for (const Case &c : cases) {
    Saved s = Save(QString::fromLatin1(c.text), 0, c.baseType);
    ASSERT_TRUE(s.ok) << c.text;
    QLineEdit reopened;
    // Text that loading has to replace; an edit left alone would fail the comparison.
    reopened.setText(QStringLiteral("left over"));
    // The defaults mean loading, without a message sink.
    CDataExchange load;
    EXPECT_TRUE(DDX_RangeBound(load, &reopened, s.value, c.baseType));
    EXPECT_EQ(reopened.text(), QString::fromLatin1(c.text)) << c.baseType;
  }
  int32_t value = 1;
  CDataExchange load;
  // A missing control fails in loading mode too, before the value is looked at.
  EXPECT_FALSE(DDX_RangeBound(load, nullptr, value, kTypeInteger));
}

class ImageLists : public ::testing::Test {
 protected:
  void TearDown() override { kx::ui::InitDpiDefaults(); }
};

TEST_F(ImageLists, EachListAtTheSizeOfTheResolutionClass) {
  const struct {
    const char *name;
    // Each loader stands beside the numbers it should use, so that the picture count can be
    // checked against them.
    BOOL (*load)(kx::qt::ImageList &);
    ImageListIds ids;
  } lists[] = {
      {"component", &LoadComponentImageList, kComponentImageIds},
      {"log", &LoadLogImageList, kLogImageIds},
      {"file new", &LoadFileNewImageList, kFileNewImageIds},
      {"module", &LoadModuleImageList, kModuleImageIds},
      {"dialog 2", &LoadDialogImageList2, kDialogImage2Ids},
      {"dialog 1", &LoadDialogImageList1, kDialogImage1Ids},
      {"revision", &LoadRevisionImageList, kRevisionImageIds},
  };
  const struct {
    // The three resolutions stand for classes 0, 1 and 2, and so for the first, second and third
    // number of each list.
    int dpi, side;
  } classes[] = {{96, 16}, {120, 20}, {144, 24}};
  for (const auto &c : classes) {
    kx::ui::SetScreenDpi(c.dpi);
    for (const auto &l : lists) {
      kx::qt::ImageList list;
      ASSERT_TRUE(l.load(list)) << l.name;
      EXPECT_EQ(list.Width(), c.side) << l.name << " at " << c.dpi;
      EXPECT_EQ(list.Height(), c.side) << l.name << " at " << c.dpi;
      ASSERT_EQ(list.Count(), l.ids.images) << l.name << " at " << c.dpi;
      // Every picture of the small lists is drawn, its corner masked out.
      for (int i = 0; l.ids.images <= 3 && i < list.Count(); ++i) {
        // The component list is left out by the loop's condition, because its unused indexes have
        // no picture to find.
        const QImage image = list.Image(i);
        // MaskedStrip forces the mask colour only at the strip's own corner, which belongs to
        // image 0. Later images pass because their glyphs leave this corner uncovered.
        EXPECT_EQ(image.pixelColor(0, c.side - 1).alpha(), 0) << l.name << " " << i;
        bool drawn = false;
        for (int y = 0; y < c.side && !drawn; ++y)
          for (int x = 0; x < c.side && !drawn; ++x) drawn = image.pixelColor(x, y).alpha() == 255;
        EXPECT_TRUE(drawn) << l.name << " image " << i << " at " << c.dpi;
      }
    }
  }
  // Bitmap 324 is not one of them.
  EXPECT_TRUE(kx::qt::LoadBitmapResource(QStringLiteral("324")).isNull());
  // 325 is the middle number of kDialogImage1Ids, whose numbers skip 324, hence 20 pixels. The
  // loaders called above have already registered it.
  EXPECT_EQ(kx::qt::LoadBitmapResource(QStringLiteral("325")).height(), 20);
}

TEST_F(ImageLists, ComponentImagesWhereTheTreeNamesThem) {
  kx::qt::ImageList list;
  ASSERT_TRUE(LoadComponentImageList(list));
  // One fully opaque pixel is enough to count as drawn; masked pixels have no opacity.
  auto drawn = [&list](int index) {
    const QImage image = list.Image(index);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y).alpha() == 255) return true;
    return false;
  };
  // Takes in the first and last index and two combined glyphs, 18 (folder+tag) and 48 (type+star).
  for (int index : {0, 4, 18, 26, 37, 48, 53}) EXPECT_TRUE(drawn(index)) << index;
  // These indexes keep the empty name from ComponentGlyphNames, so their part of the strip is all
  // mask.
  for (int index : {8, 40}) EXPECT_FALSE(drawn(index)) << index << " is not used";
}

}  // namespace
}  // namespace forge::shell
