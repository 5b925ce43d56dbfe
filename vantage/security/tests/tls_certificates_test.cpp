// The TLS credentials of an agent profile: files embedded and written out,
// the certificate report against openssl's own, and the settings page's
// rules.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "common/StaticTypes.h"
#include "quill/quill.h"
#include "security/TlsCertificates.h"
#include "security/TlsPublicKeysDatabase.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"
#include "testsupport/file_text.h"

namespace {

namespace fs = std::filesystem;

// Members are built before SetUp runs, so the temporary environment already exists when
// InitGlobalParameters is called. GoogleTest makes a new fixture for each TEST_F, so no test sees
// the files of another.
class TlsCertificatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QuillInit();
    InitGlobalParameters();
    // The report prints validity times as local time, while openssl prints GMT. With the zone
    // fixed to UTC the two show the same digits; on a machine in another zone the comparison in
    // ReportAgreesWithOpenssl would be off by the zone's offset.
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override { QuillCleanup(); }
  // Joins the name only and creates no folder, so a test that uses a subfolder has to make it
  // first.
  std::string Path(const std::string &name) const { return (env_.Root() / name).string(); }
  // A self-signed certificate made by openssl: "rsa:1024" or "ec".
  bool MakeCertificate(const std::string &kind, const std::string &cert, const std::string &key) {
    // The key type is left out here and inserted at index 4, right after "-nodes". That spot lies
    // between two complete options; inserting one place later would part "-days" from its value.
    std::vector<std::string> args = {"openssl", "req", "-x509", "-nodes",
                                     "-days",   "30",  "-subj", "/C=SI/O=Korinex Test/CN=agent.example",
                                     "-keyout", key,   "-out",  cert};
    if (kind == "ec") {
      args.insert(args.begin() + 4, {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1"});
    } else {
      args.insert(args.begin() + 4, {"-newkey", kind});
    }
    std::string out;
    return kxtest::RunCommand(args, 60000, &out) == 0;
  }
  kxtest::TempEnvironment env_;
};

TEST(TlsReportFormatting, HexBlobsAndAlgorithmNames) {
  // The blob is little-endian: its last bytes are the most significant, so the zeros at the end
  // are leading zeros of the number and vanish, and the rest is printed in reverse, 2B 1A becoming
  // 1A:2B.
  EXPECT_EQ(IntegerBlobToHex({0x2B, 0x1A, 0x00, 0x00}), "1A:2B");
  // A value of zero has no octets left after that and yields an empty text, not "00".
  EXPECT_EQ(IntegerBlobToHex({0, 0}), "");
  std::vector<BYTE> bytes(20);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<BYTE>(i);
  // The bytes are printed last to first. Each output line starts with the indent, a colon that
  // falls at a break stays at the end of its line, and nothing follows the final octet.
  EXPECT_EQ(BytesToHexBlock({1, 2, 3}, "  ", 2), "  03:02:\r\n  01");
  // Twenty bytes at 16 a line: the first line runs from 13 down to 04, the second holds the
  // remaining four, 03 down to 00.
  const std::string block = BytesToHexBlock(bytes, "        ", 16);
  EXPECT_EQ(block.substr(0, 14), "        13:12:");
  EXPECT_NE(block.find("04:\r\n        03:02:01:00"), std::string::npos);
  EXPECT_EQ(GetCertificateAlgorithmName("1.2.840.113549.1.1.11"), "RSA_SHA256RSA");
  EXPECT_EQ(GetCertificateAlgorithmName("1.2.840.113549.1.1.1"), "rsaEncryption");
  // An identifier missing from the table gives "Unknown", whereas an empty one gives an empty
  // text.
  EXPECT_EQ(GetCertificateAlgorithmName("1.2.840.10045.2.1"), "Unknown");
  EXPECT_EQ(GetCertificateAlgorithmName(""), "");
  // Both failing calls share this list, so the check at the end shows that neither leaves partial
  // lines behind. The second input has proper PEM markers, but its body decodes to three zero
  // bytes, which is no certificate.
  TReportLines lines;
  EXPECT_FALSE(DecodeCertificateText("no certificate", &lines));
  EXPECT_FALSE(
      DecodeCertificateText("-----BEGIN CERTIFICATE-----\r\nAAAA\r\n-----END CERTIFICATE-----\r\n", &lines));
  EXPECT_TRUE(lines.empty());
}

// The lines of openssl's "x509 -text" that the report shows too.
std::map<std::string, std::string> OpensslFields(const std::string &certPath) {
  std::string text;
  // The ASSERT macros return without a value and so cannot be used in a function that returns a
  // map. If openssl fails, the test goes on with missing fields, and the callers' at() then
  // throws.
  EXPECT_EQ(kxtest::RunCommand(
                {"openssl", "x509", "-noout", "-text", "-nameopt", "sep_comma_plus,sname", "-in", certPath},
                60000, &text),
            0);
  std::map<std::string, std::string> fields;
  std::istringstream in(text);
  std::string line, section;
  // Cuts at the first colon only, so the colons within a time such as 10:00:00 survive. With
  // nothing after the label the search for a non-blank gives npos, and erase then leaves an empty
  // text.
  auto value = [](const std::string &l) {
    std::string v = l.substr(l.find(':') + 1);
    v.erase(0, v.find_first_not_of(' '));
    return v;
  };
  while (std::getline(in, line)) {
    const std::string t = line.substr(line.find_first_not_of(' '));
    if (t.rfind("Version:", 0) == 0) fields["version"] = value(t);
    if (t.rfind("Serial Number:", 0) == 0) {
      std::string v = value(t);
      // An empty value means that openssl put the serial number on a line of its own, so the
      // following line is consumed here. The cut at the first blank drops a trailing "(0x...)";
      // without a blank, find gives npos and the whole text stays.
      if (v.empty() && std::getline(in, line)) v = line.substr(line.find_first_not_of(' '));
      fields["serial"] = v.substr(0, v.find(' '));
    }
    if (t.rfind("Issuer:", 0) == 0) fields["issuer"] = value(t);
    // The colon in the prefix matters: it keeps "Subject Public Key Info:" from overwriting the
    // subject.
    if (t.rfind("Subject:", 0) == 0) fields["subject"] = value(t);
    if (t.rfind("Not Before:", 0) == 0) fields["notBefore"] = value(t);
    if (t.rfind("Not After :", 0) == 0) fields["notAfter"] = value(t);
    if (t.rfind("Public-Key:", 0) == 0)
      fields["bits"] = t.substr(t.find('(') + 1, t.find(' ', t.find('(')) - t.find('(') - 1);
    if (t.rfind("Exponent:", 0) == 0) fields["exponent"] = value(t);
    // The section stays open across loop passes, because the octets follow on later lines. Octet
    // lines under any other heading, such as an EC public key, are ignored since no section is
    // open there.
    if (t == "Modulus:") section = "modulus";
    if (t.rfind("Signature Value:", 0) == 0) section = "signature";
    if (!section.empty() && std::regex_match(t, std::regex("([0-9a-f]{2}:?)+"))) fields[section] += t;
    // Any line that is not octets closes the section. The two headings are exempt, as they would
    // otherwise close the section they have just opened in this same pass.
    if (!std::regex_match(t, std::regex("([0-9a-f]{2}:?)+")) && t != "Modulus:" &&
        t.rfind("Signature Value:", 0) != 0)
      section.clear();
  }
  return fields;
}

// openssl's "Dec 14 10:00:00 2026 GMT" as the report prints it in UTC.
std::string ReportTime(const std::string &opensslTime) {
  // The fields are copied without a zone conversion, and the format leaves the trailing "GMT"
  // unread. The example becomes "14-12-2026  10:00 (Local time)": tm_mon counts from 0, tm_year
  // from 1900, and the seconds are dropped.
  struct tm tm {};
  strptime(opensslTime.c_str(), "%b %d %H:%M:%S %Y", &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d  %02d:%02d (Local time)", tm.tm_mday, tm.tm_mon + 1,
                tm.tm_year + 1900, tm.tm_hour, tm.tm_min);
  return buf;
}

// Hex octets in either notation, upper case, without leading zero octets.
std::string OctetText(std::string text) {
  // Whitespace includes CR and LF, so a block wrapped over several indented lines collapses into
  // one run of digits. For example "00:ab:" and "cd" on two lines end up as "ABCD". Leading zero
  // octets go because openssl shows the sign octet of a DER integer whose top bit is set; a lone
  // "00" is kept.
  text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ':' || std::isspace(c); }),
             text.end());
  std::transform(text.begin(), text.end(), text.begin(), [](char c) { return std::toupper(c); });
  while (text.size() > 2 && text.compare(0, 2, "00") == 0) text.erase(0, 2);
  return text;
}

TEST_F(TlsCertificatesTest, ReportAgreesWithOpenssl) {
  KXTEST_REQUIRE_TOOL("openssl");
  // Both rounds write to the same two paths, so the EC certificate replaces the RSA one.
  for (const std::string kind : {"rsa:1024", "ec"}) {
    SCOPED_TRACE(kind);
    const std::string cert = Path("agent.pem"), key = Path("agent.key");
    ASSERT_TRUE(MakeCertificate(kind, cert, key));
    std::string fileName, content;
    DWORD format = 0;
    TTlsMessage message;
    ASSERT_TRUE(
        LoadTlsCredentialFile(TTlsCredentialKind::Certificate, cert, &fileName, &content, &format, &message));
    TReportLines lines;
    ASSERT_TRUE(DecodeCertificateText(content, &lines));
    // Indexed by the label with its exact blanks and colon; a label that occurs again overwrites
    // the earlier value. Looking up a label the report lacks gives an empty text, so a changed
    // label shows up as a failed comparison.
    std::map<std::string, std::string> ours;
    for (size_t i = 0; i < lines.size(); ++i) {
      ours[lines[i].first] = lines[i].second;
      if (lines[i].first == "      Public key: " && lines[i].second != "Not decoded")
        ours["modulus"] = lines[i + 1].first;
      // The octet block stands in the first part of the line after its label, where a label would
      // normally be. It is therefore stored under a key of its own, as the modulus is above.
      if (lines[i].first == "    Signature:    ") ours["signature"] = lines[i + 1].first;
    }
    const auto theirs = OpensslFields(cert);
    // openssl writes "3 (0x2)", the report "3 (0x02)".
    EXPECT_EQ(ours["    Version:       "],
              theirs.at("version").substr(0, 5) + "0" + theirs.at("version").substr(5));
    EXPECT_EQ(OctetText(ours["    Serial number: "]), OctetText(theirs.at("serial")));
    // The report separates name parts with a comma and a blank, openssl here with a comma alone,
    // so each is checked against its own literal.
    EXPECT_EQ(ours["    Issuer:    "], "C=SI, O=Korinex Test, CN=agent.example");
    EXPECT_EQ(theirs.at("issuer"), "C=SI,O=Korinex Test,CN=agent.example");
    // The certificate is self-signed, so both names must be equal.
    EXPECT_EQ(ours["    Subject:   "], ours["    Issuer:    "]);
    EXPECT_EQ(ours["      Not before: "], ReportTime(theirs.at("notBefore")));
    EXPECT_EQ(ours["      Not after:  "], ReportTime(theirs.at("notAfter")));
    EXPECT_EQ(OctetText(ours["signature"]), OctetText(theirs.at("signature")));
    if (kind == "ec") {
      EXPECT_EQ(ours["      Public key: "], "Not decoded");
      EXPECT_EQ(ours["    Public key algorithm: "], "Unknown");
      EXPECT_EQ(ours["  Signature algorithm: "], "Unknown");  // ecdsa-with-SHA256 is not in the table
      continue;
    }
    EXPECT_EQ(ours["      Public key: "], theirs.at("bits") + " bits");
    EXPECT_EQ(ours["      Public key: "], "1024 bits");
    EXPECT_EQ(ours["      Exponent:   "], theirs.at("exponent"));
    EXPECT_EQ(OctetText(ours["modulus"]), OctetText(theirs.at("modulus")));
    // 1024 bits are 128 octets, that is eight full lines with seven breaks between them. A leading
    // zero octet in the report would make 129 octets and an eighth break, which OctetText above
    // would hide.
    EXPECT_EQ(std::count(ours["modulus"].begin(), ours["modulus"].end(), '\n'), 7);  // eight lines of 16
    EXPECT_EQ(ours["    Public key algorithm: "], "rsaEncryption");
    EXPECT_EQ(ours["  Signature algorithm: "], "RSA_SHA256RSA");
  }
}

TEST_F(TlsCertificatesTest, VersionIsStoredValuePlusOne) {
  KXTEST_REQUIRE_TOOL("openssl");
  ASSERT_TRUE(MakeCertificate("ec", Path("c.pem"), Path("c.key")));
  TReportLines lines;
  ASSERT_TRUE(DecodeCertificateText(kxtest::ReadFileText(Path("c.pem")), &lines));
  // X.509 counts versions from 0, so version 3 is stored as 2: the decimal is the version, the hex
  // the stored value. The fixed index also pins this line as the third of the report.
  EXPECT_EQ(lines[2].second, "3 (0x02)");
}

TEST_F(TlsCertificatesTest, LoadingEmbedsAndSavingWritesTheTextByteForByte) {
  KXTEST_REQUIRE_TOOL("openssl");
  const std::string cert = Path("Certs/Agent.PEM"), key = Path("Certs/agent.key");
  fs::create_directories(Path("Certs"));
  ASSERT_TRUE(MakeCertificate("ec", cert, key));
  // A last line without its line break gains CR LF.
  std::string raw = kxtest::ReadFileText(cert);
  // Removes the line feed that ends openssl's output.
  raw.pop_back();
  std::ofstream(cert, std::ios::binary | std::ios::trunc) << raw;
  // All three start with values that the load has to replace, so a field left untouched would be
  // noticed.
  std::string fileName = "old", content = "old";
  DWORD format = 1;
  TTlsMessage message;
  // The blanks around the path are stripped before the file is opened and do not reach the stored
  // name.
  ASSERT_TRUE(LoadTlsCredentialFile(TTlsCredentialKind::Certificate, "  " + cert + " ", &fileName, &content,
                                    &format, &message));
  EXPECT_EQ(fileName, cert);  // kept as given: file names are case-sensitive here
  EXPECT_EQ(format, 3u);
  EXPECT_EQ(content.substr(content.size() - 2), "\r\n");
  // Both searches find the same line only if its line feed has a CR directly before it, which
  // shows that the LF breaks inside the file were converted too.
  EXPECT_EQ(content.find("\n-----END"), content.find("\r\n-----END") + 1);
  EXPECT_EQ(TlsFolderOf(cert), Path("Certs"));
  EXPECT_EQ(TTlsSettings::DisplayText({fileName, content, format}), "Agent.PEM (Embedded)");

  ASSERT_TRUE(SaveTlsCredentialText(TTlsCredentialKind::Certificate, Path("out.crt"), content));
  EXPECT_EQ(kxtest::ReadFileText(Path("out.crt")), content);
  std::string keyText;
  ASSERT_TRUE(ReadTextFileLines(key, &keyText));
  ASSERT_TRUE(SaveTlsCredentialText(TTlsCredentialKind::PrivateKey, Path("out.key"), keyText));
  struct stat st;
  ASSERT_EQ(stat(Path("out.key").c_str(), &st), 0);
  // The mask drops the file type bits. A private key is written readable and writable for its
  // owner only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The private key report has no lines between its two empty lines.
  const TReportLines report = TlsCredentialReport(TTlsCredentialKind::PrivateKey, key, keyText, 3);
  ASSERT_EQ(report.size(), 7u);
  EXPECT_EQ(report[0].second, "agent.key");
  EXPECT_EQ(report[2].second, "Embedded (PEM)");
  EXPECT_EQ(report[3].first, "");
  EXPECT_EQ(report[4].first, "");
  EXPECT_EQ(report[5].first, "Raw private key:");
  EXPECT_EQ(report[6].first, keyText);

  // Failures leave the values alone.
  EXPECT_FALSE(LoadTlsCredentialFile(TTlsCredentialKind::Ca, Path("missing.pem"), &fileName, &content,
                                     &format, &message));
  EXPECT_EQ(message.instruction, "Can not open file " + Path("missing.pem") + ".");
  EXPECT_EQ(message.text, "Certificate file \"" + Path("missing.pem") + "\" does not exist!");
  // A directory exists but cannot be read as text, so it gets the second message, not the one for
  // a missing file.
  EXPECT_FALSE(LoadTlsCredentialFile(TTlsCredentialKind::PrivateKey, Path("Certs"), &fileName, &content,
                                     &format, &message));
  EXPECT_EQ(message.text, "Private key file \"" + Path("Certs") + "\" is not in text format!");
  // Bytes that are no text (a DER certificate, random data, invalid UTF-8)
  // are refused too: kept, they made the profile impossible to save.
  const std::string binaries[] = {std::string("\x30\x82\x01\x0a\x02\x82\x01\x01\x00", 9),
                                  "-----BEGIN CERTIFICATE-----\n\xff\xfe\n", "caf\xc3"};
  // The first sample needs its explicit length of 9 because it ends in a zero byte. The second has
  // a valid PEM heading before bytes that never occur in UTF-8, and the third stops in the middle
  // of a two-byte character.
  for (const std::string &bytes : binaries) {
    std::ofstream(Path("binary.der"), std::ios::binary) << bytes;
    EXPECT_FALSE(LoadTlsCredentialFile(TTlsCredentialKind::Ca, Path("binary.der"), &fileName, &content,
                                       &format, &message));
    EXPECT_EQ(message.text, "Certificate file \"" + Path("binary.der") + "\" is not in text format!");
  }
  std::string accented;
  // The counterpart to the cut-off sample: complete two-byte and three-byte characters are
  // accepted, so the rule is valid UTF-8 and not plain ASCII.
  std::ofstream(Path("text.pem"), std::ios::binary) << "# caf\xc3\xa9 \xe2\x82\xac\n";
  EXPECT_TRUE(ReadTextFileLines(Path("text.pem"), &accented));
  // Still the name from the successful load, after five failed ones.
  EXPECT_EQ(fileName, cert);
  // Only format 3 counts as embedded. The other values are refused although there is content, and
  // format 3 without content is refused with a different text; an empty message means that saving
  // may go ahead.
  for (DWORD f : {0u, 1u, 2u})
    EXPECT_EQ(NothingToSaveMessage(TTlsCredentialKind::PrivateKey, content, f).instruction,
              "Private key is not embedded into this agent profile.");
  EXPECT_EQ(NothingToSaveMessage(TTlsCredentialKind::Certificate, "", 3).text, "Nothing to save.");
  EXPECT_TRUE(NothingToSaveMessage(TTlsCredentialKind::Certificate, content, 3).empty());
}

TEST_F(TlsCertificatesTest, SettingsPageControls) {
  TTlsSettings s;
  // The values are file name, content and format. The two credentials are crossed on purpose: this
  // one is marked embedded but has no content, the key has content but another format. The display
  // text follows the format, the buttons follow the content.
  s.Certificate = {"/certs/agent.pem", "", 3};
  s.PrivateKey = {"/certs/agent.key", "KEY", 1};
  s.sFTlsLocalCertificatePassword = "a long password";
  TTlsControls c = s.Controls(false);
  EXPECT_EQ(c.certificate, "agent.pem (Embedded)");
  EXPECT_FALSE(c.certificateButtons);  // a file name without content
  EXPECT_EQ(c.privateKey, "/certs/agent.key");
  EXPECT_TRUE(c.privateKeyButtons);
  EXPECT_EQ(c.ca, "");
  // The mask has six characters for a password of fifteen, so it does not give away the length.
  EXPECT_EQ(c.password, "******");
  EXPECT_TRUE(c.deletePassword);
  EXPECT_EQ(s.Controls(true).password, "a long password");
  s.sFTlsLocalCertificatePassword.clear();
  EXPECT_EQ(s.Controls(true).password, "Password is not set.");
  EXPECT_FALSE(s.Controls(true).deleteFingerprint);

  // Deleting the fingerprint removes the endpoint from the database, and
  // empties the fields also where the database has no entry.
  TTlsPublicKeysDatabase db;
  db.AddAcceptedFingerprint("127.0.0.1", 10161, "", "AA:BB", "SHA256", true, "");
  s.sFAgentAddress = "127.0.0.1";
  s.dwFAgentSnmpPort = 10161;
  s.sFTlsAgentFingerprint = "AA:BB";
  s.sFTlsAgentFingerprintAlgorithm = "SHA256";
  EXPECT_TRUE(s.Controls(false).deleteFingerprint);
  // The entry is found through the address and port set above, which have to match those it was
  // added with.
  s.DeleteFingerprint(&db);
  EXPECT_EQ(db.FindAcceptedFingerprint("127.0.0.1", 10161), "");
  EXPECT_TRUE(s.sFTlsAgentFingerprint.empty() && s.sFTlsAgentFingerprintAlgorithm.empty());
  s.sFTlsAgentFingerprint = "CC";
  s.DeleteFingerprint(&db);
  EXPECT_TRUE(s.sFTlsAgentFingerprint.empty());
}

}  // namespace
