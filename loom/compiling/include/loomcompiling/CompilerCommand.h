// A compiler command: the program and its arguments as a vector, handed to
// the process start as they are (no shell, no quoting), and its display text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace loom {

struct CompilerCommand {
  std::string program;
  std::vector<std::string> args;
  // "Use long file names": the display shows the paths in double quotes
  // (the program, the files named and the paths of -M switches).
  bool longNames = false;

  // Program and arguments separated by blanks; an argument that holds a
  // blank, a tab or a double quote is shown in double quotes, and with
  // long names every path is.
  std::string DisplayText() const;
};

// Splits extra switches typed by the user into arguments: blanks and tabs
// separate them, double quotes group (and are dropped).
std::vector<std::string> SplitArguments(std::string_view text);

}  // namespace loom
