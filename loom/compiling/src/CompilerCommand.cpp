// Display text of a command and splitting of user-typed switches.
#include "loomcompiling/CompilerCommand.h"

#include "platform/command_words.h"

namespace loom {

std::string CompilerCommand::DisplayText() const {
  auto shown = [](const std::string &arg) {
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
    return "\"" + arg + "\"";
  };
  std::string text = shown(program);
  for (const std::string &arg : args) text += " " + shown(arg);
  return text;
}

std::vector<std::string> SplitArguments(std::string_view text) {
  return kx::SplitCommandWords(text, kx::QuoteEscape::kNone);
}

}  // namespace loom
