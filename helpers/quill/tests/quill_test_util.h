// Shared fixture and helpers of the Quill tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quill/quill.h"

namespace quilltest {

// Starts the XML library for one test and releases the handles it made.
class QuillTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(QuillInit(), 1); }
  void TearDown() override {
    for (HQUILLDOC doc : docs_) QuillReleaseDocument(doc);
    QuillCleanup();
  }

  HQUILLDOC Track(HQUILLDOC doc) {
    if (doc) docs_.push_back(doc);
    return doc;
  }
  HQUILLDOC Empty() { return Track(QuillCreateDocument()); }
  // A handle loaded from narrow text; fails the test when it does not parse.
  HQUILLDOC Load(const std::string &xml) {
    HQUILLDOC doc = Empty();
    EXPECT_EQ(QuillLoadFromBufA(doc, xml.data(), static_cast<DWORD>(xml.size())), 1) << xml;
    return doc;
  }

 private:
  std::vector<HQUILLDOC> docs_;
};

// Reads a wide getter through the two-call pattern: ask the size, then read.
template <typename Getter>
std::u16string ReadWide(Getter getter) {
  int capacity = 0;
  if (getter(nullptr, &capacity)) return u"";
  std::u16string text(static_cast<size_t>(capacity), u'\0');
  if (!getter(text.data(), &capacity)) return u"<failed>";
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return text;
}

inline std::u16string NameOf(HQUILLDOC doc, HQUILLNODE node) {
  return ReadWide([&](WCHAR *b, int *c) { return QuillGetNodeNameW(doc, node, b, c); });
}

inline std::u16string TextOf(HQUILLDOC doc, HQUILLNODE node) {
  return ReadWide([&](WCHAR *b, int *c) { return QuillGetNodeTextContentW(doc, node, b, c); });
}

// The document as QuillWriteToStringA writes it, through its size query;
// empty when either call fails.
inline std::string WrittenText(HQUILLDOC doc) {
  int capacity = 0;
  if (QuillWriteToStringA(doc, nullptr, &capacity) != 0 || capacity <= 0) return {};
  std::string text(static_cast<size_t>(capacity), '\0');
  if (QuillWriteToStringA(doc, text.data(), &capacity) != 1) return {};
  text.resize(std::char_traits<char>::length(text.c_str()));
  return text;
}

inline int ChildCount(HQUILLDOC doc, HQUILLNODE node) {
  int count = 0;
  for (HQUILLNODE c = QuillGetFirstChild(doc, node); c; c = QuillGetNextSibling(doc, c)) ++count;
  return count;
}

}  // namespace quilltest
