// Feeds arbitrary bytes to the main window's ".asf" loader: it must refuse
// what does not hold together and never read past the bytes it was given.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "conduit/conduit.h"
#include "main/AgentSnapshotLoad.h"

namespace {

class TNullView : public IAgentSnapshotLoadView {
 public:
  void BeginLoad(const std::string &, uint32_t) override {}
  void WriteMarker(const std::string &) override {}
  void WriteField(const std::string &, const std::string &) override {}
  void WriteNumber(uint32_t) override {}
  void WriteBinding(const smiOID &oid, const smiVALUE &value) override {
    // Touch every sub-identifier and byte the loader hands over.
    for (smiUINT32 i = 0; i < oid.len; ++i) sum_ += oid.ptr[i];
    if (value.syntax == SNMP_SYNTAX_OCTETS)
      for (smiUINT32 i = 0; i < value.value.string.len; ++i) sum_ += value.value.string.ptr[i];
  }
  void Progress(uint32_t) override {}
  void FlushBatch() override {}
  bool StillLoading() const override { return true; }
  void EndLoad(const std::string &, bool) override {}

 private:
  uint64_t sum_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool started = SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr) == SNMPAPI_SUCCESS;
  (void)started;
  TNullView view;
  (void)ShowAgentSnapshotBinary(std::string_view(reinterpret_cast<const char *>(data), size), "f.asf", true,
                                view);
  return 0;
}
