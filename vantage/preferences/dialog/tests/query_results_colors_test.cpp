// The "QRColors" page: the item list, the sample runs a choice or a click
// highlights, the colour and style buttons, Default, and scheme files in
// both forms checked with xmllint and Python's configparser.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <QWindow>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "PrefDialogTestSupport.h"
#include "prefdialog/FormPreferences.h"
#include "prefdialog/QueryResultsColorsPage.h"
#include "quill/quill.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/peers.h"
#include "vantagecontrols/KxColorBtn.h"
#include "vantagecontrols/QLogView.h"

namespace {

namespace fs = std::filesystem;

// Fixture that gives each test a fresh store and a form built on it, with the "QRColors" page
// picked and both confirmations answered yes. The file dialog is replaced by a lambda returning
// chosen_, so Load and Save drive the page's own button handlers without user input. Edits made
// through the page or Model() stay in the form's model; the store sees colours and styles only
// after OKBtnClick.
class QueryResultsColors : public ::testing::Test {
 protected:
  void SetUp() override {
    smiUINT32 a, b, c, d, e;
    ASSERT_EQ(SnmpStartup(&a, &b, &c, &d, &e), SNMPAPI_SUCCESS);
    ASSERT_EQ(QuillInit(), 1);
    store_ = std::make_unique<TPreferencesDlg>(environment_);
    TPreferencesDialogServices services;
    // The lambda reads chosen_ when it is called, not when it is built, so a test can name another
    // file before each click. It captures this, so the services must not be used after the fixture
    // is gone.
    services.schemeFileDialog = [this](bool, const std::string &, const std::string &) { return chosen_; };
    services.confirmOldFormatLoad = [](const std::string &) { return true; };
    services.confirmOldFormatSave = [](std::string &) { return true; };
    form_ = std::make_unique<TFormPreferences>(*store_, services);
    form_->SelectPage("QRColors");
    form_->show();
    form_->SelectPage("QRColors");
    page_ = form_->ColorsPage();
  }
  // Undoes SetUp in reverse order. The form was built on *store_, so it has to go before the
  // store, and both go before the Quill and SNMP libraries are closed.
  void TearDown() override {
    form_.reset();
    store_.reset();
    QuillCleanup();
    SnmpCleanup();
  }
  TQueryResultsColorsModel &Model() { return form_->Colors(); }
  // Picks an entry as a user would. setCurrentIndex does not emit activated(), which Qt reserves
  // for user interaction, so the signal is sent by hand. A failed ASSERT here leaves only this
  // helper, and the calling test runs on.
  void Choose(const QString &text) {
    QComboBox *combo = page_->ComboBoxSelectColor();
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
  std::string Path(const std::string &name) { return temp_.Path(name).string(); }
  void Load(const std::string &path) {
    chosen_ = path;
    page_->LoadClick();
  }
  void Save(const std::string &path) {
    chosen_ = path;
    page_->SaveClick();
  }

  // Members are destroyed in reverse order of declaration, so the temporary environment outlives
  // everything declared below it.
  kxtest::TempEnvironment temp_;
  preftest::TTestEnvironment environment_;
  std::unique_ptr<TPreferencesDlg> store_;
  std::unique_ptr<TFormPreferences> form_;
  // Borrowed from form_ in SetUp; not to be used once TearDown has reset the form.
  TQueryResultsColorsPage *page_ = nullptr;
  std::optional<std::string> chosen_;
};

TEST_F(QueryResultsColors, ListHoldsTheItemsWithProtocolBeforeOperation) {
  QComboBox *combo = page_->ComboBoxSelectColor();
  ASSERT_EQ(combo->count(), 14);
  EXPECT_EQ(combo->itemText(9), "Protocol");
  // The item number kept as data differs from the row: row 9 holds item 11. Code that maps a row
  // to an item has to go through itemData.
  EXPECT_EQ(combo->itemData(9).toInt(), 11);
  EXPECT_EQ(combo->itemText(10), "Operation stage");
  EXPECT_EQ(combo->currentText(), "Query separator");
  EXPECT_EQ(QueryResultsSampleLines().size(), 17u);
}

// One list entry with the sample line and text that choosing it must highlight.
struct THighlightCase {
  const char *item;
  int line;
  std::string text;  // the highlighted text ("" for a whole line)
};

TEST_F(QueryResultsColors, ChoosingAnItemHighlightsItsSampleRun) {
  const THighlightCase cases[] = {
      {"Protocol", 9, "SNMPv1 "},
      {"Transport", 8, "127.0.0.1 "},
      {"General", 8, "Local address: "},
      {"Module identity", 16, "RFC1213-MIB"},
      {"OID", 1, "sysObjectID.0 "},
      {"Query separator", 0, ""},
      {"Error", 7, ""},
      {"Operation stage", 10, ""},
  };
  for (const THighlightCase &c : cases) {
    Choose(c.item);
    const TSampleHighlight &h = Model().Highlight();
    EXPECT_EQ(h.line, c.line) << c.item;
    if (c.text.empty()) {
      EXPECT_EQ(h.start, 0);
      // A whole-line highlight runs from 0 to 1000, an end far beyond the text rather than the
      // line's real length.
      EXPECT_EQ(h.end, 1000);
    } else {
      // The end is exclusive, so end - start is the run's length. Trailing blanks belong to the
      // run: "SNMPv1 " counts 7 characters.
      EXPECT_EQ(QueryResultsSampleLines()[h.line].text.substr(h.start, h.end - h.start), c.text) << c.item;
    }
  }
  // The extended run of line 3 is its bracketed hex.
  Choose("Extended value");
  const TSampleHighlight &h = Model().Highlight();
  EXPECT_EQ(QueryResultsSampleLines()[3].text.substr(h.start, 1), "[");
}

// What the sample shows highlighted is the run of the entry the list shows:
// when the page is shown again, after Default and after a choice.
TEST_F(QueryResultsColors, TheSampleHighlightsTheRunOfTheListedItem) {
  // Reads the selection from the preview control itself, not from the model, as line, position,
  // line, position. No selection gives an empty vector, which equals none of the expected ones.
  auto shown = [this] {
    int l1 = -1, p1 = -1, l2 = -1, p2 = -1;
    if (!page_->Preview()->GetSelection(l1, p1, l2, p2)) return std::vector<int>{};
    return std::vector<int>{l1, p1, l2, p2};
  };
  const std::vector<int> separator{0, 0, 0, 1000};
  EXPECT_EQ(shown(), separator) << "first showing";
  Choose("Value");
  EXPECT_EQ(shown()[0], 1);
  form_->CancelBtnClick();
  form_->show();
  form_->SelectPage("QRColors");
  ASSERT_EQ(page_->ComboBoxSelectColor()->currentText(), "Query separator");
  EXPECT_EQ(shown(), separator) << "showing again after another choice";
  page_->ClickSample(11, 2);  // "User profile name: ", not the sample run of General
  ASSERT_EQ(page_->ComboBoxSelectColor()->currentText(), "General");
  QTest::mouseClick(form_->DefaultBtn(), Qt::LeftButton);
  // Read only after the Default click, so the check is that preview and model agree afterwards,
  // whichever run of "General" that is.
  const TSampleHighlight &h = Model().Highlight();
  EXPECT_EQ(shown(), (std::vector<int>{h.line, h.start, h.line, h.end})) << "after Default";
}

TEST_F(QueryResultsColors, ClickingTheSampleSelectsTheRunUnderTheMouse) {
  // Position 500 lies beyond the text but still within the last run, which spans 18 to 1000, so
  // the click selects that run.
  page_->ClickSample(9, 500);  // right of the last run
  EXPECT_EQ(Model().Highlight().line, 9);
  EXPECT_EQ(Model().Highlight().start, 18);
  EXPECT_EQ(Model().Highlight().end, 1000);
  EXPECT_EQ(page_->ComboBoxSelectColor()->currentText(), "Protocol");
  EXPECT_TRUE(page_->ColorButton()->isEnabled());
  page_->ClickSample(8, 2);
  EXPECT_EQ(page_->ComboBoxSelectColor()->currentText(), "General");
  // Line -1 stands for a click that met no text. Nothing is shown then: item 0, no list entry, and
  // the colour and style buttons disabled, with the colour button turned white.
  page_->ClickSample(-1, 0);  // no text hit
  EXPECT_EQ(Model().ShownItem(), 0);
  EXPECT_EQ(page_->ComboBoxSelectColor()->currentIndex(), -1);
  EXPECT_FALSE(page_->ColorButton()->isEnabled());
  EXPECT_EQ(page_->ColorButton()->Color(), 0xFFFFFFu);
  EXPECT_FALSE(page_->StyleButton(0)->isEnabled());
}

// Buttons 0, 1 and 2 stand for bold, italic and underline. Each click flips one bit and leaves the
// others: "Value" goes from none to bold, bold and underline, underline, then underline and
// italic.
TEST_F(QueryResultsColors, StyleButtonsToggleTheirOwnBits) {
  Choose("Value");
  page_->StyleButton(0)->click();
  EXPECT_EQ(Model().Style(qrciValue), fsBold);
  page_->StyleButton(2)->click();
  EXPECT_EQ(Model().Style(qrciValue), fsBold | fsUnderline);
  page_->StyleButton(0)->click();
  EXPECT_EQ(Model().Style(qrciValue), fsUnderline);
  page_->StyleButton(1)->click();
  EXPECT_EQ(Model().Style(qrciValue), fsUnderline | fsItalic);
  // Choosing another item shows its own styles.
  Choose("Operation stage");
  // "Operation stage" is bold by default, so its bold button is down, while the underline just
  // given to "Value" must not show here.
  EXPECT_TRUE(page_->StyleButton(0)->isChecked());
  EXPECT_FALSE(page_->StyleButton(2)->isChecked());
  // The colour button edits the shown item; OK commits.
  page_->ColorButton()->SetColor(0x00AA00);
  emit page_->ColorButton()->OnColorChange(page_->ColorButton());
  EXPECT_EQ(Model().Color(qrciOperation), 0x00AA00);
  // The model already has the new colour while the store still holds the old one. Only OK copies
  // it over.
  EXPECT_EQ(store_->nQueryResultsColorOperation(), clWindowText);
  form_->OKBtnClick();
  EXPECT_EQ(store_->nQueryResultsColorOperation(), 0x00AA00);
  EXPECT_EQ(store_->nQueryResultsStyleValue(), fsUnderline | fsItalic);
}

TEST_F(QueryResultsColors, DefaultRestoresTheItemTableAndFont) {
  Choose("Error");
  page_->StyleButton(1)->click();
  // SetColor works on the shown item, so "Error" has to be chosen first.
  Model().SetColor(0x123456);
  Model().SetFont("DejaVu Serif", 15);
  QTest::mouseClick(form_->DefaultBtn(), Qt::LeftButton);
  EXPECT_EQ(Model().Color(qrciError), clRed);
  EXPECT_EQ(Model().Style(qrciError), 0);
  EXPECT_EQ(Model().Style(qrciOperation), fsBold);
  EXPECT_EQ(page_->FontLabel()->text(), "MS Sans Serif, 10");
  // Default resets values, not the choice: the list stays on "Error".
  EXPECT_EQ(Model().ShownItem(), qrciError);
}

// A size held as a negative pixel height shows as its absolute value, also
// the least one a stored setting can hold.
TEST_F(QueryResultsColors, TheFontLabelShowsTheSizesAbsoluteValue) {
  // INT32_MIN is the edge case: its absolute value, 2147483648, does not fit in int32_t, so the
  // label has to be computed in a wider type.
  const struct {
    int32_t size;
    const char *label;
  } cases[] = {{13, "Courier, 13"}, {-13, "Courier, 13"}, {INT32_MIN, "Courier, 2147483648"}};
  for (const auto &c : cases) {
    store_->SetTmpLogFont({"Courier", c.size, clNavy});
    EXPECT_EQ(Model().FontLabel(), c.label) << c.size;
  }
}

TEST_F(QueryResultsColors, XmlSchemeRoundTripsAndPassesXmllint) {
  ASSERT_TRUE(kxtest::RequireTool("xmllint"));
  Choose("Syntax");
  Model().SetColor(0x0A0B0C);
  page_->StyleButton(0)->click();
  Model().SetFont("DejaVu Sans Mono", 12);
  const std::string path = Path("scheme.qcsx");
  Save(path);
  ASSERT_TRUE(environment_.messages.empty());
  EXPECT_EQ(kxtest::RunCommand({kxtest::FindTool("xmllint"), "--noout", path}, 20000), 0);
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("<korinex_vantage_query_results_color_scheme"), std::string::npos);
  EXPECT_NE(text.find("<bold>true</bold>"), std::string::npos);
  // The writer's temporary file is named after the target plus the process id, and must be gone
  // after a successful save.
  EXPECT_FALSE(fs::exists(path + ".tmp~" + std::to_string(getpid())));
  // Default wipes the edited values from the model first, so what is checked after Load can only
  // have come from the file.
  QTest::mouseClick(form_->DefaultBtn(), Qt::LeftButton);
  Load(path);
  EXPECT_EQ(Model().Color(qrciSyntax), 0x0A0B0C);
  EXPECT_EQ(Model().Style(qrciSyntax), fsBold);
  EXPECT_EQ(page_->FontLabel()->text(), "DejaVu Sans Mono, 12");
  // Window text is saved resolved: reloading gives a plain colour.
  EXPECT_EQ(Model().Color(qrciNumber), 0);
}

TEST_F(QueryResultsColors, IniSchemeRoundTripsAndReadsWithConfigparser) {
  ASSERT_TRUE(kxtest::RequireTool("python3"));
  Choose("Module identity");
  page_->StyleButton(2)->click();
  const std::string path = Path("old.qcs");
  Save(path);
  ASSERT_TRUE(environment_.messages.empty());
  std::string out;
  // configparser lowercases keys unless optionxform is replaced. With str they keep their case, so
  // the script can look them up and print them as written.
  const std::string script =
      "import configparser,sys\n"
      "c=configparser.ConfigParser()\nc.optionxform=str\nc.read(sys.argv[1])\n"
      "s=c['VantageQueryResultsColorScheme']\n"
      "print(s['FontName'],s['FontSize'],s['ColorNumber'],s['StyleOperation'],s['StyleModule'],len(s))\n"
      "print(list(s)[2],list(s)[15],list(s)[29])\n";
  ASSERT_EQ(kxtest::RunCommand({kxtest::FindTool("python3"), "-c", script, path}, 20000, &out), 0);
  // The 30 keys are 2 for the font, 14 colours at positions 2 to 15 and 14 styles at 16 to 29, so
  // the three printed names pin the ends of those blocks. -16777208 is clWindowText stored
  // unresolved, unlike in the XML form; style 1 is bold and 4 is underline.
  EXPECT_EQ(out, "MS Sans Serif 10 -16777208 1 4 30\nColorMarker ColorModule StyleModule\n");
  QTest::mouseClick(form_->DefaultBtn(), Qt::LeftButton);
  Load(path);
  EXPECT_EQ(Model().Style(qrciModule), fsUnderline);
  EXPECT_EQ(Model().Color(qrciNumber), clWindowText);
}

TEST_F(QueryResultsColors, BrokenAndMissingFilesAreReported) {
  const std::string missing = Path("missing.qcsx");
  Load(missing);
  ASSERT_EQ(environment_.messages.size(), 1u);
  EXPECT_EQ(environment_.messages[0].second, "Can not open file " + missing + ".");

  // Only comments in "colors": the error, with the font already taken.
  const std::string broken = Path("broken.qcsx");
  // The unnamed stream is destroyed at the end of the statement, so the file is flushed and closed
  // before Load opens it.
  std::ofstream(broken)
      << "<?xml version=\"1.0\"?><korinex_vantage_query_results_color_scheme version=\"1.0\">"
         "<general/><font><name>Courier 10 Pitch</name><size>13</size></font>"
         "<colors><!-- none --></colors></korinex_vantage_query_results_color_scheme>";
  Load(broken);
  ASSERT_EQ(environment_.messages.size(), 2u);
  EXPECT_EQ(environment_.messages[1].second, "Error loading file " + broken + ".");
  EXPECT_EQ(page_->FontLabel()->text(), "Courier 10 Pitch, 13");

  // The parent folder is never created, so the file cannot be opened for writing.
  const std::string unwritable = Path("no-such-folder") + "/scheme.qcsx";
  Save(unwritable);
  ASSERT_EQ(environment_.messages.size(), 3u);
  EXPECT_EQ(environment_.messages[2].second, "Error occured while writing into file" + unwritable + ".");
}

// A save killed in the middle of its write (here by the signal of a
// file-size limit it runs into) leaves the earlier scheme as it was in both
// forms, and what it left beside it goes with the next save.
TEST_F(QueryResultsColors, ASaveKilledMidwayKeepsTheEarlierSchemeAndLeavesNothingBehind) {
  // A folder of its own, so that the listing below holds nothing but what the writers put there.
  const fs::path folder = temp_.Path("schemes");
  ASSERT_TRUE(fs::create_directory(folder));
  const std::pair<const char *, std::function<bool(const std::string &)>> writers[] = {
      {"scheme.qcsx", [&](const std::string &path) { return store_->SaveQueryResultsColorScheme(path); }},
      {"scheme.qcs", [&](const std::string &path) { return Model().WriteIniScheme(path); }},
  };
  for (const auto &[name, write] : writers) {
    const std::string path = (folder / name).string();
    ASSERT_TRUE(write(path)) << name;
    std::ifstream in(path, std::ios::binary);
    const std::string before((std::istreambuf_iterator<char>(in)), {});
    in.close();
    ASSERT_TRUE(kxtest::KilledAtFileSizeLimit(32, [&] { (void)write(path); })) << name;
    in.open(path, std::ios::binary);
    // Compared inside EXPECT_TRUE so that a failure does not print both files' contents.
    EXPECT_TRUE(std::string((std::istreambuf_iterator<char>(in)), {}) == before) << name;
    in.close();
    ASSERT_TRUE(write(path)) << name;
    std::vector<std::string> entries;
    for (const auto &entry : fs::directory_iterator(folder)) entries.push_back(entry.path().filename());
    // Exactly one entry may remain: neither the killed save's leftover nor the new save's own
    // temporary file.
    EXPECT_EQ(entries, std::vector<std::string>{name});
    // Empties the folder for the next form, whose listing would otherwise hold two names.
    fs::remove(path);
  }
}

// A colour element and a font size as written in the file, with the colour, style and size
// expected for "Value" after loading.
struct TXmlValueCase {
  const char *colorElement;
  const char *fontSize;
  int32_t color;
  uint8_t style;
  int32_t size;
};

TEST_F(QueryResultsColors, XmlValuesThatNoScreenCanTakeFallBack) {
  // Names and booleans ignore case, and 1 counts as true. Colours -5 and 99999999999 fall back to
  // 0, and sizes 0, -12 and 99999999 to 14. An unknown name is skipped and the next element still
  // read. All cases load into the same model, so the second also shows that the first one's bold
  // and italic do not linger when the file leaves them out.
  const TXmlValueCase cases[] = {
      {"<color><name>VALUE</name><color_rgb>255</color_rgb><bold>TRUE</bold><italic>1</italic></color>", "0",
       255, fsBold | fsItalic, 14},
      {"<color><name>value</name><color_rgb>-5</color_rgb><underline>false</underline></color>", "-12", 0, 0,
       14},
      {"<color><name>value</name><color_rgb>99999999999</color_rgb><strikeout>0</strikeout></color>",
       "99999999", 0, 0, 14},
      {"<color><name>nothing</name><color_rgb>7</color_rgb></color><color><name>value</name>"
       "<color_rgb>8</color_rgb></color>",
       "16", 8, 0, 16},
  };
  for (const TXmlValueCase &c : cases) {
    const std::string path = Path("values.qcsx");
    std::ofstream(path)
        << "<?xml version=\"1.0\"?><korinex_vantage_query_results_color_scheme version=\"1.0\">"
           "<general/><font><name>Mono</name><size>"
        << c.fontSize << "</size></font><colors>" << c.colorElement
        << "</colors></korinex_vantage_query_results_color_scheme>";
    Load(path);
    EXPECT_EQ(Model().Color(qrciValue), c.color) << c.colorElement;
    EXPECT_EQ(Model().Style(qrciValue), c.style) << c.colorElement;
    EXPECT_EQ(Model().FontSize(), c.size) << c.fontSize;
  }
  EXPECT_TRUE(environment_.messages.empty());
}

TEST_F(QueryResultsColors, IniFileWithoutSectionGivesDefaults) {
  const std::string path = Path("empty.qcs");
  std::ofstream(path) << "; nothing here\n";
  // Moves the shown item off its default and the load follows without a Default click, so the load
  // itself has to write the defaults.
  Model().SetColor(0x111111);
  Load(path);
  EXPECT_EQ(Model().Color(qrciMarker), clGray);
  EXPECT_EQ(Model().Style(qrciOperation), fsBold);
  EXPECT_EQ(page_->FontLabel()->text(), "MS Sans Serif, 10");
}

TEST_F(QueryResultsColors, LoadThenCancelKeepsColoursButRemembersTheFile) {
  const std::string path = Path("scheme.qcsx");
  Choose("Error");
  Model().SetColor(0x00FF00);
  Save(path);
  form_->CancelBtnClick();
  form_->show();
  form_->SelectPage("QRColors");
  // The earlier Cancel dropped the edit, so the colour now in the model comes from the file.
  Load(path);
  EXPECT_EQ(Model().Color(qrciError), 0x00FF00);
  form_->CancelBtnClick();
  EXPECT_EQ(store_->nQueryResultsColorError(), clRed);
  // The file name and its folder, without the trailing slash, reach the store at load time and
  // survive Cancel, unlike the colours.
  EXPECT_EQ(store_->sQueryResultsColorSchemeFileName(), path);
  EXPECT_EQ(store_->sQueryResultsColorSchemeDirectory(), path.substr(0, path.rfind('/')));
  form_->show();
  // Showing the form again refills the model from the store, so the loaded colour is gone.
  EXPECT_EQ(Model().Color(qrciError), clRed);
}

}  // namespace
