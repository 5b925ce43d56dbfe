// The console's files: notification logs saved and loaded again (times to
// the millisecond, SNMPv1 bindings rebuilt in order, SNMPv3 parameters),
// variable-bindings and operations files, xmllint, and damaged files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "common/StaticFunctions.h"
#include "platform/thread.h"
#include "query/AgentXml.h"
#include "snmpvalues/TimeStamps.h"
#include "traps/NotifyFiles.h"
#include "traps_test_support.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string here rather than an error, so a check that
// some text is present then fails by itself, while a check that text is absent would pass.
std::string ReadAll(const fs::path &path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// ASSERT_ leaves only the function it stands in, which is why these helpers return void, and a
// failure here does not stop the caller. The OID is freed right after the call, so the message
// must not depend on this copy of it.
void AddBinding(TSnmpMessage &m, const std::string &name, smiVALUE value) {
  smiOID oid{0, nullptr};
  ASSERT_EQ(SnmpStrToOid(name.c_str(), &oid), SNMPAPI_SUCCESS);
  EXPECT_EQ(m.AddBinding(oid, value), 1);
  FreeOid(&oid);
}

// The value's OID is allocated by SnmpStrToOid and stays this helper's to free. It is released
// after AddBinding returns, which also happens when an assertion inside AddBinding has failed.
void AddOidBinding(TSnmpMessage &m, const std::string &name, const std::string &text) {
  smiVALUE v{};
  v.syntax = SNMP_SYNTAX_OID;
  ASSERT_EQ(SnmpStrToOid(text.c_str(), &v.value.oid), SNMPAPI_SUCCESS);
  AddBinding(m, name, v);
  FreeOid(&v.value.oid);
}

// The value points straight at the characters of text, so text must live until AddBinding returns
// and nothing is freed here. The length comes from size(), so "first" goes in as 5 bytes with no
// closing null.
void AddOctets(TSnmpMessage &m, const std::string &name, const std::string &text) {
  smiVALUE v{};
  v.syntax = SNMP_SYNTAX_OCTETS;
  v.value.string = {static_cast<smiUINT32>(text.size()),
                    reinterpret_cast<smiLPBYTE>(const_cast<char *>(text.data()))};
  AddBinding(m, name, v);
}

// This is sysUpTime.0, counted in hundredths of a second: 78 stands for 0.78 s.
void AddTicks(TSnmpMessage &m, uint32_t n) {
  smiVALUE v{};
  v.syntax = SNMP_SYNTAX_TIMETICKS;
  v.value.uNumber = n;
  AddBinding(m, "1.3.6.1.2.1.1.3.0", v);
}

// Messages as reception makes them: an SNMPv1 trap with two own bindings, an
// SNMPv2c inform and an SNMPv3 trap with its security parameters.
TSnmpMessageList Received() {
  TSnmpMessageList list;
  // Times are doubles counted in days, so a millisecond is 1/86400000. The three messages lie 45
  // ms, 1999 ms and 2000 ms after this base. The last two are only 1 ms apart but in different
  // seconds, so a lost or wrongly rounded millisecond shows up.
  const double base = UnixToDateTime(1772632987);
  auto v1 = std::make_unique<TSnmpMessage>();
  v1->m_nDateTime = base + 45.0 / 86400000.0;
  v1->m_nProtocolVersion = 1;
  v1->m_nPduType = SNMP_PDU_V1TRAP;
  v1->m_nProtocolKind = 1;
  v1->m_sAgentEntity = "127.0.0.1";
  v1->m_wAgentPort = 40001;
  v1->m_sManagerEntity = "127.0.0.1";
  v1->m_wManagerPort = 30162;
  // For SNMPv1 and SNMPv2c this field carries the community, which GetCommunity() is later
  // expected to return. For SNMPv3 the same field holds the context name.
  v1->m_smiContextName = {'p', 'u', 'b', 'l', 'i', 'c'};
  v1->m_sTrapV1AgentAddress = "10.1.2.3";
  AddTicks(*v1, 78);
  // The trap OID is the enterprise 1.3.6.1.4.1.32473.97, then 0, then the specific number 5. That
  // is how an SNMPv1 enterprise trap is expressed in SNMPv2 form, and the tests expect 5 back from
  // GetTrapSpecificId().
  AddOidBinding(*v1, "1.3.6.1.6.3.1.1.4.1.0", "1.3.6.1.4.1.32473.97.0.5");
  // The binding ending in 2.0 comes before the one ending in 1.0 on purpose of order: a loader
  // that sorted by OID instead of keeping the sequence would swap "first" and "second".
  AddOctets(*v1, "1.3.6.1.4.1.32473.97.2.0", "first");
  AddOctets(*v1, "1.3.6.1.4.1.32473.97.1.0", "second");
  AddOidBinding(*v1, "1.3.6.1.6.3.1.1.4.3.0", "1.3.6.1.4.1.32473.97");
  // The same enterprise as in the binding just above. The message carries it both as a field and
  // as a binding, and the two have to agree.
  SnmpStrToOid("1.3.6.1.4.1.32473.97", &v1->m_oidEnterprise);
  list.push_back(std::move(v1));

  auto inform = std::make_unique<TSnmpMessage>();
  inform->m_nDateTime = base + 1.0 / 86400.0 + 999.0 / 86400000.0;
  inform->m_nProtocolVersion = 2;
  inform->m_nPduType = SNMP_PDU_INFORM;
  inform->m_nProtocolKind = 4;
  inform->m_sAgentEntity = "127.0.0.1";
  inform->m_wAgentPort = 40002;
  inform->m_sManagerEntity = "127.0.0.1";
  inform->m_wManagerPort = 30163;
  inform->m_smiContextName = {'c', 'o', 'm', 'm'};
  AddTicks(*inform, 79);
  // This is the standard warmStart notification; the SNMPv3 trap below uses linkUp,
  // 1.3.6.1.6.3.1.1.5.4.
  AddOidBinding(*inform, "1.3.6.1.6.3.1.1.4.1.0", "1.3.6.1.6.3.1.1.5.2");
  list.push_back(std::move(inform));

  auto v3 = std::make_unique<TSnmpMessage>();
  v3->m_nDateTime = base + 2.0 / 86400.0;
  v3->m_nProtocolVersion = 3;
  v3->m_nPduType = SNMP_PDU_TRAP;
  v3->m_nProtocolKind = 3;
  v3->m_sAgentEntity = "::1";
  v3->m_wAgentPort = 40003;
  v3->m_sManagerEntity = "::1";
  v3->m_wManagerPort = 162;
  v3->m_smiContextName = {'c', 't', 'x'};
  // The engine IDs contain zero bytes, so they survive a save only if they are handled by length
  // and not as null-terminated text.
  v3->m_smiContextEngineId = {0x80, 0, 0, 0, 1, 1, 2, 3, 4};
  v3->m_smiSecurityName = {'t', 'r', 'a', 'p', 'u', 's', 'e', 'r'};
  v3->m_smiSecurityEngineId = {0x80, 0, 0, 0, 1, 1, 2, 3, 4};
  v3->m_nSecurityModel = 3;
  // Level 3 must read back as "Authentication and Privacy", and authentication protocol 3 as "HMAC
  // SHA". No key is set on the message.
  v3->m_nSecurityLevel = 3;
  v3->m_nAuthProtocol = 3;
  v3->m_nPrivProtocol = 3;
  AddTicks(*v3, 80);
  AddOidBinding(*v3, "1.3.6.1.6.3.1.1.4.1.0", "1.3.6.1.6.3.1.1.5.4");
  list.push_back(std::move(v3));
  for (auto &m : list) m->GetTrapName();
  return list;
}

// The pointers are borrowed: the list keeps ownership and must outlive them.
std::vector<TSnmpMessage *> Pointers(TSnmpMessageList &list) {
  std::vector<TSnmpMessage *> out;
  for (auto &m : list) out.push_back(m.get());
  return out;
}

// Without xmllint the check is skipped and the test goes on. Exit code 0 means the file is
// well-formed XML; no schema is applied. On failure the tool's error output is shown.
void ExpectXmllintAccepts(const fs::path &path) {
  if (!kxtest::RequireTool("xmllint")) return;
  std::string err;
  EXPECT_EQ(kxtest::RunCommand({"xmllint", "--noout", path.string()}, 15000, nullptr, &err), 0) << err;
}

// Each test works in a folder named after itself, so tests can reuse file names without touching
// each other's files. A folder that already exists is accepted.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = trapstest::TTrapsEnvironment::Path("files") /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(folder_);
  }
  fs::path folder_;
};

TEST_F(Files, NotificationLogRoundTrip) {
  TSnmpMessageList saved = Received();
  const fs::path path = folder_ / "log.dvfx";
  // Given out of order, written in order of reception.
  std::vector<TSnmpMessage *> given = {saved[2].get(), saved[0].get(), saved[1].get()};
  ASSERT_TRUE(WriteNotificationLog(path.string(), given));
  ExpectXmllintAccepts(path);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also holds, leaving the permissions alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // communities inside
  const std::string text = ReadAll(path);
  EXPECT_NE(text.find("<korinex_vantage_dinvale"), std::string::npos);
  // The SNMPv1 trap was given second but is the oldest, so it must be number 1 in the file.
  EXPECT_NE(text.find("<!-- Notification: 1 - Specific: 5 -->"), std::string::npos) << text;
  EXPECT_NE(text.find("<operation>v1_trap</operation>"), std::string::npos);
  EXPECT_NE(text.find("<operation>inform</operation>"), std::string::npos);
  // An empty text would satisfy this too; the searches above have already shown that the file was
  // read.
  EXPECT_EQ(text.find("user_auth_data>#0x"), std::string::npos);  // no keys

  TSnmpMessageList loaded;
  ASSERT_TRUE(LoadFileXmlDvfx(path.string(), loaded));
  ASSERT_EQ(loaded.size(), 3u);
  // Loaded messages are compared with saved, which is in order of reception, and not with given.
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    TSnmpMessage &a = *saved[i], &b = *loaded[i];
    // Both times are rounded to whole milliseconds, because a fraction of a day held in a double
    // is rarely exact and direct equality could fail on the last bits.
    EXPECT_EQ(std::llround(a.m_nDateTime * 86400000.0), std::llround(b.m_nDateTime * 86400000.0));
    EXPECT_EQ(a.m_nProtocolVersion, b.m_nProtocolVersion);
    EXPECT_EQ(a.m_nProtocolKind, b.m_nProtocolKind);
    EXPECT_EQ(a.m_sAgentEntity, b.m_sAgentEntity);
    EXPECT_EQ(a.m_wAgentPort, b.m_wAgentPort);
    EXPECT_EQ(a.m_wManagerPort, b.m_wManagerPort);
    EXPECT_EQ(a.GetTrapName(), b.GetTrapName());
    ASSERT_EQ(a.GetVbCount(), b.GetVbCount());
    for (int k = 0; k < a.GetVbCount(); ++k) {
      EXPECT_EQ(a.GetVbOidRaw(k), b.GetVbOidRaw(k)) << k;
      EXPECT_EQ(a.GetVbValueRaw(k), b.GetVbValueRaw(k)) << k;
    }
  }
  EXPECT_EQ(loaded[0]->GetCommunity(), "public");
  EXPECT_EQ(loaded[0]->m_sTrapV1AgentAddress, "10.1.2.3");
  EXPECT_EQ(loaded[0]->GetTrapSpecificId(), 5u);
  EXPECT_EQ(loaded[1]->GetCommunity(), "comm");
  EXPECT_EQ(loaded[2]->GetSecurityName(), "trapuser");
  EXPECT_EQ(loaded[2]->GetUserContextName(), "ctx");
  EXPECT_EQ(loaded[2]->m_smiContextEngineId, saved[2]->m_smiContextEngineId);
  EXPECT_EQ(loaded[2]->m_smiSecurityEngineId, saved[2]->m_smiSecurityEngineId);
  EXPECT_EQ(loaded[2]->GetSecurityLevel(), "Authentication and Privacy");
  EXPECT_EQ(loaded[2]->GetAuthProtocol(), "HMAC SHA");
  // Received() does not set the transport, so this value has to come from saving and loading a
  // message whose agent is "::1".
  EXPECT_EQ(loaded[2]->m_wAgentTransport, kTransportUdpIpv6);

  // Saved again from the loaded list and loaded a second time: the same.
  const fs::path again = folder_ / "again.dvfx";
  ASSERT_TRUE(WriteNotificationLog(again.string(), Pointers(loaded)));
  TSnmpMessageList second;
  ASSERT_TRUE(LoadFileXmlDvfx(again.string(), second));
  ASSERT_EQ(second.size(), 3u);
  // The five bindings are uptime, trap OID, the two own ones and the enterprise, so the own ones
  // sit at indexes 2 and 3.
  ASSERT_EQ(second[0]->GetVbCount(), 5);
  EXPECT_EQ(second[0]->GetVbValueRaw(2), "first");
  EXPECT_EQ(second[0]->GetVbValueRaw(3), "second");

  // The tab made from it counts like reception.
  auto tab = MakeFileTabDescriptor(path.string(), std::move(loaded));
  // The loaded list has been moved into the tab and must not be used from here on; the times below
  // are therefore compared with saved.
  EXPECT_EQ(tab->m_sFileNameOnTab, "log.dvfx");
  EXPECT_EQ(tab->m_sHint, "File: " + path.string());
  EXPECT_EQ(tab->m_nSumAll, 3);
  EXPECT_EQ(tab->m_nSumTrapsV1, 1);
  EXPECT_EQ(tab->m_nSumSnmpV2cInforms, 1);
  EXPECT_EQ(tab->m_nSumSnmpV3TrapsV2, 1);
  EXPECT_EQ(std::llround(tab->m_nDateTimeFirst * 86400000.0),
            std::llround(saved[0]->m_nDateTime * 86400000.0));
  EXPECT_EQ(std::llround(tab->m_nDateTimeLast * 86400000.0),
            std::llround(saved[2]->m_nDateTime * 86400000.0));
}

// A notification file read in another time zone shows the same moment in
// the reader's time (the writer's wall clock was shown, hours off).
TEST_F(Files, ANotificationLogReadInAnotherTimeZoneKeepsTheMoment) {
  const char *zone = std::getenv("TZ");
  // The value is copied because setenv may invalidate the pointer from getenv. Afterwards zone
  // only tells whether TZ was set at all.
  const std::string oldZone = zone != nullptr ? zone : "";
  auto setZone = [](const char *tz) {
    setenv("TZ", tz, 1);
    // The C library may keep using the old zone until tzset reads TZ again.
    tzset();
  };
  setZone("NPT-5:45");  // POSIX forms: UTC+05:45, then UTC-03:30
  TSnmpMessageList saved = Received();
  const fs::path path = folder_ / "zones.dvfx";
  ASSERT_TRUE(WriteNotificationLog(path.string(), Pointers(saved)));
  setZone("NST+3:30");
  TSnmpMessageList loaded;
  // The result is kept and checked only after the zone is put back, since a failing ASSERT_ would
  // leave the test at once with the reader's zone still in force.
  const bool read = LoadFileXmlDvfx(path.string(), loaded);
  if (zone != nullptr)
    setZone(oldZone.c_str());
  else {
    // With no TZ before, the variable has to be removed: an empty value would mean UTC and not the
    // system's own zone.
    unsetenv("TZ");
    tzset();
  }
  ASSERT_TRUE(read);
  ASSERT_EQ(loaded.size(), saved.size());
  // The reader's clock is 5:45 + 3:30 = 9:15 behind the writer's, which is 555 minutes or 33300000
  // ms. A notification logged at 12:00 must show as 02:45, hence the minus sign.
  const long long shift = -(5 * 60 + 45 + 3 * 60 + 30) * 60000LL;
  for (size_t i = 0; i < saved.size(); ++i)
    EXPECT_EQ(std::llround(loaded[i]->m_nDateTime * 86400000.0),
              std::llround(saved[i]->m_nDateTime * 86400000.0) + shift)
        << i;
}

TEST_F(Files, VariableBindingsAndOperationsFiles) {
  TSnmpMessageList saved = Received();
  const fs::path mvbx = folder_ / "traps.mvbx";
  ASSERT_TRUE(WriteVariableBindingsFile(mvbx.string(), *saved[1]));
  ExpectXmllintAccepts(mvbx);
  const std::string text = ReadAll(mvbx);
  EXPECT_NE(text.find("<korinex_vantage_multiple_variable_bindings"), std::string::npos);
  EXPECT_NE(text.find("<!-- General -->"), std::string::npos);
  TSnmpMessageList loaded;
  MSG msg;
  (void)PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // this thread's queue
  // The session names this thread as the receiver of its messages, so the queue is made first. It
  // stays open until both binding files are loaded.
  HSNMP_SESSION session = SnmpOpenEx(SNMPAPI_NOTIFY_THREAD, GetCurrentThreadId(), 1234);
  ASSERT_NE(session, 0u);
  ASSERT_TRUE(LoadNotificationFile(mvbx.string(), loaded, session));
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0]->m_nPduType, SNMP_PDU_INFORM);
  EXPECT_EQ(loaded[0]->GetVbCount(), 2);
  // Received when it was, not when the file was written.
  EXPECT_EQ(std::llround(loaded[0]->m_nDateTime * 86400000.0),
            std::llround(saved[1]->m_nDateTime * 86400000.0));
  // An SNMPv1 trap comes back whole: its own bindings in order between the
  // three made again from its fields, and its name.
  const fs::path v1 = folder_ / "v1.mvbx";
  ASSERT_TRUE(WriteVariableBindingsFile(v1.string(), *saved[0]));
  TSnmpMessageList trap;
  ASSERT_TRUE(LoadNotificationFile(v1.string(), trap, session));
  ASSERT_EQ(trap.size(), 1u);
  EXPECT_EQ(trap[0]->m_nPduType, SNMP_PDU_V1TRAP);
  EXPECT_EQ(trap[0]->GetTrapName(), saved[0]->GetTrapName());
  EXPECT_EQ(trap[0]->GetTrapSpecificId(), 5u);
  EXPECT_EQ(std::llround(trap[0]->m_nDateTime * 86400000.0),
            std::llround(saved[0]->m_nDateTime * 86400000.0));
  ASSERT_EQ(trap[0]->GetVbCount(), saved[0]->GetVbCount());
  for (int k = 0; k < saved[0]->GetVbCount(); ++k) {
    EXPECT_EQ(trap[0]->GetVbOidRaw(k), saved[0]->GetVbOidRaw(k)) << k;
    EXPECT_EQ(trap[0]->GetVbValueRaw(k), saved[0]->GetVbValueRaw(k)) << k;
  }
  SnmpClose(session);

  // The index goes before the extension. In the second name the only dot belongs to the folder
  // "n.d", so there is no extension and the index goes at the end.
  EXPECT_EQ(MvbxIndexedName("/x/traps.mvbx", 1), "/x/traps_1.mvbx");
  EXPECT_EQ(MvbxIndexedName("/x/n.d/traps", 3), "/x/n.d/traps_3");

  const fs::path mofx = folder_ / "jobs.mofx";
  ASSERT_TRUE(WriteOperationsFile(mofx.string(), Pointers(saved)));
  ExpectXmllintAccepts(mofx);
  const std::string jobs = ReadAll(mofx);
  EXPECT_NE(jobs.find("<korinex_vantage_multiple_operation"), std::string::npos);
  // Jobs are numbered from 1, so three messages give a last job with index 3.
  EXPECT_NE(jobs.find("<job idx=\"3\">"), std::string::npos) << jobs;
  EXPECT_NE(jobs.find("<!-- Jobs -->"), std::string::npos);
}

TEST_F(Files, SaveKindByExtensionWithoutRegardToCase) {
  // A known extension wins over the filter: "a.dvfx" with filter 2 is still a log. The filter
  // decides only when there is no extension, and then the matching one is appended, as "a" with
  // filter 2 becomes "a.mvbx". An unknown extension or filter gives None and leaves the name
  // alone.
  const struct {
    const char *name;
    int filter;
    TNotifyFileKind kind;
    const char *after;
  } cases[] = {
      {"a.dvfx", 2, TNotifyFileKind::Dvfx, "a.dvfx"}, {"a.DVFX", 1, TNotifyFileKind::Dvfx, "a.DVFX"},
      {"a.Mofx", 1, TNotifyFileKind::Mofx, "a.Mofx"}, {"a", 2, TNotifyFileKind::Mvbx, "a.mvbx"},
      {"a", 4, TNotifyFileKind::None, "a"},           {"a.txt", 1, TNotifyFileKind::None, "a.txt"},
  };
  for (const auto &c : cases) {
    // ChooseSaveKind may change the name in place, so it gets a copy.
    std::string name = c.name;
    EXPECT_EQ(ChooseSaveKind(&name, c.filter), c.kind) << c.name;
    EXPECT_EQ(name, c.after);
  }
}

TEST_F(Files, FailedSaveKeepsTheOldFile) {
  TSnmpMessageList saved = Received();
  const fs::path path = folder_ / "keep.dvfx";
  // The temporary stream is closed at the end of this statement, so the contents are on disk
  // before the saves below.
  std::ofstream(path) << "old contents";
  // A folder that does not exist: nothing is written, nothing reported saved.
  EXPECT_FALSE(WriteNotificationLog((folder_ / "missing" / "x.dvfx").string(), Pointers(saved)));
  // A folder in place of the file.
  fs::create_directories(folder_ / "dir.dvfx");
  EXPECT_FALSE(WriteNotificationLog((folder_ / "dir.dvfx").string(), Pointers(saved)));
  EXPECT_EQ(ReadAll(path), "old contents");
}

// Names taken from the wire may hold characters XML cannot: the log and the
// operations file still save (those characters written as "?"), xmllint
// accepts them and they load back with the rest of the text kept.
TEST_F(Files, NamesFromTheWireThatXmlCannotHoldStillSave) {
  // Replacement is by character, not by byte: EF BF BE is the UTF-8 form of U+FFFE, and its three
  // bytes come back as one "?". The two control characters give one "?" each, while a tab is
  // allowed in XML and stays.
  const struct {
    const char *what;
    std::string bytes;
    std::string readBack;
  } cases[] = {
      {"control", std::string("ctl\x01x\x1f"), "ctl?x?"},
      {"non-character", "nc\xEF\xBF\xBEz", "nc?z"},
      {"tab kept", "a\tb", "a\tb"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    TSnmpMessageList saved = Received();
    TSnmpMessage &v3 = *saved[2];
    v3.m_smiContextName.assign(c.bytes.begin(), c.bytes.end());
    v3.m_smiSecurityName.assign(c.bytes.begin(), c.bytes.end());
    const fs::path log = folder_ / "wire.dvfx", ops = folder_ / "wire.mofx";
    ASSERT_TRUE(WriteNotificationLog(log.string(), Pointers(saved)));
    ExpectXmllintAccepts(log);
    ASSERT_TRUE(WriteOperationsFile(ops.string(), Pointers(saved)));
    ExpectXmllintAccepts(ops);
    TSnmpMessageList loaded;
    ASSERT_TRUE(LoadFileXmlDvfx(log.string(), loaded));
    ASSERT_EQ(loaded.size(), 3u);
    const TSnmpMessage &back = *loaded[2];
    EXPECT_EQ(std::string(back.m_smiContextName.begin(), back.m_smiContextName.end()), c.readBack);
    EXPECT_EQ(std::string(back.m_smiSecurityName.begin(), back.m_smiSecurityName.end()), c.readBack);
    // The bad names belong to the third message only; the others in the same log must be
    // unaffected.
    EXPECT_EQ(loaded[0]->GetCommunity(), "public");
  }
}

TEST_F(Files, DamagedFilesLoadWhatIsValid) {
  TSnmpMessageList saved = Received();
  const fs::path good = folder_ / "good.dvfx";
  ASSERT_TRUE(WriteNotificationLog(good.string(), Pointers(saved)));
  const std::string text = ReadAll(good);
  // The stream is a temporary, closed before the path is returned, so the file is complete when a
  // case loads it.
  auto write = [&](const std::string &name, const std::string &contents) {
    std::ofstream(folder_ / name) << contents;
    return (folder_ / name).string();
  };
  // nth counts from 0. Text without a match comes back unchanged, so the search strings in the
  // cases must follow what the writer really puts out.
  auto replaceNth = [](std::string s, const std::string &what, const std::string &with, int nth) {
    size_t at = 0;
    for (int i = 0; i <= nth; ++i) at = s.find(what, i == 0 ? 0 : at + 1);
    if (at != std::string::npos) s.replace(at, what.size(), with);
    return s;
  };
  struct Case {
    std::string file;
    // The expected return value and the number of messages the load adds. They are separate
    // because a readable log may add none.
    bool ok;
    size_t count;
  };
  std::string noThirdPdu = text;
  {
    const size_t third = noThirdPdu.find("<notification idx=\"3\"");
    const size_t pdu = noThirdPdu.find("<pdu>", third);
    const size_t end = noThirdPdu.find("</pdu>", pdu);
    // A search started from npos also ends in npos, so checking the last position covers all
    // three.
    ASSERT_NE(end, std::string::npos);
    // The 6 is the length of "</pdu>", so the whole element goes and the third notification stays
    // without it.
    noThirdPdu.erase(pdu, end + 6 - pdu);
  }
  std::string huge = text;
  for (const char *tag : {"<time_unix>", "<time_unix_th>"}) {
    size_t at = 0;
    while ((at = huge.find(tag, at)) != std::string::npos) {
      at += std::strlen(tag);
      // The value runs up to the next "<". Its replacement is too large for a 64-bit integer, in
      // every time field of the log.
      huge.replace(at, huge.find('<', at) - at, "99999999999999999999999");
    }
  }
  // Damage to the file as a whole, such as a cut or empty file, fails the load and adds nothing.
  // Damage inside one notification does not: a missing PDU or an unusable operation drops that
  // notification alone, leaving 2 of 3, and an unreadable number drops none. With every operation
  // unusable the load still succeeds, with 0 messages.
  const Case cases[] = {
      {write("root.dvfx", replaceNth(text, "korinex_vantage_dinvale", "korinex_vantage_other", 0)), false, 0},
      {write("version.dvfx", replaceNth(text, "version=\"1.0\"", "version=\"2.0\"", 0)), false, 0},
      {write("truncated.dvfx", text.substr(0, text.size() / 2)), false, 0},
      {write("empty.dvfx", ""), false, 0},
      {write("nopdu.dvfx", noThirdPdu), true, 2},
      {write("huge.dvfx", huge), true, 3},
      {write("letters.dvfx", replaceNth(text, "<time_unix_th>45<", "<time_unix_th>abc<", 0)), true, 3},
      {write("badop.dvfx", replaceNth(text, "<operation>inform<", "<operation>get_next<", 0)), true, 2},
      {write("noops.dvfx", replaceNth(replaceNth(replaceNth(text, "<operation>inform<", "<operation>get<", 0),
                                                 "<operation>trap<", "<operation>get<", 0),
                                      "<operation>v1_trap<", "<operation>get<", 0)),
       true, 0},
      {write("nonumber.dvfx",
             replaceNth(text, "<v1_trap_specific_type>5<", "<v1_trap_specific_type>five<", 0)),
       true, 3},
      {(folder_ / "absent.dvfx").string(), false, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    TSnmpMessageList list;
    list.push_back(std::make_unique<TSnmpMessage>());  // read earlier: kept
    EXPECT_EQ(LoadFileXmlDvfx(c.file, list), c.ok);
    // The one message already in the list counts too: "nopdu.dvfx" must end with 1 + 2 = 3.
    EXPECT_EQ(list.size(), 1 + c.count);
    // The results do not matter here; the calls must simply cope with damaged times and with the
    // empty message that has no bindings.
    for (auto &m : list) {
      (void)m->GetMessageDate();
      (void)m->GetMessageTime();
      (void)m->GetTrapName();
    }
  }
  // An empty log makes an empty tab that reads as no notification.
  TSnmpMessageList none;
  ASSERT_TRUE(LoadFileXmlDvfx((folder_ / "noops.dvfx").string(), none));
  auto tab = MakeFileTabDescriptor("noops.dvfx", std::move(none));
  EXPECT_EQ(tab->m_nSumAll, 0);
  // With no message to take a time from, the first time must be 0.
  EXPECT_EQ(tab->m_nDateTimeFirst, 0);
}

}  // namespace
