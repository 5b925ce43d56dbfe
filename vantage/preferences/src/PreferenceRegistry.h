// The settings root opened once for one group's read or write, with the
// subkeys below it opened as they are needed and closed together.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/registry.h"

class TPreferenceRegistry {
 public:
  // forWriting creates the root and the subkeys that are missing; otherwise
  // only existing keys are opened. access may add a registry view.
  TPreferenceRegistry(HKEY hive, const std::string &root, bool forWriting, REGSAM access = 0);
  ~TPreferenceRegistry();
  TPreferenceRegistry(const TPreferenceRegistry &) = delete;
  TPreferenceRegistry &operator=(const TPreferenceRegistry &) = delete;

  // A string value's text; false when it is missing or of another kind.
  bool ReadText(const std::string &subKey, const char *name, std::string &text);
  bool WriteText(const std::string &subKey, const char *name, const std::string &text);
  // A 32-bit number value; nullopt when missing or of another kind.
  std::optional<uint32_t> ReadDword(const std::string &subKey, const char *name);
  // A binary value; nullopt when missing or of another kind.
  std::optional<std::vector<BYTE>> ReadBinary(const std::string &subKey, const char *name);
  bool WriteDword(const std::string &subKey, const char *name, uint32_t value);
  // Deletes the subkey with everything below it.
  bool EraseSubKey(const std::string &subKey);
  // Creates the subkey when it is missing (writing sessions only).
  bool CreateSubKey(const std::string &subKey) { return forWriting_ && Key(subKey) != nullptr; }

 private:
  HKEY Key(const std::string &subKey);
  HKEY root_ = nullptr;
  bool forWriting_;
  REGSAM access_;
  std::vector<std::pair<std::string, HKEY>> keys_;
};
