// The recursive copy of a registry key (its values and its sub-keys down to
// six levels below it) that carries settings over from another root.
#pragma once

#include <string>

#include "platform/registry.h"

// The largest binary value the copy takes, in bytes.
constexpr DWORD kRegistryCopyBinaryLimit = 4096;
// How many levels of sub-keys below the copied key are taken.
constexpr int kRegistryCopyDepth = 6;

// Copies string, expandable string (written as a plain string), 32-bit,
// 64-bit, multi-string and binary values. False when the source is missing
// (nothing is created then) or a value could not be copied (a binary value
// above the limit): after that no further sub-keys are entered, and what was
// copied before stays.
bool CopyRegistryKey(HKEY destinationRoot, const std::string &destinationPath, REGSAM destinationAccess,
                     HKEY sourceRoot, const std::string &sourcePath, REGSAM sourceAccess);
