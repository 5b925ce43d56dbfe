// The exported frame: database, lock, per-thread last error, error texts,
// vendor and version records.
#include "frame.h"

#include <sys/single_threaded.h>

#include <atomic>
#include <cstring>
#include <string>

#include "platform/maker.h"
#include "vault/vault.h"

namespace vault {
namespace {

// A thread's last-error cell and how deep it is in framed calls (a framed
// call reaches it once and hands its parts on).
struct Cell {
  bool present = false;
  DWORD code = 0;
  unsigned depth = 0;
};

thread_local Cell t_cell;

// The thread that loads the library gets its cell at once, as any thread
// that was attached when the library came into the process.
__attribute__((constructor)) void AttachLoadingThread() {
  t_cell.present = true;
}

struct ErrorRow {
  DWORD code;
  const char *text;
};

const ErrorRow kErrorTable[] = {
    {200, "Node: unknown node"},
    {201, "Node: ambigous node"},
    {202, "Node: no such node"},
    {203, "Node: no information"},
    {204, "Node: truncated"},
    {205, "ListElement: unknown"},
    {206, "ListElement: ambigous"},
    {207, "ListElement: none"},
    {208, "ListElement: noinfo"},
    {209, "ListElement: truncated"},
    {210, "Module not loaded"},
    {211, "Module not unloaded"},
    {280, "Module enumeration error"},
    {281, "Module bad index"},
    {290, "Module database file not found or database file locked"},
    {282, "Index not enumerated"},
    {291, "Parameter size invalid"},
    {292, "Parameter caused exception"},
    {293, "Allocation error"},
    {294, "Module not registered"},
    {295, "Module unlink error"},
    {296, "Module link error"},
    {297, "Module database error"},
    {298, "Windows TLS failure"},
    {299, "Vault Not initialized"},
    {1, "No error"},
    {2, "Error allocating memory"},
    {3, "Invalid context parameter"},
    {4, "Unknown context parameter"},
    {5, "Invalid entity parameter"},
    {6, "Unknown entity parameter"},
    {7, "Invalid VBL index parameter"},
    {8, "No operation performed"},
    {9, "Invalid OID parameter"},
    {10, "Invalid/unsupported operation"},
    {11, "Insufficient output buf len"},
    {12, "Invalid PDU parameter"},
    {13, "Invalid session parameter"},
    {14, "Invalid syntax in smiVALUE"},
    {15, "Invalid VBL parameter"},
    {16, "Invalid mode parameter"},
    {17, "Invalid size/length parameter"},
    {18, "SnmpStartup failed/not called"},
    {19, "Invalid SNMP message format"},
    {20, "Invalid Window handle"},
    {99, "For internal/undefined errors"},
    {100, "TL not initialized"},
    {101, "TL does not support protocol"},
    {102, "Network subsystem has failed"},
    {103, "TL resource error"},
    {104, "Destination unreachable"},
    {105, "Source endpoint invalid"},
    {106, "Input parameter invalid"},
    {107, "Source endpoint in use"},
    {108, "No response before timeout"},
    {109, "PDU too big for send/receive"},
    {199, "Undefined TL error"},
    {1001, "Invalid session type"},
    {1010, "Bad session signature"},
    {1011, "Bad entity signature"},
    {1012, "Bad context signature"},
    {1013, "Bad vb signature"},
    {1014, "Bad vbl signature"},
    {1020, "Invalid RFC1157VBL descriptor"},
    {1021, "Invalid RFC1157VB descriptor"},
    {1022, "Win32 SNMPAPI not initialized"},
    {1023, "Win32 MGMTAPI not initialized"},
    {1024, "VBL conversion synchronize error"},
    {1098, "Thread local storage error"},
    {1099, "Exception occured on input parameters"},
};

}  // namespace

namespace {

// The interface lock: a word that is 0 when free, 1 when held and 2 when
// held with threads waiting for it. Taking a free lock and giving back one
// nobody waits for costs one atomic operation each; waiters sleep on the word.
// While the process has a single thread, nobody can wait or take it at the
// same time, so plain stores do (a thread made while it is held is made
// after the store and sees it; the process never becomes single-threaded
// again, so a lock taken that way is given back the full way when it must).
class InterfaceLock {
 public:
  void Lock() {
    if (__libc_single_threaded) {
      state_.store(1, std::memory_order_relaxed);
      return;
    }
    int expected = 0;
    if (state_.compare_exchange_strong(expected, 1, std::memory_order_acquire)) return;
    // Marked as waited for from here on: whoever gives it back wakes a waiter.
    while (state_.exchange(2, std::memory_order_acquire) != 0) state_.wait(2, std::memory_order_relaxed);
  }
  void Unlock() {
    if (__libc_single_threaded) {
      state_.store(0, std::memory_order_relaxed);
      return;
    }
    if (state_.exchange(0, std::memory_order_release) == 2) state_.notify_one();
  }

 private:
  std::atomic<int> state_{0};
};

// Constant-initialized: usable from the first call on, whenever that is.
InterfaceLock gInterfaceLock;

}  // namespace

// The lock is taken by the outermost framed call of a thread only, so the
// calls it makes from inside take nothing; the depth is the thread's own.
InterfaceHold::InterfaceHold(unsigned *depth) : depth_(depth) {
  if (*depth_ == 0) gInterfaceLock.Lock();
  ++*depth_;
}

InterfaceHold::~InterfaceHold() {
  if (--*depth_ == 0) gInterfaceLock.Unlock();
}

Database *EnsureDatabase() {
  // Created on the first framed call, so that it sees the folders of the
  // environment the program set up; it lives until the process ends.
  static Database *database = new Database();
  return database;
}

DWORD &ThreadCell() {
  t_cell.present = true;
  return t_cell.code;
}

bool ThreadHasCell() {
  return t_cell.present;
}

FrameStart StartFrame() {
  Database *db = EnsureDatabase();
  StartEngineOnce();
  Cell &cell = t_cell;
  cell.present = true;
  return FrameStart{db, &cell.code, &cell.depth};
}

DWORD CopyNodeText(const char *text, DWORD *length, char *buffer, bool nameItem) {
  if (!length) return kErrException;
  size_t n = text ? std::strlen(text) : 0;
  DWORD l = *length;
  if (l == 0 || !buffer) {
    *length = static_cast<DWORD>(n + 2);
    return kErrTruncated;
  }
  size_t copied = std::min<size_t>(n + 1, l);
  if (text) std::memcpy(buffer, text, std::min(copied, n));
  if (copied > n) std::memset(buffer + n, 0, l - n);
  buffer[l - 1] = '\0';
  if (n + 1 < l) {
    *length = static_cast<DWORD>(nameItem ? n : n + 1);
    return kOk;
  }
  *length = static_cast<DWORD>(n + 2);
  return kErrTruncated;
}

void CopyTerminated(std::string_view text, char *buffer, DWORD length) {
  if (!buffer || length == 0) return;
  size_t n = std::min<size_t>(text.size(), length - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

const char *ErrorText(DWORD code) {
  for (const ErrorRow &row : kErrorTable) {
    if (row.code == code) return row.text;
  }
  return "Bad error specified";
}

}  // namespace vault

using namespace vault;

namespace {

// Maker's fields of the vendor record.
constexpr LONG kEnterpriseNumber = static_cast<LONG>(kx::kEnterpriseNumber);
constexpr const char *kVendorDescription = "WinSNMP/MIB Version 1.0d (tentative) with Korinex specifics";
constexpr const char *kCompany = "Korinex, Germany";
constexpr const char *kWeb = "https://www.korinex.example";
constexpr const char *kEmail = "support@korinex.example";

// At most 79 bytes of TEXT, the rest of the 80-byte field zeros.
void FillText(char *field, const char *text) {
  const size_t n = strnlen(text, 79);
  std::memcpy(field, text, n);
  std::memset(field + n, 0, 80 - n);
}

}  // namespace

KX_EXPORT DWORD VltGetLastError(void) {
  const Cell &cell = t_cell;
  return cell.present ? cell.code : kErrTls;
}

KX_EXPORT const char *VltGetErrorDescription(DWORD code, char *buffer, DWORD length) {
  if (!buffer || length == 0) return "VltGetErrorDescription failed. Buffer is NULL";
  if (!EnsureDatabase()) return "VltGetErrorDescription failed. Vault is probably not initialized properly";
  return RunFramed<const char *>(nullptr, [&](Database &, DWORD &) -> const char * {
    std::string text = "[";
    text += std::to_string(code);
    text += "] ";
    text += ErrorText(code);
    CopyTerminated(text, buffer, length);
    return buffer;
  });
}

KX_EXPORT BOOL VltGetVendorInfo(VltVendorInfo *info) {
  return RunFramed<BOOL>(FALSE, [&](Database &, DWORD &code) -> BOOL {
    if (!info || info->dwSize != sizeof(VltVendorInfo)) {
      code = kErrSizeInvalid;
      return FALSE;
    }
    std::memset(info, 0, sizeof *info);
    info->dwSize = sizeof(VltVendorInfo);
    info->major = 7;
    info->minor = 0;
    info->build = 710;
    FillText(info->description, kVendorDescription);
    info->enterprise = kEnterpriseNumber;
    FillText(info->company, kCompany);
    FillText(info->enterpriseOid, ("1.3.6.1.4.1." + std::to_string(kEnterpriseNumber)).c_str());
    FillText(info->web, kWeb);
    FillText(info->email, kEmail);
    return TRUE;
  });
}

KX_EXPORT LONG Vault_DllGetVersion(DWORD *record) {
  if (!record) return 1;
  DWORD size = record[0];
  if (size != 20 && size != 24 && size != 32 && size != 60) return 1;
  std::memset(reinterpret_cast<BYTE *>(record) + 20, 0, size - 20);
  record[1] = 7;
  record[2] = 0;
  record[3] = 710;
  record[4] = 1;
  return 0;
}

// Lists belong to their module: there is nothing to free.
KX_EXPORT BOOL VltFreeList(hVltList) {
  return RunFramed<BOOL>(FALSE, [](Database &, DWORD &) { return FALSE; });
}

KX_EXPORT BOOL VltGetListElementOid(hVltList, int, void *) {
  return RunFramed<BOOL>(FALSE, [](Database &, DWORD &) { return FALSE; });
}

KX_EXPORT BOOL VltIsNodeInModuleExW(hVltNode, const WCHAR *const *, DWORD, DWORD) {
  return FALSE;
}

KX_EXPORT BOOL VltGetTreeInt(int, LONG *value) {
  return RunFramed<BOOL>(FALSE, [&](Database &, DWORD &) {
    if (value) *value = 0;
    return TRUE;
  });
}
