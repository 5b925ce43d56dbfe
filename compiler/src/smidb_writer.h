// Builds the ".smidb" database of a compiled module in memory: string table and records.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "module.h"
#include "options.h"
#include "smidb/smidb_format.h"

namespace anvil {

struct SaveContext {
  const CStartupOptions *options = nullptr;
  uint32_t savedCount = 0;
  time_t now = 0;  // creation time; 0: the current time
};

bool BuildStringTable(const CMibModule &module, CStringTable &table);
// Builds the whole database of one module in memory.
bool BuildDatabase(const SaveContext &ctx, CMibModule &module, std::vector<uint8_t> &out);
std::string ModuleBanner(const std::string &moduleName, time_t created);
std::string LastOidText(const CMibModule &module);
std::string RootOidText(const CMibModule &module);

}  // namespace anvil
