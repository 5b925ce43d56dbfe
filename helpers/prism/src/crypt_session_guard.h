// A crypto-library session that closes itself, and a block whose output is
// freed on every path.
#pragma once

#include <cstdint>

#include "crypto/crypt_session.h"

namespace prism {

class CryptSessionGuard {
 public:
  CryptSessionGuard(uint32_t type, uint32_t parameter, int32_t *error) {
    ok_ = korinexcrypt::CryptCreateSession(type, parameter, 0, &id_, error) == 1;
  }
  ~CryptSessionGuard() {
    if (ok_) {
      int32_t ignored = 0;
      korinexcrypt::CryptCloseSession(uint32_t(id_), &ignored);
    }
  }
  CryptSessionGuard(const CryptSessionGuard &) = delete;
  CryptSessionGuard &operator=(const CryptSessionGuard &) = delete;
  [[nodiscard]] bool Ok() const { return ok_; }
  [[nodiscard]] uint32_t Id() const { return uint32_t(id_); }

 private:
  int32_t id_ = -1;
  bool ok_ = false;
};

struct CryptBlock : korinexcrypt::CryptParams {
  CryptBlock() : korinexcrypt::CryptParams{} { size = korinexcrypt::kCryptParamsSize; }
  ~CryptBlock() { korinexcrypt::CryptFreeOutput(&output); }
  CryptBlock(const CryptBlock &) = delete;
  CryptBlock &operator=(const CryptBlock &) = delete;
};

}  // namespace prism
