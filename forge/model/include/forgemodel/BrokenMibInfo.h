// What a compile or import of a faulty module leaves on a document: the
// compiler's records of unresolved type assignments and unlinked nodes by
// name, and a count of unlinked items. While it holds anything, Export,
// Check and SMI Conversion are disabled.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "forgemodel/KxString.h"

namespace forge {

// A compiler record addressed to a Forge worker thread.
class CSmiTypePdu {
 public:
  static constexpr uint32_t kMagic = 0xBABEFACE;
  enum Type : int { kTypeAssignment = 1, kUnlinked = 2 };
  CSmiTypePdu(int type, const char *name, uint32_t threadId) : name(name), type_(type), threadId_(threadId) {}
  virtual ~CSmiTypePdu() = default;
  int GetType() const { return type_; }
  uint32_t GetThreadId() const { return threadId_; }

  CKXString name;
  uint32_t magic = kMagic;

 private:
  int type_;
  uint32_t threadId_;
};

class CTypeAssignmentPdu : public CSmiTypePdu {
 public:
  CTypeAssignmentPdu(const char *name, uint32_t threadId) : CSmiTypePdu(kTypeAssignment, name, threadId) {}
};

class CUnlinkedPdu : public CSmiTypePdu {
 public:
  CUnlinkedPdu(const char *name, uint32_t threadId) : CSmiTypePdu(kUnlinked, name, threadId) {}
};

class CBrokenMibInfo {
 public:
  // Whether anything is left to repair: a recorded name or unlinked items.
  int HasBrokenItems() const { return !records_.empty() || unlinkedCount_ != 0 ? 1 : 0; }
  int IsBrokenType(const char *name) const;
  // Files a record under its name (replacing one of that name); 0 for null.
  int AddTypeAssignment(std::unique_ptr<CSmiTypePdu> record);
  // Removes the record of a name; while the skip-once flag is set only the
  // flag is cleared. 0 when nothing was removed.
  int RemoveBrokenType(const char *name);
  // Moves the record of oldName to newName (renaming the record); 0 when
  // oldName is not recorded.
  int RenameType(const char *oldName, const char *newName);
  int GetRecordCount() const { return static_cast<int>(records_.size()); }
  const CSmiTypePdu *GetRecord(const char *name) const;

  int32_t GetUnlinkedCount() const { return unlinkedCount_; }
  void SetUnlinkedCount(int32_t count) { unlinkedCount_ = count; }
  int32_t GetSkipOnce() const { return skipOnce_; }
  void SetSkipOnce(int32_t flag) { skipOnce_ = flag; }

 private:
  std::map<std::string, std::unique_ptr<CSmiTypePdu>> records_;
  int32_t unlinkedCount_ = 0;
  int32_t skipOnce_ = 0;
};

}  // namespace forge
