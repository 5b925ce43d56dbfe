// The thirty groups' descriptor tables and the text form of stored values.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "preferences/PreferenceDescriptors.h"
#include "preferences/PreferencesEnvironment.h"

namespace {

using K = TPreferenceKind;
using S = TPreferenceStorage;

// clang-format off
#define NUM(f)                                                                                           \
  TPreferenceField{#f, [](const TPreferenceFields &x) { return static_cast<double>(x.f); },           \
                   [](TPreferenceFields &x, double v) { x.f = static_cast<decltype(x.f)>(v); }, nullptr, nullptr}
// TEXT fills the two text accessors and leaves the number accessors null, while NUM does the
// reverse, passing each number through a double. A row's kind must therefore fit its macro:
// K::String with TEXT, the number kinds with NUM. The field's own name is kept as a string through
// #f.
#define TEXT(f)                                                                                          \
  TPreferenceField{#f, nullptr, nullptr,                                                              \
                   [](const TPreferenceFields &x) -> const std::string & { return x.f; },             \
                   [](TPreferenceFields &x, const std::string &v) { x.f = v; }}
// clang-format on

constexpr TPreferenceDescriptor Bool(const char *key, const char *value, bool def, TPreferenceField field,
                                     S storage = S::Stored) {
  // The defaults of number kinds are kept as doubles, so true becomes 1.0, in the same unit the
  // field accessors use.
  return {key, value, K::Boolean, storage, field, def ? 1.0 : 0.0};
}
// No range is attached, so a stored number is limited just by what its kind accepts in
// DecodeWhole. The kind can be changed to K::Unsigned or K::FontSize for values that are written
// differently.
constexpr TPreferenceDescriptor Int(const char *key, const char *value, double def, TPreferenceField field,
                                    K kind = K::Integer) {
  return {key, value, kind, S::Stored, field, def};
}
// A number that must lie in [minimum, maximum]; anything else reads as fallback.
constexpr TPreferenceDescriptor Ranged(const char *key, const char *value, double def, double minimum,
                                       double maximum, double fallback, TPreferenceField field,
                                       K kind = K::Integer) {
  // The limits are applied in DecodePreferenceNumber, after the text was decoded. A number outside
  // them is replaced by the fallback, not moved to the nearer limit. Text that is no number at all
  // gives nullopt and does not reach the fallback.
  TPreferenceDescriptor d{key, value, kind, S::Stored, field, def};
  d.ranged = true;
  d.minimum = minimum;
  d.maximum = maximum;
  d.fallback = fallback;
  return d;
}
// A radio-button mode 1..last: an unknown mode becomes 1.
constexpr TPreferenceDescriptor Mode(const char *key, const char *value, double def, double last,
                                     TPreferenceField field) {
  // The fallback is 1 even where the default is another mode. ResolveSyntaxMode has default 3 and
  // last mode 6, so a stored 9 reads as 1, not as 3.
  return Ranged(key, value, def, 1, last, 1, field, K::Unsigned);
}
// The default is not checked here; stored colours are, by IsValidColor, when they are decoded.
constexpr TPreferenceDescriptor Color(const char *key, const char *value, TColor def,
                                      TPreferenceField field) {
  return {key, value, K::Color, S::Stored, field, static_cast<double>(def)};
}
// The styles are a set of bits kept as a number; bits outside kFontStylesMask are dropped both on
// reading and on writing.
constexpr TPreferenceDescriptor Styles(const char *key, const char *value, TFontStyles def,
                                       TPreferenceField field) {
  return {key, value, K::FontStyles, S::Stored, field, static_cast<double>(def)};
}
// The descriptor keeps the pointer to the default, not a copy, so def must outlive the table;
// string literals do.
constexpr TPreferenceDescriptor Text(const char *key, const char *value, const char *def,
                                     TPreferenceField field, S storage = S::Stored) {
  TPreferenceDescriptor d{key, value, K::String, storage, field};
  d.defaultText = def;
  return d;
}
// For a default that is not known until the program runs. DefaultText calls the function with the
// environment on each request, and it takes precedence over a fixed default text.
constexpr TPreferenceDescriptor DynamicText(const char *key, const char *value, TDynamicDefault def,
                                            TPreferenceField field, S storage = S::Stored) {
  TPreferenceDescriptor d{key, value, K::String, storage, field};
  d.dynamicDefault = def;
  return d;
}
// The default is an ordinal of the enumeration, not the number written to the store. The coding is
// kept by address, so it has to be an object with static lifetime, like the ones below.
constexpr TPreferenceDescriptor Enum(const char *key, const char *value, double def,
                                     const TEnumCoding *coding, TPreferenceField field,
                                     S storage = S::Stored) {
  TPreferenceDescriptor d{key, value, K::Enumeration, storage, field, def};
  d.coding = coding;
  return d;
}
// A field that belongs to a group but has no place in the store: the key is empty, the value name
// is null and the storage is NotStored. Its default still counts, so code that reads a value name
// must look at the storage first.
constexpr TPreferenceDescriptor Run(TPreferenceKind kind, double def, TPreferenceField field) {
  return {"", nullptr, kind, S::NotStored, field, def};
}
// The text counterpart of Run. It sets no default of its own.
constexpr TPreferenceDescriptor RunText(TPreferenceField field) {
  return {"", nullptr, K::String, S::NotStored, field};
}

// ---- enumerations stored under numbers of their own -------------------------

constexpr TEnumCode kVisualStyleCodes[] = {{vtvsClassic, 1}, {vtvsModernXp, 2}};
// The second member is the ordinal used for a stored number that is not in the list. Here 1 gives
// vtvsClassic and 2 gives vtvsModernXp, and a stored 7 gives vtvsModernXp as well.
constexpr TEnumCoding kVisualStyleCoding{kVisualStyleCodes, vtvsModernXp};
// The stored numbers are spelt out rather than taken from the enumeration, so reordering its
// members does not change what existing settings mean. A number already in use must keep its
// meaning.
constexpr TEnumCode kTreeViewStyleCodes[] = {
    {vttvsClassic, 1}, {vttvsModernVista, 2}, {vttvsModernVistaWithLines, 3}};
constexpr TEnumCoding kTreeViewStyleCoding{kTreeViewStyleCodes, vttvsModernVista};
constexpr TEnumCode kListViewStyleCodes[] = {{vtlvsClassic, 1}, {vtlvsModernVista, 2}};
constexpr TEnumCoding kListViewStyleCoding{kListViewStyleCodes, vtlvsModernVista};
// "PasswordEncodingPlain": 1 selects plain text, anything else encryption.
constexpr TEnumCode kPasswordEncodingCodes[] = {{vpePlain, 1}, {vpeEncrypted, 0}};
constexpr TEnumCoding kPasswordEncodingCoding{kPasswordEncodingCodes, vpeEncrypted};

// ---- defaults that depend on the system -------------------------------------

std::string MyDocumentsDefault(const IPreferencesEnvironment &environment) {
  return environment.MyDocumentsFolder();
}
// The comma is the answer when the system reports no separator, so the default is not an empty
// text.
std::string LocaleDecimalPointDefault(const IPreferencesEnvironment &environment) {
  std::string separator = environment.LocaleDecimalSeparator();
  return separator.empty() ? "," : separator;
}

// ---- the tables ---------------------------------------------------------------

constexpr const char *kDropDown = "Preferences\\DropDown Combo Box";
constexpr const char *kTip = "Preferences\\Tip";
constexpr const char *kVantage = "Preferences\\Vantage";
constexpr const char *kAuthPriv = "Preferences\\AuthPriv";

// A group is not the same as a registry key. This one draws on four keys, and kVantage also holds
// values of the Discovery group, so deleting a key to reset one group would take settings of
// another with it. The decimal colour 15790320 is 0xF0F0F0, whose clear top byte makes it a plain
// colour for IsValidColor.
const TPreferenceDescriptor kGeneral[] = {
    Ranged(kDropDown, "Dropdown box size", 25, 0, INT32_MAX, 25, NUM(nFMaxDropDownListSize)),
    Bool(kDropDown, "Warn before clear", true, NUM(bFWarnBeforeClearDropDown)),
    Bool(kTip, "StartUp", true, NUM(bFShowTipsOnStartup)),
    Bool(kVantage, "AutoContactOnStartup", false, NUM(bFAutoContactOnStartup)),
    Bool(kVantage, "About on startup", true, NUM(bFAboutOnStartup)),
    Bool(kVantage, "Menu images", true, NUM(bFMenuImages)),
    Bool(kVantage, "Splash on startup", true, NUM(bFSplashOnStartup), S::ReadOnly),
    Text(kVantage, "Anvil Path", "loom", TEXT(sFCompilerFile), S::ReadOnly),
    Text(kVantage, "Help file", "", TEXT(sFHelpFile), S::ReadOnly),
    Text(kVantage, "User manual file", "", TEXT(sFUsersGuideFile), S::ReadOnly),
    Bool(kVantage, "Exit confirmation", true, NUM(bFExitConfirmation)),
    Bool(kVantage, "SpecificContactOidEnabled", false, NUM(bFSpecificContactOid)),
    Text(kVantage, "SpecificContactOid", "1.3.6.1.2.1.1.3", TEXT(sFSpecificContactOid)),
    Int(kVantage, "SpecificContactOidOperation", 161, NUM(nFSpecificContactOperation), K::Unsigned),
    Bool(kVantage, "UseAlternateLineColorInLists", true, NUM(bFUseAlternateLineColorInLists)),
    Color(kVantage, "AlternateLineColorInLists", 15790320, NUM(nFAlternateLineColorInLists)),
    Bool(kVantage, "DisplayWatermarkInLists", false, NUM(bFDisplayWatermarkInLists)),
    Bool(kVantage, "SupportDetailedMemory", false, NUM(bFSupportDetailedMemory), S::ReadOnly),
    Bool(kAuthPriv, "EnableAuthPrivKeyEditing", false, NUM(bFEnableAuthPrivKeyEditing)),
    Bool(kAuthPriv, "EnableOldFileFormatNotification", true, NUM(bFCheckOldFileFormatNotification),
         S::ReadOnly),
};

constexpr const char *kDateTime = "Preferences\\DateTime";
// The formats are stored separately from the CustomFormat switch, so switching it off does not
// lose them.
const TPreferenceDescriptor kDateTimeGroup[] = {
    Bool(kDateTime, "CustomFormat", false, NUM(bFGeneralDateTimeEnableCustomFormat)),
    Text(kDateTime, "ShortDateFormat", "", TEXT(sFGeneralDateTimeShortDateFormat)),
    Text(kDateTime, "LongDateFormat", "", TEXT(sFGeneralDateTimeLongDateFormat)),
    Text(kDateTime, "ShortTimeFormat", "", TEXT(sFGeneralDateTimeShortTimeFormat)),
    Text(kDateTime, "LongTimeFormat", "", TEXT(sFGeneralDateTimeLongTimeFormat)),
};

constexpr const char *kUpdates = "Preferences\\CheckForUpdates";
// The three check modes are separate flags, and nothing in the table makes them exclude each
// other. An interval of 0 or 400 lies outside 1 to 365 and reads as 7. CheckTime is written out
// without a helper because its kind and its SetterWritten storage fit none of them; it is a number
// of days stored as decimal text.
const TPreferenceDescriptor kCheckForUpdates[] = {
    Bool(kUpdates, "CheckNoCheck", false, NUM(bFGeneralCheckForUpdatesNoCheck)),
    Bool(kUpdates, "CheckOncePerDay", false, NUM(bFGeneralCheckForUpdatesCheckOncePerDay)),
    Bool(kUpdates, "CheckEveryNDays", true, NUM(bFGeneralCheckForUpdatesCheckEveryNDays)),
    Ranged(kUpdates, "CheckEveryNDaysInterval", 7, 1, 365, 7, NUM(nFGeneralCheckForUpdatesCheckEveryNDays)),
    {kUpdates, "CheckTime", K::DateTime, S::SetterWritten, NUM(nFGeneralCheckForUpdatesLastCheckAt), 0},
    Bool(kUpdates, "CheckFirstUse", true, NUM(bFGeneralCheckForUpdatesFirstUse)),
    Run(K::Boolean, 1, NUM(bFGeneralCheckForUpdatesPermitted)),
    Text(kUpdates, "AlternateServer", "", TEXT(sFGeneralCheckForUpdatesAlternateServer), S::ReadOnly),
    Bool(kUpdates, "AlternateServerEnabled", false, NUM(bFGeneralCheckForUpdatesAlternateServerEnabled),
         S::ReadOnly),
};

constexpr const char *kThemes = "Preferences\\VisualThemes";
// The flat button choice has two fields: the one ending in Registry is stored, and the other
// exists just at run time. Code that changes the preference has to set the stored one for it to be
// kept.
const TPreferenceDescriptor kVisualThemes[] = {
    Enum(kThemes, "VisualStyle", vtvsModernXp, &kVisualStyleCoding,
         NUM(nFGeneralVisualThemesVantageVisualStyle)),
    Bool(kThemes, "FlatSpeedButtons", true, NUM(bFGeneralVisualThemesVantageFlatSpeedButtonsRegistry)),
    Run(K::Boolean, 1, NUM(bFGeneralVisualThemesVantageFlatSpeedButtons)),
    Run(K::Int64, 16, NUM(nFGeneralVisualThemesVantageVisualStyleMaxColors)),
};

constexpr const char *kVista = "Preferences\\Vista";
// The first row has no stored value and starts as true; the styles below it go through codings, so
// an unknown stored number falls back to the modern style.
const TPreferenceDescriptor kVistaGroup[] = {
    Run(K::Boolean, 1, NUM(bFIsWindowsVista)),
    Enum(kVista, "TreeViewStyle", vttvsModernVista, &kTreeViewStyleCoding, NUM(nFGeneralVistaTreeViewStyle)),
    Enum(kVista, "ListViewStyle", vtlvsModernVista, &kListViewStyleCoding, NUM(nFGeneralVistaListViewStyle)),
    Bool(kVista, "DefaultUiFont", false, NUM(bFGeneralVistaDefaultUiFont)),
};

constexpr const char *kLists = "Preferences\\Lists";
// Any time from 0 up is accepted; a negative one such as -1 reads as 2000.
const TPreferenceDescriptor kListsGroup[] = {
    Bool(kLists, "AutoSelectItems", false, NUM(bFGeneralListsAutoSelect)),
    Ranged(kLists, "HooverTimeMs", 2000, 0, INT32_MAX, 2000, NUM(nFGeneralListsAutoSelectTime)),
};

constexpr const char *kTransport = "Preferences\\Transport";
// The installed and available flags are not stored and start as false, so they have to be filled
// in on each run. Just the three binding addresses are kept.
const TPreferenceDescriptor kTransportGroup[] = {
    Run(K::Boolean, 0, NUM(bFTransportInstalledIp)),
    Run(K::Boolean, 0, NUM(bFTransportInstalledIp6)),
    Run(K::Boolean, 0, NUM(bFTransportInstalledIpx)),
    Run(K::Boolean, 0, NUM(bFTransportAvailableIp)),
    Run(K::Boolean, 0, NUM(bFTransportAvailableIp6)),
    Run(K::Boolean, 0, NUM(bFTransportAvailableIpx)),
    Text(kTransport, "BindingInterfaceIp", "", TEXT(sFTransportBindingInterfaceIp)),
    Text(kTransport, "BindingInterfaceIp6", "", TEXT(sFTransportBindingInterfaceIp6)),
    Text(kTransport, "BindingInterfaceIpx", "", TEXT(sFTransportBindingInterfaceIpx)),
};

constexpr const char *kProfiles = "Preferences\\AgentProfiles";
// PasswordEncodingPlain looks like a switch but is an enumeration with a coding. A stored 1
// selects vpePlain, while 0 or an unlisted number such as 5 selects vpeEncrypted, where a Boolean
// row would refuse the 5.
const TPreferenceDescriptor kAgentProfiles[] = {
    Bool(kProfiles, "ShowDialogOnStartup", false, NUM(bFShowSessionsOnStartup)),
    Bool(kProfiles, "RetrieveAgentStatusAtShow", true, NUM(bFGeneralAgentProfilesRetrieveAgentStatusAtShow)),
    Bool(kProfiles, "UserArrangedTree", true, NUM(bFUserArrangedTree)),
    Bool(kProfiles, "SaveInVantage2010Compatibility", false,
         NUM(bFAgentProfilesSaveVantage2010CompatibleFormat)),
    Bool(kProfiles, "PasswordTlsShowInAgentPreferences", false, NUM(bFPasswordTlsDisplayInAgentPreferences),
         S::ReadOnly),
    Enum(kProfiles, "PasswordEncodingPlain", vpeEncrypted, &kPasswordEncodingCoding,
         NUM(nFVantagePasswordEncoding), S::ReadOnly),
};

constexpr const char *kWalk = "Preferences\\SNMP Walk";
constexpr const char *kQuery = "Preferences\\Query";
// The two walk options sit under a key of their own. A line limit of 500 is below the minimum of
// 1000 and reads as 100000, not as 1000. The log font's size is a plain integer, so a negative
// size is written with its sign, unlike the sizes of the node info fonts.
const TPreferenceDescriptor kQueryGroup[] = {
    Bool(kWalk, "WalkAll", false, NUM(bFWalkAll)),
    Bool(kWalk, "WalkOnArborDblClick", false, NUM(bFWalkOnArborDblClick)),
    Bool(kQuery, "ProtocolInformation", true, NUM(bFLogProtocolInfo)),
    Bool(kQuery, "ProtocolInformationEx", true, NUM(bFLogProtocolInfoEx)),
    Bool(kQuery, "ProtocolOperation", true, NUM(bFLogProtocolOperation)),
    Bool(kQuery, "ProtocolSecurityKeys", false, NUM(bFLogProtocolSecurityKeys), S::ReadOnly),
    Bool(kQuery, "OidNumbering", true, NUM(bFLogNumbering)),
    Bool(kQuery, "WalkTimes", true, NUM(bFLogTimes)),
    Bool(kQuery, "ResolveOidName", true, NUM(bFResolveBindingName)),
    Bool(kQuery, "ResolveValue", true, NUM(bFResolveBindingValue)),
    Bool(kQuery, "LogValueSyntax", true, NUM(bFLogBindingValueSyntax)),
    Bool(kQuery, "MibAutoToggle", true, NUM(bFResultsAutoToggle)),
    Bool(kQuery, "ClearOldQueryResults", true, NUM(bFClearOldQueryResults)),
    Bool(kQuery, "ResolveValuePrintExtendedInfo", true, NUM(bFLogValuePrintExtendedInfo)),
    Bool(kQuery, "LogSyntaxMibComplianceErrors", false, NUM(bFLogSyntaxMibComplianceErrors)),
    Bool(kQuery, "LogValuePhysAddressVendorCode", true, NUM(bFLogValuePhysAddressVendorCode)),
    // The most lines the results pane keeps (the oldest go first); a walk
    // ends once it has written this many.
    Ranged(kQuery, "QueryResultsMaxLines", 100000, 1000, 100000000, 100000, NUM(nFQueryResultsMaxLines)),
    Text(kQuery, "LogFontName", "MS Sans Serif", TEXT(FLogFont.Name)),
    Int(kQuery, "LogFontSize", 10, NUM(FLogFont.Size)),
};

// Item colours and styles in item order, then their dialog copies.
#define KX_SCHEME_COLOR(suffix, color) Color(kQuery, "Color" #suffix, color, NUM(nFQueryResultsColor##suffix))
// The suffix makes both the stored value name and the field name: Marker gives "StyleMarker" and
// nFQueryResultsStyleMarker. Renaming an item would therefore also rename its stored value, and
// settings saved under the former name would not be found.
#define KX_SCHEME_STYLE(suffix, style) \
  Styles(kQuery, "Style" #suffix, style, NUM(nFQueryResultsStyle##suffix))
// Gives two rows for each item, a colour and a style, with a comma between them but none at the
// end. KX_LOCAL_ITEM adds the closing comma when the rows are generated in the table. These copies
// are not stored.
#define KX_SCHEME_LOCAL(suffix)                                       \
  Run(K::Color, clWindowText, NUM(nFQueryResultsLocalColor##suffix)), \
      Run(K::FontStyles, 0, NUM(nFQueryResultsLocalStyle##suffix))
// Each item has a stored colour and a stored style, kept as separate values. Operation is the one
// item whose style has a default other than 0. An item added to KX_QUERY_RESULTS_COLOR_ITEMS gets
// its dialog copies here by itself, but its stored rows must be added by hand.
const TPreferenceDescriptor kQueryResultsColors[] = {
    Text(kQuery, "SchemeDirectory", "../Log", TEXT(sFQueryResultsColorSchemeDirectory)),
    Text(kQuery, "SchemeFile", "Color scheme", TEXT(sFQueryResultsColorSchemeFileName)),
    KX_SCHEME_COLOR(Marker, clGray),
    KX_SCHEME_COLOR(Number, clWindowText),
    KX_SCHEME_COLOR(Oid, clWindowText),
    KX_SCHEME_COLOR(Syntax, clGreen),
    KX_SCHEME_COLOR(Value, clNavy),
    KX_SCHEME_COLOR(Extended, clWindowText),
    KX_SCHEME_COLOR(Error, clRed),
    KX_SCHEME_COLOR(NormalText, clWindowText),
    KX_SCHEME_COLOR(TransportInfo, clWindowText),
    KX_SCHEME_COLOR(Operation, clWindowText),
    KX_SCHEME_COLOR(ProtocolInfo, clNavy),
    KX_SCHEME_COLOR(ImportantText, clRed),
    KX_SCHEME_COLOR(InformationalText, clNavy),
    KX_SCHEME_COLOR(Module, clPurple),
    KX_SCHEME_STYLE(Marker, 0),
    KX_SCHEME_STYLE(Number, 0),
    KX_SCHEME_STYLE(Oid, 0),
    KX_SCHEME_STYLE(Syntax, 0),
    KX_SCHEME_STYLE(Value, 0),
    KX_SCHEME_STYLE(Extended, 0),
    KX_SCHEME_STYLE(Error, 0),
    KX_SCHEME_STYLE(NormalText, 0),
    KX_SCHEME_STYLE(TransportInfo, 0),
    KX_SCHEME_STYLE(Operation, fsBold),
    KX_SCHEME_STYLE(ProtocolInfo, 0),
    KX_SCHEME_STYLE(ImportantText, 0),
    KX_SCHEME_STYLE(InformationalText, 0),
    KX_SCHEME_STYLE(Module, 0),
#define KX_LOCAL_ITEM(suffix) KX_SCHEME_LOCAL(suffix),
    KX_QUERY_RESULTS_COLOR_ITEMS(KX_LOCAL_ITEM)
#undef KX_LOCAL_ITEM
};

const TPreferenceDescriptor kSet[] = {
    Bool("Preferences\\Set", "SetAutoRefresh", false, NUM(bFSetAutoRefresh)),
};

constexpr const char *kInfo = "Preferences\\Info";
// The log directory has no fixed default; it is asked from the environment as the documents folder
// when the default is needed.
const TPreferenceDescriptor kInfoGroup[] = {
    Bool(kInfo, "Confirm clear OIDs", true, NUM(bFInfoConfirmClearOIDs)),
    DynamicText(kInfo, "LogfileDirectory", MyDocumentsDefault, TEXT(sFLogFileDirectory)),
    Bool(kInfo, "Info forms polling", true, NUM(bFPollInfoForms)),
    Bool(kInfo, "Info forms logging", false, NUM(bFLogInfoForms)),
    Bool(kInfo, "RunWithLowPriority", true, NUM(bFInfoRunWithLowPriority)),
};

constexpr const char *kDiscovery = "Preferences\\Discovery";
// The first three rows live under the Vantage key although they belong to this group; moving them
// to the Discovery key would lose the values already stored.
const TPreferenceDescriptor kDiscoveryGroup[] = {
    Bool(kVantage, "SpecificDiscoveryOidEnabled", false, NUM(bFSpecificDiscoveryOid)),
    Text(kVantage, "SpecificDiscoveryOid", "1.3.6.1.2.1.1.3", TEXT(sFSpecificDiscoveryOid)),
    Int(kVantage, "SpecificDiscoveryOidOperation", 161, NUM(nFSpecificDiscoveryOperation), K::Unsigned),
    Bool(kDiscovery, "AddDevicesFailedSnmpv3Synchronization", false,
         NUM(bFDiscoveryAddDevicesFailedSnmpv3Synchronization)),
    Bool(kDiscovery, "AddDevicesWithSameAddressAndDifferentParameters", true,
         NUM(bFDiscoveryAddDevicesWithSameAddressAndDifferentParameters)),
    Bool(kDiscovery, "DiscoveryLogEnabled", true, NUM(bFDiscoveryLogEnabled)),
    Int(kDiscovery, "DiscoveryLogLevel", 2, NUM(nFDiscoveryLogLevel)),
};

const TPreferenceDescriptor kMultipleVariableBindings[] = {
    Bool("Preferences\\MultipleVariableBindings", "LoadAskBindingsOnly", false,
         NUM(bFMultipleVariableBindingsLoadAskBindingsOnly)),
};

// An unknown mode becomes 1, which is not the default in each row: ResolveNonPrintableMode has
// default 2 and last mode 2, so a stored 3 reads as 1. The fixed number and depth level carry no
// range and accept any 32-bit integer.
const TPreferenceDescriptor kFormat[] = {
    Mode(kQuery, "ResolveOidMode", 1, 3, NUM(nFResolveOidMode)),
    Int(kQuery, "ResolveOidFixedNumber", 1, NUM(nFResolveExactNumber)),
    Int(kQuery, "ResolveOidDepthLevel", 4, NUM(nFResolveDepthLevel)),
    Bool(kQuery, "ResolvedOidsIncludeNumbers", false, NUM(bFResolveOidIncludeNumbers)),
    Bool(kQuery, "ResolvedOidsIncludeSize", false, NUM(bFResolveOidIncludeSize)),
    Mode(kQuery, "ResolveSyntaxMode", 3, 6, NUM(nFResolveSyntaxMode)),
    Bool(kQuery, "ResolveValueThroughMib", true, NUM(bFResolveValueThroughMib)),
    Bool(kQuery, "ResolveValueThroughTextualConvention", true, NUM(bFResolveValueThroughTextualConvention)),
    Bool(kQuery, "ResolveValueThroughDisplayHint", true, NUM(bFResolveValueThroughDisplayHint)),
    Bool(kQuery, "ResolveValueUseOidFormatting", true, NUM(bFResolveValueUseOidFormatting)),
    Mode(kQuery, "ResolveOctetsMode", 1, 3, NUM(nFResolveOctetsMode)),
    Mode(kQuery, "ResolveNonPrintableMode", 2, 2, NUM(nFResolveNonPrintableMode)),
    Text(kQuery, "ResolveNonPrintableMarker", ".", TEXT(sFResolveNonPrintableMarker)),
};

// The two style rows are enumerations without a coding, so the ordinal itself is stored. The range
// from ffGeneral to ffCurrency takes over the task of the coding's unknown value: a number outside
// it reads as ffGeneral. These rows depend on the order of the enumeration's members.
const TPreferenceDescriptor kFormatOpaque[] = {
    Bool(kQuery, "ResolveOpaqueAsn1", true, NUM(bFFormatOpaqueResolveAsn1Contents)),
    Ranged(kQuery, "ResolveOpaqueSingleStyle", ffGeneral, ffGeneral, ffCurrency, ffGeneral,
           NUM(nFFormatOpaqueSingleStyle), K::Enumeration),
    Int(kQuery, "ResolveOpaqueSingleDigits", 2, NUM(nFFormatOpaqueSingleDigits)),
    Int(kQuery, "ResolveOpaqueSinglePrecision", 7, NUM(nFFormatOpaqueSinglePrecision)),
    Ranged(kQuery, "ResolveOpaqueDoubleStyle", ffGeneral, ffGeneral, ffCurrency, ffGeneral,
           NUM(nFFormatOpaqueDoubleStyle), K::Enumeration),
    Int(kQuery, "ResolveOpaqueDoubleDigits", 2, NUM(nFFormatOpaqueDoubleDigits)),
    Int(kQuery, "ResolveOpaqueDoublePrecision", 15, NUM(nFFormatOpaqueDoublePrecision)),
};

constexpr const char *kDisplayHint = "Preferences\\DisplayHint";
// The character that is stored and edited is the field ending in _Local, with the system's
// separator as its default. The field without that ending has no stored value and must be set at
// run time.
const TPreferenceDescriptor kFormatDisplayHint[] = {
    Bool(kDisplayHint, "ResolveDisplayHintSetDecimalPointChar", false,
         NUM(bFFormatDisplayHintSetDecimalPointChar)),
    RunText(TEXT(sFFormatDisplayHintDecimalPointChar)),
    DynamicText(kDisplayHint, "ResolveDisplayHintDecimalPointChar", LocaleDecimalPointDefault,
                TEXT(sFFormatDisplayHintDecimalPointChar_Local)),
};

constexpr const char *kTable = "Preferences\\Table";
const TPreferenceDescriptor kTableGroup[] = {
    Bool(kTable, "GridLines", false, NUM(bFTableGridLines)),
    Bool(kTable, "PrintInstanceAsText", false, NUM(bFTablePrintInstanceAsText)),
    Bool(kTable, "SmartInstanceAsText", true, NUM(bFTableSmartInstanceAsText)),
    Bool(kTable, "ObjectsIncludeNumbers", false, NUM(bFTableObjectsIncludeNumbers)),
    Bool(kTable, "MarkIndexes", true, NUM(bFTableMarkIndexes)),
    Bool(kTable, "MarkImplied", true, NUM(bFTableMarkImplied)),
    Bool(kTable, "Mirror", false, NUM(bFTableMirror)),
    Bool(kTable, "TableFormsPolling", true, NUM(bFPollTableForms)),
    Bool(kTable, "RestorePollAfterEdit", false, NUM(bFTableRestorePollAfterEdit)),
    Bool(kTable, "TableFormsSmartPoll", true, NUM(bFTableSmartPoll)),
    Bool(kTable, "TableFormsExtendedValueInformation", false, NUM(bFTableExtendedValueInformation)),
};

constexpr const char *kTableEdit = "Preferences\\TableEdit";
// The colours given as decimal numbers are plain ones: 33023 is 0x0080FF and 15792368 is 0xF0F8F0,
// both with a clear top byte.
const TPreferenceDescriptor kTableEditGroup[] = {
    Bool(kTableEdit, "AutoExpandComboBoxes", true, NUM(bFTableEditAutoExpandComboBoxes)),
    Bool(kTableEdit, "AutoExpandHistoryComboBoxes", false, NUM(bFTableEditAutoExpandHistoryComboBoxes)),
    Bool(kTableEdit, "AddRowUseDefVal", true, NUM(bFTableEditAddRowUseDefval)),
    Color(kTableEdit, "ColorWritableObject", clBlue, NUM(nFTableEditColorWritableObject)),
    Color(kTableEdit, "ColorCreatableObject", clBlue, NUM(nFTableEditColorCreatableObject)),
    Color(kTableEdit, "ColorEditObject", 33023, NUM(nFTableEditColorEditObject)),
    Color(kTableEdit, "ColorAddRowBackground", 15792368, NUM(nFTableEditColorAddRowBackground)),
    Color(kTableEdit, "ColorErrorCommitText", clWhite, NUM(nFTableEditColorErrorCommitText)),
    Color(kTableEdit, "ColorErrorCommitBackground", clRed, NUM(nFTableEditColorErrorCommitBackground)),
};

constexpr const char *kSnapshot = "Preferences\\AgentSnapshot";
const TPreferenceDescriptor kAgentSnapshot[] = {
    Bool(kSnapshot, "AgentSnapshotOrphanIsDifference", false, NUM(bFAgentSnapshotOrphanIsDifference)),
    Bool(kSnapshot, "AgentSnapshotAutoBrowseLeft", true, NUM(bFAgentSnapshotAutoBrowseLeft)),
    Bool(kSnapshot, "AgentSnapshotAutoBrowseLastSession", true, NUM(bFAgentSnapshotAutoBrowseLastSession)),
};

// The twelve trace flags that both monitor groups read and write.
constexpr const char *kMonitor = "Preferences\\Monitor";
// Both groups get the same value names and the same fields from this macro, so saving either group
// writes these flags, and a changed default applies to both. There is no comma after the last row;
// the place of use supplies it.
#define KX_SHARED_TRACE_FLAGS                                                                           \
  Bool(kMonitor, "MonitorTraceQueryResults", true, NUM(bFMonitorTraceQueryResults)),                    \
      Bool(kMonitor, "MonitorTraceSetWindows", true, NUM(bFMonitorTraceSetWindows)),                    \
      Bool(kMonitor, "MonitorTraceInfoWindows", false, NUM(bFMonitorTraceInfoWindows)),                 \
      Bool(kMonitor, "MonitorTraceTableWindows", false, NUM(bFMonitorTraceTableWindows)),               \
      Bool(kMonitor, "MonitorTraceMultipleVariableBindingsWindows", false,                              \
           NUM(bFMonitorTraceMultipleVariableBindingsWindows)),                                         \
      Bool(kMonitor, "MonitorTraceDiscoveryWindows", false, NUM(bFMonitorTraceDiscoveryWindows)),       \
      Bool(kMonitor, "MonitorTracePerformanceGraphWindows", false,                                      \
           NUM(bFMonitorTracePerformanceGraphWindows)),                                                 \
      Bool(kMonitor, "MonitorTraceScanAgentsForMibsWindows", false,                                     \
           NUM(bFMonitorTraceScanAgentsForMibsWindows)),                                                \
      Bool(kMonitor, "MonitorTracePromptForOidWindows", false, NUM(bFMonitorTracePromptForOidWindows)), \
      Bool(kMonitor, "MonitorTraceIndexTableDiscoveryWindows", false,                                   \
           NUM(bFMonitorTraceIndexTableDiscoveryWindows)),                                              \
      Bool(kMonitor, "MonitorTraceNotifyWindows", false, NUM(bFMonitorTraceNotifyWindows)),             \
      Bool(kMonitor, "MonitorTraceAgentSnapshotWindows", false, NUM(bFMonitorTraceAgentSnapshotWindows))

// Each message colour has a separate use flag, so a colour stays stored while its flag is off. The
// trace flags come from the shared macro; a flag for this group alone goes in a row of its own.
const TPreferenceDescriptor kMonitorGroup[] = {
    Bool(kMonitor, "MonitorStartRecordingAtStartup", true, NUM(bFMonitorStartRecordingAtStartup)),
    KX_SHARED_TRACE_FLAGS,
    Bool(kMonitor, "MonitorUseColorOutgoingMessages", false, NUM(bFMonitorColorOutgoingMessages)),
    Color(kMonitor, "MonitorColorOutgoingMessages", clWindowText, NUM(nFMonitorColorOutgoingMessages)),
    Bool(kMonitor, "MonitorUseColorIncommingMessages", true, NUM(bFMonitorColorIncommingMessages)),
    Color(kMonitor, "MonitorColorIncommingMessages", 0xFA0000, NUM(nFMonitorColorIncommingMessages)),
    Bool(kMonitor, "MonitorUseColorOutgoingRetransmits", true, NUM(bFMonitorColorOutgoingRetransmits)),
    Color(kMonitor, "MonitorColorOutgoingRetransmits", clFuchsia, NUM(nFMonitorColorOutgoingRetransmits)),
    Bool(kMonitor, "MonitorUseColorOutgoingTimeouts", true, NUM(bFMonitorColorOutgoingTimeouts)),
    Color(kMonitor, "MonitorColorOutgoingTimeouts", clRed, NUM(nFMonitorColorOutgoingTimeouts)),
    Bool(kMonitor, "MonitorColorUseQueryResultsColors", true, NUM(bFMonitorColorUseQueryResultsColors)),
};

// Repeats the shared flags and adds five that the Monitor group does not read or write.
const TPreferenceDescriptor kMonitorWindows[] = {
    KX_SHARED_TRACE_FLAGS,
    Bool(kMonitor, "MonitorTraceAgentSnapshotExWindows", false, NUM(bFMonitorTraceAgentSnapshotExWindows)),
    Bool(kMonitor, "MonitorTraceAgentUsmUsersWindows", false, NUM(bFMonitorTraceAgentUsmUsersWindows)),
    Bool(kMonitor, "MonitorTraceAgentVacmWindows", false, NUM(bFMonitorTraceAgentVacmWindows)),
    Bool(kMonitor, "MonitorTraceAgentProfilesWindows", false, NUM(bFMonitorTraceAgentProfilesWindows)),
    Bool(kMonitor, "MonitorTraceMultipleOperationsWindows", false,
         NUM(bFMonitorTraceMultipleOperationsWindows)),
};

constexpr const char *kDinvale = "Preferences\\Dinvale";
// Makes a flag and a colour for each kind. SnmpV1Traps gives "DinvaleUseColorSnmpV1Traps", which
// is off by default, and "DinvaleColorSnmpV1Traps". The suffix also forms the field names, so it
// must match them exactly.
#define KX_DINVALE_COLOR(kind, color)                                        \
  Bool(kDinvale, "DinvaleUseColor" #kind, false, NUM(bFDinvaleColor##kind)), \
      Color(kDinvale, "DinvaleColor" #kind, color, NUM(nFDinvaleColor##kind))
// Values outside a range return to the default here: a memory limit of 100 reads as 95, and a
// maximum of 50 notifications reads as 20000, not as 100.
const TPreferenceDescriptor kDinvaleGroup[] = {
    Bool(kDinvale, "Popup on trap", true, NUM(bFPopUpDinvale)),
    Bool(kDinvale, "Beep on trap", true, NUM(bFBeepDinvale)),
    Bool(kDinvale, "DisableNotifications", false, NUM(bFDinvaleDisableNotifications)),
    Bool(kDinvale, "VerificationTrap", true, NUM(bFDinvaleVerifyTrapOperation)),
    Bool(kDinvale, "FilterVerificationTrap", false, NUM(bFDinvaleFilterVerifyTrap)),
    Bool(kDinvale, "MapThroughEnterprise", true, NUM(bFDinvaleMapSnmpV1TrapsThroughEnterprise)),
    Bool(kDinvale, "StopRecordingOnLowMemory", true, NUM(bFDinvaleStopRecordingOnLowMemory)),
    Ranged(kDinvale, "StopRecordingOnLowMemoryLimit", 95, 1, 99, 95,
           NUM(nFDinvaleStopRecordingOnLowMemoryLimit)),
    // The most notifications the console's live list keeps; the oldest go first.
    Ranged(kDinvale, "MaxNotifications", 20000, 100, 10000000, 20000, NUM(nFDinvaleMaxNotifications)),
    Bool(kDinvale, "DinvaleMonitorStartRecordingAtStartup", true,
         NUM(bFDinvaleMonitorStartRecordingAtStartup)),
    KX_DINVALE_COLOR(SnmpV1Traps, clBlue),
    KX_DINVALE_COLOR(SnmpV2cTraps, clGreen),
    KX_DINVALE_COLOR(SnmpV3Traps, clFuchsia),
    KX_DINVALE_COLOR(SnmpV2cInforms, 8366847),
    KX_DINVALE_COLOR(SnmpV3Informs, clMaroon),
    KX_DINVALE_COLOR(InvalidFormat, clRed),
    Bool(kDinvale, "DinvaleColorUseQueryResultsColors", true, NUM(bFDinvaleColorUseQueryResultsColors)),
};

constexpr const char *kNotifications = "SOFTWARE\\Korinex\\WinSNMP\\Notifications";
// The rows come from different places: the profile name from the group's usual key, the selected
// flag from no store at all, and EngineBoots from a path that starts at SOFTWARE rather than at
// Preferences. The MachineValue kind marks that last row, so code handling the group can tell it
// apart.
const TPreferenceDescriptor kDinvaleUsers[] = {
    Text(kDinvale, "UserProfileName", "", TEXT(sFDinvaleUserProfileName)),
    Run(K::Boolean, 0, NUM(bFDinvaleSnmpV3UserSelected)),
    {kNotifications, "EngineBoots", K::MachineValue, S::ReadOnly, NUM(dwFSnmpTrapEngineBoots), 0},
};

// The port list has no accessors: all four pointers in its field are null. Code that walks the
// descriptors must pick out K::PortList before it calls getNumber or getText, and
// EncodePreferenceValue must not be given this row. The value name is "PortIp_", and the default
// ports below it are run-time numbers.
const TPreferenceDescriptor kDinvalePorts[] = {
    {"Preferences\\Dinvale\\Ports",
     "PortIp_",
     K::PortList,
     S::Stored,
     {"FDinvalePorts", nullptr, nullptr, nullptr, nullptr}},
    Run(K::Unsigned, kDefaultPortWordIp, NUM(nFDefaultPortDataIp)),
    Run(K::Unsigned, kDefaultPortWordIp6, NUM(nFDefaultPortDataIp6)),
    Run(K::Unsigned, kDefaultPortWordIpx, NUM(nFDefaultPortDataIpx)),
};

constexpr const char *kTree = "Preferences\\MIB Tree";
// The display options for names, numbers and access are independent flags; the table itself does
// not stop several from being on together.
const TPreferenceDescriptor kTreeGroup[] = {
    Bool(kTree, "MIB full expand", false, NUM(bFMibFullExpandOnChange)),
    Bool(kTree, "MibFocusSelectionOnExpand", false, NUM(bFMibFocusSelectionOnExpand)),
    Bool(kTree, "Show MIB Tree Icons", true, NUM(bFShowMibIcons)),
    Bool(kTree, "ShowMibSnmpV1Traps", false, NUM(bFMibShowSnmpV1Traps)),
    Bool(kTree, "ShowMibTextualConventions", false, NUM(bFMibShowTextualConventions)),
    Bool(kTree, "ShowMibTypeAssignments", false, NUM(bFMibShowTypeAssignments)),
    Bool(kTree, "ShowArborNameOid", false, NUM(bFArborShowNameWithOid)),
    Bool(kTree, "ShowArborOidNumbers", false, NUM(bFArborShowNameWithLastOidNumber)),
    Bool(kTree, "ShowArborOids", false, NUM(bFArborShowOids)),
    Bool(kTree, "ShowArborNameWithAccess", false, NUM(bFArborShowNameWithAccess)),
    Bool(kTree, "ShowArborOidNumbersAndAccess", false, NUM(bFArborShowNameWithLastOidNumberAndAccess)),
    Bool(kTree, "OpenAtOidEnabled", false, NUM(bFArborOpenAtOid)),
    Text(kTree, "OpenAtOid", "system", TEXT(sFArborOpenAtOid)),
    Bool(kTree, "OpenAtOidExpand", false, NUM(bFArborOpenAtOidExpand)),
    Bool(kTree, "LogAutoRegisteredMibLookup", true, NUM(bFLogAutoMibLookup)),
    Bool(kTree, "LogAutoRegisteredMibLookupNotify", true, NUM(bFLogAutoMibLookupNotify)),
    Bool(kTree, "LogAutoRegisteredMibLookupLoadFirstOnly", true, NUM(bFLogAutoMibLookupLoadFirstOnly)),
    Bool(kTree, "LogAutoRegisteredMibLookupLoadPartlyResolved", true,
         NUM(bFLogAutoMibLookupLoadPartlyResolved)),
};

constexpr const char *kArbor = "Preferences\\ArborColors";
// Adjacent string literals are joined, so ReadOnly gives the value names "ArborColorsReadOnly" and
// "ArborColorsReadOnlyEnabled". The fields are nFArborColorsReadOnly for the colour and
// bFArborColorsReadOnly for its flag.
#define KX_ARBOR_COLOR(access, color, enabled)                             \
  Color(kArbor, "ArborColors" #access, color, NUM(nFArborColors##access)), \
      Bool(kArbor, "ArborColors" #access "Enabled", enabled, NUM(bFArborColors##access))
// ReadOnly and NotImplemented start switched off with the normal window text colour; the other
// access kinds start switched on with colours of their own. The group box flag is stored apart
// from the flags of the single kinds.
const TPreferenceDescriptor kTreeColors[] = {
    Bool(kArbor, "ArborColorsGroupBoxEnabled", true, NUM(bFArborColorsGroupBoxEnabled)),
    KX_ARBOR_COLOR(ReadOnly, clWindowText, false),
    KX_ARBOR_COLOR(ReadWrite, clBlue, true),
    KX_ARBOR_COLOR(ReadCreate, 0x007FFF, true),
    KX_ARBOR_COLOR(WriteOnly, 0x236B8E, true),
    KX_ARBOR_COLOR(NotAccessible, clPurple, true),
    KX_ARBOR_COLOR(NotImplemented, clWindowText, false),
    KX_ARBOR_COLOR(AccessibleForNotify, clMaroon, true),
};

constexpr const char *kNodeInfo = "Preferences\\MIB Node Info";
// The font sizes use K::FontSize, which EncodePreferenceValue writes without a sign: a size of -12
// is stored as "12". The tab position has no range, so any 32-bit integer is accepted.
const TPreferenceDescriptor kNodeInfoGroup[] = {
    Bool(kNodeInfo, "MibNodeInfoCustomFonts", false, NUM(bFMibNodeInfoCustomFonts)),
    Text(kNodeInfo, "MibNodeInfoVariableFontName", "", TEXT(FMibNodeInfoVariableFont.Name)),
    Int(kNodeInfo, "MibNodeInfoVariableFontSize", 12, NUM(FMibNodeInfoVariableFont.Size), K::FontSize),
    Text(kNodeInfo, "MibNodeInfoFixedFontName", "", TEXT(FMibNodeInfoFixedFont.Name)),
    Int(kNodeInfo, "MibNodeInfoFixedFontSize", 12, NUM(FMibNodeInfoFixedFont.Size), K::FontSize),
    Bool(kNodeInfo, "MibNodeInfoFirstTabPositionOverrideEnabled", false,
         NUM(bFMibNodeInfoFirstTabPositionOverrideEnabled)),
    Int(kNodeInfo, "MibNodeInfoFirstTabPositionInTwips", 2240, NUM(nFMibNodeInfoFirstTabPositionInTwips)),
};

constexpr const char *kIeee = "Preferences\\IeeeAssignedNumbers";
const TPreferenceDescriptor kIeeeAssignedNumbers[] = {
    Text(kIeee, "UrlIeeeAssignedNumbersOui24", kDefaultUrlIeeeOui24, TEXT(sFUrlIeeeAssignedNumbersOui24)),
    Text(kIeee, "UrlIeeeAssignedNumbersOui36", kDefaultUrlIeeeOui36, TEXT(sFUrlIeeeAssignedNumbersOui36)),
    Text(kIeee, "UrlIeeeAssignedNumbersIab36", kDefaultUrlIeeeIab36, TEXT(sFUrlIeeeAssignedNumbersIab36)),
};

const TPreferenceDescriptor kIanaAssignedNumbers[] = {
    Text("Preferences\\IanaAssignedNumbers", "UrlIanaAssignedNumbersSmiPen", kDefaultUrlIanaSmiPen,
         TEXT(sFUrlIanaAssignedNumbersSmiPrivateEnterprideNumbers)),
};

// This list ties a group's name to its rows. The name is what PreferenceGroup looks up; it is not
// a registry key, and it must be unique because the first match is returned. A new table has no
// effect until it is entered here.
const TPreferenceGroup kGroups[] = {
    {"General", kGeneral},
    {"DateTime", kDateTimeGroup},
    {"CheckForUpdates", kCheckForUpdates},
    {"VisualThemes", kVisualThemes},
    {"Vista", kVistaGroup},
    {"Lists", kListsGroup},
    {"Transport", kTransportGroup},
    {"AgentProfiles", kAgentProfiles},
    {"Query", kQueryGroup},
    {"QueryResultsColors", kQueryResultsColors},
    {"Set", kSet},
    {"Info", kInfoGroup},
    {"Discovery", kDiscoveryGroup},
    {"MultipleVariableBindings", kMultipleVariableBindings},
    {"Format", kFormat},
    {"FormatOpaque", kFormatOpaque},
    {"FormatDisplayHint", kFormatDisplayHint},
    {"Table", kTableGroup},
    {"TableEdit", kTableEditGroup},
    {"AgentSnapshot", kAgentSnapshot},
    {"Monitor", kMonitorGroup},
    {"MonitorWindows", kMonitorWindows},
    {"Dinvale", kDinvaleGroup},
    {"DinvaleUsers", kDinvaleUsers},
    {"DinvalePorts", kDinvalePorts},
    {"Tree", kTreeGroup},
    {"TreeColors", kTreeColors},
    {"NodeInfo", kNodeInfoGroup},
    {"IeeeAssignedNumbers", kIeeeAssignedNumbers},
    {"IanaAssignedNumbers", kIanaAssignedNumbers},
};

// ---- stored texts -------------------------------------------------------------

// A whole decimal integer: an optional sign and 1 to 18 digits, nothing else.
std::optional<int64_t> ParseDecimal(const std::string &text) {
  // The sign is left out of the digit count, so "-" alone has no digits and is refused, as is an
  // empty text.
  size_t start = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  size_t digits = text.size() - start;
  // Eighteen digits reach at most 999999999999999999, which is below the 64-bit limit, so the loop
  // cannot overflow. Leading zeros count as digits.
  if (digits == 0 || digits > 18) return std::nullopt;
  int64_t value = 0;
  for (size_t i = start; i < text.size(); ++i) {
    // Blanks, a decimal point or trailing text refuse the whole value: " 5" and "25.0" both give
    // nullopt.
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return text[0] == '-' ? -value : value;
}

bool FitsInt32(int64_t value) {
  return value >= INT32_MIN && value <= INT32_MAX;
}

// Turns a stored integer into the value the field takes. Nullopt means that the number cannot be
// used for this kind; which value applies instead is left to the caller.
std::optional<double> DecodeWhole(const TPreferenceDescriptor &setting, int64_t value) {
  switch (setting.kind) {
    case K::Boolean:
      // A number such as 2 is refused rather than taken as true.
      if (value != 0 && value != 1) return std::nullopt;
      return static_cast<double>(value);
    case K::Unsigned:
      // Negative numbers are accepted because EncodePreferenceValue writes unsigned values as
      // signed 32-bit ones: 4294967295 is stored as "-1", and the cast here turns -1 back into
      // 4294967295. The unsigned spelling is read as well.
      if (value < INT32_MIN || value > UINT32_MAX) return std::nullopt;
      return static_cast<double>(static_cast<uint32_t>(value));
    case K::Color:
      // System colours have the top byte set and so are negative as 32-bit integers: -16777208 is
      // 0xFF000008, system colour index 8. The range test comes first, since the cast would
      // otherwise cut a larger number down to a colour that seems valid.
      if (!FitsInt32(value) || !IsValidColor(static_cast<uint32_t>(value))) return std::nullopt;
      return static_cast<double>(value);
    case K::FontStyles:
      if (!FitsInt32(value)) return std::nullopt;
      // Unknown style bits are dropped and the known ones kept, so one stray bit does not discard
      // the whole setting.
      return static_cast<double>(value & kFontStylesMask);
    case K::Enumeration:
      if (!FitsInt32(value)) return std::nullopt;
      // The stored number is translated to the enumeration's ordinal, and an unlisted number gets
      // the coding's unknown ordinal instead of nullopt. Without a coding the number is taken as
      // the ordinal itself.
      if (setting.coding) {
        for (const TEnumCode &code : setting.coding->codes)
          if (code.stored == value) return code.ordinal;
        return setting.coding->unknownOrdinal;
      }
      return static_cast<double>(value);
    // Plain integers and font sizes are handled here, with just the 32-bit limit.
    default:
      if (!FitsInt32(value)) return std::nullopt;
      return static_cast<double>(value);
  }
}

// Reads a number with a point as its separator, whatever the user's locale, because
// std::from_chars ignores the locale. Blanks are removed at both ends first, since from_chars does
// not skip them.
std::optional<double> ParseFloat(std::string text) {
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  double value = 0;
  auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // The end test refuses text left over after the number, such as "12x" or "45000,5". The finite
  // test is needed because from_chars also accepts "inf" and "nan".
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

}  // namespace

// Two forms are valid: a plain colour with a clear top byte, and a system colour, 0xFF000000 plus
// an index up to kLastSystemColorIndex. 0x00FA0000 passes by the first rule, while 0xFF000100
// fails because its middle bytes are not zero. Just the low 32 bits of the argument are examined.
bool IsValidColor(int64_t value) {
  const auto bits = static_cast<uint32_t>(value);
  if ((bits & 0xFF000000u) == 0) return true;
  return (bits & 0xFFFFFF00u) == 0xFF000000u && static_cast<int>(bits & 0xFF) <= kLastSystemColorIndex;
}

// The span refers to the static list, so callers may keep it, and its order is the order of
// kGroups.
std::span<const TPreferenceGroup> PreferenceGroups() {
  return kGroups;
}

// The name must match exactly, including case. An unknown name throws instead of returning an
// empty group, so a misspelt one is noticed at its first use.
const TPreferenceGroup &PreferenceGroup(const std::string &name) {
  for (const TPreferenceGroup &group : kGroups)
    if (name == group.name) return group;
  throw std::out_of_range("no preference group " + name);
}

// A DateTime is stored as text but counts as a number here, because its field is reached through
// the number accessors.
bool IsTextKind(TPreferenceKind kind) {
  return kind == K::String;
}

// The decimal point is a point in any locale, so the text can be read after the user changes
// regional settings. Fifteen significant digits leave ten decimals for a day number of five
// digits. 45000.5 becomes "45000.5".
std::string DateTimeToStoredText(double days) {
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, days, std::chars_format::general, 15);
  return error == std::errc() ? std::string(buffer, end) : "0";
}

// The form that DateTimeToStoredText writes is tried first. If that fails, the text is taken as
// written with the user's own separator: with "," the text "45000,5" reads as 45000.5.
std::optional<double> StoredTextToDateTime(const std::string &text, const std::string &userDecimalSeparator) {
  if (auto value = ParseFloat(text)) return value;
  // An empty separator would be found at position 0 and put a point in front of the text. A point
  // as separator was already covered by the first attempt.
  if (userDecimalSeparator.empty() || userDecimalSeparator == ".") return std::nullopt;
  std::string converted = text;
  // Text with a point besides the user's separator, such as "45.000,5", is refused, since the
  // point could be a grouping mark.
  if (converted.find('.') != std::string::npos) return std::nullopt;
  size_t at = converted.find(userDecimalSeparator);
  if (at == std::string::npos) return std::nullopt;
  // Just the first separator is replaced. "1,2,3" becomes "1.2,3", which ParseFloat then refuses
  // because of the text left over.
  converted.replace(at, userDecimalSeparator.size(), ".");
  return ParseFloat(converted);
}

// The way from stored text to a field value: parse, translate by kind, then check the range.
// Nullopt means the text was unusable, so the caller can tell that from a real number. The
// separator matters for DateTime alone; the other kinds need a whole decimal number.
std::optional<double> DecodePreferenceNumber(const TPreferenceDescriptor &setting, const std::string &text,
                                             const std::string &userDecimalSeparator) {
  std::optional<double> value;
  if (setting.kind == K::DateTime) {
    value = StoredTextToDateTime(text, userDecimalSeparator);
  } else if (auto whole = ParseDecimal(text)) {
    value = DecodeWhole(setting, *whole);
  }
  // The range is tested on the translated value, so for enumerations the limits are ordinals. A
  // missing value skips the test and stays nullopt. A dropdown size of "-5" is below 0 and gives
  // 25.
  if (value && setting.ranged && (*value < setting.minimum || *value > setting.maximum))
    return setting.fallback;
  return value;
}

double DefaultNumber(const TPreferenceDescriptor &setting) {
  return setting.defaultNumber;
}

// A dynamic default is worked out anew on each call, so it follows a change in the environment.
std::string DefaultText(const TPreferenceDescriptor &setting, const IPreferencesEnvironment &environment) {
  return setting.dynamicDefault ? setting.dynamicDefault(environment) : std::string(setting.defaultText);
}

// The reverse of DecodePreferenceNumber: what is written here has to be accepted there and give
// the same field value. A change to one kind's text must be made in both.
std::string EncodePreferenceValue(const TPreferenceDescriptor &setting, const TPreferenceFields &fields) {
  // Text rows leave before getNumber is called, because TEXT sets that pointer to null.
  if (setting.kind == K::String) return setting.field.getText(fields);
  const double value = setting.field.getNumber(fields);
  switch (setting.kind) {
    case K::Boolean:
      return value != 0 ? "1" : "0";
    case K::Unsigned:
      // Values above 2147483647 come out negative, as in "-1" for 4294967295; DecodeWhole turns
      // them back.
      return std::to_string(static_cast<int32_t>(static_cast<uint32_t>(value)));
    case K::FontStyles:
      return std::to_string(static_cast<int>(value) & kFontStylesMask);
    case K::DateTime:
      return DateTimeToStoredText(value);
    case K::FontSize:
      // A negative size loses its sign in the stored text, so reading it back gives the positive
      // size.
      return std::to_string(std::llabs(static_cast<int64_t>(value)));
    case K::Enumeration:
      // The ordinal is translated back to its stored number, as vttvsModernVistaWithLines to "3".
      // An ordinal that the coding does not list is written as it stands.
      if (setting.coding)
        for (const TEnumCode &code : setting.coding->codes)
          if (code.ordinal == static_cast<int32_t>(value)) return std::to_string(code.stored);
      return std::to_string(static_cast<int64_t>(value));
    default:
      // The cast cuts off any fraction, so the text is a whole number that ParseDecimal accepts.
      // Colours are written here in signed form, which keeps system colours within the 32-bit
      // range.
      return std::to_string(static_cast<int64_t>(value));
  }
}
