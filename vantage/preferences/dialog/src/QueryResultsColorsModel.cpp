// The query-result colour page's rules and its scheme files.
#include "prefdialog/QueryResultsColorsModel.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/ascii_case.h"
#include "platform/folders.h"
#include "preferences/PreferenceDescriptors.h"
#include "preferences/PreferencesDlg.h"

namespace {

// One row per item; its suffix builds the preference names (Marker gives
// nFQueryResultsLocalColorMarker) and the scheme file keys (ColorMarker, StyleMarker). Changing a
// suffix therefore needs matching descriptors and makes older scheme files lose that item's
// values. The last two columns are the default colour and style.
const TQueryResultsColorItem kItems[] = {
    {qrciMarker, "Query separator", "marker", "Marker", clGray, 0},
    {qrciNumber, "Line number", "number", "Number", clWindowText, 0},
    {qrciOid, "OID", "oid", "Oid", clWindowText, 0},
    {qrciSyntax, "Syntax", "syntax", "Syntax", clGreen, 0},
    {qrciValue, "Value", "value", "Value", clNavy, 0},
    {qrciExtended, "Extended value", "extended", "Extended", clWindowText, 0},
    {qrciError, "Error", "error", "Error", clRed, 0},
    {qrciNormalText, "General", "normal_text", "NormalText", clWindowText, 0},
    {qrciTransportInfo, "Transport", "transport_info", "TransportInfo", clWindowText, 0},
    {qrciProtocolInfo, "Protocol", "protocol_info", "ProtocolInfo", clNavy, 0},
    {qrciOperation, "Operation stage", "operation", "Operation", clWindowText, fsBold},
    {qrciImportantText, "Warning", "important_text", "ImportantText", clRed, 0},
    {qrciInformationalText, "Informative", "informational_text", "InformationalText", clNavy, 0},
    {qrciModule, "Module identity", "module", "Module", clPurple, 0},
};

// Null means the code has no row here. The callers use that as their validity test and fall back
// to white, to no style or to qrciNone.
const TQueryResultsColorItem *ItemByCode(int code) {
  for (const TQueryResultsColorItem &item : kItems)
    if (item.code == code) return &item;
  return nullptr;
}

// Searches the groups in order for an exact name. An unknown name yields a shared empty field
// rather than an error, and callers use its accessors at once, so each name they compose must
// exist among the descriptors.
const TPreferenceField &Field(const std::string &name) {
  for (const TPreferenceGroup &group : PreferenceGroups())
    for (const TPreferenceDescriptor &setting : group.settings)
      if (name == setting.field.name) return setting.field;
  static const TPreferenceField none{};
  return none;
}

// Shows at most count bytes, and fewer if the text is shorter: "gateway-1" in full becomes
// 67.61.74.65.77.61.79.2D.31.
std::string DottedHex(const std::string &text, size_t count) {
  std::string out;
  char buffer[4];
  for (size_t i = 0; i < std::min(count, text.size()); ++i) {
    // The cast keeps bytes above 7F from being sign-extended, which would print more than two
    // digits and be cut off by the four-byte buffer.
    std::snprintf(buffer, sizeof buffer, "%02X", static_cast<unsigned char>(text[i]));
    if (i) out += '.';
    out += buffer;
  }
  return out;
}

// A line made of pieces, each starting a run of its item.
TSampleLine Line(std::initializer_list<std::pair<std::string, int>> pieces) {
  TSampleLine line;
  for (const auto &[text, item] : pieces) {
    // The column is taken before the piece is appended, so it is the piece's first byte. Runs
    // store no length: each reaches to the next run's start. A negative item adds text without a
    // run, leaving it to the run before.
    if (item >= 0) line.runs.push_back({static_cast<int>(line.text.size()), item});
    line.text += text;
  }
  return line;
}

// With all unset, only the first six bytes are dumped and dots mark the cut: "Network
// Operations..." gives [4E.65.74.77.6F.72... (hex)].
TSampleLine OctetLine(const std::string &number, const std::string &oid, const std::string &value, bool all) {
  const std::string hex = "[" + DottedHex(value, all ? value.size() : 6) + (all ? " (hex)] " : "... (hex)] ");
  return Line({{number, qrciNumber},
               {oid, qrciOid},
               {"(octet string) ", qrciSyntax},
               {value + " ", qrciValue},
               {hex, qrciExtended}});
}

// The position of each line, and of each piece in it, is an index that kSamples refers to.
// Inserting or moving a line here means renumbering that table.
std::vector<TSampleLine> MakeSampleLines() {
  return {
      Line({{"***** SNMP QUERY STARTED ***** ", qrciMarker}}),
      Line({{"1: ", qrciNumber},
            {"sysObjectID.0 ", qrciOid},
            {"(object identifier) ", qrciSyntax},
            {"korinexVantageAgent ", qrciValue}}),
      Line({{"2: ", qrciNumber},
            {"sysUpTime.0 ", qrciOid},
            {"(timeticks) ", qrciSyntax},
            {"39 days 01h:56m:54s.66th ", qrciValue},
            {"(337661466) ", qrciExtended}}),
      OctetLine("3: ", "sysContact.0 ", "Network Operations <noc@example.net>", false),
      OctetLine("4: ", "sysName.0 ", "gateway-1", true),
      OctetLine("5: ", "sysLocation.0 ", "Server room, rack 12", false),
      Line({{"***** SNMP QUERY FINISHED ***** ", qrciMarker}}),
      Line({{"Error, Error index, Timeout ", qrciError}}),
      Line({{"Local address: ", qrciNormalText},
            {"127.0.0.1 ", qrciTransportInfo},
            {"port: ", qrciNormalText},
            {"1115 ", qrciTransportInfo},
            {"transport: ", qrciNormalText},
            {"IP/UDP ", qrciTransportInfo}}),
      Line({{"Protocol version: ", qrciNormalText}, {"SNMPv1 ", qrciProtocolInfo}}),
      Line({{"Request: ", qrciOperation}}),
      Line({{"User profile name: ", qrciNormalText}, {"SHA_DES_User ", qrciProtocolInfo}}),
      Line({{"Synchronize: ", qrciOperation}}),
      Line({{"SNMPv3 report received from remote agent. ", qrciImportantText}}),
      Line({{"Context name: ", qrciNormalText}, {"public ", qrciProtocolInfo}}),
      Line({{"Diffie-Hellman keys were succesfully updated for user profile: DH_PROFILE ",
             qrciInformationalText}}),
      Line({{"[Loaded: ", qrciNormalText}, {"RFC1213-MIB", qrciModule}, {"] ", qrciNormalText}}),
  };
}

// The sample run each item highlights when chosen from the list: line and
// run index.
struct TSampleOfItem {
  int item;
  int line;
  int run;  // -1: the whole line
};
constexpr TSampleOfItem kSamples[] = {
    {qrciMarker, 0, -1},
    {qrciNumber, 1, 0},
    {qrciOid, 1, 1},
    {qrciSyntax, 1, 2},
    {qrciValue, 1, 3},
    {qrciExtended, 3, 4},
    {qrciError, 7, -1},
    {qrciNormalText, 8, 0},
    {qrciTransportInfo, 8, 1},
    {qrciOperation, 10, -1},
    {qrciProtocolInfo, 9, 1},
    {qrciImportantText, 13, -1},
    {qrciInformationalText, 15, -1},
    {qrciModule, 16, 1},
};

// An end column beyond the length of every sample line, meaning "to the end of the line" without
// measuring the text.
constexpr int kLineEnd = 1000;
constexpr char kIniSection[] = "VantageQueryResultsColorScheme";

std::string Extension(const std::string &path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a directory: "/a.d/scheme" has no extension, while
  // "/a.d/X.QCS" gives ".qcs".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return kx::AsciiToLower(c); });
  return ext;
}

bool FileExists(const std::string &path) {
  struct stat info {};
  // Directories and other non-regular files count as missing; a symbolic link is followed to its
  // target.
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return kx::AsciiToLower(c); });
  return text;
}

std::string Trim(const std::string &text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  // Carriage returns are stripped too, which matters because scheme files are read in binary mode
  // and their lines end in CR LF.
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Accepts decimal text only if all of it is consumed, so "12x" and "0x10" give no value. Empty
// text and numbers out of range make stoll throw, and the catch turns that into no value as well.
std::optional<int64_t> ToInteger(const std::string &text) {
  try {
    size_t used = 0;
    const long long value = std::stoll(text, &used);
    if (used != text.size()) return std::nullopt;
    return value;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

std::span<const TQueryResultsColorItem> QueryResultsColorItems() {
  return kItems;
}

const std::vector<TSampleLine> &QueryResultsSampleLines() {
  // Built on the first call and kept for the life of the program, so references into the lines
  // stay valid.
  static const std::vector<TSampleLine> lines = MakeSampleLines();
  return lines;
}

TQueryResultsColorsModel::TQueryResultsColorsModel(TPreferencesDlg &store) : store_(store) {}

// Reads the page's working copy, not the applied setting. The value may be a system colour code;
// ResolvedColor turns it into one that can be drawn.
int32_t TQueryResultsColorsModel::Color(int item) const {
  const TQueryResultsColorItem *entry = ItemByCode(item);
  if (!entry) return clWhite;
  return static_cast<int32_t>(
      Field(std::string("nFQueryResultsLocalColor") + entry->iniSuffix).getNumber(store_.Fields()));
}

uint8_t TQueryResultsColorsModel::Style(int item) const {
  const TQueryResultsColorItem *entry = ItemByCode(item);
  if (!entry) return 0;
  return static_cast<uint8_t>(
      Field(std::string("nFQueryResultsLocalStyle") + entry->iniSuffix).getNumber(store_.Fields()));
}

void TQueryResultsColorsModel::Changed() {
  if (onChanged) onChanged();
}

// Copies the applied colours and styles into the Local fields, which all edits on the page change.
// Until Apply copies them back, the applied values stay as they were, so calling Fill again
// discards unsaved edits.
void TQueryResultsColorsModel::Fill() {
  TPreferenceFields &fields = store_.EditFields();
  for (const TQueryResultsColorItem &item : kItems) {
    const std::string suffix = item.iniSuffix;
    Field("nFQueryResultsLocalColor" + suffix)
        .setNumber(fields, Field("nFQueryResultsColor" + suffix).getNumber(fields));
    Field("nFQueryResultsLocalStyle" + suffix)
        .setNumber(fields, Field("nFQueryResultsStyle" + suffix).getNumber(fields));
  }
  ChooseListItem(qrciMarker);
}

// The reverse of Fill. No change is announced, since the Local values on display stay the same.
void TQueryResultsColorsModel::Apply() {
  TPreferenceFields &fields = store_.EditFields();
  for (const TQueryResultsColorItem &item : kItems) {
    const std::string suffix = item.iniSuffix;
    Field("nFQueryResultsColor" + suffix)
        .setNumber(fields, Field("nFQueryResultsLocalColor" + suffix).getNumber(fields));
    Field("nFQueryResultsStyle" + suffix)
        .setNumber(fields, Field("nFQueryResultsLocalStyle" + suffix).getNumber(fields));
  }
}

// Resets only the working copy, so Apply is still needed for the colours and styles to take
// effect. The item chosen in the list survives, because Show leaves listSelection_ alone and the
// last step chooses it again.
void TQueryResultsColorsModel::Defaults() {
  TPreferenceFields &fields = store_.EditFields();
  for (const TQueryResultsColorItem &item : kItems) {
    Field(std::string("nFQueryResultsLocalColor") + item.iniSuffix).setNumber(fields, item.defaultColor);
    Field(std::string("nFQueryResultsLocalStyle") + item.iniSuffix).setNumber(fields, item.defaultStyle);
  }
  highlight_ = {};
  Show(qrciNone);
  // Working on a copy of the current font preserves its attributes other than name and size.
  TPreferenceFont font = store_.TmpLogFont();
  font.Name = "MS Sans Serif";
  font.Size = 10;
  store_.SetTmpLogFont(font);
  ChooseListItem(listSelection_);
}

// Sets the item that SetColor and ToggleStyle will edit. An unknown code becomes qrciNone, which
// makes both of them do nothing.
void TQueryResultsColorsModel::Show(int item) {
  shown_ = ItemByCode(item) ? item : qrciNone;
  Changed();
}

void TQueryResultsColorsModel::HighlightSample(int item) {
  const std::vector<TSampleLine> &lines = QueryResultsSampleLines();
  for (const TSampleOfItem &sample : kSamples) {
    if (sample.item != item) continue;
    const TSampleLine &line = lines[sample.line];
    if (sample.run < 0) {
      highlight_ = {sample.line, 0, kLineEnd};
    } else {
      const size_t next = static_cast<size_t>(sample.run) + 1;
      highlight_ = {sample.line, line.runs[sample.run].column,
                    next < line.runs.size() ? line.runs[next].column : static_cast<int>(line.text.size())};
    }
    return;
  }
}

void TQueryResultsColorsModel::ChooseListItem(int code) {
  listSelection_ = ItemByCode(code) ? code : qrciNone;
  Show(listSelection_);
  if (listSelection_ != qrciNone) HighlightSample(listSelection_);
  // Show has already notified the listener, but before HighlightSample moved the highlight; this
  // second call lets it pick up the new range.
  Changed();
}

void TQueryResultsColorsModel::Click(int line, int column) {
  const std::vector<TSampleLine> &lines = QueryResultsSampleLines();
  int item = qrciNone;
  if (line >= 0 && line < static_cast<int>(lines.size())) {
    const std::vector<TSampleRun> &runs = lines[line].runs;
    for (size_t i = 0; i < runs.size(); ++i) {
      // The last run is stretched to kLineEnd, so a click in the blank space after the text still
      // selects it. The sixth run is always treated as last; no sample line has more than six.
      const bool last = i + 1 == runs.size() || i == 5;
      const int end = last ? kLineEnd : runs[i + 1].column;
      if (column >= runs[i].column && column < end) {
        highlight_ = {line, runs[i].column, end};
        item = runs[i].item;
        break;
      }
      if (last) break;
    }
  }
  listSelection_ = item;
  Show(item);
}

// Writes to the working copy of the shown item, and does nothing when no item is shown.
void TQueryResultsColorsModel::SetColor(int32_t color) {
  const TQueryResultsColorItem *entry = ItemByCode(shown_);
  if (!entry) return;
  Field(std::string("nFQueryResultsLocalColor") + entry->iniSuffix).setNumber(store_.EditFields(), color);
  Changed();
}

void TQueryResultsColorsModel::ToggleStyle(int bit, bool down) {
  const TQueryResultsColorItem *entry = ItemByCode(shown_);
  if (!entry || bit < 0 || bit > 2) return;
  uint8_t style = Style(shown_);
  // Only the given bit changes: style 1 with bit 2 pressed becomes 5, and releasing it gives 1
  // again.
  style = down ? (style | (1u << bit)) : (style & ~(1u << bit));
  Field(std::string("nFQueryResultsLocalStyle") + entry->iniSuffix).setNumber(store_.EditFields(), style);
  Changed();
}

std::string TQueryResultsColorsModel::FontLabel() const {
  const TPreferenceFont &font = store_.TmpLogFont();
  // The size may be negative, so its magnitude is shown. Widening to 64 bits first keeps the
  // smallest 32-bit value from overflowing.
  return font.Name + ", " + std::to_string(std::llabs(static_cast<int64_t>(font.Size)));
}

std::string TQueryResultsColorsModel::FontName() const {
  return store_.TmpLogFont().Name;
}

int TQueryResultsColorsModel::FontSize() const {
  return store_.TmpLogFont().Size;
}

void TQueryResultsColorsModel::SetFont(const std::string &name, int size) {
  TPreferenceFont font = store_.TmpLogFont();
  font.Name = name;
  // Sizes below 6 are raised to 6 here, whatever the caller passes.
  font.Size = std::max(size, 6);
  store_.SetTmpLogFont(font);
  Changed();
}

int32_t TQueryResultsColorsModel::ResolvedColor(int item) const {
  return store_.ColorToRgb(Color(item));
}

int32_t TQueryResultsColorsModel::WindowColor() const {
  return store_.ColorToRgb(kSystemColorBase + 5);
}

// ---- scheme files ------------------------------------------------------------------------

void TQueryResultsColorsModel::RememberSchemePath(const std::string &path) {
  const size_t slash = path.find_last_of('/');
  store_.SetsQueryResultsColorSchemeDirectory(slash == std::string::npos ? "" : path.substr(0, slash));
  store_.SetsQueryResultsColorSchemeFileName(path);
}

void TQueryResultsColorsModel::LoadScheme(const std::string &path) {
  IPreferencesEnvironment &environment = store_.Environment();
  // The path is remembered before any check, so it is kept even if the file is missing or the user
  // declines.
  RememberSchemePath(path);
  if (!FileExists(path)) {
    environment.ShowMessage(TMessageKind::Error, "Can not open file " + path + ".");
    return;
  }
  if (Extension(path) == ".qcs") {
    // An unset hook counts as consent. Declining returns before any colour or font is touched.
    if (confirmOldFormatLoad && !confirmOldFormatLoad(".qcs")) return;
    (void)ReadIniScheme(path);
  } else if (!store_.LoadQueryResultsColorScheme(path)) {
    environment.ShowMessage(TMessageKind::Error, "Error loading file " + path + ".");
    // The listener is told after a failure too, so the display matches whatever the fields now
    // hold.
    Changed();
    return;
  }
  Changed();
}

void TQueryResultsColorsModel::SaveScheme(const std::string &chosen) {
  std::string path = chosen;
  // Asked for every extension, unlike loading, and before the path is remembered, so a refusal
  // changes nothing.
  if (confirmOldFormatSave && !confirmOldFormatSave(path)) return;
  RememberSchemePath(path);
  const bool ok = Extension(path) == ".qcs" ? WriteIniScheme(path) : store_.SaveQueryResultsColorScheme(path);
  if (!ok)
    store_.Environment().ShowMessage(TMessageKind::Error,
                                     "Error occured while writing into file" + path + ".");
}

// Gathers the section's keys first, then sets the font and every item. Anything the file lacks
// gets its default, not its present value, so a partial file still replaces the whole working
// scheme. It does not notify; LoadScheme does that once afterwards.
bool TQueryResultsColorsModel::ReadIniScheme(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::map<std::string, std::string> values;
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[') {
      // The section name is compared without regard to case. If the closing bracket is missing,
      // the count becomes huge and substr takes the rest of the line as the name.
      inSection = Lower(Trim(line.substr(1, line.find(']') - 1))) == Lower(kIniSection);
      continue;
    }
    const size_t equals = line.find('=');
    if (inSection && equals != std::string::npos)
      values.emplace(Lower(Trim(line.substr(0, equals))), Trim(line.substr(equals + 1)));
  }
  // A missing key and a value that is not a whole number both give the fallback.
  auto number = [&](const std::string &key, int64_t fallback) {
    auto it = values.find(Lower(key));
    if (it == values.end()) return fallback;
    return ToInteger(it->second).value_or(fallback);
  };
  TPreferenceFont font = store_.TmpLogFont();
  auto name = values.find("fontname");
  font.Name = name == values.end() ? "MS Sans Serif" : name->second;
  const int64_t size = number("FontSize", 10);
  // The range is checked in 64 bits before narrowing, so an oversized number becomes 10 instead of
  // wrapping round.
  font.Size = size >= 1 && size <= 1000 ? static_cast<int32_t>(size) : 10;
  store_.SetTmpLogFont(font);
  TPreferenceFields &fields = store_.EditFields();
  for (const TQueryResultsColorItem &item : kItems) {
    const std::string suffix = item.iniSuffix;
    int64_t color = number("Color" + suffix, item.defaultColor);
    // Colours are written as signed 32-bit numbers, so one with its high bit set appears negative
    // in the file. The second test looks at its unsigned form: -16777208 is tried again as
    // 4278190088.
    if (!IsValidColor(color) && !IsValidColor(static_cast<uint32_t>(color))) color = item.defaultColor;
    Field("nFQueryResultsLocalColor" + suffix).setNumber(fields, static_cast<int32_t>(color));
    Field("nFQueryResultsLocalStyle" + suffix)
        .setNumber(fields,
                   static_cast<double>(number("Style" + suffix, item.defaultStyle) & kFontStylesMask));
  }
  return true;
}

// Written beside the target and renamed over it, so a failed write leaves
// the earlier file whole; a temporary that a writer killed meanwhile left is
// removed by the next save.
bool TQueryResultsColorsModel::WriteIniScheme(const std::string &path) const {
  std::ostringstream out;
  const TPreferenceFont &font = store_.TmpLogFont();
  out << "[" << kIniSection << "]\r\n";
  out << "FontName=" << font.Name << "\r\n";
  out << "FontSize=" << font.Size << "\r\n";
  // Every code from qrciMarker to qrciModule must have a row in kItems, as the pointer is used
  // untested. Color gives the stored value, not the resolved one, so a system colour stays a
  // system colour in the file.
  for (int code = qrciMarker; code <= qrciModule; ++code)
    out << "Color" << ItemByCode(code)->iniSuffix << "=" << Color(code) << "\r\n";
  for (int code = qrciMarker; code <= qrciModule; ++code)
    out << "Style" << ItemByCode(code)->iniSuffix << "=" << (Style(code) & kFontStylesMask) << "\r\n";
  // An existing file keeps its permission bits when it is replaced.
  return kx::WriteFileAtomic(path, out.str(), kx::ReplacedFileMode(path));
}
