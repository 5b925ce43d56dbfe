// The naming rules of the new-module wizard: valid module names and name
// prefixes, the name proposed from the vendor or module the user chose, the
// names of the skeleton's nodes and the samples shown under the prefix, and
// the type the consistency wizard proposes for a mistyped name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace forge {

// Upper-case letter first, then upper-case letters, digits and single
// hyphens, never a hyphen at the end.
bool IsValidModuleName(std::string_view text);
// Empty, or a lower-case letter followed by letters and digits.
bool IsValidNamePrefix(std::string_view text);

struct ProposedModuleName {
  std::string moduleName;
  std::string prefix;
};
// The module name proposed for a source name (vendor or module): its first
// word in upper case, at most 12 characters, cut back until it is a valid
// module name ("COMPANY" when it holds no letter), then "-GLOBAL-REG" with
// the base in lower case as prefix for a global registration module, else
// "-UNTITLED-MIB" with the prefix left as it is.
ProposedModuleName ProposeModuleName(std::string_view sourceName, bool globalRegistration,
                                     std::string_view currentPrefix);

// The prefix followed by the word, or without a prefix the word with its
// first letter lower case.
std::string MakeLayoutName(std::string_view prefix, std::string_view word);
// The four sample names under a prefix, one per line.
std::string NameSamples(std::string_view prefix);

// The item of names most like text: one character selects the first item
// that begins with it (without regard to case); longer texts try the text,
// then less its last, then less its first character, each as a part of an
// item's name, and go on with the text less both ends. -1 when none fits.
int FindSimilarType(const std::vector<std::string> &names, std::string_view text);

}  // namespace forge
