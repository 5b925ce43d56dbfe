// The properties dialog's rules: the caption's modified mark, delete and
// moves (also by dragging), saving and loading in both formats with the
// messages of failures, and the default and factory sets.
#include <fstream>

#include "common/ValueRendering.h"
#include "infoquery/InfoProperties.h"
#include "infoquery/QuerySetFiles.h"
#include "query_fixture.h"

namespace {

namespace fs = std::filesystem;

class InfoProperties : public qtest::QueryTest {
 protected:
  // The start texts of the entries, in order.
  static std::vector<std::string> Starts(const TInfoPropertiesModel &m) {
    std::vector<std::string> out;
    for (int i = 0; i < m.Count(); ++i) out.push_back(OidToText(m.Entry(i)->m_StartOid));
    return out;
  }
  void Fill(TInfoPropertiesModel &m, int n) {
    for (int i = 1; i <= n; ++i) ASSERT_TRUE(m.Add(kQuerySubtree, "1.3.6." + std::to_string(i), "", nullptr));
    m.SetModified(false);
  }
};

TEST_F(InfoProperties, CaptionShowsFileAndModifiedMark) {
  TInfoPropertiesModel m;
  EXPECT_EQ(m.Caption(), "Info Window Properties");
  EXPECT_FALSE(m.AskSaveOnClose());
  ASSERT_TRUE(m.Add(kQuerySingleObject, "1.3.6.1.2.1.1.5.0", "", nullptr));
  EXPECT_EQ(m.Caption(), "Info Window Properties *");
  EXPECT_TRUE(m.AskSaveOnClose());
  ASSERT_EQ(m.Save(env_.Path("Sets.MQS").string()), "");
  const std::string lowered = QuerySetFileName(env_.Path("Sets.MQS").string());
  EXPECT_EQ(m.FileName(), lowered);
  EXPECT_TRUE(fs::exists(lowered));
  EXPECT_EQ(m.Caption(), "Info Window Properties - " + lowered);
  // An XML save leaves the file name empty.
  ASSERT_TRUE(m.Add(kQuerySubtree, "1.3.6.1.2.1.1", "", nullptr));
  ASSERT_EQ(m.Save(env_.Path("x.mqsx").string()), "");
  EXPECT_EQ(m.FileName(), "");
  EXPECT_FALSE(m.Modified());
}

// A typed OID is taken whole or refused with the text named: the engine's
// parser would stop at a blank or a letter and query another subtree.
TEST_F(InfoProperties, TypedOidsAreTakenWholeOrRefused) {
  TInfoPropertiesModel m;
  const struct {
    const char *start, *range;
    const char *refused;  // the text the message names; null: taken
  } cases[] = {
      {"1.3.6.1.2.1.1.5.0", "", nullptr},
      {"1.3.6.1.2.1.2.2.1.10", "1.3.6.1.2.1.2.2.1.16", nullptr},
      {"1.3.6.1.2.1.1 5", "", "1.3.6.1.2.1.1 5"},
      {"1.3.6.1.2.1.1.5.0x", "", "1.3.6.1.2.1.1.5.0x"},
      {"-1.3", "", "-1.3"},
      {"1.3.6.1.2.1.2.2.1.10", "1.3.6.1.2.1.2.2.1.16 7", "1.3.6.1.2.1.2.2.1.16 7"},
      {"1.3.6.1.2.1.1.4294967296", "", "1.3.6.1.2.1.1.4294967296"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.start);
    const DWORD kind = *c.range ? kQueryRange : kQuerySubtree;
    const int before = m.Count();
    const std::string error = TInfoPropertiesModel::OidTextError(c.start, c.range);
    if (!c.refused) {
      EXPECT_EQ(error, "");
      ASSERT_TRUE(m.Add(kind, c.start, c.range, nullptr));
      EXPECT_EQ(Starts(m).back(), c.start);
      ASSERT_TRUE(m.Edit(before, kind, c.start, c.range, nullptr));
      continue;
    }
    EXPECT_EQ(error.rfind("\"" + std::string(c.refused) + "\" is not a valid", 0), 0u) << error;
    EXPECT_FALSE(m.Add(kind, c.start, c.range, nullptr));
    EXPECT_EQ(m.Count(), before);
    EXPECT_FALSE(m.Edit(0, kind, c.start, c.range, nullptr));
    EXPECT_EQ(Starts(m).front(), "1.3.6.1.2.1.1.5.0");
  }
}

TEST_F(InfoProperties, DeleteAndMoves) {
  TInfoPropertiesModel m;
  Fill(m, 4);
  EXPECT_FALSE(m.MoveUp(0));
  EXPECT_FALSE(m.MoveDown(3));
  EXPECT_FALSE(m.Modified());
  ASSERT_TRUE(m.MoveDown(0));
  EXPECT_EQ(Starts(m), (std::vector<std::string>{"1.3.6.2", "1.3.6.1", "1.3.6.3", "1.3.6.4"}));
  EXPECT_TRUE(m.Modified());
  // Dropping on the upper half of the next entry changes nothing; on the
  // lower half of the one after it moves the entry down two places.
  m.SetModified(false);
  EXPECT_EQ(m.MoveTo(0, 1, true), 0);
  EXPECT_FALSE(m.Modified());
  EXPECT_EQ(m.MoveTo(0, 2, false), 2);
  EXPECT_EQ(Starts(m), (std::vector<std::string>{"1.3.6.1", "1.3.6.3", "1.3.6.2", "1.3.6.4"}));
  EXPECT_EQ(m.MoveTo(3, 0, true), 0);
  EXPECT_EQ(Starts(m).front(), "1.3.6.4");
  EXPECT_EQ(m.Delete(3), 2);  // the last: the new last is selected
  EXPECT_EQ(m.Delete(0), 0);
  EXPECT_EQ(m.Count(), 2);
  EXPECT_EQ(m.Delete(1), 0);
  EXPECT_EQ(m.Delete(0), -1);
  EXPECT_EQ(m.Delete(0), -1);
}

TEST_F(InfoProperties, EditKeepsOrReplacesInstances) {
  TInfoPropertiesModel m;
  TStringList instances;
  instances.Add("1");
  instances.Add("2");
  ASSERT_TRUE(m.Add(kQueryTableIndexes, "1.3.6.1.2.1.2.2.1.2", "", &instances));
  EXPECT_EQ(m.Entry(0)->m_sIndexPrefix, "1.3.6.1.2.1.2.2.1.2");
  // Editing to kind 3 with a range text: the range is not taken.
  ASSERT_TRUE(m.Edit(0, kQuerySubtree, "1.3.6.1.2.1.2.2.1.7", "1.3.6.1.9", nullptr));
  EXPECT_EQ(OidToText(m.Entry(0)->m_StopOid), "1.3.6.1.2.1.2.2.1.8");
  TStringList three;
  three.Add("3");
  ASSERT_TRUE(m.Edit(0, kQueryIndexesRange, "1.3.6.1.2.1.2.2.1.7", "1.3.6.1.2.1.2.2.1.9", &three));
  ASSERT_EQ(m.Entry(0)->m_Indexes->Count(), 1);
  EXPECT_EQ((*m.Entry(0)->m_Indexes)[0], "3");
  EXPECT_EQ(OidToText(m.Entry(0)->m_StopOid), "1.3.6.1.2.1.2.2.1.9");
  EXPECT_FALSE(m.Edit(5, kQuerySubtree, "1.3", "", nullptr));
}

TEST_F(InfoProperties, LoadFailuresLeaveTheSet) {
  TInfoPropertiesModel m;
  Fill(m, 2);
  const std::string missing = env_.Path("missing.mqsx").string();
  EXPECT_EQ(m.Load(missing), "Can not open file " + missing + ".");
  const std::string bad = env_.Path("bad.mqs").string();
  std::ofstream(bad) << "short";
  EXPECT_EQ(m.Load(bad), "Error reading file " + bad + ".");
  const std::string notXml = env_.Path("bad.mqsx").string();
  std::ofstream(notXml) << "<x/>";
  EXPECT_EQ(m.Load(notXml), "Error loading file " + notXml + ".");
  EXPECT_EQ(m.Count(), 2);
  EXPECT_EQ(m.FileName(), "");
  // A binary file of zero records: an empty set and the file name.
  const std::string empty = env_.Path("empty.mqs").string();
  std::ofstream(empty, std::ios::binary) << WriteMqsBytes({});
  EXPECT_EQ(m.Load(empty), "");
  EXPECT_EQ(m.Count(), 0);
  EXPECT_EQ(m.FileName(), empty);
  EXPECT_EQ(m.Save(empty), "Nothing to save.");
}

TEST_F(InfoProperties, DefaultAndFactorySets) {
  TInfoPropertiesModel m;
  const std::string folder = env_.Path("info").string();
  fs::create_directories(folder);
  EXPECT_EQ(m.SetAsDefault(folder), "Nothing to save.");
  Fill(m, 2);
  ASSERT_EQ(m.SetAsDefault(folder), "");
  EXPECT_TRUE(fs::exists(folder + "/default.mqsx"));
  ASSERT_EQ(m.FactoryDefault(folder), "");
  EXPECT_FALSE(fs::exists(folder + "/default.mqsx"));
  EXPECT_EQ(m.Count(), 6);
  EXPECT_FALSE(m.Modified());
  fs::create_directories(folder + "/default.mqsx/x");
  EXPECT_EQ(m.FactoryDefault(folder), "Can not delete file " + folder + "/default.mqsx.");
  EXPECT_STREQ(TInfoPropertiesModel::KindText(9), "Not assigned");
}

}  // namespace
