// Numbered messages: line formats, counting, the error limit, truncation and output levels.
#include "messages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "options.h"
#include "test_output.h"
#include "testsupport/interrupted_call.h"

namespace {

TEST(CompilerMessages, LineFormats) {
  struct Case {
    int kind;  // 0 error, 1 warning, 2 info
    int number;
    const char *file;
    const char *arg1;
    const char *arg2;
    const char *expected;
  } cases[] = {
      {0, 20, "a.mib", "::=", "foo", "\na.mib(12) : Error 20 : Expected \"::=\" but found \"foo\""},
      {0, 16, nullptr, "*.mib", nullptr, "\nError 16 : No \"*.mib\" files found"},
      {0, 2, "x.mib", "ignored", nullptr, "\nx.mib(12) : Error 2 : Syntax error"},
      {1, 3, "b.mib", "sysDescr", nullptr, "\nb.mib(12) : Warning 3 : Two nodes with same name \"sysDescr\""},
      {1, 22, nullptr, nullptr, nullptr, "\nWarning 22 : No MIB modules found"},
      {2, 0, "c.mib", "SNMPv2-SMI", nullptr, "\nc.mib(12) : Info 0 : Importing \"SNMPv2-SMI\""},
      // A path or an argument with printf directives is printed as it stands.
      {0, 23, "%s%n%x.mib", "%n%s", nullptr,
       "\n%s%n%x.mib(12) : Error 23 : Item \"%n%s\" is not defined or imported"},
  };
  for (const auto &c : cases) {
    CapturedOutput out;
    if (c.kind == 0) anvil::ReportError(c.number, c.file, 12, c.arg1, c.arg2, true);
    if (c.kind == 1) anvil::ReportWarning(c.number, c.file, 12, c.arg1, c.arg2, true);
    if (c.kind == 2) anvil::ReportInfo(c.number, c.file, 12, c.arg1, c.arg2, true);
    EXPECT_EQ(out.text, c.expected);
  }
}

TEST(CompilerMessages, CountersAndLimit) {
  CapturedOutput out;
  for (int i = 1; i < 100; ++i) ASSERT_TRUE(anvil::ReportError(2, "f", i, nullptr, nullptr, true));
  EXPECT_FALSE(anvil::ReportError(3, "f", 100, nullptr, nullptr, true));
  EXPECT_EQ(anvil::Messages().errors, 100);
  EXPECT_EQ(anvil::Messages().status, 52);
  EXPECT_NE(out.text.find("f(100) : Error 3 : Undefined identifier\nError count exceeded maximum allowed "
                          "number.\nStopping compilation."),
            std::string::npos);
  for (int i = 0; i < 200; ++i) EXPECT_TRUE(anvil::ReportWarning(3, "f", 1, "x", nullptr, true));
  EXPECT_EQ(anvil::Messages().warnings, 200);
}

TEST(CompilerMessages, NoLimitWithZero) {
  CapturedOutput out;
  anvil::Messages().errorLimit = 0;
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(anvil::ReportError(2, "f", 1, nullptr, nullptr, true));
  EXPECT_EQ(out.text.find("exceeded"), std::string::npos);
}

TEST(CompilerMessages, MessageCutAt1023) {
  CapturedOutput out;
  std::string longName(3000, 'n');
  anvil::ReportError(23, "f.mib", 1, longName.c_str(), nullptr, true);
  EXPECT_EQ(out.text.size(), 1023u);
}

TEST(CompilerOutput, MaskAndTruncation) {
  CapturedOutput out;
  anvil::SetOutputMask(8192);
  EXPECT_EQ(anvil::LogMessage(4, "%s", "summary"), 1);
  EXPECT_EQ(out.text, "");
  anvil::SetOutputMask(anvil::kDefaultOutputMask);
  std::string big(20000, 'a');
  anvil::LogMessage(2, "%s", big.c_str());
  EXPECT_EQ(out.text, std::string(10239, 'a') + "\nTRUNCATED");
}

// Output to a pipe whose reader is behind waits for room; a signal during
// the wait loses none of the text and is no failure of the output.
TEST(CompilerOutput, AWriteWaitingForThePipeOutlastsASignal) {
  anvil::SetOutputSink(nullptr);
  anvil::SetOutputMask(anvil::kDefaultOutputMask);
  const std::string line(3000, 'x');
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  ASSERT_GE(saved, 0);
  const kxtest::InterruptedPipeWrite result = kxtest::WriteIntoAFullPipe(line, [&](int fd) {
    if (dup2(fd, STDOUT_FILENO) == STDOUT_FILENO) anvil::LogMessage(anvil::kOutListing, "%s", line.c_str());
  });
  const bool failed = anvil::StandardOutputFailed();
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  std::clearerr(stdout);
  ASSERT_TRUE(result.interrupted) << "the write never waited for the pipe";
  EXPECT_EQ(result.got.size(), result.expected.size());
  EXPECT_TRUE(result.got == result.expected) << "the text that came differs";
  EXPECT_FALSE(failed);
}

}  // namespace
