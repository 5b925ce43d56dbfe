// The two query-set files of the info window: the XML ".mqsx" (the current
// format, also the default set "default.mqsx") and the older binary ".mqs".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/QueryEntries.h"

// The kind's name in ".mqsx" files ("query_leaf" ... ), "unknown" for others.
const char *QueryKindName(DWORD kind);

// Writes the list (entries of kinds 5 and 6 keep their instance prefix and
// instances in extra children); false for an empty list or a failed write.
bool SaveQueryListXml(const std::string &fileName, const TQueryEntryList &list);
// Appends the file's entries; false (and nothing added) when the file is
// missing, not XML, not a version 1.0 query set, or has an empty "queries".
bool LoadQueryListXml(const std::string &fileName, TQueryEntryList &list);
// True when the file does not exist (any more).
bool DeleteQueryListFile(const std::string &fileName);

// ---- the binary ".mqs" file -------------------------------------------------

inline constexpr size_t kMqsHeaderSize = 84;
inline constexpr size_t kMqsQueryRecordSize = 2848;
inline constexpr size_t kMqsInstanceRecordSize = 1432;
inline constexpr uint32_t kMqsMagicBegin = 0x4468F2F2;
inline constexpr uint32_t kMqsMagicEnd = 0x6733F2E1;
inline constexpr uint32_t kMqsInstanceMagicBegin = 0x246FF2F2;
inline constexpr uint32_t kMqsInstanceMagicEnd = 0x174252E1;
// The largest ".mqs" file read: some ninety thousand query records.
inline constexpr size_t kMqsMaxFileBytes = size_t{256} << 20;

enum class TMqsStatus {
  Ok,
  CannotOpen,    // "Can not open file <name>."
  ShortHeader,   // "Error reading file <name>."
  Corrupted,     // "File <name> is corrupted."
  BadVersion,    // "Bad file version <name>."
  BadSignature,  // "Bad file signature <name>."
};

// The message the properties dialog shows for a failed read.
std::string MqsReadMessage(TMqsStatus status, const std::string &fileName);

// Reads a whole file image into list (emptied first). A file that is cut
// short, has a wrong magic, an unterminated text or a count its bytes do not
// hold is refused whole: list stays empty. A record whose start (or stop)
// is not an OID, or whose kind is not 1 to 6, adds no entry; its instance
// records are passed over.
[[nodiscard]] TMqsStatus ReadMqsBytes(std::string_view bytes, TQueryEntryList &list);
// The file image of the list's entries.
std::string WriteMqsBytes(const TQueryEntryList &list);

[[nodiscard]] TMqsStatus LoadMqsFile(const std::string &fileName, TQueryEntryList &list);
// False when the file cannot be created or written, or when a text of the
// list is longer than the 1408 characters its field holds (the file keeps
// what it held).
[[nodiscard]] bool SaveMqsFile(const std::string &fileName, const TQueryEntryList &list);

// The name a chosen file is saved or loaded under: the letters A to Z of
// its file name lowered (not those of its folders).
[[nodiscard]] std::string QuerySetFileName(const std::string &chosen);
// Whether the name is written and read as the binary ".mqs" (any letter case).
[[nodiscard]] bool IsMqsFileName(const std::string &fileName);
