// The XML access layer: the data-file convention for every kind (checked by
// xmllint and read back through Quill), the documents readers refuse, the
// value forms, octet-string elements and texts of any length.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/text.h"
#include "snmpvalues/XmlAccess.h"
#include "testsupport/compiled_locale.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/file_text.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"

namespace {

class XmlAccess : public ::testing::Test {
 protected:
  void SetUp() override { QuillInit(); }
  void TearDown() override { QuillCleanup(); }

  std::string File(const std::string &name) const { return env_.Path(name).string(); }
  static std::string Narrow(const std::u16string &text) { return kx::Utf16ToUtf8(text); }
  static std::string Xpath(const std::string &file, const std::string &expression) {
    std::string out;
    EXPECT_EQ(kxtest::RunCommand({"xmllint", "--xpath", expression, file}, 20000, &out), 0) << expression;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  kxtest::TempEnvironment env_;
};

// A document of the kind with one list section holding one item of each value form.
bool WriteSample(const TVantageXmlKind &kind, const std::string &file) {
  TXmlDocument document = XmlCreateVantageDocument(kind);
  if (!document) return false;
  HQUILLDOC doc = document.Doc();
  HQUILLNODE section = XmlAddSection(doc, document.Root(), u"Query list", u"queries");
  HQUILLNODE item = XmlAddItem(doc, section, u"Query", 1, u"query");
  const BYTE octets[] = {1, 163, 255};
  return item && XmlAddNodeInteger(doc, item, u"idx", 1) && XmlAddNode(doc, item, u"name", u"sysDescr ü") &&
         XmlAddNodeInt64(doc, item, u"big", -9000000000LL) && XmlAddNodeBool(doc, item, u"enabled", true) &&
         XmlAddNodeFloat(doc, item, u"ratio", 0.1) && XmlAddNodeOctets(doc, item, u"bytes", octets, 3) &&
         XmlSaveDocument(document, file);
}

TEST_F(XmlAccess, EveryKindWritesTheConventionAndReadsBack) {
  KXTEST_REQUIRE_TOOL("xmllint");
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  for (const TVantageXmlKind &kind : vantage_xml::kAllKinds) {
    const std::string name = Narrow(kind.kind);
    SCOPED_TRACE(name);
    const std::string file = File(name + ".xml");
    ASSERT_TRUE(WriteSample(kind, file));
    ASSERT_EQ(kxtest::RunCommand({"xmllint", "--noout", file}, 20000), 0);
    EXPECT_EQ(Xpath(file, "name(/*)"), "korinex_vantage_" + name);
    EXPECT_EQ(Xpath(file, "string(/*/@version)"), Narrow(kind.version));
    EXPECT_EQ(Xpath(file, "string(/*/comment()[1])"), " General ");
    EXPECT_EQ(Xpath(file, "count(/*/general/*)"), "3");
    EXPECT_EQ(Xpath(file, "name(/*/general/*[1])"), "time");
    EXPECT_FALSE(Xpath(file, "string(/*/general/time)").empty());
    // time_unix is the local clock counted as if it were UTC: the offset in
    // force now in Berlin (one or two hours east).
    const long long local = std::stoll(Xpath(file, "string(/*/general/time_unix)"));
    const long long utc = std::stoll(Xpath(file, "string(/*/general/time_unix_utc)"));
    EXPECT_TRUE(local - utc == 3600 || local - utc == 7200) << local - utc;
    EXPECT_NEAR(static_cast<double>(utc), static_cast<double>(time(nullptr)), 60);
    EXPECT_EQ(Xpath(file, "string(/*/comment()[2])"), " Query list ");
    EXPECT_EQ(Xpath(file, "string(/*/queries/comment())"), " Query: 1 ");

    TXmlDocument read = XmlLoadVantageDocument(file, kind, kind.version);
    ASSERT_TRUE(read);
    HQUILLDOC doc = read.Doc();
    int items = 0;
    XmlForEachElement(doc, QuillFindChildW(doc, read.Root(), u"queries"), [&](HQUILLNODE item) {
      ++items;
      EXPECT_EQ(XmlFindChildInteger(doc, item, u"idx", 0), 1);
      EXPECT_EQ(XmlFindChild(doc, item, u"name", u""), u"sysDescr ü");
      EXPECT_EQ(XmlFindChildInt64(doc, item, u"big", 0), -9000000000LL);
      EXPECT_TRUE(XmlFindChildBool(doc, item, u"enabled", false));
      EXPECT_EQ(XmlReadFloat(doc, QuillFindChildW(doc, item, u"ratio"), 0), 0.1);
      BYTE buffer[8];
      int count = 0, size = 0;
      ASSERT_TRUE(XmlFindChildOctets(doc, item, u"bytes", buffer, sizeof buffer, &count, &size));
      EXPECT_EQ(std::vector<BYTE>(buffer, buffer + count), (std::vector<BYTE>{1, 163, 255}));
      EXPECT_EQ(size, 3);
      EXPECT_EQ(XmlFindChild(doc, item, u"missing", u"default"), u"default");
    });
    EXPECT_EQ(items, 1);
  }
  unsetenv("TZ");
  tzset();
}

TEST_F(XmlAccess, ReadersRefuseDocumentsOutsideTheConvention) {
  const std::string good = File("good.xml");
  ASSERT_TRUE(WriteSample(vantage_xml::QuerySet, good));
  std::string text;
  {
    std::ifstream in(good);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  auto replaced = [&](const std::string &what, const std::string &with) {
    std::string t = text;
    for (size_t at = t.find(what); at != std::string::npos; at = t.find(what, at + with.size()))
      t.replace(at, what.size(), with);
    return t;
  };
  struct Case {
    const char *name;
    std::string content;
  } cases[] = {
      {"wrong root", replaced("korinex_vantage_query_set", "korinex_vantage_query_sets")},
      {"root in other letter case", replaced("korinex_vantage_query_set", "Korinex_vantage_query_set")},
      {"wrong version", replaced("_set version=\"1.0\"", "_set version=\"2.0\"")},
      {"no general", replaced("general>", "generals>")},
      {"truncated", text.substr(0, text.size() / 2)},
      {"not xml", "query set, version 1.0\n"},
      {"empty", ""},
  };
  // The fixed-up document itself reads (the cases break only what they name).
  EXPECT_TRUE(XmlLoadVantageDocument(good, vantage_xml::QuerySet, u"1.0"));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = File("broken.xml");
    std::ofstream(file, std::ios::trunc) << c.content;
    EXPECT_FALSE(XmlLoadVantageDocument(file, vantage_xml::QuerySet, u"1.0"));
  }
  EXPECT_FALSE(XmlLoadVantageDocument(File("missing.xml"), vantage_xml::QuerySet, u"1.0"));
  // A reader of version 1.0 graphs refuses the version 2.0 files written now.
  const std::string graph = File("graph.vtgx");
  ASSERT_TRUE(WriteSample(vantage_xml::GraphFile, graph));
  EXPECT_FALSE(XmlLoadVantageDocument(graph, vantage_xml::GraphFile, u"1.0"));
  EXPECT_TRUE(XmlLoadVantageDocument(graph, vantage_xml::GraphFile, u"2.0"));
}

// A document with one element per text, for the reader tables.
class Texts {
 public:
  Texts() : document_(QuillCreateWriteDocumentW(u"t", nullptr, nullptr)) {}
  HQUILLNODE Add(const std::u16string &text) {
    return XmlAddNode(document_.Doc(), document_.Root(), u"v", text);
  }
  HQUILLDOC Doc() const { return document_.Doc(); }
  HQUILLNODE Root() const { return document_.Root(); }

 private:
  TXmlDocument document_;
};

TEST_F(XmlAccess, ValueForms) {
  Texts t;
  struct BoolCase {
    std::u16string text;
    int expected;  // -1: the default
  } bools[] = {{u" True ", 1}, {u"FALSE", 0}, {u"1", 1},   {u"0", 0},
               {u"yes", -1},   {u"2", -1},    {u" 1", -1}, {u"", -1}};
  for (const BoolCase &c : bools) {
    SCOPED_TRACE(kx::Utf16ToUtf8(c.text));
    HQUILLNODE node = t.Add(c.text);
    if (c.expected < 0) {
      EXPECT_TRUE(XmlReadBool(t.Doc(), node, true));
      EXPECT_FALSE(XmlReadBool(t.Doc(), node, false));
    } else {
      EXPECT_EQ(XmlReadBool(t.Doc(), node, c.expected == 0), c.expected == 1);
    }
  }
  struct IntCase {
    std::u16string text;
    int64_t expected;  // 77: the default
  } ints[] = {{u"42", 42}, {u"-42", -42}, {u"$1F", 31}, {u"0x1f", 31},       {u"0X10", 16},
              {u"", 77},   {u"12a", 77},  {u"abc", 77}, {u"4294967296", 77}, {u"-", 77}};
  for (const IntCase &c : ints) {
    SCOPED_TRACE(kx::Utf16ToUtf8(c.text));
    EXPECT_EQ(XmlReadInteger(t.Doc(), t.Add(c.text), 77), c.expected);
  }
  EXPECT_EQ(XmlReadInt64(t.Doc(), t.Add(u"-9223372036854775808"), 0), INT64_MIN);
  EXPECT_EQ(XmlReadInt64(t.Doc(), t.Add(u"9223372036854775808"), 5), 5);
  EXPECT_EQ(XmlReadInteger(t.Doc(), nullptr, 9), 9);

  // Floats are written with "." whatever the user's locale, 15 digits at most.
  struct FloatCase {
    double value;
    std::u16string text;
  } floats[] = {{0.1, u"0.1"}, {1.0 / 3, u"0.333333333333333"}, {-2.5e20, u"-2.5e+20"}, {1500, u"1500"}};
  for (const FloatCase &c : floats) {
    HQUILLNODE node = XmlAddNodeFloat(t.Doc(), t.Root(), u"f", c.value);
    EXPECT_EQ(XmlGetNodeText(t.Doc(), node, u""), c.text);
    EXPECT_DOUBLE_EQ(XmlReadFloat(t.Doc(), node, 0), std::stod(kx::Utf16ToUtf8(c.text)));
  }
  EXPECT_EQ(XmlReadFloat(t.Doc(), t.Add(u""), 7.5), 7.5);
  EXPECT_THROW(XmlReadFloat(t.Doc(), t.Add(u"1.5 kg"), 0), EXmlConvertError);

  HQUILLNODE element = t.Add(u"");
  ASSERT_TRUE(XmlAddAttributeInteger(t.Doc(), element, u"n", -3));
  ASSERT_TRUE(XmlAddAttributeInt64(t.Doc(), element, u"big", 1LL << 40));
  ASSERT_TRUE(XmlAddAttributeBool(t.Doc(), element, u"flag", false));
  EXPECT_EQ(XmlReadAttributeInteger(t.Doc(), element, u"n", 0), -3);
  EXPECT_EQ(XmlReadAttributeInt64(t.Doc(), element, u"big", 0), 1LL << 40);
  EXPECT_FALSE(XmlReadAttributeBool(t.Doc(), element, u"flag", true));
  EXPECT_EQ(XmlReadAttribute(t.Doc(), element, u"absent", u"d"), u"d");
  EXPECT_EQ(XmlReadAttribute(t.Doc(), element, "n"), "-3");

  ASSERT_TRUE(XmlSetNodeInt64(t.Doc(), element, 12));
  EXPECT_EQ(XmlReadInt64(t.Doc(), element, 0), 12);
  EXPECT_TRUE(XmlFindChildSetText(t.Doc(), t.Root(), u"v", u"first"));
  EXPECT_FALSE(XmlFindChildSetInt64(t.Doc(), t.Root(), u"none", 1));
}

TEST_F(XmlAccess, FloatsAreWrittenWithAPointInAnyLocale) {
  KXTEST_REQUIRE_TOOL("localedef");
  kxtest::CompiledLocale german("de_DE.UTF-8");
  ASSERT_TRUE(german.Ok());
  // The whole process in a comma locale, as a German desktop session runs it.
  ASSERT_NE(setlocale(LC_ALL, ""), nullptr);
  Texts t;
  HQUILLNODE written = XmlAddNodeFloat(t.Doc(), t.Root(), u"f", 1234.5);
  EXPECT_EQ(XmlGetNodeText(t.Doc(), written, u""), u"1234.5");
  EXPECT_EQ(XmlReadFloat(t.Doc(), written, 0), 1234.5);
  // Files of older writers carry the user's separator; they read too.
  EXPECT_EQ(XmlReadFloat(t.Doc(), t.Add(u"0,25"), 0), 0.25);
  EXPECT_THROW(XmlReadFloat(t.Doc(), t.Add(u"1.000,5"), 0), EXmlConvertError);
  setlocale(LC_ALL, "C");
}

TEST_F(XmlAccess, FloatsOfACommaMachineReadInAPointLocale) {
  // A file written in a comma locale and read where the point is the
  // separator (the tests run in the C locale) keeps its fractions.
  Texts t;
  struct Case {
    std::u16string text;
    double value;
  } cases[] = {{u"0,25", 0.25}, {u"-1,5", -1.5}, {u"2,5e3", 2500}, {u"0.5", 0.5}, {u"7", 7}};
  for (const Case &c : cases)
    EXPECT_EQ(XmlReadFloat(t.Doc(), t.Add(c.text), 0), c.value) << kx::Utf16ToUtf8(c.text);
  for (const char16_t *bad : {u"1,000,5", u"1.000,5", u"1,5 kg", u","})
    EXPECT_THROW(XmlReadFloat(t.Doc(), t.Add(bad), 0), EXmlConvertError) << kx::Utf16ToUtf8(bad);
}

TEST_F(XmlAccess, OctetStringElements) {
  Texts t;
  struct WriteCase {
    std::vector<BYTE> bytes;
    std::u16string text, format;
  } writes[] = {
      {{'A', 'B'}, u"AB", u"asc"},
      {{0, 65}, u"0x00 0x41", u"hex"},
      {{1, 163, 255}, u"0x01 0xA3 0xFF", u"hex"},
      {{}, u"", u"asc"},
      {std::vector<BYTE>(999, 'x'), std::u16string(999, u'x'), u"asc"},
  };
  for (const WriteCase &c : writes) {
    HQUILLNODE node =
        XmlAddNodeOctets(t.Doc(), t.Root(), u"o", c.bytes.data(), static_cast<int>(c.bytes.size()));
    ASSERT_TRUE(node);
    EXPECT_EQ(XmlGetNodeText(t.Doc(), node, u"?"), c.text);
    EXPECT_EQ(XmlReadAttribute(t.Doc(), node, u"format", u""), c.format);
    EXPECT_EQ(XmlReadAttributeInteger(t.Doc(), node, u"size", -1), static_cast<int>(c.bytes.size()));
  }
  // 1000 printable bytes no longer go as text.
  std::vector<BYTE> thousand(1000, 'y');
  HQUILLNODE node = XmlAddNodeOctets(t.Doc(), t.Root(), u"o", thousand.data(), 1000);
  EXPECT_EQ(XmlReadAttribute(t.Doc(), node, u"format", u""), u"hex");

  struct ReadCase {
    std::u16string text, format;
    int capacity;
    bool ok;
    std::vector<BYTE> bytes;
  } reads[] = {
      {u"0x01 0x02 0x03", u"hex", 5, true, {1, 2, 3}},
      {u"0x01 0x02 0x03", u"hex", 4, false, {1, 2, 3}},  // fails after storing the third byte
      {u"0x01 0x02 0x03 ", u"hex", 10, false, {1, 2, 3}},
      {u"0x1f  0XA", u"hex", 10, true, {0x1F, 0x0A}},
      {u"0xxx", u"hex", 10, true, {0}},  // digits that are not hexadecimal give 0
      {u"0x 0x01", u"hex", 10, false, {}},
      {u"01", u"hex", 10, false, {}},
      {u"0x0102", u"hex", 10, false, {1}},  // a token has at most four characters
      {u"AB", u"asc", 3, true, {'A', 'B'}},
      {u"AB", u"asc", 2, false, {}},
      {u"AB", u"base64", 10, false, {}},
  };
  for (const ReadCase &c : reads) {
    SCOPED_TRACE(kx::Utf16ToUtf8(c.text) + " / " + std::to_string(c.capacity));
    HQUILLNODE element = t.Add(c.text);
    ASSERT_TRUE(XmlAddAttributeString(t.Doc(), element, u"format", c.format));
    BYTE buffer[16] = {};
    int count = -1, size = 0;
    EXPECT_EQ(XmlReadOctets(t.Doc(), element, buffer, c.capacity, &count, &size), c.ok);
    EXPECT_EQ(size, -1);  // no "size" attribute
    if (c.ok) {
      EXPECT_EQ(std::vector<BYTE>(buffer, buffer + count), c.bytes);
    } else if (!c.bytes.empty()) {
      EXPECT_EQ(std::vector<BYTE>(buffer, buffer + c.bytes.size()), c.bytes);
    }
  }
  // An empty element reads as no bytes, whatever its attributes say.
  int count = -1, size = 0;
  BYTE one[1];
  EXPECT_TRUE(XmlReadOctets(t.Doc(), t.Add(u""), one, 1, &count, &size));
  EXPECT_EQ(count, 0);
}

TEST_F(XmlAccess, LongOctetStringsAndTextsRoundTrip) {
  std::mt19937 random(27);
  std::vector<BYTE> bytes(65535);
  for (BYTE &b : bytes) b = static_cast<BYTE>(random());
  std::u16string text;
  for (int i = 0; i < 100000; ++i) text += static_cast<char16_t>(u'a' + i % 26);
  std::u16string texts[] = {std::u16string(1023, u'k'), std::u16string(1024, u'k'), text};
  const std::string file = File("long.mvbx");
  {
    TXmlDocument document = XmlCreateVantageDocument(vantage_xml::MultipleVariableBindings);
    ASSERT_TRUE(XmlAddNodeOctets(document.Doc(), document.General(), u"octets", bytes.data(), 65535));
    for (const std::u16string &t : texts)
      ASSERT_TRUE(XmlAddNode(document.Doc(), document.General(), u"text", t));
    ASSERT_TRUE(XmlAddAttributeString(document.Doc(), document.General(), u"note", text));
    ASSERT_TRUE(XmlSaveDocument(document, file));
  }
  TXmlDocument read = XmlLoadVantageDocument(file, vantage_xml::MultipleVariableBindings, u"1.0");
  ASSERT_TRUE(read);
  std::vector<BYTE> buffer(65537);
  int count = 0, size = 0;
  ASSERT_TRUE(XmlFindChildOctets(read.Doc(), read.General(), u"octets", buffer.data(), 65537, &count, &size));
  EXPECT_EQ(size, 65535);
  buffer.resize(static_cast<size_t>(count));
  EXPECT_EQ(buffer, bytes);
  // The hex form needs room for two more bytes than it holds.
  std::vector<BYTE> tight(65536);
  EXPECT_FALSE(XmlFindChildOctets(read.Doc(), read.General(), u"octets", tight.data(), 65536, &count, &size));
  size_t i = 0;
  XmlForEachElement(read.Doc(), read.General(), [&](HQUILLNODE node) {
    if (XmlGetNodeName(read.Doc(), node, u"") != u"text") return;
    ASSERT_LT(i, std::size(texts));
    EXPECT_EQ(XmlGetNodeText(read.Doc(), node, u"default"), texts[i++]);
  });
  EXPECT_EQ(i, std::size(texts));
  EXPECT_EQ(XmlReadAttribute(read.Doc(), read.General(), u"note", u""), text);
  EXPECT_EQ(XmlGetNodeText(read.Doc(), read.General(), std::string("x")).size() > 100000, true);
}

// Folder names are bytes: a home or data folder whose name is not UTF-8
// (made under another locale) still holds the files written there.
TEST_F(XmlAccess, FilesInFoldersWhoseNamesAreNotUtf8) {
  KXTEST_REQUIRE_TOOL("xmllint");
  const std::string folder = File("caf\xE9 \xFF");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  for (const bool ownerOnly : {false, true}) {
    SCOPED_TRACE(ownerOnly);
    const std::string file = folder + "/bookmarks \xE9.xml";
    {
      TXmlDocument document = XmlCreateVantageDocument(vantage_xml::Bookmarks);
      ASSERT_TRUE(XmlAddNode(document.Doc(), document.General(), u"name", u"kept"));
      ASSERT_TRUE(XmlSaveDocument(document, file, ownerOnly));
    }
    ASSERT_TRUE(std::filesystem::is_regular_file(file));
    EXPECT_EQ(kxtest::RunCommand({"xmllint", "--noout", file}, 20000), 0);
    TXmlDocument read = XmlLoadVantageDocument(file, vantage_xml::Bookmarks, u"1.0");
    ASSERT_TRUE(read);
    EXPECT_EQ(XmlFindChild(read.Doc(), read.General(), u"name", u""), u"kept");
    std::filesystem::remove(file);
  }
  // No temporary file is left behind in the folder.
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(XmlAccess, OwnerOnlyFilesAreReadableByTheirOwnerAlone) {
  const std::string file = File("secret.apfx");
  TXmlDocument document = XmlCreateVantageDocument(vantage_xml::AgentProfiles);
  ASSERT_TRUE(XmlSaveDocument(document, file, true));
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // An older file open to others is closed when it is written again.
  std::filesystem::permissions(file, std::filesystem::perms::all);
  ASSERT_TRUE(XmlSaveDocument(document, file, true));
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // A save that fails (a full disk) leaves the old file as it was, its mode too.
  std::filesystem::permissions(file, std::filesystem::perms(0644));
  const std::string before = kxtest::ReadFileText(file);
  XmlAddNode(document.Doc(), document.General(), u"filler", std::u16string(4096, u'x'));
  EXPECT_EQ(kxtest::InChildWithFileSizeLimit(before.size() + 64,
                                             [&] { return XmlSaveDocument(document, file, true) ? 1 : 0; }),
            0);
  EXPECT_EQ(kxtest::ReadFileText(file), before);
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0644));
}

// A writer killed while it saves a new owner-only file (an agent profile, a
// USM user) leaves no file at the name or the whole one, never an empty one
// that the next start would read as a broken document; the temporary it left
// goes with the next save.
TEST_F(XmlAccess, AWriterKilledSavingANewOwnerOnlyFileLeavesNoEmptyFile) {
  const std::string folder = File("profiles");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  const std::string file = folder + "/killed.apfx", whole = File("whole.apfx");
  TXmlDocument document = XmlCreateVantageDocument(vantage_xml::AgentProfiles);
  for (int i = 0; i < 50000; ++i)
    ASSERT_TRUE(XmlAddNode(document.Doc(), document.General(), u"filler", std::u16string(64, u'x')));
  ASSERT_TRUE(XmlSaveDocument(document, whole, true));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(XmlSaveDocument(document, file, true) ? 0 : 1);
  // The writer is killed the moment the name appears (or, had it finished
  // before the name was seen, found done).
  struct stat st {};
  int status = 0;
  bool reaped = false;
  while (stat(file.c_str(), &st) != 0 && !reaped) reaped = waitpid(child, &status, WNOHANG) == child;
  if (!reaped) {
    kill(child, SIGKILL);
    ASSERT_EQ(waitpid(child, &status, 0), child);
  }
  ASSERT_TRUE(std::filesystem::exists(file));
  const std::string left = kxtest::ReadFileText(file), expected = kxtest::ReadFileText(whole);
  EXPECT_EQ(left.size(), expected.size());
  EXPECT_TRUE(left == expected);
  ASSERT_TRUE(XmlSaveDocument(document, file, true));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()),
            1);
}

// A writer killed in the middle of its write (here by the signal of a
// file-size limit it runs into) leaves the earlier file as it was, or none
// when there was none, and whatever temporaries it left go with the next save
// of that name, for every way a document is written.
TEST_F(XmlAccess, TemporariesOfAWriterKilledMidwayGoWithTheNextSave) {
  TXmlDocument document = XmlCreateVantageDocument(vantage_xml::AgentProfiles);
  for (int i = 0; i < 200; ++i)
    ASSERT_TRUE(XmlAddNode(document.Doc(), document.General(), u"filler", std::u16string(64, u'x')));
  const struct {
    const char *name;
    bool ownerOnly, earlier;
  } cases[] = {{"new-owner", true, false},
               {"old-owner", true, true},
               {"new-plain", false, false},
               {"old-plain", false, true}};
  for (const auto &c : cases) {
    const std::string folder = File(c.name), file = folder + "/doc.apfx";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    std::string before;
    if (c.earlier) {
      ASSERT_TRUE(XmlSaveDocument(XmlCreateVantageDocument(vantage_xml::AgentProfiles), file, c.ownerOnly));
      before = kxtest::ReadFileText(file);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      signal(SIGXFSZ, SIG_DFL);
      const rlimit limit{1024, 1024};
      setrlimit(RLIMIT_FSIZE, &limit);
      _exit(XmlSaveDocument(document, file, c.ownerOnly) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << c.name;
    EXPECT_EQ(std::filesystem::exists(file), c.earlier) << c.name;
    if (c.earlier) EXPECT_TRUE(kxtest::ReadFileText(file) == before) << c.name;
    ASSERT_TRUE(XmlSaveDocument(document, file, c.ownerOnly)) << c.name;
    std::vector<std::string> entries;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
      entries.push_back(entry.path().filename());
    EXPECT_EQ(entries, std::vector<std::string>{"doc.apfx"}) << c.name;
  }
}

}  // namespace
