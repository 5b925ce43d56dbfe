// The node report and the depth-first walks over the tree of loaded modules.
#include "node_report.h"

#include <cstdio>
#include <functional>
#include <string>

#include "node_formatters.h"

namespace sluice {

namespace {

constexpr char kIndent[] = "  ";

hVltNode FindNode(const std::string &text) {
  std::string name = text.substr(0, 2047);
  hVltNode node = VltMapStrToNode(name.c_str());
  if (node) return node;
  smiOID oid{0, nullptr};
  if (SnmpStrToOid(name.c_str(), &oid) == SNMPAPI_SUCCESS) node = VltMapOidToNode(&oid);
  (void)SnmpFreeDescriptor(SNMP_SYNTAX_OID, &oid);
  return node;
}

using Field = std::function<void(TextBuffer &)>;

// The report of one node is gathered here and written in one piece.
std::string &Report() {
  static std::string report;
  return report;
}

void PrintField(const char *label, const Field &render) {
  // One buffer for every field: its room, once grown, serves the next.
  static TextBuffer text(kFieldSize);
  text.Set({});
  render(text);
  // "\n<indent><label>: <text>", up to the text's first terminator.
  std::string &report = Report();
  report += '\n';
  report += kIndent;
  report += label;
  report += ": ";
  report.append(text.c_str());
}

void PrintRelative(const char *label, hVltNode related) {
  PrintField(label, [related](TextBuffer &t) { (void)FormatNodeName(related, t); });
}

// Fields of the report after the four relatives, in report order.
void PrintNodeFields(hVltNode node) {
  Target t{node, nullptr};
  struct Line {
    const char *label;
    Field render;
  };
  const Line lines[] = {
      {"Type", [&](TextBuffer &o) { (void)FormatNodeKind(node, o); }},
      {"Numerical syntax", [&](TextBuffer &o) { (void)FormatSyntaxCode(t, o); }},
      {"Base syntax", [&](TextBuffer &o) { (void)FormatBaseSyntax(t, o); }},
      {"Composed syntax", [&](TextBuffer &o) { (void)FormatComposedSyntax(t, o); }},
      {"Status", [&](TextBuffer &o) { (void)FormatStatus(node, o); }},
      {"Max-access", [&](TextBuffer &o) { (void)FormatMaxAccess(node, o); }},
      {"Size list", [&](TextBuffer &o) { (void)FormatSizeList(t, o); }},
      {"Value list", [&](TextBuffer &o) { (void)FormatValueList(t, o); }},
      {"Sequences", [&](TextBuffer &o) { (void)FormatSequenceMembers(node, o); }},
      {"Indexes", [&](TextBuffer &o) { (void)FormatIndexes(node, o); }},
      {"Augments", [&](TextBuffer &o) { (void)FormatAugments(node, o); }},
      {"Default values", [&](TextBuffer &o) { (void)FormatDefaultValues(t, o); }},
      {"Objects", [&](TextBuffer &o) { (void)FormatObjects(node, o); }},
      {"Notifications", [&](TextBuffer &o) { (void)FormatNotifications(node, o); }},
      {"Mc Modules", [&](TextBuffer &o) { (void)FormatComplianceModules(node, o); }},
      {"Ac Modules", [&](TextBuffer &o) { (void)FormatCapabilityModules(node, o); }},
      {"Organization", [&](TextBuffer &o) { (void)FormatOrganization(node, o); }},
      {"Last updated", [&](TextBuffer &o) { (void)FormatLastUpdated(node, o); }},
      {"Contact info", [&](TextBuffer &o) { (void)FormatContactInfo(node, o); }},
      {"Product release", [&](TextBuffer &o) { (void)FormatProductRelease(node, o); }},
      {"Units", [&](TextBuffer &o) { (void)FormatUnits(node, o); }},
      {"Reference", [&](TextBuffer &o) { (void)FormatReference(node, o); }},
      {"MIB source line", [&](TextBuffer &o) { o.Set(SourceLineText(t)); }},
      {"Revisions", [&](TextBuffer &o) { (void)FormatRevisions(node, o); }},
      {"Description", [&](TextBuffer &o) { (void)FormatDescription(node, o); }},
      {"Comment", [&](TextBuffer &o) { (void)FormatComment(node, o); }},
  };
  for (const Line &line : lines) PrintField(line.label, line.render);
}

// The node's name for the walks (2048-byte buffer, "<Not available>" when absent).
std::string WalkName(hVltNode node) {
  std::string name;
  if (!ReadNodeString(node, VLT_ITEM_NAME, kNameWork, &name)) return kNotAvailable;
  return name;
}

// Depth-first pre-order over the library's own links: no stack is kept, so
// a tree of any depth is walked in constant memory.
void WalkTree(const std::function<void(hVltNode, int)> &visit) {
  hVltNode node = VltMapStrToNode(nullptr);
  if (!node) {
    printf("\nNothing to do.");
    return;
  }
  int count = 0;
  while (node) {
    visit(node, ++count);
    hVltNode next = VltFindNodeChild(node);
    for (hVltNode up = node; !next && up; up = VltFindNodeParent(up)) next = VltFindNodeNextSibling(up);
    node = next;
  }
  printf("\n\n%d nodes in MIB tree.", count);
}

}  // namespace

bool PrintNodeInfo(const std::string &text) {
  hVltNode node = FindNode(text);
  if (!node) {
    printf("\nNode %s not in database.", text.c_str());
    return false;
  }
  Report().clear();
  PrintField("Name", [&](TextBuffer &o) { (void)FormatNodeName(node, o); });
  PrintField("OID", [&](TextBuffer &o) { (void)FormatOidText(node, o); });
  PrintField("Full path", [&](TextBuffer &o) { (void)FormatFullPath(node, o); });
  PrintField("Module", [&](TextBuffer &o) { (void)FormatModuleName(node, o); });
  PrintRelative("Parent", VltFindNodeParent(node));
  PrintRelative("Prev sibling", VltFindNodePrevSibling(node));
  PrintRelative("Next sibling", VltFindNodeNextSibling(node));
  PrintRelative("Child", VltFindNodeChild(node));
  PrintNodeFields(node);
  std::fwrite(Report().data(), 1, Report().size(), stdout);
  return true;
}

void PrintTree() {
  WalkTree([](hVltNode node, int number) {
    TextBuffer oid(kNameWork);
    (void)FormatOidText(node, oid);
    printf("\n%d - %s", number, oid.c_str());
    printf(" --- ");
    printf("%s", WalkName(node).c_str());
    std::string syntax = ReadStringAsLeft(Target{node, nullptr}, VLT_ITEM_SYNTAX, kNameWork);
    if (!syntax.empty()) printf(" (%s)", syntax.c_str());
  });
}

void PrintTreeInfo() {
  WalkTree([](hVltNode node, int) {
    std::string name = WalkName(node);
    printf("\n\nNode info for %s:\n", name.c_str());
    (void)PrintNodeInfo(name);
  });
}

}  // namespace sluice
