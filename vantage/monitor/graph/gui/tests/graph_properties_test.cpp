// The series properties dialog: the next colour, the composed names over
// the real MIB corpus, the settings-ID history in the registry (with IDs
// that hold a backslash or nothing), the line-look rules, automatic naming
// and what OK hands back.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <QWindow>
#include <clocale>

#include "common/LayoutHistory.h"
#include "common/QueryMainWindow.h"
#include "common/RegistryIniFile.h"
#include "graphgui/GraphProperties.h"
#include "mib_test_support.h"
#include "query/AgentProfile.h"
#include "testsupport/compiled_locale.h"
#include "vantagecontrols/KxColorBtn.h"

namespace {

// The main window's agent box, as the dialog sees it.
class TestMainWindow : public IQueryMainWindow {
 public:
  // The fixture owns this box, and AgentAddressHistory hands out a plain pointer to it, so the
  // window must stay registered only while the fixture lives.
  TComboBoxHistory agents;
  IHistoryComboBox *AgentAddressHistory() override { return &agents; }
};

// Gives each test a registered main window with a known agent and an erased graph history. Without
// the erase, IDs saved by one test would show up in the ID lists and counts that another compares
// exactly.
class GraphPropertiesTest : public mibtest::MibTest {
 protected:
  void SetUp() override {
    MibTest::SetUp();
    // This agent is what a new series starts with, and it becomes the part before the colon in the
    // composed names.
    main_.agents.SetText("10.1.1.1");
    SetQueryMainWindow(&main_);
    TRegistryIniFile::VantageSettings().EraseSection("HistoryLists\\Graphs");
  }
  void TearDown() override {
    // The registration is a raw pointer to main_, so it is withdrawn while main_ still exists.
    SetQueryMainWindow(nullptr);
    MibTest::TearDown();
  }
  TestMainWindow main_;
};

TEST(GraphNextColor, TakesTheLeastUsedPaletteEntry) {
  const std::vector<COLORREF> &palette = GraphPalette();
  struct Case {
    const char *name;
    std::vector<COLORREF> used;
    COLORREF expected;
  };
  // The palette holds gray twice, so using every entry once counts gray as two and each other
  // colour as one. The lowest count is then shared, and the earliest entry, red, wins again.
  std::vector<COLORREF> everyOnce(palette.begin(), palette.end());
  std::vector<COLORREF> allButYellowTwice = everyOnce;
  // Leaving out the last entry, yellow, gives it a count of one while the others reach two, and
  // gray four. Yellow is chosen although it stands last, so the count goes before the position.
  allButYellowTwice.insert(allButYellowTwice.end(), palette.begin(), palette.end() - 1);
  // Colours are COLORREF values with red in the lowest byte: 0x000000FF is red and 0x00FF0000 is
  // blue.
  const Case cases[] = {
      {"none", {}, 0x000000FF},
      {"one red", {0x000000FF}, 0x00FF0000},
      {"red and blue", {0x000000FF, 0x00FF0000}, 0x00008000},
      {"every entry once (gray twice)", everyOnce, 0x000000FF},
      {"all but yellow used twice", allButYellowTwice, 0x0000FFFF},
      {"a colour outside the palette counts for none", {0x00123456}, 0x000000FF},
  };
  for (const Case &c : cases) EXPECT_EQ(GetNextNewColor(c.used), c.expected) << c.name;
  // Two gray series count for both gray entries: the first gray is skipped
  // like the second once every other colour is used once.
  std::vector<COLORREF> grays = {0x000000FF, 0x00FF0000, 0x00008000, 0x00FFFF00,
                                 0x00000000, 0x00808080, 0x00808080};
  // Five colours count one and gray counts two, which leaves fuchsia and yellow at zero. Fuchsia
  // comes first in the palette, so it is the one returned.
  EXPECT_EQ(GetNextNewColor(grays), 0x00FF00FFu);
}

TEST(GraphLineLook, ShapeAndWidthExcludeEachOther) {
  TGraphLineLook look;
  // Each call takes the look left by the one before, so the order matters: a width above 1 forces
  // a solid line and locks the shape, and going back to 1 unlocks it before a dash is chosen.
  look = GraphLookAfterWidth(look, 3);
  EXPECT_EQ(look.shape, GPS_SHAPE_SOLID);
  EXPECT_FALSE(look.shapeEnabled);
  look = GraphLookAfterWidth(look, 1);
  EXPECT_TRUE(look.shapeEnabled);
  look = GraphLookAfterShape(look, GPS_SHAPE_DASH);
  EXPECT_EQ(look.width, 1);
  EXPECT_FALSE(look.widthEnabled);
  // Only a solid line may be wider than 1, so returning to solid is what frees the width again.
  look = GraphLookAfterShape(look, GPS_SHAPE_SOLID);
  EXPECT_TRUE(look.widthEnabled);
}

TEST(GraphScales, TextsAndFactors) {
  const std::vector<std::string> texts = GraphScaleTexts('.');
  // The thirteen entries are powers of ten, entry i standing for 10^(i-6): entry 0 is 0.000001,
  // entry 5 is 0.1, entry 6 is 1.0 and entry 12 is 1000000.0.
  ASSERT_EQ(texts.size(), 13u);
  EXPECT_EQ(texts.front(), "0.000001");
  EXPECT_EQ(texts[5], "0.1");
  EXPECT_EQ(texts[kGraphDefaultScaleIndex], "1.0");
  EXPECT_EQ(texts.back(), "1000000.0");
  EXPECT_EQ(GraphScaleTexts(',')[1], "0,00001");
  EXPECT_DOUBLE_EQ(GraphScaleFactor(kGraphDefaultScaleIndex), 1.0);
  EXPECT_DOUBLE_EQ(GraphScaleFactor(12), 1000000.0);
  // An index beyond the list gives the neutral factor 1.0, so a series is left unscaled.
  EXPECT_DOUBLE_EQ(GraphScaleFactor(99), 1.0);
}

// The scale texts take the separator asked for whatever the C library's
// locale (under a comma locale the list asked with '.' held commas), and a
// text reads back with that separator.
TEST(GraphScales, TextsFollowTheSeparatorAskedForUnderACommaLocale) {
  // The name is copied into a string because a later setlocale call may overwrite the buffer that
  // the returned pointer refers to.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  std::vector<std::string> dots, commas;
  {
    kxtest::CompiledLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.Ok());
    // An empty name makes the C library take its locale from the environment. Both lists are built
    // while that locale is active, and the checks run after the earlier one is back.
    ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
    dots = GraphScaleTexts('.');
    commas = GraphScaleTexts(',');
  }
  std::setlocale(LC_ALL, before.c_str());
  ASSERT_EQ(dots.size(), 13u);
  EXPECT_EQ(dots.front(), "0.000001");
  EXPECT_EQ(dots.back(), "1000000.0");
  EXPECT_EQ(commas[3], "0,001");
  for (size_t i = 0; i < dots.size(); ++i) {
    EXPECT_DOUBLE_EQ(GraphScaleFromText(dots[i], '.'), GraphScaleFactor(static_cast<int>(i))) << dots[i];
    EXPECT_DOUBLE_EQ(GraphScaleFromText(commas[i], ','), GraphScaleFactor(static_cast<int>(i))) << commas[i];
  }
  // Text that is no number with the given separator falls back on 1.0; a comma text read with '.'
  // does not become 1.5.
  EXPECT_DOUBLE_EQ(GraphScaleFromText("", '.'), 1.0);
  EXPECT_DOUBLE_EQ(GraphScaleFromText("1,5", '.'), 1.0);
}

TEST_F(GraphPropertiesTest, ComposedNamesFromTheMibDatabase) {
  MIBTEST_REQUIRE_CORPUS();
  mibtest::LoadAll();
  struct Case {
    const char *object, *index;
    std::string expected;
    std::string type;
  };
  // A trailing dot on the object is dropped. Where only a leading part of the OID is known, that
  // part is named and the rest stays numeric, as in system.99999. Text that is no OID gives an
  // empty name. An empty type means that the syntax is not checked for that case.
  const Case cases[] = {
      {"1.3.6.1.2.1.2.2.1.10", "3", "10.1.1.1:ifEntry.ifInOctets.3", "cntr32"},
      {"1.3.6.1.2.1.2.2.1.10", "", "10.1.1.1:ifEntry.ifInOctets", "cntr32"},
      {"1.3.6.1.2.1.2.2.1.10.", "", "10.1.1.1:ifEntry.ifInOctets", "cntr32"},
      {"1.3.6.1.2.1.1.3", "0", "10.1.1.1:system.sysUpTime.0", "timeticks"},
      {"1.3.6.1.2.1.1.99999", "4", "10.1.1.1:mib-2.system.99999.4", ""},
      {"not an oid", "", "", ""},
  };
  for (const Case &c : cases) {
    uint32_t syntax = 0;
    EXPECT_EQ(ComposeGraphSeriesName("10.1.1.1", c.object, c.index, &syntax), c.expected) << c.object;
    if (!c.type.empty()) {
      EXPECT_EQ(MapSyntax(syntax), c.type) << c.object;
    }
  }
  // No module loaded: no leading part is known.
  mibtest::LoadOnly({});
  const std::string unknown = ComposeGraphSeriesName("10.1.1.1", "1.3.6.1.4.1.99999.1", "");
  EXPECT_TRUE(unknown == " - 1.3.6.1.4.1.99999.1" || unknown.rfind("10.1.1.1:", 0) == 0) << unknown;
}

TEST_F(GraphPropertiesTest, SyntaxTexts) {
  const std::pair<uint32_t, const char *> cases[] = {{0, "<Not available>"}, {2, "int32"},
                                                     {48, "Sequence of"},    {65, "cntr32"},
                                                     {70, "cntr64"},         {129, "<Not available>"}};
  for (const auto &[code, text] : cases) EXPECT_EQ(MapSyntax(code), text) << code;
}

TEST_F(GraphPropertiesTest, SettingsIdsAreOneKeyEachAndNeverEmpty) {
  TGraphSettingsId s;
  s.agent = "10.9.9.9";
  s.object = "1.3.6.1.2.1.2.2.1.10";
  s.index = "2";
  s.normalize = 2;
  ASSERT_TRUE(SaveGraphSettingsId("router\\if2", s));
  // An empty ID is refused, since it would name no key of its own below the Graphs section.
  EXPECT_FALSE(SaveGraphSettingsId("", s));
  // A percent sign must survive too, because the key names use it to escape the backslash as %5C.
  ASSERT_TRUE(SaveGraphSettingsId("cpu%load", s));
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  // The backslash names no key "router" with a key "if2" below it.
  EXPECT_FALSE(ini.ValueExists("HistoryLists\\Graphs\\router\\if2", "Objetct"));
  // "Objetct" is the value name as it is stored, so the spelling has to match the saved settings
  // exactly.
  EXPECT_TRUE(ini.ValueExists("HistoryLists\\Graphs\\router%5Cif2", "Objetct"));
  const std::vector<std::string> ids = GraphSettingsIds();
  EXPECT_EQ(ids, (std::vector<std::string>{"cpu%load", "router\\if2"}));
  const TGraphSettingsId back = LoadGraphSettingsId("router\\if2");
  EXPECT_EQ(back.agent, "10.9.9.9");
  EXPECT_EQ(back.object, s.object);
  EXPECT_EQ(back.index, "2");
  EXPECT_EQ(back.normalize, 2);
  // The last ID is the one saved last. Loading router\if2 just before has not changed it.
  EXPECT_EQ(ini.ReadString("HistoryLists\\Graphs", "LastProperty", ""), "cpu%load");
  // A missing ID gives the defaults.
  const TGraphSettingsId missing = LoadGraphSettingsId("none");
  EXPECT_EQ(missing.agent, "0.0.0.0");
  EXPECT_TRUE(missing.object.empty());
  EXPECT_EQ(missing.normalize, 0);
}

// Under a locale whose decimal separator is no Latin-1 character (Arabic,
// with Arabic-Indic digits too), OK keeps the factor of the chosen scale
// (it became 1.0: the list's texts did not read back in that locale).
TEST_F(GraphPropertiesTest, OkKeepsTheChosenScaleUnderAnArabicLocale) {
  const QLocale before;
  QLocale::setDefault(QLocale(QStringLiteral("ar_EG")));
  {
    // The inner block destroys the dialog before the default locale is put back, so the dialog
    // lives wholly under the Arabic one.
    TFormGraphProperties dialog;
    dialog.PropFormStyle = GPFS_NEW;
    dialog.show();
    // These entries stand for 100, 0.001 and 1000000. None of them is 1.0, so a fallback to the
    // neutral factor cannot pass unnoticed.
    for (int index : {8, 3, 12}) {
      dialog.ComboBoxScale->setCurrentIndex(index);
      dialog.ApplyChanges();
      EXPECT_EQ(dialog.GraphPropertyScaleIndex, index);
      EXPECT_DOUBLE_EQ(dialog.GraphPropertyScale, GraphScaleFactor(index)) << index;
    }
  }
  QLocale::setDefault(before);
}

TEST_F(GraphPropertiesTest, NewSeriesComposesItsNameAndOkHandsEverythingBack) {
  MIBTEST_REQUIRE_CORPUS();
  mibtest::LoadAll();
  TFormGraphProperties dialog;
  dialog.PropFormStyle = GPFS_NEW;
  // Red counts as used, so the colour button offers blue, the next palette entry.
  dialog.FUsedColors = {0x000000FF};
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Graph Properties");
  EXPECT_EQ(dialog.KxColorButtonColor->Color(), 0x00FF0000u);
  EXPECT_EQ(dialog.ComboBoxRSnmpAgent->currentText(), "10.1.1.1");
  dialog.EditObject->setEditText("1.3.6.1.2.1.2.2.1.10");
  // Real key events go to the index field, and the name is recomposed from agent, object and index
  // without any further call.
  QTest::keyClicks(dialog.EditIndex, "3");
  EXPECT_EQ(dialog.SeriesName(), "10.1.1.1:ifEntry.ifInOctets.3");
  EXPECT_EQ(dialog.EditType->text(), "cntr32");
  dialog.ComboBoxNormalize->setCurrentIndex(2);
  // List positions are not the values themselves: scale entry 8 is the factor 100, and width entry
  // 2 is three points.
  dialog.ComboBoxScale->setCurrentIndex(8);
  dialog.ComboBoxWidth->setCurrentIndex(2);
  // The dialog is a local object, so its fields can still be read after OK has closed it.
  QTest::mouseClick(dialog.ButtonOk, Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.ap->sFAgentAddress, "10.1.1.1");
  EXPECT_EQ(dialog.sObject, "1.3.6.1.2.1.2.2.1.10");
  EXPECT_EQ(dialog.sIndex, "3");
  EXPECT_EQ(dialog.GraphPropertyNormalize, GPS_NORM_DELTA_DIV_SECOND);
  EXPECT_EQ(dialog.GraphPropertyScaleIndex, 8);
  EXPECT_DOUBLE_EQ(dialog.GraphPropertyScale, 100.0);
  EXPECT_EQ(dialog.GraphPropertyWidth, 3u);
  EXPECT_EQ(dialog.GraphPropertyColor, 0x00FF0000u);
  // The name is now a settings ID with the dialog's values.
  const TGraphSettingsId saved = LoadGraphSettingsId("10.1.1.1:ifEntry.ifInOctets.3");
  EXPECT_EQ(saved.object, "1.3.6.1.2.1.2.2.1.10");
  EXPECT_EQ(saved.index, "3");
  EXPECT_EQ(saved.normalize, 2);
  EXPECT_EQ(GraphLastSettingsId(), "10.1.1.1:ifEntry.ifInOctets.3");
}

TEST_F(GraphPropertiesTest, ShapeAndWidthListsFollowEachOther) {
  TFormGraphProperties dialog;
  dialog.show();
  // The shape constants double as positions in the shape list. The choice reaches
  // GraphPropertyShape at once, without OK.
  dialog.ComboBoxShape->setCurrentIndex(GPS_SHAPE_DASH);
  EXPECT_EQ(dialog.ComboBoxWidth->currentText(), "1pt");
  EXPECT_FALSE(dialog.ComboBoxWidth->isEnabled());
  EXPECT_EQ(dialog.GraphPropertyShape, GPS_SHAPE_DASH);
  // Solid has to come back before a wider line is chosen, because the width list is disabled while
  // the dash is selected.
  dialog.ComboBoxShape->setCurrentIndex(GPS_SHAPE_SOLID);
  EXPECT_TRUE(dialog.ComboBoxWidth->isEnabled());
  dialog.ComboBoxWidth->setCurrentIndex(2);
  EXPECT_EQ(dialog.ComboBoxShape->currentText(), "Solid");
  EXPECT_FALSE(dialog.ComboBoxShape->isEnabled());
  EXPECT_EQ(dialog.GraphPropertyWidth, 3u);
}

TEST_F(GraphPropertiesTest, TypedNameSurvivesObjectChanges) {
  MIBTEST_REQUIRE_CORPUS();
  mibtest::LoadAll();
  TFormGraphProperties dialog;
  dialog.show();
  dialog.EditObject->setEditText("1.3.6.1.2.1.2.2.1.10");
  ASSERT_TRUE(dialog.bAutoComposeName());
  // Selecting the composed name first makes the typed keys replace it; otherwise they would be
  // added to it.
  dialog.ComboBoxPropertyName->lineEdit()->selectAll();
  // Typed keys reach the box, which hands them to its line edit itself.
  QTest::keyClicks(dialog.ComboBoxPropertyName, "uplink");
  EXPECT_FALSE(dialog.bAutoComposeName());
  // An index change would normally recompose the name. Typing has switched that off, so "uplink"
  // stays.
  dialog.EditIndex->setText("5");
  EXPECT_EQ(dialog.SeriesName(), "uplink");
}

TEST_F(GraphPropertiesTest, EditShowsTheSeriesAndClearingKeepsOnlyTheCurrentId) {
  TGraphSettingsId s;
  s.object = "1.3.6.1.2.1.1.3";
  ASSERT_TRUE(SaveGraphSettingsId("mem", s));
  ASSERT_TRUE(SaveGraphSettingsId("disk", s));
  TFormGraphProperties dialog;
  // In edit style the dialog shows the values put into its fields before show(), so the series'
  // own agent appears rather than the main window's.
  dialog.PropFormStyle = GPFS_EDIT;
  dialog.ap->sFAgentAddress = "192.0.2.7";
  dialog.SetSeriesName("cpu");
  dialog.GraphPropertyColor = 0x00008000;
  dialog.GraphPropertyShape = GPS_SHAPE_DOT;
  dialog.GraphPropertyWidth = 1;
  dialog.GraphPropertyScaleIndex = 9;
  dialog.GraphPropertyNormalize = GPS_NORM_DELTA;
  dialog.sObject = "1.3.6.1.2.1.1.3";
  dialog.sIndex = "0";
  dialog.show();
  EXPECT_EQ(dialog.SeriesName(), "cpu");
  EXPECT_EQ(dialog.ComboBoxRSnmpAgent->currentText(), "192.0.2.7");
  EXPECT_EQ(dialog.EditObject->currentText(), "1.3.6.1.2.1.1.3");
  EXPECT_EQ(dialog.EditIndex->text(), "0");
  EXPECT_EQ(dialog.KxColorButtonColor->Color(), 0x00008000u);
  EXPECT_EQ(dialog.ComboBoxShape->currentText(), "Dot");
  // The dot shape loaded from the series locks the width just as a choice by hand does.
  EXPECT_FALSE(dialog.ComboBoxWidth->isEnabled());
  EXPECT_EQ(dialog.ComboBoxScale->currentIndex(), 9);
  EXPECT_EQ(dialog.ComboBoxNormalize->currentText(), "Delta/Int");
  // Only "mem" and "disk" are listed: "cpu" is the name of the series being edited and has not
  // been saved as an ID yet.
  EXPECT_EQ(dialog.ComboBoxPropertyName->count(), 2);
  QTest::mouseClick(dialog.ClearButton, Qt::LeftButton);
  // Clearing drops both stored IDs and writes the current name, so "cpu" becomes an ID here for
  // the first time, and also the last one used.
  EXPECT_EQ(GraphSettingsIds(), std::vector<std::string>{"cpu"});
  EXPECT_EQ(GraphLastSettingsId(), "cpu");
  EXPECT_EQ(dialog.SeriesName(), "cpu");
}

}  // namespace
