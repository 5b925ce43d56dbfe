// Loading, creating and writing whole documents.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/errors.h"
#include "platform/lasterror.h"
#include "platform/text.h"
#include "quill_test_util.h"
#include "testsupport/temp_env.h"

using namespace quilltest;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error, so a comparison with the expected text is what fails.
std::string ReadFile(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces whatever the file held. The stream is a temporary, closed at the end of the statement,
// so the bytes are on file before the next call loads it.
void WriteFile(const std::filesystem::path &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// True when xmllint accepts the file as well-formed XML.
bool XmllintAccepts(const std::filesystem::path &path) {
  // Checked apart from the real run: otherwise a machine without the tool would report every
  // written file as malformed.
  if (system("command -v xmllint >/dev/null 2>&1") != 0) {
    ADD_FAILURE() << "xmllint is missing (package libxml2-utils)";
    return false;
  }
  // The quotes keep a path with blanks in one shell word, and --nonet stops the tool from fetching
  // anything over the network.
  std::string command = "xmllint --noout --nonet '" + path.string() + "'";
  return system(command.c_str()) == 0;
}

// A canonical dump of a subtree through the exported interface: element
// names, attributes in map order, text and comments. Whitespace-only text
// can be skipped to compare a pretty-printed copy.
void Dump(HQUILLDOC doc, HQUILLNODE node, bool skipBlank, std::u16string &out) {
  // A node of a type not handled below, such as a processing instruction, adds nothing, so two
  // trees that differ only in such nodes dump alike.
  WORD type = QuillGetNodeType(doc, node);
  if (type == QUILL_TEXT_NODE) {
    std::u16string text = TextOf(doc, node);
    // Only text made wholly of blanks is dropped; blanks around other characters stay in the dump,
    // so a writer that changed them would still be noticed.
    if (skipBlank && text.find_first_not_of(u" \t\r\n") == std::u16string::npos) return;
    out += u"T(" + text + u")";
  } else if (type == QUILL_COMMENT_NODE) {
    out += u"C(" + TextOf(doc, node) + u")";
  } else if (type == QUILL_ELEMENT_NODE) {
    // The bracket opened here is closed after the children, which makes the nesting part of the
    // dump: <a x="1"><b>one</b></a> gives "E(a x=1E(bT(one)))".
    out += u"E(" + NameOf(doc, node);
    int count = QuillGetNodeAttributeCount(doc, node);
    for (int i = 0; i < count; ++i) {
      out +=
          u" " + ReadWide([&](WCHAR *b, int *c) { return QuillGetNodeAttributeNameW(doc, node, i, b, c); });
      out += u"=" +
             ReadWide([&](WCHAR *b, int *c) { return QuillGetNodeAttributeValueIndexW(doc, node, i, b, c); });
    }
    for (HQUILLNODE c = QuillGetFirstChild(doc, node); c; c = QuillGetNextSibling(doc, c)) {
      Dump(doc, c, skipBlank, out);
    }
    out += u")";
  }
}

// Starts at the root element, so comments or a document type outside it are not compared.
std::u16string DumpDocument(HQUILLDOC doc, bool skipBlank) {
  std::u16string out;
  Dump(doc, QuillGetRootNode(doc), skipBlank, out);
  return out;
}

// A chain of elements "e" the given number of levels deep with "x" at the
// bottom; without its end tags when not closed.
std::string Chain(int levels, bool closed = true) {
  std::string xml;
  // Each level takes 7 characters, 3 for the start tag and 4 for the end tag, plus one for the
  // "x": Chain(2) is 15 characters long.
  xml.reserve(static_cast<size_t>(levels) * 7 + 1);
  for (int i = 0; i < levels; ++i) xml += "<e>";
  xml += "x";
  if (closed)
    for (int i = 0; i < levels; ++i) xml += "</e>";
  return xml;
}

// The number of elements on the path of first children from the root.
int FirstChildLevels(HQUILLDOC doc) {
  // The walk ends at the first node that is no element, so the "x" at the bottom of a chain is not
  // counted: Chain(3) gives 3. It loops rather than recurses, so depth costs no stack.
  int levels = 0;
  for (HQUILLNODE node = QuillGetRootNode(doc); node && QuillGetNodeType(doc, node) == QUILL_ELEMENT_NODE;
       node = QuillGetFirstChild(doc, node))
    ++levels;
  return levels;
}

class QuillDocumentTest : public QuillTest {
 protected:
  // A document with non-ASCII text, attributes that need escaping, comments
  // and nested elements.
  HQUILLDOC BuildRich() {
    HQUILLDOC doc = Track(QuillCreateWriteDocumentW(u"inventory", nullptr, nullptr));
    EXPECT_NE(doc, nullptr);
    // A null parent stands for the root element, so this comment and the device below become
    // children of "inventory" and show up in the dump.
    EXPECT_NE(QuillAddCommentW(doc, nullptr, u" Geräte – 設備 "), nullptr);
    HQUILLNODE device = QuillAddNodeW(doc, nullptr, u"device", 1, nullptr, nullptr);
    EXPECT_EQ(QuillAddNodeAttributeW(doc, device, u"name", u"Router <\"core\"> & 'edge'"), 1);
    // A parser turns a literal tab in an attribute value into a blank, so the value survives a
    // round trip only if the writer puts out a character reference for the tab.
    EXPECT_EQ(QuillAddNodeAttributeW(doc, device, u"ort", u"Zürich\tBüro"), 1);
    HQUILLNODE ifs = QuillAddNodeW(doc, device, u"interfaces", 1, nullptr, nullptr);
    EXPECT_NE(QuillAddNodeW(doc, ifs, u"if", 1, u"eth0 – Ünïcødé 😀", nullptr), nullptr);
    // "]]>" may not stand in element text as it is, so the writer has to escape it along with the
    // ampersand and the angle brackets.
    EXPECT_NE(QuillAddNodeW(doc, ifs, u"if", 1, u"a]]>b & <c>", nullptr), nullptr);
    EXPECT_NE(QuillAddCommentW(doc, ifs, u"nested comment ✓"), nullptr);
    // Written with a blank between the hyphens, so the file stays well-formed.
    EXPECT_NE(QuillAddCommentW(doc, ifs, u" Serie: core--edge -"), nullptr);
    EXPECT_NE(QuillAddNodeA(doc, device, "beschreibung", 1, "Ströme und Spannungen", nullptr), nullptr);
    return doc;
  }

  // The test framework builds a new fixture for each test, so files made under this environment
  // are not shared through the fixture between tests.
  kxtest::TempEnvironment env_;
};

TEST_F(QuillDocumentTest, LoadsFromNarrowBufferAndWalksTheTree) {
  HQUILLDOC doc = Load("<?xml version=\"1.0\"?><a x=\"1\"><b>one</b><c/>tail</a>");
  HQUILLNODE root = QuillGetRootNode(doc);
  EXPECT_EQ(NameOf(doc, root), u"a");
  // A null node stands for the root here as well, so this is the first child of "a".
  HQUILLNODE b = QuillGetFirstChild(doc, nullptr);
  EXPECT_EQ(NameOf(doc, b), u"b");
  EXPECT_EQ(TextOf(doc, b), u"one");
  EXPECT_EQ(QuillGetParentNode(doc, b), root);
  HQUILLNODE c = QuillGetNextSibling(doc, b);
  EXPECT_EQ(QuillGetPriviousSibling(doc, c), b);
  EXPECT_EQ(QuillGetNodeType(doc, QuillGetLastChild(doc, root)), QUILL_TEXT_NODE);
  EXPECT_EQ(QuillGetNodeType(doc, QuillGetParentNode(doc, root)), QUILL_DOCUMENT_NODE);
  // An element's text content joins the text of its descendants in document order: "one" from b,
  // nothing from c, then "tail".
  EXPECT_EQ(TextOf(doc, root), u"onetail");
}

TEST_F(QuillDocumentTest, LoadsWideBufferAsUtf16) {
  std::u16string xml = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r>Grüße 😀</r>";
  HQUILLDOC doc = Empty();
  // The size counts UTF-16 units, not bytes; the emoji takes two of them.
  ASSERT_EQ(QuillLoadFromBufW(doc, xml.data(), static_cast<DWORD>(xml.size())), 1);
  EXPECT_EQ(TextOf(doc, QuillGetRootNode(doc)), u"Grüße 😀");
}

TEST_F(QuillDocumentTest, SecondLoadReplacesTheFirstDocument) {
  HQUILLDOC doc = Load("<first><x/></first>");
  ASSERT_EQ(QuillLoadFromBufA(doc, "<second/>", 9), 1);
  EXPECT_EQ(NameOf(doc, QuillGetRootNode(doc)), u"second");
  // The first root had a child "x"; finding none shows that the old tree is gone and not merged
  // into the new one.
  EXPECT_EQ(QuillGetFirstChild(doc, nullptr), nullptr);
}

TEST_F(QuillDocumentTest, MalformedInputFailsAndLeavesNoDocument) {
  // The last two cases contain zero bytes, so their lengths (16 and 8) are given explicitly; built
  // from the bare literals, the strings would end at the first zero.
  const std::string cases[] = {
      "",
      "not xml at all",
      "<a>",
      "<a></b>",
      "<a x='1' x='2'/>",
      "<?xml version=\"1.0\"?>",
      "<a/><b/>",
      "<a>&undefined;</a>",
      "<p:a/>",  // unbound prefix
      std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
      std::string("<\0a\0/\0>\0", 8),  // UTF-16 bytes without a byte order mark
  };
  for (const std::string &xml : cases) {
    // The handle holds a document before each bad load, so the null root afterwards proves that a
    // failed load drops the old document instead of leaving it in place.
    HQUILLDOC doc = Load("<previous/>");
    EXPECT_EQ(QuillLoadFromBufA(doc, xml.data(), static_cast<DWORD>(xml.size())), 0) << xml;
    EXPECT_EQ(QuillGetRootNode(doc), nullptr) << xml;
    EXPECT_EQ(QuillGetFirstChild(doc, nullptr), nullptr);
  }
}

TEST_F(QuillDocumentTest, WideBufferWithNarrowBytesFails) {
  const char narrow[] = "<a>narrow bytes given as UTF-16</a>";
  HQUILLDOC doc = Empty();
  // The 35 characters and their terminator are 36 bytes, passed as 18 units. Each unit then packs
  // two ASCII characters, so the parser finds no markup.
  EXPECT_EQ(QuillLoadFromBufW(doc, reinterpret_cast<const WCHAR *>(narrow), sizeof narrow / 2), 0);
  EXPECT_EQ(QuillGetRootNode(doc), nullptr);
}

TEST_F(QuillDocumentTest, FilesThatCannotBeReadFail) {
  const auto dir = env_.Path("dir.xml");
  std::filesystem::create_directories(dir);
  const auto binary = env_.Path("image.xml");
  WriteFile(binary, std::string("\xff\xd8\xff\xe0\0\x10JFIF", 10));
  // A missing file, a folder, a file that is no XML and an empty path: each has to fail through
  // the narrow and the wide loader alike.
  std::vector<std::string> paths = {env_.Path("missing.xml").string(), dir.string(), binary.string(), ""};
  if (geteuid() != 0) {  // root reads files whatever their mode
    const auto locked = env_.Path("locked.xml");
    WriteFile(locked, "<a/>");
    chmod(locked.c_str(), 0);
    paths.push_back(locked.string());
  }
  for (const std::string &path : paths) {
    HQUILLDOC doc = Load("<previous/>");
    EXPECT_EQ(QuillLoadFromFileA(doc, path.c_str()), 0) << path;
    EXPECT_EQ(QuillGetRootNode(doc), nullptr) << path;
    std::u16string wide = kx::Utf8ToUtf16(path);
    EXPECT_EQ(QuillLoadFromFileW(doc, wide.c_str()), 0) << path;
  }
}

TEST_F(QuillDocumentTest, FileLongerThanTheLimitIsNotRead) {
  // A sparse file: its length counts, not the blocks it holds.
  const auto big = env_.Path("big.xml");
  WriteFile(big, "<a/>");
  // Grows the file to one byte above the limit, the smallest length that has to be refused.
  ASSERT_EQ(truncate(big.c_str(), static_cast<off_t>(QUILL_MAX_FILE_BYTES) + 1), 0);
  HQUILLDOC doc = Load("<previous/>");
  // Cleared first, so that the code checked below can only come from this load.
  SetLastError(0);
  EXPECT_EQ(QuillLoadFromFileA(doc, big.c_str()), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_TOO_LARGE));
  EXPECT_EQ(QuillGetRootNode(doc), nullptr);
  // A document of the same name within the limit loads.
  WriteFile(big, "<a/>");
  EXPECT_EQ(QuillLoadFromFileA(doc, big.c_str()), 1);
}

TEST_F(QuillDocumentTest, LoadsFileWithNonAsciiPath) {
  const auto path = env_.Path("Geräte 設備.xml");
  WriteFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r a=\"ü\"/>");
  HQUILLDOC doc = Empty();
  // The path's bytes are UTF-8 here, so the wide loader gets the same name converted. Both loaders
  // must reach the same file, and the second load replaces the document of the first.
  std::u16string wide = kx::Utf8ToUtf16(path.string());
  ASSERT_EQ(QuillLoadFromFileW(doc, wide.c_str()), 1);
  ASSERT_EQ(QuillLoadFromFileA(doc, path.c_str()), 1);
  EXPECT_EQ(NameOf(doc, QuillGetRootNode(doc)), u"r");
}

// Nothing outside the document's own bytes is read: not an external DTD
// subset (whose default attribute would show), not an external parameter
// entity, not an external general entity (whose text would show).
TEST_F(QuillDocumentTest, NeverReadsExternalDtdsOrEntities) {
  // A null buffer with capacity 0 asks for the size. A missing attribute returns before the buffer
  // rule and leaves the 0, while a defaulted "TOPSECRET" would store 10, its 9 characters and the
  // terminator.
  const auto LeakAttributes = [](HQUILLDOC doc) {
    int capacity = 0;
    QuillGetNodeAttributeValueNameA(doc, QuillGetRootNode(doc), "leak", nullptr, &capacity);
    return capacity;  // stays 0 when there is no such attribute
  };
  const auto secret = env_.Path("secret.txt");
  WriteFile(secret, "TOPSECRET");
  const auto dtd = env_.Path("outside.dtd");
  WriteFile(dtd, "<!ATTLIST r leak CDATA \"TOPSECRET\">");
  const std::string secretUri = "file://" + secret.string();
  const std::string dtdUri = "file://" + dtd.string();
  // The outside files are named both as file URIs and as plain paths, since a parser may resolve
  // the two by different routes.
  const std::string cases[] = {
      "<!DOCTYPE r SYSTEM \"" + dtdUri + "\"><r/>",
      "<!DOCTYPE r SYSTEM \"" + dtd.string() + "\"><r/>",
      "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + dtdUri + "\"> %p;]><r/>",
      "<!DOCTYPE r [<!ENTITY e SYSTEM \"" + secretUri + "\">]><r>&e;</r>",
      "<!DOCTYPE r [<!ENTITY e SYSTEM \"" + secret.string() + "\">]><r>&e;</r>",
      "<r xmlns:xi=\"http://www.w3.org/2001/XInclude\"><xi:include href=\"" + secretUri +
          "\" parse=\"text\"/></r>",
  };
  for (const std::string &xml : cases) {
    HQUILLDOC doc = Empty();
    // Either outcome is accepted: the load may refuse the document or take it without the outside
    // content. Only a loaded document has something to search, so the checks depend on the result.
    if (QuillLoadFromBufA(doc, xml.data(), static_cast<DWORD>(xml.size())) == 1) {
      HQUILLNODE root = QuillGetRootNode(doc);
      EXPECT_EQ(LeakAttributes(doc), 0) << xml;
      EXPECT_EQ(TextOf(doc, root).find(u"TOPSECRET"), std::u16string::npos) << xml;
      int capacity = 4096;
      std::u16string out(4096, u'\0');
      ASSERT_EQ(QuillWriteToStringW(doc, out.data(), &capacity), 1);
      EXPECT_EQ(out.find(u"TOPSECRET"), std::u16string::npos) << xml;
    }
    // A file whose relative system identifiers point next to it.
    const auto file = env_.Path("doc.xml");
    WriteFile(file, xml);
    if (QuillLoadFromFileA(doc, file.c_str()) == 1) {
      EXPECT_EQ(LeakAttributes(doc), 0) << xml;
      EXPECT_EQ(TextOf(doc, QuillGetRootNode(doc)).find(u"TOPSECRET"), std::u16string::npos);
    }
  }
}

// Each entity stands for ten of the one before: a0 is 10 characters, a1 is 100, and a9 would be
// 10,000,000,000. Every value as declared is at most 40 characters long, so a limit on the length
// of one entity would not stop this; the number of expansions has to.
TEST_F(QuillDocumentTest, RefusesRunawayEntityExpansion) {
  std::string xml = "<!DOCTYPE r [<!ENTITY a0 \"xxxxxxxxxx\">";
  for (int i = 1; i <= 9; ++i) {
    std::string prev = "&a" + std::to_string(i - 1) + ";";
    xml += "<!ENTITY a" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) xml += prev;
    xml += "\">";
  }
  xml += "]><r>&a9;</r>";
  HQUILLDOC doc = Empty();
  EXPECT_EQ(QuillLoadFromBufA(doc, xml.data(), static_cast<DWORD>(xml.size())), 0);

  // Character references and the predefined entities do not count.
  std::string many = "<r>";
  for (int i = 0; i < 5000; ++i) many += "&amp;&#x41;&lt;";
  many += "</r>";
  ASSERT_EQ(QuillLoadFromBufA(doc, many.data(), static_cast<DWORD>(many.size())), 1);
  // 5000 rounds of three references give one character each, 15,000 in all.
  EXPECT_EQ(TextOf(doc, QuillGetRootNode(doc)).size(), 15000u);
}

// A short file cannot expand into a huge text through a few long entities
// referenced many times, in content or in an attribute; a long parameter
// entity is refused as well. An entity of 16 Ki characters is still taken.
TEST_F(QuillDocumentTest, RefusesLongEntitiesBeforeExpandingThem) {
  auto refs = [](const std::string &ref, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += ref;
    return out;
  };
  // Above the 16 * 1024 = 16,384 characters that are still taken. A hundred references would make
  // 2,000,000 characters out of a document of about 20,000. The parameter entity is never
  // referenced, so its declaration alone has to cause the refusal.
  const std::string longText(20000, 'x');
  const std::string refused[] = {
      "<!DOCTYPE r [<!ENTITY a \"" + longText + "\">]><r>" + refs("&a;", 100) + "</r>",
      "<!DOCTYPE r [<!ENTITY a \"" + longText + "\">]><r v=\"" + refs("&a;", 100) + "\"/>",
      "<!DOCTYPE r [<!ENTITY % p \"" + longText + "\">]><r/>",
  };
  HQUILLDOC doc = Empty();
  for (const std::string &xml : refused)
    EXPECT_EQ(QuillLoadFromBufA(doc, xml.data(), static_cast<DWORD>(xml.size())), 0) << xml.substr(0, 60);

  const std::string taken =
      "<!DOCTYPE r [<!ENTITY a \"" + std::string(16 * 1024, 'y') + "\">]><r v=\"&a;\">&a;&a;</r>";
  ASSERT_EQ(QuillLoadFromBufA(doc, taken.data(), static_cast<DWORD>(taken.size())), 1);
  // Two references in the content give 32,768 characters; the one in the attribute is not part of
  // the text content. The entity sits exactly at the limit, so this fails if the limit becomes
  // exclusive.
  EXPECT_EQ(TextOf(doc, QuillGetRootNode(doc)).size(), 2u * 16 * 1024);
}

// Elements nest QUILL_MAX_DEPTH levels and no deeper, however the levels
// come: written out, closed or not, or brought in by entity references (600
// references of 20 levels each). A refused load leaves the handle without
// document and ready for the next one.
TEST_F(QuillDocumentTest, NestingIsLimitedToTheDocumentedDepth) {
  std::string open20, close20;
  for (int i = 0; i < 20; ++i) {
    open20 += "<e>";
    close20 += "</e>";
  }
  // d0 holds 20 levels, and each later entity wraps 20 more around the one before. With the outer
  // element, d599 comes to 600 * 20 + 1 = 12,001 levels, although no single entity value is long
  // and none nests deeper than 20 levels by itself.
  std::string entities = "<!DOCTYPE e [<!ENTITY d0 \"" + open20 + "x" + close20 + "\">";
  for (int i = 1; i < 600; ++i)
    entities += "<!ENTITY d" + std::to_string(i) + " \"" + open20 + "&d" + std::to_string(i - 1) + ";" +
                close20 + "\">";
  entities += "]><e>&d599;</e>";
  const struct {
    const char *what;
    std::string xml;
    bool loads;
  } cases[] = {
      {"at the limit", Chain(QUILL_MAX_DEPTH), true}, {"one level more", Chain(QUILL_MAX_DEPTH + 1), false},
      {"80,000 levels", Chain(80000), false},         {"200,000 open levels", Chain(200000, false), false},
      {"through entities", entities, false},
  };
  // One handle serves all cases, so each load also shows that the refusal before it left nothing
  // behind that disturbs the next.
  HQUILLDOC doc = Empty();
  for (const auto &c : cases) {
    EXPECT_EQ(QuillLoadFromBufA(doc, c.xml.data(), static_cast<DWORD>(c.xml.size())), c.loads ? 1 : 0)
        << c.what;
    if (c.loads) {
      EXPECT_EQ(FirstChildLevels(doc), QUILL_MAX_DEPTH) << c.what;
    } else {
      EXPECT_EQ(QuillGetRootNode(doc), nullptr) << c.what;
    }
    ASSERT_EQ(QuillLoadFromBufA(doc, "<after/>", 8), 1) << c.what;
  }
  // The same limit for a file.
  const auto path = env_.Path("deep.xml");
  WriteFile(path, Chain(QUILL_MAX_DEPTH + 1));
  EXPECT_EQ(QuillLoadFromFileA(doc, path.c_str()), 0);
}

// An element holds QUILL_MAX_ATTRIBUTES attributes and no more, in a load
// (the root or one further down) as through QuillAddNodeAttribute, where a
// value given again still replaces its own.
TEST_F(QuillDocumentTest, AttributesOfAnElementAreLimited) {
  // Builds one empty element with distinct names, as a repeated name would make it malformed:
  // element(2) gives <e a0="v" a1="v"/>.
  auto element = [](int attributes) {
    std::string xml = "<e";
    for (int i = 0; i < attributes; ++i) xml += " a" + std::to_string(i) + "=\"v\"";
    return xml + "/>";
  };
  const struct {
    const char *what;
    std::string xml;
    bool loads;
  } cases[] = {
      {"at the limit", element(QUILL_MAX_ATTRIBUTES), true},
      {"one more", element(QUILL_MAX_ATTRIBUTES + 1), false},
      {"one more below the root", "<r><c/>" + element(QUILL_MAX_ATTRIBUTES + 1) + "</r>", false},
      {"5,000", element(5000), false},
  };
  HQUILLDOC doc = Empty();
  for (const auto &c : cases) {
    EXPECT_EQ(QuillLoadFromBufA(doc, c.xml.data(), static_cast<DWORD>(c.xml.size())), c.loads ? 1 : 0)
        << c.what;
    if (c.loads) {
      EXPECT_EQ(QuillGetNodeAttributeCount(doc, QuillGetRootNode(doc)), QUILL_MAX_ATTRIBUTES) << c.what;
    } else {
      EXPECT_EQ(QuillGetRootNode(doc), nullptr) << c.what;
    }
    ASSERT_EQ(QuillLoadFromBufA(doc, "<after/>", 8), 1) << c.what;
  }
  const auto path = env_.Path("wide.xml");
  WriteFile(path, element(QUILL_MAX_ATTRIBUTES + 1));
  EXPECT_EQ(QuillLoadFromFileA(doc, path.c_str()), 0);

  // Starts again from a root without attributes, so the loop below fills it exactly to the limit.
  ASSERT_EQ(QuillLoadFromBufA(doc, "<after/>", 8), 1);
  HQUILLNODE root = QuillGetRootNode(doc);
  ASSERT_NE(root, nullptr);
  for (int i = 0; i < QUILL_MAX_ATTRIBUTES; ++i)
    ASSERT_EQ(QuillAddNodeAttributeA(doc, root, ("a" + std::to_string(i)).c_str(), "v"), 1) << i;
  // A new name is refused once the element is full. "a7" is already there, so setting it adds
  // nothing to the count and has to succeed.
  EXPECT_EQ(QuillAddNodeAttributeA(doc, root, "one-more", "v"), 0);
  EXPECT_EQ(QuillAddNodeAttributeA(doc, root, "a7", "again"), 1);
  EXPECT_EQ(QuillGetNodeAttributeCount(doc, root), QUILL_MAX_ATTRIBUTES);
  char value[16];
  int capacity = sizeof value;
  ASSERT_EQ(QuillGetNodeAttributeValueNameA(doc, root, "a7", value, &capacity), 1);
  EXPECT_STREQ(value, "again");
}

// The deepest document a handle can hold is written whole, to a string in
// both forms and to a file, and reads back the same.
TEST_F(QuillDocumentTest, DeepestAllowedDocumentIsWritten) {
  const std::string xml = Chain(QUILL_MAX_DEPTH);
  HQUILLDOC doc = Load(xml);
  int capacity = 0;
  // A null buffer makes the call return 0 and store the needed size, terminator included; the
  // second call fills a string of that size.
  ASSERT_EQ(QuillWriteToStringA(doc, nullptr, &capacity), 0);
  std::string narrow(static_cast<size_t>(capacity), '\0');
  ASSERT_EQ(QuillWriteToStringA(doc, narrow.data(), &capacity), 1);
  // Drops the terminator, which the reported size counts but the document does not contain.
  narrow.resize(narrow.size() - 1);
  // The writer puts an XML declaration in front that the source did not have, so the comparison
  // starts behind its "?>".
  EXPECT_EQ(narrow.substr(narrow.find("?>") + 2), xml);
  const std::u16string wide = ReadWide([&](WCHAR *b, int *c) { return QuillWriteToStringW(doc, b, c); });
  EXPECT_EQ(kx::Utf16ToUtf8(wide.substr(wide.find(u"?>") + 2)), xml);
  const auto path = env_.Path("deepest.xml");
  ASSERT_EQ(QuillWriteNoPrettyA(doc, path.c_str()), 1);
  HQUILLDOC copy = Empty();
  ASSERT_EQ(QuillLoadFromFileA(copy, path.c_str()), 1);
  EXPECT_EQ(FirstChildLevels(copy), QUILL_MAX_DEPTH);
}

// Breadth has no such limit: 200,000 siblings load.
TEST_F(QuillDocumentTest, WideDocumentLoads) {
  std::string xml = "<r>";
  for (int i = 0; i < 200000; ++i) xml += "<e/>";
  xml += "</r>";
  HQUILLDOC doc = Load(xml);
  // All of them are direct children of the root, so the document is only two levels deep however
  // many there are.
  EXPECT_EQ(ChildCount(doc, QuillGetRootNode(doc)), 200000);
}

TEST_F(QuillDocumentTest, CreatesDocumentWithNamespaceAndDoctype) {
  HQUILLDOC doc = Track(QuillCreateWriteDocumentA("k:config", "urn:example:k", "config.dtd"));
  ASSERT_NE(doc, nullptr);
  HQUILLNODE root = QuillGetRootNode(doc);
  EXPECT_EQ(NameOf(doc, root), u"k:config");
  EXPECT_EQ(ReadWide([&](WCHAR *b, int *c) { return QuillGetNodeNamespaceW(doc, root, b, c); }),
            u"urn:example:k");
  const auto path = env_.Path("config.xml");
  ASSERT_EQ(QuillWriteA(doc, path.c_str()), 1);
  const std::string text = ReadFile(path);
  EXPECT_NE(text.find("<!DOCTYPE k:config SYSTEM \"config.dtd\">"), std::string::npos) << text;
  // Only the URI was passed in; the writer has to add the declaration for the prefix itself, or
  // the file would have an unbound prefix and not load again.
  EXPECT_NE(text.find("xmlns:k=\"urn:example:k\""), std::string::npos) << text;
  EXPECT_TRUE(XmllintAccepts(path));
}

TEST_F(QuillDocumentTest, CreateWriteDocumentRefusesBadNames) {
  EXPECT_EQ(QuillCreateWriteDocumentW(nullptr, nullptr, nullptr), nullptr);
  // An XML name may not begin with a digit.
  EXPECT_EQ(QuillCreateWriteDocumentW(u"1bad", nullptr, nullptr), nullptr);
  EXPECT_EQ(QuillCreateWriteDocumentA("p:root", nullptr, nullptr), nullptr);  // prefix, no URI
}

// A system identifier holding a double quote is legal in a single-quoted
// declaration, but the writer always uses double quotes: saving such a
// document over its own file would leave a file that no longer parses.
TEST_F(QuillDocumentTest, DoctypeWhoseSystemIdCannotBeWrittenIsRefused) {
  const auto path = env_.Path("quoted.xml");
  const std::string original = "<!DOCTYPE r SYSTEM 'my\"types.dtd'><r a='1'/>";
  {
    std::ofstream out(path, std::ios::binary);
    out << original;
  }
  HQUILLDOC doc = Empty();
  ASSERT_EQ(QuillLoadFromFileA(doc, path.c_str()), 1);
  // Writes over the file just loaded, the case where a bad write would destroy the only copy. The
  // comparison below shows that the refusal comes before the file is touched.
  EXPECT_EQ(QuillWriteA(doc, path.c_str()), 0);
  EXPECT_EQ(QuillWriteNoPrettyA(doc, path.c_str()), 0);
  EXPECT_EQ(ReadFile(path), original);
  int capacity = 0;
  EXPECT_EQ(QuillWriteToStringA(doc, nullptr, &capacity), 0);
  // A size request returns 0 as well, so the result alone does not tell a refusal from it. The
  // untouched capacity does: no size was stored.
  EXPECT_EQ(capacity, 0);
  capacity = 0;
  EXPECT_EQ(QuillWriteToStringW(doc, nullptr, &capacity), 0);
  EXPECT_EQ(capacity, 0);
  HQUILLDOC reread = Empty();
  EXPECT_EQ(QuillLoadFromFileA(reread, path.c_str()), 1);

  EXPECT_EQ(QuillCreateWriteDocumentA("r", nullptr, "my\"types.dtd"), nullptr);
  // An apostrophe is harmless inside the double quotes the writer uses, so this identifier is
  // accepted and the file loads again.
  HQUILLDOC single = Track(QuillCreateWriteDocumentA("r", nullptr, "my'types.dtd"));
  ASSERT_NE(single, nullptr);
  const auto singlePath = env_.Path("single.xml");
  ASSERT_EQ(QuillWriteA(single, singlePath.c_str()), 1);
  EXPECT_EQ(QuillLoadFromFileA(Empty(), singlePath.c_str()), 1);
}

// With its root element removed a document has nothing a load accepts: the
// writes fail, and an existing file is kept.
TEST_F(QuillDocumentTest, DocumentWithoutRootIsNotWritten) {
  const auto path = env_.Path("rootless.xml");
  HQUILLDOC doc = Track(QuillCreateWriteDocumentA("r", nullptr, nullptr));
  ASSERT_EQ(QuillWriteA(doc, path.c_str()), 1);
  const std::string saved = ReadFile(path);
  // Removing a node also releases it, so the root's handle must not be used after this.
  ASSERT_EQ(QuillRemoveNode(doc, QuillGetRootNode(doc)), 1);
  EXPECT_EQ(QuillWriteA(doc, path.c_str()), 0);
  EXPECT_EQ(QuillWriteNoPrettyA(doc, path.c_str()), 0);
  EXPECT_EQ(ReadFile(path), saved);
  int capacity = 0;
  EXPECT_EQ(QuillWriteToStringA(doc, nullptr, &capacity), 0);
  EXPECT_EQ(QuillWriteToStringW(doc, nullptr, &capacity), 0);
  // One check covers both calls, since either would have stored a size here had it got as far as
  // producing text.
  EXPECT_EQ(capacity, 0);
}

TEST_F(QuillDocumentTest, RoundTripThroughFilesIsLossless) {
  HQUILLDOC doc = BuildRich();
  const std::u16string original = DumpDocument(doc, false);
  struct Case {
    const char *file;
    int (*write)(HQUILLDOC, const char *);
    bool pretty;
  } cases[] = {{"plain.xml", QuillWriteNoPrettyA, false}, {"pretty.xml", QuillWriteA, true}};
  for (const Case &c : cases) {
    const auto path = env_.Path(c.file);
    ASSERT_EQ(c.write(doc, path.c_str()), 1) << c.file;
    EXPECT_TRUE(XmllintAccepts(path)) << ReadFile(path);
    HQUILLDOC copy = Empty();
    std::u16string wide = kx::Utf8ToUtf16(path.string());
    ASSERT_EQ(QuillLoadFromFileW(copy, wide.c_str()), 1) << c.file;
    // Pretty printing adds text nodes of blanks for the indentation, so for that file blank text
    // is skipped in both dumps. The plain file is compared with nothing left out.
    EXPECT_EQ(DumpDocument(copy, c.pretty), DumpDocument(doc, c.pretty)) << c.file;
    if (!c.pretty) {
      // Compared with the dump taken before any write, so a writer that altered the source
      // document along the way would be noticed too.
      EXPECT_EQ(DumpDocument(copy, false), original);
    }
  }
}

TEST_F(QuillDocumentTest, RoundTripThroughStringsIsLossless) {
  HQUILLDOC doc = BuildRich();
  const std::u16string original = DumpDocument(doc, false);

  std::u16string wide = ReadWide([&](WCHAR *b, int *c) { return QuillWriteToStringW(doc, b, c); });
  // Searching backwards from position 0 can only match at the very start, so this checks that the
  // text begins with the declaration.
  EXPECT_EQ(wide.rfind(u"<?xml", 0), 0u);
  HQUILLDOC fromWide = Empty();
  ASSERT_EQ(QuillLoadFromBufW(fromWide, wide.data(), static_cast<DWORD>(wide.size())), 1);
  EXPECT_EQ(DumpDocument(fromWide, false), original);

  int capacity = 0;
  ASSERT_EQ(QuillWriteToStringA(doc, nullptr, &capacity), 0);
  std::string narrow(static_cast<size_t>(capacity), '\0');
  ASSERT_EQ(QuillWriteToStringA(doc, narrow.data(), &capacity), 1);
  narrow.resize(narrow.size() - 1);
  // The declared encoding must name the form the bytes are really in, or the load from the buffer
  // below would misread the umlauts.
  EXPECT_NE(narrow.find("encoding=\"UTF-8\""), std::string::npos) << narrow;
  EXPECT_NE(narrow.find("Zürich"), std::string::npos);
  HQUILLDOC fromNarrow = Empty();
  ASSERT_EQ(QuillLoadFromBufA(fromNarrow, narrow.data(), static_cast<DWORD>(narrow.size())), 1);
  EXPECT_EQ(DumpDocument(fromNarrow, false), original);
}

TEST_F(QuillDocumentTest, WriteReplacesAnExistingFileWhole) {
  const auto path = env_.Path("out.xml");
  // Far longer than the new content: if the writer overwrote in place without shortening the file,
  // a tail of "x" would remain and both the size check and xmllint would fail.
  WriteFile(path, std::string(100000, 'x'));
  HQUILLDOC doc = Load("<small/>");
  ASSERT_EQ(QuillWriteNoPrettyA(doc, path.c_str()), 1);
  EXPECT_NE(ReadFile(path).find("<small/>"), std::string::npos);
  EXPECT_LT(ReadFile(path).size(), 200u);
  EXPECT_TRUE(XmllintAccepts(path));
  int files = 0;
  // Adds 1 for each regular file directly in the folder. The count works only while this test puts
  // no other file there.
  for (auto &entry : std::filesystem::directory_iterator(env_.Root())) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);  // no temporary file left behind
}

TEST_F(QuillDocumentTest, WriteWithoutDocumentFailsAndCreatesNoFile) {
  HQUILLDOC doc = Empty();
  const auto path = env_.Path("none.xml");
  std::u16string wide = kx::Utf8ToUtf16(path.string());
  EXPECT_EQ(QuillWriteW(doc, wide.c_str()), 0);
  EXPECT_EQ(QuillWriteNoPrettyW(doc, wide.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  // Starts at a value other than 0, so that the check afterwards shows the failed call left the
  // capacity alone.
  int capacity = 100;
  std::u16string out(100, u'\0');
  EXPECT_EQ(QuillWriteToStringW(doc, out.data(), &capacity), 0);
  EXPECT_EQ(capacity, 100);
}

TEST_F(QuillDocumentTest, WriteIntoMissingFolderFails) {
  HQUILLDOC doc = Load("<a/>");
  // The writer does not create missing folders on the way to the file; the call just fails.
  EXPECT_EQ(QuillWriteA(doc, env_.Path("no/such/dir/a.xml").c_str()), 0);
}

TEST_F(QuillDocumentTest, NullHandlesAreRefused) {
  // Releasing null counts as success, so a caller may release without checking; the other calls
  // report failure for a null handle.
  EXPECT_EQ(QuillReleaseDocument(nullptr), 1);
  EXPECT_EQ(QuillLoadFromBufA(nullptr, "<a/>", 4), 0);
  EXPECT_EQ(QuillLoadFromFileA(nullptr, "a.xml"), 0);
  EXPECT_EQ(QuillWriteA(nullptr, "a.xml"), 0);
  EXPECT_EQ(QuillGetRootNode(nullptr), nullptr);
}

}  // namespace
