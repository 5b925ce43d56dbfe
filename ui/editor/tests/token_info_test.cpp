// Token colour records, the base and default tables, the library-wide fonts
// and the "TokenInfo" profile storage.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>
#include <map>
#include <string>

#include "editor/SourceLex.h"
#include "editor/SourceTokenInfo.h"
#include "kxqt/Colors.h"
#include "offscreen_app.h"

namespace {

// Fonts need the application.
class TokenInfo : public testing::Test {
 protected:
  void SetUp() override { kx::qt::testing::OffscreenApp(); }
};

// An application profile in memory.
class MemoryProfile : public ISourceProfile {
 public:
  // The key is section, backslash, entry, so the tests below can look up or erase a stored value
  // under names such as "TokenInfo\\ForeDef3". A missing key gives back the caller's default, and
  // nothing else tells the caller that it was absent.
  int GetProfileInt(const char *section, const char *entry, int defaultValue) override {
    auto it = values.find(std::string(section) + "\\" + entry);
    return it == values.end() ? defaultValue : it->second;
  }
  bool WriteProfileInt(const char *section, const char *entry, int value) override {
    values[std::string(section) + "\\" + entry] = value;
    return true;
  }
  // Public, so that a test can count the saved keys, change one or erase one between SaveProfile
  // and LoadProfile.
  std::map<std::string, int> values;
};

// What a record yields for one kind, with 0xDEADBEEF as the colour and -1 as the style where the
// record defines none.
struct Look {
  COLORREF fore;
  int style;
};

// Reads a kind's foreground and style into one comparable value. A kind without a record and a
// record with neither value set give the same result, so tests that care about the difference call
// Find themselves.
Look LookOf(const CSourceTokenInfoTableMfc &table, int kind, bool printing) {
  Look look{0xDEADBEEF, -1};
  const CSourceTokenInfoMfc *record = table.Find(kind);
  if (!record) return look;
  if (!record->GetForeground(look.fore, printing)) look.fore = 0xDEADBEEF;
  // The marker has to be put back after a failed call: GetStyle writes 0 to its argument even when
  // it returns false, as the Records test shows.
  if (!record->GetStyle(look.style, printing)) look.style = -1;
  return look;
}

TEST_F(TokenInfo, Records) {
  CSourceTokenInfo record;
  EXPECT_EQ(record.valueFlags, 0);
  EXPECT_EQ(record.screenStyle, 1);
  EXPECT_EQ(record.printStyle, 1);
  COLORREF colour = 7;
  EXPECT_FALSE(record.GetForeground(colour, false));
  // A failed colour query leaves the caller's variable as it was, here 7.
  EXPECT_EQ(colour, 7u);
  // The second argument picks print over screen and the third says whether the value is defined.
  // The two sides are independent: the screen foreground is still undefined afterwards.
  record.SetForeground(0x123456, true, true);
  EXPECT_TRUE(record.GetForeground(colour, true));
  EXPECT_EQ(colour, 0x123456u);
  EXPECT_FALSE(record.GetForeground(colour, false));
  record.SetOptionalValue(record.screenBack, 0x42, true, CSourceTokenInfo::kScreenBack);
  EXPECT_TRUE(record.GetBackground(colour, false));
  // Passing false clears the flag and also zeroes the stored value, so 0x42 does not linger in
  // screenBack.
  record.SetOptionalValue(record.screenBack, 0x42, false, CSourceTokenInfo::kScreenBack);
  EXPECT_FALSE(record.GetBackground(colour, false));
  EXPECT_EQ(record.screenBack, 0u);
  int style = 9;
  EXPECT_FALSE(record.GetStyle(style, false));
  // Unlike the colours, an undefined style overwrites the caller's 9 with 0, although the record's
  // screenStyle field itself holds 1.
  EXPECT_EQ(style, 0);
  record.SetStyle(STYLE_BOLD, false, true);
  EXPECT_TRUE(record.GetStyle(style, false));
  EXPECT_EQ(style, STYLE_BOLD);
  CSourceTokenInfoMfc copy;
  copy.screenFont = QFont("Serif");
  copy.CopyValues(record);
  EXPECT_EQ(copy.valueFlags, record.valueFlags);
  EXPECT_EQ(copy.printFore, 0x123456u);
  EXPECT_TRUE(copy.screenFont.has_value());  // fonts are not copied
}

TEST_F(TokenInfo, BaseTables) {
  // The count is the first index past the end, so it is refused just like a negative one.
  EXPECT_EQ(GetBaseTokenInfo(kBaseTokenInfoCount), nullptr);
  EXPECT_EQ(GetBaseTokenInfo(-1), nullptr);
  // Pairs of token kind and screen foreground. A COLORREF holds blue in its high byte, so 0xB40000
  // is a blue of 180. None of these kinds defines a print foreground.
  const COLORREF expected[][2] = {{3, 0x505000}, {4, 0x505050}, {5, 0xB40000}, {6, 0x500000}};
  for (const auto &e : expected) {
    COLORREF colour = 0;
    ASSERT_TRUE(GetBaseTokenInfo(static_cast<int>(e[0]))->GetForeground(colour, false));
    EXPECT_EQ(colour, e[1]);
    EXPECT_FALSE(GetBaseTokenInfo(static_cast<int>(e[0]))->GetForeground(colour, true));
  }
  COLORREF colour = 0;
  EXPECT_FALSE(GetBaseTokenInfo(TOKEN_COMMENT)->GetForeground(colour, false));
  const CSourceTokenInfo *fallback = GetBaseDefaultTokenInfo();
  ASSERT_TRUE(fallback->GetForeground(colour, false));
  // On screen the fallback record follows the system's window colours; in print it is fixed to
  // black on white.
  EXPECT_EQ(colour, kSysColorWindowText);
  ASSERT_TRUE(fallback->GetBackground(colour, false));
  EXPECT_EQ(colour, kSysColorWindow);
  ASSERT_TRUE(fallback->GetForeground(colour, true));
  EXPECT_EQ(colour, 0u);
  ASSERT_TRUE(fallback->GetBackground(colour, true));
  EXPECT_EQ(colour, 0xFFFFFFu);
  int style = 0;
  EXPECT_FALSE(fallback->GetStyle(style, false));
  // Every base record draws in the stock fixed-pitch font.
  QFont font;
  ASSERT_TRUE(GetBaseTokenInfo(TOKEN_RESERVED)->GetFont(font, false));
  EXPECT_EQ(font.family(), kx::qt::SystemFont(kx::qt::SystemFontKind::Fixed).family());
  EXPECT_TRUE(QFontInfo(font).fixedPitch()) << QFontInfo(font).family().toStdString();
}

TEST_F(TokenInfo, DefaultTable) {
  CSourceTokenInfoTableMfc table;
  ASSERT_EQ(table.GetSize(), 11);
  struct Case {
    int kind;
    Look look;
  };
  // Each look must hold on screen and in print alike. Styles are plain numbers and not bits to
  // combine: 2 is bold and 3 is italic without bold. An identifier defines neither colour nor
  // style.
  const Case cases[] = {
      {TOKEN_INTEGER, {0x808000, -1}}, {TOKEN_REAL, {0x008080, -1}},         {TOKEN_STRING, {0x000080, -1}},
      {TOKEN_COMMENT, {0x008000, 3}},  {TOKEN_DIRECTIVE, {0x808080, -1}},    {TOKEN_CHAR, {0x800080, -1}},
      {TOKEN_RESERVED, {0xFF0000, 2}}, {TOKEN_IDENTIFIER, {0xDEADBEEF, -1}}, {0, {kSysColorWindowText, 1}},
  };
  for (const Case &c : cases)
    for (bool printing : {false, true}) {
      Look look = LookOf(table, c.kind, printing);
      COLORREF fore = c.look.fore;
      if (c.kind == 0 && printing) fore = kSysColorWindowText;  // printing values copy the screen's
      EXPECT_EQ(look.fore, fore) << c.kind << " printing " << printing;
      EXPECT_EQ(look.style, c.look.style) << c.kind << " printing " << printing;
    }
  COLORREF back = 0;
  ASSERT_TRUE(table.entries[0].GetBackground(back, true));
  // The default table's entry 0 prints on the window colour, where the base fallback record prints
  // on fixed white.
  EXPECT_EQ(back, kSysColorWindow);
  // Kinds beyond the table have no record; the framework's indexed access refuses them.
  EXPECT_EQ(table.Find(32), nullptr);
  EXPECT_EQ(table.Find(33), nullptr);
  // Find answers an unknown kind with null, while At throws, so a caller of Find has to test the
  // result.
  EXPECT_THROW(table.At(32), std::invalid_argument);
  // SetDefaults takes back a changed entry and leaves entries past 10 alone.
  table.SetSize(34);
  // The table starts with entries 0 to 10, so entry 32 exists only after the SetSize above.
  table.entries[7].SetForeground(0x1, false, true);
  table.entries[32].SetForeground(0x2, false, true);
  table.SetDefaults();
  EXPECT_EQ(LookOf(table, 7, false).fore, 0x008000u);
  EXPECT_EQ(LookOf(table, 32, false).fore, 0x2u);
}

// After the defaults a comment is italic green and a reserved word bold blue,
// on screen and in print.
TEST_F(TokenInfo, FontsOfTheStyles) {
  // The library fonts are shared by all tables and must exist before a record can turn its style
  // into a font.
  ASSERT_TRUE(CreateEditorFonts(10, 96));
  ASSERT_TRUE(CreatePrintFonts(10, 600));
  CSourceTokenInfoTableMfc table;
  for (bool printing : {false, true}) {
    QFont font;
    ASSERT_TRUE(table.entries[TOKEN_COMMENT].GetFont(font, printing));
    EXPECT_TRUE(font.italic());
    EXPECT_EQ(font.weight(), QFont::Normal);
    // Point size times resolution over 72, rounded: 10 * 96 / 72 = 13.3 gives 13 pixels, and 10 *
    // 600 / 72 = 83.3 gives 83.
    EXPECT_EQ(font.pixelSize(), printing ? 83 : 13);
    EXPECT_TRUE(font.fixedPitch());
    ASSERT_TRUE(table.entries[TOKEN_RESERVED].GetFont(font, printing));
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_FALSE(font.italic());
    ASSERT_TRUE(table.entries[0].GetFont(font, printing));
    EXPECT_FALSE(font.italic());
    EXPECT_EQ(font.weight(), QFont::Normal);
    // No style set: the caller takes the default record's font.
    EXPECT_FALSE(table.entries[TOKEN_STRING].GetFont(font, printing));
  }
  // The expected family depends on the machine: Courier New where it is installed, otherwise the
  // fixed-pitch family chosen by the toolkit.
  const QString expected = QFontDatabase::families().contains("Courier New") ? QStringLiteral("Courier New")
                                                                             : kx::qt::FixedPitchFamily();
  EXPECT_EQ(GetLibraryFont(STYLE_NORMAL, false)->family(), expected);
  EXPECT_TRUE(QFontInfo(*GetLibraryFont(STYLE_NORMAL, false)).fixedPitch());
  // A record's own font wins over its style.
  table.entries[TOKEN_COMMENT].screenFont = QFont("Serif", 20);
  QFont font;
  ASSERT_TRUE(table.entries[TOKEN_COMMENT].GetFont(font, false));
  EXPECT_EQ(font.pointSize(), 20);
  DeleteEditorFonts();
  EXPECT_EQ(GetLibraryFont(STYLE_BOLD, false), nullptr);
  // This record has a style but no font of its own, so once the editor fonts are deleted GetFont
  // fails and the caller must be ready for that.
  EXPECT_FALSE(table.entries[TOKEN_RESERVED].GetFont(font, false));
  DeletePrintFonts();
}

TEST_F(TokenInfo, ProfileRoundTrip) {
  CSourceTokenInfoTableMfc table;
  table.SetSize(34);
  // The changes differ on purpose: entry 32 gets a colour and a style, entry 33 a style alone,
  // entry 5 a print background alone. A mix-up of flags or of screen and print would show.
  table.entries[32].SetForeground(0xFF0000, false, true);
  table.entries[32].SetStyle(STYLE_BOLD, false, true);
  table.entries[33].SetStyle(STYLE_BOLD, false, true);
  table.entries[5].SetBackground(0x00FFFF, true, true);
  MemoryProfile profile;
  table.SaveProfile(profile);
  // Each entry writes twelve keys: a definition flag and a value for foreground, background and
  // style, once for screen and once for print. Undefined values are written too, with flag 0, so
  // 34 entries give 408 keys.
  EXPECT_EQ(profile.values.size(), 34u * 12u);
  struct Key {
    const char *name;
    int value;
  };
  const Key keys[] = {
      {"TokenInfo\\ForeDef3", 1},   {"TokenInfo\\ForeClr3", 0x808000},
      {"TokenInfo\\PrForeDef3", 1}, {"TokenInfo\\PrForeClr3", 0x808000},
      {"TokenInfo\\BackDef3", 0},   {"TokenInfo\\StyleDef7", 1},
      {"TokenInfo\\Style7", 3},     {"TokenInfo\\PrStyle7", 3},
      {"TokenInfo\\PrBackDef5", 1}, {"TokenInfo\\PrBackClr5", 0x00FFFF},
      {"TokenInfo\\BackDef5", 0},   {"TokenInfo\\ForeClr0", static_cast<int>(kSysColorWindowText)},
      {"TokenInfo\\Style32", 2},    {"TokenInfo\\ForeDef33", 0},
  };
  for (const Key &k : keys) {
    // The presence check comes first because operator[] would insert a missing key as 0, and the
    // keys expected to be 0 would then pass.
    ASSERT_TRUE(profile.values.count(k.name)) << k.name;
    EXPECT_EQ(profile.values[k.name], k.value) << k.name;
  }
  CSourceTokenInfoTableMfc loaded;
  loaded.LoadProfile(profile);
  // Loading grew the table from its 11 default entries to the 34 in the profile.
  ASSERT_EQ(loaded.GetSize(), 34);
  for (int kind = 0; kind < 34; ++kind) {
    const CSourceTokenInfoMfc &a = table.entries[static_cast<size_t>(kind)];
    const CSourceTokenInfoMfc &b = loaded.entries[static_cast<size_t>(kind)];
    EXPECT_EQ(a.valueFlags, b.valueFlags) << kind;
    EXPECT_EQ(a.screenFore, b.screenFore) << kind;
    EXPECT_EQ(a.printBack, b.printBack) << kind;
    int sa = 0, sb = 0;
    // Both the return value and the style are compared, since an undefined style reads as 0.
    EXPECT_EQ(a.GetStyle(sa, false), b.GetStyle(sb, false)) << kind;
    EXPECT_EQ(sa, sb) << kind;
  }
}

// A profile that holds entries 0 to 4 loads those five and leaves the rest at their defaults.
TEST_F(TokenInfo, ProfileOfFiveEntries) {
  CSourceTokenInfoTableMfc source;
  source.SetSize(5);
  for (int i = 0; i < 5; ++i) source.entries[static_cast<size_t>(i)].SetForeground(0x10 + i, false, true);
  MemoryProfile profile;
  source.SaveProfile(profile);
  CSourceTokenInfoTableMfc table;
  table.LoadProfile(profile);
  // A shorter profile does not shrink the table: entries 5 to 10 stay.
  EXPECT_EQ(table.GetSize(), 11);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(LookOf(table, i, false).fore, 0x10u + i) << i;
  EXPECT_EQ(LookOf(table, TOKEN_STRING, false).fore, 0x000080u);
  EXPECT_EQ(LookOf(table, TOKEN_RESERVED, false).style, STYLE_BOLD);
  // Loading stops at the first missing definition key, keeping what it read.
  profile.values.erase("TokenInfo\\PrBackDef2");
  profile.values["TokenInfo\\PrForeDef2"] = 1;
  profile.values["TokenInfo\\PrForeClr2"] = 0x777;
  CSourceTokenInfoTableMfc partial;
  partial.LoadProfile(profile);
  // The print foreground of entry 2 is read before the erased background key is reached, so 0x777
  // arrives.
  EXPECT_EQ(LookOf(partial, 2, true).fore, 0x777u);
  COLORREF back = 0;
  EXPECT_FALSE(partial.entries[2].GetBackground(back, true));  // cleared by SetDefaults, never read
  // Entry 3 is still complete in the profile with 0x13, but loading ended at entry 2, so the
  // default colour remains.
  EXPECT_EQ(LookOf(partial, 3, false).fore, 0x808000u);
}

}  // namespace
