// Atlas's command line: the batch switches "e:" (format), "f:" (database
// file), "m:" (module name) and "o:" (output folder), and the one file a
// plain argument names.
#pragma once

#include <string>
#include <vector>

namespace atlas {

struct CAtlasCommandLineInfo {
  std::string fileName;       // the first plain argument
  bool showSplash = true;     // cleared by "nologo"
  std::string input;          // module name or database path; the later "f:"/"m:" wins
  bool inputIsFile = false;   // 1 when the input came from "f:"
  int format = -1;            // the "e:" format code, -1 none
  std::string unknownFormat;  // an "e:" value that names no format
  std::string outputFolder;

  // Whether the switches ask for a batch export (any of input, format, folder).
  bool IsBatch() const { return !input.empty() || format != -1 || !outputFolder.empty(); }
  // One argument: FLAG is true when it was a switch (its "-" or "/" removed).
  void ParseParam(const std::string &text, bool flag);
};

// Parses the arguments after the program's name. "-" starts a switch; "/"
// does too, but only in an argument that holds no other "/", so that an
// absolute path stays a file argument.
CAtlasCommandLineInfo ParseAtlasCommandLine(const std::vector<std::string> &args);

}  // namespace atlas
