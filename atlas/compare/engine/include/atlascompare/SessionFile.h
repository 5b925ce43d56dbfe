// The compare session file: a 128-byte text header, then the left and the
// right module name with their "is file" flags in the framework archive's
// string format (kxdocview/Archive.h). Reading is bounded by the bytes at hand.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace atlas {

struct CompareSession {
  std::string left;   // load name: "SmiFile:" + path when the flag is 1
  std::string right;
  int leftIsFile = 0;
  int rightIsFile = 0;
};

inline constexpr char kSessionHeaderText[] = "Korinex MibCompare Session";
inline constexpr char kSessionFileError[] = "Incorrect Mib Compare file.";

// The file's bytes for two load names; "SmiFile:" is stripped into flag 1.
std::string WriteCompareSession(const std::string &leftLoadName, const std::string &rightLoadName);

enum class SessionReadResult { Ok, BadHeader, Truncated };
// Reads a session; the names come back as paths or module names with their
// flags (the "SmiFile:" prefix is not put back).
SessionReadResult ReadCompareSession(std::string_view bytes, CompareSession &session);

}  // namespace atlas
