// The document's XML file: the exact bytes of a new document, the placement
// of components read back, what fails a load and what only drops a
// component, revision copies, the capability and compliance items, texts
// that need escaping or are long, dates, and saves that fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "forge_files_test_util.h"
#include "forgefiles/XmlDocument.h"
#include "forgemodel/AgentCapabilitiesComponent.h"
#include "forgemodel/BrokenMibInfo.h"
#include "forgemodel/ModuleComplianceComponent.h"
#include "forgemodel/ModuleIdentityComponent.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/TypeComponents.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/temp_env.h"

namespace forge {
namespace {

using forgetest::Add;
using forgetest::ReadFile;
using forgetest::WriteFile;

// Runs xmllint through the shell and takes exit status 0 as acceptance. The tool checks the syntax
// without printing the document or fetching anything over the network. If xmllint is not installed
// the status is not 0 either, so the callers fail instead of skipping the check. The path stands
// between single quotes, so it must not hold one itself.
bool XmllintAccepts(const std::filesystem::path &path) {
  std::string command = "xmllint --noout --nonet '" + path.string() + "'";
  return std::system(command.c_str()) == 0;
}

// Saves, checks the file with xmllint, and loads it into a new document.
std::unique_ptr<CForgeDoc> SaveAndLoad(CForgeDoc &doc, const std::filesystem::path &path) {
  // These are EXPECT and not ASSERT because gtest's fatal checks need a function that returns
  // void. After a failed step the helper therefore goes on and still returns a document, perhaps
  // an empty one, so callers should look up what they need before using it.
  EXPECT_EQ(SaveDocumentXml(doc, path.string()), 1);
  EXPECT_TRUE(XmllintAccepts(path));
  auto loaded = std::make_unique<CForgeDoc>();
  EXPECT_EQ(LoadDocumentXml(*loaded, path.string()), 1);
  return loaded;
}

TEST(DocumentXml, NewSmiV2DocumentHasExactBytes) {
  kxtest::TempEnvironment env;
  CForgeDoc doc;
  doc.SetSmiVersion(kSmiV2);
  // Set by hand so that the check after the save sees the mark go from true to false.
  doc.SetModifiedFlag(true);
  std::filesystem::path path = env.Path("new.frgx");
  ASSERT_EQ(SaveDocumentXml(doc, path.string()), 1);
  EXPECT_FALSE(doc.IsModified());
  // The comparison covers the whole file, so a changed blank line, indent, attribute order or
  // spelling of a name breaks it. Attributes stand in alphabetical order. The child count
  // 4294967295 is -1 written as an unsigned 32-bit number, and kSmiV2 is written as smi_version 1.
  EXPECT_EQ(ReadFile(path),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
            "<forge_doc converted_to_smiv2=\"false\" name_prefix=\"\" version=\"8\">\n"
            "\n"
            "  <component_node comment_above=\"\" comment_below=\"\" creation_type=\"0\" flags=\"0\" "
            "form_view=\"1\" indent=\"0\" key=\"0\" module_name=\"COMPANY-UNTITLED-MIB\" name=\"\" "
            "no_of_childs=\"4294967295\" oid=\"\" type=\"1\">\n"
            "    <revisions revision_count=\"0\" start_revision_number=\"0\"/>\n"
            "    <mib_tree_componenet smi_version=\"1\"/>\n"
            "  </component_node>\n"
            "\n"
            "  <syntaxes/>\n"
            "\n"
            "  <revision_control last_revision_number=\"0\" modified_after_revision=\"0\"/>\n"
            "\n"
            "</forge_doc>\n");
  EXPECT_TRUE(XmllintAccepts(path));
  // Read back, the root keeps its version and the module name.
  CForgeDoc loaded;
  ASSERT_EQ(LoadDocumentXml(loaded, path.string()), 1);
  EXPECT_EQ(loaded.GetSmiVersion(), kSmiV2);
  EXPECT_STREQ(loaded.GetTreeView()->GetRootComponent()->GetModuleName(), "COMPANY-UNTITLED-MIB");
  // The root is saved with an empty oid, which has to come back as -1 and not as the number 0.
  EXPECT_EQ(loaded.GetTreeView()->GetRootComponent()->GetSubId(), -1);
}

// The file holds no parent links, only a flat list in which indent gives the level: root 0, a 1, b
// 2, c 3, d 1. The reader has to go back up from c by two levels to place d, which is what this
// chain checks.
TEST(DocumentXml, IndentClimbsToTheRightParentAndSavesAgainIdentically) {
  kxtest::TempEnvironment env;
  CForgeDoc doc;
  doc.SetSmiVersion(kSmiV2);
  ComponentTree &tree = *doc.GetTreeView();
  ItemId a = kNoItem, b = kNoItem, c = kNoItem;
  Add<CComponentNode>(doc, tree.GetRootItem(), kKindOidNode, "a", &a);
  Add<CComponentNode>(doc, a, kKindOidNode, "b", &b);
  Add<CObjectTypeComponent>(doc, b, kKindScalar, "c", &c);
  // D follows C in the file with indent 1: it is the root's child, not C's.
  Add<CComponentNode>(doc, tree.GetRootItem(), kKindOidNode, "d");
  std::filesystem::path path = env.Path("chain.frgx");
  std::unique_ptr<CForgeDoc> loaded = SaveAndLoad(doc, path);
  const ComponentTree &lt = *loaded->GetTreeView();
  ItemId d = lt.FindItemByName("d");
  ASSERT_NE(d, kNoItem);
  EXPECT_EQ(lt.GetParent(d), lt.GetRootItem());
  EXPECT_EQ(lt.GetParent(lt.FindItemByName("c")), lt.FindItemByName("b"));
  // The root counts as depth 0, so root, a, b, c gives 3, the same number as c's indent in the
  // file.
  EXPECT_EQ(lt.GetItemDepth(lt.FindItemByName("c")), 3);
  std::filesystem::path again = env.Path("again.frgx");
  ASSERT_EQ(SaveDocumentXml(*loaded, again.string()), 1);
  // Comparing the second save with the first catches losses in fields that the checks above do not
  // look at.
  EXPECT_EQ(ReadFile(again), ReadFile(path));
}

// Replaces the first occurrence of from in the file.
void EditFile(const std::filesystem::path &path, const std::string &from, const std::string &to) {
  std::string bytes = ReadFile(path);
  size_t at = bytes.find(from);
  // Text that is not found fails the test here, so that a case cannot pass on a file that was left
  // unedited. ASSERT leaves only this helper; the calling test runs on, already marked as failed.
  ASSERT_NE(at, std::string::npos) << from;
  // Only the first match changes, so callers must pass a text long enough to pick out the element
  // they mean.
  bytes.replace(at, from.size(), to);
  WriteFile(path, bytes);
}

// The reader takes the document's sections in any order: the types the
// module defines come back also from a file that lists them before the
// components, the root among them, whose SMI version starts the type list.
TEST(DocumentXml, TypesListedBeforeTheComponentsComeBack) {
  kxtest::TempEnvironment env;
  CForgeDoc doc;
  doc.SetSmiVersion(kSmiV2);
  ComponentTree &tree = *doc.GetTreeView();
  Add<CComponentNode>(doc, tree.GetRootItem(), kKindOidNode, "a");
  tree.AddTypeEntry("Flags", 11);  // BITS
  // MoreFlags refers to Flags by its index in the type list. If the reader put the entries at
  // other positions, the numbers compared at the end of the test would no longer agree.
  tree.AddTypeEntry("MoreFlags", FindTypeIndex(doc.GetTypeList(), "Flags"));
  std::filesystem::path path = env.Path("types.frgx");
  ASSERT_EQ(SaveDocumentXml(doc, path.string()), 1);
  const std::string written = ReadFile(path);
  const size_t begin = written.find("  <syntaxes>");
  const size_t end = written.find("</syntaxes>\n", begin);
  const size_t first = written.find("  <component_node");
  ASSERT_NE(begin, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  // The move means something only if the writer puts the components first. Should the writer's
  // order ever change, this stops the test instead of letting it check a file that was already in
  // the wanted order.
  ASSERT_LT(first, begin);
  // The 12 is the length of the closing tag, 11 characters, plus its line break. It has to change
  // along with the text searched for above.
  const std::string section = written.substr(begin, end + 12 - begin);
  std::string moved = written;
  // The erase comes first because the section lies behind the insertion point: removing bytes at
  // begin leaves the smaller offset first valid. The added line break restores the blank line
  // between sections.
  moved.erase(begin, section.size());
  moved.insert(first, section + "\n");
  WriteFile(path, moved);
  CForgeDoc loaded;
  ASSERT_EQ(LoadDocumentXml(loaded, path.string()), 1);
  // The list sizes must agree before the loop, which indexes both lists with the same i.
  ASSERT_EQ(loaded.GetTypeList().size(), doc.GetTypeList().size());
  for (size_t i = 0; i < doc.GetTypeList().size(); ++i) {
    EXPECT_EQ(loaded.GetTypeList()[i].name, doc.GetTypeList()[i].name) << i;
    EXPECT_EQ(loaded.GetTypeList()[i].number, doc.GetTypeList()[i].number) << i;
  }
  std::filesystem::path again = env.Path("again.frgx");
  ASSERT_EQ(SaveDocumentXml(loaded, again.string()), 1);
  // The loaded document does not remember the order of its file: saving puts the types back behind
  // the components, byte for byte as in the first save.
  EXPECT_EQ(ReadFile(again), written);
}

// A document with a broken-module record: the invalid type LostType in its
// folder, the unlinked node stray in its own, and the node a under the root.
ComponentTree &WithBrokenItems(CForgeDoc &doc) {
  doc.SetSmiVersion(kSmiV2);
  auto broken = std::make_unique<CBrokenMibInfo>();
  broken->AddTypeAssignment(std::make_unique<CTypeAssignmentPdu>("LostType", 7));
  doc.SetBrokenInfo(std::move(broken));
  ComponentTree &tree = *doc.GetTreeView();
  // The folders are made before the items below ask for their ids, since LostType and stray are
  // added under them.
  tree.CreateInvalidFolders(true);
  Add<CComponentNode>(doc, tree.GetRootItem(), kKindOidNode, "a");
  Add<CTypeAssignmentComponent>(doc, tree.GetInvalidTypeFolder(), kKindInvalidType, "LostType")
      ->SetSyntax(std::make_unique<CSyntax>());
  // The node is placed in the unlinked folder and also marked as unlinked; the tests that use this
  // helper expect it back in that folder and not under the root.
  Add<CComponentNode>(doc, tree.GetUnlinkedFolder(), kKindOidNode, "stray")->SetUnlinked(true);
  return tree;
}

// So does a file that lists the broken-module record after the components:
// the broken type and the unlinked node come back in their folders.
TEST(DocumentXml, BrokenRecordListedAfterTheComponentsKeepsItsFolders) {
  kxtest::TempEnvironment env;
  CForgeDoc doc;
  (void)WithBrokenItems(doc);
  std::filesystem::path path = env.Path("late.frgx");
  ASSERT_EQ(SaveDocumentXml(doc, path.string()), 1);
  const std::string written = ReadFile(path);
  const size_t begin = written.find("  <broken_mib_info>");
  const size_t end = written.find("</broken_mib_info>\n", begin);
  const size_t last = written.find("  <syntaxes");
  ASSERT_NE(begin, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  ASSERT_LT(begin, last);
  // The 19 is the length of the closing tag, 18 characters, plus its line break.
  const std::string section = written.substr(begin, end + 19 - begin);
  std::string moved = written;
  // Here the insert comes before the erase, the reverse of the types test, because the target lies
  // behind the section. Inserting at last leaves the smaller offset begin valid, while erasing
  // first would shift last.
  moved.insert(last, section + "\n");
  moved.erase(begin, section.size());
  WriteFile(path, moved);
  CForgeDoc loaded;
  ASSERT_EQ(LoadDocumentXml(loaded, path.string()), 1);
  const ComponentTree &lt = *loaded.GetTreeView();
  // The folder has to exist before the parents are compared; otherwise two missing ids could be
  // equal and the checks below would pass for nothing.
  ASSERT_NE(lt.GetInvalidFolder(), kNoItem);
  EXPECT_EQ(lt.GetParent(lt.FindItemByName("LostType")), lt.GetInvalidTypeFolder());
  EXPECT_EQ(lt.GetParent(lt.FindItemByName("stray")), lt.GetUnlinkedFolder());
  EXPECT_EQ(lt.GetParent(lt.FindItemByName("a")), lt.GetRootItem());
}

// The document's top-level sections in the order a file lists them: the
// broken-module record, the component nodes (kept in their own order), the
// defined types and the revision control. Every order opens as the same
// document, which saves again as the suite writes it.
TEST(DocumentXml, EveryOrderOfTheSectionsOpensTheSameDocument) {
  kxtest::TempEnvironment env;
  CForgeDoc doc;
  ComponentTree &tree = WithBrokenItems(doc);
  tree.AddTypeEntry("Flags", 11);  // BITS
  // The numbers leave gaps on purpose of the comparison: records 2 and 5 would show up as
  // different bytes if the reader numbered them by position. Each number also serves as the day of
  // the month, giving 2 and 5 January 2020.
  for (uint16_t number : {2, 5}) {
    auto record = std::make_unique<CRevisionControlItem>();
    record->SetDate(COleDateTime(2020, 1, number, 10, 0, 0));
    record->SetDescription("revision");
    record->SetName(("r" + std::to_string(number)).c_str());
    record->SetNumber(number);
    tree.AddRevisionRecord(std::move(record));
  }
  tree.SetRevisionNumbers(6, 6);
  // Cleared after all the edits, so that the saved file holds the cleared mark and the check in
  // the loop can tell whether loading sets it.
  tree.SetModifiedAfterRevision(false);
  std::filesystem::path path = env.Path("order.frgx");
  ASSERT_EQ(SaveDocumentXml(doc, path.string()), 1);
  const std::string written = ReadFile(path);

  // The file cut into its head, its sections (each with the blank line
  // before it) and its tail.
  const std::string top = "\n\n  <";
  // A blank line followed by an indent of two marks the start of a top-level section. Nested
  // elements are indented further and have no blank line before them, so they do not match.
  const size_t head = written.find(top);
  const size_t tail = written.rfind("\n\n</forge_doc>");
  ASSERT_NE(head, std::string::npos);
  ASSERT_NE(tail, std::string::npos);
  enum Section { kBroken, kComponents, kTypes, kRevisions };
  std::string sections[4];
  for (size_t at = head; at < tail;) {
    // Searching from at + 1 steps past the match the current section starts with; searching from
    // at would find the same place again and the loop would not advance.
    size_t next = written.find(top, at + 1);
    // The last section has no successor, so it is ended at the tail, which keeps the closing tag
    // out of it.
    if (next == std::string::npos || next > tail) next = tail;
    const std::string part = written.substr(at, next - at);
    // The counts 20, 13 and 21 are the lengths of the compared prefixes, line breaks included. The
    // prefixes stop before the closing bracket, so both an empty element and one with content
    // match. Whatever matches none of the three is taken as a component node.
    const Section kind = part.compare(0, 20, "\n\n  <broken_mib_info") == 0    ? kBroken
                         : part.compare(0, 13, "\n\n  <syntaxes") == 0         ? kTypes
                         : part.compare(0, 21, "\n\n  <revision_control") == 0 ? kRevisions
                                                                               : kComponents;
    // Appending joins all component nodes into one block in their written order. They must stay
    // so, because the indents only make sense in sequence.
    sections[kind] += part;
    at = next;
  }
  // An empty section would make several permutations equal and leave its position untested.
  for (const std::string &section : sections) ASSERT_FALSE(section.empty());

  // The array starts in ascending order because next_permutation ends after the highest
  // arrangement. Only from the lowest one, 0123, does the loop pass through all 24 orders up to
  // 3210.
  Section order[] = {kBroken, kComponents, kTypes, kRevisions};
  do {
    std::string listed = written.substr(0, head);
    std::string trace;
    for (Section s : order) {
      listed += sections[s];
      trace += std::to_string(s);
    }
    listed += written.substr(tail);
    // A failure names its order by digits: 3120, for instance, means revisions, components, types,
    // broken record.
    SCOPED_TRACE(trace);
    WriteFile(path, listed);
    CForgeDoc loaded;
    ASSERT_EQ(LoadDocumentXml(loaded, path.string()), 1);
    // In half of the orders the components come after the revision control. Adding them while
    // loading must not set the mark that was already read as cleared.
    EXPECT_FALSE(loaded.GetTreeView()->GetModifiedAfterRevision());
    std::filesystem::path again = env.Path("again.frgx");
    ASSERT_EQ(SaveDocumentXml(loaded, again.string()), 1);
    EXPECT_EQ(ReadFile(again), written);
  } while (std::next_permutation(std::begin(order), std::end(order)));
}

TEST(DocumentXml, TrapsLandInTheirFolderWhateverTheirIndent) {
  kxtest::TempEnvironment env;
  CForgeDoc doc;
  doc.SetSmiVersion(kSmiV1);
  ComponentTree &tree = *doc.GetTreeView();
  ItemId a = kNoItem;
  Add<CComponentNode>(doc, tree.GetRootItem(), kKindOidNode, "a", &a);
  Add<CTrapComponent>(doc, tree.GetTrapFolder(), kKindTrap, "t")->SetEnterprise("a");
  Add<CComponentNode>(doc, a, kKindOidNode, "b");
  std::filesystem::path path = env.Path("trap.frgx");
  ASSERT_EQ(SaveDocumentXml(doc, path.string()), 1);
  // The search text runs over neighbouring attributes up to the name, so it hits the trap and not
  // node a, which is saved with indent 1 too. Indent 7 has no possible parent in this small tree,
  // so only the component's kind can lead it to the trap folder.
  EditFile(path, "indent=\"1\" key=\"0\" module_name=\"\" name=\"t\"",
           "indent=\"7\" key=\"0\" module_name=\"\" name=\"t\"");
  CForgeDoc loaded;
  ASSERT_EQ(LoadDocumentXml(loaded, path.string()), 1);
  const ComponentTree &lt = *loaded.GetTreeView();
  EXPECT_EQ(lt.GetParent(lt.FindItemByName("t")), lt.GetTrapFolder());
  // The trap does not become the current item: b still follows a.
  EXPECT_EQ(lt.GetParent(lt.FindItemByName("b")), lt.FindItemByName("a"));
  EXPECT_STREQ(ComponentAs<CTrapComponent>(lt.GetTreeItemComponent(lt.FindItemByName("t")))->GetEnterprise(),
               "a");
}

// A module compiled from source carries its broken-module record, empty when
// nothing was broken: read back, it shows no folder of invalid items and can
// be exported. A record with a broken type, or an unlinked node, keeps it.
TEST(DocumentXml, TheInvalidFolderComesBackOnlyWithSomethingBroken) {
  kxtest::TempEnvironment env;
  struct Case {
    const char *file;
    // The first two flags say what is put into the document, the third whether the folder of
    // invalid items is expected after loading. It is expected when either of the others is set.
    bool brokenType, unlinkedNode, folder;
  };
  for (const Case &c : {Case{"clean.frgx", false, false, false}, Case{"type.frgx", true, false, true},
                        Case{"unlinked.frgx", false, true, true}}) {
    SCOPED_TRACE(c.file);
    CForgeDoc doc;
    doc.SetSmiVersion(kSmiV2);
    auto broken = std::make_unique<CBrokenMibInfo>();
    if (c.brokenType) broken->AddTypeAssignment(std::make_unique<CTypeAssignmentPdu>("LostType", 7));
    doc.SetBrokenInfo(std::move(broken));
    ComponentTree &tree = *doc.GetTreeView();
    // Called in all three cases, the clean one included, so the result after loading depends on
    // what is broken and not on whether this call was made.
    tree.CreateInvalidFolders(false);
    ItemId a = kNoItem;
    Add<CComponentNode>(doc, tree.GetRootItem(), kKindOidNode, "a", &a);
    if (c.brokenType) {
      auto *lost = Add<CTypeAssignmentComponent>(doc, tree.GetInvalidTypeFolder(), kKindInvalidType, "LostType");
      lost->SetSyntax(std::make_unique<CSyntax>());
    }
    if (c.unlinkedNode) {
      tree.CreateInvalidFolders(true);
      Add<CComponentNode>(doc, tree.GetUnlinkedFolder(), kKindOidNode, "stray")->SetUnlinked(true);
    }
    std::unique_ptr<CForgeDoc> loaded = SaveAndLoad(doc, env.Path(c.file));
    const ComponentTree &lt = *loaded->GetTreeView();
    EXPECT_EQ(lt.GetInvalidFolder() != kNoItem, c.folder);
    // Export is tied to the folder: a document that comes back with it cannot be exported, one
    // without it can.
    EXPECT_EQ(loaded->IsCommandEnabled(kCommandExport), !c.folder);
    EXPECT_NE(lt.FindItemByName("a"), kNoItem);
    if (c.brokenType) {
      EXPECT_EQ(lt.GetParent(lt.FindItemByName("LostType")), lt.GetInvalidTypeFolder());
    }
    if (c.unlinkedNode) {
      EXPECT_EQ(lt.GetParent(lt.FindItemByName("stray")), lt.GetUnlinkedFolder());
    }
  }
}

TEST(DocumentXml, WhatFailsTheLoadAndWhatDropsOneComponent) {
  kxtest::TempEnvironment env;
  CForgeDoc doc;
  doc.SetSmiVersion(kSmiV2);
  Add<CComponentNode>(doc, doc.GetTreeView()->GetRootItem(), kKindOidNode, "a");
  Add<CComponentNode>(doc, doc.GetTreeView()->GetRootItem(), kKindOidNode, "b");
  std::filesystem::path path = env.Path("doc.frgx");
  ASSERT_EQ(SaveDocumentXml(doc, path.string()), 1);
  // EditFile changes the file in place, so the good bytes are kept and written back before the
  // next edit. Otherwise the faults would add up and a failure could not be put down to one of
  // them.
  std::string good = ReadFile(path);

  // The attribute is empty, yet leaving it out fails the whole load: present but empty and missing
  // are different things to the reader.
  EditFile(path, " name_prefix=\"\"", "");
  CForgeDoc noPrefix;
  EXPECT_EQ(LoadDocumentXml(noPrefix, path.string()), 0);

  WriteFile(path, good);
  // Type 5 is what an OID node is saved as; 21 is a kind the reader does not accept. The load
  // still returns 1, only a is dropped, and its sibling b stays.
  EditFile(path, "name=\"a\" no_of_childs=\"4294967295\" oid=\"\" type=\"5\"",
           "name=\"a\" no_of_childs=\"4294967295\" oid=\"\" type=\"21\"");
  CForgeDoc unknownKind;
  ASSERT_EQ(LoadDocumentXml(unknownKind, path.string()), 1);
  EXPECT_EQ(unknownKind.GetTreeView()->FindItemByName("a"), kNoItem);
  EXPECT_NE(unknownKind.GetTreeView()->FindItemByName("b"), kNoItem);

  // The version is never read; a syntax entry without its value fails.
  WriteFile(path, good);
  // The value 8 belongs to the search text because the XML declaration also has a version
  // attribute, which comes earlier in the file.
  EditFile(path, "version=\"8\"", "version=\"1\"");
  CForgeDoc oldVersion;
  EXPECT_EQ(LoadDocumentXml(oldVersion, path.string()), 1);
  WriteFile(path, good);
  EditFile(path, "<syntaxes/>", "<syntaxes><syntax name=\"X\"/></syntaxes>");
  CForgeDoc badType;
  EXPECT_EQ(LoadDocumentXml(badType, path.string()), 0);

  // The least that loads: no XML declaration, no version, no components, attributes in another
  // order, and an element the reader does not know and passes over.
  WriteFile(path, "<forge_doc name_prefix=\"\" converted_to_smiv2=\"true\"><unknown/></forge_doc>");
  CForgeDoc minimal;
  ASSERT_EQ(LoadDocumentXml(minimal, path.string()), 1);
  EXPECT_TRUE(minimal.GetFlags() & CForgeDoc::kFlagConvertedToSmiV2);
  // The text ends inside the start tag, so it is not well-formed XML and the load returns 0.
  WriteFile(path, "<forge_doc name_prefix=\"\"");
  CForgeDoc broken;
  EXPECT_EQ(LoadDocumentXml(broken, path.string()), 0);
}

TEST(DocumentXml, RevisionCopiesComeBackUnderTheirNumbers) {
  kxtest::TempEnvironment env;
  CForgeDoc doc;
  doc.SetSmiVersion(kSmiV2);
  auto *scalar = Add<CObjectTypeComponent>(doc, doc.GetTreeView()->GetRootItem(), kKindScalar, "s");
  scalar->SetRevisionNumber(2);
  scalar->SetDescription("at two");
  // SaveRevision keeps a copy of the component as it is at that moment. The later SetDescription
  // calls must not reach it, so 2 keeps "at two", 5 keeps "at five" and the live component ends
  // with "now".
  scalar->SaveRevision(2);
  scalar->SetDescription("at five");
  scalar->SaveRevision(5);
  scalar->SetDescription("now");
  std::unique_ptr<CForgeDoc> loaded = SaveAndLoad(doc, env.Path("rev.frgx"));
  const ComponentTree &lt = *loaded->GetTreeView();
  CComponentNode *read = lt.GetTreeItemComponent(lt.FindItemByName("s"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetRevisionNumber(), 2);
  ASSERT_EQ(read->GetRevisionCount(), 2);
  // GetRevision takes the revision number and not a position: with two copies stored, 5 is a valid
  // argument.
  EXPECT_STREQ(ComponentAs<CObjectTypeComponent>(read->GetRevision(2))->GetDescription(), "at two");
  EXPECT_STREQ(ComponentAs<CObjectTypeComponent>(read->GetRevision(5))->GetDescription(), "at five");
  EXPECT_EQ(read->GetRevision(5)->GetKey(), 5);
  EXPECT_STREQ(ComponentAs<CObjectTypeComponent>(read)->GetDescription(), "now");
}

TEST(DocumentXml, CapabilityAndComplianceItemsKeepTheirOrder) {
  kxtest::TempEnvironment env;
  CForgeDoc doc;
  doc.SetSmiVersion(kSmiV2);
  ItemId root = doc.GetTreeView()->GetRootItem();
  auto *ac = Add<CAgentCapabilitiesComponent>(doc, root, kKindAgentCapabilities, "caps");
  ac->SetProductRelease("r1");
  // Names are built from the module name, as in IP-MIB-g2 or IP-MIBo2, so an include or variation
  // that lands in the wrong module or position shows up in the checks.
  for (const char *moduleName : {"IF-MIB", "IP-MIB"}) {
    auto module = std::make_unique<CACModuleItem>();
    module->SetModuleName(moduleName);
    module->AddInclude((std::string(moduleName) + "-g1").c_str());
    module->AddInclude((std::string(moduleName) + "-g2").c_str());
    for (const char *object : {"o1", "o2"}) {
      auto v = std::make_unique<CACVariationItem>();
      v->SetName((std::string(moduleName) + object).c_str());
      v->SetAccess(kAccessReadOnly);
      v->SetDefVal("1 3 6 1", kDefValOid, 0);
      auto syntax = std::make_unique<CSyntax>();
      syntax->Set(0, kSyntaxEnum, "INTEGER");
      syntax->AddEnum("up", 1);
      syntax->AddEnum("down", 2);
      // Only the write syntax is set. The check for a null GetSyntax after loading shows that the
      // two do not get mixed up in the file.
      v->SetWriteSyntax(std::move(syntax));
      v->AddCreationRequirement("x");
      module->AddVariation(std::move(v));
    }
    ac->AddModule(std::move(module));
  }
  auto *mc = Add<CModuleComplianceComponent>(doc, root, kKindModuleCompliance, "comp");
  // No module name is set here, and it has to come back as null and not as an empty string.
  auto mcModule = std::make_unique<CMCModuleItem>();
  mcModule->AddMandatoryGroup("g1");
  mcModule->AddMandatoryGroup("g2");
  for (int type : {CMCGroupItem::kObject, CMCGroupItem::kGroup}) {
    auto g = std::make_unique<CMCGroupItem>();
    g->SetItemType(type);
    g->SetName(type == CMCGroupItem::kObject ? "obj" : "grp");
    auto syntax = std::make_unique<CSyntax>();
    syntax->Set(1, kSyntaxRange, "OCTET STRING");
    syntax->AddRange(0, 255);
    // Only the object entry takes the syntax. For the group entry the unique_ptr still owns it and
    // frees it at the end of the turn.
    if (type == CMCGroupItem::kObject) g->SetSyntax(std::move(syntax));
    mcModule->AddGroupItem(std::move(g));
  }
  mc->AddModule(std::move(mcModule));

  std::unique_ptr<CForgeDoc> loaded = SaveAndLoad(doc, env.Path("caps.frgx"));
  const ComponentTree &lt = *loaded->GetTreeView();
  auto *rac = ComponentAs<CAgentCapabilitiesComponent>(lt.GetTreeItemComponent(lt.FindItemByName("caps")));
  ASSERT_NE(rac, nullptr);
  // IsDifferent returns 0 when the two components agree, so this compares the whole component; the
  // checks that follow spell out single values and their order.
  EXPECT_EQ(rac->IsDifferent(ac), 0);
  ASSERT_EQ(rac->GetModuleCount(), 2);
  EXPECT_STREQ(rac->GetModule(1)->GetModuleName(), "IP-MIB");
  EXPECT_STREQ(rac->GetModule(1)->GetInclude(1), "IP-MIB-g2");
  EXPECT_STREQ(rac->GetModule(1)->GetVariation(1)->GetName(), "IP-MIBo2");
  EXPECT_EQ(rac->GetModule(0)->GetVariation(0)->GetSyntax(), nullptr);
  ASSERT_NE(rac->GetModule(0)->GetVariation(0)->GetWriteSyntax(), nullptr);
  EXPECT_EQ(rac->GetModule(0)->GetVariation(0)->GetWriteSyntax()->Compare(
                ac->GetModule(0)->GetVariation(0)->GetWriteSyntax()),
            0);
  EXPECT_STREQ(rac->GetModule(0)->GetVariation(0)->GetCreationRequirement(0), "x");
  auto *rmc = ComponentAs<CModuleComplianceComponent>(lt.GetTreeItemComponent(lt.FindItemByName("comp")));
  ASSERT_NE(rmc, nullptr);
  ASSERT_EQ(rmc->GetModuleCount(), 1);
  EXPECT_EQ(rmc->GetModule(0)->GetModuleName(), nullptr);
  EXPECT_STREQ(rmc->GetModule(0)->GetMandatoryGroup(1), "g2");
  ASSERT_EQ(rmc->GetModule(0)->GetGroupItemCount(), 2);
  EXPECT_STREQ(rmc->GetModule(0)->GetGroupItem(0)->GetName(), "obj");
  EXPECT_EQ(rmc->GetModule(0)->GetGroupItem(1)->GetItemType(), CMCGroupItem::kGroup);
  EXPECT_EQ(rmc->GetModule(0)->GetGroupItem(0)->GetSyntax()->GetRange(0)->GetUpper(), 255);
}

// Class elements written by hand or by another program: what each class
// takes from an element that lacks a part, and that a list entry without a
// name is passed over instead of coming back as an empty name (which the
// written module would print as "{ a, , b }").
TEST(DocumentXml, ClassElementsWithMissingParts) {
  struct Case {
    const char *what;
    int kind;
    const char *classElement;  // inside the component_node, after its revisions
    // Tells whether the component x survives, not whether the file loads: LoadDocumentXml returns
    // 1 in every case of the table.
    bool loads;
    // The lambdas capture nothing, which is what lets them convert to a plain function pointer.
    // The pointer is null for the case whose component is dropped.
    void (*check)(const CComponentNode &);
  };
  const Case cases[] = {
      {"object type without its class element", kKindScalar, "", true,
       [](const CComponentNode &c) {
         auto &o = *ComponentAs<CObjectTypeComponent>(&c);
         // An absent class element leaves access and status at -1 and the pointers null, so unset
         // can be told from a real value.
         EXPECT_EQ(o.GetAccess(), -1);
         EXPECT_EQ(o.GetStatus(), -1);
         EXPECT_EQ(o.GetSyntax(), nullptr);
         EXPECT_EQ(o.GetDescription(), nullptr);
       }},
      {"type assignment without a syntax", kKindTypeAssignment, "<type_assignment_component/>", true,
       [](const CComponentNode &c) {
         EXPECT_EQ(ComponentAs<CTypeAssignmentComponent>(&c)->GetSyntax(), nullptr);
       }},
      {"textual convention with two syntaxes", kKindTextualConvention,
       "<textual_convention_component description=\"\" display_hint=\"\" reference=\"\" status=\"4\">"
       "<read_syntax syntax_id=\"1\" syntax_string=\"Integer32\" type=\"0\"/>"
       "<read_syntax syntax_id=\"3\" syntax_string=\"OCTET STRING\" type=\"0\"/>"
       "</textual_convention_component>",
       true,
       [](const CComponentNode &c) {
         // The first syntax counts and the second is passed over, so the type name is Integer32.
         EXPECT_STREQ(ComponentAs<CTextualConventionComponent>(&c)->GetSyntax()->GetTypeName(), "Integer32");
       }},
      {"notification group with a nameless entry", kKindNotificationGroup,
       "<notification_group_component description=\"\" reference=\"\" status=\"4\">"
       "<notification>n1</notification><notification/><notification>n2</notification>"
       "</notification_group_component>",
       true,
       [](const CComponentNode &c) {
         auto &g = *ComponentAs<CNotificationGroupComponent>(&c);
         // Three notification elements, one of them empty, give a count of 2, and n2 moves up to
         // index 1.
         ASSERT_EQ(g.GetObjectCount(), 2);
         EXPECT_STREQ(g.GetObject(1), "n2");
       }},
      {"object group with a nameless entry", kKindObjectGroup,
       "<object_group_component description=\"\" reference=\"\" status=\"4\">"
       "<object/><object>o1</object></object_group_component>",
       true,
       [](const CComponentNode &c) {
         auto &g = *ComponentAs<CGroupComponent>(&c);
         ASSERT_EQ(g.GetObjectCount(), 1);
         EXPECT_STREQ(g.GetObject(0), "o1");
       }},
      {"compliance with a nameless mandatory group", kKindModuleCompliance,
       "<module_compliance_component description=\"\" reference=\"\" status=\"4\">"
       "<mc_module_item name=\"\"><mandatory_group>g1</mandatory_group><mandatory_group/>"
       "<mandatory_group>g2</mandatory_group></mc_module_item></module_compliance_component>",
       true,
       [](const CComponentNode &c) {
         auto &m = *ComponentAs<CModuleComplianceComponent>(&c);
         ASSERT_EQ(m.GetModuleCount(), 1);
         ASSERT_EQ(m.GetModule(0)->GetMandatoryGroupCount(), 2);
         EXPECT_STREQ(m.GetModule(0)->GetMandatoryGroup(1), "g2");
       }},
      {"compliance clause without its minimum access", kKindModuleCompliance,
       "<module_compliance_component description=\"\" reference=\"\" status=\"4\">"
       "<mc_module_item name=\"\"><mc_module_group description=\"\" name=\"g\" type=\"0\"/>"
       "</mc_module_item></module_compliance_component>",
       false, nullptr},
  };
  kxtest::TempEnvironment env;
  std::filesystem::path path = env.Path("hand.frgx");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Each turn writes a file with the root and one component x at indent 1, whose type number and
    // class element come from the case. There are no line breaks, no type list and no revision
    // control, so the reader has to manage without them.
    WriteFile(path,
              "<forge_doc converted_to_smiv2=\"false\" name_prefix=\"\" version=\"8\">"
              "<component_node comment_above=\"\" comment_below=\"\" creation_type=\"0\" flags=\"0\" "
              "form_view=\"1\" indent=\"0\" key=\"0\" module_name=\"HAND-MIB\" name=\"\" "
              "no_of_childs=\"4294967295\" oid=\"\" type=\"1\"><revisions revision_count=\"0\" "
              "start_revision_number=\"0\"/><mib_tree_componenet smi_version=\"1\"/></component_node>"
              "<component_node comment_above=\"\" comment_below=\"\" creation_type=\"0\" flags=\"0\" "
              "form_view=\"255\" indent=\"1\" key=\"0\" module_name=\"HAND-MIB\" name=\"x\" "
              "no_of_childs=\"1\" oid=\"1\" type=\"" +
                  std::to_string(c.kind) +
                  "\"><revisions revision_count=\"0\" start_revision_number=\"0\"/>" + c.classElement +
                  "</component_node></forge_doc>");
    CForgeDoc doc;
    ASSERT_EQ(LoadDocumentXml(doc, path.string()), 1);
    const ComponentTree &tree = *doc.GetTreeView();
    ItemId item = tree.FindItemByName("x");
    ASSERT_EQ(item != kNoItem, c.loads);
    // Leaves before the component is used: a dropped x has no item to look up and its case has no
    // check function.
    if (!c.loads) continue;
    const CComponentNode *component = tree.GetTreeItemComponent(item);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->GetKind(), c.kind);
    c.check(*component);
  }
}

TEST(DocumentXml, TextsComeBackByteForByteAndWhole) {
  kxtest::TempEnvironment env;
  CForgeDoc doc;
  doc.SetSmiVersion(kSmiV2);
  ItemId root = doc.GetTreeView()->GetRootItem();
  // With a page break of a description taken from a document and a vendor's
  // Latin-1 name, bytes no XML text carries as they are.
  const std::string awkward =
      "line one\r\nline two\nthree\ttabbed \"quoted\" <tag> & more\r\x0cpage two Soci\xE9t\xE9 \x01";
  std::string longText(300000, 'x');
  // Puts a line break at 0, 71, 142 and so on, which gives lines of 70 characters. The text
  // therefore starts with a break, which a reader that trims white space would lose.
  for (size_t i = 0; i < longText.size(); i += 71) longText[i] = '\n';
  auto *scalar = Add<CObjectTypeComponent>(doc, root, kKindScalar, "s");
  scalar->SetDescription(awkward.c_str());
  scalar->SetReference(longText.c_str());
  scalar->SetCommentAbove("-- <above> & \"below\"");
  // With -1 on an empty list the entry lands at position 0, where it is read back below.
  scalar->InsertIndex("a&b", -1);
  auto *identity = Add<CModuleIdentityComponent>(doc, root, kKindModuleIdentity, "mi");
  identity->SetLastUpdated(COleDateTime(2024, 2, 29, 13, 5, 9));
  auto rev = std::make_unique<CRevisionItem>();
  rev->SetDate(COleDateTime(1999, 12, 31, 0, 0, 0));
  rev->SetDescription(awkward.c_str());
  identity->AddRevisionItem(std::move(rev));

  std::filesystem::path path = env.Path("texts.frgx");
  std::unique_ptr<CForgeDoc> loaded = SaveAndLoad(doc, path);
  ASSERT_NE(loaded, nullptr);
  std::string bytes = ReadFile(path);
  // A date with a time of day is written with it, while midnight is written as the date alone, as
  // the revision's 1999-12-31 shows.
  EXPECT_NE(bytes.find("last_modified=\"2024-02-29 13:05:09\""), std::string::npos);
  EXPECT_NE(bytes.find("date=\"1999-12-31\""), std::string::npos);
  const ComponentTree &lt = *loaded->GetTreeView();
  auto *s = ComponentAs<CObjectTypeComponent>(lt.GetTreeItemComponent(lt.FindItemByName("s")));
  ASSERT_NE(s, nullptr);
  // Comparing as std::string checks the length too, so a text cut short at any point fails.
  EXPECT_EQ(std::string(s->GetDescription()), awkward);
  EXPECT_EQ(std::string(s->GetReference()), longText);
  EXPECT_STREQ(s->GetCommentAbove(), "-- <above> & \"below\"");
  EXPECT_STREQ(s->GetIndex(0), "a&b");
  auto *mi = ComponentAs<CModuleIdentityComponent>(lt.GetTreeItemComponent(lt.FindItemByName("mi")));
  ASSERT_NE(mi, nullptr);
  EXPECT_EQ(mi->GetLastUpdated(), COleDateTime(2024, 2, 29, 13, 5, 9));
  EXPECT_EQ(mi->GetRevisionItem(0)->GetDescription(), awkward);
}

TEST(DocumentXml, DatesReadTheNewAndTheOlderForm) {
  struct Case {
    const char *text;
    bool ok;
    COleDateTime date;
  };
  // The slash form puts the month first, so 7/4 is 4 July, and uses a 12-hour clock: 1:02:03 PM
  // becomes 13:02:03 and 12:00:01 AM becomes 00:00:01. Month 13 is refused. An empty text is no
  // error but gives the default date, which is written back as an empty text.
  const Case cases[] = {
      {"2001-07-04", true, COleDateTime(2001, 7, 4, 0, 0, 0)},
      {"2001-07-04 23:59:58", true, COleDateTime(2001, 7, 4, 23, 59, 58)},
      {"7/4/2001", true, COleDateTime(2001, 7, 4, 0, 0, 0)},
      {"7/4/2001 1:02:03 PM", true, COleDateTime(2001, 7, 4, 13, 2, 3)},
      {"7/4/2001 12:00:01 AM", true, COleDateTime(2001, 7, 4, 0, 0, 1)},
      {"2001-13-04", false, COleDateTime()},
      {"yesterday", false, COleDateTime()},
      {"", true, COleDateTime()},
  };
  for (const Case &c : cases) {
    COleDateTime date;
    EXPECT_EQ(DateFromXmlText(c.text, &date), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(date, c.date) << c.text;
    } else {
      // A failed read has to mark the date as invalid. Leaving it untouched would make an
      // unreadable date look like one that was never set.
      EXPECT_EQ(date.GetStatus(), COleDateTime::kInvalid) << c.text;
    }
  }
  EXPECT_EQ(DateToXmlText(COleDateTime()), "");
}

// A date a file holds that cannot be read stays invalid through a load and
// a save, so that the check still reports it (it became null and passed).
TEST(DocumentXml, AnUnreadableDateStaysInvalid) {
  kxtest::TempEnvironment env;
  CForgeDoc doc;
  doc.SetSmiVersion(kSmiV2);
  auto *identity =
      Add<CModuleIdentityComponent>(doc, doc.GetTreeView()->GetRootItem(), kKindModuleIdentity, "mi");
  // Midnight is chosen so that the date is saved without a time, which is the text the replacement
  // below searches for.
  identity->SetLastUpdated(COleDateTime(2024, 2, 29, 0, 0, 0));
  auto rev = std::make_unique<CRevisionItem>();
  rev->SetDate(COleDateTime(1999, 12, 31, 0, 0, 0));
  identity->AddRevisionItem(std::move(rev));
  const std::filesystem::path first = env.Path("dates.frgx");
  ASSERT_NE(SaveAndLoad(doc, first), nullptr);
  std::string bytes = ReadFile(first);
  for (const char *from : {"last_modified=\"2024-02-29\"", "date=\"1999-12-31\""}) {
    const size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    // Keeps the attribute name with its equals sign and opening quote and swaps the rest:
    // date="1999-12-31" becomes date="garbage".
    const std::string to = std::string(from).substr(0, std::string(from).find('"') + 1) + "garbage\"";
    bytes.replace(at, std::strlen(from), to);
  }
  {
    // The stream lives in its own block so that it is closed, and its bytes are written out,
    // before the file is loaded.
    std::ofstream out(first, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  auto read = std::make_unique<CForgeDoc>();
  ASSERT_EQ(LoadDocumentXml(*read, first.string()), 1);
  const std::filesystem::path second = env.Path("dates-again.frgx");
  std::unique_ptr<CForgeDoc> again = SaveAndLoad(*read, second);
  ASSERT_NE(again, nullptr);
  // The first document shows that the reader marks the dates as invalid, the second that the
  // writer stores them in a form that reads back as invalid and not as empty.
  for (CForgeDoc *d : {read.get(), again.get()}) {
    const ComponentTree &t = *d->GetTreeView();
    auto *mi = ComponentAs<CModuleIdentityComponent>(t.GetTreeItemComponent(t.FindItemByName("mi")));
    ASSERT_NE(mi, nullptr);
    EXPECT_EQ(mi->GetLastUpdated().GetStatus(), COleDateTime::kInvalid);
    EXPECT_EQ(mi->GetRevisionItem(0)->GetDate().GetStatus(), COleDateTime::kInvalid);
  }
}

TEST(DocumentXml, FailedSaveLeavesTheOldFileAndTheModifiedMark) {
  kxtest::TempEnvironment env;
  CForgeDoc doc;
  doc.SetSmiVersion(kSmiV2);
  std::filesystem::path path = env.Path("old.frgx");
  WriteFile(path, "old contents");
  (void)Add<CTypeAssignmentComponent>(doc, doc.GetTreeView()->GetTaFolder(), kKindTypeAssignment, "T");
  // Set before the child process starts, since the check made there needs a mark that a successful
  // save would have cleared. The child answers 0 only if the save returned 0 and the mark is still
  // set.
  doc.SetModifiedFlag(true);
  // A write that fails as on a full disk (a child with a file-size limit).
  EXPECT_EQ(kxtest::InChildWithFileSizeLimit(
                4, [&] { return SaveDocumentXml(doc, path.string()) == 0 && doc.IsModified() ? 0 : 1; }),
            0);
  // The old bytes must be whole, so the writer may not empty or overwrite the target before the
  // new contents have been written completely.
  EXPECT_EQ(ReadFile(path), "old contents");
  // A folder that does not exist fails the same way.
  EXPECT_EQ(SaveDocumentXml(doc, env.Path("no/such/folder.frgx").string()), 0);
}

}  // namespace
}  // namespace forge
