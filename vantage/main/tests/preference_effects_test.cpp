// Every setting of the settings store changes what the program does. For
// each preference of each group: store a value other than the default,
// start the program on that store, run what shows the setting's effect (a
// query against snmpd, a file loaded into the results pane, the MIB tree, a
// window opened) and compare what the program showed with what it shows on
// an empty store. A setting the program never reads leaves the output as it
// was and fails; a setting that lives only for the run, or that the Part
// itself leaves without effect here, is listed with the reason.
#include <QAbstractItemView>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <algorithm>
#include <map>
#include <regex>

#include "effects_support.h"
#include "vantagegui/GlyphsAndPlacement.h"

namespace {

using namespace effects;

// ---- what the rows store ---------------------------------------------------------

// A row: the preference (its field's name in the store's tables), the text
// stored in its place (and the texts of other values it needs, stored for
// the empty-store run as well), and the program's output that shows it; or
// the reason why there is nothing to show.
struct TEffectRow {
  // The test compares this as text with the descriptor's field name. Only the pointer is kept, so
  // the characters must outlive the static table, as string literals do, including those a macro
  // joins.
  const char *field;
  std::string stored;
  // A null observer marks a row that gives a reason instead of output; the test branches on this
  // member, not on the reason.
  TObserver observer;
  // Stored for both runs, so these values cannot make the outputs differ by themselves. They put
  // the program in a state where the tested setting matters, such as a switch that has to be on
  // before its colour shows.
  std::vector<TStoredValue> context;
  // Null in the rows made by Shows; the test replaces a null with an empty text before it looks at
  // it.
  const char *reason;
};

// The value is given as the text the store holds, so switches and numbers are strings too: "0",
// "17", "65280". It has to differ from the default, or both runs see the same setting and the row
// fails. When a default changes, the row's text must change with it.
TEffectRow Shows(const char *field, std::string stored, TObserver observer,
                 std::vector<TStoredValue> context = {}) {
  // The braces fill TEffectRow in the order its members are declared, so reordering the struct
  // means reordering this list and the one in Because.
  return {field, std::move(stored), observer, std::move(context), nullptr};
}
// Leaves the observer null, which sends the test down the branch that checks the reason and starts
// no run.
TEffectRow Because(const char *field, const char *reason) {
  return {field, {}, nullptr, {}, reason};
}

// Declared ahead because the tests use the table, while its long definition closes the file.
const std::vector<TEffectRow> &Rows();

// The parameter is a group's name; the test looks the group up by it, and the same text becomes
// the last part of the test's name.
class PreferenceEffects : public ::testing::TestWithParam<const char *> {};

// Goes from the store's own tables to the rows, not the other way round, so a setting newly added
// to a group fails until it has a row. Most failures are recorded and the loop moves on to the
// next setting, which lets one run report several of them.
TEST_P(PreferenceEffects, EverySettingOfTheGroupChangesTheOutput) {
  const TPreferenceGroup &group = PreferenceGroup(GetParam());
  for (const TPreferenceDescriptor &setting : group.settings) {
    // Held as a std::string so that the comparison with a row's field below compares characters;
    // two const char pointers would compare addresses.
    const std::string field = setting.field.name;
    // Adds the field's name to failures reported inside the observer as well, where the setting
    // would otherwise not be known.
    SCOPED_TRACE(field);
    const TEffectRow *row = nullptr;
    // The search does not stop at the first match, so if two rows name the same field the later
    // one is used. The pointer stays valid because the table is static and does not change once
    // built.
    for (const TEffectRow &r : Rows())
      if (field == r.field) row = &r;
    // There is nothing to run without a row; the failure is recorded and the remaining settings of
    // the group are still checked.
    if (!row) {
      ADD_FAILURE() << field << ": no row shows what it changes";
      continue;
    }
    if (!row->observer) {
      // Building a std::string from a null pointer is undefined, hence the change to an empty text
      // first. A row with neither observer nor reason then fails here instead of crashing.
      EXPECT_NE(std::string(row->reason ? row->reason : ""), "") << field;
      // Passes for a setting declared as not stored, or for one with a value name in the store. A
      // descriptor that claims to be stored but has no value name fails.
      EXPECT_TRUE(setting.storage == TPreferenceStorage::NotStored || setting.valueName)
          << field << ": a stored setting without effect needs the Part's word for it";
      continue;
    }
    // The value name is needed to build the stored value below. Unlike the EXPECT checks this one
    // leaves the test body, so the settings after it in the same group are not checked in that
    // run.
    ASSERT_NE(setting.valueName, nullptr) << field << ": a setting that is not stored cannot be set";
    // The reference run holds the context alone. With an empty context, that is the program on an
    // empty store.
    const std::string before = Observe(row->observer, row->context);
    std::vector<TStoredValue> values = row->context;
    // The subkey and value name come from the descriptor, which is why a row gives just the field.
    // Context values bypass the descriptors and must spell out both names as the store has them,
    // and these often differ from the field: nFFormatOpaqueSingleStyle is stored as
    // ResolveOpaqueSingleStyle.
    values.push_back({setting.subKey, setting.valueName, row->stored});
    const std::string after = Observe(row->observer, values);
    // Written as EXPECT_TRUE because EXPECT_NE would print both whole outputs on failure; the
    // first 600 characters are enough here, and substr returns a shorter output whole. The check
    // asks only for a difference, not which one, so an observer has to give the same text for the
    // same store: a time or a counter in it would let a dead setting pass.
    EXPECT_TRUE(after != before) << field << " = \"" << row->stored << "\" left the output as it was:\n"
                                 << after.substr(0, 600);
  }
}

// The names are pointers into the group tables and GoogleTest keeps them until the tests have run,
// so the tables must live that long.
std::vector<const char *> GroupNames() {
  std::vector<const char *> names;
  for (const TPreferenceGroup &g : PreferenceGroups()) names.push_back(g.name);
  return names;
}

// The lambda uses the group's name as the test's suffix in place of a running number. GoogleTest
// requires such suffixes to be unique and made of letters, digits and underscores, which binds the
// names of the groups.
INSTANTIATE_TEST_SUITE_P(Groups, PreferenceEffects, ::testing::ValuesIn(GroupNames()),
                         [](const ::testing::TestParamInfo<const char *> &info) { return info.param; });

// "Flat speed buttons" reaches the other windows too: the look their speed
// buttons take as they are placed (the main window's own are in the rows).
TEST(PreferenceEffectsOnOtherWindows, FlatSpeedButtons) {
  // The observer ignores the run it is given and reads the look the started program has set. It
  // captures nothing.
  const TObserver placed = [](TRun &) { return std::string(FlatSpeedButtons() ? "flat" : "raised"); };
  EXPECT_EQ(Observe(placed, {}), "flat");
  // This is the same stored value that the ToolButtons row tests, written out by hand because no
  // descriptor is looked up here.
  EXPECT_EQ(Observe(placed, {{"Preferences\\VisualThemes", "FlatSpeedButtons", "0"}}), "raised");
  // The empty store comes round again after the raised run: a look that lingered from the run
  // before would still read "raised".
  EXPECT_EQ(Observe(placed, {}), "flat");
}

// ---- the rows ------------------------------------------------------------------------

const std::vector<TEffectRow> &Rows() {
  // Built once, on the first call, and kept to the end of the process. Values worked out while
  // building, such as StoredDaysAgo and LocalAddress, are therefore fixed at that first call and
  // equal for every test that follows.
  static const std::vector<TEffectRow> rows = [] {
    std::vector<TEffectRow> r;
    // The custom format switch for the rows that test a format text: it is on in both of their
    // runs, so only the text changes.
    const TStoredValue customDates{"Preferences\\DateTime", "CustomFormat", "1"};
    // Turns the specific contact object on for the rows that vary its OID or its operation.
    const TStoredValue contactOid{"Preferences\\Vantage", "SpecificContactOidEnabled", "1"};
    // General
    r.push_back(Shows("nFMaxDropDownListSize", "3", AgentHistory));
    r.push_back(Shows("bFWarnBeforeClearDropDown", "0", ClearAllHistories));
    r.push_back(Shows("bFShowTipsOnStartup", "0", StartUp));
    r.push_back(Shows("bFAutoContactOnStartup", "1", StartUp));
    r.push_back(Shows("bFAboutOnStartup", "0", StartUp));
    r.push_back(Shows("bFMenuImages", "0", Menus));
    r.push_back(Shows("bFSplashOnStartup", "0", Splash));
    // Another program than the compiler beside Vantage, which is the default.
    r.push_back(Shows("sFCompilerFile", "/bin/true", Files));
    r.push_back(Shows("sFHelpFile", ExistingFile(), Files));
    r.push_back(Shows("sFUsersGuideFile", ExistingFile(), Files));
    r.push_back(Shows("bFExitConfirmation", "0", Closing));
    r.push_back(Shows("bFUseAlternateLineColorInLists", "0", ListLook));
    r.push_back(Shows("nFAlternateLineColorInLists", "255", ListLook));
    r.push_back(Shows("bFDisplayWatermarkInLists", "1", ListLook));
    r.push_back(Shows("bFSpecificContactOid", "1", ContactRequest));
    // The switch is on in both runs, so the difference comes from the OID alone; this one is
    // sysName.0 of the standard system group. The row before tests the switch itself and so has no
    // such context.
    r.push_back(Shows("sFSpecificContactOid", "1.3.6.1.2.1.1.5.0", ContactRequest, {contactOid}));
    r.push_back(Shows("nFSpecificContactOperation", "160", ContactRequest, {contactOid}));
    r.push_back(Shows("bFSupportDetailedMemory", "1", SupportReport));
    r.push_back(Shows("bFEnableAuthPrivKeyEditing", "1", UserKeys));
    r.push_back(Shows("bFCheckOldFileFormatNotification", "0", OldFileFormat));
    // DateTime
    r.push_back(Shows("bFGeneralDateTimeEnableCustomFormat", "1", Dates,
                      {{"Preferences\\DateTime", "ShortDateFormat", "yyyy~MM~dd"}}));
    // The mirror of the row above: there the text is fixed and the switch changes, here the switch
    // is fixed and the text changes. The tildes keep the result apart from the separators locales
    // commonly use.
    r.push_back(Shows("sFGeneralDateTimeShortDateFormat", "yyyy~MM~dd", Dates, {customDates}));
    r.push_back(Shows("sFGeneralDateTimeLongTimeFormat", "hh~nn~ss", Dates, {customDates}));
    r.push_back(Shows("sFGeneralDateTimeLongDateFormat", "---", DatePreview, {customDates}));
    r.push_back(Shows("sFGeneralDateTimeShortTimeFormat", "---", DatePreview, {customDates}));
    // CheckForUpdates
    const TStoredValue everyOff{"Preferences\\CheckForUpdates", "CheckEveryNDays", "0"};
    // A last check two days back, for rows where the answer depends on how much time has passed.
    const TStoredValue twoDaysAgo{"Preferences\\CheckForUpdates", "CheckTime", StoredDaysAgo(2)};
    const TStoredValue server{"Preferences\\CheckForUpdates", "AlternateServer", "updates.example.net"};
    const TStoredValue serverOn{"Preferences\\CheckForUpdates", "AlternateServerEnabled", "1"};
    r.push_back(Shows("bFGeneralCheckForUpdatesNoCheck", "1", UpdateCheck));
    // With the every-N-days schedule off in both runs, the daily check is what remains to decide.
    // The last check is 2 days old, which is more than the one day it asks for.
    r.push_back(Shows("bFGeneralCheckForUpdatesCheckOncePerDay", "1", UpdateCheck, {everyOff, twoDaysAgo}));
    r.push_back(Shows("bFGeneralCheckForUpdatesCheckEveryNDays", "0", UpdateCheck));
    // Two days have passed since the last check, so an interval of 1 day has run out. The default
    // interval has to give another answer for the same two days, or the row would fail.
    r.push_back(Shows("nFGeneralCheckForUpdatesCheckEveryNDays", "1", UpdateCheck, {twoDaysAgo}));
    // The last check is placed at the present day, against an empty store that knows of none.
    r.push_back(Shows("nFGeneralCheckForUpdatesLastCheckAt", StoredDaysAgo(0), UpdateCheck));
    r.push_back(Shows("bFGeneralCheckForUpdatesFirstUse", "0", StartUp));
    r.push_back(Because("bFGeneralCheckForUpdatesPermitted", "not stored: true for every run"));
    // This row and the next test a pair crosswise: here the switch is in the context and the
    // server changes, there the server is in the context and the switch changes. Either one alone
    // would leave the other untested.
    r.push_back(
        Shows("sFGeneralCheckForUpdatesAlternateServer", "updates.example.net", UpdateCheck, {serverOn}));
    r.push_back(Shows("bFGeneralCheckForUpdatesAlternateServerEnabled", "1", UpdateCheck, {server}));
    // VisualThemes, Vista, Lists
    r.push_back(Because("nFGeneralVisualThemesVantageVisualStyle",
                        "the read takes the modern theme whatever is stored; a classic theme chosen in the "
                        "dialog holds for that run only"));
    // The stored half of a pair. The field in the next row holds the choice for the run and has no
    // value of its own in the store.
    r.push_back(Shows("bFGeneralVisualThemesVantageFlatSpeedButtonsRegistry", "0", ToolButtons));
    r.push_back(Because("bFGeneralVisualThemesVantageFlatSpeedButtons",
                        "not stored: the stored choice above, at every start"));
    r.push_back(Because("nFGeneralVisualThemesVantageVisualStyleMaxColors",
                        "not stored: measured from the screen whenever the dialog shows the page"));
    r.push_back(Because("bFIsWindowsVista", "not stored: the system's version, a constant here"));
    r.push_back(Shows("nFGeneralVistaTreeViewStyle", "1", TreeLook));
    // The list view style is observed through hover selection, so selection is switched on and
    // given a short time of 100 ms in both runs.
    r.push_back(Shows(
        "nFGeneralVistaListViewStyle", "1", HoverSelect,
        {{"Preferences\\Lists", "AutoSelectItems", "1"}, {"Preferences\\Lists", "HooverTimeMs", "100"}}));
    r.push_back(Shows("bFGeneralVistaDefaultUiFont", "1", WindowFont));
    // This row fixes the time and varies the switch; the next fixes the switch and varies the
    // time.
    r.push_back(
        Shows("bFGeneralListsAutoSelect", "1", HoverSelect, {{"Preferences\\Lists", "HooverTimeMs", "100"}}));
    r.push_back(Shows("nFGeneralListsAutoSelectTime", "100", HoverSelect,
                      {{"Preferences\\Lists", "AutoSelectItems", "1"}}));
    // Transport
    for (const char *probed :
         {"bFTransportInstalledIp", "bFTransportInstalledIp6", "bFTransportInstalledIpx",
          "bFTransportAvailableIp", "bFTransportAvailableIp6", "bFTransportAvailableIpx"})
      r.push_back(Because(probed, "not stored: probed from the system at every start"));
    r.push_back(Shows("sFTransportBindingInterfaceIp", LocalAddress(1), RequestSources));
    r.push_back(Shows("sFTransportBindingInterfaceIp6", LocalAddress(3), PingV6));
    r.push_back(Because("sFTransportBindingInterfaceIpx",
                        "IPX does not exist here: the stored interface reads as empty, as on a system "
                        "without IPX"));
    // AgentProfiles
    r.push_back(Shows("bFShowSessionsOnStartup", "1", StartUp));
    // With the profile windows traced in both runs, requests they send can show in the output, and
    // the setting under test is what changes them. The trace switch has a row of its own among the
    // monitor's.
    const TStoredValue traceProfiles{"Preferences\\Monitor", "MonitorTraceAgentProfilesWindows", "1"};
    r.push_back(
        Shows("bFGeneralAgentProfilesRetrieveAgentStatusAtShow", "0", ProfilesWindow, {traceProfiles}));
    r.push_back(Shows("bFUserArrangedTree", "0", ProfilesWindow));
    r.push_back(Shows("bFPasswordTlsDisplayInAgentPreferences", "1", TlsPasswords));
    r.push_back(Shows("nFVantagePasswordEncoding", "1", ProfileFile));
    r.push_back(Because("bFAgentProfilesSaveVantage2010CompatibleFormat",
                        "no older profile format is given to write: profiles keep the current format"));
    // Query
    r.push_back(Shows("bFWalkAll", "1", Pane));
    r.push_back(Shows("bFWalkOnArborDblClick", "1", TreeDoubleClick));
    for (const char *field : {"bFLogProtocolInfo", "bFLogProtocolInfoEx", "bFLogProtocolOperation",
                              "bFLogNumbering", "bFLogTimes", "bFResolveBindingName", "bFResolveBindingValue",
                              "bFLogBindingValueSyntax", "bFResultsAutoToggle", "bFClearOldQueryResults",
                              "bFLogValuePrintExtendedInfo", "bFLogValuePhysAddressVendorCode"})
      r.push_back(Shows(field, "0", Pane));
    r.push_back(Shows("bFLogSyntaxMibComplianceErrors", "1", Pane));
    // Needs a query over SNMPv3: messages of v1 and v2c carry a community name and have no
    // security keys to print.
    r.push_back(Shows("bFLogProtocolSecurityKeys", "1", PaneV3));
    r.push_back(Shows("FLogFont.Name", "DejaVu Serif", Pane));
    r.push_back(Shows("FLogFont.Size", "17", Pane));
    r.push_back(Shows("nFQueryResultsMaxLines", "1000", PaneLineLimit));
    // QueryResultsColors
    r.push_back(Shows("sFQueryResultsColorSchemeDirectory", "/tmp/kx-schemes", SchemeDialog));
    // The name of a scheme other than the default one, seen in the same dialog as the directory
    // above.
    r.push_back(Shows("sFQueryResultsColorSchemeFileName", "Other scheme", SchemeDialog));
#define KX_COLOR_ROWS(suffix)                                                                \
  r.push_back(Shows("nFQueryResultsColor" #suffix, "65280", Pane));                          \
  r.push_back(Shows("nFQueryResultsStyle" #suffix, "6", Pane));                              \
  r.push_back(Because("nFQueryResultsLocalColor" #suffix, "not stored: the dialog's copy")); \
  r.push_back(Because("nFQueryResultsLocalStyle" #suffix, "not stored: the dialog's copy"));
    // The list macro applies KX_COLOR_ROWS to its items, four rows for each: the stored colour and
    // style with an observer, the dialog's two copies with a reason. The # turns the suffix into
    // text that joins the literal before it. An item added to the list gets its rows without a
    // change here.
    KX_QUERY_RESULTS_COLOR_ITEMS(KX_COLOR_ROWS)
#undef KX_COLOR_ROWS
    // Set
    r.push_back(Shows("bFSetAutoRefresh", "1", SetWindow));
    // Info, Discovery, MultipleVariableBindings
    r.push_back(Because("bFInfoConfirmClearOIDs",
                        "the Part reads it at creation and writes it back at exit; no "
                        "window acts on it"));
    r.push_back(Shows("sFLogFileDirectory", "/tmp/kx-info-logs", InfoLog));
    r.push_back(Shows("bFPollInfoForms", "0", Menus));
    r.push_back(Shows("bFLogInfoForms", "1", Menus));
    r.push_back(Shows("bFInfoRunWithLowPriority", "0", EnginePriority));
    // Discovery has the same trio as the contact request: a switch, an OID and an operation. The
    // last two are tested with the switch on.
    const TStoredValue specific{"Preferences\\Vantage", "SpecificDiscoveryOidEnabled", "1"};
    const TStoredValue traceDiscovery{"Preferences\\Monitor", "MonitorTraceDiscoveryWindows", "1"};
    r.push_back(Shows("bFSpecificDiscoveryOid", "1", Discovery, {traceDiscovery}));
    // The standard system group assigns 1 to 9 below this prefix, so 99 names no object of it.
    r.push_back(Shows("sFSpecificDiscoveryOid", "1.3.6.1.2.1.1.99.0", Discovery, {specific, traceDiscovery}));
    r.push_back(Shows("nFSpecificDiscoveryOperation", "160", Discovery, {specific, traceDiscovery}));
    r.push_back(Shows("bFDiscoveryAddDevicesFailedSnmpv3Synchronization", "1", DiscoveryUnknownUser));
    r.push_back(Shows("bFDiscoveryAddDevicesWithSameAddressAndDifferentParameters", "0", DiscoveryTwice));
    r.push_back(Shows("bFDiscoveryLogEnabled", "0", Discovery));
    r.push_back(Shows("nFDiscoveryLogLevel", "3", Discovery));
    r.push_back(Shows("bFMultipleVariableBindingsLoadAskBindingsOnly", "1", BindingsLoad));
    // Format, FormatOpaque, FormatDisplayHint
    r.push_back(Shows("nFResolveOidMode", "3", Pane));
    r.push_back(Shows("nFResolveExactNumber", "3", Pane));
    // The depth is tested in mode 2, stored for both runs. Without the context the default mode
    // would apply, and the row would rest on that mode using the depth.
    r.push_back(Shows("nFResolveDepthLevel", "6", Pane, {{"Preferences\\Query", "ResolveOidMode", "2"}}));
    r.push_back(Shows("bFResolveOidIncludeNumbers", "1", Pane));
    r.push_back(Shows("bFResolveOidIncludeSize", "1", Pane));
    r.push_back(Shows("nFResolveSyntaxMode", "4", Pane));
    for (const char *field : {"bFResolveValueThroughMib", "bFResolveValueThroughTextualConvention",
                              "bFResolveValueThroughDisplayHint", "bFResolveValueUseOidFormatting",
                              "bFFormatOpaqueResolveAsn1Contents"})
      r.push_back(Shows(field, "0", Pane));
    r.push_back(Shows("nFResolveOctetsMode", "2", Pane));
    // The mode and the marker for non-printable characters are both tested under octets mode 3;
    // the row above, which tests the octets mode itself, stores 2.
    r.push_back(
        Shows("nFResolveNonPrintableMode", "1", Pane, {{"Preferences\\Query", "ResolveOctetsMode", "3"}}));
    r.push_back(
        Shows("sFResolveNonPrintableMarker", "#", Pane, {{"Preferences\\Query", "ResolveOctetsMode", "3"}}));
    r.push_back(Shows("nFFormatOpaqueSingleStyle", "2", Pane));
    // The digits are tested with style 2 in both runs, while the precision below has no context
    // and so shows under the default style. The rows for the double type follow the same pattern.
    r.push_back(Shows("nFFormatOpaqueSingleDigits", "4", Pane,
                      {{"Preferences\\Query", "ResolveOpaqueSingleStyle", "2"}}));
    r.push_back(Shows("nFFormatOpaqueSinglePrecision", "3", Pane));
    r.push_back(Shows("nFFormatOpaqueDoubleStyle", "1", Pane));
    r.push_back(Shows("nFFormatOpaqueDoubleDigits", "4", Pane,
                      {{"Preferences\\Query", "ResolveOpaqueDoubleStyle", "2"}}));
    r.push_back(Shows("nFFormatOpaqueDoublePrecision", "4", Pane));
    // The switch needs a character unlike the locale's, or on and off would print alike. Where the
    // locale has a dot, 1234 under the display hint d-2 reads 12.34 with the switch off and 12#34
    // with it on.
    r.push_back(Shows("bFFormatDisplayHintSetDecimalPointChar", "1", Pane,
                      {{"Preferences\\DisplayHint", "ResolveDisplayHintDecimalPointChar", "#"}}));
    r.push_back(
        Because("sFFormatDisplayHintDecimalPointChar", "not stored: the locale's, derived at every start"));
    // This field is the stored one, although the row above has the plainer name: that one is
    // derived at every start and cannot be set.
    r.push_back(Shows("sFFormatDisplayHintDecimalPointChar_Local", "#", Pane,
                      {{"Preferences\\DisplayHint", "ResolveDisplayHintSetDecimalPointChar", "1"}}));
    // Tree, TreeColors
    for (const char *field :
         {"bFMibShowSnmpV1Traps", "bFMibShowTextualConventions", "bFMibShowTypeAssignments",
          "bFArborShowNameWithOid", "bFArborShowNameWithLastOidNumber", "bFArborShowOids",
          "bFArborShowNameWithAccess", "bFArborShowNameWithLastOidNumberAndAccess", "bFArborColorsReadOnly",
          "bFArborColorsNotImplemented"})
      r.push_back(Shows(field, "1", Tree));
    r.push_back(Shows("bFShowMibIcons", "0", Tree));
    // The tree opens at an object of the modules the last run left loaded.
    std::vector<TStoredValue> startModules = {{"HistoryLists\\MIB Modules", "MIB Module count", "4"},
                                              {"HistoryLists\\MIB Modules", "MIB_1", "SNMPv2-SMI"},
                                              {"HistoryLists\\MIB Modules", "MIB_2", "SNMPv2-TC"},
                                              {"HistoryLists\\MIB Modules", "MIB_3", "SNMPv2-CONF"},
                                              {"HistoryLists\\MIB Modules", "MIB_4", "SNMPv2-MIB"}};
    // Takes the four modules and adds the switch. The module count in the list is 4 and the names
    // run from MIB_1 to MIB_4, so adding a module means changing the count too.
    std::vector<TStoredValue> openAt = startModules;
    openAt.push_back({"Preferences\\MIB Tree", "OpenAtOidEnabled", "1"});
    // Uses startModules and not openAt: with the switch already in the context both runs would
    // open at the object, and the outputs would be equal.
    r.push_back(Shows("bFArborOpenAtOid", "1", TreeAtStart, startModules));
    // sysContact is defined in SNMPv2-MIB, the last of the four modules, which in turn imports
    // from the other three; all of them are in the context for that reason.
    r.push_back(Shows("sFArborOpenAtOid", "sysContact", TreeAtStart, openAt));
    r.push_back(Shows("bFArborOpenAtOidExpand", "1", TreeAtStart, openAt));
    for (const char *field :
         {"bFArborColorsGroupBoxEnabled", "bFArborColorsReadWrite", "bFArborColorsReadCreate",
          "bFArborColorsWriteOnly", "bFArborColorsNotAccessible", "bFArborColorsAccessibleForNotify"})
      r.push_back(Shows(field, "0", Tree));
    // Read-only and not-implemented colours are off by default, as the "1" in their switch rows
    // shows, so their colour rows turn the switch on first. The five colours in the loop further
    // down have switches that are on by default and need no context.
    r.push_back(Shows("nFArborColorsReadOnly", "65280", Tree,
                      {{"Preferences\\ArborColors", "ArborColorsReadOnlyEnabled", "1"}}));
    r.push_back(Shows("nFArborColorsNotImplemented", "65280", Tree,
                      {{"Preferences\\ArborColors", "ArborColorsNotImplementedEnabled", "1"}}));
    r.push_back(Shows("bFMibFullExpandOnChange", "1", Tree));
    r.push_back(Shows("bFMibFocusSelectionOnExpand", "1", TreeScroll));
    for (const char *field : {"nFArborColorsReadWrite", "nFArborColorsReadCreate", "nFArborColorsWriteOnly",
                              "nFArborColorsNotAccessible", "nFArborColorsAccessibleForNotify"})
      r.push_back(Shows(field, "65280", Tree));
    r.push_back(Shows("bFLogAutoMibLookup", "0", Resolve));
    r.push_back(Shows("bFLogAutoMibLookupNotify", "0", Resolve));
    r.push_back(Shows("bFLogAutoMibLookupLoadFirstOnly", "0", Resolve));
    r.push_back(Shows("bFLogAutoMibLookupLoadPartlyResolved", "0", ResolvePartly));
    // Table, TableEdit
    const TStoredValue plainInstances{"Preferences\\Table", "SmartInstanceAsText", "0"};
    r.push_back(Shows("bFTableGridLines", "1", TableView));
    // The smart form of the instance is on by default, as the next row shows by storing "0". It is
    // turned off in both runs so that the plain form can be seen.
    r.push_back(Shows("bFTablePrintInstanceAsText", "1", TableView, {plainInstances}));
    r.push_back(Shows("bFTableSmartInstanceAsText", "0", TableView));
    r.push_back(Shows("bFTableObjectsIncludeNumbers", "1", TableView));
    r.push_back(Shows("bFTableMarkIndexes", "0", TableView));
    r.push_back(Shows("bFTableMarkImplied", "0", TableHeaders));
    r.push_back(Shows("bFTableMirror", "1", TableView));
    r.push_back(Shows("bFPollTableForms", "0", TableView));
    r.push_back(Shows("bFTableRestorePollAfterEdit", "1", TableEdit));
    // Polling shows in the traffic, so the table windows are traced in both runs.
    r.push_back(Shows("bFTableSmartPoll", "0", TableView,
                      {{"Preferences\\Monitor", "MonitorTraceTableWindows", "1"}}));
    r.push_back(Shows("bFTableExtendedValueInformation", "1", TableView));
    r.push_back(Shows("bFTableEditAutoExpandComboBoxes", "0", TableEdit));
    r.push_back(Shows("bFTableEditAutoExpandHistoryComboBoxes", "1", TableAddRow));
    r.push_back(Shows("bFTableEditAddRowUseDefval", "0", TableAddRow));
    r.push_back(Shows("nFTableEditColorWritableObject", "65280", TableEdit));
    r.push_back(Shows("nFTableEditColorCreatableObject", "65280", TableAddRow));
    r.push_back(Shows("nFTableEditColorEditObject", "65280", TableEdit));
    r.push_back(Shows("nFTableEditColorAddRowBackground", "65280", TableAddRow));
    r.push_back(Shows("nFTableEditColorErrorCommitText", "65280", TableEdit));
    r.push_back(Shows("nFTableEditColorErrorCommitBackground", "65280", TableEdit));
    // NodeInfo
    const TStoredValue customFonts{"Preferences\\MIB Node Info", "MibNodeInfoCustomFonts", "1"};
    // The switch alone would exchange one system font for another; a stored name gives it a
    // visibly different font to switch to.
    r.push_back(Shows("bFMibNodeInfoCustomFonts", "1", NodeProperties,
                      {{"Preferences\\MIB Node Info", "MibNodeInfoVariableFontName", "DejaVu Serif"}}));
    r.push_back(Shows("FMibNodeInfoVariableFont.Name", "DejaVu Serif", NodeProperties, {customFonts}));
    // A font without a stored name is the system's at its own size: the
    // sizes show with a stored name.
    r.push_back(
        Shows("FMibNodeInfoVariableFont.Size", "17", NodeProperties,
              {customFonts, {"Preferences\\MIB Node Info", "MibNodeInfoVariableFontName", "DejaVu Sans"}}));
    r.push_back(Shows("FMibNodeInfoFixedFont.Name", "DejaVu Serif", NodeProperties, {customFonts}));
    r.push_back(
        Shows("FMibNodeInfoFixedFont.Size", "17", NodeProperties,
              {customFonts, {"Preferences\\MIB Node Info", "MibNodeInfoFixedFontName", "DejaVu Sans Mono"}}));
    // The position and its switch are tested crosswise. A twip is a twentieth of a point, so 1440
    // twips are 72 points, or one inch.
    r.push_back(Shows("bFMibNodeInfoFirstTabPositionOverrideEnabled", "1", NodeProperties,
                      {{"Preferences\\MIB Node Info", "MibNodeInfoFirstTabPositionInTwips", "1440"}}));
    r.push_back(Shows("nFMibNodeInfoFirstTabPositionInTwips", "1440", NodeProperties,
                      {{"Preferences\\MIB Node Info", "MibNodeInfoFirstTabPositionOverrideEnabled", "1"}}));
    // AgentSnapshot
    const TStoredValue browseNothing{"Preferences\\AgentSnapshot", "AgentSnapshotAutoBrowseLeft", "0"};
    r.push_back(Shows("bFAgentSnapshotOrphanIsDifference", "1", SnapshotCompare));
    r.push_back(Shows("bFAgentSnapshotAutoBrowseLeft", "0", SnapshotCompare));
    // Browsing the left side is turned off in both runs, which leaves the last session as the
    // thing that changes.
    r.push_back(Shows("bFAgentSnapshotAutoBrowseLastSession", "0", SnapshotCompare, {browseNothing}));
    // Monitor, MonitorWindows: the packet monitor's recording, its colours
    // and the windows whose traffic it traces.
    const TStoredValue outgoingColored{"Preferences\\Monitor", "MonitorUseColorOutgoingMessages", "1"};
    r.push_back(Shows("bFMonitorStartRecordingAtStartup", "0", MonitorWindow));
    r.push_back(Shows("bFMonitorTraceQueryResults", "0", MonitorWindow));
    // The outgoing messages' colour is the window text's until another is stored.
    r.push_back(Shows("bFMonitorColorOutgoingMessages", "1", MonitorWindow,
                      {{"Preferences\\Monitor", "MonitorColorOutgoingMessages", "65280"}}));
    // The colour takes effect with its switch on, which is off by default; the row above holds the
    // colour fixed and changes the switch.
    r.push_back(Shows("nFMonitorColorOutgoingMessages", "65280", MonitorWindow, {outgoingColored}));
    for (const char *field : {"bFMonitorColorIncommingMessages", "bFMonitorColorOutgoingRetransmits",
                              "bFMonitorColorOutgoingTimeouts", "bFMonitorColorUseQueryResultsColors"})
      r.push_back(Shows(field, "0", MonitorWindow));
    for (const char *field : {"nFMonitorColorIncommingMessages", "nFMonitorColorOutgoingRetransmits",
                              "nFMonitorColorOutgoingTimeouts"})
      r.push_back(Shows(field, "65280", MonitorWindow));
    // Auto refresh is on in both runs, so it cannot cause the difference; the trace switch alone
    // changes between them.
    r.push_back(
        Shows("bFMonitorTraceSetWindows", "0", SetWindow, {{"Preferences\\Set", "SetAutoRefresh", "1"}}));
    r.push_back(Shows("bFMonitorTraceInfoWindows", "1", InfoTraced));
    r.push_back(Shows("bFMonitorTraceTableWindows", "1", TableView));
    r.push_back(Shows("bFMonitorTraceMultipleVariableBindingsWindows", "1", MultiQueryTraced));
    r.push_back(Shows("bFMonitorTraceDiscoveryWindows", "1", Discovery));
    r.push_back(Shows("bFMonitorTracePerformanceGraphWindows", "1", GraphTraced));
    r.push_back(Shows("bFMonitorTraceScanAgentsForMibsWindows", "1", ScanTraced));
    r.push_back(Shows("bFMonitorTracePromptForOidWindows", "1", PromptTraced));
    r.push_back(Shows("bFMonitorTraceIndexTableDiscoveryWindows", "1", IndexTraced));
    r.push_back(Shows("bFMonitorTraceNotifyWindows", "1", Notifications));
    r.push_back(Shows("bFMonitorTraceAgentSnapshotWindows", "1", SnapshotCompare));
    r.push_back(Shows("bFMonitorTraceAgentSnapshotExWindows", "1", SnapshotExTraced));
    r.push_back(Shows("bFMonitorTraceAgentUsmUsersWindows", "1", UsmUsersTraced));
    r.push_back(Shows("bFMonitorTraceAgentVacmWindows", "1", VacmTraced));
    r.push_back(Shows("bFMonitorTraceAgentProfilesWindows", "1", ProfilesWindow));
    r.push_back(Shows("bFMonitorTraceMultipleOperationsWindows", "1", MultiSetTraced));
    // Dinvale, DinvaleUsers, DinvalePorts: the notification console receiving.
    const TStoredValue noPopUp{"Preferences\\Dinvale", "Popup on trap", "0"};
    r.push_back(Shows("bFPopUpDinvale", "0", Notifications));
    // The pop-up is on by default and is switched off in both runs, so that the beep is observed
    // without it.
    r.push_back(Shows("bFBeepDinvale", "0", Notifications, {noPopUp}));
    r.push_back(Shows("bFDinvaleDisableNotifications", "1", Notifications));
    r.push_back(Shows("bFDinvaleVerifyTrapOperation", "0", Notifications));
    r.push_back(Shows("bFDinvaleFilterVerifyTrap", "1", Notifications));
    r.push_back(Shows("bFDinvaleMapSnmpV1TrapsThroughEnterprise", "0", Notifications));
    // The limit of 1 is in the context here and is the tested value in the next row, where the
    // switch keeps its default, on.
    r.push_back(Shows("bFDinvaleStopRecordingOnLowMemory", "0", Notifications,
                      {{"Preferences\\Dinvale", "StopRecordingOnLowMemoryLimit", "1"}}));
    r.push_back(Shows("nFDinvaleStopRecordingOnLowMemoryLimit", "1", Notifications));
    r.push_back(Shows("nFDinvaleMaxNotifications", "150", Notifications));
    r.push_back(Shows("bFDinvaleMonitorStartRecordingAtStartup", "0", Notifications));
    // A colour switch and its colour, with the values the kind needs (...).
#define KX_DINVALE_COLOR_ROWS(kind, ...)                                         \
  r.push_back(Shows("bFDinvaleColor" #kind, "1", Notifications, {__VA_ARGS__})); \
  r.push_back(Shows("nFDinvaleColor" #kind, "65280", Notifications,              \
                    {__VA_ARGS__ __VA_OPT__(, ){"Preferences\\Dinvale", "DinvaleUseColor" #kind, "1"}}));
    // Without further arguments __VA_OPT__ drops the comma, so the switch row gets an empty
    // context and the colour row gets the switch alone, here DinvaleUseColorSnmpV1Traps. Each use
    // adds two rows.
    KX_DINVALE_COLOR_ROWS(SnmpV1Traps)
    KX_DINVALE_COLOR_ROWS(SnmpV2cTraps)
    KX_DINVALE_COLOR_ROWS(SnmpV2cInforms)
    KX_DINVALE_COLOR_ROWS(InvalidFormat)
    // SNMPv3 notifications are listed when the console receives as the
    // stored user profile (the user the tools send as).
    const TStoredValue v3User{"Preferences\\Dinvale", "UserProfileName", kxtest::kTrapUser};
    // Here the extra argument goes into both rows: the switch is tested with the user profile
    // stored, the colour with the profile and the switch.
    KX_DINVALE_COLOR_ROWS(SnmpV3Traps, v3User)
    KX_DINVALE_COLOR_ROWS(SnmpV3Informs, v3User)
#undef KX_DINVALE_COLOR_ROWS
    r.push_back(Shows("sFDinvaleUserProfileName", kxtest::kTrapUser, Notifications));
    r.push_back(Because("bFDinvaleColorUseQueryResultsColors",
                        "stored and shown on the Dinvale page, but the console's details tree is drawn by "
                        "rules that take no colour or style from the query results (the row colours "
                        "come from the console's own colour preferences): no Part gives it an effect"));
    r.push_back(Because("bFDinvaleSnmpV3UserSelected", "not stored: whether the named profile was read"));
    r.push_back(Because("dwFSnmpTrapEngineBoots",
                        "the trap service's count, which the service itself writes anew at each of its "
                        "starts"));
    // The port is a number found at run time and is stored as text, like the other values.
    r.push_back(Shows("FDinvalePorts", std::to_string(ExtraTrapPort()), Notifications));
    for (const char *word : {"nFDefaultPortDataIp", "nFDefaultPortDataIp6", "nFDefaultPortDataIpx"})
      r.push_back(Because(word,
                          "not stored: the default port of the system's trap service, probed at every "
                          "start"));
    // IeeeAssignedNumbers, IanaAssignedNumbers
    for (const char *field :
         {"sFUrlIeeeAssignedNumbersOui24", "sFUrlIeeeAssignedNumbersOui36", "sFUrlIeeeAssignedNumbersIab36",
          "sFUrlIanaAssignedNumbersSmiPrivateEnterprideNumbers"})
      r.push_back(Shows(field, "http://127.0.0.1:1/list.txt", AssignedNumbersDownloads));
    // The finished vector becomes the const static table. Rows are added above this point only,
    // which is what lets the test hold a pointer to one of them.
    return r;
  }();
  return rows;
}

}  // namespace
