// The main window's snapshot files: saving the last log after a walk of
// snmpd's system group as ".asfx" (xmllint) or as a byte-for-byte ".asf",
// loading either back into the results, a walk stopping a load, and damaged
// ".asf" files refused without reading past their end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "common/RegistryIniFile.h"
#include "common/VantageServices.h"
#include "kxqt/Commands.h"
#include "main/AgentSnapshotLoad.h"
#include "main/Vantage.h"
#include "platform/registry.h"
#include "preferences/PreferencesDlg.h"
#include "snapshot/AgentSnapshotFile.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"
#include "vantagegui/TaskMessages.h"
#include "window_support.h"

namespace {

using namespace wintest;

const std::vector<std::pair<std::string, uint32_t>> kSystem = {
    {"iso", 1}, {"org", 3}, {"dod", 6}, {"internet", 1}, {"mgmt", 2}, {"mib-2", 1}, {"system", 1}};

std::string Bytes(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// An ".asf" file of count bindings sysDescr.N = "value N" (N from 1).
std::string AsfOf(uint32_t count, const std::string &address = "192.0.2.7") {
  std::vector<BYTE> out = AsfHeader(count, 45000.5, 45000.75, address);
  for (uint32_t i = 1; i <= count; ++i) {
    smiUINT32 ids[] = {1, 3, 6, 1, 2, 1, 1, 1, i};
    smiOID oid{9, ids};
    std::string text = "value " + std::to_string(i);
    smiVALUE value{};
    value.syntax = SNMP_SYNTAX_OCTETS;
    value.value.string = {static_cast<smiUINT32>(text.size()), reinterpret_cast<smiLPBYTE>(text.data())};
    AppendAsfRecord(out, oid, value);
  }
  const std::vector<BYTE> trailer = AsfClosingRecord();
  out.insert(out.end(), trailer.begin(), trailer.end());
  return {out.begin(), out.end()};
}

std::vector<std::string> OidsOf(const TAgentSnapshotSide &side) {
  std::vector<std::string> oids;
  for (const auto &r : side.list) {
    std::string text;
    for (smiUINT32 i = 0; i < r->m_Oid.len; ++i) text += (i ? "." : "") + std::to_string(r->m_Oid.ptr[i]);
    oids.push_back(text);
  }
  return oids;
}

class AgentSnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saving in the old format asks nothing while the notice is off.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Korinex\\Vantage\\2.0\\Preferences\\AuthPriv", 0,
                             nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD off = 0;
    EXPECT_EQ(RegSetValueEx(key, "EnableOldFileFormatNotification", 0, REG_DWORD,
                            reinterpret_cast<const BYTE *>(&off), sizeof off),
              ERROR_SUCCESS);
    RegCloseKey(key);
    SetFileDialogRunner([this](TFileDialogComponent &dialog, QWidget *, bool) {
      if (files_.empty()) return false;
      dialog.FileName = QString::fromStdString(files_.front());
      files_.erase(files_.begin());
      return true;
    });
  }
  void TearDown() override { SetFileDialogRunner(nullptr); }

  // Message boxes are recorded by their text.
  void Record(TZormVT32 &w) {
    w.SetDialogRunner([this](const kx::qt::TaskDialogSpec &spec) {
      // Only the error and information boxes; start-up questions are not the test's.
      if (spec.title != QStringLiteral("Error") && spec.title != QStringLiteral("Information"))
        return int(kx::qt::IDCANCEL);
      messages_.push_back(spec.content.isEmpty() ? spec.mainInstruction.toStdString()
                                                 : spec.content.toStdString());
      return int(kx::qt::IDOK);
    });
  }
  void WalkSystem(TZormVT32 &w) {
    UseAgent(w, "127.0.0.1", Agent::Get()->Port(), SPV_SNMPv2c);
    ASSERT_TRUE(Contact(w));
    w.ClearQueryResults();
    w.InsertTreePath(kSystem);
    ASSERT_TRUE(Walk(w));
  }
  std::string Path(const char *name) { return env_.Path(name).string(); }

  kxtest::TempEnvironment env_;
  std::vector<std::string> files_;
  std::vector<std::string> messages_;
};

TEST_F(AgentSnapshotTest, FreshStartHasNothingToSave) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  Record(v.Window());
  files_ = {Path("never.asfx")};
  v.Window().Commands().Execute(cmFileSave);
  EXPECT_EQ(messages_, std::vector<std::string>{"Nothing to save."});
  EXPECT_FALSE(fs::exists(Path("never.asfx")));
}

// After a walk of "system": ".asf" (any case) is the log byte for byte, ".asfx"
// passes xmllint and holds the walk's bindings; both load back to the same
// lines, and ".asfx" -> load -> ".asf" -> load gives them again.
TEST_F(AgentSnapshotTest, SaveAfterAWalkAndLoadBackInBothFormats) {
  REQUIRE_SNMPD();
  KXTEST_REQUIRE_TOOL("xmllint");
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  Record(w);
  WalkSystem(w);
  const std::vector<std::string> walked = PaneOids(w.ResultsText());
  ASSERT_GT(walked.size(), 3u);
  const std::string log = w.LogLastQueryFile();
  ASSERT_TRUE(fs::exists(log));
  // The log holds the walk's bindings, then those of the last answer past
  // the walk's end.
  TAgentSnapshotSide logged;
  ASSERT_TRUE(LoadFileBinary(log, logged).ok);
  const std::vector<std::string> loggedOids = OidsOf(logged);
  ASSERT_GE(loggedOids.size(), walked.size());
  EXPECT_TRUE(std::equal(walked.begin(), walked.end(), loggedOids.begin()));

  for (const char *name : {"walk.asf", "WALK2.ASF"}) {
    files_ = {Path(name)};
    w.Commands().Execute(cmFileSave);
    EXPECT_EQ(Bytes(Path(name)), Bytes(log)) << name;
  }
  files_ = {Path("walk.asfx")};
  w.Commands().Execute(cmFileSave);
  EXPECT_TRUE(messages_.empty()) << messages_.front();
  // A file that cannot be written is reported, not passed over.
  const std::string unwritable = Path("walk.asf") + "/inside.asfx";
  files_ = {unwritable};
  w.Commands().Execute(cmFileSave);
  EXPECT_EQ(messages_, std::vector<std::string>{"Error saving file " + unwritable + "."});
  messages_.clear();
  std::string out;
  EXPECT_EQ(kxtest::RunCommand({"xmllint", "--noout", Path("walk.asfx")}, 30000, &out), 0) << out;
  TAgentSnapshotSide side;
  ASSERT_TRUE(LoadAgentSnapshotXml(Path("walk.asfx"), side));
  EXPECT_EQ(OidsOf(side), loggedOids);
  EXPECT_EQ(side.agentAddress, "127.0.0.1");

  ASSERT_TRUE(w.LoadAgentSnapshotXml(Path("walk.asfx")));
  std::string text = w.ResultsText();
  EXPECT_EQ(text.rfind(kSnapshotStartedLine, 0), 0u) << text;
  EXPECT_TRUE(Contains(text, "File name: " + Path("walk.asfx")));
  EXPECT_TRUE(Contains(text, "Agent address: 127.0.0.1"));
  EXPECT_TRUE(Contains(text, std::string(kSnapshotFinishedLine) + "\n"));
  EXPECT_EQ(PaneOids(text), loggedOids);
  EXPECT_EQ(w.VantageState(), VTS_NOT_CONTACTED);
  EXPECT_TRUE(Contains(Status(w), "Agent snapshot file " + Path("walk.asfx") + " loaded."));

  // The loaded XML file is now the last log: saved as ".asf" and loaded again.
  files_ = {Path("again.asf")};
  w.Commands().Execute(cmFileSave);
  w.LoadAgentSnapshotBinary(Path("again.asf"));
  EXPECT_TRUE(messages_.empty()) << messages_.front();
  EXPECT_EQ(PaneOids(w.ResultsText()), loggedOids);
  EXPECT_TRUE(Contains(w.ResultsText(), "Agent address: 127.0.0.1"));
  TAgentSnapshotSide again;
  ASSERT_TRUE(LoadFileBinary(Path("again.asf"), again).ok);
  EXPECT_EQ(OidsOf(again), loggedOids);
}

// The open dialog path: an ".asfx" loads and becomes the last log; an
// ".asf" meets the old-format notice (this version refuses to open the old
// format there) and loads nothing; Cancel changes nothing; a missing file
// cannot be opened.
TEST_F(AgentSnapshotTest, LoadCommandThroughTheOpenDialog) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  Record(w);
  Write(Path("three.asf"), AsfOf(3));
  TAgentSnapshotSide side;
  ASSERT_TRUE(LoadFileBinary(Path("three.asf"), side).ok);
  ASSERT_TRUE(SaveAgentSnapshotXml(Path("three.asfx"), side));
  // The old-format notice is a modal box of its own: answered when it shows.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) d->done(kx::qt::IDOK);
  });
  closer.start(20);
  files_ = {Path("three.asfx")};
  w.Commands().Execute(cmFileLoad);
  EXPECT_EQ(PaneOids(w.ResultsText()).size(), 3u) << w.ResultsText();
  const std::string last = w.LogLastQueryFile();
  TAgentSnapshotSide logged;
  ASSERT_TRUE(LoadFileBinary(last, logged).ok);
  EXPECT_EQ(OidsOf(logged), OidsOf(side));

  w.ClearQueryResults();
  files_ = {Path("three.asf")};
  w.Commands().Execute(cmFileLoad);
  EXPECT_EQ(PaneOids(w.ResultsText()).size(), 0u);
  EXPECT_EQ(w.LogLastQueryFile(), last);

  files_.clear();
  w.Commands().Execute(cmFileLoad);
  EXPECT_EQ(w.ResultsText(), "");
  EXPECT_EQ(w.LogLastQueryFile(), last);

  files_ = {Path("missing.asfx")};
  w.Commands().Execute(cmFileLoad);
  EXPECT_EQ(messages_, std::vector<std::string>{"Can not open file " + Path("missing.asfx") + "."});
}

TEST_F(AgentSnapshotTest, ZeroObjectsLoadAndBecomeTheLastLog) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  Record(w);
  Write(Path("empty.asf"), AsfOf(0));
  w.LoadAgentSnapshotBinary(Path("empty.asf"));
  const std::string text = w.ResultsText();
  EXPECT_EQ(text.rfind(kSnapshotStartedLine, 0), 0u);
  EXPECT_TRUE(Contains(text, "Objects : 0\n"));
  EXPECT_TRUE(Contains(text, kSnapshotFinishedLine));
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(Bytes(w.LogLastQueryFile()), Bytes(Path("empty.asf")));
  EXPECT_EQ(fs::path(w.LogLastQueryFile()).filename().string().rfind("m6walk", 0), 0u);
}

// Saving the last log as ".asf" over an earlier file that cannot be written
// whole (a full disk: here a file-size limit that stops the write after 64
// bytes) says so and keeps the earlier file as it was, with nothing beside it.
TEST_F(AgentSnapshotTest, AFailedAsfSaveKeepsTheEarlierFile) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  Record(w);
  const fs::path folder = env_.Path("saved");
  ASSERT_TRUE(fs::create_directory(folder));
  Write(Path("fifty.asf"), AsfOf(50));
  w.LoadAgentSnapshotBinary(Path("fifty.asf"));
  ASSERT_EQ(Bytes(w.LogLastQueryFile()), Bytes(Path("fifty.asf")));
  const std::string earlier = (folder / "earlier.asf").string();
  Write(earlier, AsfOf(3));
  const std::string before = Bytes(earlier);
  files_ = {earlier};
  {
    kxtest::ScopedFileSizeLimit limit(64);
    w.Commands().Execute(cmFileSave);
  }
  EXPECT_EQ(messages_, std::vector<std::string>{"Error saving file " + earlier + "."});
  EXPECT_TRUE(Bytes(earlier) == before) << Bytes(earlier).size() << " bytes instead of " << before.size();
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  // Once the disk has room the same save replaces it.
  messages_.clear();
  files_ = {earlier};
  w.Commands().Execute(cmFileSave);
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(Bytes(earlier) == Bytes(Path("fifty.asf")));
}

// Damaged files: the message names the file, the bindings before the damage
// stay shown, and the file does not become the last log. Lengths past the
// end of the file and counts that wrap in 32 bits are refused.
TEST_F(AgentSnapshotTest, DamagedFilesAreCorruptedAndNeverBecomeTheLastLog) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  Record(w);
  const std::string good = AsfOf(3);
  const size_t second = kAsfHeaderSize + kAsfRecordSize + 9 * 4 + 7;  // "value 1" is 7 bytes
  auto put32 = [](std::string &b, size_t at, uint32_t v) { memcpy(&b[at], &v, 4); };
  struct Case {
    const char *what;
    std::function<void(std::string &)> damage;
    std::string message;  // after the file name
    size_t shown;         // bindings left in the results
  };
  const Case cases[] = {
      {"cut in the header", [](std::string &b) { b.resize(200); }, "Error reading file ", 0},
      {"header mark", [&](std::string &b) { put32(b, 0, 1); }, " is corrupted.", 0},
      {"header version", [&](std::string &b) { put32(b, 4, 2); }, "Bad file version ", 0},
      {"signature", [](std::string &b) { b[9] = 'X'; }, "Bad file signature ", 0},
      {"cut in the second record", [&](std::string &b) { b.resize(second + 30); }, " is corrupted.", 1},
      {"second record's mark", [&](std::string &b) { put32(b, second + 64, 0); }, " is corrupted.", 1},
      {"value length past the end",
       [&](std::string &b) { put32(b, second + 40, 0x7FFFFFFF), put32(b, second + 44, 0x7FFFFFFF); },
       " is corrupted.", 1},
      {"OID count wraps to its byte count",
       [&](std::string &b) { put32(b, second + 4, 0x40000002), put32(b, second + 8, 8); }, " is corrupted.",
       1},
      {"count above the records", [&](std::string &b) { put32(b, 36, 1000000); }, " is corrupted.", 3},
      {"trailer version", [&](std::string &b) { put32(b, b.size() - kAsfTrailerSize + 4, 7); },
       "Bad file version ", 3},
      {"trailer cut", [](std::string &b) { b.resize(b.size() - 4); }, "Error reading file ", 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    c.damage(bytes);
    const std::string path = Path("bad.asf");
    Write(path, bytes);
    const std::string last = w.LogLastQueryFile();
    messages_.clear();
    w.ClearQueryResults();
    w.LoadAgentSnapshotBinary(path);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find(path), std::string::npos) << messages_[0];
    EXPECT_NE(messages_[0].find(c.message), std::string::npos) << messages_[0];
    EXPECT_EQ(PaneOids(w.ResultsText()).size(), c.shown) << w.ResultsText();
    EXPECT_EQ(w.LogLastQueryFile(), last);
    EXPECT_EQ(w.VantageState(), VTS_NOT_CONTACTED);
  }
}

// A walk started while a large file loads stops the load at once.
TEST_F(AgentSnapshotTest, AWalkStopsALoad) {
  REQUIRE_SNMPD();
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  Record(w);
  UseAgent(w, "127.0.0.1", Agent::Get()->Port(), SPV_SNMPv2c);
  ASSERT_TRUE(Contact(w));
  w.InsertTreePath(kSystem);
  Write(Path("big.asf"), AsfOf(5000));
  // The walk starts while the load lets events run (the 16th binding).
  bool walked = false;
  QTimer::singleShot(0, [&] {
    walked = true;
    w.SpeedButtonQueryClick();
  });
  w.LoadAgentSnapshotBinary(Path("big.asf"));
  ASSERT_TRUE(walked);
  // The load left the state to the walk and did not finish.
  EXPECT_NE(w.VantageState(), VTS_NOT_CONTACTED);
  EXPECT_FALSE(Contains(Status(w), "loaded."));
  ASSERT_TRUE(RunUntil([&] { return w.VantageState() != VTS_BROWSING; }, 60000));
  const std::string text = w.ResultsText();
  EXPECT_FALSE(Contains(text, kSnapshotFinishedLine));
  EXPECT_FALSE(Contains(text, "value 5000"));
  EXPECT_TRUE(Contains(text, "***** SNMP QUERY FINISHED *****"));
  // The walk's log is the last log, never the stopped file.
  EXPECT_NE(Bytes(w.LogLastQueryFile()), Bytes(Path("big.asf")));
}

// The XML reader: a wrong count still shows every object, an unreadable
// object among good ones is skipped, and a document that is not a snapshot
// is refused with nothing shown.
TEST_F(AgentSnapshotTest, XmlFilesWithWrongCountsAndBadObjects) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  Record(w);
  TAgentSnapshotSide side;
  Write(Path("two.asf"), AsfOf(2));
  ASSERT_TRUE(LoadFileBinary(Path("two.asf"), side).ok);
  ASSERT_TRUE(SaveAgentSnapshotXml(Path("two.asfx"), side));
  std::string xml = Bytes(Path("two.asfx"));
  const auto count = xml.find("<number_of_objects>2<");
  ASSERT_NE(count, std::string::npos) << xml;
  xml.replace(count, 21, "<number_of_objects>9<");
  const auto objectsEnd = xml.find("</objects>");
  ASSERT_NE(objectsEnd, std::string::npos);
  // An object without a readable OID is dropped; one whose "int32" text is
  // no number is kept as 0 (dropped, the next save lost it).
  xml.insert(
      objectsEnd,
      "<object idx=\"3\"><vb oid=\"not an oid\" syntax=\"int32\">x</vb></object><other/>"
      "<object idx=\"4\"><vb oid=\"1.3.6.1.2.1.1.7.0\" syntax=\"int32\">abc</vb></object>"
      "<object idx=\"5\"><vb oid=\"1.3.6.1.2.1.1.8.0\" syntax=\"int32\">99999999999999999999</vb></object>");
  Write(Path("odd.asfx"), xml);
  ASSERT_TRUE(w.LoadAgentSnapshotXml(Path("odd.asfx")));
  EXPECT_EQ(PaneOids(w.ResultsText()).size(), 4u) << w.ResultsText();
  EXPECT_TRUE(Contains(w.ResultsText(), "1.3.6.1.2.1.1.7.0")) << w.ResultsText();
  EXPECT_TRUE(Contains(w.ResultsText(), "1.3.6.1.2.1.1.8.0")) << w.ResultsText();
  EXPECT_TRUE(Contains(w.ResultsText(), "Objects : 9\n"));

  // The shared file readers' errors (an unreadable object of a bindings
  // file, say) come as error boxes over the window: they reached standard
  // error only, and the object was dropped unsaid.
  messages_.clear();
  MainWindowServices().ShowError("Error reading object from XML file.");
  EXPECT_EQ(messages_, std::vector<std::string>{"Error reading object from XML file."});

  Write(Path("other.asfx"),
        "<korinex_vantage_agent_snapshot version=\"1.1\"><general/></korinex_vantage_agent_snapshot>");
  w.ClearQueryResults();
  EXPECT_FALSE(w.LoadAgentSnapshotXml(Path("other.asfx")));
  EXPECT_EQ(w.ResultsText(), "");
}

}  // namespace
