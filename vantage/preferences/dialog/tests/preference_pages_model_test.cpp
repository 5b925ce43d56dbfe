// The pages' rules without windows: filling every control from a store that
// holds a non-default value for each, applying one change per control,
// Default on every page, the number checks, cascades, enable rules, the
// controls that stand for several flags, the OID picker and "C&lear All".
#include <gtest/gtest.h>

#include <clocale>
#include <ctime>

#include "PrefDialogTestSupport.h"
#include "testsupport/compiled_locale.h"
#include "testsupport/file_size_limit.h"

namespace {

using K = TPageControlKind;

// Tests the same rules directly on the model, with ids and values in place of widgets. Data goes
// round in one circle: FillAll loads the controls from the store's fields, the Set calls change a
// control's state, ApplyAll checks the states and puts them into the fields, and
// WriteChangedSettings writes out the fields that differ from a given baseline. Changes stop at
// the step that was last called, which is what the Default and Cancel tests rely on. Stored values
// and the environment's transports have to be in place before Open, since it reads them.
class PagesModel : public ::testing::Test {
 protected:
  void SetUp() override {
    smiUINT32 a, b, c, d, e;
    ASSERT_EQ(SnmpStartup(&a, &b, &c, &d, &e), SNMPAPI_SUCCESS);
  }
  void TearDown() override {
    // The model refers to the store, so it is released first. The SNMP library is closed after
    // both.
    model_.reset();
    store_.reset();
    SnmpCleanup();
  }
  TPreferencePagesModel &Open() {
    store_ = std::make_unique<TPreferencesDlg>(environment_);
    model_ = std::make_unique<TPreferencePagesModel>(*store_, pdtest::RecordingHost(host_));
    // The dialog fills the model when it is shown. Here nothing is shown, so it is done by hand,
    // and without it the states would not reflect the store.
    model_->FillAll();
    return *model_;
  }

  kxtest::TempEnvironment temp_;
  preftest::TTestEnvironment environment_;
  pdtest::THostRecord host_;
  std::unique_ptr<TPreferencesDlg> store_;
  std::unique_ptr<TPreferencePagesModel> model_;
};

TEST_F(PagesModel, TreeHoldsThirtyPagesEachWithItsOwnCaption) {
  auto pages = PreferencePages();
  ASSERT_EQ(pages.size(), 30u);
  EXPECT_STREQ(pages[0].TabSheetName, "General");
  // Ports is checked by name, parent and caption together, because a row shifted in the page table
  // would still leave the total at thirty.
  EXPECT_STREQ(pages[26].TabSheetName, "Ports");
  EXPECT_STREQ(pages[26].Under, "Dinvale");
  EXPECT_STREQ(pages[26].CaptionBar, "Notification Port Preferences");
  // Every control sits on a page of the tree, and every id is unique.
  std::set<std::string> ids;
  for (const TPageControlSpec &spec : PreferenceControls()) {
    EXPECT_NE(PreferencePageByTab(spec.page), nullptr) << spec.id;
    // The insertion reports false for an id that is already in the set. State and the setters look
    // controls up by id, so a duplicate would make one of the two unreachable.
    EXPECT_TRUE(ids.insert(spec.id).second) << spec.id;
  }
}

TEST_F(PagesModel, EveryControlShowsTheStoredNonDefaultValue) {
  pdtest::SeedFixtureStore();
  TPreferencePagesModel &model = Open();
  int bound = 0;
  for (const TPageControlSpec &spec : PreferenceControls()) {
    if (!pdtest::IsBound(spec)) continue;
    ++bound;
    const pdtest::TFixtureValue want = pdtest::FixtureValue(spec);
    const TControlState &state = model.State(spec.id);
    switch (spec.kind) {
      case K::Check:
        EXPECT_EQ(state.checked, want.checked) << spec.id;
        break;
      case K::Text:
      case K::Number:
        EXPECT_EQ(state.text, want.text) << spec.id;
        break;
      default:
        // The remaining bound kinds, such as lists, colours, spin boxes and radio groups, keep
        // their value as a number: the stored code, not a position.
        EXPECT_EQ(state.number, want.number) << spec.id;
        break;
    }
  }
  // Guards the loop itself: if IsBound refused nearly everything, the comparisons above would pass
  // without having checked much.
  EXPECT_GT(bound, 150);
}

// A settings file that cannot be replaced (here a file-size limit, as a full
// disk) is reported: nothing counts as written.
TEST_F(PagesModel, AFailedWriteIsReported) {
  (void)Open();
  // A copy, not a reference, since the fields are edited below and have to be compared with their
  // earlier state.
  const TPreferenceFields baseline = store_->Fields();
  bool allWritten = false;
  // Nothing differs from the baseline, so the count is 0 and the flag is true. A count of 0 alone
  // therefore does not mean failure, and callers need the flag to tell the two apart.
  EXPECT_EQ(store_->WriteChangedSettings(baseline, &allWritten), 0);
  EXPECT_TRUE(allWritten);
  store_->EditFields().bFExitConfirmation = !baseline.bFExitConfirmation;
  // The limit is applied in a child process, so the parent can still write its own files and
  // gtest's output. The result comes back as the return value, because variables changed in the
  // child are not seen here.
  const int refused = kxtest::InChildWithFileSizeLimit(16, [&] {
    // Starts as true, so only a failure actually reported by the call can turn it false.
    bool ok = true;
    const int written = store_->WriteChangedSettings(baseline, &ok);
    return written == 0 && !ok ? 1 : 0;
  });
  EXPECT_EQ(refused, 1);
  // The same single change now goes through, which shows that the refusal came from the limit and
  // not from the change.
  EXPECT_EQ(store_->WriteChangedSettings(baseline, &allWritten), 1);
  EXPECT_TRUE(allWritten);
  store_->EditFields() = baseline;
  (void)store_->WriteChangedSettings(store_->Fields());
}

// One change per control, applied alone: exactly that setting changes, and
// the store writes exactly that value.
TEST_F(PagesModel, ApplyingOneChangedControlChangesExactlyItsSetting) {
  TPreferencePagesModel &model = Open();
  const TPreferenceFields baseline = store_->Fields();
  // Filling and applying without an edit must be a perfect round trip. If a control changed its
  // value on the way, each of the single-control checks below would report that setting too.
  model.ApplyAll();
  ASSERT_EQ(pdtest::SettingTexts(store_->Fields()), pdtest::SettingTexts(baseline)) << "OK without a change";
  EXPECT_EQ(store_->WriteChangedSettings(baseline), 0);
  for (const TPageControlSpec &spec : PreferenceControls()) {
    if (!pdtest::IsBound(spec)) continue;
    SCOPED_TRACE(spec.id);
    // Fields and controls are both reset, so an edit from the previous round cannot be applied
    // together with this one.
    store_->EditFields() = baseline;
    model.FillAll();
    const pdtest::TFixtureValue v = pdtest::FixtureValue(spec);
    switch (spec.kind) {
      case K::Check:
        // A check box has two values, so flipping the current one is certain to be a change. The
        // other kinds use the fixture value, which differs from the default.
        model.SetChecked(spec.id, !model.State(spec.id).checked);
        break;
      case K::Text:
        model.SetText(spec.id, v.text);
        break;
      case K::Number:
        model.SetText(spec.id, v.text);
        break;
      default:
        model.SetNumber(spec.id, v.number);
        break;
    }
    const auto before = pdtest::StoredValues();
    model.ApplyAll();
    auto now = pdtest::SettingTexts(store_->Fields()), was = pdtest::SettingTexts(baseline);
    std::vector<std::string> changed;
    for (const auto &[field, text] : now)
      if (was[field] != text) changed.push_back(field);
    // Fatal, because the registry checks below make sense only when exactly this setting has
    // changed. An unwanted side effect on another setting appears here by name.
    ASSERT_EQ(changed, std::vector<std::string>{spec.id});
    EXPECT_EQ(store_->WriteChangedSettings(baseline), 1);
    auto after = pdtest::StoredValues();
    const TPreferenceDescriptor &d = *pdtest::Descriptor(spec.id);
    const std::string key = std::string(d.subKey).substr(0) + "|" + d.valueName;
    // String data is stored with its terminating zero, so the text 41 is held as three bytes. The
    // expected text gets the zero appended to match.
    EXPECT_EQ(after[key], now[spec.id] + std::string(1, '\0'));
    // The changed key is taken out of both snapshots and the rest compared, so a stray write to
    // another value is found. Erasing a key that did not exist before does nothing, which covers a
    // value written for the first time.
    after.erase(key);
    auto expected = before;
    expected.erase(key);
    EXPECT_EQ(after, expected);
    // Undo in the registry for the next control.
    store_->EditFields() = baseline;
    (void)store_->WriteChangedSettings(store_->Fields());
    // Writes the earlier text straight into the store, past the model, so the next round starts
    // from the old value.
    preftest::SetText(d.subKey, d.valueName, was[spec.id]);
  }
}

TEST_F(PagesModel, DefaultOnEveryPageThenCancelChangesNoSetting) {
  pdtest::SeedFixtureStore();
  TPreferencePagesModel &model = Open();
  const auto settings = pdtest::SettingTexts(store_->Fields());
  const auto stored = pdtest::StoredValues();
  // Default changes control states alone. ApplyAll is deliberately not called, which is what
  // Cancel amounts to in the model.
  for (const TTabSheetRecord &page : PreferencePages()) model.DefaultPage(page.TabSheetCaption);
  EXPECT_EQ(pdtest::SettingTexts(store_->Fields()), settings);
  EXPECT_EQ(pdtest::StoredValues(), stored);
  // The controls do show the Defaults.
  EXPECT_EQ(model.State("nFMaxDropDownListSize").text, "25");
  // These three choices are kept as codes, so their defaults need not be the first entry: the
  // syntax mode falls back to 1 and the non-printable mode to 2.
  EXPECT_EQ(model.State("UpdatesMode").number, 0);
  EXPECT_EQ(model.State("nFResolveSyntaxMode").number, 1);
  EXPECT_EQ(model.State("nFResolveNonPrintableMode").number, 2);
}

// One text and what applying it must give. The stored value is the typed number for an accepted
// text and the field's default for a refused or empty one.
struct TNumberCase {
  const char *id;
  const char *text;
  const char *message;  // nullptr: none
  int32_t stored;
};

TEST_F(PagesModel, NumberFieldsCheckTheirTextOnApply) {
  const char *capacity = "Invalid Capacity value. Capacity will be set to default value.";
  const char *hover = "Invalid auto select time. Auto select time will be set to default value.";
  const char *tab = "Invalid first tab position. First tab position will be set to default value.";
  // The rows mark the limits. 2147483647 is the largest signed 32-bit value and is kept, while
  // 3000000000 would fit an unsigned one but is refused. Blanks around a number are ignored, a
  // sign or a trailing letter is not. Empty or blank text gives the default without a message,
  // unlike abc, which gives the same default with one.
  const TNumberCase cases[] = {
      {"nFMaxDropDownListSize", "-1", capacity, 25},
      {"nFMaxDropDownListSize", "abc", capacity, 25},
      {"nFMaxDropDownListSize", "4294967296", capacity, 25},
      {"nFMaxDropDownListSize", "3000000000", capacity, 25},  // beyond what the settings keep
      {"nFMaxDropDownListSize", "2147483647", nullptr, 2147483647},
      {"nFMaxDropDownListSize", " 30 ", nullptr, 30},
      {"nFMaxDropDownListSize", "", nullptr, 25},
      {"nFMaxDropDownListSize", "0", nullptr, 0},
      {"nFGeneralListsAutoSelectTime", "+5", hover, 2000},
      {"nFGeneralListsAutoSelectTime", "12x", hover, 2000},
      {"nFGeneralListsAutoSelectTime", "  150", nullptr, 150},
      {"nFGeneralListsAutoSelectTime", "   ", nullptr, 2000},
      {"nFMibNodeInfoFirstTabPositionInTwips", "-2240", tab, 2240},
      {"nFMibNodeInfoFirstTabPositionInTwips", "3000 ", nullptr, 3000},
  };
  TPreferencePagesModel &model = Open();
  for (const TNumberCase &c : cases) {
    SCOPED_TRACE(std::string(c.id) + " '" + c.text + "'");
    environment_.messages.clear();
    model.SetText(c.id, c.text);
    // Applies the whole model, not the one field, so the single message expected below also shows
    // that the untouched fields raise none.
    model.ApplyAll();
    if (c.message) {
      ASSERT_EQ(environment_.messages.size(), 1u);
      EXPECT_EQ(environment_.messages[0].first, TMessageKind::Error);
      EXPECT_EQ(environment_.messages[0].second, c.message);
    } else {
      EXPECT_TRUE(environment_.messages.empty());
    }
    EXPECT_EQ(static_cast<int32_t>(pdtest::Descriptor(c.id)->field.getNumber(store_->Fields())), c.stored);
    // Puts a valid text back, since a refused one left in the control could raise its message
    // again when the next row is applied.
    model.SetText(c.id, std::to_string(c.stored));
  }
}

TEST_F(PagesModel, DefaultCascades) {
  TPreferencePagesModel &model = Open();
  // Query's Default also checks the two smart-load boxes of page "MIB".
  model.SetChecked("bFLogAutoMibLookup", false);
  model.SetChecked("bFLogAutoMibLookupNotify", false);
  model.SetChecked("bFLogAutoMibLookupLoadFirstOnly", false);
  model.DefaultPage("Query Results");
  EXPECT_TRUE(model.State("bFLogAutoMibLookup").checked);
  EXPECT_TRUE(model.State("bFLogAutoMibLookupNotify").checked);
  // The cascade stops at two boxes: this third one was switched off with them and must stay off.
  EXPECT_FALSE(model.State("bFLogAutoMibLookupLoadFirstOnly").checked);

  // "Trace" resets the twelve shared trace boxes, not the five others.
  const std::vector<std::string> shared = {"bFMonitorTraceQueryResults", "bFMonitorTraceInfoWindows",
                                           "bFMonitorTraceSetWindows", "bFMonitorTraceAgentSnapshotWindows"};
  const std::vector<std::string> own = {"bFMonitorTraceAgentSnapshotExWindows",
                                        "bFMonitorTraceAgentProfilesWindows"};
  // Sets the four boxes to the opposite of their defaults: query results and set windows off, the
  // two others on. Default must then flip all four, and a box that it skips is noticed.
  for (const auto &id : shared)
    model.SetChecked(id, id != "bFMonitorTraceQueryResults" && id != "bFMonitorTraceSetWindows");
  // These are switched on beforehand, so a Default that reached too far would show up as a cleared
  // box.
  for (const auto &id : own) model.SetChecked(id, true);
  model.DefaultPage("Monitor");
  EXPECT_TRUE(model.State("bFMonitorTraceQueryResults").checked);
  EXPECT_TRUE(model.State("bFMonitorTraceSetWindows").checked);
  EXPECT_FALSE(model.State("bFMonitorTraceInfoWindows").checked);
  EXPECT_FALSE(model.State("bFMonitorTraceAgentSnapshotWindows").checked);
  for (const auto &id : own) EXPECT_TRUE(model.State(id).checked) << id;

  // "Windows" leaves two of seventeen on.
  model.DefaultPage("Monitor Windows");
  int on = 0, all = 0;
  for (const TPageControlSpec &spec : PreferenceControls())
    if (std::string(spec.page) == "Monitor Windows") {
      ++all;
      // A checked box adds 1 and an unchecked one 0. The total is checked as well, so that boxes
      // added to the page force a decision about their default.
      on += model.State(spec.id).checked;
    }
  EXPECT_EQ(all, 17);
  EXPECT_EQ(on, 2);

  // "General" resets its controls on "Other" and "Query Results", not the
  // auto-select box of group Lists.
  model.SetText("nFMaxDropDownListSize", "99");
  model.SetChecked("bFSpecificContactOid", true);
  model.SetChecked("bFGeneralListsAutoSelect", true);
  model.DefaultPage("General");
  EXPECT_EQ(model.State("nFMaxDropDownListSize").text, "25");
  EXPECT_FALSE(model.State("bFSpecificContactOid").checked);
  // Was switched on just before Default and must survive it, while the two controls on other pages
  // are reset.
  EXPECT_TRUE(model.State("bFGeneralListsAutoSelect").checked);
}

// A row sets the listed controls in order and then asks about one control. Values set by earlier
// rows stay in the model, so a row has to list everything that its own result depends on.
struct TEnableCase {
  std::vector<std::pair<const char *, int32_t>> set;  // id, value (checks: 0/1)
  const char *control;
  bool enabled;
};

TEST_F(PagesModel, EnableRules) {
  // The octets rows show a rule with two conditions. Mode 3 with non-printable choice 2 enables
  // the marker, mode 3 with choice 1 disables it, and mode 2 with choice 2 disables it too. The
  // read-write colour works alike: group box and own box must both be on, so 0 with 1 and 1 with 0
  // both give a disabled colour.
  const TEnableCase cases[] = {
      {{{"nFResolveOctetsMode", 1}}, "nFResolveNonPrintableMode", false},
      {{{"nFResolveOctetsMode", 3}, {"nFResolveNonPrintableMode", 2}}, "nFResolveNonPrintableMode", true},
      {{{"nFResolveOctetsMode", 3}, {"nFResolveNonPrintableMode", 2}}, "sFResolveNonPrintableMarker", true},
      {{{"nFResolveOctetsMode", 3}, {"nFResolveNonPrintableMode", 1}}, "sFResolveNonPrintableMarker", false},
      {{{"nFResolveOctetsMode", 2}, {"nFResolveNonPrintableMode", 2}}, "sFResolveNonPrintableMarker", false},
      {{{"nFResolveOidMode", 1}}, "nFResolveExactNumber", true},
      {{{"nFResolveOidMode", 1}}, "nFResolveDepthLevel", false},
      {{{"nFResolveOidMode", 2}}, "nFResolveDepthLevel", true},
      {{{"nFResolveOidMode", 3}}, "nFResolveExactNumber", false},
      {{{"bFResolveValueThroughMib", 0}}, "bFResolveValueThroughDisplayHint", false},
      {{{"bFResolveValueThroughMib", 1}}, "bFResolveValueUseOidFormatting", true},
      {{{"bFArborColorsGroupBoxEnabled", 0}, {"bFArborColorsReadWrite", 1}}, "nFArborColorsReadWrite", false},
      {{{"bFArborColorsGroupBoxEnabled", 1}, {"bFArborColorsReadWrite", 0}}, "nFArborColorsReadWrite", false},
      {{{"bFArborColorsGroupBoxEnabled", 1}, {"bFArborColorsReadWrite", 1}}, "nFArborColorsReadWrite", true},
      {{{"bFArborColorsGroupBoxEnabled", 0}}, "bFArborColorsReadOnly", false},
      {{{"UpdatesMode", 1}}, "nFGeneralCheckForUpdatesCheckEveryNDays", false},
      {{{"UpdatesMode", 2}}, "nFGeneralCheckForUpdatesCheckEveryNDays", true},
      {{{"bFMonitorColorOutgoingMessages", 0}}, "nFMonitorColorOutgoingMessages", false},
      {{{"bFDinvaleColorSnmpV3Traps", 1}}, "nFDinvaleColorSnmpV3Traps", true},
      {{{"bFUseAlternateLineColorInLists", 0}}, "nFAlternateLineColorInLists", false},
      {{{"bFGeneralDateTimeEnableCustomFormat", 0}}, "PreviewLongDate", false},
  };
  TPreferencePagesModel &model = Open();
  for (const TEnableCase &c : cases) {
    for (const auto &[id, value] : c.set) {
      // The table holds plain numbers, so the control's kind decides between the checked state and
      // the number. A check box keeps its value in a different part of the state.
      if (PreferenceControl(id)->kind == K::Check)
        model.SetChecked(id, value != 0);
      else
        model.SetNumber(id, value);
    }
    EXPECT_EQ(model.Enabled(c.control), c.enabled) << c.control;
  }
  // Disabling the value options keeps their marks.
  model.SetChecked("bFResolveValueThroughTextualConvention", true);
  model.SetChecked("bFResolveValueThroughMib", false);
  EXPECT_TRUE(model.State("bFResolveValueThroughTextualConvention").checked);
  model.ApplyAll();
  // Applying takes the mark of a disabled control as well, so the stored option stays on while its
  // parent option is off.
  EXPECT_TRUE(store_->bResolveValueThroughTextualConvention());
}

// The preview shows each format as the program prints it, in the program's
// notation and in the C library's one that regional formats come in, with
// the day and month names and the AM/PM mark of the locale the windowed
// program runs under.
// The preview shows what the program will print, however long the format.
TEST_F(PagesModel, ALongDateFormatPreviewsWhole) {
  TPreferencePagesModel &model = Open();
  // Long enough to overrun a modest fixed buffer. The year at the very end is what would be lost
  // first if the text were cut, and dashes pass through as plain characters.
  const std::string dashes(600, '-');
  model.SetText("sFGeneralDateTimeShortDateFormat", dashes + "yyyy");
  model.RefreshDateTimePreview();
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  const std::string caption = PreferenceControl("PreviewShortDate")->caption;
  // tm_year counts from 1900, so in 2031 it is 131 and the preview must end in 2031. The preview's
  // text begins with the control's caption, which is why the caption is put in front.
  EXPECT_EQ(model.State("PreviewShortDate").text, caption + dashes + std::to_string(tm.tm_year + 1900));
}

TEST_F(PagesModel, DateAndTimePreviewReadsBothNotations) {
  TPreferencePagesModel &model = Open();
  // Pairs a format as the user may type it with the C library pattern that gives the same text. In
  // the program's own notation MMMM is the full month name, yy a two-digit year and nn the
  // minutes, so dddd d MMMM yy corresponds to %A %-d %B %y.
  const struct {
    const char *format;
    const char *pattern;  // what the preview must show, through the C library
    bool time;            // a minute may turn between two readings
  } cases[] = {
      {"%m/%d/%y", "%m/%d/%y", false},   {"%-d.%-m.%Y", "%-d.%-m.%Y", false},
      {"dd/MM/yyyy", "%d/%m/%Y", false}, {"dddd d MMMM yy", "%A %-d %B %y", false},
      {"ddd MMM", "%a %b", false},       {"100%", "100%", false},
      {"%H:%M:%S", "%H:%M:%S", true},    {"hh:nn", "%H:%M", true},
  };
  const auto check = [&](const std::string &locale) {
    for (const auto &c : cases) {
      model.SetText("sFGeneralDateTimeShortDateFormat", c.format);
      model.RefreshDateTimePreview();
      // The clock is read after the preview was made, so the two can fall on either side of a
      // minute or second. The time rows therefore compare lengths only.
      const std::time_t now = std::time(nullptr);
      std::tm tm{};
      localtime_r(&now, &tm);
      char expected[128];
      const size_t length = std::strftime(expected, sizeof expected, c.pattern, &tm);
      const std::string shown = model.State("PreviewShortDate").text;
      const std::string caption = PreferenceControl("PreviewShortDate")->caption;
      // Date rows are compared in full, including translated day and month names. For time rows
      // the length is enough to see that the fields were expanded, as 14:05:09 has eight
      // characters whatever the time.
      if (!c.time)
        EXPECT_EQ(shown, caption + std::string(expected, length)) << locale << " " << c.format;
      else
        EXPECT_EQ(shown.size(), caption.size() + length) << locale << " " << c.format << ": " << shown;
      // A percent sign left in the preview would mean a specifier that was not expanded. The
      // exception is 100%, where the sign is the text's last character and must stay.
      EXPECT_EQ(shown.find("%"), std::string(c.format) == "100%" ? shown.size() - 1 : std::string::npos)
          << shown;
    }
  };
  check("C");
  // Copied into a string, because the buffer returned by setlocale may be overwritten by the calls
  // that follow.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  {
    kxtest::CompiledLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.Ok());
    // An empty name takes the locale from the environment variables. The result is checked because
    // a failed call returns null and leaves the old locale active, and the German round would then
    // just repeat the first one.
    ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
    check("de_DE.UTF-8");
  }
  std::setlocale(LC_ALL, before.c_str());
}

TEST_F(PagesModel, NodeLabelItemStandsForFiveFlags) {
  // Two of the flags are set at once, a state that one radio choice cannot express, so the model
  // has to pick one by its order.
  preftest::SetText("Preferences\\MIB Tree", "ShowArborOids", "1");
  preftest::SetText("Preferences\\MIB Tree", "ShowArborOidNumbersAndAccess", "1");
  TPreferencePagesModel &model = Open();
  EXPECT_EQ(model.State("ArborNodeLabel").number, 3);  // "OIDs": the first flag set in order
  model.SetNumber("ArborNodeLabel", 2);
  // Applying one choice writes the whole set of flags: the chosen one is set and the two that came
  // from the store, or could conflict, are cleared.
  model.ApplyAll();
  EXPECT_TRUE(store_->bArborShowNameWithLastOidNumber());
  EXPECT_FALSE(store_->bArborShowOids());
  EXPECT_FALSE(store_->bArborShowNameWithLastOidNumberAndAccess());
  model.SetNumber("ArborNodeLabel", 0);
  model.ApplyAll();
  // Choice 0 has no flag of its own here: the flag set by the previous choice is cleared again.
  EXPECT_FALSE(store_->bArborShowNameWithLastOidNumber());
}

// The font labels show a size held as a negative pixel height as its
// absolute value, also the least one the store reads.
TEST_F(PagesModel, FontLabelsShowTheSizesAbsoluteValue) {
  preftest::SetText("Preferences\\Query", "LogFontName", "Courier");
  // The least signed 32-bit number. Its absolute value, 2147483648, is one more than that type can
  // hold, so the label has to compute it in a wider type, and negating in 32 bits would overflow.
  preftest::SetText("Preferences\\Query", "LogFontSize", "-2147483648");
  preftest::SetText("Preferences\\MIB Node Info", "MibNodeInfoVariableFontName", "Sans");
  preftest::SetText("Preferences\\MIB Node Info", "MibNodeInfoVariableFontSize", "-2147483648");
  preftest::SetText("Preferences\\MIB Node Info", "MibNodeInfoFixedFontName", "Mono");
  preftest::SetText("Preferences\\MIB Node Info", "MibNodeInfoFixedFontSize", "-9");
  TPreferencePagesModel &model = Open();
  EXPECT_EQ(model.State("LogFontLabel").text, "Courier, 2147483648");
  EXPECT_EQ(model.State("NodeInfoVariableFont").text, "Sans, 2147483648");
  EXPECT_EQ(model.State("NodeInfoFixedFont").text, "Mono, 9");
}

TEST_F(PagesModel, RadioItemsThatStandForSeveralSettings) {
  // The updates choice is spread over separate flags. The every-N-days flag is set to 0 explicitly
  // so that it cannot compete with the once-per-day flag.
  preftest::SetText("Preferences\\CheckForUpdates", "CheckOncePerDay", "1");
  preftest::SetText("Preferences\\CheckForUpdates", "CheckEveryNDays", "0");
  preftest::SetText("Preferences\\AgentSnapshot", "AgentSnapshotAutoBrowseLeft", "0");
  TPreferencePagesModel &model = Open();
  EXPECT_EQ(model.State("UpdatesMode").number, 1);
  EXPECT_EQ(model.State("AgentSnapshotBrowse").number, 1);
  EXPECT_EQ(model.State("VisualTheme").number, 1);
  model.SetNumber("UpdatesMode", 2);
  model.SetNumber("AgentSnapshotBrowse", 0);
  model.SetChecked("bFGeneralVisualThemesVantageFlatSpeedButtonsRegistry", true);
  model.ApplyAll();
  EXPECT_TRUE(store_->bGeneralCheckForUpdatesCheckEveryNDays());
  EXPECT_FALSE(store_->bGeneralCheckForUpdatesCheckOncePerDay());
  // Choosing one mode must also switch the others off, or the next fill would find two flags set
  // and might show the wrong choice.
  EXPECT_FALSE(store_->bGeneralCheckForUpdatesNoCheck());
  EXPECT_TRUE(store_->bAgentSnapshotAutoBrowseLeft());
  EXPECT_FALSE(store_->bAgentSnapshotAutoBrowseLastSession());
  EXPECT_TRUE(store_->bGeneralVisualThemesVantageFlatSpeedButtons());
  // A screen of 256 colours or fewer keeps the classic theme.
  model.Host().screenColors = 256;
  model.SetNumber("VisualTheme", 1);
  // The request for theme 1 is turned back to 0 at once, and the option that belongs to that theme
  // is disabled with it.
  EXPECT_EQ(model.State("VisualTheme").number, 0);
  EXPECT_FALSE(model.Enabled("bFGeneralVisualThemesVantageFlatSpeedButtonsRegistry"));
}

TEST_F(PagesModel, OidPickerTags) {
  TPreferencePagesModel &model = Open();
  host_.pickResult = TPreferencesDialogHost::TOidPick{"1.3.6.1.2.1.1.5", "0"};
  model.SetText("sFSpecificContactOid", "1.3.6.1.2.1.1.3");
  model.SelectOid(1);
  // The picker opens at the OID already in the edit. The false flag means that an instance is
  // wanted, so the picked 1.3.6.1.2.1.1.5 and instance 0 are joined with a dot.
  EXPECT_EQ(host_.picks.back(), std::make_pair(std::string("1.3.6.1.2.1.1.3"), false));
  EXPECT_EQ(model.State("sFSpecificContactOid").text, "1.3.6.1.2.1.1.5.0");

  host_.pickResult = TPreferencesDialogHost::TOidPick{"1.3.6.1.2.1.1", ""};
  // A name is allowed in the edit, and it is resolved to its numeric OID before the picker is
  // opened. The true flag asks for a node without instance.
  model.SetText("sFArborOpenAtOid", "system");
  model.SelectOid(2);
  EXPECT_EQ(host_.picks.back(), std::make_pair(std::string("1.3.6.1.2.1.1"), true));
  EXPECT_EQ(model.State("sFArborOpenAtOid").text, "1.3.6.1.2.1.1");

  host_.pickResult = TPreferencesDialogHost::TOidPick{"1.3.6.1.2.1.2.2.1.2", "3"};
  model.SelectOid(3);
  // Shows that the instance really comes from the picker and is not a fixed .0: column 2 with
  // instance 3 gives an OID that ends in 2.3.
  EXPECT_EQ(model.State("sFSpecificDiscoveryOid").text, "1.3.6.1.2.1.2.2.1.2.3");

  // An empty result means that the picker was cancelled, and the text from the previous pick must
  // stay as it was.
  host_.pickResult.reset();  // closed without OK
  model.SelectOid(3);
  EXPECT_EQ(model.State("sFSpecificDiscoveryOid").text, "1.3.6.1.2.1.2.2.1.2.3");
}

TEST_F(PagesModel, ClearAllAsksAndNoClearsNothing) {
  const std::string history = std::string(preftest::kRoot) + "\\HistoryLists";
  // The length is passed explicitly so that the terminating zero becomes part of the data. From a
  // plain literal the string would end before it.
  preftest::SetValue(HKEY_CURRENT_USER, history, "Agent", REG_SZ, std::string("x\0", 2));
  TPreferencePagesModel &model = Open();
  host_.answer = false;
  model.ClearAllCombos();
  ASSERT_EQ(host_.questions,
            std::vector<std::string>{"This will clear all drop down history lists. Do you want to proceed?"});
  EXPECT_EQ(host_.historiesCleared, 0);
  // Both effects are checked after No: the host was not told to clear anything, and the stored
  // lists are still there.
  EXPECT_TRUE(preftest::KeyExists(HKEY_CURRENT_USER, history));
  host_.answer = true;
  model.ClearAllCombos();
  EXPECT_EQ(host_.historiesCleared, 1);
  EXPECT_FALSE(preftest::KeyExists(HKEY_CURRENT_USER, history));
  // Without "Warn before clear" nothing is asked.
  model.SetChecked("bFWarnBeforeClearDropDown", false);
  model.ClearAllCombos();
  // Still two, from the No and the Yes above, although the lists were cleared a second time. The
  // changed box takes effect without being applied first.
  EXPECT_EQ(host_.questions.size(), 2u);
  EXPECT_EQ(host_.historiesCleared, 2);
}

TEST_F(PagesModel, BindingInterfaceNoticeAndStoredText) {
  // Addresses and transports are set before Open, because the list entries and the status texts
  // are made while the model is filled. Transport 1 is available with two addresses, the other two
  // are not.
  environment_.addresses[1] = {"127.0.0.1", "192.0.2.7"};
  preftest::SetText("Preferences\\Transport", "BindingInterfaceIp", "192.0.2.7");
  environment_.transports = {{1, true}, {2, false}, {3, false}};
  TPreferencePagesModel &model = Open();
  const TControlState &ip = model.State("sFTransportBindingInterfaceIp");
  ASSERT_EQ(ip.itemTexts, (std::vector<std::string>{"Default", "127.0.0.1", "192.0.2.7"}));
  EXPECT_EQ(ip.number, 1);
  EXPECT_EQ(model.State("TransportStatusIp").text, "Ready");
  EXPECT_EQ(model.State("TransportStatusIp6").text, "Transport protocol is not installed");
  EXPECT_TRUE(model.State("TransportStatusIp6").blue);
  EXPECT_FALSE(model.Enabled("sFTransportBindingInterfaceIp6"));
  model.SetNumber("sFTransportBindingInterfaceIp", -2);
  // Going back to Default gives no warning. Only the choice of a particular address does, as the
  // next step shows.
  EXPECT_TRUE(environment_.messages.empty());
  model.SetNumber("sFTransportBindingInterfaceIp", 0);
  ASSERT_EQ(environment_.messages.size(), 1u);
  EXPECT_EQ(
      environment_.messages[0].second,
      "Changing the binding interface of the transport may result in agents not responding any more. The "
      "best way is to leave this setting to \"default\". You have to restart the program for changes to "
      "take affect.");
  model.ApplyAll();
  // The address text is stored, not its number, so the setting still fits when the list of
  // addresses has a different order next time. Default is stored as an empty text, as checked
  // below.
  EXPECT_EQ(store_->sTransportBindingInterfaceIp(), "127.0.0.1");
  model.SetNumber("sFTransportBindingInterfaceIp", -2);
  model.ApplyAll();
  EXPECT_EQ(store_->sTransportBindingInterfaceIp(), "");
}

TEST_F(PagesModel, UnknownStoredCodesShowTheirFallback) {
  // Neither code is among the choices of its control. The model must show an existing choice
  // instead of leaving the control without a selection: 165 becomes 161 and 4 becomes 0.
  preftest::SetText("Preferences\\Vantage", "SpecificContactOidOperation", "165");
  preftest::SetText("Preferences\\Query", "ResolveOpaqueSingleStyle", "4");
  TPreferencePagesModel &model = Open();
  EXPECT_EQ(model.State("nFSpecificContactOperation").number, 161);
  EXPECT_EQ(model.State("nFFormatOpaqueSingleStyle").number, 0);
  // A list without a selection reports -1. That must not end up in the settings as a level, and
  // after applying the setting holds 2.
  model.SetNumber("nFDiscoveryLogLevel", -1);  // no selection
  model.ApplyAll();
  EXPECT_EQ(store_->nDiscoveryLogLevel(), 2);
}

}  // namespace
