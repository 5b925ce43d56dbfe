// Beacon's reading of client frames: the stream is cut into frames by their
// headers, and each body is read as the packet its kind names (session
// operations, port registrations, SNMPv3 user registrations with their
// contexts), with the entities and contexts made in an engine session.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "archive/trap_packets.h"
#include "server/server.h"

namespace {

HSNMP_SESSION Session() {
  static HSNMP_SESSION session = [] {
    SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
    return SnmpCreateSessionEx(SNMPAPI_OPEN_NONE, 0, 0, nullptr, nullptr);
  }();
  return session;
}

void ReadBody(const uint8_t *data, size_t size) {
  beacon::CKxFile file(data, size);
  beacon::CKxArchive archive(file, beacon::CKxArchive::kLoad);
  if (file.Remaining() == 0) return;
  switch (archive.PeekByte()) {
    case beacon::kKindSession: {
      beacon::CTrapSessionPacket packet;
      (void)beacon::LoadPacket(packet, archive);
      break;
    }
    case beacon::kKindPortRegistration: {
      beacon::CTrapPortRegistration packet(Session());
      (void)beacon::LoadPacket(packet, archive);
      if (packet.entity != 0) SnmpFreeEntity(packet.entity);
      break;
    }
    case beacon::kKindUserRegistration: {
      beacon::CTrapV3UserRegistration packet(Session());
      bool read = beacon::LoadPacket(packet, archive);
      if (packet.entity != 0) SnmpFreeEntity(packet.entity);
      if (!read) break;
      try {
        for (uint32_t i = 0; i < packet.contextCount; ++i)
          SnmpFreeContext(archive.ReadContext(Session(), "engine-id"));
      } catch (const beacon::CKXException &) {
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  size_t at = 0;
  for (;;) {
    uint32_t length = 0;
    if (beacon::ReadFrameHeader(data + at, size - at, &length) != beacon::FrameHeader::kWhole) break;
    std::vector<uint8_t> body(data + at + beacon::kFrameHeaderSize,
                              data + at + beacon::kFrameHeaderSize + length);
    at += beacon::kFrameHeaderSize + length;
    ReadBody(body.data(), body.size());
  }
  return 0;
}
