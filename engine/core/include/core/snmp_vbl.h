// Variable bindings and variable-binding lists.
#pragma once

#include <memory>
#include <vector>

#include "conduit/conduit.h"
#include "core/community_message.h"
#include "core/rc_object.h"

namespace conduit {

// One binding: a name and a value, both owned.
class CSnmpVb {
 public:
  CSnmpVb();
  // Takes a decoded binding's arcs and bytes as they are, without copying
  // them; the value reads as Set would store it.
  explicit CSnmpVb(WireVarBind &&decoded);
  CSnmpVb(const CSnmpVb &) = delete;
  CSnmpVb &operator=(const CSnmpVb &) = delete;
  virtual ~CSnmpVb();

  // Replaces name and value with copies (a null value stores NULL; a syntax
  // that is no value kind of the engine stores NULL). Codes 9 and 2.
  bool Set(const smiOID *name, const smiVALUE *value, int32_t *code);
  // Copies name and value into new engine-heap buffers. Code 2.
  bool Get(smiOID *name, smiVALUE *value, int32_t *code) const;

  [[nodiscard]] const smiOID &Name() const { return name_; }
  [[nodiscard]] const smiVALUE &Value() const { return value_; }
  // The heap memory the binding takes: the object, its place in a list and
  // its name and value, each block with the allocator's own overhead.
  [[nodiscard]] size_t Footprint() const;

 private:
  // Frees the name and value unless they point into the decoded vectors.
  void Release();

  smiOID name_{0, nullptr};
  smiVALUE value_{};
  // A decoded binding's storage, which name_ and value_ point into while
  // decoded_ is set (else they are engine-heap copies).
  bool decoded_ = false;
  std::vector<uint32_t> nameArcs_;
  std::vector<uint8_t> valueOctets_;
  std::vector<uint32_t> valueArcs_;
};

// Copies a value into new engine-heap buffers; false (target emptied) when
// an allocation fails or an octet/identifier value has a length but no bytes.
[[nodiscard]] bool CopyValue(const smiVALUE &source, smiVALUE *target);
// Copies an identifier into a new engine-heap array (none for count 0).
[[nodiscard]] bool CopyOid(const smiOID &source, smiOID *target);

class CSnmpVbl : public CSnmpObject {
 public:
  explicit CSnmpVbl(CSessionBase *session) : CSnmpObject(session) {}
  ~CSnmpVbl() override = default;

  [[nodiscard]] uint32_t Count() const { return static_cast<uint32_t>(bindings_.size()); }
  // Indexes count from 1. GetEntry: 7, 99, 2. SetEntry: index 0 appends.
  bool GetEntry(uint32_t index, smiOID *name, smiVALUE *value, int32_t *code) const;
  bool SetEntry(uint32_t index, const smiOID *name, const smiVALUE *value, int32_t *code);
  bool DeleteEntry(uint32_t index, int32_t *code);
  void Clear() { bindings_.clear(); }
  // The heap memory the list and its bindings take.
  [[nodiscard]] size_t Footprint() const;
  // The binding at index 1 to Count(), or null.
  [[nodiscard]] const CSnmpVb *At(uint32_t index) const;
  // Hands the bindings out and leaves the list empty; Append takes them back.
  [[nodiscard]] std::vector<std::unique_ptr<CSnmpVb>> TakeBindings() { return std::exchange(bindings_, {}); }
  void Append(std::unique_ptr<CSnmpVb> binding) { bindings_.push_back(std::move(binding)); }

 private:
  std::vector<std::unique_ptr<CSnmpVb>> bindings_;
};

}  // namespace conduit
