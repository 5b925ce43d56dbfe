// The TLS public-key database: endpoints by exact address text and port,
// the run-only and persistent entries, and the file between runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/StaticTypes.h"
#include "quill/quill.h"
#include "security/TlsPublicKeysDatabase.h"
#include "snmpvalues/TimeStamps.h"
#include "testsupport/file_text.h"
#include "testsupport/temp_env.h"

namespace {

class TlsDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QuillInit();
    InitGlobalParameters();
    file_ = (env_.Root() / "keys.xml").string();
  }
  void TearDown() override { QuillCleanup(); }
  kxtest::TempEnvironment env_;
  std::string file_;
};

TEST_F(TlsDatabaseTest, EndpointsAreExactAddressTextsAndPorts) {
  TTlsPublicKeysDatabase db;
  EXPECT_EQ(db.sXmlFileName(),
            GlobalParameters.szApplicationCurrentuserRootPath + "/Tls/TlsPublicKeysDatabase.xml");
  db.AddAcceptedFingerprint("Agent.example", 10161, "", "AA:BB", "sha256", true, "");
  db.AddAcceptedFingerprint("agent.example", 10161, "", "CC:DD", "sha1", true, "");
  db.AddAcceptedFingerprint("10.0.0.1", 10161, "", "EE", "sha1", true, "");
  db.AddAcceptedFingerprint("10.0.0.01", 10161, "", "FF", "sha1", true, "");
  EXPECT_EQ(db.GetTlsPublicKeysCount(), 4);
  std::string algorithm = "stale";
  EXPECT_EQ(db.FindAcceptedFingerprint("Agent.example", 10161, algorithm), "AA:BB");
  EXPECT_EQ(algorithm, "sha256");
  EXPECT_EQ(db.FindAcceptedFingerprint("agent.example", 10161), "CC:DD");
  EXPECT_EQ(db.FindAcceptedFingerprint("agent.example", 10162, algorithm), "");
  EXPECT_EQ(algorithm, "");
  // Accepting again replaces the endpoint's entry.
  db.AddAcceptedFingerprint("10.0.0.1", 10161, "", "11", "sha1", false, "");
  EXPECT_EQ(db.GetTlsPublicKeysCount(), 4);
  EXPECT_EQ(db.FindAcceptedFingerprint("10.0.0.1", 10161), "11");
  EXPECT_TRUE(db.DeleteAcceptedFingerprint("10.0.0.01", 10161));
  EXPECT_FALSE(db.DeleteAcceptedFingerprint("10.0.0.01", 10161));
}

TEST_F(TlsDatabaseTest, OnlyPersistentEntriesReachTheFileAndComeBack) {
  {
    TTlsPublicKeysDatabase db;
    db.AddAcceptedFingerprint("127.0.0.1", 10161, "", "AB:CD", "sha1", true, "KEY");
    db.AddAcceptedFingerprint("::1", 10161, "", "EF:01", "sha1", false, "");
    ASSERT_TRUE(db.SaveToFileXml(file_));
  }
  const std::string text = kxtest::ReadFileText(file_);
  EXPECT_NE(text.find("<korinex_vantage_tls_public_keys_database"), std::string::npos);
  EXPECT_NE(text.find("<!-- Public Key: 1 -->"), std::string::npos);
  EXPECT_EQ(text.find("EF:01"), std::string::npos);
  EXPECT_EQ(text.find("<public_key>"), std::string::npos);
  TTlsPublicKeysDatabase db;
  ASSERT_TRUE(db.LoadFromFileXml(file_));
  EXPECT_EQ(db.GetTlsPublicKeysCount(), 1);
  EXPECT_EQ(db.FindAcceptedFingerprint("127.0.0.1", 10161), "AB:CD");
  EXPECT_FALSE(db.bModified());
  // A run without changes never rewrites the file.
  std::filesystem::remove(file_);
  EXPECT_TRUE(db.SaveToFileXml(file_));
  EXPECT_FALSE(std::filesystem::exists(file_));
  // A deletion reaches the file: the next run no longer knows the endpoint.
  std::ofstream(file_) << text;
  EXPECT_TRUE(db.DeleteAcceptedFingerprint("127.0.0.1", 10161));
  EXPECT_TRUE(db.bModified());
  EXPECT_TRUE(db.SaveToFileXml(file_));
  EXPECT_EQ(kxtest::ReadFileText(file_).find("AB:CD"), std::string::npos);
  TTlsPublicKeysDatabase later;
  (void)later.LoadFromFileXml(file_);
  EXPECT_EQ(later.FindAcceptedFingerprint("127.0.0.1", 10161), "");
}

TEST_F(TlsDatabaseTest, FileEntriesOfEveryKind) {
  const std::string head =
      "<?xml version=\"1.0\"?><korinex_vantage_tls_public_keys_database version=\"1.0\"><general/><pubks>";
  const double accepted = UnixToDateTime(1700000000);
  std::ofstream(file_)
      << head
      << "<pubk><addr>a</addr><port>1</port><fingerprint>F1</fingerprint>"
         "<status>Accepted</status></pubk>"
      << "<pubk><addr>b</addr><port>x</port><fingerprint>F2</fingerprint></pubk>"
      << "<pubk><addr>c</addr><port>3</port><fingerprint>F3</fingerprint><status>accepted</status>"
         "<accept_time_unix>1700000000</accept_time_unix><public_key>P</public_key></pubk>"
      << "<pubk><addr>c</addr><port>3</port><fingerprint>F4</fingerprint></pubk>"
      << "</pubks></korinex_vantage_tls_public_keys_database>";
  TTlsPublicKeysDatabase db;
  ASSERT_TRUE(db.LoadFromFileXml(file_));
  EXPECT_EQ(db.GetTlsPublicKeysCount(), 2);             // the port "x" entry is skipped
  EXPECT_EQ(db.FindAcceptedFingerprint("a", 1), "");    // a denied entry is never the peer to expect
  EXPECT_EQ(db.FindAcceptedFingerprint("c", 3), "F3");  // the first of a key stays
  db.AddAcceptedFingerprint("d", 4, "", "F5", "sha1", true, "");
  ASSERT_TRUE(db.SaveToFileXml(file_));
  const std::string text = kxtest::ReadFileText(file_);
  // "Accepted" with a capital letter was denied and stays so, without times.
  const size_t a = text.find("<addr>a</addr>");
  ASSERT_NE(a, std::string::npos);
  const std::string entryA = text.substr(a, text.find("</pubk>", a) - a);
  EXPECT_NE(entryA.find("<status>denied</status>"), std::string::npos);
  EXPECT_EQ(entryA.find("accept_time"), std::string::npos);
  EXPECT_NE(text.find("<accept_time_unix>1700000000</accept_time_unix>"), std::string::npos);
  EXPECT_EQ(text.find("<public_key>"), std::string::npos);
  (void)accepted;
}

TEST_F(TlsDatabaseTest, FilesThatAreNoDatabaseLeaveItEmpty) {
  TTlsPublicKeysDatabase db;
  db.AddAcceptedFingerprint("x", 1, "", "F", "sha1", true, "");
  for (const std::string &content :
       {std::string("not xml"),
        std::string("<?xml version=\"1.0\"?><korinex_vantage_tls_public_keys_database version=\"2.0\">"
                    "<general/><pubks><pubk/></pubks></korinex_vantage_tls_public_keys_database>"),
        std::string("<?xml version=\"1.0\"?><korinex_vantage_tls_public_keys_database version=\"1.0\">"
                    "<general/><pubks></pubks></korinex_vantage_tls_public_keys_database>")}) {
    std::ofstream(file_) << content;
    EXPECT_FALSE(db.LoadFromFileXml(file_));
    EXPECT_EQ(db.GetTlsPublicKeysCount(), 0);
  }
}

// Which loads found a damaged file: one whose fingerprints the next save
// would write over. A missing file, or one that a run with only run-long
// acceptances wrote (an empty "pubks"), is no damage.
TEST_F(TlsDatabaseTest, ALoadTellsADamagedFileFromAnEmptyOne) {
  const std::string head = "<?xml version=\"1.0\"?><korinex_vantage_tls_public_keys_database version=";
  const struct {
    const char *what;
    std::string content;  // empty: no file
    bool damaged;
  } cases[] = {
      {"no file", "", false},
      {"not xml", "not xml", true},
      {"cut short", head + "\"1.0\"><general/><pubks><pubk><addr>10.0.0.1</addr>", true},
      {"another version", head + "\"2.0\"><general/><pubks/></korinex_vantage_tls_public_keys_database>",
       true},
      {"no pubks", head + "\"1.0\"><general/></korinex_vantage_tls_public_keys_database>", true},
      {"empty pubks", head + "\"1.0\"><general/><pubks></pubks></korinex_vantage_tls_public_keys_database>",
       false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(file_.c_str());
    if (!c.content.empty()) std::ofstream(file_) << c.content;
    TTlsPublicKeysDatabase db;
    EXPECT_FALSE(db.LoadFromFileXml(file_));
    EXPECT_EQ(db.bLoadedFileDamaged(), c.damaged);
  }
  // A database that the program wrote loads undamaged, and a later load
  // of a good file forgets an earlier damage.
  TTlsPublicKeysDatabase writer;
  writer.AddAcceptedFingerprint("10.0.0.1", 10161, "", "AB", "sha1", true, "");
  ASSERT_TRUE(writer.SaveToFileXml(file_));
  TTlsPublicKeysDatabase db;
  const std::string damaged = (env_.Root() / "damaged.xml").string();
  std::ofstream(damaged) << "not xml";
  EXPECT_FALSE(db.LoadFromFileXml(damaged));
  EXPECT_TRUE(db.bLoadedFileDamaged());
  EXPECT_TRUE(db.LoadFromFileXml(file_));
  EXPECT_FALSE(db.bLoadedFileDamaged());
}

// Queries on the engine thread and the window thread use the one database
// at the same time.
TEST_F(TlsDatabaseTest, ConcurrentUseIsSafe) {
  TTlsPublicKeysDatabase db;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&db, t] {
      for (int i = 0; i < 500; ++i) {
        db.AddAcceptedFingerprint("host" + std::to_string(i % 50), 161 + t, "", "FP" + std::to_string(i),
                                  "sha1", i % 2 == 0, "");
        (void)db.FindAcceptedFingerprint("host" + std::to_string((i + 7) % 50), 161 + t);
        if (i % 3 == 0) db.DeleteAcceptedFingerprint("host" + std::to_string(i % 50), 161 + t);
      }
    });
  for (auto &t : threads) t.join();
  EXPECT_LE(db.GetTlsPublicKeysCount(), 200);
}

}  // namespace
