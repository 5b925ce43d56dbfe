// The checks that every exported call makes before its work and the storing
// of its result code as the thread's and the session's last error.
#pragma once

#include <cstdint>
#include <exception>

#include "conduit/conduit.h"
#include "core/rc_object.h"
#include "session/snmp_session.h"

namespace conduit {

// The calling thread's last error.
[[nodiscard]] int32_t ThreadLastError();
void SetThreadLastError(int32_t code);

// One exported call. Construction runs the thread and start-up checks;
// the Bind/Find steps find the session and the object of a handle; Status()
// and Result() store the code and give the export's result. A frame that an
// exception leaves (memory ran short inside the call) stores the allocation
// error as the session's and the thread's last error.
class ExportFrame {
 public:
  enum class Start { kRequired, kNotRequired };
  explicit ExportFrame(Start start = Start::kRequired);
  ~ExportFrame();
  ExportFrame(const ExportFrame &) = delete;
  ExportFrame &operator=(const ExportFrame &) = delete;

  // True while no step has failed.
  [[nodiscard]] bool Ok() const { return code_ == 0; }
  [[nodiscard]] int32_t Code() const { return code_; }
  void Fail(int32_t code) {
    if (code_ == 0) code_ = code;
  }
  void SetCode(int32_t code) { code_ = code; }

  // Finds the session of a handle's low 16 bits and clears its last error;
  // unknownCode when there is none.
  bool BindSession(uint32_t handle, int32_t unknownCode = SNMPAPI_SESSION_INVALID);
  [[nodiscard]] CSnmpSession *Session() const { return session_.get(); }
  [[nodiscard]] Ref<CSnmpSession> SessionRef() const { return session_; }

  // Binds the session of an object handle and finds the object by the
  // handle's high 16 bits in that session's table.
  Ref<CSnmpEntity> BindEntity(uint32_t handle);
  Ref<CSnmpContext> BindContext(uint32_t handle);
  Ref<CSnmpPdu> BindPdu(uint32_t handle);
  Ref<CSnmpVbl> BindVbl(uint32_t handle);

  // Stores the code and answers 1 on success, 0 on failure.
  SNMPAPI_STATUS Status();
  // Stores the code and answers value on success, a zero value on failure.
  template <class T>
  T Result(T value) {
    Store();
    return code_ == 0 ? value : T{};
  }

 private:
  void Store();

  int32_t code_ = 0;
  Ref<CSnmpSession> session_;
  int unwinding_ = std::uncaught_exceptions();
};

// The failure result of an export that an exception left: no exception
// crosses the C interface. The allocation error becomes the thread's last
// error (the frame that the exception left has stored it in the session).
template <class T>
T ExportCaught() {
  SetThreadLastError(SNMPAPI_ALLOC_ERROR);
  return T{};
}

}  // namespace conduit
