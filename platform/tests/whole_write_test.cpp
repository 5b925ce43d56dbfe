// Streams whose writes outlast signals.
#include "platform/whole_write.h"

#include <gtest/gtest.h>

#include <string>

#include "testsupport/interrupted_call.h"

namespace {

// A pipe whose reader is behind: a signal that cuts the stream's wait for
// room loses none of the block (the standard stream drops its buffer
// there), and the stream has no error.
TEST(WholeWriteStream, ABlockWaitingForThePipeOutlastsASignal) {
  std::string lines;
  for (int i = 0; i < 600; ++i) lines += "\nOid: 1.3.6.1.2.1.2.2.1.1." + std::to_string(i);
  bool written = false;
  const kxtest::InterruptedPipeWrite result = kxtest::WriteIntoAFullPipe(lines, [&](int fd) {
    FILE *out = kx::OpenWholeWriteStream(fd);
    if (out == nullptr) return;
    written = std::fputs(lines.c_str(), out) >= 0 && std::fflush(out) == 0 && !std::ferror(out);
    std::fclose(out);
  });
  ASSERT_TRUE(result.interrupted) << "the write never waited for the pipe";
  EXPECT_EQ(result.got.size(), result.expected.size());
  EXPECT_TRUE(result.got == result.expected) << "the text that came differs";
  EXPECT_TRUE(written);
}

}  // namespace
