// The MIB tree export: templates, macro expansion, the walk of the loaded
// tree and the tree file.
#include "atlastree/TreeExport.h"

#include <string.h>

#include <set>
#include <string>
#include <string_view>

#include "atlascommon/ExportFiles.h"
#include "atlascommon/ExportHelpers.h"
#include "conduit/conduit.h"
#include "mibhelpers/VaultHlp.h"

namespace atlas {

namespace {

// Indexed by construct, so the order must follow kTreeConstructKinds: kind 8 is construct 7,
// "OBJECT-IDENTIFIER", and kind 10 is construct 8, "NOTIFICATION-GROUP".
constexpr const char *kConstructNames[kTreeConstructCount] = {
    "MODULE-IDENTITY",   "OBJECT-IDENTITY",    "OBJECT-TYPE",       "NOTIFICATION-TYPE", "OBJECT-GROUP",
    "MODULE-COMPLIANCE", "AGENT-CAPABILITIES", "OBJECT-IDENTIFIER", "NOTIFICATION-GROUP"};

// Cuts the text at the first zero byte, or at SIZE when the buffer holds none. A null node and a
// failed read both give an empty string, which a caller cannot tell from an empty value.
std::string ReadString(hVltNode node, int item, DWORD size) {
  std::string buffer(size, '\0');
  DWORD length = size;
  if (!node || !VltGetNodeString(node, item, &length, buffer.data())) return std::string();
  buffer.resize(strnlen(buffer.data(), buffer.size()));
  return buffer;
}

}  // namespace

// The result is used as an array index, so callers check for -1 first; kind 10 gives 8 and kind 9
// gives -1.
int TreeConstructOfKind(int kind) {
  for (int construct = 0; construct < kTreeConstructCount; ++construct)
    if (kTreeConstructKinds[construct] == kind) return construct;
  return -1;
}

const std::vector<std::string> &TreeLeftoverMacros() {
  // A macro outside this list stays in the line as typed, as "$TEXTCONV" does.
  static const std::vector<std::string> macros = {
      "$NAME", "$OID", "$LASTOIDN", "$MAXACCESS", "$SYNTAX", "$BASESYNTAX", "$MODULE", "$STATUS", "$TYPE"};
  return macros;
}

void ReplaceMacro(std::string &line, const std::string &macro, std::string value,
                  std::vector<bool> *inserted) {
  // An empty macro would be found at every position and the search would not end.
  if (macro.empty()) return;
  // Callers pass the whole OID for this macro: "1.3.6.1.2.1.1.1" is cut to "1", and a value
  // without a dot stays whole.
  if (macro == "$LASTOIDN") {
    const size_t dot = value.rfind('.');
    if (dot != std::string::npos) value.erase(0, dot + 1);
  }
  std::vector<bool> own;
  std::vector<bool> &marks = inserted ? *inserted : own;
  marks.resize(line.size(), false);
  for (size_t at = 0; (at = line.find(macro, at)) != std::string::npos;) {
    if (marks[at]) {  // inside what a value brought in
      ++at;
      continue;
    }
    line.replace(at, macro.size(), value);
    // The flags must keep step with the text: "$NAME!" with the value "ab" becomes "ab!" with the
    // flags 1, 1, 0.
    marks.erase(marks.begin() + static_cast<long>(at), marks.begin() + static_cast<long>(at + macro.size()));
    marks.insert(marks.begin() + static_cast<long>(at), value.size(), true);
    at += value.size();
  }
}

void RemoveUnusedMacros(std::string &line, const std::vector<std::string> &macros,
                        const std::vector<bool> *inserted) {
  // The flags are changed in a copy, so the caller's own no longer fit LINE once something has
  // been removed.
  std::vector<bool> marks = inserted ? *inserted : std::vector<bool>();
  marks.resize(line.size(), false);
  for (const std::string &macro : macros) {
    for (size_t at = 0; (at = line.find(macro, at)) != std::string::npos;) {
      if (marks[at]) {
        ++at;
        continue;
      }
      size_t length = macro.size();
      // The bound keeps the erased range inside the line: in "a $SYNTAX" nothing follows the
      // macro, so the blank before it stays.
      if ((at == 0 || line[at - 1] == ' ') && at + length < line.size()) ++length;
      line.erase(at, length);
      marks.erase(marks.begin() + static_cast<long>(at), marks.begin() + static_cast<long>(at + length));
      // The search starts over because a removal can join its two sides into the same macro:
      // "$NA$NAMEME" becomes "$NAME", which is removed in turn.
      at = 0;
    }
  }
}

std::string ExpandTemplate(const std::string &lineTemplate,
                           const std::vector<std::pair<std::string, std::string>> &values,
                           const std::vector<std::string> &leftovers) {
  std::string line = lineTemplate;
  // One set of flags serves all replacements and the removal, so a macro name inside an earlier
  // value survives both.
  std::vector<bool> inserted(line.size(), false);
  for (const auto &[macro, value] : values) ReplaceMacro(line, macro, value, &inserted);
  RemoveUnusedMacros(line, leftovers, &inserted);
  return line;
}

std::string GetConstructName(int kind) {
  const int construct = TreeConstructOfKind(kind);
  return construct < 0 ? std::string() : kConstructNames[construct];
}

// For other codes the empty word still replaces "$STATUS" but leaves the blanks around it:
// "$STATUS $NAME" becomes " sysDescr".
std::string StatusWordOf(long status) {
  switch (status) {
    case 3:
      return "Obsolete";
    case 4:
      return "Depricated";
    case 5:
      return "Current";
    default:
      return std::string();
  }
}

std::string AccessFlagsOf(long access) {
  switch (access) {
    case 1:
      return "R---";
    case 2:
      return "RW--";
    case 3:
      return "-W--";
    case 4:
      // Four dashes are a value of their own, unlike the empty string an unlisted code gives.
      return "----";
    case 5:
      return "R-C-";
    case 7:
      return "---N";
    default:
      return std::string();
  }
}

std::string GetStatusWord(hVltNode node) {
  LONG status = 0;
  return node && VltGetNodeInt(node, 9, &status) ? StatusWordOf(status) : std::string();
}

std::string GetAccessFlags(hVltNode node) {
  LONG access = 0;
  return node && VltGetNodeInt(node, 20, &access) ? AccessFlagsOf(access) : std::string();
}

std::string GetOidText(hVltNode node) {
  smiOID oid{0, nullptr};
  if (!node || !VltGetNodeOid(node, 3, &oid)) return std::string();
  char buffer[1024] = {};
  const bool converted = SnmpOidToStr(&oid, sizeof buffer, buffer) != SNMPAPI_FAILURE;
  // Freed after the conversion has read it, and on a failed conversion too; the result comes from
  // the local buffer.
  SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&oid));
  return converted ? std::string(buffer, strnlen(buffer, sizeof buffer)) : std::string();
}

std::string GetBaseSyntaxText(hVltNode node) {
  return ReadString(node, 51, 1024);
}

std::string GetSyntaxText(hVltNode node) {
  return ReadString(node, 11, 2048);
}

}  // namespace atlas

CTreeExportWriter::CTreeExportWriter() : leftovers_(atlas::TreeLeftoverMacros()) {}

CTreeExportWriter::~CTreeExportWriter() {
  // Gives back the uses when Build was never called; after Build the list is empty and nothing is
  // released twice.
  ReleaseModules();
}

void CTreeExportWriter::SetTemplate(int construct, const std::string &text) {
  if (construct >= 0 && construct < atlas::kTreeConstructCount)
    templates_[static_cast<size_t>(construct)] = text;
}

bool CTreeExportWriter::AddModule(const std::string &module) {
  // Through the shared loader: a module a window holds keeps its handles,
  // and the use taken here is the one Build gives back. A failed load is
  // not recorded.
  // A module opened from its file is loaded from that file again and its
  // nodes are found under the file's load name.
  static constexpr std::string_view kFilePrefix = "SmiFile:";
  // compare() clamps the length, so a name shorter than the prefix is simply unequal.
  const bool isFile = module.compare(0, kFilePrefix.size(), kFilePrefix) == 0;
  const std::string_view source = isFile ? std::string_view(module).substr(kFilePrefix.size()) : module;
  // Refuses an empty name as well as a bare "SmiFile:".
  if (source.empty()) return false;
  CVaultModule *held = CVaultHlp::Instance().LoadModule(source, isFile);
  if (!held) return false;
  // The name kept here must be the one the nodes are found under, as WalkDatabase matches nodes by
  // it and ReleaseModules unloads by it. A module added twice is listed twice and released twice.
  loaded_.push_back(isFile ? held->loadName : module);
  return true;
}

void CTreeExportWriter::ReleaseModules() {
  for (const std::string &module : loaded_) CVaultHlp::Instance().UnloadModule(module);
  loaded_.clear();
}

bool CTreeExportWriter::Build() {
  // The walk needs the modules still loaded and listed, so the release comes second. The lines
  // hold copied text and outlive the nodes.
  WalkDatabase();
  ReleaseModules();
  return true;
}

std::string CTreeExportWriter::ExpandNode(hVltNode node, int kind) const {
  const int construct = atlas::TreeConstructOfKind(kind);
  if (construct < 0) return std::string();
  const std::string &lineTemplate = templates_[static_cast<size_t>(construct)];
  if (lineTemplate.empty()) return std::string();
  // The macros are replaced in this order, as ExpandTemplate would; a
  // value is read from the database only when its macro still stands in
  // the line outside what earlier values brought in, so the default lines
  // read the name and the OID alone.
  std::string line = lineTemplate;
  std::vector<bool> inserted(line.size(), false);
  // Tells whether a macro from the template itself is left, by the flag of its first character.
  auto stands = [&](const std::string &macro) {
    for (size_t at = 0; (at = line.find(macro, at)) != std::string::npos; ++at)
      if (!inserted[at]) return true;
    return false;
  };
  // VALUE is a callable, so nothing is read when the macro does not stand.
  auto replace = [&](const std::string &macro, auto &&value) {
    if (stands(macro)) atlas::ReplaceMacro(line, macro, value(), &inserted);
  };
  // "$OID" and "$LASTOIDN" share one read. The flag, not the text, records it, so an empty result
  // is not read again.
  std::string oid;
  bool oidRead = false;
  auto oidText = [&] {
    if (!oidRead) oid = atlas::GetOidText(node);
    oidRead = true;
    return oid;
  };
  replace("$NAME", [&] { return atlas::GetNodeName(node); });
  replace("$OID", oidText);
  replace("$LASTOIDN", oidText);
  replace("$MODULE", [&] { return atlas::GetNodeModuleName(node); });
  // For other kinds these macros are left standing, and RemoveUnusedMacros takes them out below.
  if (kind == atlas::kKindObjectType) {
    replace("$BASESYNTAX", [&] { return atlas::GetBaseSyntaxText(node); });
    replace("$SYNTAX", [&] { return atlas::GetSyntaxText(node); });
    replace("$MAXACCESS", [&] { return atlas::GetAccessFlags(node); });
  }
  if (kind != atlas::kKindModuleIdentity && kind != atlas::kKindObjectIdentifier)
    replace("$STATUS", [&] { return atlas::GetStatusWord(node); });
  replace("$TYPE", [&] { return atlas::GetConstructName(kind); });
  atlas::RemoveUnusedMacros(line, leftovers_, &inserted);
  return line;
}

void CTreeExportWriter::AddNodeLine(int depth, hVltNode node, int kind) {
  std::string expansion = ExpandNode(node, kind);
  if (expansion.empty()) return;
  lines_.push_back(std::string(static_cast<size_t>(depth) * 4, ' ') + "+-- " + expansion);
}

void CTreeExportWriter::WalkDatabase() {
  // The tree of the added modules: their nodes and the nodes above them.
  // Other modules held in memory meanwhile (a group window's, a compare
  // window's other version) add nothing.
  std::set<hVltNode> shown;
  // First pass: collects the nodes of the added modules and their ancestors. A climb stops at a
  // node already in the set, since its ancestors went in with it.
  for (hVltNode node = VltMapStrToNode(nullptr); node; node = atlas::NextNodePreorder(node)) {
    bool own = false;
    for (const std::string &module : loaded_)
      if (VltIsNodeInModule(node, module.c_str())) {
        own = true;
        break;
      }
    if (own)
      for (hVltNode at = node; at && shown.insert(at).second; at = VltFindNodeParent(at)) {
      }
  }
  // Second pass: a node outside the set has no descendant in it, so its whole subtree can be
  // skipped.
  hVltNode node = VltMapStrToNode(nullptr);
  while (node && !shown.count(node)) node = VltFindNodeNextSibling(node);
  depth_ = 0;
  while (node) {
    const int kind = atlas::GetNodeKind(node);
    // A node without a line still counts as a level, so its children keep their depth.
    if (atlas::TreeConstructOfKind(kind) >= 0) AddNodeLine(depth_, node, kind);
    hVltNode child = VltFindNodeChild(node);
    while (child && !shown.count(child)) child = VltFindNodeNextSibling(child);
    if (child) {
      node = child;
      ++depth_;
      continue;
    }
    hVltNode next = nullptr;
    // Climbs until a level has a further shown sibling, dropping the depth by one for each level
    // without one. From a last child at depth 7 whose parent has a sibling, the walk goes on at
    // depth 6.
    for (hVltNode at = node; at && !next; at = VltFindNodeParent(at)) {
      next = VltFindNodeNextSibling(at);
      while (next && !shown.count(next)) next = VltFindNodeNextSibling(next);
      if (!next) --depth_;
    }
    node = next;
  }
  // Leaving the last root has taken the depth to -1.
  depth_ = 0;
}

bool CTreeExportWriter::SaveToFile(const std::string &path) const {
  size_t size = 0;
  // The 2 is the "\r\n" of each line. Without lines the text is empty and an existing file is
  // emptied.
  for (const std::string &line : lines_) size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (const std::string &line : lines_) text.append(line).append("\r\n");
  return atlas::WriteTextFile(path, text);
}
