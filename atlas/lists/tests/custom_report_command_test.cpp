// The custom report command from its dialog to the files: the templates the
// dialog hands over, one generator for the run on the export worker, and
// each module's ".txt" file equal to the generator's text.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <ctime>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "atlascommon/ExportHelpers.h"
#include "atlascustomrep/Smidb2CustomRep.h"
#include "atlascustomrepui/CustomMIBRepDlg.h"
#include "compiled_modules.h"
#include "list_test_support.h"
#include "mibhelpers/VaultHlp.h"

namespace {

namespace fs = std::filesystem;
using namespace atlas;

::testing::Environment *const kModules =
    ::testing::AddGlobalTestEnvironment(new exporttest::CompiledModules({"atlas/export/smi/tests/data"}));

// Sets two node types up through the dialog, runs the resulting exporter over two modules and
// compares each file, byte for byte, with text generated directly from templates built by hand.
TEST(CustomReportCommandTest, FilesEqualTheGeneratorsTexts) {
  setenv("TZ", "UTC", 1);
  tzset();
  // The clock stands still because the texts are compared whole, and a header time that moved
  // between the two would make them differ. The zone is fixed first so that local time does not
  // depend on the machine.
  SetExportClock([] { return std::time_t{1452859200}; });
  kx::docview::Profile profile(HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\Atlas"));
  CustomReportContext context;
  context.profile = &profile;
  // Answers message boxes with 1 at once, since nobody is there to close a real one.
  context.message = [](QWidget *, const QString &, unsigned) { return 1; };

  // Cancel gives no exporter.
  EXPECT_EQ(RunCustomReportCommand(nullptr, context, [](CCustomMIBRepDlg &) { return 0; }), nullptr);

  // The callback takes the place of showing the dialog: it works the controls and returns the
  // dialog's result, where 0 means cancelled, as checked above.
  std::unique_ptr<CustomReportExporter> exporter =
      RunCustomReportCommand(nullptr, context, [](CCustomMIBRepDlg &dialog) {
        // Each type goes through the whole sequence of select, enable, format and button 1020
        // before the next is selected, because the same controls serve both types.
        for (const char *label : {"OBJECT-TYPE", "TRAP-TYPE"}) {
          dialog.NodeTypes()->setCurrentItem(dialog.NodeTypes()->findItems(label, Qt::MatchExactly)[0]);
          dialog.EnableCheck()->click();
          dialog.FormatEdit()->setPlainText(QStringLiteral("$NAME: $MAXACCESS $VARIABLES_SIMPLE[(,)]"));
          dialog.Button(1020)->click();
        }
        dialog.Button(1)->click();
        return dialog.result();
      });
  ASSERT_NE(exporter, nullptr);

  const fs::path folder = exporttest::CompiledModules::Path("reports");
  fs::create_directories(folder);
  (void)profile.WriteString("Settings", "Custom Report Export Path", QString::fromStdString(folder.string()));
  listtest::ScriptedDialogs dialogs;
  dialogs.settingsAnswer = false;  // no question per file
  dialogs.settingsFolder = folder.string();
  ListExportEnvironment env;
  env.profile = &profile;
  env.dialogs = &dialogs;
  const listtest::FakeList list = listtest::FakeList::Selected({"KX-EXPORT-TEST-MIB", "KX-EXPORT-V1-MIB"});
  listtest::RunDriver(kListExportCustomReport, list, env, exporter.get());

  // Filled in by hand rather than taken from the dialog, so a wrong type, format or new-line flag
  // handed over by the dialog shows up as a difference.
  CCustomMIBRepTemplate objects, traps;
  objects.m_nNodeType = 3;
  traps.m_nNodeType = 9;
  objects.m_strFormat = traps.m_strFormat = "$NAME: $MAXACCESS $VARIABLES_SIMPLE[(,)]";
  objects.m_bAutoNewLine = traps.m_bAutoNewLine = 1;
  for (const char *module : {"KX-EXPORT-TEST-MIB", "KX-EXPORT-V1-MIB"}) {
    // A fresh generator for each module, while the run above used one exporter for both: anything
    // carried over from the first module would spoil the second comparison.
    CSmidb2CustomRep generator;
    std::string expected;
    ASSERT_EQ(generator.ExportModule(module, {&traps, &objects}, expected, std::string(module) + ".txt", 0),
              1);
    EXPECT_EQ(listtest::ReadFile(folder / (std::string(module) + ".txt")), expected) << module;
  }
  // Pins the literal text as well, since two equal texts could both be wrong. For a trap
  // $MAXACCESS stays as written, and the variables come out in parentheses with a comma between
  // them.
  EXPECT_NE(
      listtest::ReadFile(folder / "KX-EXPORT-V1-MIB.txt").find("kxV1Trap: $MAXACCESS (kxV1Count,kxV1Address)\r\n"),
      std::string::npos);
  // The clock is set for the whole process, so it is put back before other tests run.
  SetExportClock(nullptr);
}

// The same command driven with the mouse, as a user picks a type in the
// Node Types list: the report holds the objects the format names.
TEST(CustomReportCommandTest, TypeClickedWithTheMouseGivesAReportWithContent) {
  kx::docview::Profile profile(HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\Atlas"));
  CustomReportContext context;
  context.profile = &profile;
  context.message = [](QWidget *, const QString &, unsigned) { return 1; };
  std::unique_ptr<CustomReportExporter> exporter =
      RunCustomReportCommand(nullptr, context, [](CCustomMIBRepDlg &dialog) {
        // Shown first so that the list is laid out and the clicks land on visible widgets.
        dialog.show();
        QListWidget *types = dialog.NodeTypes();
        QListWidgetItem *objects = types->findItems("OBJECT-TYPE", Qt::MatchExactly).value(0);
        // value(0) gives null when the type is not listed; returning 0 then ends in the exporter
        // check below instead of a crash.
        if (!objects) return 0;
        // Item views take mouse input on their viewport, and visualItemRect is given in the
        // viewport's coordinates.
        QTest::mouseClick(types->viewport(), Qt::LeftButton, {}, types->visualItemRect(objects).center());
        QTest::mouseClick(dialog.EnableCheck(), Qt::LeftButton);
        dialog.FormatEdit()->setPlainText(QStringLiteral("object $NAME"));
        QTest::mouseClick(dialog.Button(1020), Qt::LeftButton);
        QTest::mouseClick(dialog.Button(1), Qt::LeftButton);
        return dialog.result();
      });
  ASSERT_NE(exporter, nullptr);

  const fs::path folder = exporttest::CompiledModules::Path("mouse");
  fs::create_directories(folder);
  (void)profile.WriteString("Settings", "Custom Report Export Path", QString::fromStdString(folder.string()));
  listtest::ScriptedDialogs dialogs;
  dialogs.settingsAnswer = false;
  dialogs.settingsFolder = folder.string();
  ListExportEnvironment env;
  env.profile = &profile;
  env.dialogs = &dialogs;
  const listtest::FakeList list = listtest::FakeList::Selected({"KX-EXPORT-TEST-MIB"});
  listtest::RunDriver(kListExportCustomReport, list, env, exporter.get());
  const std::string report = listtest::ReadFile(folder / "KX-EXPORT-TEST-MIB.txt");
  // Looks for the format's fixed word first: a report without any objects could still equal an
  // equally empty expected text.
  EXPECT_NE(report.find("object "), std::string::npos) << report;
  // Exactly what the generator gives for OBJECT-TYPE with that format.
  CCustomMIBRepTemplate expectedTemplate;
  expectedTemplate.m_nNodeType = 3;
  expectedTemplate.m_strFormat = "object $NAME";
  expectedTemplate.m_bAutoNewLine = 1;
  CSmidb2CustomRep generator;
  std::string expected;
  ASSERT_EQ(generator.ExportModule("KX-EXPORT-TEST-MIB", {&expectedTemplate}, expected,
                                   "KX-EXPORT-TEST-MIB.txt", 0),
            1);
  // The header's time line is written when each text is made: the second
  // may have turned between the two.
  const auto withoutTime = [](std::string text) {
    // This test runs without a fixed clock, so a header line such as "-- Monday, ... at 10:59:59"
    // becomes "-- TIME" in both texts. [^\r]* keeps the match within one line, leaving the rest of
    // the report to be compared exactly.
    return std::regex_replace(text, std::regex("\r\n-- [A-Z][a-z]+, [^\r]* at [0-9:]+\r\n"), "\r\n-- TIME\r\n");
  };
  EXPECT_EQ(withoutTime(report), withoutTime(expected));
}

}  // namespace
