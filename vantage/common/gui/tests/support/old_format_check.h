// Tests that save and load the old file formats: the preference
// "EnableOldFileFormatNotification", the check that refuses those formats.
#pragma once

#include <gtest/gtest.h>

#include "platform/registry.h"
#include "vantagegui/OldFileFormats.h"

namespace vantagetest {

inline void SetOldFormatCheck(bool on) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Korinex\\Vantage\\2.0\\Preferences\\AuthPriv", 0,
                           nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  DWORD value = on ? 1 : 0;
  ASSERT_EQ(RegSetValueEx(key, "EnableOldFileFormatNotification", 0, REG_DWORD,
                          reinterpret_cast<BYTE *>(&value), sizeof value),
            ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_EQ(OldFileFormatCheckEnabled(), on);
}

}  // namespace vantagetest
