// The document file's own XML writer against the XML library: the same
// element trees, built through both, give the same bytes in both forms (a
// file's pretty print and memory's single line).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "../src/XmlOut.h"
#include "forge_files_test_util.h"
#include "quill/quill.h"
#include "testsupport/temp_env.h"

namespace {

using forge::xmlout::Document;
using forge::xmlout::Element;

// The same tree built through the XML library and through the writer; the
// library is given the texts with their bytes kept, as the writer keeps them.
struct Twin {
  HQUILLDOC quill = QuillCreateWriteDocumentA("forge_doc", nullptr, nullptr);
  Document ours{"forge_doc"};
  ~Twin() { QuillReleaseDocument(quill); }
  struct Node {
    HQUILLNODE quill;
    Element *ours;
  };
  Node Root() { return {QuillGetRootNode(quill), ours.Root()}; }
  Node Add(Node parent, const char *name) {
    return {QuillAddNodeA(quill, parent.quill, name, QUILL_ELEMENT_NODE, nullptr, nullptr),
            ours.AddElement(parent.ours, name)};
  }
  void Attr(Node e, const char *name, const std::string &value) {
    ASSERT_EQ(QuillAddNodeAttributeA(quill, e.quill, name, forge::xmlout::KeepBytes(value).c_str()), 1);
    ASSERT_TRUE(ours.SetAttribute(e.ours, name, value));
  }
  void Text(Node e, const std::string &text) {
    ASSERT_EQ(QuillSetNodeTextContentA(quill, e.quill, forge::xmlout::KeepBytes(text).c_str()), 1);
    ASSERT_TRUE(ours.SetText(e.ours, text));
  }
};

// What each writes of the tree, in one form; "(failed)" for a failure.
struct Written {
  std::string library, ours;
};

Written Write(Twin &t, bool pretty, const std::filesystem::path &scratch) {
  Written w;
  if (pretty) {
    w.library = QuillWriteA(t.quill, scratch.c_str()) ? forgetest::ReadFile(scratch) : "(failed)";
    std::filesystem::remove(scratch);
  } else {
    int capacity = 0;
    QuillWriteToStringA(t.quill, nullptr, &capacity);
    std::string text(static_cast<size_t>(std::max(capacity, 1)), '\0');
    w.library = QuillWriteToStringA(t.quill, text.data(), &capacity) ? std::string(text.c_str()) : "(failed)";
  }
  if (!t.ours.Write(pretty, &w.ours)) w.ours = "(failed)";
  return w;
}

class XmlOutTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(QuillInit(), 0); }
  void TearDown() override { QuillCleanup(); }
  void ExpectSame(Twin &t, const std::string &what) {
    for (bool pretty : {true, false}) {
      const Written w = Write(t, pretty, env_.Path("library.xml"));
      EXPECT_EQ(w.ours, w.library) << what << (pretty ? " (pretty)" : " (one line)");
    }
  }
  kxtest::TempEnvironment env_;
};

// Hand-made shapes: the blank lines around the document element's children,
// texts beside elements, white space that stands for a line break (which
// the library's pretty print counts as the next break and indent), empty
// texts, attribute order and replacement.
TEST_F(XmlOutTest, ShapesAsTheLibraryWritesThem) {
  struct Spec {
    const char *name;
    const char *text;  // null: no text
    std::vector<Spec> children;
  };
  const std::vector<std::vector<Spec>> cases = {
      {},
      {{"a", nullptr, {}}},
      {{"a", "text", {}}, {"b", "", {}}, {"c", nullptr, {{"d", nullptr, {}}}}},
      {{"p", "before", {{"c1", nullptr, {}}, {"c2", "x", {}}}}},
      {{"p", "\n", {{"c1", nullptr, {}}, {"c2", nullptr, {}}}}},
      {{"p", "\n", {{"c1", "\n", {}}}}, {"s", nullptr, {}}},
      {{"p", nullptr, {{"c0", "\n", {}}, {"c1", nullptr, {}}}}},
      {{"p", nullptr, {{"c0", " \n ", {}}}}, {"s", nullptr, {}}},
      {{"p", "\n", {{"c1", nullptr, {{"c1a", "\n", {}}}}}}},
      {{"p", "\r\t\r\n", {{"c1", nullptr, {}}}}},
      {{"x", nullptr, {{"y", nullptr, {{"z", "\n          ", {}}}}, {"w", "abc   ", {{"v", nullptr, {}}}}}}},
      {{"only", "\n \n \r", {}}},
      {{"ws", "  \n  lead and trail  \n", {}}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    for (const char *rootText : {static_cast<const char *>(nullptr), "", "  ", "\n", "root"}) {
      Twin t;
      Twin::Node root = t.Root();
      if (rootText != nullptr) t.Text(root, rootText);
      std::function<void(Twin::Node, const std::vector<Spec> &)> build = [&](Twin::Node parent,
                                                                             const std::vector<Spec> &specs) {
        for (const Spec &s : specs) {
          Twin::Node e = t.Add(parent, s.name);
          if (s.text != nullptr) t.Text(e, s.text);
          build(e, s.children);
        }
      };
      build(root, cases[i]);
      ExpectSame(t, "case " + std::to_string(i) + " root text " +
                        (rootText ? "'" + std::string(rootText) + "'" : "none"));
    }
  }
  Twin t;
  Twin::Node root = t.Root();
  for (const char *name : {"version", "name_prefix", "zeta", "b", "a", "Upper", "_u", "a10", "a2", "type"})
    t.Attr(root, name, name);
  t.Attr(root, "version", "again");
  Twin::Node child = t.Add(root, "child");
  t.Text(child, "gone");
  t.Add(child, "kept");
  // A text set after children replaces them.
  t.Text(t.Add(child, "replaced"), "first");
  Twin::Node later = t.Add(root, "later");
  t.Add(later, "dropped");
  t.Text(later, "instead");
  ExpectSame(t, "attributes and replaced children");
}

// Escapes, characters beyond ASCII, broken UTF-8 and the characters XML 1.0
// cannot carry (both written as kept bytes), each as an attribute value and
// as a text.
TEST_F(XmlOutTest, TextsAsTheLibraryWritesThem) {
  const char *values[] = {"a&b<c>d\"e'f",
                          "tab\there",
                          "nl\nhere",
                          "cr\rhere",
                          "crlf\r\nhere",
                          "]]>",
                          "&amp;",
                          "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
                          "del\x7F",
                          "c1\xC2\x85",
                          "ls\xE2\x80\xA8",
                          "fffd\xEF\xBF\xBD",
                          "broken\xC3(",
                          "lone\xED\xA0\x80",
                          "over\xC0\xAF",
                          "cut\xF0\x9F\x98",
                          "top\xF4\x8F\xBF\xBF",
                          "bad\x01",
                          "bad\x1F",
                          "fffe\xEF\xBF\xBE",
                          "ffff\xEF\xBF\xBF"};
  for (const char *value : values) {
    for (int where = 0; where < 2; ++where) {
      Twin t;
      Twin::Node e = t.Add(t.Root(), "e");
      if (where == 0)
        t.Attr(e, "v", value);
      else
        t.Text(e, value);
      ExpectSame(t, std::string(where == 0 ? "attribute " : "text ") + value);
    }
  }
}

// Every byte a text holds reads back: control characters, bytes of another
// encoding, a NUL, the non-characters, private-use characters of the kept
// range; what XML carries stays as it is.
TEST(KeptBytes, TextsReadBackByteForByte) {
  using forge::xmlout::KeepBytes;
  using forge::xmlout::RestoreBytes;
  const std::string texts[] = {"page one\n\x0c\npage two",
                               "Soci\xE9t\xE9",
                               std::string("nul\0here", 8),
                               "fffe\xEF\xBF\xBE",
                               "pua\xEE\x80\x81 and \xEE\x83\xBF",
                               "cut\xF0\x9F\x98",
                               "caf\xC3\xA9 \xE2\x82\xAC",
                               "plain",
                               "",
                               "\xEE"};
  for (const std::string &text : texts) {
    const std::string kept = KeepBytes(text);
    EXPECT_EQ(RestoreBytes(kept), text) << text;
    for (char c : kept) {
      const auto b = static_cast<unsigned char>(c);
      EXPECT_TRUE(b >= 0x20 || c == '\t' || c == '\n' || c == '\r') << text;
    }
  }
  EXPECT_EQ(KeepBytes("caf\xC3\xA9 \xE2\x82\xAC"), "caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(KeepBytes("\x0c"), "\xEE\x80\x8C");
  EXPECT_EQ(KeepBytes("\xE9"), "\xEE\x83\xA9");
}

// Random trees of texts that mix the cases above, in both forms.
TEST_F(XmlOutTest, RandomTreesAsTheLibraryWritesThem) {
  const char *pieces[] = {"",         " ",
                          "\n",       "\t",
                          "\r",       "a",
                          "x\n",      " \n ",
                          "&",        "<>",
                          "\"'",      "\r\n",
                          "  ",       "\n\n",
                          "b c",      "    ",
                          "]]>",      "\t\n",
                          "\r   ",    "\n        ",
                          "\xC3\xA9", "\xF0\x9F\x98\x80",
                          "\xC3(",    "\x01"};
  const char *names[] = {"a", "b", "name", "value", "z1", "Type"};
  std::mt19937 random(20261220);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  auto text = [&] {
    std::string s;
    // The character XML cannot carry (the last piece) now and then only.
    const int count = static_cast<int>(std::size(pieces)) - (pick(40) == 0 ? 0 : 1);
    for (int n = pick(4); n > 0; --n) s += pieces[pick(count)];
    return s;
  };
  std::function<void(Twin &, Twin::Node, int)> build = [&](Twin &t, Twin::Node e, int depth) {
    for (int n = pick(3); n > 0; --n) t.Attr(e, names[pick(6)], text());
    if (pick(3) == 0) t.Text(e, text());
    if (depth < 6)
      for (int n = pick(depth < 2 ? 5 : 3); n > 0; --n)
        build(t, t.Add(e, ("e" + std::to_string(pick(3))).c_str()), depth + 1);
    if (pick(12) == 0) t.Text(e, text());
  };
  for (int i = 0; i < 400 && !HasFailure(); ++i) {
    Twin t;
    build(t, t.Root(), 0);
    ExpectSame(t, "tree " + std::to_string(i));
  }
}

TEST_F(XmlOutTest, NamesAnElementOrAttributeCannotCarryFail) {
  Document doc("forge_doc");
  ASSERT_NE(doc.Root(), nullptr);
  for (const char *bad : {"", "1a", "a b", "a<", "-a"}) {
    EXPECT_EQ(doc.AddElement(doc.Root(), bad), nullptr) << bad;
    EXPECT_FALSE(doc.SetAttribute(doc.Root(), bad, "v")) << bad;
  }
  EXPECT_EQ(doc.AddElement(nullptr, "a"), nullptr);
  EXPECT_FALSE(doc.SetAttribute(nullptr, "a", "v"));
  EXPECT_FALSE(doc.SetText(nullptr, "t"));
  std::string out;
  EXPECT_FALSE(Document("no root").Write(true, &out));
}

}  // namespace
