// The settings store over the registry: defaults of an empty store, what
// exit writes and the next run reads, damaged values, values the store
// never writes, and the groups' own read rules.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "PreferencesTestSupport.h"
#include "preferences/PreferenceDescriptors.h"
#include "preferences/PreferencesDlg.h"
#include "testsupport/temp_env.h"

namespace {

using preftest::SetText;
using preftest::Stored;
using K = TPreferenceKind;
using S = TPreferenceStorage;

// Each test follows one pattern: put raw values in the registry, build a settings object with
// Run(), check its fields, destroy it, then look at what its exit left behind. Construction reads
// the store and destruction writes to it, so the braces and reset() calls in the tests decide when
// a write happens and can't be moved freely.
class PreferencesStore : public ::testing::Test {
 protected:
  void SetUp() override {
    smiUINT32 a, b, c, d, e;
    ASSERT_EQ(SnmpStartup(&a, &b, &c, &d, &e), SNMPAPI_SUCCESS);
    // The keys are transport numbers: 1 is IP, 2 is IPX and 3 is IPv6, as the binding interface
    // tests use them. All three start as available here, so a test that needs a missing transport
    // has to switch it off before it calls Run().
    environment_.transports = {{1, true}, {2, true}, {3, true}};
  }
  // Locals of a test body are destroyed before TearDown runs, so a settings object still alive at
  // the end of a test does its exit writes before SnmpCleanup.
  void TearDown() override { SnmpCleanup(); }

  // Each call gives a new object that reads the registry again, as a new start of the program
  // would. All objects share environment_, so a change to it can also reach one that is already
  // running. A result used as a temporary is destroyed at the end of its statement, and its exit
  // writes are then done.
  std::unique_ptr<TPreferencesDlg> Run() { return std::make_unique<TPreferencesDlg>(environment_); }

  // Every descriptor that the generic read and write handle.
  template <class Visit>
  static void ForEachSetting(Visit visit) {
    // A port list spreads over many registry values and the machine values live under
    // HKEY_LOCAL_MACHINE, so the checks that expect one user value per descriptor can't be applied
    // to these two kinds.
    for (const TPreferenceGroup &group : PreferenceGroups())
      for (const TPreferenceDescriptor &setting : group.settings)
        if (setting.kind != K::PortList && setting.kind != K::MachineValue) visit(group, setting);
  }

  // Members are built in the order of declaration and destroyed in reverse, so temp_ is in place
  // before environment_ is built and outlives it.
  kxtest::TempEnvironment temp_;
  preftest::TTestEnvironment environment_;
};

// Fields a group derives on every read, checked on their own.
const std::set<std::string> kDerived = {"sFGeneralDateTimeShortDateFormat",
                                        "sFGeneralDateTimeLongDateFormat",
                                        "sFGeneralDateTimeShortTimeFormat",
                                        "sFGeneralDateTimeLongTimeFormat",
                                        "bFTransportInstalledIp",
                                        "bFTransportInstalledIp6",
                                        "bFTransportInstalledIpx",
                                        "bFTransportAvailableIp",
                                        "bFTransportAvailableIp6",
                                        "bFTransportAvailableIpx",
                                        "sFFormatDisplayHintDecimalPointChar",
                                        "FMibNodeInfoVariableFont.Name",
                                        "FMibNodeInfoVariableFont.Size",
                                        "FMibNodeInfoFixedFont.Name",
                                        "FMibNodeInfoFixedFont.Size"};

// Walks the tables and compares each field with the default that its own descriptor states. This
// proves that reading an empty store applies the tables, but a wrong default in a table would pass
// here. The next test catches that with literal values.
TEST_F(PreferencesStore, AnEmptyStoreGivesEveryDefault) {
  auto store = Run();
  const TPreferenceFields &fields = store->Fields();
  ForEachSetting([&](const TPreferenceGroup &group, const TPreferenceDescriptor &setting) {
    // These fields take their value from the environment or from a group's own rule, so the
    // table's default is not what they hold after a read. A new derived field must be added to
    // kDerived, or this loop compares it with the wrong value.
    if (kDerived.count(setting.field.name)) return;
    // A descriptor is read through getText or getNumber depending on its kind. Numbers, flags,
    // colours and enumerations all go through getNumber, so one comparison covers them.
    if (IsTextKind(setting.kind))
      EXPECT_EQ(setting.field.getText(fields), DefaultText(setting, environment_))
          << group.name << " " << setting.field.name;
    else
      EXPECT_EQ(setting.field.getNumber(fields), DefaultNumber(setting))
          << group.name << " " << setting.field.name;
  });
  // From here on the derived fields skipped above are checked against the test environment: its
  // date formats, its fonts, its decimal separator and the transports switched on in SetUp.
  EXPECT_EQ(store->sGeneralDateTimeShortDateFormat(), "dd.MM.yyyy");
  EXPECT_EQ(store->sGeneralDateTimeLongTimeFormat(), "HH:nn:ss");
  EXPECT_TRUE(store->bTransportAvailableIp6());
  EXPECT_EQ(store->MibNodeInfoVariableFont(), environment_.iconTitleFont);
  EXPECT_EQ(store->MibNodeInfoFixedFont(), environment_.consoleFont);
  EXPECT_EQ(store->sFormatDisplayHintDecimalPointChar(), ".");
}

// What a fresh registry gives, stated field by field rather than through the tables.
TEST_F(PreferencesStore, AFreshRegistryGivesTheseDefaults) {
  // The literals below don't use the descriptor tables, so a default changed by mistake in a table
  // fails here. A default changed on purpose has to be changed in both places.
  auto store = Run();
  EXPECT_TRUE(store->bGeneralCheckForUpdatesCheckEveryNDays());
  EXPECT_EQ(store->nGeneralCheckForUpdatesCheckEveryNDays(), 7);
  EXPECT_TRUE(store->bGeneralCheckForUpdatesFirstUse());
  EXPECT_EQ(store->nGeneralCheckForUpdatesLastCheckAt(), 0);
  EXPECT_EQ(store->nGeneralVistaTreeViewStyle(), vttvsModernVista);
  EXPECT_EQ(store->nMaxDropDownListSize(), 25);
  EXPECT_EQ(store->sSpecificContactOid(), "1.3.6.1.2.1.1.3");
  EXPECT_EQ(store->nSpecificContactOperation(), 161u);
  EXPECT_EQ(store->nVantagePasswordEncoding(), vpeEncrypted);
  // Query results: every option on but the compliance check and the two walk options.
  EXPECT_TRUE(store->bLogProtocolInfo() && store->bLogProtocolInfoEx() && store->bLogProtocolOperation() &&
              store->bLogNumbering() && store->bLogTimes() && store->bResolvebindingName() &&
              store->bResolvebindingValue() && store->bLogBindingValueSyntax() &&
              store->bResultsAutoToggle() && store->bClearOldQueryResults() &&
              store->bLogValuePrintExtendedInfo() && store->bLogValuePhysAddressVendorCode());
  EXPECT_FALSE(store->bLogSyntaxMibComplianceErrors() || store->bWalkAll() || store->bWalkOnArborDblClick());
  EXPECT_EQ(store->LogFont().Name, "MS Sans Serif");
  EXPECT_EQ(store->LogFont().Size, 10);
  EXPECT_EQ(store->LogFont().Color, clNavy);
  EXPECT_EQ(store->nResolveSyntaxMode(), 3u);
  EXPECT_EQ(store->nResolveNonPrintableMode(), 2u);
  EXPECT_FALSE(store->bResolvedOidsIncludeNumbers() || store->bResolveOidsIncludeSize());
  // Table view: smart instances, marked indexes, polled one row at a time.
  EXPECT_FALSE(store->bTableGridLines() || store->bTableExtendedValueInformation());
  EXPECT_TRUE(store->bTableSmartInstanceAsText() && store->bTableMarkIndexes() &&
              store->bTableMarkImplied() && store->bTableSmartPoll());
  // The packet monitor records from start-up and traces the query results and Set windows only.
  EXPECT_TRUE(store->bMonitorStartRecordingAtStartup() && store->bMonitorTraceQueryResults() &&
              store->bMonitorTraceSetWindows());
  EXPECT_FALSE(store->bMonitorTraceInfoWindows() || store->bMonitorTraceAgentSnapshotExWindows() ||
               store->bMonitorColorOutgoingMessages());
  EXPECT_TRUE(store->bMonitorColorIncommingMessages() && store->bMonitorColorOutgoingRetransmits() &&
              store->bMonitorColorOutgoingTimeouts());
  EXPECT_TRUE(store->bAgentSnapshotAutoBrowseLeft() && store->bAgentSnapshotAutoBrowseLastSession());
  EXPECT_EQ(store->nDinvaleStopRecordingOnLowMemoryLimit(), 95);
  EXPECT_EQ(store->nQueryResultsStyleOperation(), fsBold);
  // 8421504 is 0x808080, the same value 128 in all three colour bytes.
  EXPECT_EQ(store->nQueryResultsColorMarker(), 8421504);
  EXPECT_EQ(store->sQueryResultsColorSchemeFileName(), "Color scheme");
  EXPECT_EQ(store->sLogFileDirectory(), environment_.myDocumentsFolder);
  EXPECT_EQ(store->sArborOpenAtOid(), "system");
  EXPECT_EQ(store->nMibNodeInfoFirstTabPositionInTwips(), 2240);
  EXPECT_EQ(store->sUrlIeeeAssignedNumbersOui24(), "https://standards-oui.ieee.org/oui/oui.txt");
  EXPECT_EQ(store->sUrlIanaAssignedNumbersSmiPrivateEnterprideNumbers(),
            "https://www.iana.org/assignments/enterprise-numbers/enterprise-numbers");
}

TEST_F(PreferencesStore, ExitCreatesEverySubkeyAndStoredValue) {
  // The object is built and destroyed in one statement: a run that changes nothing. What the
  // registry holds afterwards comes from the defaults alone.
  Run().reset();
  ForEachSetting([&](const TPreferenceGroup &group, const TPreferenceDescriptor &setting) {
    if (setting.storage == S::NotStored) return;
    auto value = Stored(setting.subKey, setting.valueName);
    // Three outcomes are possible by storage class. NotStored has no registry value to look for,
    // Stored must exist after the exit, and the remaining classes must not have been created by
    // it.
    if (setting.storage != S::Stored) {
      EXPECT_FALSE(value) << group.name << " wrote " << setting.valueName;
      return;
    }
    // A failing ASSERT returns only from the lambda, so the walk goes on and one run of the test
    // reports every missing value.
    ASSERT_TRUE(value) << group.name << " " << setting.valueName;
    // Numbers, flags and colours are stored as text too, so REG_SZ is expected whatever the kind
    // of the setting.
    EXPECT_EQ(value->type, REG_SZ) << setting.valueName;
  });
  // The stored texts of some defaults, written out.
  const std::pair<std::pair<const char *, const char *>, const char *> texts[] = {
      {{"Preferences\\TableEdit", "ColorWritableObject"}, "16711680"},
      {{"Preferences\\TableEdit", "ColorCreatableObject"}, "16711680"},
      {{"Preferences\\TableEdit", "ColorEditObject"}, "33023"},
      {{"Preferences\\TableEdit", "ColorAddRowBackground"}, "15792368"},
      {{"Preferences\\TableEdit", "ColorErrorCommitText"}, "16777215"},
      {{"Preferences\\TableEdit", "ColorErrorCommitBackground"}, "255"},
      {{"Preferences\\Monitor", "MonitorColorOutgoingMessages"}, "-16777208"},
      {{"Preferences\\Vantage", "Exit confirmation"}, "1"},
      {{"Preferences\\Table", "GridLines"}, "0"},
      {{"Preferences\\Query", "StyleOperation"}, "1"},
      {{"Preferences\\VisualThemes", "VisualStyle"}, "2"},
      {{"Preferences\\Vista", "TreeViewStyle"}, "2"},
      {{"Preferences\\Vista", "ListViewStyle"}, "2"},
      {{"Preferences\\MIB Node Info", "MibNodeInfoVariableFontSize"}, "9"},
  };
  // The texts are signed decimals. -16777208 is the 32-bit pattern 0xFF000008, while a plain
  // colour such as 16711680 is 0xFF0000 and stays positive.
  for (const auto &[where, text] : texts) {
    auto value = Stored(where.first, where.second);
    ASSERT_TRUE(value) << where.second;
    EXPECT_EQ(value->Text(), text) << where.second;
  }
  // The ports key is created even when there is no port to put in it.
  EXPECT_TRUE(
      preftest::KeyExists(HKEY_CURRENT_USER, std::string(preftest::kRoot) + "\\Preferences\\Dinvale\\Ports"));
}

// A value every kind can hold that is not its default.
std::string OtherStoredText(const TPreferenceDescriptor &setting) {
  // The text must be valid for its kind and must decode to something other than the default,
  // because the round-trip test below compares the field with both. A new setting for which a
  // branch happens to give the default fails there and needs a case of its own.
  switch (setting.kind) {
    case K::Boolean:
      return DefaultNumber(setting) != 0 ? "0" : "1";
    case K::Color:
      // The value lies within the plain colours, which end at 0xFFFFFF, so it is read as it stands
      // and not replaced by the default.
      return "1193046";  // 0x123456
    case K::FontStyles:
      // Styles are a set of four bits. 5 sets two of them and 6 another pair, so both are valid
      // and differ from each other.
      return DefaultNumber(setting) == 5 ? "6" : "5";
    case K::Unsigned:
      // A negative text exercises the unsigned coding: -16 is read as 4294967280, which is
      // 0xFFFFFFF0, and must be written as -16 again.
      if (!setting.ranged) return "-16";
      return std::to_string(
          static_cast<int>(setting.maximum != DefaultNumber(setting) ? setting.maximum : setting.minimum));
    case K::Enumeration:
      // Where a coding table exists the stored number comes from it, since the registry code need
      // not equal the enumerator's value. The first entry is used, so it must not stand for the
      // default.
      if (setting.coding) return std::to_string(setting.coding->codes[0].stored);
      return "3";
    case K::String:
      // The two bytes are a UTF-8 u with diaeresis and test that text outside ASCII survives the
      // registry. The value name makes each text different, so two settings that read each other's
      // value would be noticed.
      return std::string("Stored text \xC3\xBC ") + setting.valueName;
    case K::DateTime:
      // A quarter is exact in binary, so the value can be compared with == after its trip through
      // text.
      return "45123.25";
    default:
      // A range that starts at 1 gives "2", and an unranged default of 25 gives "28". The minimum
      // plus one must still lie inside the range and must not be the default.
      return setting.ranged ? std::to_string(static_cast<int>(setting.minimum) + 1)
                            : std::to_string(static_cast<int>(DefaultNumber(setting)) + 3);
  }
}

// Fills the store with a value other than the default for each setting, lets one run read it and
// exit, and requires a second run to read the same fields. Any value that changes on its way
// through the exit shows up as a difference between the two copies.
TEST_F(PreferencesStore, TheNextRunReadsIdenticalFields) {
  ForEachSetting([&](const TPreferenceGroup &, const TPreferenceDescriptor &setting) {
    if (setting.storage == S::NotStored) return;
    ASSERT_TRUE(SetText(setting.subKey, setting.valueName, OtherStoredText(setting)));
  });
  // The derived rules keep these as they are: no program or documentation
  // folder, transports that have the stored addresses.
  environment_.addresses = {{1, {"Stored text \xC3\xBC BindingInterfaceIp"}},
                            {3, {"Stored text \xC3\xBC BindingInterfaceIp6"}},
                            {2, {"Stored text \xC3\xBC BindingInterfaceIpx"}}};
  // The fields are copied out because the first run must be gone before the second starts. Its
  // exit then belongs to what the second run reads.
  TPreferenceFields first;
  {
    auto run = Run();
    first = run->Fields();
    ForEachSetting([&](const TPreferenceGroup &group, const TPreferenceDescriptor &setting) {
      if (setting.storage == S::NotStored || IsTextKind(setting.kind) || setting.field.getNumber == nullptr)
        return;
      // The visual style is set to the modern theme at every start, whatever is stored, so the
      // stored value can't be expected here. EveryRunStartsWithTheModernTheme checks that rule.
      if (std::string(group.name) == "VisualThemes" && std::string(setting.valueName) == "VisualStyle")
        return;
      // The expected number comes from the decoder applied to the same text, because for a coded
      // enumeration the stored code and the field's value may differ.
      std::optional<double> expected = DecodePreferenceNumber(setting, OtherStoredText(setting), ".");
      ASSERT_TRUE(expected) << setting.valueName;
      EXPECT_EQ(setting.field.getNumber(first), *expected) << setting.valueName;
      // Without this check the test could pass on a store that ignores the registry, since both
      // runs would then hold equal defaults.
      EXPECT_NE(setting.field.getNumber(first), DefaultNumber(setting)) << setting.valueName;
    });
    EXPECT_EQ(run->sTransportBindingInterfaceIp6(), "Stored text \xC3\xBC BindingInterfaceIp6");
  }
  auto second = Run();
  ForEachSetting([&](const TPreferenceGroup &, const TPreferenceDescriptor &setting) {
    // Settings that are not stored are compared as well, because they too must come out the same
    // in two runs over the same environment.
    if (IsTextKind(setting.kind))
      EXPECT_EQ(setting.field.getText(second->Fields()), setting.field.getText(first)) << setting.field.name;
    else
      EXPECT_EQ(setting.field.getNumber(second->Fields()), setting.field.getNumber(first))
          << setting.field.name;
  });
  // Booleans as "0"/"1", colours as signed decimals, styles in four bits,
  // unsigned numbers as the signed decimal of their bits.
  EXPECT_EQ(Stored("Preferences\\Vantage", "Exit confirmation")->Text(), "0");
  EXPECT_EQ(Stored("Preferences\\Vantage", "AlternateLineColorInLists")->Text(), "1193046");
  EXPECT_EQ(Stored("Preferences\\Query", "StyleMarker")->Text(), "5");
  EXPECT_EQ(Stored("Preferences\\Vantage", "SpecificContactOidOperation")->Text(), "-16");
  EXPECT_EQ(second->nSpecificContactOperation(), 0xFFFFFFF0u);
}

// ---- damaged values -----------------------------------------------------------------

struct TDamage {
  // Path below the program's root key. The test puts the root in front of it when it writes the
  // raw value.
  const char *subKey;
  const char *valueName;
  DWORD type;
  // The raw bytes as they go into the registry, including the closing zero of a string. This lets
  // a case hold data that does not match its type.
  std::string stored;
  // The result is a double so that flags, counts, colours, enumerations and date-times fit into
  // one table. Each of them fits in a double without loss.
  std::function<double(const TPreferencesDlg &)> read;
  double expected;
  // The text expected after the exit, or null where the case checks only what is read, as for the
  // last check time.
  const char *writtenBack;
};

// Registry strings carry their closing zero in the data, so it is added by hand. Text("") is
// therefore one zero byte and not a value of length 0.
std::string Text(const char *text) {
  return std::string(text) + '\0';
}
std::string DwordBytes(DWORD value) {
  return std::string(reinterpret_cast<const char *>(&value), 4);
}

// For each case a raw value is stored, one run reads it, and after that run's exit the registry
// must hold a valid text again. The object sits in its own block so that the exit has happened
// before the value is looked at.
TEST_F(PreferencesStore, DamagedValuesReadAsTheirDefaultAndAreWrittenBackValid) {
  auto exitConfirmation = [](const TPreferencesDlg &p) { return double(p.bExitConfirmation()); };
  auto capacity = [](const TPreferencesDlg &p) { return double(p.nMaxDropDownListSize()); };
  auto interval = [](const TPreferencesDlg &p) { return double(p.nGeneralCheckForUpdatesCheckEveryNDays()); };
  auto octets = [](const TPreferencesDlg &p) { return double(p.nResolveOctetsMode()); };
  // An unknown code does not lead to the default of a fresh store here: "0" reads as 1, although
  // an empty store gives 3.
  auto syntax = [](const TPreferencesDlg &p) { return double(p.nResolveSyntaxMode()); };
  auto limit = [](const TPreferencesDlg &p) { return double(p.nDinvaleStopRecordingOnLowMemoryLimit()); };
  // Plain colours run from 0 to 16777215, so 16777216 and -1 are refused. Negative numbers are
  // accepted as system colours, which have 0xFF in the top byte: -16777201 is 0xFF00000F and
  // stays, while -16777185 is 0xFF00001F and falls back to the default.
  auto color = [](const TPreferencesDlg &p) { return double(p.nAlternateLineColorInLists()); };
  // Numbers are cut to their low four bits and not refused: 31 is 11111 in binary and becomes 15.
  // Only text that is no number gives the default.
  auto style = [](const TPreferencesDlg &p) { return double(p.nQueryResultsStyleOperation()); };
  // The whole text has to be a finite number. "45000.5x" gives 0 and not 45000.5, and neither
  // "nan" nor "inf" may reach the date arithmetic.
  auto checkTime = [](const TPreferencesDlg &p) { return p.nGeneralCheckForUpdatesLastCheckAt(); };
  auto tree = [](const TPreferencesDlg &p) { return double(p.nGeneralVistaTreeViewStyle()); };
  auto operation = [](const TPreferencesDlg &p) { return double(p.nSpecificContactOperation()); };
  auto opaque = [](const TPreferencesDlg &p) { return double(p.nFormatOpaqueSingleStyle()); };
  auto lines = [](const TPreferencesDlg &p) { return double(p.nQueryResultsMaxLines()); };
  auto rows = [](const TPreferencesDlg &p) { return double(p.nDinvaleMaxNotifications()); };
  const char *vantage = "Preferences\\Vantage";
  const char *query = "Preferences\\Query";
  // The cases come in pairs around each limit, so a limit moved by one is noticed. The update
  // interval takes 365 but not 400, the memory limit takes 1 and 99 but not 0 and 100, and the
  // line count takes 1000 but not 999. A number outside its range is replaced by the default and
  // not by the nearest limit: 100 for the memory limit gives 95, not 99. The REG_DWORD case shows
  // that a value of another registry type is ignored even when its content would make sense.
  const TDamage cases[] = {
      {vantage, "Exit confirmation", REG_SZ, Text(""), exitConfirmation, 1, "1"},
      {vantage, "Exit confirmation", REG_SZ, Text("abc"), exitConfirmation, 1, "1"},
      {vantage, "Exit confirmation", REG_SZ, Text("2"), exitConfirmation, 1, "1"},
      {vantage, "Exit confirmation", REG_SZ, Text("-5"), exitConfirmation, 1, "1"},
      {vantage, "Exit confirmation", REG_SZ, Text("99999999999"), exitConfirmation, 1, "1"},
      {vantage, "Exit confirmation", REG_DWORD, DwordBytes(0), exitConfirmation, 1, "1"},
      {vantage, "Exit confirmation", REG_BINARY, "\x00\x01", exitConfirmation, 1, "1"},
      {"Preferences\\DropDown Combo Box", "Dropdown box size", REG_SZ, Text("-1"), capacity, 25, "25"},
      {"Preferences\\DropDown Combo Box", "Dropdown box size", REG_SZ, Text("99999999999"), capacity, 25,
       "25"},
      {"Preferences\\DropDown Combo Box", "Dropdown box size", REG_SZ, Text("3.5"), capacity, 25, "25"},
      {"Preferences\\CheckForUpdates", "CheckEveryNDaysInterval", REG_SZ, Text("0"), interval, 7, "7"},
      {"Preferences\\CheckForUpdates", "CheckEveryNDaysInterval", REG_SZ, Text("400"), interval, 7, "7"},
      {"Preferences\\CheckForUpdates", "CheckEveryNDaysInterval", REG_SZ, Text("365"), interval, 365, "365"},
      {query, "ResolveOctetsMode", REG_SZ, Text("7"), octets, 1, "1"},
      {query, "ResolveSyntaxMode", REG_SZ, Text("0"), syntax, 1, "1"},
      {"Preferences\\Dinvale", "StopRecordingOnLowMemoryLimit", REG_SZ, Text("100"), limit, 95, "95"},
      {"Preferences\\Dinvale", "StopRecordingOnLowMemoryLimit", REG_SZ, Text("0"), limit, 95, "95"},
      {"Preferences\\Dinvale", "StopRecordingOnLowMemoryLimit", REG_SZ, Text("-5"), limit, 95, "95"},
      {"Preferences\\Dinvale", "StopRecordingOnLowMemoryLimit", REG_SZ, Text("99"), limit, 99, "99"},
      {"Preferences\\Dinvale", "StopRecordingOnLowMemoryLimit", REG_SZ, Text("1"), limit, 1, "1"},
      {vantage, "AlternateLineColorInLists", REG_SZ, Text("-16777185"), color, 15790320, "15790320"},
      {vantage, "AlternateLineColorInLists", REG_SZ, Text("-1"), color, 15790320, "15790320"},
      {vantage, "AlternateLineColorInLists", REG_SZ, Text("16777216"), color, 15790320, "15790320"},
      {vantage, "AlternateLineColorInLists", REG_SZ, Text("-16777201"), color, -16777201, "-16777201"},
      {query, "StyleOperation", REG_SZ, Text("31"), style, 15, "15"},
      {query, "StyleOperation", REG_SZ, Text("abc"), style, fsBold, "1"},
      {"Preferences\\CheckForUpdates", "CheckTime", REG_SZ, Text("nan"), checkTime, 0, nullptr},
      {"Preferences\\CheckForUpdates", "CheckTime", REG_SZ, Text("inf"), checkTime, 0, nullptr},
      {"Preferences\\CheckForUpdates", "CheckTime", REG_SZ, Text("45000.5x"), checkTime, 0, nullptr},
      {"Preferences\\Vista", "TreeViewStyle", REG_SZ, Text("0"), tree, vttvsModernVista, "2"},
      {"Preferences\\Vista", "TreeViewStyle", REG_SZ, Text("4"), tree, vttvsModernVista, "2"},
      {"Preferences\\Vista", "TreeViewStyle", REG_SZ, Text("3"), tree, vttvsModernVistaWithLines, "3"},
      {vantage, "SpecificContactOidOperation", REG_SZ, Text("99999999999"), operation, 161, "161"},
      {query, "ResolveOpaqueSingleStyle", REG_SZ, Text("300"), opaque, ffGeneral, "0"},
      {query, "QueryResultsMaxLines", REG_SZ, Text("999"), lines, 100000, "100000"},
      {query, "QueryResultsMaxLines", REG_SZ, Text("-1"), lines, 100000, "100000"},
      {query, "QueryResultsMaxLines", REG_SZ, Text("1000"), lines, 1000, "1000"},
      {query, "QueryResultsMaxLines", REG_SZ, Text("100000000"), lines, 100000000, "100000000"},
      {"Preferences\\Dinvale", "MaxNotifications", REG_SZ, Text("99"), rows, 20000, "20000"},
      {"Preferences\\Dinvale", "MaxNotifications", REG_SZ, Text("10000001"), rows, 20000, "20000"},
      {"Preferences\\Dinvale", "MaxNotifications", REG_SZ, Text("100"), rows, 100, "100"},
  };
  for (const TDamage &damage : cases) {
    SCOPED_TRACE(std::string(damage.valueName) + " = " + damage.stored.c_str());
    // The raw call is needed because SetText could store neither another registry type nor bytes
    // that are no string. The cases share one store, and each leaves its result there for those
    // that follow.
    ASSERT_TRUE(preftest::SetValue(HKEY_CURRENT_USER, std::string(preftest::kRoot) + "\\" + damage.subKey,
                                   damage.valueName, damage.type, damage.stored));
    {
      auto store = Run();
      EXPECT_EQ(damage.read(*store), damage.expected);
    }
    if (damage.writtenBack) {
      auto value = Stored(damage.subKey, damage.valueName);
      ASSERT_TRUE(value);
      // The type is repaired along with the content: the REG_DWORD 0 stored for the exit
      // confirmation comes back as the REG_SZ text "1".
      EXPECT_EQ(value->type, REG_SZ);
      EXPECT_EQ(value->Text(), damage.writtenBack);
    }
  }
}

// Two copies of the program: the one that ends last writes what it changed,
// and leaves what only the other one changed meanwhile.
TEST_F(PreferencesStore, AnExitKeepsWhatAnotherCopyStoredMeanwhile) {
  Run().reset();  // the first run stores every value
  auto first = Run();
  {
    auto second = Run();
    // The copy must be taken before the setter is called. WriteChangedSettings compares the
    // current fields with it and returns how many it wrote, here the one flag.
    const TPreferenceFields before = second->Fields();
    second->SetbExitConfirmation(false);
    EXPECT_EQ(second->WriteChangedSettings(before), 1);
  }
  ASSERT_EQ(Stored("Preferences\\Vantage", "Exit confirmation")->Text(), "0");
  first->SetnMaxDropDownListSize(40);
  // This copy still holds the exit confirmation as true, as it read it before the other one stored
  // "0". It did not change that field itself, so its exit must leave the "0" alone and write only
  // the 40.
  first.reset();
  EXPECT_EQ(Stored("Preferences\\Vantage", "Exit confirmation")->Text(), "0");
  EXPECT_EQ(Stored("Preferences\\DropDown Combo Box", "Dropdown box size")->Text(), "40");
  // A value this copy changed is written over the other's.
  auto third = Run();
  {
    auto fourth = Run();
    const TPreferenceFields before = fourth->Fields();
    fourth->SetnMaxDropDownListSize(30);
    (void)fourth->WriteChangedSettings(before);
  }
  // The third copy read 40, the fourth stored 30 meanwhile, and the third now holds 20. Since 20
  // differs from what it read, its exit writes it, and the last one to end wins.
  third->SetnMaxDropDownListSize(20);
  third.reset();
  EXPECT_EQ(Stored("Preferences\\DropDown Combo Box", "Dropdown box size")->Text(), "20");
  EXPECT_EQ(Stored("Preferences\\Vantage", "Exit confirmation")->Text(), "0");
}

TEST_F(PreferencesStore, AStringOfAnotherKindReadsAsItsDefault) {
  ASSERT_TRUE(preftest::SetDword(HKEY_CURRENT_USER, std::string(preftest::kRoot) + "\\Preferences\\MIB Tree",
                                 "OpenAtOid", 5));
  // For a text an empty value is a valid setting, unlike for a number, where it counts as damaged
  // and gives the default.
  ASSERT_TRUE(SetText("Preferences\\Query", "ResolveNonPrintableMarker", ""));
  {
    auto store = Run();
    EXPECT_EQ(store->sArborOpenAtOid(), "system");
    EXPECT_EQ(store->sResolveNonPrintableMarker(), "");  // an empty stored string stays empty
  }
  EXPECT_EQ(Stored("Preferences\\MIB Tree", "OpenAtOid")->Text(), "system");
}

// ---- values the store never writes --------------------------------------------------

TEST_F(PreferencesStore, ValuesNeverWrittenKeepAHandSetValueAndAreNeverCreated) {
  // Pointers to the descriptors are kept, so the tables must live longer than the walk that
  // collected them.
  std::vector<const TPreferenceDescriptor *> neverWritten;
  ForEachSetting([&](const TPreferenceGroup &, const TPreferenceDescriptor &setting) {
    if (setting.storage == S::ReadOnly || setting.storage == S::SetterWritten)
      neverWritten.push_back(&setting);
  });
  // Guards the loops below, which would pass without checking anything if the storage classes were
  // lost from the tables.
  ASSERT_GE(neverWritten.size(), 10u);
  // First half of the rule: an exit with none of these values present must not create them.
  Run().reset();
  for (const TPreferenceDescriptor *setting : neverWritten)
    EXPECT_FALSE(Stored(setting->subKey, setting->valueName)) << setting->valueName;

  // The text is no valid number, so for a number or a flag it is damaged data. Elsewhere an exit
  // replaces such data, but here it must still be untouched.
  for (const TPreferenceDescriptor *setting : neverWritten)
    ASSERT_TRUE(SetText(setting->subKey, setting->valueName, "hand set 7"));
  {
    auto store = Run();
    // The fields are changed during the run as well, so the exit has a difference it could write
    // and must still leave the registry as it is.
    store->SetbSplashOnStartup(true);
    store->SetbLogProtocolSecurityKeys(true);
    store->SetnVantagePasswordEncoding(vpePlain);
  }
  for (const TPreferenceDescriptor *setting : neverWritten)
    EXPECT_EQ(Stored(setting->subKey, setting->valueName)->Text(), "hand set 7") << setting->valueName;

  // Nothing but the tables' stored values and the ports reaches the store.
  std::set<std::string> allowed;
  // The entries are built as subkey, bar and value name, the form in which ListValues returns
  // them. The check then runs from the registry back to the tables and finds values written under
  // a name that no table knows.
  ForEachSetting([&](const TPreferenceGroup &, const TPreferenceDescriptor &setting) {
    if (setting.storage != S::NotStored)
      allowed.insert(std::string(setting.subKey) + "|" + setting.valueName);
  });
  std::vector<std::string> values;
  preftest::ListValues(HKEY_CURRENT_USER, preftest::kRoot, "", values);
  for (const std::string &value : values) EXPECT_TRUE(allowed.count(value)) << value;
}

TEST_F(PreferencesStore, ReadOnlyValuesAreRead) {
  ASSERT_TRUE(SetText("Preferences\\Query", "ProtocolSecurityKeys", "1"));
  ASSERT_TRUE(SetText("Preferences\\AgentProfiles", "PasswordEncodingPlain", "1"));
  ASSERT_TRUE(SetText("Preferences\\CheckForUpdates", "AlternateServer", "updates.example.org"));
  ASSERT_TRUE(SetText("Preferences\\Vantage", "Splash on startup", "0"));
  auto store = Run();
  EXPECT_TRUE(store->bLogProtocolSecurityKeys());
  EXPECT_EQ(store->nVantagePasswordEncoding(), vpePlain);
  EXPECT_EQ(store->sGeneralCheckForUpdatesAlternateServer(), "updates.example.org");
  EXPECT_FALSE(store->bSplashOnStartup());
}

TEST_F(PreferencesStore, PasswordEncodingOtherThanOneIsEncryption) {
  for (const char *stored : {"0", "2", "abc"}) {
    ASSERT_TRUE(SetText("Preferences\\AgentProfiles", "PasswordEncodingPlain", stored));
    // The object is a temporary, so its exit is over before the next text is stored.
    EXPECT_EQ(Run()->nVantagePasswordEncoding(), vpeEncrypted) << stored;
  }
}

TEST_F(PreferencesStore, SplashIsOffForTheRunWhenThereIsNoSplashWindow) {
  environment_.splash = false;
  // The missing window turns the setting off for this run only. Nothing is stored, so a later run
  // with a splash window is not affected.
  EXPECT_FALSE(Run()->bSplashOnStartup());
  EXPECT_FALSE(Stored("Preferences\\Vantage", "Splash on startup"));
}

// ---- properties ---------------------------------------------------------------------

TEST_F(PreferencesStore, PropertiesNamedOtherwiseReadTheirFields) {
  // The registry names, the property names and the field names differ for these settings. Each is
  // given a value other than its default, so a property bound to the wrong field would show the
  // wrong result.
  ASSERT_TRUE(SetText("Preferences\\Query", "ResolveOidName", "0"));
  ASSERT_TRUE(SetText("Preferences\\Query", "ResolveValue", "0"));
  ASSERT_TRUE(SetText("Preferences\\Query", "ResolvedOidsIncludeNumbers", "1"));
  ASSERT_TRUE(SetText("Preferences\\Query", "ResolvedOidsIncludeSize", "1"));
  ASSERT_TRUE(preftest::SetDword(HKEY_LOCAL_MACHINE, preftest::kNotifications, "EngineBoots", 77));
  auto store = Run();
  EXPECT_FALSE(store->bResolvebindingName());
  EXPECT_FALSE(store->bResolvebindingValue());
  EXPECT_TRUE(store->bResolvedOidsIncludeNumbers());
  EXPECT_TRUE(store->bResolveOidsIncludeSize());
  EXPECT_EQ(store->dwSnmpEngineBoots(), 77u);
  EXPECT_EQ(store->Fields().bFResolveBindingName, store->bResolvebindingName());
  // A window that assigns a property changes the setting, written at exit.
  store->SetbResolvebindingValue(true);
  store.reset();
  EXPECT_EQ(Stored("Preferences\\Query", "ResolveValue")->Text(), "1");
}

TEST_F(PreferencesStore, TheLastCheckTimeIsWrittenAtOnceWithADot) {
  environment_.decimalSeparator = ",";
  auto store = Run();
  store->SetnGeneralCheckForUpdatesLastCheckAt(45123.625);
  // The object is still alive at this point, so the text can only come from the setter and not
  // from the exit. It has a dot although the user's separator is a comma, which keeps it readable
  // after a change of locale.
  EXPECT_EQ(Stored("Preferences\\CheckForUpdates", "CheckTime")->Text(), "45123.625");
  EXPECT_EQ(store->nGeneralCheckForUpdatesLastCheckAt(), 45123.625);
  store.reset();
  EXPECT_EQ(Run()->nGeneralCheckForUpdatesLastCheckAt(), 45123.625);
}

TEST_F(PreferencesStore, DateTimesReadWithADotFirstThenTheUsersSeparator) {
  // With a comma as separator, "45000,5" fails with the dot and succeeds on the second try.
  // "45.000,5" fails both times, because thousands separators are not understood, and reads as 0.
  const std::pair<const char *, double> cases[] = {
      {"45000.5", 45000.5}, {"45000,5", 45000.5}, {"4.5e4", 45000}, {"45.000,5", 0}, {"", 0}};
  environment_.decimalSeparator = ",";
  for (const auto &[text, expected] : cases) {
    ASSERT_TRUE(SetText("Preferences\\CheckForUpdates", "CheckTime", text));
    EXPECT_EQ(Run()->nGeneralCheckForUpdatesLastCheckAt(), expected) << text;
  }
  environment_.decimalSeparator = ".";
  // The user's separator is now the dot, so no second try accepts a comma and the same text that
  // was read above gives 0.
  ASSERT_TRUE(SetText("Preferences\\CheckForUpdates", "CheckTime", "45000,5"));
  EXPECT_EQ(Run()->nGeneralCheckForUpdatesLastCheckAt(), 0);
  EXPECT_EQ(DateTimeToStoredText(45123.123456789012345), "45123.123456789");
}

// ---- groups with rules of their own ---------------------------------------------------

TEST_F(PreferencesStore, EveryRunStartsWithTheModernTheme) {
  ASSERT_TRUE(SetText("Preferences\\VisualThemes", "VisualStyle", "1"));
  ASSERT_TRUE(SetText("Preferences\\VisualThemes", "FlatSpeedButtons", "0"));
  {
    auto store = Run();
    EXPECT_EQ(store->nGeneralVisualThemesVantageVisualStyle(), vtvsModernXp);
    EXPECT_FALSE(store->bGeneralVisualThemesVantageFlatSpeedButtons());
    // The classic style holds for this run only. The next start is modern again, although the
    // registry still has "1".
    store->SetnGeneralVisualThemesVantageVisualStyle(vtvsClassic);
  }
  EXPECT_EQ(Stored("Preferences\\VisualThemes", "VisualStyle")->Text(), "1");
  // On an upgrade the flat buttons are switched on for the run in spite of the stored "0". The
  // property ending in Registry still reports what was stored.
  environment_.upgrade = true;
  auto store = Run();
  EXPECT_EQ(store->nGeneralVisualThemesVantageVisualStyle(), vtvsModernXp);
  EXPECT_TRUE(store->bGeneralVisualThemesVantageFlatSpeedButtons());
  EXPECT_FALSE(store->bGeneralVisualThemesVantageFlatSpeedButtonsRegistry());
}

TEST_F(PreferencesStore, ABindingInterfaceTheHostNoLongerHasReadsAsEmpty) {
  ASSERT_TRUE(SetText("Preferences\\Transport", "BindingInterfaceIp", "192.0.2.7"));
  ASSERT_TRUE(SetText("Preferences\\Transport", "BindingInterfaceIp6", "2001:db8::7"));
  ASSERT_TRUE(SetText("Preferences\\Transport", "BindingInterfaceIpx", "00000001:000000000001"));
  // Each transport shows another outcome: the IP address is on the host and is kept, the IPv6 one
  // differs in its last digit and is dropped, and the IPX one is listed but dropped because its
  // transport is off.
  environment_.addresses = {
      {1, {"10.0.0.1", "192.0.2.7"}}, {3, {"2001:db8::8"}}, {2, {"00000001:000000000001"}}};
  environment_.transports[2] = false;  // IPX is never there on this platform
  {
    auto store = Run();
    EXPECT_EQ(store->sTransportBindingInterfaceIp(), "192.0.2.7");
    EXPECT_EQ(store->sTransportBindingInterfaceIp6(), "");
    EXPECT_EQ(store->sTransportBindingInterfaceIpx(), "");
    EXPECT_FALSE(store->bTransportInstalledIpx() || store->bTransportAvailableIpx());
    EXPECT_TRUE(store->IsBindingInterfacePresent(1, "10.0.0.1"));
    EXPECT_FALSE(store->IsBindingInterfacePresent(1, "10.0.0.2"));
    EXPECT_FALSE(store->IsBindingInterfacePresent(2, "00000001:000000000001"));
  }
  // The emptied address is also written at exit, so the old one does not return when the host gets
  // that address back later.
  EXPECT_EQ(Stored("Preferences\\Transport", "BindingInterfaceIp6")->Text(), "");
}

TEST_F(PreferencesStore, TheDisplayHintDecimalPointFollowsTheLocaleUnlessTheUserSetsOne) {
  environment_.decimalSeparator = ",";
  {
    auto store = Run();
    EXPECT_EQ(store->sFormatDisplayHintDecimalPointChar(), ",");
    store->SetbFormatDisplayHintSetDecimalPointChar(true);
    store->SetsFormatDisplayHintDecimalPointChar_Local(".");
    EXPECT_EQ(store->sFormatDisplayHintDecimalPointChar(), ".");
  }
  // The flag set in the block above was stored by that run's exit and is still on. That is why the
  // empty text counts as the user's choice and the locale's comma is not used.
  ASSERT_TRUE(SetText("Preferences\\DisplayHint", "ResolveDisplayHintDecimalPointChar", ""));
  EXPECT_EQ(Run()->sFormatDisplayHintDecimalPointChar(), "");
  environment_.decimalSeparator = "";
  // With no separator from the locale the function falls back to a comma, not to an empty text.
  EXPECT_EQ(Run()->GetLocaleDecimalPointChar(), ",");
}

TEST_F(PreferencesStore, NodeInformationFontsWithoutANameAreTheSystemsAtTheirOwnSize) {
  ASSERT_TRUE(SetText("Preferences\\MIB Node Info", "MibNodeInfoVariableFontSize", "14"));
  ASSERT_TRUE(SetText("Preferences\\MIB Node Info", "MibNodeInfoFixedFontName", "Courier"));
  ASSERT_TRUE(SetText("Preferences\\MIB Node Info", "MibNodeInfoFixedFontSize", "-16"));
  {
    auto store = Run();
    // Only a size is stored for this font. Without a name the system font is taken whole, so the
    // 14 has no effect. The fixed font has a name and therefore uses its own stored size.
    EXPECT_EQ(store->MibNodeInfoVariableFont(), environment_.iconTitleFont);
    EXPECT_EQ(store->MibNodeInfoFixedFont().Name, "Courier");
    EXPECT_EQ(store->MibNodeInfoFixedFont().Size, -16);
  }
  // The run works with -16 as it was stored, but the exit writes the size without its sign.
  EXPECT_EQ(Stored("Preferences\\MIB Node Info", "MibNodeInfoFixedFontSize")->Text(), "16");
}

TEST_F(PreferencesStore, FormerListAddressesAreReplacedByTheCurrentOnes) {
  // The first text is a former address with blanks and a tab around it, which must not prevent its
  // replacement. The second is kept exactly as stored, and the empty one stays empty instead of
  // getting the default.
  const std::tuple<const char *, const char *, std::string> cases[] = {
      {"UrlIeeeAssignedNumbersOui24", "  http://standards.ieee.org/develop/regauth/oui/oui.txt\t",
       kDefaultUrlIeeeOui24},
      {"UrlIeeeAssignedNumbersOui36", "HTTP://standards.ieee.org/develop/regauth/oui36/oui36.txt",
       "HTTP://standards.ieee.org/develop/regauth/oui36/oui36.txt"},
      {"UrlIeeeAssignedNumbersIab36", "", ""},
  };
  for (const auto &[name, stored, expected] : cases)
    ASSERT_TRUE(SetText("Preferences\\IeeeAssignedNumbers", name, stored));
  ASSERT_TRUE(SetText("Preferences\\IanaAssignedNumbers", "UrlIanaAssignedNumbersSmiPen",
                      "http://www.iana.org/assignments/enterprise-numbers"));
  auto store = Run();
  EXPECT_EQ(store->sUrlIeeeAssignedNumbersOui24(), std::get<2>(cases[0]));
  EXPECT_EQ(store->sUrlIeeeAssignedNumbersOui36(), std::get<2>(cases[1]));
  EXPECT_EQ(store->sUrlIeeeAssignedNumbersIab36(), "");
  EXPECT_EQ(store->sUrlIanaAssignedNumbersSmiPrivateEnterprideNumbers(), kDefaultUrlIanaSmiPen);
}

TEST_F(PreferencesStore, CustomDateFormatsReplaceTheProgramsAndComeBackAfterASystemChange) {
  {
    auto store = Run();  // formats off: empty formats take the program's
    EXPECT_EQ(store->sGeneralDateTimeLongDateFormat(), "dddd d MMMM yyyy");
  }
  ASSERT_TRUE(SetText("Preferences\\DateTime", "CustomFormat", "1"));
  ASSERT_TRUE(SetText("Preferences\\DateTime", "ShortDateFormat", "MM/dd/yyyy"));
  auto store = Run();
  EXPECT_EQ(environment_.formats.ShortDateFormat, "MM/dd/yyyy");
  EXPECT_EQ(environment_.formats.LongTimeFormat, "HH:nn:ss");
  // Overwrites all the formats, as the system does when its regional settings change. The call
  // that follows has to put the custom short date back, otherwise "d.M.yy" would remain in use.
  environment_.formats = {"d.M.yy", "x", "y", "z"};  // the system's regional settings changed
  store->SystemSettingsChangeUpdateDateTime();
  EXPECT_EQ(environment_.formats.ShortDateFormat, "MM/dd/yyyy");
}

// The compiler front end is found by its absolute path beside the program,
// never in the current folder; the documents in the documentation folder
// replace the stored paths.
TEST_F(PreferencesStore, ProgramPathsAreAbsolute) {
  namespace fs = std::filesystem;
  const fs::path program = temp_.Path("program/bin"), doc = temp_.Path("program/Doc");
  fs::create_directories(program);
  fs::create_directories(doc);
  environment_.programFolder = program.string();
  environment_.documentationFolder = doc.string();
  // A compiler in the current folder is never taken.
  const fs::path before = fs::current_path();
  fs::create_directories(temp_.Path("cwd"));
  // The current folder belongs to the whole process. The empty file created in it next is a decoy
  // that a search by bare name would find.
  fs::current_path(temp_.Path("cwd"));
  std::ofstream("loom").close();
  {
    auto store = Run();
    EXPECT_EQ(store->sCompilerFile(), (program / "loom").string());
    EXPECT_EQ(store->sUsersGuideFile(), (doc / "Vantage.pdf").string());
    EXPECT_EQ(store->sHelpFile(), (doc / "vantage.html").string());
  }
  // Restored for the tests that follow. An ASSERT placed before this line could return early and
  // leave the process in the temporary folder, so only EXPECT is used up to here.
  fs::current_path(before);
  // None of the program's files exist yet, so the paths were worked out for the run but not
  // stored.
  EXPECT_FALSE(Stored("Preferences\\Vantage", "Anvil Path"));
  EXPECT_FALSE(Stored("Preferences\\Vantage", "Help file"));

  std::ofstream(program / "loom").close();
  std::ofstream(doc / "vantage.html").close();
  ASSERT_TRUE(SetText("Preferences\\Vantage", "Help file", "/elsewhere/help.html"));
  ASSERT_TRUE(SetText("Preferences\\Vantage", "User manual file", "/elsewhere/manual.pdf"));
  auto store = Run();
  // The object is still alive, so the path was stored while it was being built and not at its
  // exit.
  EXPECT_EQ(Stored("Preferences\\Vantage", "Anvil Path")->Text(), (program / "loom").string());
  EXPECT_EQ(Stored("Preferences\\Vantage", "Help file")->Text(), (doc / "vantage.html").string());
  EXPECT_EQ(environment_.helpFile, (doc / "vantage.html").string());
  // No Vantage.pdf was created in the documentation folder, so the stored manual path stays. The
  // help file does exist there and replaced its stored path.
  EXPECT_EQ(store->sUsersGuideFile(), "/elsewhere/manual.pdf");
}

}  // namespace
