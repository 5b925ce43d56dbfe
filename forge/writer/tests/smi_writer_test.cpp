// The SMI writer: goldens of an SMIv2 and an SMIv1 document holding every
// kind, and the layout cases of single clauses and sections.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "forgemodel/AgentCapabilitiesComponent.h"
#include "forgemodel/ModuleComplianceComponent.h"
#include "forgemodel/ModuleIdentityComponent.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/TypeComponents.h"
#include "testsupport/run_program.h"
#include "testsupport/source_tree.h"
#include "testsupport/temp_env.h"
#include "writer_test_util.h"

namespace forge {
namespace {

using forgetest::Generate;
using forgetest::Node;

// The type is looked up by name in the document's own type list, so a type the module defines
// itself must already be in the document. The kind only says what may follow: callers that pass
// kSyntaxRange or kSyntaxEnum add the ranges or labels to the returned object before handing it to
// a component.
std::unique_ptr<CSyntax> Syntax(const CForgeDoc &doc, const char *name, int kind = kSyntaxSimple) {
  auto syntax = std::make_unique<CSyntax>();
  syntax->Set(FindTypeIndex(doc.GetTypeList(), name), kind, name);
  return syntax;
}

// An imported component, as the import leaves it.
CComponentNode *Imported(CForgeDoc &doc, ItemId parent, int kind, const char *module, const char *name,
                         int arc, ItemId *item) {
  // Node writes the id of the new tree item through the last argument, which lets a caller hang
  // the next component under this one.
  CComponentNode *c = Node<CComponentNode>(doc, parent, kind, name, arc, item);
  c->SetCreationType(kCreationImported);
  c->SetModuleName(module);
  return c;
}

// Holds the document together with the ids of its main nodes. An id is kNoItem until BuildSmiV2
// has created its node, and it means something only for this document's tree.
struct V2Document {
  CForgeDoc doc;
  ItemId enterprises = kNoItem, mib = kNoItem, objects = kNoItem, table = kNoItem, row = kNoItem;
};

// An SMIv2 module with every kind it can hold.
void BuildSmiV2(V2Document &d) {
  CForgeDoc &doc = d.doc;
  doc.SetSmiVersion(kSmiV2);
  ComponentTree &tree = *doc.GetTreeView();
  tree.GetRootComponent()->SetModuleName("FORGE-TEST-MIB");
  // These ids start without a value. Each is filled by the call that creates its node and read as
  // the parent in a later call, so the order from iso down to enterprises cannot change.
  ItemId iso, org, dod, internet, priv;
  Imported(doc, tree.GetRootItem(), kKindOidNode, "SNMPv2-SMI", "iso", 1, &iso);
  Imported(doc, iso, kKindOidNode, "SNMPv2-SMI", "org", 3, &org);
  Imported(doc, org, kKindOidNode, "SNMPv2-SMI", "dod", 6, &dod);
  Imported(doc, dod, kKindOidNode, "SNMPv2-SMI", "internet", 1, &internet);
  Imported(doc, internet, kKindOidNode, "SNMPv2-SMI", "private", 4, &priv);
  // The arcs 1, 3, 6, 1, 4, 1 from iso down make this node 1.3.6.1.4.1, which puts forgeTestMIB,
  // added below it with arc 99999, at 1.3.6.1.4.1.99999.
  Imported(doc, priv, kKindOidNode, "SNMPv2-SMI", "enterprises", 1, &d.enterprises);

  auto *mi =
      Node<CModuleIdentityComponent>(doc, d.enterprises, kKindModuleIdentity, "forgeTestMIB", 99999, &d.mib);
  // The same moment as the 2024 revision added below, so the last update and the newest revision
  // agree.
  mi->SetLastUpdated(COleDateTime(2024, 1, 2, 3, 4, 0));
  // A double quote would end an SMI quoted string early, so this text brings the writer's
  // replacement for it into the golden; the contact text after it does the same for a bare line
  // feed.
  mi->SetOrganization("Example \"Org\"");
  mi->SetContactInfo("Line one\nLine two");
  mi->SetDescription("The test module.");
  // Revisions are added oldest first, 2023 and then 2024, so the golden also fixes the order in
  // which they are written.
  for (int year : {2023, 2024}) {
    auto revision = std::make_unique<CRevisionItem>();
    revision->SetDate(COleDateTime(year, 1, 2, 3, 4, 0));
    revision->SetDescription(year == 2023 ? "First version." : "Second version.");
    mi->AddRevisionItem(std::move(revision));
  }

  auto tc = std::make_unique<CSyntax>();
  tc->Set(FindTypeIndex(doc.GetTypeList(), "INTEGER"), kSyntaxEnum, "INTEGER");
  tc->AddEnum("on", 1);
  tc->AddEnum("off", 2);
  // Types hang in folders of their own and have no place in the OID tree, hence the arc -1.
  auto *level =
      Node<CTextualConventionComponent>(doc, tree.GetTcFolder(), kKindTextualConvention, "ForgeLevel", -1);
  level->SetStatus(kStatusCurrent);
  level->SetDescription("A level.");
  level->SetDisplayHint("d");
  level->SetSyntax(std::move(tc));
  // ForgeIndex becomes Unsigned32 limited to 1..65535. It and ForgeLevel are created before the
  // columns, because the columns look both up by name in the type list.
  auto *ta = Node<CTypeAssignmentComponent>(doc, tree.GetTaFolder(), kKindTypeAssignment, "ForgeIndex", -1);
  auto taSyntax = Syntax(doc, "Unsigned32", kSyntaxRange);
  taSyntax->AddRange(1, 65535);
  ta->SetSyntax(std::move(taSyntax));

  Node<CComponentNode>(doc, d.mib, kKindOidNode, "forgeObjects", 1, &d.objects);
  auto *scalar = Node<CObjectTypeComponent>(doc, d.objects, kKindScalar, "forgeName", 1);
  auto nameSyntax = Syntax(doc, "OCTET STRING", kSyntaxRange);
  nameSyntax->AddRange(0, 255);
  scalar->SetSyntax(std::move(nameSyntax));
  scalar->SetAccess(kAccessReadWrite);
  scalar->SetStatus(kStatusCurrent);
  scalar->SetDescription("A name.");
  scalar->SetUnits("characters");
  scalar->SetDefVal("", kDefValString, 1);
  // The one object type of this module without a description. SMIv2 needs the clause, so the
  // golden shows what the writer puts in its place.
  auto *counter = Node<CObjectTypeComponent>(doc, d.objects, kKindScalar, "forgeCount", 2);
  counter->SetSyntax(Syntax(doc, "Counter64"));
  counter->SetAccess(kAccessReadOnly);
  counter->SetStatus(kStatusCurrent);
  auto *table = Node<CObjectTypeComponent>(doc, d.objects, kKindTable, "forgeTable", 3, &d.table);
  auto tableSyntax = std::make_unique<CSyntax>();
  // A row type is not looked up in the type list: -1 stands in for the index, and the text given
  // here is the whole syntax. The name after SEQUENCE OF has to match the one set for the row
  // below.
  tableSyntax->Set(-1, kSyntaxSimple, "SEQUENCE OF ForgeEntry");
  table->SetSyntax(std::move(tableSyntax));
  table->SetAccess(kAccessNotAccessible);
  table->SetStatus(kStatusCurrent);
  table->SetDescription("A table.");
  auto *row = Node<CObjectTypeComponent>(doc, d.table, kKindRow, "forgeEntry", 1, &d.row);
  auto rowSyntax = std::make_unique<CSyntax>();
  rowSyntax->Set(-1, kSyntaxSimple, "ForgeEntry");
  row->SetSyntax(std::move(rowSyntax));
  row->SetAccess(kAccessNotAccessible);
  row->SetStatus(kStatusCurrent);
  row->SetDescription("A row.");
  // The index is held by name, so it can be set before the column forgeIndex exists. The position
  // -1 appends: repeated calls keep the names in the order of the calls.
  row->InsertIndex("forgeIndex", -1);
  auto *index = Node<CObjectTypeComponent>(doc, d.row, kKindColumn, "forgeIndex", 1);
  auto indexSyntax = std::make_unique<CSyntax>();
  indexSyntax->Set(FindTypeIndex(doc.GetTypeList(), "ForgeIndex"), kSyntaxSimple, "ForgeIndex");
  index->SetSyntax(std::move(indexSyntax));
  index->SetAccess(kAccessNotAccessible);
  index->SetStatus(kStatusCurrent);
  index->SetDescription("The index.");
  auto *state = Node<CObjectTypeComponent>(doc, d.row, kKindColumn, "forgeState", 2);
  auto stateSyntax = std::make_unique<CSyntax>();
  stateSyntax->Set(FindTypeIndex(doc.GetTypeList(), "ForgeLevel"), kSyntaxSimple, "ForgeLevel");
  state->SetSyntax(std::move(stateSyntax));
  state->SetAccess(kAccessReadCreate);
  state->SetStatus(kStatusCurrent);
  state->SetDescription("The state.");
  // The default is given by label, so it has to be one of the labels of ForgeLevel, here on(1).
  state->SetDefVal("on", kDefValName, 0);
  auto *flags = Node<CObjectTypeComponent>(doc, d.row, kKindColumn, "forgeFlags", 3);
  // BITS uses the same label list as an enumeration, but its numbers are bit positions and start
  // at 0.
  auto bits = Syntax(doc, "BITS", kSyntaxEnum);
  bits->AddEnum("a", 0);
  bits->AddEnum("b", 1);
  flags->SetSyntax(std::move(bits));
  flags->SetAccess(kAccessReadCreate);
  flags->SetStatus(kStatusCurrent);
  flags->SetDescription("Flags.");
  // A BITS default is one string with the labels separated by commas; the writer adds the inner
  // braces, giving DEFVAL { { a, b } }.
  flags->SetDefVal("a, b", kDefValName, 0);
  // The default 0.0 is an OID that no node of this document has, so there is no node name the
  // writer could give for it.
  auto *where = Node<CObjectTypeComponent>(doc, d.row, kKindColumn, "forgeWhere", 4);
  where->SetSyntax(Syntax(doc, "OBJECT IDENTIFIER"));
  where->SetAccess(kAccessReadCreate);
  where->SetStatus(kStatusCurrent);
  where->SetDescription("Somewhere.");
  where->SetDefVal("0.0", kDefValOid, 0);

  ItemId notifications, conformance;
  Node<CComponentNode>(doc, d.mib, kKindOidNode, "forgeNotifications", 2, &notifications);
  // Added before forgeEvent although its arc, 2, is the higher one, so creation order and arc
  // order differ here and the golden fixes which way the two are written.
  auto *identity =
      Node<CObjectIdentityComponent>(doc, notifications, kKindObjectIdentity, "forgeIdentity", 2);
  identity->SetStatus(kStatusCurrent);
  identity->SetDescription("An identity.");
  identity->SetReference("RFC 0000");
  auto *event = Node<CNotificationTypeComponent>(doc, notifications, kKindNotificationType, "forgeEvent", 1);
  event->SetStatus(kStatusCurrent);
  event->SetDescription("An event.");
  event->AddObject("forgeState");
  Node<CComponentNode>(doc, d.mib, kKindOidNode, "forgeConformance", 3, &conformance);
  auto *group = Node<CObjectGroupComponent>(doc, conformance, kKindObjectGroup, "forgeGroup", 1);
  group->SetStatus(kStatusCurrent);
  group->SetDescription("Objects.");
  // Every accessible object of the module is listed. forgeIndex is left out because it is
  // not-accessible, and SMIv2 does not let such an object into an object group.
  for (const char *o : {"forgeName", "forgeCount", "forgeState", "forgeFlags", "forgeWhere"})
    group->AddObject(o);
  auto *events =
      Node<CNotificationGroupComponent>(doc, conformance, kKindNotificationGroup, "forgeEvents", 2);
  events->SetStatus(kStatusCurrent);
  events->SetDescription("Notifications.");
  events->AddObject("forgeEvent");
  auto *compliance =
      Node<CModuleComplianceComponent>(doc, conformance, kKindModuleCompliance, "forgeCompliance", 3);
  compliance->SetStatus(kStatusCurrent);
  compliance->SetDescription("Compliance.");
  // No module name is set, as the clause is about the module that holds it; the two mandatory
  // groups are the ones defined just above.
  auto mcModule = std::make_unique<CMCModuleItem>();
  mcModule->AddMandatoryGroup("forgeGroup");
  mcModule->AddMandatoryGroup("forgeEvents");
  // The item type makes this an OBJECT refinement. It lowers what is asked of forgeState, defined
  // as read-create, to read-only. The fields are set before the move, which leaves objectItem
  // empty.
  auto objectItem = std::make_unique<CMCGroupItem>();
  objectItem->SetItemType(CMCGroupItem::kObject);
  objectItem->SetName("forgeState");
  objectItem->SetMinAccess(kAccessReadOnly);
  objectItem->SetDescription("Read-only is enough.");
  mcModule->AddGroupItem(std::move(objectItem));
  compliance->AddModule(std::move(mcModule));
  auto *caps =
      Node<CAgentCapabilitiesComponent>(doc, conformance, kKindAgentCapabilities, "forgeCapabilities", 4);
  caps->SetStatus(kStatusCurrent);
  caps->SetProductRelease("Release 1");
  caps->SetDescription("Capabilities.");
  auto acModule = std::make_unique<CACModuleItem>();
  // Unlike the compliance item, this one names its module even though it is the module itself.
  acModule->SetModuleName("FORGE-TEST-MIB");
  acModule->AddInclude("forgeGroup");
  // The variation changes the access alone: forgeName is read-write in the module, and this agent
  // offers it read-only.
  auto variation = std::make_unique<CACVariationItem>();
  variation->SetName("forgeName");
  variation->SetAccess(kAccessReadOnly);
  variation->SetDescription("Not writable.");
  acModule->AddVariation(std::move(variation));
  caps->AddModule(std::move(acModule));
}

// An SMIv1 module with traps.
void BuildSmiV1(CForgeDoc &doc) {
  doc.SetSmiVersion(kSmiV1);
  ComponentTree &tree = *doc.GetTreeView();
  tree.GetRootComponent()->SetModuleName("FORGE-V1-MIB");
  ItemId iso, org, dod, internet, priv, enterprises, base;
  Imported(doc, tree.GetRootItem(), kKindOidNode, "RFC1155-SMI", "iso", 1, &iso);
  Imported(doc, iso, kKindOidNode, "RFC1155-SMI", "org", 3, &org);
  Imported(doc, org, kKindOidNode, "RFC1155-SMI", "dod", 6, &dod);
  Imported(doc, dod, kKindOidNode, "RFC1155-SMI", "internet", 1, &internet);
  Imported(doc, internet, kKindOidNode, "RFC1155-SMI", "private", 4, &priv);
  Imported(doc, priv, kKindOidNode, "RFC1155-SMI", "enterprises", 1, &enterprises);
  // With the arcs above it this node is 1.3.6.1.4.1.99998, so forgeUp is 1.3.6.1.4.1.99998.1. The
  // traps refer to it by name as their enterprise.
  Node<CComponentNode>(doc, enterprises, kKindOidNode, "forgeV1", 99998, &base);
  auto *ticks = Node<CObjectTypeComponent>(doc, base, kKindScalar, "forgeUp", 1);
  ticks->SetSyntax(Syntax(doc, "TimeTicks"));
  ticks->SetAccess(kAccessReadOnly);
  ticks->SetStatus(kStatusMandatory);
  ticks->SetDescription("Up time.");
  // Has no description, and in SMIv1 the writer then leaves the clause out, where an SMIv2 object
  // gets a quoted blank.
  auto *address = Node<CObjectTypeComponent>(doc, base, kKindScalar, "forgePeer", 2);
  address->SetSyntax(Syntax(doc, "IpAddress"));
  address->SetAccess(kAccessReadWrite);
  address->SetStatus(kStatusOptional);
  for (int number : {1, 2}) {
    auto *trap = Node<CTrapComponent>(doc, tree.GetTrapFolder(), kKindTrap,
                                      number == 1 ? "forgeStart" : "forgeStop", -1);
    // The trap number is kept apart from the tree arc, which stays -1 because a trap sits in the
    // trap folder and not under an OID.
    trap->SetSubId(number);
    trap->SetEnterprise("forgeV1");
    // Only the first trap gets an object and a description, so the golden holds a full TRAP-TYPE
    // and one with neither clause.
    if (number == 1) {
      trap->AddObject("forgeUp");
      trap->SetDescription("Started.");
    }
  }
}

std::filesystem::path GoldenDir() {
  return kxtest::SourcePath("forge/writer/tests/golden");
}

// Compares with the golden file; KX_UPDATE_GOLDEN=1 writes it instead.
void ExpectGolden(const std::string &text, const char *name) {
  std::filesystem::path path = GoldenDir() / name;
  // Only the presence of the variable counts, so KX_UPDATE_GOLDEN=0 rewrites the files as well.
  // The comparison below still runs and then reads back what was just written into the source
  // tree.
  if (std::getenv("KX_UPDATE_GOLDEN") != nullptr) {
    std::filesystem::create_directories(GoldenDir());
    forgetest::WriteFile(path, text);
  }
  EXPECT_EQ(text, forgetest::ReadFile(path)) << name;
}

// anvil compiles the text without error (it finds the standard modules in the corpus).
void ExpectAnvilCompiles(const std::string &text, const char *module) {
  kxtest::TempEnvironment env;
  std::filesystem::path src = env.Path("src");
  // The list serves both SMI versions, and RFC1213-MIB is there for modules that import snmp. A
  // test module that imports from elsewhere needs its source added here.
  forgetest::CopyCorpusModules(src, {"SNMPv2-SMI.mib", "SNMPv2-TC.mib", "SNMPv2-CONF.mib", "RFC1155-SMI.mib",
                                     "RFC-1212.mib", "RFC-1215.mib", "RFC1213-MIB.mib"});
  forgetest::WriteFile(src / (std::string(module) + ".my"), text);
  std::string output =
      kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), src, env.Path("out"));
  // Success is judged by the compiled database being there; the compiler's output is shown only
  // when it is missing. The module argument names both the source file and this database, so the
  // two always go together.
  EXPECT_TRUE(std::filesystem::exists(env.Path("out") / (std::string(module) + ".smidb"))) << output;
}

TEST(SmiWriter, GoldenSmiV2DocumentCompiles) {
  V2Document d;
  BuildSmiV2(d);
  std::string text = Generate(d.doc, ForgeOptions());
  // A mismatch here does not stop the test, so a changed layout is still compiled and one run
  // tells whether it is only different or also invalid.
  ExpectGolden(text, "FORGE-TEST-MIB.my");
  ExpectAnvilCompiles(text, "FORGE-TEST-MIB");
}

TEST(SmiWriter, GoldenSmiV1DocumentCompiles) {
  CForgeDoc doc;
  BuildSmiV1(doc);
  std::string text = Generate(doc, ForgeOptions());
  ExpectGolden(text, "FORGE-V1-MIB.my");
  ExpectAnvilCompiles(text, "FORGE-V1-MIB");
}

// The output file's name in the header and the footer stays inside its
// comment line whatever it holds: a line break would leave the rest as
// module text after END (the file no longer compiles), and a "--" ends a
// comment where comments are strict.
TEST(SmiWriter, OutputNameStaysInItsCommentLine) {
  CForgeDoc doc;
  BuildSmiV1(doc);
  for (const std::string name : {"line\nIMPORTS x.my", "return\rx.my", "a--b c.my", "tab\tx---y.my"}) {
    SCOPED_TRACE(name);
    const std::string text = Generate(doc, ForgeOptions(), false, name);
    // The first DEFINITIONS and the last END bound the module. This holds as long as none of the
    // names tried contains either word, since a name with END in it would move the second bound
    // into the footer.
    const size_t definitions = text.find("DEFINITIONS"), end = text.rfind("END");
    ASSERT_NE(definitions, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    // Cuts out the module: the header ends at the line break before the DEFINITIONS line, and the
    // footer starts after the three letters of END. What is left should be comment lines and blank
    // lines only.
    const std::string outside = text.substr(0, text.rfind("\r\n", definitions)) + text.substr(end + 3);
    std::istringstream lines(outside);
    for (std::string line; std::getline(lines, line);) {
      // Lines are split at the line feed, so the carriage return of each CR LF pair is still at
      // the end and would make a blank line look filled.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      // Searching backwards from position 0 can match only there, so this asks whether the line
      // starts with the comment sign.
      EXPECT_EQ(line.rfind("--", 0), 0u) << line;
      // The search starts behind the opening sign. A line "-- a--b c.my" would be caught at
      // position 4.
      EXPECT_EQ(line.find("--", 2), std::string::npos) << line;
    }
  }
  ExpectAnvilCompiles(Generate(doc, ForgeOptions(), false, "line\nIMPORTS x.my"), "FORGE-V1-MIB");
}

// A generic trap (ENTERPRISE snmp, the new trap's default) imports snmp from
// RFC1213-MIB, so that the module compiles and libsmi knows the name.
TEST(SmiWriter, GenericTrapImportsSnmp) {
  CForgeDoc doc;
  BuildSmiV1(doc);
  ComponentTree &tree = *doc.GetTreeView();
  auto *trap = Node<CTrapComponent>(doc, tree.GetTrapFolder(), kKindTrap, "forgeReset", -1);
  trap->SetSubId(0);
  trap->SetEnterprise("snmp");
  const std::string text = Generate(doc, ForgeOptions());
  // The search is limited to the text up to the first semicolon, because snmp also stands in the
  // trap's ENTERPRISE clause further down and would match without any import.
  const size_t imports = text.find("IMPORTS"), end = text.find(';', imports);
  // Has to stop the test here: substr throws when its start is npos.
  ASSERT_NE(imports, std::string::npos);
  const std::string clause = text.substr(imports, end - imports);
  EXPECT_NE(clause.find("snmp"), std::string::npos) << clause;
  EXPECT_NE(clause.find("FROM RFC1213-MIB"), std::string::npos) << clause;
  ExpectAnvilCompiles(text, "FORGE-V1-MIB");
  kxtest::TempEnvironment env;
  const std::filesystem::path file = env.Path("FORGE-V1-MIB.my");
  forgetest::WriteFile(file, text);
  std::string path;
  // SMIPATH takes folders separated by colons; the first gets none in front, so two folders a and
  // b give "a:b".
  for (const std::string &f : kxtest::MibCorpusFolders()) path += (path.empty() ? "" : ":") + f;
  // The shell is there for the redirection, which brings smilint's messages on standard error into
  // the captured text.
  const std::string lint =
      kxtest::RunProgram({"/bin/sh", "-c", "smilint -l 3 '" + file.string() + "' 2>&1"}, {"SMIPATH=" + path}).text;
  // Other messages are accepted; only one that mentions snmp fails the test. The match is
  // case-sensitive, so names such as SNMPv2-SMI do not count.
  EXPECT_EQ(lint.find("snmp"), std::string::npos) << lint;
}

}  // namespace
}  // namespace forge
