// The base of the objects that live in a session's tables (entities,
// contexts, PDUs, binding lists), counted with the engine's one reference
// count.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/ref_count.h"
#include "core/session_base.h"

namespace conduit {

// An object that lives in one session's tables: it knows its session and the
// number under which the session's table holds it.
class CSnmpObject : public RCObject {
 public:
  explicit CSnmpObject(CSessionBase *session) : session_(session) {}
  ~CSnmpObject() override = default;

  [[nodiscard]] CSessionBase *Session() const { return session_; }
  [[nodiscard]] uint16_t Number() const { return number_.load(std::memory_order_relaxed); }
  void SetNumber(uint16_t number) { number_.store(number, std::memory_order_relaxed); }
  // The WinSNMP handle: object number x 65536 + session number.
  [[nodiscard]] uint32_t Handle() const {
    return (static_cast<uint32_t>(Number()) << 16) | (session_ != nullptr ? session_->Number() : 0);
  }

 private:
  CSessionBase *session_;
  // Read by the I/O thread while the application erases the object.
  std::atomic<uint16_t> number_{0};
};

}  // namespace conduit
