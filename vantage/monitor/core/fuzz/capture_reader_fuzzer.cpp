// Capture documents of any content: reading them into packets never fails
// unsafely, every packet read keeps its descriptors within their lengths,
// and the streaming reader reads each document as the document tree does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "monitor/CaptureFiles.h"

namespace {

// The bytes of every descriptor of each packet, and the messages.
std::string Summary(bool ok, const std::vector<std::unique_ptr<TMonitorHookData>> &packets,
                    const std::string &messages) {
  // The verdict comes first, so two reads that yield no packets still differ when one accepts the
  // document and the other refuses it.
  std::string out = ok ? "+" : "-";
  for (const auto &p : packets) {
    for (const smiOCTETS *o : {&p->pFPacket, &p->pFEncryptedPdu, &p->pFDecryptedPdu, &p->pFCommunity,
                               &p->pFDestAddress, &p->pFSourceAddress, &p->pFContextName, &p->pFContextEngineId,
                               &p->pFSecurityName, &p->pFSecurityEngineId, &p->pFLocalSecurityEngineId,
                               &p->pFAuthKey, &p->pFAuthKeyLocalized, &p->pFPrivKey, &p->pFPrivKeyLocalized,
                               &p->pFTrapAddress}) {
      const auto bytes = TMonitorHookData::Bytes(*o);
      // The length in front keeps neighbouring fields apart: "ab" then "c" gives 2:ab1:c, "a" then
      // "bc" gives 1:a2:bc. Copying the bytes also touches the whole stated length, so a memory
      // checker can notice a descriptor that claims too much.
      out += std::to_string(bytes.size()) + ":" + std::string(bytes.begin(), bytes.end());
    }
    for (smiUINT32 i = 0; i < p->pFTrapEnterpriseOid.len; ++i)
      out += "." + std::to_string(p->pFTrapEnterpriseOid.ptr[i]);
    // int64_t holds the signed and the unsigned 32-bit fields without loss, and the braces make
    // the compiler reject a field that would not fit.
    for (int64_t v : {int64_t{p->dwFDateTime}, int64_t{p->nFReserved1}, int64_t{p->nFDecryptedPduOffset},
                      int64_t{p->nFAuthPrivError}, int64_t{p->nFDirection}, int64_t{p->nFSnmpProtocolVersion},
                      int64_t{p->nFSnmpPacketType}, int64_t{p->nFTlType}, int64_t{p->nFDestPort},
                      int64_t{p->nFSourcePort}, int64_t{p->nFSecurityModel}, int64_t{p->nFSecurityLevel},
                      int64_t{p->dwFLocalEngineBoots}, int64_t{p->dwFLocalEngineTime},
                      int64_t{p->dwFRemoteEngineBoots}, int64_t{p->dwFRemoteEngineTime},
                      int64_t{p->nFAuthProtocol}, int64_t{p->nFPrivProtocol}, int64_t{p->bFSnmpV1Trap},
                      int64_t{p->bFRetransmit}, int64_t{p->dwFRequestId}, int64_t{p->dwFMessageId},
                      int64_t{p->nFNonRepeaters}, int64_t{p->nFMaxRepetitions}, int64_t{p->nFErrorStatus},
                      int64_t{p->nFErrorIndex}, int64_t{p->nFTrapGenericType}, int64_t{p->nFTrapSpecificType},
                      int64_t{p->dwFTrapTimeStamp}})
      out += "," + std::to_string(v);
    out += ";";
  }
  return out + messages;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The fuzzing engine calls this function many times in one process; the static initialiser
  // limits the start-up to the first call.
  static bool started = [] {
    SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
    QuillInit();
    return true;
  }();
  (void)started;
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  std::vector<std::unique_ptr<TMonitorHookData>> packets;
  std::string messages;
  const bool streamed = ReadMonitorXmlBuffer(bytes, packets, [&](const std::string &m) { messages += m; });
  // Taken before the packets are cleared below; the string holds copies, so it outlives them.
  const std::string stream = Summary(streamed, packets, messages);

  TXmlDocument document(QuillCreateDocument());
  if (!document) return 0;
  // Both reads share these containers, so leftovers of the first would otherwise show up in the
  // second summary.
  packets.clear();
  messages.clear();
  // A document that does not load skips the tree reader and gives just "-". The streaming reader
  // must then also refuse it, with no packets and no messages left behind.
  const bool read = QuillLoadFromBufA(document.Doc(), bytes.data(), static_cast<DWORD>(size)) == 1 &&
                    ReadMonitorXmlDocument(document, packets, [&](const std::string &m) { messages += m; });
  // The abort is what reports a disagreement to the fuzzing engine; a refused document is an
  // ordinary result.
  if (Summary(read, packets, messages) != stream) std::abort();
  return 0;
}
