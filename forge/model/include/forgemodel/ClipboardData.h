// The record that Copy and Cut put on the clipboard: it names the source of
// the operation (the kind of window, the component kind, the tree item and
// the window) rather than carrying the component. The item and window fields
// hold ids that only the process that wrote the record can resolve: the
// record carries that process's stamp and the window id is looked up in a
// registry of the live source windows.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace forge {

// A window that can be named as a clipboard source (a component tree view,
// the palette list, a compiled module's tree).
class ClipboardSource {
 public:
  virtual ~ClipboardSource() = default;
};

// The live source windows of this process by id; ids are never reused.
class ClipboardViewRegistry {
 public:
  uint64_t Register(ClipboardSource *view);
  void Unregister(uint64_t id) { views_.erase(id); }
  ClipboardSource *Find(uint64_t id) const;

 private:
  std::map<uint64_t, ClipboardSource *> views_;
  uint64_t nextId_ = 1;
};

// This process's stamp: its process id and a nonce drawn once per run.
uint64_t ThisProcessStamp();

class CClipboardData {
 public:
  enum Source : int32_t { kSourceDatabase = 1, kSourceForgeTree = 2, kSourcePalette = 3 };
  enum Operation : int32_t { kOperationCopy = 1, kOperationCut = 2 };
  static constexpr size_t kRecordSize = 64;

  int32_t source = -1;
  int32_t kind = -1;
  int32_t reservedA = -1;
  int32_t reservedB = -1;
  uint64_t item = 0;       // the source tree item's id (0 for the palette)
  uint64_t reservedC = 0;  // the writing process's stamp
  uint64_t window = 0;     // the source window's id in the registry
  int32_t operation = -1;
  int32_t reservedD = -1;
  int32_t reservedE = -1;
  int32_t reservedF = -1;
  int32_t smiVersion = -1;

  // The 64 record bytes, little-endian, in the field order of the format:
  // operation, kind, source, reserved B, reserved A, item, reserved C,
  // window, reserved D, E, F, SMI version; the fields take 60 bytes and the
  // last 4 are written as zero and not read.
  std::array<uint8_t, kRecordSize> Serialize() const;
  static std::optional<CClipboardData> Deserialize(std::span<const uint8_t> bytes);
  // The clipboard block: the record's length as 32 bits, then the record.
  std::vector<uint8_t> ToGlobalMemory() const;
  // The record of a block; none when the block is shorter than its length
  // field says or the record is short.
  static std::optional<CClipboardData> FromGlobalMemory(std::span<const uint8_t> block);

  // Marks the record as written by this process.
  void StampThisProcess() { reservedC = ThisProcessStamp(); }
  bool IsFromThisProcess() const { return reservedC == ThisProcessStamp(); }
  // The source window: null for a record of another process or one that
  // names no live window.
  ClipboardSource *ResolveWindow(const ClipboardViewRegistry &registry) const;
};

}  // namespace forge
