// Capture files of the packet monitor: the binary ".vtm" writer and the XML
// ".vtmx" writer and reader, packet by packet and whole files. Keys are
// never written: key elements stay empty and key slots zero-length.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/MonitorHook.h"
#include "snmpvalues/XmlAccess.h"

inline constexpr uint32_t kCaptureFileMagic = 0x1553FAF2;
inline constexpr uint32_t kCaptureFileVersion = 1;
inline constexpr uint32_t kCaptureHeaderEnd = 0x1563BAE1;
inline constexpr uint32_t kCaptureBlockMark = 0x7443F573;
inline constexpr size_t kCaptureHeaderSize = 40;
inline constexpr size_t kCaptureBlockSize = 448;

// Messages of a load, shown by the window as error boxes.
using TCaptureMessageSink = std::function<void(const std::string &message)>;
// Progress of a save or load: (0, total) before the first packet, then the
// number of packets done every 16 packets (total: the packets saved, or the
// number the file declares, -1 when it declares none).
using TCaptureProgress = std::function<void(int done, int total)>;

// The 40-byte binary header for count packets.
[[nodiscard]] std::vector<uint8_t> CaptureBinaryHeader(uint32_t count);
// The binary record of one packet: block, data area, index and end mark.
[[nodiscard]] std::vector<uint8_t> CaptureBinaryPacket(const TMonitorHookData &packet, uint32_t nIndex);
// Appends the record to an open file; false when a write fails.
bool SaveToFileBinary(const TMonitorHookData &packet, std::FILE *file, int nIndex);

// Adds the "packet" element (idx nIndex + 1) under packets; false when the
// element cannot be created.
bool SaveToFileXml(const TMonitorHookData &packet, HQUILLDOC doc, HQUILLNODE packets, int nIndex);
// Fills packet from a "packet" element that must carry the 1-based nIndex;
// false (nothing read) otherwise. Size disagreements go to messages.
bool LoadFromFileXml(TMonitorHookData &packet, HQUILLDOC doc, HQUILLNODE node, int nIndex,
                     const TCaptureMessageSink &messages);

// Whole files. The saver writes every packet of the hook; the loader reads
// the file first and hands the packets to the hook only once it was read.
// Packet problems go to messages ("Error saving to file."); the result is
// that of writing the file.
bool SaveMonitorXml(const TMonitorHook &hook, const std::string &sFileName,
                    const TCaptureMessageSink &messages = {}, const TCaptureProgress &progress = {});
// Reads a regular file of at most QUILL_MAX_FILE_BYTES into packets as it
// streams, without building the document's tree but reading it as that
// tree reads (ReadMonitorXmlDocument); false when it is not a capture file.
// Messages come once the whole document was read, and only when it was
// accepted; progress comes while it is read, with the count that "general"
// declared before "packets" (-1 when it comes after).
bool ReadMonitorXml(const std::string &sFileName, std::vector<std::unique_ptr<TMonitorHookData>> &packets,
                    const TCaptureMessageSink &messages, const TCaptureProgress &progress = {});
// The same over a document's bytes in memory (the fuzzer's way in).
bool ReadMonitorXmlBuffer(std::string_view bytes, std::vector<std::unique_ptr<TMonitorHookData>> &packets,
                          const TCaptureMessageSink &messages, const TCaptureProgress &progress = {});
// Reads and, on success, replaces the hook's packets with the file's.
bool LoadMonitorXml(TMonitorHook &hook, const std::string &sFileName, const TCaptureMessageSink &messages,
                    const TCaptureProgress &progress = {});
// The reader over a document tree already loaded: "packets" and "general"
// are the root's first child nodes of those names, each "packet" element
// below "packets" is read with LoadFromFileXml.
bool ReadMonitorXmlDocument(const TXmlDocument &document,
                            std::vector<std::unique_ptr<TMonitorHookData>> &packets,
                            const TCaptureMessageSink &messages, const TCaptureProgress &progress = {});
