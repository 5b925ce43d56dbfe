// The MOSY exporter: traps, textual conventions, type assignments, then the
// module's nodes in tree order.
#include "atlasmosy/Smidb2Mosy.h"

#include <string.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "atlascommon/ExportFormats.h"
#include "atlascommon/ExportHelpers.h"
#include "atlassettingkeys/SettingKeys.h"
#include "mibhelpers/VaultHlp.h"

using atlas::GetNodeAttrString;

namespace {

// A null node or a list that cannot be read gives null, so the callers' loops run zero times and
// need no check of their own.
hVltList FirstElement(hVltNode node, int item) {
  hVltList list = nullptr;
  return node && VltGetNodeList(node, item, &list) ? list : nullptr;
}

// The cast keeps the low 32 bits, so the text is the same whether LONG has 32 or 64 bits.
std::string Number(LONG value) {
  return std::to_string(static_cast<int>(value));
}

// A bound as a signed number, or unsigned for every base type but INTEGER
// (a bound of 4294967295 is not -1).
std::string Bound(LONG value, bool unsignedBounds) {
  return unsignedBounds ? std::to_string(static_cast<unsigned>(value)) : Number(value);
}

// When the base type cannot be read the answer is false, and the bounds are written signed.
bool UnsignedBounds(hVltNode node) {
  LONG base = 0;
  return VltGetNodeInt(node, 11, &base) && base != 2;
}

// Only these two exact names are respelled; anything else, Integer32 for one, passes through.
std::string MosyTypeName(const std::string &type) {
  if (type == "OBJECT IDENTIFIER") return "ObjectID";
  if (type == "OCTET STRING") return "OctetString";
  return type;
}

// Blanks up to COLUMN, or two when the line has reached it.
void PadTo(std::string &line, size_t column) {
  // The two blanks keep neighbouring fields apart. A line of 20 characters grows to 22, while one
  // of exactly 22 grows to 24.
  if (line.size() < column)
    line.append(column - line.size(), ' ');
  else
    line += "  ";
}

// Unlike FormatLine, this stops after the second field and adds no blanks for empty ones.
std::string TwoFieldLine(const std::string &f1, const std::string &f2) {
  std::string line = f1;
  PadTo(line, 22);
  return line + f2 + "\r\n";
}

// Writes one line for each pair of bounds, so a type with several ranges gets several. An element
// with just one readable bound is passed over.
void RangeLines(hVltNode node, const std::string &name, std::string &text) {
  const bool unsignedBounds = UnsignedBounds(node);
  for (hVltList e = FirstElement(node, 12); e; e = VltFindNextListElement(e)) {
    LONG low = 0, high = 0;
    if (VltGetListElementInt(e, 33, &low) && VltGetListElementInt(e, 34, &high))
      text += CSmidb2Mosy::FormatLine("%er", name, Bound(low, unsignedBounds), Bound(high, unsignedBounds), "");
  }
}

// The tag tells the owner: %es for a type and %ev for an object.
void EnumerationLines(hVltNode node, const char *tag, const std::string &name, std::string &text) {
  for (hVltList e = FirstElement(node, 13); e; e = VltFindNextListElement(e)) {
    std::string label;
    LONG value = 0;
    if (!GetNodeAttrString(nullptr, 36, label, e)) continue;
    // If the value cannot be read, the label is still written, with 0.
    VltGetListElementInt(e, 35, &value);
    text += CSmidb2Mosy::FormatLine(tag, name, label, Number(value), "");
  }
}

// The entries of an enumeration that this module's list holds and that the
// module defines itself (the list also names what the module imports), as
// nodes with the names the entries give.
std::vector<std::pair<std::string, hVltNode>> ModuleEntries(atlas::VltEnumFunction enumerate,
                                                            const std::string &loadName,
                                                            const std::string &moduleName) {
  std::vector<std::pair<std::string, hVltNode>> entries;
  atlas::WalkEnumeration(enumerate, [&](const std::string &entry) {
    // An entry needs at least two dots: in "A.B" the first dot is also the last, so it is passed
    // over.
    if (entry.find('.') == std::string::npos || entry.find('.') == entry.rfind('.')) return;
    if (atlas::EnumEntryModule(entry) != loadName) return;
    hVltNode node = VltMapStrToNode(entry.c_str());
    // An entry without a node is kept, as there is no module name to compare. WriteTypes drops
    // such entries, while WriteTraps still writes a line with their name.
    if (node && atlas::GetNodeModuleName(node) != moduleName) return;
    entries.emplace_back(entry.substr(entry.rfind('.') + 1), node);
  });
  return entries;
}

}  // namespace

CSmidb2Mosy::CSmidb2Mosy() = default;
CSmidb2Mosy::~CSmidb2Mosy() = default;

// The target column moves on by 22 whatever the field's length, so the columns line up again after
// a long field. With a first field of 25 characters the second starts at 27, but the third is back
// at 44 if the second is short enough. Empty fields still get their blanks.
std::string CSmidb2Mosy::FormatLine(const std::string &f1, const std::string &f2, const std::string &f3,
                                    const std::string &f4, const std::string &f5) {
  std::string line = f1;
  const std::string *next[] = {&f2, &f3, &f4, &f5};
  size_t column = 22;
  for (const std::string *field : next) {
    PadTo(line, column);
    line += *field;
    column += 22;
  }
  return line + "\r\n";
}

// A parent outside the module gives true with an empty text, so the callers still write the node
// with a blank second field; only false makes them leave it out.
bool CSmidb2Mosy::FormatParentArc(hVltNode node, std::string &text) const {
  hVltNode parent = node ? VltFindNodeParent(node) : nullptr;
  if (!parent) return false;
  text.clear();
  std::string parentName, oid;
  if (VltIsNodeInModule(parent, loadName_.c_str()) && GetNodeAttrString(parent, 2, parentName)) {
    std::string arc;
    if (GetNodeAttrString(node, 3, oid)) {
      // Takes what follows the last dot: 1.3.6.1.4 gives 4. An identifier without a dot is used
      // whole.
      const size_t dot = oid.rfind('.');
      arc = dot == std::string::npos ? oid : oid.substr(dot + 1);
    }
    text = parentName + "." + arc;
  }
  return true;
}

// The writers read loadName_ and moduleName_, so both are set before the first of them runs, and
// the module must stay loaded until the last one is done.
int CSmidb2Mosy::ExportModule(const std::string &module, std::string &text, bool isFile) {
  if (module.empty()) return 0;
  const CVaultModule *loaded = CVaultHlp::Instance().LoadModule(module, isFile);
  if (!loaded) return 0;
  // The database knows the module by the record's load name: a registered
  // name can be given the module already loaded from that same file.
  const std::string loadName = loaded->loadName;
  loadName_ = loadName;
  VltModuleInfo info{};
  info.dwSize = 1300;
  // The length is bounded by the array, so a name that fills it without a closing zero is not read
  // past its end.
  if (VltGetModuleInfo(loadName.c_str(), &info)) moduleName_.assign(info.name, strnlen(info.name, sizeof info.name));

  // Built apart from the caller's string, which is replaced only once everything is written.
  std::string out;
  WriteTraps(out);
  WriteTypes(out, true);
  WriteTypes(out, false);
  WriteNodes(out);
  // The local copy of the load name is passed, so nothing here depends on the loaded record once
  // it is released.
  CVaultHlp::Instance().UnloadModule(loadName);
  text = std::move(out);
  return 1;
}

// One profile setting picks the form for the whole module: a pair of lines as for a notification
// node, or a single %trap line with number, enterprise and variables.
void CSmidb2Mosy::WriteTraps(std::string &text) {
  const bool notificationForm = atlas::ExportProfileInt(atlas::settings::kTrapsAsNotifications) != 0;
  for (const auto &[name, node] : ModuleEntries(VltEnumTrap, loadName_, moduleName_)) {
    std::string enterprise, numberText, variables;
    LONG number = 0;
    // The number is read only after the enterprise. If either fails the text stays empty, and the
    // notification form then leaves its second field blank.
    if (GetNodeAttrString(node, 25, enterprise) && node && VltGetNodeInt(node, 26, &number))
      numberText = atlas::TrapNumberText(number);
    if (notificationForm) {
      // Enterprise foo with the number text 5 gives foo.0.5.
      text += FormatLine(name, numberText.empty() ? "" : enterprise + ".0." + numberText, "", "", "");
      text += FormatLine("%n0 " + name, "notification", "", "", "");
      continue;
    }
    // Two variables a and b give "{ a, b } "; a trap without a list leaves the field empty.
    if (hVltList e = FirstElement(node, 47)) {
      variables = "{ ";
      for (; e; e = VltFindNextListElement(e)) {
        std::string variable;
        if (!GetNodeAttrString(nullptr, 2, variable, e)) continue;
        variables += variable;
        if (VltFindNextListElement(e)) variables += ", ";
      }
      variables += " } ";
    }
    text += FormatLine("%trap", name, numberText, enterprise, variables);
  }
}

// Runs once for textual conventions and once for type assignments. Both get the %tc line and their
// enumeration; display hints and ranges are written for conventions only.
void CSmidb2Mosy::WriteTypes(std::string &text, bool conventions) {
  for (const auto &[entryName, node] :
       ModuleEntries(conventions ? VltEnumTextualConvention : VltEnumTypeAssignments, loadName_, moduleName_)) {
    // A definition whose type cannot be read is passed over; the ones after
    // it are still written.
    std::string type;
    if (!node || !GetNodeAttrString(node, 11, type)) continue;
    std::string name, hint;
    GetNodeAttrString(node, 2, name);
    // The hint field holds a pair of quotes even when there is no hint, so it is never blank.
    if (conventions && GetNodeAttrString(node, 15, hint))
      hint = "\"" + hint + "\"";
    else
      hint = "\"\"";
    text += FormatLine("%tc", name, MosyTypeName(type), hint, "");
    EnumerationLines(node, "%es", name, text);
    if (conventions) RangeLines(node, name, text);
  }
}

void CSmidb2Mosy::WriteNodes(std::string &text) {
  static constexpr std::pair<int, const char *> kWords[] = {
      {atlas::kKindModuleIdentity, "module-identity"},     {atlas::kKindObjectIdentity, "object-id"},
      {atlas::kKindObjectIdentifier, "object-id"},         {atlas::kKindNotificationType, "notification"},
      {atlas::kKindObjectGroup, "object-group"},           {atlas::kKindModuleCompliance, "module-compliance"},
      {atlas::kKindAgentCapabilities, "agent-capabilities"}, {atlas::kKindNotificationGroup, "notification-group"},
  };
  // Walks the tree parent first, so a node's lines come before those of its children.
  for (hVltNode node = VltMapStrToNode(nullptr); node; node = atlas::NextNodePreorder(node)) {
    if (!VltIsNodeInModule(node, loadName_.c_str())) continue;
    // The module's own node, if there is one, takes the place of the one met in the tree, and the
    // walk goes on from it. If that node's module name differs from the exported one, nothing is
    // written for it.
    if (hVltNode own = VltGetModuleNode(loadName_.c_str(), node, 0)) {
      if (atlas::GetNodeModuleName(own) != moduleName_) continue;
      node = own;
    }
    const int kind = atlas::GetNodeKind(node);
    // Object types leave here for a five-field line with details; the kinds in kWords get two
    // short lines each, and any other kind gets none.
    if (kind == atlas::kKindObjectType) {
      WriteObjectType(node, text);
      continue;
    }
    for (const auto &[wordKind, word] : kWords) {
      if (wordKind != kind) continue;
      std::string name, arc;
      if (GetNodeAttrString(node, 2, name) && FormatParentArc(node, arc)) {
        text += TwoFieldLine(name, arc);
        text += TwoFieldLine("%n0 " + name, word);
      }
    }
  }
}

// The main line comes first, then index, augmented entry, ranges and enumeration, each naming the
// object again in its second field.
void CSmidb2Mosy::WriteObjectType(hVltNode node, std::string &text) {
  std::string arc;
  if (!FormatParentArc(node, arc)) return;
  std::string name, syntax, access, status;
  GetNodeAttrString(node, 2, name);
  GetNodeAttrString(node, 11, syntax);
  syntax = MosyTypeName(syntax);
  LONG value = 0;
  // Either value being 1 replaces the syntax read above, whatever it was.
  if ((VltGetNodeInt(node, 60, &value) && value == 1) || (VltGetNodeInt(node, 61, &value) && value == 1))
    syntax = "Aggregate";
  // An access or status that cannot be read leaves its field blank, and the line is still written.
  if (VltGetNodeInt(node, 20, &value)) atlas::GetAccessText(value, access);
  if (VltGetNodeInt(node, 9, &value)) atlas::GetStatusText(value, status);
  text += FormatLine(name, arc, syntax, access, status);
  if (hVltList e = FirstElement(node, 21)) {
    std::string index;
    for (; e; e = VltFindNextListElement(e)) {
      std::string object;
      if (!GetNodeAttrString(nullptr, 2, object, e)) continue;
      LONG implied = 0;
      // The blank goes in before the star, so the star stays with its own name: a followed by an
      // implied b gives "a *b" in quotes.
      if (!index.empty()) index += ' ';
      if (VltGetListElementInt(e, 32, &implied) && implied == 1) index += '*';
      index += object;
    }
    text += FormatLine("%ei", name, "\"" + index + "\"", "", "");
  }
  // Built like the index, but without quotes or stars.
  if (hVltList e = FirstElement(node, 22)) {
    std::string augments;
    for (; e; e = VltFindNextListElement(e)) {
      std::string object;
      if (!GetNodeAttrString(nullptr, 2, object, e)) continue;
      if (!augments.empty()) augments += ' ';
      augments += object;
    }
    text += FormatLine("%ea", name, augments, "", "");
  }
  RangeLines(node, name, text);
  EnumerationLines(node, "%ev", name, text);
}

namespace atlas {

namespace {

// Fits the exporter to the export format table: its result 0 becomes an empty optional, so a
// failure can be told from a module that gives no text.
class MosyExporter : public ModuleExporter {
 public:
  std::optional<std::string> ExportModule(const std::string &input, bool isFile, const std::string &) override {
    std::string text;
    if (!exporter_.ExportModule(input, text, isFile)) return std::nullopt;
    return text;
  }

 private:
  CSmidb2Mosy exporter_;
};

}  // namespace

// The table gets a function that makes a new exporter on each call, so no two of them share the
// module names kept between the writers.
void InstallMosyExporter() {
  InstallExporter(kFormatMosy, [] { return std::unique_ptr<ModuleExporter>(new MosyExporter); });
}

}  // namespace atlas
