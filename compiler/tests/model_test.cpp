// Construct model, syntax checks, hash tables, the OID tree and builder records.
#include <gtest/gtest.h>

#include "check_arbor.h"
#include "hash_table.h"
#include "module.h"
#include "oid_tree.h"
#include "scanner.h"
#include "smi_type_pdu.h"
#include "test_output.h"

namespace {

class Sink : public anvil::CMessageSink {
 public:
  bool Error(int n, int32_t, const char *, const char *) override { return Add('E', n); }
  bool Warning(int n, int32_t, const char *, const char *) override { return Add('W', n); }
  bool Info(int n, int32_t, const char *, const char *) override { return Add('I', n); }
  std::string seen;

 private:
  bool Add(char kind, int n) {
    seen += std::string(seen.empty() ? "" : " ") + kind + std::to_string(n);
    return true;
  }
};

class TestHash : public anvil::CKxStringHashTable {
 public:
  using anvil::CKxStringHashTable::HashKey;
};

TEST(HashTable, StringKeys) {
  TestHash t;
  EXPECT_TRUE(t.Init(100, true));
  EXPECT_FALSE(t.Init(50, true));
  uint32_t bucket = 0;
  ASSERT_TRUE(t.HashKey("ab", 1, &bucket));
  EXPECT_EQ(bucket, 95u);
  anvil::CKxHashTable::Entry *e = nullptr;
  EXPECT_TRUE(t.Insert("ab", 1, &e));
  EXPECT_FALSE(t.Insert("ab", 1, &e));
  EXPECT_TRUE(t.Insert(u"ab", 2, &e));
  EXPECT_TRUE(t.Insert("\xC3\xA9t\xC3\xA9", 1, &e));  // bytes from 128 up hash as negative amounts
  EXPECT_EQ(t.Count(), 3u);
  EXPECT_TRUE(t.Remove("ab", 1));
  EXPECT_FALSE(t.Remove("ab", 1));
  t.Clear();
  EXPECT_EQ(t.Count(), 0u);
}

anvil::CSyntax Syntax(int32_t code, const char *name, std::vector<anvil::CSize> ranges,
                      std::vector<std::pair<const char *, int32_t>> named = {}) {
  anvil::CSyntax s;
  s.SetType(name, code);
  for (auto r : ranges) s.AddRange(r);
  for (auto &[n, v] : named) s.AddNamedNumber(anvil::CEnumeratedElement(n, v));
  return s;
}

TEST(SyntaxChecks, RangesAndNamedNumbers) {
  struct Case {
    anvil::CSyntax syntax;
    const char *expected;
  } cases[] = {
      {Syntax(anvil::kKwINTEGER, "INTEGER", {{1, 10}, {5, 20}}), "W17"},
      {Syntax(anvil::kKwINTEGER, "INTEGER", {{10, 1}}), "W18"},
      {Syntax(anvil::kKwINTEGER, "INTEGER", {{-5, -10}}), "W18"},
      {Syntax(anvil::kKwUnsigned32, "Unsigned32", {{0, 4294967295LL}}), ""},
      {Syntax(anvil::kKwInteger32, "Integer32", {{0, 4294967295LL}}), ""},
      {Syntax(anvil::kKwINTEGER, "INTEGER", {}, {{"up", 1}, {"down", 1}}), "W19"},
      {Syntax(anvil::kKwINTEGER, "INTEGER", {}, {{"up", 1}, {"up", 2}}), "W19"},
      {Syntax(anvil::kKwINTEGER, "INTEGER", {{1, 2}, {3, 4}}, {{"a", 1}, {"b", 2}}), ""},
  };
  for (auto &c : cases) {
    Sink sink;
    c.syntax.CheckRanges(sink);
    c.syntax.CheckNamedNumbers(sink);
    EXPECT_EQ(sink.seen, c.expected) << (c.syntax.TypeName() ? *c.syntax.TypeName() : "");
  }
  Sink sink;
  Syntax(1, "MyType", {}, {{"up", 1}, {"gone", 7}})
      .CheckAgainst(sink, Syntax(anvil::kKwINTEGER, "INTEGER", {}, {{"up", 1}}));
  EXPECT_EQ(sink.seen, "W20");
}

TEST(SyntaxPrint, Forms) {
  CapturedOutput out;
  Syntax(anvil::kKwOCTET, "OCTET STRING", {{0, 255}}).Print();
  EXPECT_EQ(out.text, "OCTET STRING (SIZE(0..255))");
  out.text.clear();
  Syntax(anvil::kKwINTEGER, "INTEGER", {{1, 1}, {-3, 5}}, {{"up", 1}, {"down", 2}}).Print();
  EXPECT_EQ(out.text, "INTEGER {up(1), down(2)}(1 | -3..5)");
}

TEST(SequencePrint, WithAndWithoutEntries) {
  CapturedOutput out;
  anvil::CSequenceList list;
  auto empty = std::make_unique<anvil::CSequence>();
  empty->name = "EmptyEntry";
  list.Add(std::move(empty));
  auto seq = std::make_unique<anvil::CSequence>();
  seq->name = "IfEntry";
  for (const char *n : {"ifIndex", "ifDescr"}) {
    auto e = std::make_unique<anvil::CSequenceEntry>();
    e->name = n;
    e->syntax = std::make_unique<anvil::CSyntax>(Syntax(anvil::kKwINTEGER, "INTEGER", {}));
    seq->entries.push_back(std::move(e));
  }
  list.Add(std::move(seq));
  list.PrintSequences(nullptr);
  EXPECT_EQ(out.text,
            "\n\nPrinting Sequences.\nEmptyEntry ::= {\n}\n\nIfEntry ::= {\n\tifIndex\tINTEGER "
            ",\n\tifDescr\tINTEGER "
            "\n}\n\nPrint complete.");
  out.text.clear();
  list.PrintSequences("Nope");
  EXPECT_EQ(out.text, "\n\nPrinting Sequences.\nSequence not found.\nPrint complete.");
}

TEST(TrapPrint, Forms) {
  CapturedOutput out;
  anvil::CTrapList traps;
  auto t = std::make_unique<anvil::CTrapType>();
  t->name = "linkDown";
  t->enterprise = "snmp";
  t->variables = {"ifIndex", "ifAdminStatus"};
  t->description = "d";
  t->number = 2;
  traps.Add(std::move(t));
  auto bare = std::make_unique<anvil::CTrapType>();
  bare->name = "coldStart";
  bare->enterprise = "snmp";
  bare->comment = "c";
  traps.Add(std::move(bare));
  traps.PrintTraps(nullptr);
  EXPECT_EQ(out.text,
            "\n\nPrinting traps.\nTRAP_TYPE: linkDown\nEterprise: snmp\nVariables: {ifIndex, ifAdminStatus}"
            "\nDescription: d\nNumber: 2\n\nTRAP_TYPE: coldStart\nEterprise: snmp\nNumber: 0\nComment:\nc\n"
            "\nPrint complete.");
  out.text.clear();
  traps.PrintTraps("warmStart");
  EXPECT_EQ(out.text, "\n\nPrinting traps.\nTrap not found.\nPrint complete.");
}

std::unique_ptr<anvil::CSmiNode> Node(anvil::CMibModule &m, const char *name, const char *oid,
                                      int32_t kind = 1) {
  std::unique_ptr<anvil::CSmiNode> n;
  if (kind == anvil::kNodeObjectType) {
    n = std::make_unique<anvil::CObjectType>();
  } else {
    n = std::make_unique<anvil::CSmiNode>(kind);
  }
  n->name = name;
  n->module = &m;
  n->SetOidText(oid, false);
  return n;
}

std::string Walk(const anvil::CMibModule &m) {
  std::string s;
  for (anvil::CSmiNode *n = m.firstNode; n; n = anvil::NextNode(n)) s += (s.empty() ? "" : " ") + *n->name;
  return s;
}

TEST(OidTree, RootsSiblingsReplaceAttachAndGeneratedNames) {
  CapturedOutput out;
  anvil::CMibModule m("T-MIB");
  Sink sink;
  for (const char *root : {"2", "0", "1"})
    ASSERT_TRUE(anvil::CreateNode(m, nullptr, root, false, false, &sink, true));
  EXPECT_EQ(Walk(m), "ccitt iso joint-iso-ccitt");
  EXPECT_EQ(sink.seen, "I4 I4 I4");
  for (auto [name, oid] : {std::pair{"c", "1.5"}, {"a", "1.3"}, {"b", "1.4"}, {"a1", "1.3.1"}}) {
    anvil::CSmiNode *n = m.Adopt(Node(m, name, oid));
    ASSERT_TRUE(anvil::LinkNode(m, n, &sink, true));
  }
  EXPECT_EQ(Walk(m), "ccitt iso a a1 b c joint-iso-ccitt");
  // A plain node with an existing OID is attached silently; a construct replaces it in the top-level module.
  sink.seen.clear();
  anvil::CSmiNode *same = m.Adopt(Node(m, "sameAsB", "1.4"));
  ASSERT_TRUE(anvil::LinkNode(m, same, &sink, true));
  EXPECT_EQ(sink.seen, "");
  EXPECT_EQ(Walk(m), "ccitt iso a a1 b sameAsB c joint-iso-ccitt");
  anvil::CSmiNode *object = m.Adopt(Node(m, "bObject", "1.4", anvil::kNodeObjectType));
  ASSERT_TRUE(anvil::LinkNode(m, object, &sink, true));
  EXPECT_EQ(sink.seen, "I5 I5");
  EXPECT_EQ(anvil::FindByOidText(m, "1.4"), object);
  EXPECT_EQ(anvil::FindByName(m, "bObject"), object);
  EXPECT_EQ(Walk(m), "ccitt iso a a1 bObject sameAsB c joint-iso-ccitt");
  // Attached in a nested import: the tree keeps the old node.
  anvil::CSmiNode *nested = m.Adopt(Node(m, "cObject", "1.5", anvil::kNodeObjectType));
  ASSERT_TRUE(anvil::LinkNode(m, nested, &sink, false));
  EXPECT_EQ(anvil::FindByOidText(m, "1.5")->name, "c");
  EXPECT_EQ(Walk(m), "ccitt iso a a1 bObject sameAsB c cObject joint-iso-ccitt");
  // Duplicate names warn and still link; unnamed nodes get generated names.
  sink.seen.clear();
  anvil::CSmiNode *dup = m.Adopt(Node(m, "a", "1.6"));
  EXPECT_TRUE(anvil::LinkNode(m, dup, &sink, true));
  EXPECT_EQ(sink.seen, "W3");
  anvil::CSmiNode *g1 = anvil::CreateNode(m, nullptr, "1.3.5", true, false, &sink, true);
  ASSERT_TRUE(g1);
  EXPECT_EQ(*g1->name, "ax5");
  anvil::CMibModule bare("U-MIB");
  anvil::CSmiNode *g2 = anvil::CreateNode(bare, nullptr, "7", true, true, nullptr, true);
  ASSERT_TRUE(g2);
  EXPECT_EQ(*g2->name, "oid7");
  EXPECT_FALSE(anvil::CreateNode(m, nullptr, "9.9.9", true, false, nullptr, true));  // no parent
}

// A node the compiler named only because a definition below it came first
// gives its place to the node the module names at that OID later, plain or
// construct, in the top-level module or a nested one; two nodes the module
// names still share the OID as before.
TEST(OidTree, ANameTheModuleDefinesTakesTheGeneratedNodesPlace) {
  CapturedOutput out;
  anvil::CMibModule m("T-MIB");
  Sink sink;
  ASSERT_TRUE(anvil::CreateNode(m, nullptr, "1", false, false, &sink, true));
  ASSERT_TRUE(anvil::LinkNode(m, m.Adopt(Node(m, "e", "1.3")), &sink, true));
  ASSERT_TRUE(anvil::CreateNode(m, nullptr, "1.3.7", true, false, &sink, true));
  ASSERT_TRUE(anvil::CreateNode(m, nullptr, "1.3.7.1", true, false, &sink, true));
  ASSERT_TRUE(anvil::LinkNode(m, m.Adopt(Node(m, "leaf", "1.3.7.1.1")), &sink, true));
  EXPECT_EQ(Walk(m), "iso e ex7 ex7x1 leaf");
  sink.seen.clear();

  anvil::CSmiNode *root = m.Adopt(Node(m, "root", "1.3.7"));
  ASSERT_TRUE(anvil::LinkNode(m, root, &sink, false));
  EXPECT_EQ(sink.seen, "");
  EXPECT_EQ(anvil::FindByOidText(m, "1.3.7"), root);
  EXPECT_EQ(anvil::FindByName(m, "root"), root);
  EXPECT_EQ(anvil::FindByName(m, "ex7"), nullptr);
  EXPECT_EQ(anvil::FindByOidText(m, "1.3.7.1")->parent, root);

  anvil::CSmiNode *mid = m.Adopt(Node(m, "mid", "1.3.7.1", anvil::kNodeObjectType));
  ASSERT_TRUE(anvil::LinkNode(m, mid, &sink, false));
  EXPECT_EQ(anvil::FindByOidText(m, "1.3.7.1"), mid);
  EXPECT_EQ(anvil::FindByOidText(m, "1.3.7.1.1")->parent, mid);
  EXPECT_EQ(Walk(m), "iso e root mid leaf");

  anvil::CSmiNode *second = m.Adopt(Node(m, "second", "1.3.7"));
  ASSERT_TRUE(anvil::LinkNode(m, second, &sink, true));
  EXPECT_EQ(anvil::FindByOidText(m, "1.3.7"), root);
  EXPECT_EQ(Walk(m), "iso e root second mid leaf");
}

TEST(ConstructPrint, ObjectTypeGroupsIdentityAndCapabilities) {
  CapturedOutput out;
  anvil::CObjectType o;
  o.objectClass = anvil::kClassRow;
  o.index = {"ifName"};
  o.impliedIndex = 0;
  o.PrintBody();
  EXPECT_EQ(out.text, "\nType: Row\nAccess: \nStatus: \nIndex: {IMPLIED ifName}");
  out.text.clear();
  anvil::CNotificationType nt;
  nt.status = anvil::kKwcurrent;
  nt.PrintBody();
  EXPECT_EQ(out.text, "\nStatus: Current");
  out.text.clear();
  anvil::CObjectGroup g;
  g.PrintBody();
  EXPECT_EQ(out.text, "\nObjects: {}\nStatus: ");
  out.text.clear();
  anvil::CModuleIdentity id;
  id.lastUpdated = "199901010000Z";
  id.revisions.push_back({std::string("r1"), std::string("first"), 1});
  id.revisions.push_back({std::string("r2"), std::string("second"), 1});
  id.PrintBody();
  EXPECT_EQ(
      out.text,
      "\nLast-updated: 199901010000Z\nRevision: r1\nDescription: first\nRevision: r2\nDescription: second");
  out.text.clear();
  anvil::CAgentCapabilities ac;
  ac.productRelease = "1.0";
  ac.status = anvil::kKwcurrent;
  anvil::CACModule supports;
  supports.moduleName = "IF-MIB";
  supports.includes = {"ifGeneralGroup", "ifStackGroup"};
  anvil::CACVariation v;
  v.name = "ifAdminStatus";
  v.access = anvil::kKwread_only;
  supports.variations.push_back(std::move(v));
  ac.modules.push_back(std::move(supports));
  ac.PrintBody();
  EXPECT_EQ(
      out.text,
      "\nProduct-release: 1.0\nStatus: Current\nSupports: IF-MIB\nIncludes { ifGeneralGroup, ifStackGroup}"
      "\nVariation: ifAdminStatus\nAccess: Read-only");
}

// A VARIATION may give a WRITE-SYNTAX without a SYNTAX; the refinement is
// kept on the variation and on every copy of the capabilities.
TEST(ConstructClone, VariationKeepsAWriteSyntaxWithoutSyntax) {
  anvil::CMibModule m("C-MIB");
  anvil::CAgentCapabilities ac;
  ac.name = "caps";
  ac.module = &m;
  ac.SetOidText("1.3.6", false);
  anvil::CACModule supports;
  anvil::CACVariation v;
  v.name = "ifAdminStatus";
  EXPECT_FALSE(v.SetWriteSyntax(nullptr));
  ASSERT_TRUE(
      v.SetWriteSyntax(std::make_unique<anvil::CSyntax>(Syntax(anvil::kKwINTEGER, "INTEGER", {{1, 2}}))));
  supports.variations.push_back(std::move(v));
  ac.modules.push_back(std::move(supports));
  auto copy = ac.Clone();
  ASSERT_TRUE(copy);
  const auto &cv = static_cast<anvil::CAgentCapabilities *>(copy.get())->modules.at(0).variations.at(0);
  EXPECT_FALSE(cv.syntax);
  ASSERT_TRUE(cv.writeSyntax);
  EXPECT_EQ(cv.writeSyntax->Ranges().size(), 1u);
}

TEST(ConstructClone, CopiesAreIndependent) {
  anvil::CMibModule m("C-MIB");
  auto o = std::make_unique<anvil::CObjectType>();
  o->name = "x";
  o->module = &m;
  o->SetOidText("1.3.6", false);
  o->syntax = std::make_unique<anvil::CSyntax>(Syntax(anvil::kKwINTEGER, "INTEGER", {{1, 2}}));
  o->index = {"a"};
  o->defVal = std::make_unique<anvil::CDefVal>();
  o->defVal->AddNumber(-5);
  auto copy = o->Clone();
  o.reset();
  ASSERT_TRUE(copy);
  auto *c = static_cast<anvil::CObjectType *>(copy.get());
  EXPECT_EQ(c->oidText, "1.3.6");
  EXPECT_EQ(c->syntax->Ranges().size(), 1u);
  EXPECT_EQ(c->defVal->Value(0), "-5");
  anvil::CSmiNode nameless;
  EXPECT_FALSE(nameless.Clone());
  anvil::CAgentCapabilities ac;
  ac.name = "caps";
  ac.module = &m;
  ac.SetOidText("1.3", false);
  anvil::CACModule mod;
  anvil::CACVariation v;
  v.syntax = std::make_unique<anvil::CSyntax>(Syntax(anvil::kKwINTEGER, "INTEGER", {}));
  mod.variations.push_back(std::move(v));
  ac.modules.push_back(std::move(mod));
  auto acCopy = ac.Clone();
  ac.modules.clear();
  ASSERT_TRUE(acCopy);
  EXPECT_EQ(static_cast<anvil::CAgentCapabilities *>(acCopy.get())->modules.at(0).variations.size(), 1u);
}

TEST(ModuleChecks, UtcTimes) {
  EXPECT_TRUE(anvil::CCheckArbor::IsUtcTime("9901010000Z"));
  EXPECT_TRUE(anvil::CCheckArbor::IsUtcTime("199901010000Z"));
  EXPECT_FALSE(anvil::CCheckArbor::IsUtcTime("199913010000Z"));
  EXPECT_FALSE(anvil::CCheckArbor::IsUtcTime("199901010000z"));
  EXPECT_FALSE(anvil::CCheckArbor::IsUtcTime("19990101000Z"));
}

TEST(BuilderRecords, LayoutAndArchive) {
  anvil::CUnlinkedPdu pdu(0x1A2B);
  anvil::CKxArchive store(anvil::CKxArchive::kStoring);
  pdu.Serialize(store);
  std::vector<uint8_t> bytes = store.Detach();
  ASSERT_EQ(bytes.size(), 38u);
  EXPECT_EQ(bytes[0], 18);
  EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 22), "class CUnlinkedPdu");
  EXPECT_EQ(bytes[22], 2);
  EXPECT_EQ(bytes[26], 0);
  EXPECT_EQ(bytes[30], 0x2B);
  EXPECT_EQ(bytes[31], 0x1A);
  EXPECT_EQ(bytes[34], 0xCE);
  EXPECT_EQ(bytes[37], 0xBA);

  anvil::CTypeAssignmentPdu big(std::string(1000, 't'), 7);
  anvil::CKxArchive grow(anvil::CKxArchive::kStoring);
  big.Serialize(grow);
  EXPECT_EQ(grow.Position(), 4u + 24 + 4 + 4 + 1000 + 8);
  EXPECT_EQ(grow.Size() % 512, 0u);
  std::vector<uint8_t> b2 = grow.Detach();
  anvil::CKxArchive load(b2.data(), static_cast<uint32_t>(b2.size()));
  auto back = anvil::LoadSmiTypePdu(load);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Kind(), 1u);
  EXPECT_EQ(std::string(back->text.Text()), std::string(1000, 't'));
  EXPECT_EQ(back->magic, 0xBABEFACEu);

  anvil::CKxArchive shortLoad(b2.data(), 40);
  EXPECT_THROW(anvil::LoadSmiTypePdu(shortLoad), anvil::CKXOutOfBounds);
  uint32_t v = 0;
  anvil::CKxArchive wrong(anvil::CKxArchive::kStoring);
  EXPECT_THROW(wrong.ReadU32(v), anvil::CKXArchiveInvalidDirection);
}

}  // namespace
