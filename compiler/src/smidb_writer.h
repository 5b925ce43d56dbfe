// Writes compiled modules into ".smidb" databases: the record writer and the save step.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "module.h"
#include "options.h"
#include "smidb/smidb_format.h"

namespace anvil {

// Writes records into a temporary file beside the target and renames it over
// the target only when every record was written; a failed save leaves any
// earlier database of that name as it was.
class CSmidbWriter {
 public:
  explicit CSmidbWriter(std::string path) : path_(std::move(path)) {}
  ~CSmidbWriter();
  CSmidbWriter(const CSmidbWriter &) = delete;
  CSmidbWriter &operator=(const CSmidbWriter &) = delete;

  bool Open();
  bool Write(smidb::RecordBuilder &record, bool last = false);
  bool WriteBytes(const std::vector<uint8_t> &bytes);
  // Flushes, syncs and renames into place; false on any write error.
  bool Commit();
  void Abandon();
  uint64_t Offset() const { return offset_; }
  bool Failed() const { return failed_; }

 private:
  std::string path_;
  std::string tempPath_;
  FILE *file_ = nullptr;
  uint64_t offset_ = 0;
  bool failed_ = false;
};

struct SaveContext {
  const CStartupOptions *options = nullptr;
  uint32_t savedCount = 0;
  time_t now = 0;  // creation time; 0: the current time
};

bool MakeDatabasePath(const SaveContext &ctx, const Text &explicitName, const std::string &moduleName,
                      std::string &path);
bool BuildStringTable(const CMibModule &module, CStringTable &table);
// Builds the whole database of one module in memory.
bool BuildDatabase(const SaveContext &ctx, CMibModule &module, std::vector<uint8_t> &out);
bool SaveModules(SaveContext &ctx);
std::string ModuleBanner(const std::string &moduleName, time_t created);
std::string LastOidText(const CMibModule &module);
std::string RootOidText(const CMibModule &module);

}  // namespace anvil
