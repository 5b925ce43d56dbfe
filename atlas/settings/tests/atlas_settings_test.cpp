// The settings table against the profile: the stored keys and defaults that
// existing profiles rely on, and values written through the table read back
// under the same key by plain profile access.
#include <gtest/gtest.h>

#include "atlassettings/AtlasSettings.h"
#include "kxdocview/Profile.h"
#include "testsupport/temp_env.h"

namespace {

namespace s = atlas::settings;

kx::docview::Profile TestProfile() {
  return kx::docview::Profile(HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\AtlasSettingsTest"));
}

// One row: the table's constant beside the section, key and default spelled out again. The
// repetition is the point, since a change to the table alone then fails the test instead of
// silently cutting stored profiles off from their values.
struct StoredInt {
  atlas::IntSetting setting;
  const char *section;
  const char *key;
  int fallback;
};

TEST(AtlasSettings, NumbersKeepTheirStoredKeysAndDefaults) {
  // Declared before the profile, so it is in place when the profile is made and is destroyed after
  // it.
  kxtest::TempEnvironment env;
  const kx::docview::Profile profile = TestProfile();
  const StoredInt cases[] = {
      {s::kReadOnlySource, "Settings", "ReadOnly Source", 1},
      {s::kSplashAtStartup, "Settings", "Splash At Startup", 1},
      {s::kModernTheme, "Settings", "EnableModernTheme", 1},
      {s::kShowDetailsBar, "Settings", "ShowDetailsBar", 1},
      {s::kShowModulesBar, "Settings", "ShowModulesBar", 1},
      {s::kTipAtStartup, "Tip", "Startup", 0},
      // Missing: the MOSY export writes traps as notifications.
      {s::kTrapsAsNotifications, "Settings", "Traps as Notifications", -1},
      {s::kExportComments, "Settings", "ExportSMIComments", 0},
      // Missing colours (-1) are the built-in ones.
      {s::kHtmlColorReserved, "Settings", "HTMLColorReserved", -1},
      {s::kHtmlColorComment, "Settings", "HTMLColorComment", -1},
      {s::kHtmlColorString, "Settings", "HTMLColorString", -1},
      {s::kHtmlColorNumber, "Settings", "HTMLColorNumber", -1},
      {s::kPdfColorReserved, "Settings", "PDFColorReserved", -1},
      {s::kPdfColorComment, "Settings", "PDFColorComment", -1},
      {s::kPdfColorString, "Settings", "PDFColorString", -1},
      {s::kPdfColorNumber, "Settings", "PDFColorNumber", -1},
      {s::kPaperMode, "Settings", "paper_mode", 0},
      {s::kPaperWidth, "Settings", "paper_width", 210},
      {s::kPaperHeight, "Settings", "paper_height", 297},
      // Missing: each export asks for the file's name.
      {s::kPromptForFileName, "Settings", "Prompt for filename", -1},
      {s::kReportContent, "Settings", "Report Content", -1},
      {s::kReportPreview, "Settings", "Report Preview", -1},
      {s::kRfcExtractSubfolders, "Settings", "RFC Extract Subfolders", 0},
      // Missing: no naming scheme chosen yet.
      {s::kRfcExtractFileNames, "Settings", "RFCExtractFileNames", 0},
  };
  for (const StoredInt &c : cases) {
    // Every row runs through the same assertions, so the key is added to failure messages to tell
    // which row broke.
    SCOPED_TRACE(c.key);
    // Holds only while the entry is missing. Each key may therefore stand in one row only: the
    // loop leaves 0 behind, and a second "paper_width" row would read 0 here, not 210.
    EXPECT_EQ(atlas::ReadSetting(profile, c.setting), c.fallback);
    // Written by plain access and read back through the table. Adding 5 keeps the value apart from
    // the default (-1 gives 4, 210 gives 215), so a read that missed the entry and fell back could
    // not pass.
    ASSERT_TRUE(profile.WriteInt(c.section, c.key, c.fallback + 5));
    EXPECT_EQ(atlas::ReadSetting(profile, c.setting), c.fallback + 5);
    ASSERT_TRUE(atlas::WriteSetting(profile, c.setting, 0));
    // The other direction: written through the table, read plainly. A write that went to another
    // key would leave the default plus 5 here, and an absent entry would give -7; neither equals
    // 0.
    EXPECT_EQ(profile.GetInt(c.section, c.key, -7), 0);
  }
}

// Carries no section because every row is expected in "Settings"; a text setting kept elsewhere
// needs a section field here and in the loop below.
struct StoredText {
  atlas::TextSetting setting;
  const char *key;
};

TEST(AtlasSettings, TextsAndLayoutKeepTheirStoredKeys) {
  kxtest::TempEnvironment env;
  const kx::docview::Profile profile = TestProfile();
  const StoredText cases[] = {
      {s::kHelpPath, "Help Path"},
      {s::kUserManualPath, "User Manual Path"},
      {s::kAnvilPath, "Anvil Path"},
      {s::kOpenPath, "Atlas Open Path"},
      {s::kCompareOpenPath, "Compare Open Path"},
      {s::kCompareSaveAsPath, "SaveAs Path"},
      {s::kQueryFilterPath, "Filter Path"},
      {s::kQueryCsvPath, "CSV_Path"},
      {s::kReportTitle, "Report Wizard Header Text"},
      {s::kHtmlExportPath, "HTML Export Path"},
      {s::kDhtmlExportPath, "DHTML Export Path"},
      {s::kHtmlReportExportPath, "HTML Report Export Path"},
      {s::kXmlExportPath, "XML Export Path"},
      {s::kXmlSchemaExportPath, "XML Schema Export Path"},
      {s::kPdfExportPath, "PDF Export Path"},
      {s::kTxtExportPath, "TXT Export Path"},
      {s::kMosyExportPath, "MOSY Export Path"},
      {s::kYangExportPath, "YANG Export Path"},
      {s::kReportWizardSavePath, "Report Wizard Save Path"},
      {s::kCustomReportExportPath, "Custom Report Export Path"},
      {s::kMibTreeExportPath, "MIB Tree Export Path"},
      {s::kReportWizardOpenPath, "Report Wizard Open Path"},
      {s::kRfcPath, "RFC Path"},
      {s::kRfcExtractPath, "RFC Extract Path"},
  };
  for (const StoredText &c : cases) {
    SCOPED_TRACE(c.key);
    // Qt compares a null and an empty string as equal, so this accepts either for a missing entry.
    EXPECT_EQ(atlas::ReadSetting(profile, c.setting), QString());
    ASSERT_TRUE(profile.WriteString("Settings", c.key, QStringLiteral("/srv/mibs")));
    EXPECT_EQ(atlas::ReadSetting(profile, c.setting), "/srv/mibs");
    // A second, different text, so that the value left by the plain write above cannot satisfy the
    // next check.
    ASSERT_TRUE(atlas::WriteSetting(profile, c.setting, QStringLiteral("/opt/x")));
    EXPECT_EQ(profile.GetString("Settings", c.key), "/opt/x");
  }

  // Must come before the write below, as it checks that a missing block gives no value at all.
  EXPECT_FALSE(atlas::ReadSetting(profile, s::kMainWindowPlacement).has_value());
  ASSERT_TRUE(atlas::WriteSetting(profile, s::kMainWindowPlacement, QByteArray("\x01\x02", 2)));
  EXPECT_EQ(profile.GetBinary("Layout", "Main Window"), QByteArray("\x01\x02", 2));
  // The explicit length matters: without it QByteArray would stop at the zero byte and hold one
  // byte instead of two. The read below then also shows that a zero inside a block survives
  // storage.
  ASSERT_TRUE(profile.WriteBinary("Layout", "Columns", QByteArray("\x10\x00", 2)));
  // An empty optional never equals a byte array, so a missing entry fails here without a separate
  // has_value check.
  EXPECT_EQ(atlas::ReadSetting(profile, s::kModuleListColumns), QByteArray("\x10\x00", 2));
  ASSERT_TRUE(profile.WriteBinary("Settings", "Report Scheme", QByteArray("rs")));
  EXPECT_EQ(atlas::ReadSetting(profile, s::kReportSchemes), QByteArray("rs"));
  // The contents differ from the "rs" stored above, so if kCustomReportSchemes named the other
  // scheme's key, the read would give "rs" and fail.
  ASSERT_TRUE(profile.WriteBinary("Settings", "Custom Report Scheme", QByteArray("cs")));
  EXPECT_EQ(atlas::ReadSetting(profile, s::kCustomReportSchemes), QByteArray("cs"));
}

}  // namespace
