// The pages' group operations and handlers over the control table.
#include "prefdialog/PreferencePagesModel.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "common/RegistryIniFile.h"
#include "platform/registry.h"
#include "preferences/PreferenceDescriptors.h"
#include "preferences/PreferencesDlg.h"
#include "snmpvalues/TimeStamps.h"

namespace {

using K = TPageControlKind;

// Searches the descriptor groups for an exact name. Null means that no stored setting has that
// name, which FillControl and ApplyControl take as nothing to copy. The node-label code uses the
// result without a test, so the names in kNodeLabelFlags must exist in the descriptors.
const TPreferenceField *FieldByName(const std::string &name) {
  for (const TPreferenceGroup &group : PreferenceGroups())
    for (const TPreferenceDescriptor &setting : group.settings)
      if (name == setting.field.name) return &setting.field;
  return nullptr;
}

bool HasChoice(std::span<const TChoice> choices, int32_t code) {
  return std::any_of(choices.begin(), choices.end(), [code](const TChoice &c) { return c.code == code; });
}

// The text trimmed of blanks at both ends as an unsigned 32-bit number.
std::optional<uint32_t> ParseUnsigned32(const std::string &text) {
  size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return std::nullopt;
  size_t end = text.find_last_not_of(' ') + 1;
  const char *first = text.data() + start, *last = text.data() + end;
  if (!std::isdigit(static_cast<unsigned char>(*first))) return std::nullopt;
  uint32_t value = 0;
  auto [ptr, ec] = std::from_chars(first, last, value);
  // The whole trimmed text must be consumed: " 161 " gives 161, "16x" stops before the x and is
  // refused, and 4294967296 is refused as out of range.
  if (ec != std::errc() || ptr != last) return std::nullopt;
  return value;
}

bool IsBlank(const std::string &text) {
  return text.find_first_not_of(' ') == std::string::npos;
}

// A time in the program's format notation (d dd ddd dddd, M MM MMM MMMM,
// yy yyyy, h hh, n nn, s ss, AMPM for the 12-hour clock) or a regional
// format in the C library's notation, as the program prints it: through the
// same strftime pattern, so day and month names and the AM/PM mark are the
// locale's.
std::string FormatDateTime(const std::string &format, const std::tm &tm) {
  const std::string pattern = DateTimePatternToStrftime(format);
  if (pattern.empty()) return {};
  // No conversion writes more than a long day or month name: a buffer that
  // grows with the pattern holds the text of any format the user types.
  std::string text(pattern.size() * 128 + 512, '\0');
  // strftime returns the number of characters written without the closing null, so the resize cuts
  // the buffer to the text itself.
  text.resize(std::strftime(text.data(), text.size(), pattern.c_str(), &tm));
  return text;
}

std::tm LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  // localtime_r fills the caller's own structure, not the static buffer that localtime shares
  // between callers.
  localtime_r(&now, &tm);
  return tm;
}

// The order is part of the meaning: the flag at index i belongs to radio code i + 1, both in
// NodeLabelOf and in ApplyCustom.
constexpr const char *kNodeLabelFlags[] = {"bFArborShowNameWithOid", "bFArborShowNameWithLastOidNumber",
                                           "bFArborShowOids", "bFArborShowNameWithAccess",
                                           "bFArborShowNameWithLastOidNumberAndAccess"};

struct TTransportRow {
  const char *combo;
  const char *status;
  int transport;
};
// The rows must stay in the order Ip, Ip6, Ipx, because FillTransport and ApplyCustom pair them by
// index with their own arrays of stored addresses. The last column is the transport number given
// to the environment, not an index.
constexpr TTransportRow kTransports[] = {{"sFTransportBindingInterfaceIp", "TransportStatusIp", 1},
                                         {"sFTransportBindingInterfaceIp6", "TransportStatusIp6", 3},
                                         {"sFTransportBindingInterfaceIpx", "TransportStatusIpx", 2}};
// Address items use their list index from 0 up as code, so a negative code can't collide with one.
constexpr int32_t kDefaultInterfaceCode = -2;

const TTransportRow *TransportRow(const std::string &id) {
  for (const TTransportRow &row : kTransports)
    if (id == row.combo) return &row;
  return nullptr;
}

// The orders of Fill and Apply (the two differ where Set stands).
constexpr const char *kFillOrder[] = {"General",
                                      "DateTime",
                                      "CheckForUpdates",
                                      "VisualThemes",
                                      "Vista",
                                      "Lists",
                                      "Transport",
                                      "AgentProfiles",
                                      "Query",
                                      "QueryResultsColors",
                                      "Info",
                                      "Discovery",
                                      "MultipleVariableBindings",
                                      "Set",
                                      "Format",
                                      "FormatOpaque",
                                      "FormatDisplayHint",
                                      "Table",
                                      "TableEdit",
                                      "AgentSnapshot",
                                      "Monitor",
                                      "MonitorWindows",
                                      "Dinvale",
                                      "DinvaleUsers",
                                      "DinvalePorts",
                                      "Tree",
                                      "TreeColors",
                                      "NodeInfo",
                                      "IeeeAssignedNumbers",
                                      "IanaAssignedNumbers"};

int32_t UpdatesModeOf(const TPreferenceFields &f) {
  // The every-N-days flag wins when both flags are set. With neither set the mode is 0, whatever
  // bFGeneralCheckForUpdatesNoCheck holds.
  return f.bFGeneralCheckForUpdatesCheckEveryNDays ? 2 : f.bFGeneralCheckForUpdatesCheckOncePerDay ? 1 : 0;
}

// The first of the five node-label flags that is set (1..5), 0 for none.
int32_t NodeLabelOf(const TPreferenceFields &f) {
  for (int i = 0; i < 5; ++i)
    if (FieldByName(kNodeLabelFlags[i])->getNumber(f) != 0) return i + 1;
  return 0;
}

}  // namespace

TPreferencePagesModel::TPreferencePagesModel(TPreferencesDlg &store, TPreferencesDialogHost host)
    : store_(store), host_(std::move(host)) {
  // Each control in the table starts with an empty state. The stored values come in later, through
  // SettingsToDialog or FillAll.
  for (const TPageControlSpec &spec : PreferenceControls()) states_[spec.id] = TControlState();
}

const TControlState &TPreferencePagesModel::State(const std::string &id) const {
  // The shared empty state lets an unknown id be read without adding an entry to the map, whereas
  // Mutable inserts one.
  static const TControlState none;
  auto it = states_.find(id);
  return it == states_.end() ? none : it->second;
}

TControlState &TPreferencePagesModel::Mutable(const std::string &id) {
  return states_[id];
}

// A transport combo depends only on whether its transport is available. Other controls need all
// their conditions to hold, and an id outside the control table counts as enabled.
bool TPreferencePagesModel::Enabled(const std::string &id) const {
  if (const TTransportRow *row = TransportRow(id))
    return store_.Environment().IsTransportAvailable(row->transport);
  const TPageControlSpec *spec = PreferenceControl(id);
  if (!spec) return true;
  for (const TCondition &condition : spec->enabledIf) {
    if (!condition.id) continue;
    const TPageControlSpec *other = PreferenceControl(condition.id);
    const TControlState &state = State(condition.id);
    // A check box is compared as 1 or 0 and other kinds by their number, so a condition value of 1
    // on a check box means that it must be ticked.
    const int32_t value = other && other->kind == K::Check ? (state.checked ? 1 : 0) : state.number;
    if (value != condition.value) return false;
  }
  return true;
}

void TPreferencePagesModel::Changed(const std::string &id) {
  if (onChanged) onChanged(id);
}

void TPreferencePagesModel::SetChecked(const std::string &id, bool checked) {
  Mutable(id).checked = checked;
  if (id == "bFUseAlternateLineColorInLists" || id == "nFAlternateLineColorInLists") {
    // The preview needs the tick and the color together, so both are read from the states after
    // the new value is stored.
    if (host_.previewAlternateRows)
      host_.previewAlternateRows(State("bFUseAlternateLineColorInLists").checked,
                                 State("nFAlternateLineColorInLists").number);
  }
  if (id == "bFGeneralDateTimeEnableCustomFormat") RefreshDateTimePreview();
  Changed(id);
}

void TPreferencePagesModel::SetText(const std::string &id, const std::string &text) {
  Mutable(id).text = text;
  Changed(id);
}

void TPreferencePagesModel::SetNumber(const std::string &id, int32_t number) {
  // Theme 1 is accepted only on a screen with more than 256 colors. With exactly 256, or for
  // another number, the choice becomes 0.
  if (id == "VisualTheme" && !(host_.screenColors > 256 && number == 1)) number = 0;
  const TPageControlSpec *spec = PreferenceControl(id);
  if (spec && spec->kind == K::Spin) number = std::clamp(number, spec->minimum, spec->maximum);
  Mutable(id).number = number;
  // Setting the tick to the value it already has changes no state, but runs the row preview in
  // SetChecked with the new color.
  if (id == "nFAlternateLineColorInLists")
    SetChecked("bFUseAlternateLineColorInLists", State("bFUseAlternateLineColorInLists").checked);
  // Only a choice of a specific address warns; going back to the default is silent. The choice is
  // already stored when the message appears.
  if (TransportRow(id) && number != kDefaultInterfaceCode)
    store_.Environment().ShowMessage(
        TMessageKind::Information,
        "Changing the binding interface of the transport may result in agents not responding any more. The "
        "best "
        "way is to leave this setting to \"default\". You have to restart the program for changes to take "
        "affect.");
  Changed(id);
}

bool TPreferencePagesModel::InGroup(const TPageControlSpec &spec, const std::string &group) const {
  // A control may name a second group and is then filled and applied with either one. A null
  // alsoGroup means there is none.
  return group == spec.group || (spec.alsoGroup && group == spec.alsoGroup);
}

// ---- one bound control -------------------------------------------------------------

void TPreferencePagesModel::FillControl(const TPageControlSpec &spec) {
  const TPreferenceField *field = FieldByName(spec.id);
  // Controls without a setting of their own name are left to FillCustom. Transport combos are
  // skipped because their state holds an item code while the setting holds the address text;
  // FillTransport matches the two.
  if (!field || TransportRow(spec.id)) return;
  const TPreferenceFields &fields = store_.Fields();
  TControlState &state = Mutable(spec.id);
  switch (spec.kind) {
    case K::Check:
      state.checked = field->getNumber(fields) != 0;
      break;
    case K::Text:
      state.text = field->getText(fields);
      break;
    case K::Number:
      // Number controls are edit boxes, so the value is kept as text and is parsed again in
      // ApplyControl.
      state.text = std::to_string(static_cast<int32_t>(field->getNumber(fields)));
      break;
    case K::Spin:
      state.number = std::clamp(static_cast<int32_t>(field->getNumber(fields)), spec.minimum, spec.maximum);
      break;
    case K::Radio:
    case K::Combo: {
      const auto code = static_cast<int32_t>(field->getNumber(fields));
      // A stored code that is not among the choices can't be shown. A radio group then takes its
      // first choice, so it needs at least one, and a combo takes the fallback of its spec.
      state.number = HasChoice(spec.choices, code) ? code
                     : spec.kind == K::Radio       ? spec.choices.front().code
                                                   : spec.fallback;
      break;
    }
    case K::Color:
      state.number = static_cast<int32_t>(field->getNumber(fields));
      break;
    case K::Label:
      break;
  }
}

void TPreferencePagesModel::ApplyControl(const TPageControlSpec &spec) {
  const TPreferenceField *field = FieldByName(spec.id);
  if (!field || TransportRow(spec.id)) return;
  TPreferenceFields &fields = store_.EditFields();
  const TControlState &state = State(spec.id);
  switch (spec.kind) {
    case K::Check:
      field->setNumber(fields, state.checked ? 1 : 0);
      break;
    case K::Text:
      field->setText(fields, state.text);
      break;
    case K::Number: {
      // The default is parsed even when the input is good, and std::stoul throws on text without a
      // number, so each Number control needs a numeric default text.
      const uint32_t fallback = static_cast<uint32_t>(std::stoul(spec.defaultText));
      std::optional<uint32_t> value = ParseUnsigned32(state.text);
      // The settings keep signed 32-bit numbers: a larger one would come
      // back negative and be refused at every later OK.
      if (value && *value > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) value.reset();
      // Blank input takes the default silently, while "abc" shows the message of the spec first.
      // 3000000000 parses as unsigned but exceeds 2147483647, so it was reset above and is handled
      // like "abc".
      if (!value) {
        if (!IsBlank(state.text)) store_.Environment().ShowMessage(TMessageKind::Error, spec.invalidMessage);
        value = fallback;
      }
      field->setNumber(fields, static_cast<double>(static_cast<int32_t>(*value)));
      break;
    }
    case K::Spin:
      field->setNumber(fields, std::clamp(state.number, spec.minimum, spec.maximum));
      break;
    case K::Radio:
      field->setNumber(fields, state.number);
      break;
    case K::Combo:
      // The code is tested again here, so a number outside the choices is never written to the
      // settings from a combo.
      field->setNumber(fields, HasChoice(spec.choices, state.number) ? state.number : spec.fallback);
      break;
    case K::Color:
      field->setNumber(fields, state.number);
      break;
    case K::Label:
      break;
  }
}

void TPreferencePagesModel::DefaultControl(const TPageControlSpec &spec) {
  // Defaults go into the control states and reach the settings only when the group is applied.
  // Controls marked keepOnDefault hold on to what the user has entered.
  if (spec.keepOnDefault || spec.kind == K::Label) return;
  TControlState &state = Mutable(spec.id);
  switch (spec.kind) {
    case K::Check:
      state.checked = spec.defaultNumber != 0;
      break;
    case K::Text:
    case K::Number:
      state.text = spec.defaultText;
      break;
    default:
      state.number = static_cast<int32_t>(spec.defaultNumber);
      break;
  }
}

// ---- the group operations -----------------------------------------------------------

void TPreferencePagesModel::SettingsToDialog(const std::string &group) {
  for (const TPageControlSpec &spec : PreferenceControls())
    if (InGroup(spec, group)) FillControl(spec);
  // Must follow the bound controls: the date and row previews are built from the states just
  // filled.
  FillCustom(group);
  if (onRefreshAll) onRefreshAll();
}

void TPreferencePagesModel::DialogToSettings(const std::string &group) {
  for (const TPageControlSpec &spec : PreferenceControls())
    if (InGroup(spec, group)) ApplyControl(spec);
  // Runs after the bound controls, so its tests on the settings see the values those have just
  // written.
  ApplyCustom(group);
}

void TPreferencePagesModel::DefaultsToDialog(const std::string &group) {
  // alsoDefaultGroup widens the reset only: such a control goes to its default with the second
  // group, but is not filled or applied with it on that account.
  for (const TPageControlSpec &spec : PreferenceControls())
    if (InGroup(spec, group) || (spec.alsoDefaultGroup && group == spec.alsoDefaultGroup))
      DefaultControl(spec);
  DefaultCustom(group);
  if (onRefreshAll) onRefreshAll();
}

void TPreferencePagesModel::FillAll() {
  // A new group has to be added to kFillOrder as well, or it isn't filled here. ApplyAll needs no
  // such step, as it walks the descriptor groups themselves.
  for (const char *group : kFillOrder) SettingsToDialog(group);
}

void TPreferencePagesModel::ApplyAll() {
  for (const TPreferenceGroup &group : PreferenceGroups()) DialogToSettings(group.name);
}

void TPreferencePagesModel::DefaultPage(const std::string &tab) {
  const TTabSheetRecord *page = PreferencePageByTab(tab);
  // An unknown tab, or a page whose group name is empty, has nothing to reset.
  if (page && *page->Group) DefaultsToDialog(page->Group);
}

// ---- controls that stand for several settings, and shown texts -------------------

void TPreferencePagesModel::FillCustom(const std::string &group) {
  const TPreferenceFields &f = store_.Fields();
  if (group == "CheckForUpdates") {
    // This must give the same mode as UpdatesModeOf. Otherwise ApplyCustom would see a change the
    // user did not make and rewrite the three flags.
    Mutable("UpdatesMode").number = f.bFGeneralCheckForUpdatesCheckEveryNDays   ? 2
                                    : f.bFGeneralCheckForUpdatesCheckOncePerDay ? 1
                                                                                : 0;
    // A time of 0 means that no check has been made yet.
    const double at = store_.nGeneralCheckForUpdatesLastCheckAt();
    Mutable("LastCheck").text = at == 0 ? "Last check: None." : "Last check: " + DateTimeToText(at) + ".";
  } else if (group == "VisualThemes") {
    // The modern theme is chosen whenever the page is filled.
    Mutable("VisualTheme").number = 1;
  } else if (group == "AgentSnapshot") {
    Mutable("AgentSnapshotBrowse").number = f.bFAgentSnapshotAutoBrowseLeft ? 0 : 1;
  } else if (group == "Tree") {
    Mutable("ArborNodeLabel").number = NodeLabelOf(f);
  } else if (group == "Transport") {
    FillTransport();
  } else if (group == "Query") {
    // The font dialog works on this temporary copy, and ApplyCustom copies it back, so a picked
    // font takes effect only when the group is applied.
    store_.SetTmpLogFont(store_.LogFont());
    Mutable("LogFontLabel").text = FontLabel(store_.TmpLogFont());
  } else if (group == "NodeInfo") {
    // The two node info fonts follow the same scheme, with their working copies held among the
    // fields.
    store_.EditFields().FTmpMibNodeInfoVariableFont = f.FMibNodeInfoVariableFont;
    store_.EditFields().FTmpMibNodeInfoFixedFont = f.FMibNodeInfoFixedFont;
    Mutable("NodeInfoVariableFont").text = FontLabel(f.FMibNodeInfoVariableFont);
    Mutable("NodeInfoFixedFont").text = FontLabel(f.FMibNodeInfoFixedFont);
  } else if (group == "DateTime") {
    RefreshDateTimePreview();
  } else if (group == "IeeeAssignedNumbers" || group == "IanaAssignedNumbers") {
    RefreshCounts();
  } else if (group == "General") {
    if (host_.previewAlternateRows)
      host_.previewAlternateRows(State("bFUseAlternateLineColorInLists").checked,
                                 State("nFAlternateLineColorInLists").number);
  }
}

void TPreferencePagesModel::FillTransport() {
  IPreferencesEnvironment &environment = store_.Environment();
  const TPreferenceFields &f = store_.Fields();
  const std::string *stored[] = {&f.sFTransportBindingInterfaceIp, &f.sFTransportBindingInterfaceIp6,
                                 &f.sFTransportBindingInterfaceIpx};
  for (size_t i = 0; i < std::size(kTransports); ++i) {
    const TTransportRow &row = kTransports[i];
    TControlState &combo = Mutable(row.combo);
    // itemTexts and items run in parallel, with the default at index 0. Two addresses give the
    // codes -2, 0 and 1, so the item at index n holds code n - 1.
    combo.itemTexts = {"Default"};
    combo.items = {{nullptr, kDefaultInterfaceCode}};
    combo.number = kDefaultInterfaceCode;
    const bool available = environment.IsTransportAvailable(row.transport);
    if (available) {
      const std::vector<std::string> addresses = environment.LocalAddresses(row.transport);
      for (size_t a = 0; a < addresses.size(); ++a) {
        combo.itemTexts.push_back(addresses[a]);
        combo.items.push_back({nullptr, static_cast<int32_t>(a)});
        // The setting is matched by address text, since the index may differ from one run to the
        // next. An address that is no longer present leaves the default selected.
        if (addresses[a] == *stored[i]) combo.number = static_cast<int32_t>(a);
      }
    }
    TControlState &status = Mutable(row.status);
    status.text = available ? "Ready" : "Transport protocol is not installed";
    status.image = available ? 2 : 0;
    status.blue = !available;
  }
}

void TPreferencePagesModel::ApplyCustom(const std::string &group) {
  TPreferenceFields &f = store_.EditFields();
  // The radio items that stand for several flags change them only when the
  // user chose another item, so that OK without a change keeps every flag.
  if (group == "CheckForUpdates") {
    const int32_t mode = State("UpdatesMode").number;
    // If both the daily and the every-N-days flags are set, the mode shows as 2; leaving it at 2
    // keeps both, while choosing 1 leaves only the daily flag set.
    if (mode != UpdatesModeOf(f)) {
      f.bFGeneralCheckForUpdatesNoCheck = mode == 0;
      f.bFGeneralCheckForUpdatesCheckOncePerDay = mode == 1;
      f.bFGeneralCheckForUpdatesCheckEveryNDays = mode == 2;
    }
  } else if (group == "VisualThemes") {
    const bool modern = State("VisualTheme").number == 1;
    f.nFGeneralVisualThemesVantageVisualStyle = modern ? vtvsModernXp : vtvsClassic;
    // The flat buttons belong to the modern style, so the classic style stores them as off even
    // when the box is ticked.
    f.bFGeneralVisualThemesVantageFlatSpeedButtons =
        modern && State("bFGeneralVisualThemesVantageFlatSpeedButtonsRegistry").checked;
  } else if (group == "AgentSnapshot") {
    const int32_t browse = State("AgentSnapshotBrowse").number;
    // Item 0 stands for the left flag and item 1 for its absence. Without a change of item,
    // bFAgentSnapshotAutoBrowseLastSession keeps its value even if both flags are clear.
    if (browse != (f.bFAgentSnapshotAutoBrowseLeft ? 0 : 1)) {
      f.bFAgentSnapshotAutoBrowseLeft = browse == 0;
      f.bFAgentSnapshotAutoBrowseLastSession = browse == 1;
    }
  } else if (group == "Tree") {
    const int32_t label = State("ArborNodeLabel").number;
    // Choosing label 3 sets the third flag and clears the other four; label 0 clears all five.
    if (label != NodeLabelOf(f))
      for (int i = 0; i < 5; ++i) FieldByName(kNodeLabelFlags[i])->setNumber(f, label == i + 1 ? 1 : 0);
  } else if (group == "Transport") {
    std::string *stored[] = {&f.sFTransportBindingInterfaceIp, &f.sFTransportBindingInterfaceIp6,
                             &f.sFTransportBindingInterfaceIpx};
    for (size_t i = 0; i < std::size(kTransports); ++i) {
      const TControlState &combo = State(kTransports[i].combo);
      stored[i]->clear();
      // The search skips the default at index 0, so choosing it leaves the setting empty. Code 0
      // matches the item at index 1 and stores the first address.
      for (size_t n = 1; n < combo.items.size(); ++n)
        if (combo.items[n].code == combo.number) *stored[i] = combo.itemTexts[n];
    }
  } else if (group == "Query") {
    store_.SetLogFont(store_.TmpLogFont());
  } else if (group == "NodeInfo") {
    f.FMibNodeInfoVariableFont = f.FTmpMibNodeInfoVariableFont;
    f.FMibNodeInfoFixedFont = f.FTmpMibNodeInfoFixedFont;
  } else if (group == "DateTime") {
    if (f.bFGeneralDateTimeEnableCustomFormat) store_.SystemSettingsChangeUpdateDateTime();
  } else if (group == "General") {
    // Keep the stored code of an operation that is neither of the two.
  }
}

void TPreferencePagesModel::DefaultCustom(const std::string &group) {
  TPreferenceFields &f = store_.EditFields();
  if (group == "FormatDisplayHint") {
    // This default comes from the locale at run time, so it can't stand in the control table.
    Mutable("sFFormatDisplayHintDecimalPointChar_Local").text = store_.GetLocaleDecimalPointChar();
  } else if (group == "NodeInfo") {
    // Only the working fonts are reset; the fonts in use stay until ApplyCustom copies these over.
    f.FTmpMibNodeInfoVariableFont = store_.Environment().IconTitleFont();
    f.FTmpMibNodeInfoFixedFont = store_.Environment().ConsoleFont();
    Mutable("NodeInfoVariableFont").text = FontLabel(f.FTmpMibNodeInfoVariableFont);
    Mutable("NodeInfoFixedFont").text = FontLabel(f.FTmpMibNodeInfoFixedFont);
  } else if (group == "DateTime") {
    // DefaultControl has already reset the format texts, so the previews show the default formats.
    RefreshDateTimePreview();
  } else if (group == "Transport") {
    // Only the selection goes back; the list of addresses stays as FillTransport built it.
    for (const TTransportRow &row : kTransports) Mutable(row.combo).number = kDefaultInterfaceCode;
  }
}

void TPreferencePagesModel::RefreshCounts() {
  // The caption is read without a null test, so both count labels must be in the control table.
  Mutable("IeeeCount").text =
      std::string(PreferenceControl("IeeeCount")->caption) + " " + std::to_string(store_.IeeeEntryCount());
  Mutable("IanaCount").text =
      std::string(PreferenceControl("IanaCount")->caption) + " " + std::to_string(store_.IanaEntryCount());
  Changed("IeeeCount");
}

// ---- handlers -------------------------------------------------------------------------

void TPreferencePagesModel::RefreshDateTimePreview() {
  // The time is taken once, so that the four previews show the same moment.
  const std::tm now = LocalNow();
  const std::pair<const char *, const char *> previews[] = {
      {"PreviewShortDate", "sFGeneralDateTimeShortDateFormat"},
      {"PreviewLongDate", "sFGeneralDateTimeLongDateFormat"},
      {"PreviewShortTime", "sFGeneralDateTimeShortTimeFormat"},
      {"PreviewLongTime", "sFGeneralDateTimeLongTimeFormat"}};
  for (const auto &[label, edit] : previews) {
    Mutable(label).text =
        std::string(PreferenceControl(label)->caption) + FormatDateTime(State(edit).text, now);
    Changed(label);
  }
}

void TPreferencePagesModel::ClearAllCombos() {
  // With the warning switched off the lists are cleared without a question. With it on, a missing
  // askYesNo callback counts as a no, and nothing is cleared.
  if (State("bFWarnBeforeClearDropDown").checked &&
      !(host_.askYesNo &&
        host_.askYesNo("This will clear all drop down history lists. Do you want to proceed?")))
    return;
  if (host_.clearHistories) host_.clearHistories();
  HKEY root = nullptr;
  // The host drops its own lists first, then the saved ones are deleted. If the root key can't be
  // opened, only the host's part is done.
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kVantageRegistryRoot, 0, KEY_ALL_ACCESS, &root) == ERROR_SUCCESS) {
    RegDeleteTree(root, "HistoryLists");
    RegCloseKey(root);
  }
}

void TPreferencePagesModel::SelectOid(int tag) {
  // Tags 1 and 2 name their edit boxes; any other tag means the discovery OID.
  const char *edit = tag == 1   ? "sFSpecificContactOid"
                     : tag == 2 ? "sFArborOpenAtOid"
                                : "sFSpecificDiscoveryOid";
  if (!host_.pickOid) return;
  std::string initial = State(edit).text;
  // The box for tag 2 may hold a name, so it is turned into dotted form for the picker. A name
  // that gives no OID is passed on as typed.
  if (tag == 2 && host_.nameToOid) {
    std::string dotted = host_.nameToOid(initial);
    if (!dotted.empty()) initial = dotted;
  }
  std::optional<TPreferencesDialogHost::TOidPick> pick = host_.pickOid(initial, tag == 2);
  if (!pick) return;
  // For tag 2 the index is dropped. The other boxes need the full instance: 1.3.6.1.2.1.1.4 with
  // index 0 becomes 1.3.6.1.2.1.1.4.0, and an empty index adds no dot.
  if (tag == 2)
    SetText(edit, pick->sFOid);
  else
    SetText(edit, pick->sFIndex.empty() ? pick->sFOid : pick->sFOid + "." + pick->sFIndex);
}

void TPreferencePagesModel::SelectQueryResultsFont() {
  TPreferenceFont font = store_.TmpLogFont();
  // The chooser changes a local copy, so canceling it, or having no chooser, leaves the working
  // font alone.
  if (!host_.chooseFont || !host_.chooseFont(font)) return;
  // Only the name and the size are taken from the choice; the other attributes of the working font
  // stay. A size below 6, such as 4, is raised to 6.
  TPreferenceFont working = store_.TmpLogFont();
  working.Name = font.Name;
  working.Size = std::max(font.Size, 6);
  store_.SetTmpLogFont(working);
  SetText("LogFontLabel", FontLabel(working));
}

void TPreferencePagesModel::SelectNodeInfoFont(bool fixed) {
  TPreferenceFields &f = store_.EditFields();
  // This is a reference into the fields, so the assignments below change the working font directly
  // and ApplyCustom will find them there.
  TPreferenceFont &working = fixed ? f.FTmpMibNodeInfoFixedFont : f.FTmpMibNodeInfoVariableFont;
  TPreferenceFont font = working;
  if (!host_.chooseFont || !host_.chooseFont(font)) return;
  working.Name = font.Name;
  working.Size = std::max(font.Size, 6);
  SetText("NodeInfoVariableFont", FontLabel(f.FTmpMibNodeInfoVariableFont));
  SetText("NodeInfoFixedFont", FontLabel(f.FTmpMibNodeInfoFixedFont));
}

// A size held as a negative pixel height shows as its absolute value, taken
// in 64 bits: the least 32-bit size has no positive 32-bit counterpart.
std::string TPreferencePagesModel::FontLabel(const TPreferenceFont &font) {
  // A font named Mono with size -13 is shown as "Mono, 13".
  return font.Name + ", " + std::to_string(std::llabs(static_cast<int64_t>(font.Size)));
}
