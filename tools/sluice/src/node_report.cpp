// The node report and the depth-first walks over the tree of loaded modules.
#include "node_report.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "node_formatters.h"

namespace sluice {

namespace {

hVltNode FindNode(const char *text) {
  // Names and OIDs are looked up by their first 2,047 bytes at most.
  constexpr size_t kLongest = 2047;
  std::string cut;
  if (strnlen(text, kLongest + 1) > kLongest) text = cut.assign(text, kLongest).c_str();
  hVltNode node = VltMapStrToNode(text);
  if (node) return node;
  smiOID oid{0, nullptr};
  if (SnmpStrToOid(text, &oid) == SNMPAPI_SUCCESS) node = VltMapOidToNode(&oid);
  (void)SnmpFreeDescriptor(SNMP_SYNTAX_OID, &oid);
  return node;
}

// The report of one node is gathered here and written in one piece; its
// room, once grown, serves the next report.
class ReportText {
 public:
  void Clear() { used_ = 0; }
  void Add(const char *text, size_t length) {
    if (length > room_.size() - used_) room_.resize(std::max(2 * room_.size(), used_ + length));
    std::memcpy(room_.data() + used_, text, length);
    used_ += length;
  }
  void Write() const { std::fwrite(room_.data(), 1, used_, stdout); }

 private:
  std::vector<char> room_ = std::vector<char>(16384);
  size_t used_ = 0;
};

ReportText gReport;
// One buffer for every field: its room, once grown, serves the next.
TextBuffer gFieldText(kFieldSize);

// The start of a report line, "\n<indent><label>: ", made when the program
// is built.
template <size_t N>
struct LineLead {
  char text[N + 4] = {};
  // Implicit, so that a label literal names its lead.
  constexpr LineLead(const char (&label)[N]) {
    text[0] = '\n';
    text[1] = text[2] = ' ';
    for (size_t i = 0; i + 1 < N; ++i) text[3 + i] = label[i];
    text[N + 2] = ':';
    text[N + 3] = ' ';
  }
};

// The field buffer, emptied for the next line. The lines share their
// steps out of line: the report's code stays small enough to stay cached
// from one node to the next.
[[gnu::noinline]] TextBuffer &StartField() {
  gFieldText.Clear();
  return gFieldText;
}

// Adds a line: LEAD and the field's text up to its first terminator.
[[gnu::noinline]] void EndField(const char *lead, size_t length) {
  gReport.Add(lead, length);
  const std::string &value = gFieldText.Text();
  gReport.Add(value.data(), strnlen(value.data(), value.size()));
}

// One line of the report: RENDER fills the field's text.
template <LineLead kLead, typename Render>
void PrintField(Render &&render) {
  render(StartField());
  EndField(kLead.text, sizeof kLead.text);
}

template <LineLead kLead>
void PrintRelative(hVltNode related) {
  PrintField<kLead>([related](TextBuffer &t) { (void)FormatNodeName(related, t); });
}

// Fields of the report after the four relatives, in report order.
void PrintNodeFields(hVltNode node) {
  const Target t{node, nullptr};
  PrintField<"Type">([&](TextBuffer &o) { (void)FormatNodeKind(node, o); });
  PrintField<"Numerical syntax">([&](TextBuffer &o) { (void)FormatSyntaxCode(t, o); });
  PrintField<"Base syntax">([&](TextBuffer &o) { (void)FormatBaseSyntax(t, o); });
  PrintField<"Composed syntax">([&](TextBuffer &o) { (void)FormatComposedSyntax(t, o); });
  PrintField<"Status">([&](TextBuffer &o) { (void)FormatStatus(node, o); });
  PrintField<"Max-access">([&](TextBuffer &o) { (void)FormatMaxAccess(node, o); });
  PrintField<"Size list">([&](TextBuffer &o) { (void)FormatSizeList(t, o); });
  PrintField<"Value list">([&](TextBuffer &o) { (void)FormatValueList(t, o); });
  PrintField<"Sequences">([&](TextBuffer &o) { (void)FormatSequenceMembers(node, o); });
  PrintField<"Indexes">([&](TextBuffer &o) { (void)FormatIndexes(node, o); });
  PrintField<"Augments">([&](TextBuffer &o) { (void)FormatAugments(node, o); });
  PrintField<"Default values">([&](TextBuffer &o) { (void)FormatDefaultValues(t, o); });
  PrintField<"Objects">([&](TextBuffer &o) { (void)FormatObjects(node, o); });
  PrintField<"Notifications">([&](TextBuffer &o) { (void)FormatNotifications(node, o); });
  PrintField<"Mc Modules">([&](TextBuffer &o) { (void)FormatComplianceModules(node, o); });
  PrintField<"Ac Modules">([&](TextBuffer &o) { (void)FormatCapabilityModules(node, o); });
  PrintField<"Organization">([&](TextBuffer &o) { (void)FormatOrganization(node, o); });
  PrintField<"Last updated">([&](TextBuffer &o) { (void)FormatLastUpdated(node, o); });
  PrintField<"Contact info">([&](TextBuffer &o) { (void)FormatContactInfo(node, o); });
  PrintField<"Product release">([&](TextBuffer &o) { (void)FormatProductRelease(node, o); });
  PrintField<"Units">([&](TextBuffer &o) { (void)FormatUnits(node, o); });
  PrintField<"Reference">([&](TextBuffer &o) { (void)FormatReference(node, o); });
  PrintField<"MIB source line">([&](TextBuffer &o) { o.Set(SourceLineText(t)); });
  PrintField<"Revisions">([&](TextBuffer &o) { (void)FormatRevisions(node, o); });
  PrintField<"Description">([&](TextBuffer &o) { (void)FormatDescription(node, o); });
  PrintField<"Comment">([&](TextBuffer &o) { (void)FormatComment(node, o); });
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

// The report of NODE itself.
void PrintNodeReport(hVltNode node) {
  gReport.Clear();
  PrintField<"Name">([&](TextBuffer &o) { (void)FormatNodeName(node, o); });
  // The OID and the full path are worked out from one copy of the node's OID.
  NodeOid oid(node);
  PrintField<"OID">([&](TextBuffer &o) { (void)FormatOidText(oid, o); });
  PrintField<"Full path">([&](TextBuffer &o) { (void)FormatFullPath(oid, o); });
  PrintField<"Module">([&](TextBuffer &o) { (void)FormatModuleName(node, o); });
  PrintRelative<"Parent">(VltFindNodeParent(node));
  PrintRelative<"Prev sibling">(VltFindNodePrevSibling(node));
  PrintRelative<"Next sibling">(VltFindNodeNextSibling(node));
  PrintRelative<"Child">(VltFindNodeChild(node));
  PrintNodeFields(node);
  gReport.Write();
}

}  // namespace

bool PrintNodeInfo(const char *text) {
  hVltNode node = FindNode(text);
  if (!node) {
    printf("\nNode %s not in database.", text);
    return false;
  }
  PrintNodeReport(node);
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
    // The visited node itself: a lookup by its name would find another
    // module's node of the same name, or none for a node without a name.
    PrintNodeReport(node);
  });
}

}  // namespace sluice
