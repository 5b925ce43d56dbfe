// Herald: asks the update service whether a newer release of the calling
// product exists (libherald.so).
//
// Where the service lives is a setting, never built in: see HeraldSettings
// (environment variables KORINEX_HERALD_*). With no pointer-file host set and
// no host in the record, a check asks nobody and reports code 2.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

// The narrow request record (856 bytes, texts UTF-8, zero-terminated).
struct UpdateCheckRecord {
  uint32_t size;              // must be 856
  char identification1[128];  // an empty text becomes "<unknown>"
  char identification2[128];  // an empty text becomes "<unknown>"
  char platform[32];          // query key "platform"; must not be empty
  char product[32];           // query key "product"
  int32_t clientNumber;       // -1 refuses the request
  uint8_t identBytes1to4[4];
  uint8_t identBytes5and6[2];
  uint8_t versionA;  // version parts A.B.C.D, sent as "magic"
  uint8_t versionB;
  uint8_t versionC;
  uint8_t unused1;
  uint16_t versionD;
  uint8_t highestVersion;  // query key "maxver"
  char host[255];          // when not empty, the only host asked
  uint32_t answerFlags;    // out: HERALD_FLAG_*
  char link[256];          // out: the link of an upgrade or renewal
};

// The wide request record (1688 bytes, texts UTF-16).
struct UpdateCheckRecordW {
  uint32_t size;  // must be 1688
  WCHAR identification1[128];
  WCHAR identification2[128];
  WCHAR platform[32];
  WCHAR product[32];
  int32_t clientNumber;
  uint8_t identBytes1to4[4];
  uint8_t identBytes5and6[2];
  uint8_t versionA;
  uint8_t versionB;
  uint8_t versionC;
  uint8_t unused1;
  uint16_t versionD;
  uint8_t highestVersion;
  uint8_t unused2;
  WCHAR host[255];
  uint32_t answerFlags;
  WCHAR link[255];
  uint16_t unused3;
};

static_assert(sizeof(UpdateCheckRecord) == 856);
static_assert(offsetof(UpdateCheckRecord, clientNumber) == 324);
static_assert(offsetof(UpdateCheckRecord, versionD) == 338);
static_assert(offsetof(UpdateCheckRecord, host) == 341);
static_assert(offsetof(UpdateCheckRecord, answerFlags) == 596);
static_assert(offsetof(UpdateCheckRecord, link) == 600);
static_assert(sizeof(UpdateCheckRecordW) == 1688);
static_assert(offsetof(UpdateCheckRecordW, clientNumber) == 644);
static_assert(offsetof(UpdateCheckRecordW, versionD) == 658);
static_assert(offsetof(UpdateCheckRecordW, host) == 662);
static_assert(offsetof(UpdateCheckRecordW, answerFlags) == 1172);
static_assert(offsetof(UpdateCheckRecordW, link) == 1176);

// Answer flags.
#define HERALD_FLAG_NO_UPDATES 1u
#define HERALD_FLAG_UPGRADE 2u
#define HERALD_FLAG_RENEWAL 4u

// Result codes written through the code pointer.
#define HERALD_OK 0
#define HERALD_REFUSED 1          // client number -1, empty platform, or "ERROR_IN_PARAMS"
#define HERALD_NO_ANSWER 2        // no host gave a usable answer
#define HERALD_NO_NETWORK 3       // the local host name cannot be read
#define HERALD_NO_SESSION 4       // the session text could not be made
#define HERALD_NO_SERVICE 5       // "ERROR_NO_SERVICE"
#define HERALD_BAD_RECORD_SIZE 6  // size field not 856 (narrow) or 1688 (wide)

// Each returns 1 when the service gave a usable answer ("NO_UPDATES", an
// upgrade or a renewal), else 0; the code tells why. The link of an answer
// is only returned, never opened.
KX_EXPORT int KXCCheckForUpdates(UpdateCheckRecord *record, int *code);
KX_EXPORT int KXCCheckForUpdates2(UpdateCheckRecord *record, int *code, int unused1, int unused2);
KX_EXPORT int KXCCheckForUpdates2W(UpdateCheckRecordW *record, int *code, int unused1, int unused2);
KX_EXPORT int KXCCheckForUpdatesW(UpdateCheckRecordW *record, int *code);

namespace herald {

// The export table: ordinal -> name.
struct Ordinal {
  int ordinal;
  const char *name;
};

inline constexpr Ordinal kOrdinals[] = {
    {1, "KXCCheckForUpdates"},
    {2, "KXCCheckForUpdates2"},
    {3, "KXCCheckForUpdates2W"},
    {4, "KXCCheckForUpdatesW"},
};

}  // namespace herald
