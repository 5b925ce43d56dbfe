// Captures the compiler's output for one test and resets the run-wide message state.
#pragma once

#include <string>

#include "messages.h"
#include "options.h"

class CapturedOutput {
 public:
  CapturedOutput() {
    anvil::SetOutputSink([this](std::string_view s) { text.append(s); });
    anvil::SetOutputMask(anvil::kDefaultOutputMask);
    anvil::Messages() = anvil::MessageState();
  }
  ~CapturedOutput() {
    anvil::SetOutputSink(nullptr);
    anvil::SetOutputMask(anvil::kDefaultOutputMask);
    anvil::Messages() = anvil::MessageState();
  }
  std::string text;
};
