// The broken-module record in a document's XML: what loads and what fails.
#include <gtest/gtest.h>

#include <string>

#include "forgefiles/XmlDocument.h"
#include "forgemodel/BrokenMibInfo.h"
#include "forgemodel/ForgeDocument.h"

namespace forge {
namespace {

std::string Document(const std::string &broken) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<forge_doc converted_to_smiv2=\"false\" name_prefix=\"\" version=\"8\">" +
         broken +
         "<component_node comment_above=\"\" comment_below=\"\" creation_type=\"0\" flags=\"0\" form_view=\"1\" "
         "indent=\"0\" key=\"0\" module_name=\"X-MIB\" name=\"\" no_of_childs=\"4294967295\" oid=\"\" type=\"1\">"
         "<revisions revision_count=\"0\" start_revision_number=\"0\"/><mib_tree_componenet smi_version=\"1\"/>"
         "</component_node></forge_doc>\n";
}

TEST(BrokenRecordXml, WhatTheElementMayHold) {
  struct Case {
    const char *what;
    std::string element;
    int loads;
    int records;
  } cases[] = {
      {"empty", "<broken_mib_info/>", 1, 0},
      {"one type", "<broken_mib_info><smi_type_pdu type=\"1\" name=\"DisplayString\" thread_id=\"77\"/></broken_mib_info>",
       1, 1},
      {"same name twice",
       "<broken_mib_info><smi_type_pdu type=\"1\" name=\"A\" thread_id=\"1\"/>"
       "<smi_type_pdu type=\"1\" name=\"A\" thread_id=\"2\"/></broken_mib_info>",
       1, 1},
      {"other children ignored",
       "<broken_mib_info><note text=\"x\"/><smi_type_pdu type=\"1\" name=\"B\" thread_id=\"3\"/></broken_mib_info>", 1,
       1},
      {"an unlinked record", "<broken_mib_info><smi_type_pdu type=\"2\" name=\"n\" thread_id=\"1\"/></broken_mib_info>",
       0, 0},
      {"an unknown kind", "<broken_mib_info><smi_type_pdu type=\"3\" name=\"n\" thread_id=\"1\"/></broken_mib_info>", 0,
       0},
      {"no name", "<broken_mib_info><smi_type_pdu type=\"1\" thread_id=\"1\"/></broken_mib_info>", 0, 0},
      {"no thread", "<broken_mib_info><smi_type_pdu type=\"1\" name=\"n\"/></broken_mib_info>", 0, 0},
      {"no kind", "<broken_mib_info><smi_type_pdu name=\"n\" thread_id=\"1\"/></broken_mib_info>", 0, 0},
  };
  for (const Case &c : cases) {
    CForgeDoc doc;
    EXPECT_EQ(ReadDocumentXmlBytes(doc, Document(c.element)), c.loads) << c.what;
    if (c.loads != 1) continue;
    ASSERT_NE(doc.GetBrokenInfo(), nullptr) << c.what;
    EXPECT_EQ(doc.GetBrokenInfo()->GetRecordCount(), c.records) << c.what;
    // An empty record asks for no repair.
    EXPECT_EQ(doc.GetBrokenInfo()->HasBrokenItems(), c.records != 0 ? 1 : 0) << c.what;
  }
  CForgeDoc twice;
  ASSERT_EQ(ReadDocumentXmlBytes(twice, Document(cases[2].element)), 1);
  EXPECT_EQ(twice.GetBrokenInfo()->GetRecord("A")->GetThreadId(), 2u);
}

TEST(BrokenRecordXml, AnEmptyRecordIsWrittenAndReadBack) {
  CForgeDoc doc;
  ASSERT_EQ(ReadDocumentXmlBytes(doc, Document("<broken_mib_info/>")), 1);
  std::string bytes;
  ASSERT_EQ(WriteDocumentXmlBytes(doc, &bytes), 1);
  EXPECT_NE(bytes.find("<broken_mib_info/>"), std::string::npos) << bytes;
  CForgeDoc again;
  ASSERT_EQ(ReadDocumentXmlBytes(again, bytes), 1);
  ASSERT_NE(again.GetBrokenInfo(), nullptr);
  EXPECT_EQ(again.GetBrokenInfo()->HasBrokenItems(), 0);
}

}  // namespace
}  // namespace forge
