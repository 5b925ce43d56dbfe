// Settings of the stored-string encoding: its AES key, initialisation vector
// and access code. Each has a built-in default; a machine can set its own
// under the local machine's "Software\Korinex\Prism" key.
#pragma once

#include <cstdint>

#include "prism/prism.h"

namespace prism {

// Registry key (below the local machine) of the settings; its values are
// "StoredStringKey" and "StoredStringIV" (16-byte binary) and
// "StoredStringAccessCode" (32-bit number).
inline constexpr char kSettingsKey[] = PRISM_STORED_STRING_SETTINGS_KEY;

struct StoredStringSettings {
  uint8_t key[16];
  uint8_t iv[16];
  uint32_t accessCode;
};

// The built-in values.
StoredStringSettings DefaultStoredStringSettings();
// The settings in force: the registry's values where present and well formed
// (16-byte binary key and vector, 32-bit access code), else the defaults.
StoredStringSettings LoadStoredStringSettings();

}  // namespace prism
