// Display text of a command and splitting of user-typed switches.
#include "loomcompiling/CompilerCommand.h"

#include "platform/command_words.h"

namespace loom {

std::string CompilerCommand::DisplayText() const {
  auto quoted = [](const std::string &text) { return "\"" + text + "\""; };
  auto shown = [&](const std::string &arg) {
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
    return quoted(arg);
  };
  auto shownArg = [&](const std::string &arg) {
    if (!longNames) return shown(arg);
    if (arg.rfind("-M", 0) == 0) {
      const size_t colon = arg.find(':');
      return colon == std::string::npos ? shown(arg)
                                        : arg.substr(0, colon + 1) + quoted(arg.substr(colon + 1));
    }
    return arg.empty() || arg[0] == '-' ? shown(arg) : quoted(arg);
  };
  std::string text = longNames ? quoted(program) : shown(program);
  for (const std::string &arg : args) text += " " + shownArg(arg);
  return text;
}

std::vector<std::string> SplitArguments(std::string_view text) {
  return kx::SplitCommandWords(text, kx::QuoteEscape::kNone);
}

}  // namespace loom
