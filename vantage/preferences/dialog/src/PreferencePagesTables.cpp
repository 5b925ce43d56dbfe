// The thirty pages of the preferences dialog and the controls of each page:
// caption, the setting it edits (by field name), the value "&Default" puts
// in it and the rules that enable it.
#include <cstring>

#include "prefdialog/PreferencePagesModel.h"
#include "preferences/PreferenceDescriptors.h"

namespace {

using K = TPageControlKind;

// Columns go by position: caption, parent caption ("" for a top page), page name, title and a
// group name that control rows also use. The parent is matched to the first column, not the third:
// "Monitor Windows" belongs to "Trace", whose own page name is "Monitor". The first column
// repeats, since "Colors" stands under both MIB and Query Results, so the third is the one that
// tells pages apart and has to stay unique. Control rows repeat it exactly as their page argument.
// Each parent row stands above its children.
const TTabSheetRecord kPages[] = {
    {"General", "", "General", "Vantage General Preferences", "General"},
    {"Date and Time", "General", "DateTime", "Date and Time Format Preferences", "DateTime"},
    {"Transport", "General", "Transport", "SNMP Transport Protocol Preferences", "Transport"},
    {"Updates", "General", "Updates", "Check for Updates Preferences", "CheckForUpdates"},
    {"Themes", "General", "Theme", "Visual Themes Preferences", "VisualThemes"},
    {"Vista, 7, 8, 10", "General", "Vista", "Windows Vista, 7, 8, 10 Preferences", "Vista"},
    {"Other", "General", "Other", "Other - Lists, Combo Boxes and Other GUI Preferences", "Lists"},
    {"Agent Profiles", "", "Agent Profiles", "Agent Profiles Preferences", "AgentProfiles"},
    {"MIB", "", "MIB", "MIB Tree and MIB Modules Preferences", "Tree"},
    {"Colors", "MIB", "MTColors", "MIB Tree Color Preferences", "TreeColors"},
    {"Node Info", "MIB", "Node Info", "MIB Node Info Preferences", "NodeInfo"},
    {"Query Results", "", "Query Results", "Query Results Preferences", "Query"},
    {"Colors", "Query Results", "QRColors", "Query Results Color Preferences", "QueryResultsColors"},
    {"Formatting", "", "Formatting", "Output Formatting Preferences", "Format"},
    {"Opaque", "Formatting", "Opaque", "Opaque Output Formatting Preferences", "FormatOpaque"},
    {"Display Hint", "Formatting", "Display Hint", "Display Hint Output Formatting Preferences",
     "FormatDisplayHint"},
    {"Set", "", "Set", "Set Window Preferences", "Set"},
    {"Info", "", "Info", "Info Window Preferences", "Info"},
    {"Discovery", "", "Discovery", "Discovery Window Preferences", "Discovery"},
    {"MVB", "", "MVB", "Multiple Variable Bindings", "MultipleVariableBindings"},
    {"Table View", "", "Table View", "Table View Window Preferences", "Table"},
    {"Edit", "Table View", "Table View Edit", "Edit Table View Window Preferences", "TableEdit"},
    {"Agent Compare", "", "Agent Snapshot", "Agent Compare Preferences", "AgentSnapshot"},
    {"Trace", "", "Monitor", "Generic SNMP Trace Window Preferences", "Monitor"},
    {"Windows", "Trace", "Monitor Windows", "Generic SNMP Trace Window Preferences", "MonitorWindows"},
    {"Dinvale", "", "Dinvale", "Dinvale Console Preferences", "Dinvale"},
    {"Ports", "Dinvale", "Ports", "Notification Port Preferences", ""},
    {"SNMPv3", "Dinvale", "Users", "Notification SNMPv3 Security Preferences", ""},
    {"IEEE", "", "IEEE", "IEEE Assigned Numbers", "IeeeAssignedNumbers"},
    {"IANA", "", "IANA", "IANA Assigned Numbers", "IanaAssignedNumbers"},
};

// The second number of a choice is the value that defaults and conditions refer to, not its
// position in the list. These are the SNMP PDU tags, 160 being 0xA0 and 161 being 0xA1, so the
// default 161 of the two operation combos selects "Get Next Request".
const TChoice kOperations[] = {{"Get Request", 160}, {"Get Next Request", 161}};
// List order and value order differ here. The discovery log level defaults to 2, which is the
// first entry, "Compact"; read as a position it would point past the end of the list.
const TChoice kLogLevels[] = {{"Compact", 2}, {"Standard", 1}};
// Value 2, "Every", is the one the day count depends on: its row carries Is("UpdatesMode", 2).
// Renumbering this choice means changing that condition too.
const TChoice kUpdateModes[] = {{"Never", 0}, {"Once a day", 1}, {"Every", 2}};
// Value 1 is both the default theme and the condition under which the "Flat speed buttons" check
// is enabled.
const TChoice kThemes[] = {{"Classic theme (16 colors) (deprecated)", 0}, {"Modern theme (true color)", 1}};
const TChoice kTreeStyles[] = {{"Classic", 0}, {"Modern", 1}, {"Modern with lines", 2}};
const TChoice kListStyles[] = {{"Classic", 0}, {"Modern", 1}};
// These values start at 1. Modes 1 and 2 each have a spin box of their own, tied to them by
// Is("nFResolveOidMode", 1) and Is("nFResolveOidMode", 2); "All" needs no number and has none.
const TChoice kOidModes[] = {{"Exact number ", 1}, {"From depth level", 2}, {"All", 3}};
// The numbers run from 1 in list order, so the default 1 is "Base ". No control row is conditional
// on this mode.
const TChoice kSyntaxModes[] = {{"Base ", 1},
                                {"Composed ", 2},
                                {"Composed or base", 3},
                                {"Always both", 4},
                                {"Both If different (base)", 5},
                                {"Both If different (composed)", 6}};
// Value 3, "Force ASCII", enables both the choice for non-printable characters and the marker
// text, so those rows depend on this number.
const TChoice kOctetModes[] = {{"ASCII or HEX dump", 1}, {"Force HEX dump", 2}, {"Force ASCII", 3}};
// The default is 2, the marker, and the marker text names that value as its second condition, next
// to the octet mode 3.
const TChoice kNonPrintableModes[] = {{"HEX dump In angle brackets", 1}, {"Non-printable marker", 2}};
// "Fixed" (2) is listed before "Exponent" (1), so a list index must not be taken for the value.
// The single and double float combos share this list, and a change here reaches both.
const TChoice kFloatStyles[] = {{"Default", 0}, {"Fixed", 2}, {"Exponent", 1}, {"Number", 3}};
const TChoice kBrowse[] = {{"Browse left side", 0}, {"Browse last session", 1}};
// Values match list positions here, from 0 to 5. New labels belong at the end with the next number
// if existing values are to keep their meaning.
const TChoice kNodeLabels[] = {
    {"Names", 0}, {"Names with OID", 1},    {"Names with last OID number", 2},
    {"OIDs", 3},  {"Names with access", 4}, {"Names with last OID number and access", 5}};

// Builds the row of a check box. Its default goes into the numeric slot as 1.0 or 0.0, which fits
// On(), where a checked box is the value 1. Up to two conditions can be given; one that is left
// out is an empty TCondition.
constexpr TPageControlSpec Check(const char *id, const char *page, const char *group, const char *caption,
                                 bool def, TCondition c1 = {}, TCondition c2 = {}) {
  // The braces fill the row by position: id, page, group, kind, caption, numeric default. The
  // other builders rely on the same order, so a change to the order of these members in the struct
  // has to be carried through all of them.
  TPageControlSpec s{id, page, group, K::Check, caption, def ? 1.0 : 0.0};
  s.enabledIf[0] = c1;
  s.enabledIf[1] = c2;
  return s;
}
// Builds a row whose default is text. Of the rows here only the non-printable marker uses both
// conditions: octet mode 3 and non-printable mode 2.
constexpr TPageControlSpec Text(const char *id, const char *page, const char *group, const char *caption,
                                const char *def, TCondition c1 = {}, TCondition c2 = {}) {
  // The 0 only fills the numeric slot so that the text default lands in the slot after it.
  TPageControlSpec s{id, page, group, K::Text, caption, 0, def};
  s.enabledIf[0] = c1;
  s.enabledIf[1] = c2;
  return s;
}
// Builds a number typed as text: the default stays a string, as "25" for the list capacity, and
// sits in the same slot as the default of a Text row. There are no bounds in the row, unlike Spin;
// instead it carries the message for an invalid entry, and the messages in use say that the
// default value will be put in place.
constexpr TPageControlSpec Number(const char *id, const char *page, const char *group, const char *caption,
                                  const char *def, const char *message, TCondition c1 = {}) {
  TPageControlSpec s{id, page, group, K::Number, caption, 0, def};
  s.invalidMessage = message;
  s.enabledIf[0] = c1;
  return s;
}
// Builds a bounded whole number. The day count, for example, gets 7.0 as its default with minimum
// 1 and maximum 365. The builder does not compare the three, so a new row has to give a default
// within its own bounds, as every Spin row below does.
constexpr TPageControlSpec Spin(const char *id, const char *page, const char *group, const char *caption,
                                int32_t def, int32_t minimum, int32_t maximum, TCondition c1 = {}) {
  // The cast is required: inside braces, turning a non-constant int32_t into a double is a
  // narrowing conversion and does not compile. No value is lost, because a double holds every
  // 32-bit integer exactly.
  TPageControlSpec s{id, page, group, K::Spin, caption, static_cast<double>(def)};
  s.minimum = minimum;
  s.maximum = maximum;
  s.enabledIf[0] = c1;
  return s;
}
// A number box with a text after it ("Stop recording at" 95 "% of mem usage").
constexpr TPageControlSpec WithSuffix(TPageControlSpec s, const char *suffix) {
  // The row comes in by value and a changed copy goes out, so this can be wrapped round the result
  // of any builder, and the wrappers can be nested. InFrame, Also, AlsoDefault, Keep and
  // OnChoiceLine work the same way.
  s.suffix = suffix;
  return s;
}
// A number that one radio choice uses, on that choice's line with its
// caption after it as its unit ("Every" 7 "days").
constexpr TPageControlSpec OnChoiceLine(TPageControlSpec s) {
  // Only a flag is set; the row does not store which radio line it belongs to. The link to the
  // choice appears in the row's own condition: the "days" spin box is flagged here and enabled by
  // Is("UpdatesMode", 2), the value of "Every".
  s.onChoiceLine = true;
  return s;
}
// Builds a group of radio buttons. The default is one of the choice values, not an index: 2 for
// the non-printable mode means "Non-printable marker". Other rows test the same values through
// Is(), so defaults, choices and conditions have to change together.
constexpr TPageControlSpec Radio(const char *id, const char *page, const char *group, const char *caption,
                                 std::span<const TChoice> choices, int32_t def, TCondition c1 = {}) {
  TPageControlSpec s{id, page, group, K::Radio, caption, static_cast<double>(def)};
  // A span only points at the choices and does not copy them. The list must therefore outlive the
  // row, which the file-level arrays above do; a temporary or local array would leave the row
  // dangling.
  s.choices = choices;
  s.enabledIf[0] = c1;
  return s;
}
// Builds a drop-down list. As with Radio the default is a choice value, 161 for "Get Next
// Request". The three transport rows pass an empty list and -2, so their rows hold no choices and
// no entry that the default could match.
constexpr TPageControlSpec Combo(const char *id, const char *page, const char *group, const char *caption,
                                 std::span<const TChoice> choices, int32_t def, TCondition c1 = {}) {
  TPageControlSpec s{id, page, group, K::Combo, caption, static_cast<double>(def)};
  s.choices = choices;
  // The default is stored a second time, as an integer, and Radio has no such step. Both copies
  // come from the same argument, so they cannot drift apart as long as rows are built here.
  s.fallback = def;
  s.enabledIf[0] = c1;
  return s;
}
// Builds a colour row. The colour travels in the same numeric slot as check states and choice
// values, and the row kind tells them apart. The second condition serves the MIB tree colours,
// which depend on the group's check box and on their own.
constexpr TPageControlSpec Color(const char *id, const char *page, const char *group, const char *caption,
                                 TColor def, TCondition c1 = {}, TCondition c2 = {}) {
  // The cast serves the same purpose as in Spin: the numeric slot is a double, and braces do not
  // accept an implicit narrowing of a non-constant value.
  TPageControlSpec s{id, page, group, K::Color, caption, static_cast<double>(def)};
  s.enabledIf[0] = c1;
  s.enabledIf[1] = c2;
  return s;
}
// Builds a row that only shows text, so no default is passed. It can still have a condition: the
// four date and time preview labels go with the custom format check box, just like the text boxes
// they belong to.
constexpr TPageControlSpec Label(const char *id, const char *page, const char *group, const char *caption,
                                 TCondition c1 = {}) {
  TPageControlSpec s{id, page, group, K::Label, caption};
  s.enabledIf[0] = c1;
  return s;
}
// Sits, with the controls next to it that name the same caption, in one
// group box of that caption.
constexpr TPageControlSpec InFrame(TPageControlSpec s, const char *caption) {
  // Rows are joined by having equal captions and standing next to each other. A row of another
  // frame placed between them, or a caption that differs by one space, would break the group.
  s.frame = caption;
  return s;
}
// Names a second group for a row and leaves its own group as it is. TRACE uses it to tie trace
// window checks to "Monitor" while they stay in "MonitorWindows".
constexpr TPageControlSpec Also(TPageControlSpec s, const char *group) {
  s.alsoGroup = group;
  return s;
}
// Like Also, but the second group goes into a separate member that concerns defaults only. The two
// MIB smart load checks use it: they belong to "Tree" and name "Query" here.
constexpr TPageControlSpec AlsoDefault(TPageControlSpec s, const char *group) {
  s.alsoDefaultGroup = group;
  return s;
}
// Sets a flag and leaves the default value in the row. The custom date and time format check is
// the one row that uses it, and it still carries false as its default.
constexpr TPageControlSpec Keep(TPageControlSpec s) {
  s.keepOnDefault = true;
  return s;
}

// The condition that a check box is ticked, written as the value 1 to fit the 1.0 that Check
// stores. The id is plain text that the compiler cannot match against the table, so a misspelled
// one still compiles.
constexpr TCondition On(const char *id) {
  return {id, 1};
}
// The condition that a control has a certain value. For radio rows this is the value of the
// choice, so Is("nFResolveOidMode", 2) means "From depth level", whatever place that choice has in
// the list.
constexpr TCondition Is(const char *id, int32_t value) {
  return {id, value};
}

// Expands to two rows separated by a comma, a check box and the colour it enables. The suffix is
// turned into text and joined to the prefixes: OutgoingTimeouts gives
// bFMonitorColorOutgoingTimeouts and nFMonitorColorOutgoingTimeouts. The caption has to be a
// string literal, because " color" is joined to it in the same way. The spelling of the suffix is
// part of the id, so correcting it, as in IncommingMessages, would change the id.
#define MONITOR_COLOR(caption, suffix, defCheck, defColor)                              \
  Check("bFMonitorColor" #suffix, "Monitor", "Monitor", caption, defCheck),             \
      Color("nFMonitorColor" #suffix, "Monitor", "Monitor", caption " color", defColor, \
            On("bFMonitorColor" #suffix))
// The same pair for the notification colours, but the suffix has a second use: it also picks the
// member of kDinvaleColors that holds the default colour. A suffix without such a member does not
// compile. The check box default is fixed at false, so after a reset none of these colours is
// switched on.
#define DINVALE_COLOR(caption, suffix)                                                                \
  Check("bFDinvaleColor" #suffix, "Dinvale", "Dinvale", caption, false),                              \
      Color("nFDinvaleColor" #suffix, "Dinvale", "Dinvale", caption " color", kDinvaleColors::suffix, \
            On("bFDinvaleColor" #suffix))
// Here the pair has an outer switch. The check box depends on the "Max Access Colors" box, and the
// colour names that box as well as its own check box. For ReadWrite the colour therefore lists
// bFArborColorsGroupBoxEnabled first and bFArborColorsReadWrite second.
#define ARBOR_COLOR(caption, suffix, defCheck, defColor)                                   \
  Check("bFArborColors" #suffix, "MTColors", "TreeColors", caption, defCheck,              \
        On("bFArborColorsGroupBoxEnabled")),                                               \
      Color("nFArborColors" #suffix, "MTColors", "TreeColors", caption " color", defColor, \
            On("bFArborColorsGroupBoxEnabled"), On("bFArborColors" #suffix))
// Yields a single row, unlike the colour macros, and takes the full id as a string instead of a
// suffix. With shared set to true the row also names the group "Monitor"; with false it belongs to
// "MonitorWindows" alone, as for the agent USM users windows. The conditional has no outer
// parentheses, so the macro is only fit to stand as a whole element of the list.
#define TRACE(field, caption, def, shared)                                                  \
  shared ? Also(Check(field, "Monitor Windows", "MonitorWindows", caption, def), "Monitor") \
         : Check(field, "Monitor Windows", "MonitorWindows", caption, def)

// The member names are the suffixes given to DINVALE_COLOR and have to be spelled the same. The
// struct may follow the macro, since the names are looked up where the macro is used, but it must
// come before kControls.
struct kDinvaleColors {
  static constexpr TColor SnmpV1Traps = clBlue, SnmpV2cTraps = clGreen, SnmpV3Traps = clFuchsia,
                          SnmpV2cInforms = 0x7FAAFF, SnmpV3Informs = clMaroon, InvalidFormat = clRed;
};

// Shared by the four preview labels so that their frame captions are certain to be equal, which is
// what puts them in one box.
constexpr const char *kDateTimePreviewFrame = " Date and Time Format Preview ";

// Page and group are separate things: page says where a control sits, and group can belong to
// another page's set. "Contact OID " sits on "Query Results" but is in group "General", and page
// "Other" mixes the groups "General" and "Lists". Do not derive one from the other when adding a
// row. Ids have to be unique, since PreferenceControl() looks rows up by them. Each control that a
// condition names stands above the rows that depend on it and is on the same page.
const TPageControlSpec kControls[] = {
    // ---- General ----
    Check("bFExitConfirmation", "General", "General", "Confirmation before exit", true),
    Check("bFAboutOnStartup", "General", "General", "About window at startup", true),
    Check("bFMenuImages", "General", "General", "Show Images in menus", true),
    Check("bFAutoContactOnStartup", "General", "General", "Auto contact at startup", false),
    Check("bFShowTipsOnStartup", "General", "General", "Tip of the day at startup", true),
    Check("bFWarnBeforeClearDropDown", "Other", "General", "Warn before clear", true),
    Number("nFMaxDropDownListSize", "Other", "General", "Capacity:", "25",
           "Invalid Capacity value. Capacity will be set to default value."),
    Check("bFUseAlternateLineColorInLists", "Other", "General", "Alternate row color in lists", true),
    Color("nFAlternateLineColorInLists", "Other", "General", "Alternate row color", 0xF0F0F0,
          On("bFUseAlternateLineColorInLists")),
    Check("bFDisplayWatermarkInLists", "Other", "General", "Watermark", false),
    Check("bFEnableAuthPrivKeyEditing", "Other", "General", "Enable auth/priv binary key editing", false),
    Check("bFSpecificContactOid", "Query Results", "General", "Contact OID ", false),
    Text("sFSpecificContactOid", "Query Results", "General", "OID", "1.3.6.1.2.1.1.3",
         On("bFSpecificContactOid")),
    Combo("nFSpecificContactOperation", "Query Results", "General", "Operation", kOperations, 161,
          On("bFSpecificContactOid")),
    // ---- Date and Time ----
    Keep(
        Check("bFGeneralDateTimeEnableCustomFormat", "DateTime", "DateTime", "Date and Time Format ", false)),
    Text("sFGeneralDateTimeShortDateFormat", "DateTime", "DateTime", "Short date format", "MM/dd/yyyy",
         On("bFGeneralDateTimeEnableCustomFormat")),
    Text("sFGeneralDateTimeLongDateFormat", "DateTime", "DateTime", "Long date format",
         "ddd dd MMM yyyy hh:nn:ss AMPM ", On("bFGeneralDateTimeEnableCustomFormat")),
    Text("sFGeneralDateTimeShortTimeFormat", "DateTime", "DateTime", "Short time format", "hh:nn:ss AMPM",
         On("bFGeneralDateTimeEnableCustomFormat")),
    Text("sFGeneralDateTimeLongTimeFormat", "DateTime", "DateTime", "Long time format", "hh:nn:ss AMPM",
         On("bFGeneralDateTimeEnableCustomFormat")),
    InFrame(Label("PreviewShortDate", "DateTime", "DateTime",
                  "Short date format: ", On("bFGeneralDateTimeEnableCustomFormat")),
            kDateTimePreviewFrame),
    InFrame(Label("PreviewLongDate", "DateTime", "DateTime",
                  "Long date format: ", On("bFGeneralDateTimeEnableCustomFormat")),
            kDateTimePreviewFrame),
    InFrame(Label("PreviewShortTime", "DateTime", "DateTime",
                  "Short time format: ", On("bFGeneralDateTimeEnableCustomFormat")),
            kDateTimePreviewFrame),
    InFrame(Label("PreviewLongTime", "DateTime", "DateTime",
                  "Long time format: ", On("bFGeneralDateTimeEnableCustomFormat")),
            kDateTimePreviewFrame),
    // ---- Updates ----
    Radio("UpdatesMode", "Updates", "CheckForUpdates", "Check for updates", kUpdateModes, 0),
    OnChoiceLine(Spin("nFGeneralCheckForUpdatesCheckEveryNDays", "Updates", "CheckForUpdates", "days", 7, 1,
                      365, Is("UpdatesMode", 2))),
    Label("LastCheck", "Updates", "CheckForUpdates", "Last check:"),
    // ---- Themes ----
    Radio("VisualTheme", "Theme", "VisualThemes", "Visual theme", kThemes, 1),
    Check("bFGeneralVisualThemesVantageFlatSpeedButtonsRegistry", "Theme", "VisualThemes",
          "Flat speed buttons", false, Is("VisualTheme", 1)),
    // ---- Vista ----
    Radio("nFGeneralVistaTreeViewStyle", "Vista", "Vista", " Tree Style ", kTreeStyles, 1),
    Radio("nFGeneralVistaListViewStyle", "Vista", "Vista", " List Style ", kListStyles, 1),
    Check("bFGeneralVistaDefaultUiFont", "Vista", "Vista", "Use default user interface font", false),
    // ---- Lists (page "Other") ----
    Check("bFGeneralListsAutoSelect", "Other", "Lists", "Auto select list items", false),
    Number("nFGeneralListsAutoSelectTime", "Other", "Lists", "Auto select list items after", "2000",
           "Invalid auto select time. Auto select time will be set to default value."),
    // ---- Transport ----
    Combo("sFTransportBindingInterfaceIp", "Transport", "Transport", " IPv4 ", {}, -2),
    Combo("sFTransportBindingInterfaceIp6", "Transport", "Transport", " IPv6 ", {}, -2),
    Combo("sFTransportBindingInterfaceIpx", "Transport", "Transport", " IPX ", {}, -2),
    Label("TransportStatusIp", "Transport", "Transport", "IPv4 status"),
    Label("TransportStatusIp6", "Transport", "Transport", "IPv6 status"),
    Label("TransportStatusIpx", "Transport", "Transport", "IPX status"),
    // ---- Agent Profiles ----
    Check("bFGeneralAgentProfilesRetrieveAgentStatusAtShow", "Agent Profiles", "AgentProfiles",
          "Retrieve agent status when displayed", true),
    Check("bFShowSessionsOnStartup", "Agent Profiles", "AgentProfiles",
          "Show agent profiles window at startup", false),
    Check("bFUserArrangedTree", "Agent Profiles", "AgentProfiles", "User arranged tree", true),
    Check("bFAgentProfilesSaveVantage2010CompatibleFormat", "Agent Profiles", "AgentProfiles",
          "Save in compatible format", false),
    // ---- Query ----
    Check("bFLogProtocolInfo", "Query Results", "Query", "Protocol information", true),
    Check("bFLogProtocolInfoEx", "Query Results", "Query", "Extended protocol information", true),
    Check("bFLogProtocolOperation", "Query Results", "Query", "Protocol operation", true),
    Check("bFResolveBindingName", "Query Results", "Query", "Resolve object name", true),
    Check("bFResolveBindingValue", "Query Results", "Query", "Resolve object value", true),
    Check("bFLogBindingValueSyntax", "Query Results", "Query", "Include value syntax", true),
    Check("bFLogNumbering", "Query Results", "Query", "Numbering", true),
    Check("bFLogTimes", "Query Results", "Query", "Walk times", true),
    Check("bFResultsAutoToggle", "Query Results", "Query", "Smart Query results", true),
    Check("bFClearOldQueryResults", "Query Results", "Query", "Clear old Query results", true),
    Check("bFLogValuePrintExtendedInfo", "Query Results", "Query", "Extended value information", true),
    Check("bFLogSyntaxMibComplianceErrors", "Query Results", "Query", "Response syntax MIB compliance",
          false),
    Check("bFLogValuePhysAddressVendorCode", "Query Results", "Query", "Resolve PhysAddress vendor code",
          true),
    Check("bFWalkAll", "Query Results", "Query", "Until No-Such or End-Of-Mib-View", false),
    Check("bFWalkOnArborDblClick", "Query Results", "Query", "Walk on MIB tree node Dbl-Click", false),
    Spin("nFQueryResultsMaxLines", "Query Results", "Query", "Most lines kept in Query results", 100000, 1000,
         100000000),
    Label("LogFontLabel", "Query Results", "Query", "Font:"),
    // ---- Set, Info, Discovery, MVB ----
    Check("bFSetAutoRefresh", "Set", "Set", "Auto retrieve current value", false),
    Check("bFInfoRunWithLowPriority", "Info", "Info", "Run with low priority", true),
    Check("bFPollInfoForms", "Info", "Info", "Poll Info windows", true),
    Check("bFLogInfoForms", "Info", "Info", "Log Info windows", false),
    Check("bFSpecificDiscoveryOid", "Discovery", "Discovery",
          "Discover only agents implementing selected OID ", false),
    Text("sFSpecificDiscoveryOid", "Discovery", "Discovery", "OID", "1.3.6.1.2.1.1.3",
         On("bFSpecificDiscoveryOid")),
    Combo("nFSpecificDiscoveryOperation", "Discovery", "Discovery", "Operation", kOperations, 161,
          On("bFSpecificDiscoveryOid")),
    Check("bFDiscoveryAddDevicesFailedSnmpv3Synchronization", "Discovery", "Discovery",
          "Add devices which responded with Report but failed SNMPv3 synchronization", false),
    Check("bFDiscoveryAddDevicesWithSameAddressAndDifferentParameters", "Discovery", "Discovery",
          "Add devices with same address that responded with different protocol parameters", true),
    Check("bFDiscoveryLogEnabled", "Discovery", "Discovery", " Log ", true),
    Combo("nFDiscoveryLogLevel", "Discovery", "Discovery", "Log level", kLogLevels, 2,
          On("bFDiscoveryLogEnabled")),
    Check("bFMultipleVariableBindingsLoadAskBindingsOnly", "MVB", "MultipleVariableBindings",
          "Load .mvbx file - Ask if load only variable bindings or everything (compatibility)", false),
    // ---- Formatting ----
    Radio("nFResolveOidMode", "Formatting", "Format", " OID resolving ", kOidModes, 1),
    Spin("nFResolveExactNumber", "Formatting", "Format", "Exact number", 1, 0, 128,
         Is("nFResolveOidMode", 1)),
    Spin("nFResolveDepthLevel", "Formatting", "Format", "Depth level", 4, 0, 128, Is("nFResolveOidMode", 2)),
    Check("bFResolveOidIncludeNumbers", "Formatting", "Format", "Include numbers", false),
    Check("bFResolveOidIncludeSize", "Formatting", "Format", "Include OID size", false),
    Radio("nFResolveSyntaxMode", "Formatting", "Format", " Syntax formatting ", kSyntaxModes, 1),
    Check("bFResolveValueThroughMib", "Formatting", "Format", "Resolve value through MIB", true),
    Check("bFResolveValueThroughTextualConvention", "Formatting", "Format", "Use textual convention", true,
          On("bFResolveValueThroughMib")),
    Check("bFResolveValueUseOidFormatting", "Formatting", "Format", "Use OID resolve formatting", true,
          On("bFResolveValueThroughMib")),
    Check("bFResolveValueThroughDisplayHint", "Formatting", "Format", "Use DISPLAY-HINT formatting", true,
          On("bFResolveValueThroughMib")),
    Radio("nFResolveOctetsMode", "Formatting", "Format", "OCTET STRING formatting", kOctetModes, 1),
    Radio("nFResolveNonPrintableMode", "Formatting", "Format", "Non-printable characters", kNonPrintableModes,
          2, Is("nFResolveOctetsMode", 3)),
    Text("sFResolveNonPrintableMarker", "Formatting", "Format", "Marker", ".", Is("nFResolveOctetsMode", 3),
         Is("nFResolveNonPrintableMode", 2)),
    // ---- Opaque ----
    Check("bFFormatOpaqueResolveAsn1Contents", "Opaque", "FormatOpaque", "Format ASN.1 contents ", true),
    Spin("nFFormatOpaqueSingleDigits", "Opaque", "FormatOpaque", "Single float digits", 2, 0, 32,
         On("bFFormatOpaqueResolveAsn1Contents")),
    Spin("nFFormatOpaqueSinglePrecision", "Opaque", "FormatOpaque", "Single float precision", 7, 0, 7,
         On("bFFormatOpaqueResolveAsn1Contents")),
    Combo("nFFormatOpaqueSingleStyle", "Opaque", "FormatOpaque", "Single float format", kFloatStyles, 0,
          On("bFFormatOpaqueResolveAsn1Contents")),
    Spin("nFFormatOpaqueDoubleDigits", "Opaque", "FormatOpaque", "Double float digits", 2, 0, 32,
         On("bFFormatOpaqueResolveAsn1Contents")),
    Spin("nFFormatOpaqueDoublePrecision", "Opaque", "FormatOpaque", "Double float precision", 15, 0, 15,
         On("bFFormatOpaqueResolveAsn1Contents")),
    Combo("nFFormatOpaqueDoubleStyle", "Opaque", "FormatOpaque", "Double float format", kFloatStyles, 0,
          On("bFFormatOpaqueResolveAsn1Contents")),
    // ---- Display Hint ----
    Check("bFFormatDisplayHintSetDecimalPointChar", "Display Hint", "FormatDisplayHint",
          "Set DISPLAY-HINT decimal point character", false),
    Text("sFFormatDisplayHintDecimalPointChar_Local", "Display Hint", "FormatDisplayHint",
         "DISPLAY-HINT decimal point character", "", On("bFFormatDisplayHintSetDecimalPointChar")),
    // ---- Table View ----
    Check("bFTableGridLines", "Table View", "Table", "Grid lines", false),
    Check("bFTableMirror", "Table View", "Table", "Mirror", false),
    Check("bFTableSmartInstanceAsText", "Table View", "Table", "Smart instance displaying", true),
    Check("bFTablePrintInstanceAsText", "Table View", "Table", "Always display instances as text", false),
    Check("bFTableObjectsIncludeNumbers", "Table View", "Table", "Include numbers in object names", false),
    Check("bFTableMarkIndexes", "Table View", "Table", "Mark indexes (IDX)", true),
    Check("bFTableMarkImplied", "Table View", "Table", "Mark implied indexes (IMP)", true),
    Check("bFPollTableForms", "Table View", "Table", "Poll table windows", true),
    Check("bFTableRestorePollAfterEdit", "Table View", "Table", "Restore poll settings after edit", false),
    Check("bFTableSmartPoll", "Table View", "Table",
          "Poll one row at a time (not applied if Get-Bulk is enabled)", true),
    Check("bFTableExtendedValueInformation", "Table View", "Table", "Show extended value information", false),
    // ---- Table View Edit ----
    Check("bFTableEditAutoExpandComboBoxes", "Table View Edit", "TableEdit",
          "Auto expand combo boxes for OIDs with syntax values or BITS", true),
    Check("bFTableEditAutoExpandHistoryComboBoxes", "Table View Edit", "TableEdit",
          "Auto expand combo boxes for OIDs without syntax values or BITS (history)", false),
    Check("bFTableEditAddRowUseDefval", "Table View Edit", "TableEdit", "Use DEFVAL when adding a row", true),
    Color("nFTableEditColorWritableObject", "Table View Edit", "TableEdit", "Writable OID color", clBlue),
    Color("nFTableEditColorCreatableObject", "Table View Edit", "TableEdit", "Creatable OID color", clBlue),
    Color("nFTableEditColorEditObject", "Table View Edit", "TableEdit", "Edited OID color", 0x0080FF),
    Color("nFTableEditColorAddRowBackground", "Table View Edit", "TableEdit", "Added row background",
          0xF0F8F0),
    Color("nFTableEditColorErrorCommitText", "Table View Edit", "TableEdit", "Commit error text", clWhite),
    Color("nFTableEditColorErrorCommitBackground", "Table View Edit", "TableEdit", "Commit error background",
          clRed),
    // ---- Agent Compare ----
    Check("bFAgentSnapshotOrphanIsDifference", "Agent Snapshot", "AgentSnapshot",
          "Orphans are difference when searching for next difference", false),
    Radio("AgentSnapshotBrowse", "Agent Snapshot", "AgentSnapshot", "Automatic browsing", kBrowse, 0),
    // ---- Trace ----
    Check("bFMonitorStartRecordingAtStartup", "Monitor", "Monitor", "Start recording at startup", true),
    MONITOR_COLOR("Incoming messages", IncommingMessages, true, 0xFA0000),
    MONITOR_COLOR("Outgoing messages", OutgoingMessages, false, clWindowText),
    MONITOR_COLOR("Outgoing retransmits", OutgoingRetransmits, true, clFuchsia),
    MONITOR_COLOR("Timeouts", OutgoingTimeouts, true, clRed),
    Check("bFMonitorColorUseQueryResultsColors", "Monitor", "Monitor",
          "Use color settings from Query Results Colors for Protocol Decoder Panel", true),
    // ---- Trace windows ----
    TRACE("bFMonitorTraceQueryResults", "Query results panel", true, true),
    TRACE("bFMonitorTraceInfoWindows", "Info windows", false, true),
    TRACE("bFMonitorTraceTableWindows", "Table windows", false, true),
    TRACE("bFMonitorTraceSetWindows", "Set windows", true, true),
    TRACE("bFMonitorTraceMultipleVariableBindingsWindows", "Multiple variable bindings windows", false, true),
    TRACE("bFMonitorTraceDiscoveryWindows", "Discovery window", false, true),
    TRACE("bFMonitorTracePerformanceGraphWindows", "Performance graph window", false, true),
    TRACE("bFMonitorTraceScanAgentsForMibsWindows", "Scan agent for MIBs windows", false, true),
    TRACE("bFMonitorTracePromptForOidWindows", "Prompt for OID windows", false, true),
    TRACE("bFMonitorTraceIndexTableDiscoveryWindows", "Index table discovery windows", false, true),
    TRACE("bFMonitorTraceNotifyWindows", "Dinvale window", false, true),
    TRACE("bFMonitorTraceAgentSnapshotExWindows", "Agent snapshot windows", false, false),
    TRACE("bFMonitorTraceAgentUsmUsersWindows", "Agent USM users windows", false, false),
    TRACE("bFMonitorTraceAgentVacmWindows", "Agent VACM windows", false, false),
    TRACE("bFMonitorTraceAgentSnapshotWindows", "Compare agent snapshots windows", false, true),
    TRACE("bFMonitorTraceAgentProfilesWindows", "Agent profiles windows", false, false),
    TRACE("bFMonitorTraceMultipleOperationsWindows", "Multiple operations windows", false, false),
    // ---- Dinvale ----
    Check("bFBeepDinvale", "Dinvale", "Dinvale", "Beep on SNMP notification", true),
    Check("bFPopUpDinvale", "Dinvale", "Dinvale", "Pop-up on SNMP notification", true),
    Check("bFDinvaleDisableNotifications", "Dinvale", "Dinvale", "Disable notifications", false),
    Check("bFDinvaleVerifyTrapOperation", "Dinvale", "Dinvale", "Verify trap reception on startup", true),
    Check("bFDinvaleFilterVerifyTrap", "Dinvale", "Dinvale", "Filter verification trap", false),
    Check("bFDinvaleMapSnmpV1TrapsThroughEnterprise", "Dinvale", "Dinvale",
          "Map SNMPv1 traps through enterprise", true),
    Check("bFDinvaleStopRecordingOnLowMemory", "Dinvale", "Dinvale", "Stop recording on low memory", true),
    WithSuffix(
        Spin("nFDinvaleStopRecordingOnLowMemoryLimit", "Dinvale", "Dinvale", "Stop recording at", 95, 1, 99),
        "% of mem usage"),
    Spin("nFDinvaleMaxNotifications", "Dinvale", "Dinvale", "Most notifications kept (oldest dropped)", 20000,
         100, 10000000),
    InFrame(Check("bFDinvaleMonitorStartRecordingAtStartup", "Dinvale", "Dinvale",
                  "Start recording at startup", true),
            " Generic SNMP trace preferences (Dinvale window) "),
    DINVALE_COLOR("SNMPv1 Traps", SnmpV1Traps),
    DINVALE_COLOR("SNMPv2c Traps", SnmpV2cTraps),
    DINVALE_COLOR("SNMPv3 Traps", SnmpV3Traps),
    DINVALE_COLOR("SNMPv2c Informs", SnmpV2cInforms),
    DINVALE_COLOR("SNMPv3 Informs", SnmpV3Informs),
    DINVALE_COLOR("Bad notification format", InvalidFormat),
    Check("bFDinvaleColorUseQueryResultsColors", "Dinvale", "Dinvale",
          "Use color settings from Query Results Colors for Dinvale Details Panel", true),
    // ---- SNMPv3 (page "Users") ----
    Label("UserProfileName", "Users", "DinvaleUsers", "User profile name:"),
    Label("UserSecurityLevel", "Users", "DinvaleUsers", "Security level:"),
    Label("UserEngineId", "Users", "DinvaleUsers", "Security Engine ID:"),
    Label("UserEngineBoots", "Users", "DinvaleUsers", "Engine Boots:"),
    // ---- MIB ----
    Check("bFArborOpenAtOid", "MIB", "Tree", "Locate OID in MIB tree at startup ", false),
    Text("sFArborOpenAtOid", "MIB", "Tree", "OID", "system", On("bFArborOpenAtOid")),
    Check("bFArborOpenAtOidExpand", "MIB", "Tree", "Expand located OID node", false, On("bFArborOpenAtOid")),
    Check("bFMibFullExpandOnChange", "MIB", "Tree", "Full expand on change", false),
    Check("bFShowMibIcons", "MIB", "Tree", "Show MIB tree icons", true),
    Check("bFMibFocusSelectionOnExpand", "MIB", "Tree", "Focus selection on expand", false),
    Check("bFMibShowSnmpV1Traps", "MIB", "Tree", "Show SNMPv1 traps", false),
    Check("bFMibShowTextualConventions", "MIB", "Tree", "Show textual conventions", false),
    Check("bFMibShowTypeAssignments", "MIB", "Tree", "Show type assignments", false),
    AlsoDefault(Check("bFLogAutoMibLookup", "MIB", "Tree", "MIB modules smart load ", true), "Query"),
    AlsoDefault(Check("bFLogAutoMibLookupNotify", "MIB", "Tree", "Prompt before searching for MIB modules",
                      true, On("bFLogAutoMibLookup")),
                "Query"),
    Check("bFLogAutoMibLookupLoadPartlyResolved", "MIB", "Tree", "Load MIB modules that partly resolve OIDs",
          true, On("bFLogAutoMibLookup")),
    Check("bFLogAutoMibLookupLoadFirstOnly", "MIB", "Tree", "Load only first MIB module that resolves OID",
          true, On("bFLogAutoMibLookup")),
    Radio("ArborNodeLabel", "MIB", "Tree", " Show in MIB tree nodes ", kNodeLabels, 0),
    // ---- MIB tree colours ----
    Check("bFArborColorsGroupBoxEnabled", "MTColors", "TreeColors", "Max Access Colors", true),
    ARBOR_COLOR("Read Only", ReadOnly, false, clWindowText),
    ARBOR_COLOR("Read Write", ReadWrite, true, clBlue),
    ARBOR_COLOR("Read Create", ReadCreate, true, 0x007FFF),
    ARBOR_COLOR("Write Only", WriteOnly, true, 0x236B8E),
    ARBOR_COLOR("Not Accessible", NotAccessible, true, clPurple),
    ARBOR_COLOR("Not Implemented", NotImplemented, false, clWindowText),
    ARBOR_COLOR("Accessible For Notify", AccessibleForNotify, true, clMaroon),
    // ---- Node Info ----
    Check("bFMibNodeInfoCustomFonts", "Node Info", "NodeInfo", " Custom MIB Node Info Font ", false),
    Label("NodeInfoVariableFont", "Node Info", "NodeInfo", "Variable font:", On("bFMibNodeInfoCustomFonts")),
    Label("NodeInfoFixedFont", "Node Info", "NodeInfo", "Fixed font:", On("bFMibNodeInfoCustomFonts")),
    Check("bFMibNodeInfoFirstTabPositionOverrideEnabled", "Node Info", "NodeInfo",
          " First tab position (For correct layout if large font is selected) ", false),
    Number("nFMibNodeInfoFirstTabPositionInTwips", "Node Info", "NodeInfo",
           "First tab position (in twips - 1/1440 of inch)", "2240",
           "Invalid first tab position. First tab position will be set to default value.",
           On("bFMibNodeInfoFirstTabPositionOverrideEnabled")),
    // ---- IEEE, IANA ----
    Text("sFUrlIeeeAssignedNumbersOui24", "IEEE", "IeeeAssignedNumbers", "URL:", kDefaultUrlIeeeOui24),
    Text("sFUrlIeeeAssignedNumbersOui36", "IEEE", "IeeeAssignedNumbers", "URL:", kDefaultUrlIeeeOui36),
    Text("sFUrlIeeeAssignedNumbersIab36", "IEEE", "IeeeAssignedNumbers", "URL:", kDefaultUrlIeeeIab36),
    Label("IeeeCount", "IEEE", "IeeeAssignedNumbers", "Number of Hardware MAC Address entries:"),
    Text("sFUrlIanaAssignedNumbersSmiPrivateEnterprideNumbers", "IANA", "IanaAssignedNumbers",
         "URL:", kDefaultUrlIanaSmiPen),
    Label("IanaCount", "IANA", "IanaAssignedNumbers", "Number of SMI Private Enterprise Numbers:"),
};

}  // namespace

// Hands out a read-only view of the table in its written order. The length comes from the array
// itself, so adding a page needs no count to be updated.
std::span<const TTabSheetRecord> PreferencePages() {
  // The array has static storage, so the view and pointers to its rows stay valid after the call
  // and nobody has to free them.
  return kPages;
}

// Finds a page by a linear search with an exact, case-sensitive match. The first match wins, and
// the pointer returned refers to the table itself, so the caller must not delete it.
const TTabSheetRecord *PreferencePageByTab(const std::string &tab) {
  // The loop variable has to be a reference. With a copy, the address returned would be that of a
  // local that is gone once the function returns.
  for (const TTabSheetRecord &page : kPages)
    if (tab == page.TabSheetCaption) return &page;
  // An unknown name is an ordinary result and not an error here, so callers have to check for null
  // before using the page.
  return nullptr;
}

// The view covers the controls of all pages in one sequence. A caller that wants one page has to
// filter by the page name, and should keep the order, because rows that share a frame are
// recognised by being neighbours.
std::span<const TPageControlSpec> PreferenceControls() {
  return kControls;
}

// Finds a control by its id, the same text that On() and Is() put into a condition, so it can
// resolve a condition to the row it names. The search stops at the first match; a second row with
// the same id would never be returned.
const TPageControlSpec *PreferenceControl(const std::string &id) {
  // By reference for the same reason as in the page lookup: the result must point into kControls.
  for (const TPageControlSpec &spec : kControls)
    if (id == spec.id) return &spec;
  // Reached for an id that no row has, such as a misspelled one, because ids are compared
  // character by character, including the bF, nF or sF at the front.
  return nullptr;
}
