// Reading documents as a stream of events: what the reader is told, and the
// same refusals as a document load.
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "quill/QuillStream.h"
#include "quill_test_util.h"
#include "testsupport/temp_env.h"

using namespace quilltest;

namespace {

// Writes every event as text: "<name a=v ...>", text as it came, "</>".
class Recorder : public quill::CQuillStreamReader {
 public:
  explicit Recorder(std::vector<std::u16string> names = {u"a", u"b", u"x:c"}) : names_(std::move(names)) {}
  void StartElement(std::string_view name, const quill::CQuillStreamAttributes &attributes) override {
    out += "<" + std::string(name);
    std::string value;
    for (const std::u16string &n : names_)
      if (attributes.Get(n, &value)) out += " " + std::string(n.begin(), n.end()) + "=" + value;
    out += ">";
  }
  void EndElement() override { out += "</>"; }
  void Text(std::string_view text) override { out += text; }
  std::string out;

 private:
  std::vector<std::u16string> names_;
};

class QuillStreamTest : public QuillTest {
 protected:
  kxtest::TempEnvironment env_;
};

TEST_F(QuillStreamTest, TellsElementsAttributesAndTextInDocumentOrder) {
  struct Row {
    std::string xml, events;
  } rows[] = {
      {"<r a=\"1\" b=\"\"><s>t</s><!-- c --><u/></r>", "<r a=1 b=><s>t</><u></></>"},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\xe9\">\xe9</r>", "<r a=\xc3\xa9>\xc3\xa9</>"},
      {"<r>x<![CDATA[<y>]]>&amp;&#x41;</r>", "<r>x<y>&A</>"},
      {"<r xmlns:x=\"urn:x\" x:c=\"q\"><x:s/></r>", "<r x:c=q><x:s></></>"},
      {"<!DOCTYPE r [<!ENTITY e \"inner\">]><r a=\"&e;\">&e;</r>", "<r a=inner>inner</>"},
  };
  for (const Row &row : rows) {
    Recorder r;
    EXPECT_TRUE(quill::QuillStreamBuffer(row.xml, r)) << row.xml;
    EXPECT_EQ(r.out, row.events) << row.xml;
  }
  // The same from a file.
  const auto file = env_.Path("doc.xml");
  std::ofstream(file) << rows[0].xml;
  Recorder r;
  EXPECT_TRUE(quill::QuillStreamFile(file.string(), r));
  EXPECT_EQ(r.out, rows[0].events);
}

TEST_F(QuillStreamTest, RefusesWhatADocumentLoadRefuses) {
  const auto secret = env_.Path("secret.txt");
  std::ofstream(secret) << "TOPSECRET";
  std::string bomb = "<!DOCTYPE r [<!ENTITY a0 \"xxxxxxxxxx\">";
  for (int i = 1; i <= 9; ++i) {
    bomb += "<!ENTITY a" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) bomb += "&a" + std::to_string(i - 1) + ";";
    bomb += "\">";
  }
  bomb += "]><r>&a9;</r>";
  const std::string malformed[] = {"",        "<r>",
                                   "<r></s>", "<r/><r/>",
                                   "<x:r/>",  "<r a=\"1\" a=\"2\"/>",
                                   bomb,      "<?xml version=\"1.2\"?><r/>"};
  for (const std::string &xml : malformed) {
    Recorder r;
    EXPECT_FALSE(quill::QuillStreamBuffer(xml, r)) << xml;
  }
  // Nor a long entity, which a few references would blow up into a huge
  // text; one of 16 Ki characters is still taken.
  const std::string longText(20000, 'x');
  std::string manyRefs;
  for (int i = 0; i < 100; ++i) manyRefs += "&a;";
  for (const std::string &xml : {"<!DOCTYPE r [<!ENTITY a \"" + longText + "\">]><r>" + manyRefs + "</r>",
                                 "<!DOCTYPE r [<!ENTITY a \"" + longText + "\">]><r v=\"" + manyRefs + "\"/>",
                                 "<!DOCTYPE r [<!ENTITY % p \"" + longText + "\">]><r/>"}) {
    Recorder r;
    EXPECT_FALSE(quill::QuillStreamBuffer(xml, r)) << xml.substr(0, 60);
  }
  {
    Recorder r;
    EXPECT_TRUE(quill::QuillStreamBuffer(
        "<!DOCTYPE r [<!ENTITY a \"" + std::string(16 * 1024, 'y') + "\">]><r>&a;&a;</r>", r));
  }
  // The two versions a document load takes.
  for (const char *version : {"1.0", "1.1"}) {
    Recorder r;
    EXPECT_TRUE(quill::QuillStreamBuffer("<?xml version=\"" + std::string(version) + "\"?><r/>", r))
        << version;
  }
  // An external entity or DTD is never read, whether or not the document is
  // then accepted.
  const std::string outside[] = {
      "<!DOCTYPE r [<!ENTITY e SYSTEM \"file://" + secret.string() + "\">]><r>&e;</r>",
      "<!DOCTYPE r [<!ENTITY e SYSTEM \"secret.txt\">]><r>&e;</r>",
      "<!DOCTYPE r SYSTEM \"secret.txt\"><r/>",
  };
  for (const std::string &xml : outside) {
    const auto file = env_.Path("outside.xml");
    std::ofstream(file) << xml;
    Recorder r;
    (void)quill::QuillStreamFile(file.string(), r);
    EXPECT_EQ(r.out.find("TOPSECRET"), std::string::npos) << xml;
  }
  // Only regular files are read: a FIFO does not hold the caller.
  const auto fifo = env_.Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Recorder r;
  EXPECT_FALSE(quill::QuillStreamFile(fifo.string(), r));
  EXPECT_FALSE(quill::QuillStreamFile(env_.Path("missing.xml").string(), r));
  EXPECT_FALSE(quill::QuillStreamFile(env_.Root().string(), r));
}

// The nesting limit of a document load holds for a stream: the deepest
// allowed document streams whole; a deeper one stops at its first level too
// many, before the reader hears of it, and says why. Other faults leave the
// error as it was.
TEST_F(QuillStreamTest, NestingIsLimitedAsForADocumentLoad) {
  auto chain = [](int levels) {
    std::string xml;
    for (int i = 0; i < levels; ++i) xml += "<e>";
    for (int i = 0; i < levels; ++i) xml += "</e>";
    return xml;
  };
  struct Counter : quill::CQuillStreamReader {
    void StartElement(std::string_view, const quill::CQuillStreamAttributes &) override {
      deepest = std::max(deepest, ++depth);
    }
    void EndElement() override { --depth; }
    void Text(std::string_view) override {}
    int depth = 0, deepest = 0;
  };
  for (int levels : {QUILL_MAX_DEPTH, QUILL_MAX_DEPTH + 1, 200000}) {
    Counter counter;
    std::string error = "unset";
    const bool read = quill::QuillStreamBuffer(chain(levels), counter, &error);
    EXPECT_EQ(read, levels <= QUILL_MAX_DEPTH) << levels;
    EXPECT_EQ(counter.deepest, QUILL_MAX_DEPTH) << levels;
    EXPECT_EQ(error, read ? "unset" : "its elements nest deeper than 10000 levels") << levels;
  }
  const auto file = env_.Path("deep.xml");
  std::ofstream(file) << chain(QUILL_MAX_DEPTH + 1);
  Counter counter;
  std::string error;
  EXPECT_FALSE(quill::QuillStreamFile(file.string(), counter, &error));
  EXPECT_EQ(error, quill::QuillStreamTooDeepText());
  error = "unset";
  EXPECT_FALSE(quill::QuillStreamBuffer("<r></s>", counter, &error));
  EXPECT_EQ(error, "unset");
}

// A document cut short fails, after the reader has seen what came before.
TEST_F(QuillStreamTest, TruncatedDocumentFailsAfterItsStart) {
  Recorder r;
  EXPECT_FALSE(quill::QuillStreamBuffer("<r><s>one</s><s>tw", r));
  EXPECT_EQ(r.out.rfind("<r><s>one</>", 0), 0u) << r.out;
}

}  // namespace
