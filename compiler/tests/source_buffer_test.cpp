// Source buffer: line ends, sentinels, marks and the running checksum.
#include "source_buffer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "smidb/smidb_format.h"
#include "test_output.h"
#include "testsupport/temp_env.h"

namespace {

// Every character the scanner would see, with NUL shown as '|' and DEL as '$'.
std::string Drain(anvil::CSourceFileBuffer &b) {
  std::string seen;
  char c = b.CurrentChar();
  for (int i = 0; i < 10000; ++i) {
    seen += c == '\0' ? '|' : (c == anvil::kEndOfText ? '$' : c);
    if (c == anvil::kEndOfText) break;
    c = b.NextChar();
  }
  return seen;
}

TEST(SourceBuffer, LineEndsAndSentinels) {
  struct Case {
    std::string input;
    const char *seen;
    int lines;
  } cases[] = {
      {"", "$", 1},
      {"ab", "ab$", 1},
      {"ab\n", "ab|$", 2},
      {"a\r\nb\rc\nd", "a|b|c|d$", 4},
      {"a\r\r\nb", "a||b$", 3},
      {std::string("a\0b\nc", 5), "a|c$", 2},  // a NUL ends the line for the scanner
      {"a\x7f"
       "b\nc",
       "a$", 1},  // a DEL ends the text
      {"\xff\n", "\xff|$", 2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.input);
    anvil::CSourceFileBuffer b;
    ASSERT_TRUE(b.OpenMemory(c.input.data(), c.input.size(), "m.mib"));
    EXPECT_EQ(Drain(b), c.seen);
    EXPECT_EQ(b.CurrentLine(), c.lines);
    if (c.input.find('\x7f') == std::string::npos) {
      EXPECT_EQ(~anvil::CSourceFileBuffer::GetChecksum("m.mib"),
                smidb::SourceChecksum(c.input.data(), c.input.size()));
    }
  }
}

TEST(SourceBuffer, ReturnToMarkKeepsChecksum) {
  std::string text = "line one\r\nline two\rline three\nlast";
  anvil::CSourceFileBuffer b;
  ASSERT_TRUE(b.OpenMemory(text.data(), text.size(), "mark.mib"));
  b.NextChar();
  b.NextChar();
  b.Mark();
  std::string first = Drain(b);
  b.ReturnToMark();
  EXPECT_EQ(b.CurrentLine(), 1);
  std::string second = Drain(b);
  b.ReturnToMark();
  std::string third = Drain(b);
  EXPECT_EQ(first, "ne one|line two|line three|last$");
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, third);
  EXPECT_EQ(~anvil::CSourceFileBuffer::GetChecksum("mark.mib"),
            smidb::SourceChecksum(text.data(), text.size()));
}

// A missing file, a folder and a named pipe (whose open would wait for a
// writer) are no source: error 15 at once.
TEST(SourceBuffer, WhatIsNoFileReportsError15) {
  kxtest::TempEnvironment env;
  const std::string pipe = env.Path("pipe.mib").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string path : {std::string("/nonexistent/dir/x.mib"), env.Path("").string(), pipe}) {
    SCOPED_TRACE(path);
    CapturedOutput out;
    anvil::CSourceFileBuffer b;
    EXPECT_FALSE(b.Open(path));
    EXPECT_EQ(out.text, "\n" + path + "(0) : Error 15 : Cannot open file");
    EXPECT_EQ(b.CurrentChar(), anvil::kEndOfText);
  }
}

TEST(StringBuffer, HoldsLongTokens) {
  anvil::CStringBuffer s;
  for (int i = 0; i < 50000; ++i) s.Append('x');
  EXPECT_EQ(std::string(s.Text()).size(), 50000u);
  s.Clear();
  EXPECT_STREQ(s.Text(), "");
}

}  // namespace
