// The save step: which modules are saved, where, and how their databases
// replace the old ones (temporary files beside them, renamed into place only
// once complete, under the run's save journal).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "datafolders/save_journal.h"
#include "module.h"
#include "smidb_writer.h"

namespace anvil {

// Writes a database into a temporary file beside the target and renames it
// over the target only when every byte was written; a failed save leaves any
// earlier database of that name as it was.
class CSmidbWriter {
 public:
  explicit CSmidbWriter(std::string path) : path_(std::move(path)) {}
  ~CSmidbWriter();
  CSmidbWriter(const CSmidbWriter &) = delete;
  CSmidbWriter &operator=(const CSmidbWriter &) = delete;

  // Creates the temporary file: TEMPORARY when given (a new file of that
  // name), else a new name beside the target.
  bool Open(const std::string &temporary = std::string());
  bool Write(smidb::RecordBuilder &record, bool last = false);
  bool WriteBytes(const std::vector<uint8_t> &bytes);
  // Flushes, syncs and closes the temporary file; false on any write error.
  bool Finish();
  // Renames the finished temporary file over the target.
  bool Place();
  bool Commit() { return Finish() && Place(); }
  // Closes and removes the temporary file unless it was placed.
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

bool MakeDatabasePath(const SaveContext &ctx, const Text &explicitName, const std::string &moduleName,
                      std::string &path);

// One module of the save step.
struct PendingSave {
  CMibModule *module = nullptr;
  std::string path;    // the database
  bool ready = false;  // its database is complete in the temporary file
  std::unique_ptr<CSmidbWriter> writer;
};

// The modules to save, in the order of the module list, each with its
// database path (also set in the module record).
std::vector<PendingSave> PlanSaves(const SaveContext &ctx);
// Builds each database and writes it into its temporary file: the journal's
// name for it when the journal is active. A save whose path names a module
// source or one of the run's files is not written.
void WriteSaves(const SaveContext &ctx, std::vector<PendingSave> &saves, const kx::CSaveJournal &journal,
                const std::vector<std::string> &runFiles);
// Renames the finished databases into place and reports each module; the
// result of the save step (false when no module qualified or one failed).
bool PlaceSaves(SaveContext &ctx, std::vector<PendingSave> &saves);

}  // namespace anvil
