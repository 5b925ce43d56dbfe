// The bindings and operations files: the binary form byte for byte and its
// refusals, the XML forms' round trips, wrong kinds, and the two imports.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "multi/MultiBindingsFiles.h"
#include "multi/OperationsFiles.h"
#include "multi_test_support.h"
#include "platform/folders.h"
#include "query/AgentProfile.h"
#include "testsupport/source_tree.h"

using namespace multitest;

namespace {

// Binary mode keeps each byte as it is in the file. A file that cannot be opened gives an empty
// string and no error, so a test that depends on the file checks for it first.
std::string ReadAll(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Opening replaces whatever the file held. The stream closes when the function returns, so a
// reader called next sees all the bytes.
void WriteAll(const fs::path &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Three bindings of different kinds, as saved after a response error.
TVarBindList ThreeBindings() {
  std::vector<smiUINT32> arcs = {1, 3, 6, 1, 4, 1, 32473};
  return {Bind("1.3.6.1.2.1.1.4.0", Octets("ops")), Bind("1.3.6.1.2.1.1.2.0", OidValue(arcs)),
          Bind("1.3.6.1.2.1.1.7.0", Int(SNMP_SYNTAX_INT, 72))};
}

bool XmlLintOk(const fs::path &file) {
  // Without xmllint on the machine the check passes unseen, so a good result proves well-formed
  // XML only where the tool is installed.
  if (kxtest::FindTool("xmllint").empty()) return true;
  std::string out, err;
  // With --noout the tool only parses the file and prints no copy of it; exit code 0 means the XML
  // is well formed.
  return kxtest::RunCommand({"xmllint", "--noout", file.string()}, 20000, &out, &err) == 0;
}

}  // namespace

TEST(MvbFile, WrittenByteForByteAsTheGoldenFile) {
  // The error index comes before the error status here. They are given different values, 1 and 2,
  // so a swap would show in the header bytes and in the values read back.
  const std::string bytes = WriteMvbBytes(ThreeBindings(), 1, 2);
  const fs::path golden = kxtest::SourcePath("vantage/multi/tests/data/three_bindings.mvb");
  // The golden file is written only when it is missing and the variable is set; one that exists is
  // left alone. After a wanted change of format it must be deleted before the run that writes it
  // anew, and that run compares the bytes with themselves.
  if (!fs::exists(golden) && getenv("KX_WRITE_GOLDEN")) WriteAll(golden, bytes);
  ASSERT_TRUE(fs::exists(golden));
  EXPECT_EQ(bytes, ReadAll(golden));
  // Header: count 3, error index 1 at offset 40, error status 2 at 44.
  EXPECT_EQ(static_cast<uint8_t>(bytes[36]), 3);
  // Numbers are stored with the lowest byte first, so the first byte of each field is enough for a
  // value this small.
  EXPECT_EQ(static_cast<uint8_t>(bytes[40]), 1);
  EXPECT_EQ(static_cast<uint8_t>(bytes[44]), 2);
  const TMvbReadResult read = ReadMvbBytes(bytes);
  ASSERT_EQ(read.error, TMvbReadError::None);
  EXPECT_EQ(read.bindings, ThreeBindings());
  EXPECT_EQ(read.errorIndex, 1u);
  EXPECT_EQ(read.errorStatus, 2u);
}

TEST(MvbFile, EveryKindOfValueReadsBack) {
  std::vector<smiUINT32> arcs = {1, 3, 6, 1};
  // One binding for each kind of value, among them kinds where the syntax alone carries the
  // meaning. The first two have the same OID, so the reader must keep duplicates and their order.
  // Octets with a zero in them are built with an explicit length, because a plain literal would
  // end at the zero.
  const TVarBindList all = {
      Bind("1.3.6.1.2.1.1.1.0", Octets("")),
      Bind("1.3.6.1.2.1.1.1.0", Octets(std::string("\0\xff", 2))),
      Bind("1.3.6.1.2.1.4.20.1.1.1", Octets(std::string("\x7f\0\0\x01", 4), SNMP_SYNTAX_IPADDR)),
      Bind("1.3.6.1.2.1.1.2.0", OidValue(arcs)),
      Bind("1.3.6.1.2.1.2.2.1.10.1", Int(SNMP_SYNTAX_CNTR32, 0xFFFFFFFF)),
      Bind("1.3.6.1.2.1.2.2.1.5.1", Int(SNMP_SYNTAX_GAUGE32, 10)),
      Bind("1.3.6.1.2.1.1.3.0", Int(SNMP_SYNTAX_TIMETICKS, 12345)),
      Bind("1.3.6.1.2.1.31.1.1.1.6.1", Counter64(0x12345678, 0x9abcdef0)),
      Bind("1.3.6.1.4.1.1.1", Octets("op", SNMP_SYNTAX_OPAQUE)),
      Bind("1.3.6.1.4.1.1.2", Int(SNMP_SYNTAX_NULL, 0)),
      Bind("1.3.6.1.4.1.1.3", Int(SNMP_SYNTAX_NOSUCHINSTANCE, 0))};
  const std::string bytes = WriteMvbBytes(all, 0, 0);
  const TMvbReadResult read = ReadMvbBytes(bytes);
  ASSERT_EQ(read.error, TMvbReadError::None);
  // Compares syntax and content as well as the OIDs, so a value that came back under another
  // syntax would fail here.
  EXPECT_EQ(read.bindings, all);
  // The empty octet string: count and data size 0, no data after the record.
  EXPECT_EQ(read.bindings[0].Value().value.string.len, 0u);
}

TEST(MvbFile, HostileFilesAreRefusedAsATable) {
  const std::string good = WriteMvbBytes(ThreeBindings(), 0, 0);
  // Takes the bytes by value, so the good file stays whole for the next case, and calls can be
  // nested to damage two fields at once. The lowest byte goes first: 1000000 is 0x000F4240 and is
  // written as 40 42 0F 00.
  auto put32 = [](std::string bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return bytes;
  };
  // As the cases below use it, a record has its mark at 0, the OID's count and size at 4 and 8,
  // the syntax at 12, and the value's count and size at 40 and 44.
  const size_t record1 = kMvbHeaderSize;  // first record: 10 arcs of sysContact.0 plus 3 octets
  struct Case {
    const char *what;
    // Where a case changes a count and its size together, the two agree and the length itself has
    // to be refused. An OID count of 0x40000000 at 4 bytes each is 2^32, which wraps to 0 in 32
    // bits and would match the size 0 written beside it, so a product taken in 32 bits would let
    // it through.
    std::string bytes;
    // A wrong version or signature has an error of its own, and the version is checked in the
    // trailer as well as in the header. All other damage counts as corrupted.
    TMvbReadError error;
  } cases[] = {
      {"empty", "", TMvbReadError::Corrupted},
      {"short header", good.substr(0, 30), TMvbReadError::Corrupted},
      {"cut after the second record", good.substr(0, good.size() - 12 - 56 - 40), TMvbReadError::Corrupted},
      {"cut in the trailer", good.substr(0, good.size() - 4), TMvbReadError::Corrupted},
      {"count larger than the file", put32(good, 36, 1000000), TMvbReadError::Corrupted},
      {"count one too many", put32(good, 36, 4), TMvbReadError::Corrupted},
      {"OID size disagrees with its count", put32(good, record1 + 8, 44), TMvbReadError::Corrupted},
      {"huge OID count", put32(put32(good, record1 + 4, 0x40000000), record1 + 8, 0),
       TMvbReadError::Corrupted},
      {"value size disagrees with its count", put32(good, record1 + 44, 2), TMvbReadError::Corrupted},
      {"value larger than the file", put32(put32(good, record1 + 40, 9000), record1 + 44, 9000),
       TMvbReadError::Corrupted},
      {"value of 10240 bytes", put32(put32(good, record1 + 40, 10240), record1 + 44, 10240),
       TMvbReadError::Corrupted},
      {"unknown syntax", put32(good, record1 + 12, 99), TMvbReadError::Corrupted},
      {"record mark", put32(good, record1, 0), TMvbReadError::Corrupted},
      {"version", put32(good, 4, 2), TMvbReadError::BadVersion},
      {"trailer version", put32(good, good.size() - 8, 2), TMvbReadError::BadVersion},
      {"signature", put32(good, 8, 0x41414141), TMvbReadError::BadSignature},
  };
  for (const Case &c : cases) {
    const TMvbReadResult r = ReadMvbBytes(c.bytes);
    EXPECT_EQ(r.error, c.error) << c.what;
    // A refused file hands over nothing, even when part of it could be read. With a count of 4 the
    // three real records are intact, and still none of them comes back.
    EXPECT_TRUE(r.bindings.empty()) << c.what;
  }
  EXPECT_EQ(MvbReadErrorText(TMvbReadError::Corrupted, "a.mvb"), "File a.mvb is corrupted.");
  EXPECT_EQ(MvbReadErrorText(TMvbReadError::BadVersion, "a.mvb"), "Bad file version a.mvb.");
  EXPECT_EQ(MvbReadErrorText(TMvbReadError::BadSignature, "a.mvb"), "Bad file signature a.mvb.");
}

TEST(MvbxFile, RoundTripWithAgentPduAndTrapFields) {
  TAgentProfile agent;
  agent.sFAgentAddress = "127.0.0.1";
  agent.dwFAgentSnmpPort = 16161;
  agent.dwFSnmpProtocolVersion = SPV_SNMPv1;
  agent.sFCommunity = "secretcommunity";
  TMvbxContent content;
  // 164 is the type of a v1 trap, the one PDU that uses the trap fields below.
  content.nPduType = 164;
  content.nErrorStatus = 2;
  content.nErrorIndex = 3;
  // In order: generic trap, specific trap, agent address, enterprise OID, time stamp, and whether
  // the time stamp is automatic. Generic trap 6 means enterprise specific, the case in which the
  // specific number 17 has a meaning.
  content.trap = {6, 17, "10.0.0.1", "1.3.6.1.4.1.32473.5", 4242, false};
  content.bindings = ThreeBindings();
  const fs::path file = TMultiEnvironment::Path("round.mvbx");
  ASSERT_TRUE(SaveMvbxFile(file.string(), agent, content));
  EXPECT_TRUE(XmlLintOk(file));
  // It carries a community: readable by its owner only.
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  // The mask covers all bits for the group and for others, so a single one of them set fails the
  // test.
  EXPECT_EQ(st.st_mode & 0077, 0u);

  // A fresh profile, so the port and community checked below can have come only from the file.
  TAgentProfile read;
  const TMvbxLoadResult loaded = LoadMvbxFile(file.string(), false, &read);
  // Nothing below makes sense unless both the agent and the PDU were read, so the test stops here
  // if either is missing.
  ASSERT_TRUE(loaded.ok && loaded.agentRead && loaded.pduRead);
  EXPECT_EQ(read.dwFAgentSnmpPort, 16161u);
  EXPECT_EQ(read.sFCommunity, "secretcommunity");
  EXPECT_EQ(loaded.content.nPduType, 164);
  EXPECT_EQ(loaded.content.nErrorStatus, 2);
  EXPECT_EQ(loaded.content.nErrorIndex, 3);
  EXPECT_EQ(loaded.content.trap.nGenericTrap, 6);
  EXPECT_EQ(loaded.content.trap.nSpecificTrap, 17);
  EXPECT_EQ(loaded.content.trap.sAgentAddress, "10.0.0.1");
  EXPECT_EQ(loaded.content.trap.sEnterpriseOid, "1.3.6.1.4.1.32473.5");
  EXPECT_EQ(loaded.content.trap.dwTimeStamp, 4242u);
  EXPECT_FALSE(loaded.content.trap.bAutoTimeStamp);
  EXPECT_EQ(loaded.content.bindings, ThreeBindings());

  // Bindings only: the agent stays untouched, the PDU is still read.
  TAgentProfile untouched;
  // The file holds port 16161, so 999 still standing after the load shows that the agent was not
  // written.
  untouched.dwFAgentSnmpPort = 999;
  const TMvbxLoadResult only = LoadMvbxFile(file.string(), true, &untouched);
  EXPECT_TRUE(only.pduRead);
  EXPECT_FALSE(only.agentRead);
  EXPECT_EQ(untouched.dwFAgentSnmpPort, 999u);
  EXPECT_EQ(only.content.bindings.size(), 3u);
}

TEST(MvbxFile, WrongKindAndFailedWriteKeepWhatThereWas) {
  const fs::path ops = TMultiEnvironment::Path("ops_kind.mofx");
  TSnmpMultiSetList list;
  list.push_back(std::make_unique<TSnmpMultiSetDescriptor>());
  // The file is a valid one of the other kind, so the refusal below is about its kind and not
  // about damage.
  ASSERT_TRUE(SaveOperationsFile(ops.string(), list));
  TAgentProfile agent;
  EXPECT_FALSE(LoadMvbxFile(ops.string(), false, &agent).ok);
  TSnmpMultiSetList none;
  EXPECT_FALSE(LoadOperationsFile(TMultiEnvironment::Path("missing.mofx").string(), none));

  // A save into a folder that cannot be written fails and leaves the old file.
  const fs::path folder = TMultiEnvironment::Path("locked");
  fs::create_directories(folder);
  const fs::path file = folder / "keep.mvbx";
  TMvbxContent content;
  content.bindings = ThreeBindings();
  ASSERT_TRUE(SaveMvbxFile(file.string(), agent, content));
  const std::string before = ReadAll(file);
  // Taking away write access to the folder stops files from being created or renamed in it, but
  // keep.mvbx itself could still be opened and overwritten. A save that wrote straight into the
  // old file would succeed here and fail the test.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  // The second save must differ from the first, or the comparison at the end could not tell an
  // overwritten file from a kept one.
  content.bindings.clear();
  const bool saved = SaveMvbxFile(file.string(), agent, content);
  // Access is given back before anything is checked, so a failing check cannot leave a locked
  // folder behind for later runs.
  fs::permissions(folder, fs::perms::owner_all);
  // Root is not held back by the permission bits, so for root the save may succeed and its result
  // is not checked.
  if (geteuid() != 0) {
    EXPECT_FALSE(saved);
  }
  if (!saved) {
    EXPECT_EQ(ReadAll(file), before);
  }
}

// A binding the file cannot hold (a syntax without a name there) fails the
// save, and the file keeps what it had.
TEST(MofxFile, AJobThatCannotBeWrittenFailsTheSave) {
  const fs::path file = TMultiEnvironment::Path("partial.mofx");
  TSnmpMultiSetList list;
  list.push_back(std::make_unique<TSnmpMultiSetDescriptor>());
  list.back()->sName = "first";
  TVarBind a = Bind("1.3.6.1.2.1.1.5.0", Octets("host"));
  list.back()->AddBinding(a.Oid(), a.Value(), true);
  // This first save has to succeed, because its content is what the failed save must leave in
  // place.
  ASSERT_TRUE(SaveOperationsFile(file.string(), list));
  const std::string before = ReadAll(file);
  smiVALUE odd{};
  odd.syntax = 0x33;
  list.push_back(std::make_unique<TSnmpMultiSetDescriptor>());
  list.back()->sName = "second";
  list.back()->AddBinding(a.Oid(), odd, true);
  // The job that cannot be written stands between two that can, so neither stopping at it nor
  // skipping it would pass: the save as a whole has to fail.
  list.push_back(std::make_unique<TSnmpMultiSetDescriptor>());
  list.back()->sName = "third";
  EXPECT_FALSE(SaveOperationsFile(file.string(), list));
  EXPECT_EQ(ReadAll(file), before);
}

TEST(MofxFile, RoundTripOfKindsFlagsTrapFieldsAndTimers) {
  TSnmpMultiSetList list;
  auto get = std::make_unique<TSnmpMultiSetDescriptor>();
  // A name that cannot stand in an XML comment as it is (the job's title).
  get->sName = "Read OPS -- core";
  TVarBind a = Bind("1.3.6.1.2.1.1.5.0", Octets("host"));
  // XML 1.0 does not allow these two control characters, even as character references, so the
  // octets must be written in some encoded form and still read back the same.
  TVarBind b = Bind("1.3.6.1.2.1.1.6.0", Octets(std::string("\x01\x02", 2)));
  get->AddBinding(a.Oid(), a.Value(), true);
  get->AddBinding(b.Oid(), b.Value(), false);
  list.push_back(std::move(get));
  auto timer = std::make_unique<TSnmpMultiSetDescriptor>();
  timer->sName = "wait";
  timer->nSetOperation = SMSO_OPERATION_TIMER;
  // Another value than the 100 that the reader falls back to for an unreadable timeout, so a lost
  // number would be noticed.
  timer->nMsTimeout = 250;
  timer->FChecked = false;
  list.push_back(std::move(timer));
  auto trap = std::make_unique<TSnmpMultiSetDescriptor>();
  trap->sName = "v1";
  trap->nSetOperation = SMSO_OPERATION_V1TRAP;
  // All the trap fields are set away from what a new operation starts with, for example generic
  // trap 6 where the default is 1. A field the file did not carry would come back as the default
  // and fail.
  trap->nFSnmpV1TrapGenericTrap = 6;
  trap->nFSnmpV1TrapSpecificTrap = 17;
  trap->sFSnmpV1TrapAgentAddress = "192.0.2.7";
  trap->sFSnmpV1TrapEnterpriseOid = "1.3.6.1.4.1.32473.9";
  trap->dwFSnmpV1TrapTimeStamp = 77;
  trap->bFSnmpV1TrapAutoTimeStamp = false;
  list.push_back(std::move(trap));
  // With the Get, the timer and the v1 trap above, these five make up all eight kinds.
  for (TSnmpMultiSetOperation kind : {SMSO_OPERATION_GETNEXT, SMSO_OPERATION_GETBULK, SMSO_OPERATION_TRAP,
                                      SMSO_OPERATION_INFORM, SMSO_OPERATION_SET}) {
    list.push_back(std::make_unique<TSnmpMultiSetDescriptor>());
    list.back()->nSetOperation = kind;
    list.back()->sName = OperationDisplayName(kind);
    list.back()->AddBinding(a.Oid(), a.Value(), true);
  }
  const fs::path file = TMultiEnvironment::Path("OPS.MOFX");
  ASSERT_TRUE(SaveOperationsFile(file.string(), list));
  EXPECT_TRUE(XmlLintOk(file));
  const std::string text = ReadAll(file);
  // These checks look at the text itself. A round trip alone would still pass if writer and reader
  // both changed in the same way, and files saved before would no longer load.
  EXPECT_NE(text.find("idx_enabled=\"False\""), std::string::npos);
  EXPECT_NE(text.find("<timeout_ms>250</timeout_ms>"), std::string::npos);
  EXPECT_NE(text.find("name=\"enterpriseSpecific\""), std::string::npos);
  // Two hyphens in a row may not stand inside an XML comment, so the title has a space put between
  // them. The name proper is stored unchanged, as the comparison after reading shows. Jobs are
  // numbered from 1.
  EXPECT_NE(text.find("<!-- Job: 1 - Read OPS - - core -->"), std::string::npos);

  TSnmpMultiSetList read;
  read.push_back(std::make_unique<TSnmpMultiSetDescriptor>());  // the readers append
  ASSERT_TRUE(LoadOperationsFile(file.string(), read));
  // The entry put in beforehand stays at 0, so job i of the written list is found at i + 1.
  ASSERT_EQ(read.size(), list.size() + 1);
  for (size_t i = 0; i < list.size(); ++i) {
    const TSnmpMultiSetDescriptor &w = *list[i], &r = *read[i + 1];
    EXPECT_EQ(r.sName, w.sName);
    EXPECT_EQ(r.nSetOperation, w.nSetOperation);
    EXPECT_EQ(r.FChecked, w.FChecked);
    // The sizes have to match before the inner loop, which uses one index for both lists.
    ASSERT_EQ(r.ListVbs.size(), w.ListVbs.size()) << w.sName;
    for (size_t j = 0; j < w.ListVbs.size(); ++j) {
      EXPECT_EQ(r.ListVbs[j]->FBinding, w.ListVbs[j]->FBinding);
      EXPECT_EQ(r.ListVbs[j]->FChecked, w.ListVbs[j]->FChecked);
    }
  }
  // The timer was written second, at index 1, and the v1 trap third, at index 2; the entry put in
  // first moves them to 2 and 3.
  EXPECT_EQ(read[2]->nMsTimeout, 250);
  const TSnmpMultiSetDescriptor &t = *read[3];
  EXPECT_EQ(t.nFSnmpV1TrapGenericTrap, 6);
  EXPECT_EQ(t.nFSnmpV1TrapSpecificTrap, 17);
  EXPECT_EQ(t.sFSnmpV1TrapAgentAddress, "192.0.2.7");
  EXPECT_EQ(t.sFSnmpV1TrapEnterpriseOid, "1.3.6.1.4.1.32473.9");
  EXPECT_EQ(t.dwFSnmpV1TrapTimeStamp, 77u);
  EXPECT_FALSE(t.bFSnmpV1TrapAutoTimeStamp);
}

TEST(MofxFile, TolerantReadingOfJobs) {
  const fs::path file = TMultiEnvironment::Path("hand.mofx");
  // The first job has an operation in the wrong case, a flag with spaces and capitals, and an
  // empty object after a good one. An element that is not a job follows, then a job with an empty
  // name and an unknown operation. The timer has no pdu and needs none. The Get named "cut" does
  // need one, so reading ends there and "never" is not reached, although it is well formed.
  WriteAll(
      file,
      "<?xml version=\"1.0\"?>\n<korinex_vantage_multiple_operation version=\"1.0\">"
      "<general/><jobs>"
      "<job><general><name>A</name><operation>Get</operation><enabled> FALSE </enabled></general>"
      "<pdu><pdu_type>get</pdu_type><objects><object><vb oid=\"1.3.6.1.2.1.1.1.0\" syntax=\"null\">null</vb>"
      "</object><object/></objects></pdu></job>"
      "<other/>"
      "<job><general><name></name><operation>walk</operation></general><pdu><objects/></pdu></job>"
      "<job><general><name>T</name><operation>timer</operation><timeout_ms>x</timeout_ms></general></job>"
      "<job><general><name>cut</name><operation>get</operation></general></job>"
      "<job><general><name>never</name><operation>get</operation></general><pdu><objects/></pdu></job>"
      "</jobs></korinex_vantage_multiple_operation>\n");
  TSnmpMultiSetList list;
  // Starts as true, so the false expected below must have been set by the load. The load itself
  // still returns true: reading a part is a success, and this flag is the only sign that something
  // was left out.
  bool whole = true;
  ASSERT_TRUE(LoadOperationsFile(file.string(), list, &whole));
  ASSERT_EQ(list.size(), 3u);  // reading stops at the job without a pdu
  EXPECT_FALSE(whole);
  EXPECT_EQ(list[0]->nSetOperation, SMSO_OPERATION_GET);
  // The text is " FALSE " in the file, so spaces around it and its case do not matter.
  EXPECT_FALSE(list[0]->FChecked);
  EXPECT_EQ(list[0]->ListVbs.size(), 1u);  // the unreadable object is passed over
  EXPECT_EQ(list[1]->sName, "Bad name");
  EXPECT_EQ(list[1]->nSetOperation, SMSO_OPERATION_GET);
  // The timeout "x" is not a number and gives 100.
  EXPECT_EQ(list[2]->nMsTimeout, 100);

  // An unreadable binding alone also makes the file one read in part: the
  // window must not take it as its own and save over the binding.
  const fs::path oneBad = TMultiEnvironment::Path("onebad.mofx");
  // The first object is good. The second claims to be an int32 but holds the word "up", so it is
  // dropped while the job itself stays.
  WriteAll(
      oneBad,
      "<?xml version=\"1.0\"?>\n<korinex_vantage_multiple_operation version=\"1.0\">"
      "<general/><jobs>"
      "<job><general><name>A</name><operation>Set</operation></general>"
      "<pdu><pdu_type>set</pdu_type><objects>"
      "<object><vb oid=\"1.3.6.1.2.1.1.5.0\" syntax=\"octets\" vformat=\"asc\" vsize=\"1\">x</vb></object>"
      "<object><vb oid=\"1.3.6.1.2.1.2.2.1.7.1\" syntax=\"int32\">up</vb></object>"
      "</objects></pdu></job></jobs></korinex_vantage_multiple_operation>\n");
  TSnmpMultiSetList partial;
  // The load before left this false, and without the reset the check at the end would pass
  // whatever this load did.
  whole = true;
  ASSERT_TRUE(LoadOperationsFile(oneBad.string(), partial, &whole));
  ASSERT_EQ(partial.size(), 1u);
  EXPECT_EQ(partial[0]->ListVbs.size(), 1u);
  EXPECT_FALSE(whole);

  // A bindings file is not an operations file.
  const fs::path mvbx = TMultiEnvironment::Path("kind.mvbx");
  TAgentProfile agent;
  TMvbxContent content;
  ASSERT_TRUE(SaveMvbxFile(mvbx.string(), agent, content));
  TSnmpMultiSetList none;
  EXPECT_FALSE(LoadOperationsFile(mvbx.string(), none));
  // The refused file added nothing to the list.
  EXPECT_TRUE(none.empty());
}

TEST(Imports, NotificationLogKeepsTrapsAndInforms) {
  const fs::path file = TMultiEnvironment::Path("log.dvfx");
  // Each notification gets the same single binding, so the count of 1 checked at the end holds for
  // all that are kept.
  const std::string objects =
      "<objects><object idx=\"1\"><vb oid=\"1.3.6.1.2.1.1.3.0\" "
      "syntax=\"timeticks\">5</vb></object></objects>";
  // Builds one entry of the log. The extra elements go into the pdu ahead of the objects, and
  // every entry is marked as not enabled.
  auto notification = [&](const std::string &op, const std::string &extra) {
    return "<notification><general><name>" + op + " one</name><operation>" + op +
           "</operation><enabled>false</enabled></general><pdu>" + extra + objects + "</pdu></notification>";
  };
  // Four entries go in: a v1 trap with an agent address that cannot be read, a v2 trap, an Inform
  // and a Get. The Get is no notification and is passed over, which leaves three in their order.
  WriteAll(file,
           "<?xml version=\"1.0\"?>\n<korinex_vantage_dinvale version=\"1.0\"><general/><notifications>" +
               notification("v1_trap",
                            "<v1_trap_generic_type>6</v1_trap_generic_type>"
                            "<v1_trap_specific_type>3</v1_trap_specific_type>"
                            "<v1_trap_agent_address>not-an-address</v1_trap_agent_address>") +
               notification("trap", "") + notification("inform", "") + notification("get", "") +
               "</notifications></korinex_vantage_dinvale>\n");
  TSnmpMultiSetList list;
  ASSERT_TRUE(ImportNotificationLogFile(file.string(), list));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]->nSetOperation, SMSO_OPERATION_V1TRAP);
  EXPECT_EQ(list[0]->nFSnmpV1TrapSpecificTrap, 3);
  EXPECT_EQ(list[0]->sFSnmpV1TrapAgentAddress, "");  // not an IPv4 address
  EXPECT_EQ(list[1]->nSetOperation, SMSO_OPERATION_TRAP);
  EXPECT_EQ(list[2]->nSetOperation, SMSO_OPERATION_INFORM);
  for (const auto &op : list) {
    // Each entry of the log says enabled is false, yet the imported operations are checked, so the
    // import does not take over that flag.
    EXPECT_TRUE(op->FChecked);
    EXPECT_EQ(op->ListVbs.size(), 1u);
  }
}
