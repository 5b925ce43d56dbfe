// The wide (UTF-16) forms: each converts its texts and calls its 8-bit twin,
// whose result and last error it passes on. Wide results are always
// terminated within the caller's buffer.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frame.h"
#include "platform/text.h"
#include "vault/vault.h"

using namespace vault;

namespace {

std::string Narrow(const WCHAR *text) {
  return text ? kx::WideToUtf8(text) : std::string();
}

// Converts a zero-terminated 8-bit text into at most CAPACITY wide characters,
// terminator included.
void WidenInto(const char *text, WCHAR *buffer, size_t capacity) {
  if (!buffer || capacity == 0) return;
  std::u16string wide = kx::Utf8ToUtf16(text ? text : "");
  size_t n = std::min(wide.size(), capacity - 1);
  std::memcpy(buffer, wide.data(), n * sizeof(WCHAR));
  buffer[n] = 0;
}

// Text out with length in and out. The twin counts bytes of UTF-8 text and
// the caller wide characters, which differ for any text beyond ASCII: the
// twin is asked for its whole text first, and the text rules (a buffer two
// characters longer than the text, else 204 and the length to offer) are
// then applied in wide characters.
template <typename Twin>
BOOL WideTextOut(DWORD *length, WCHAR *buffer, Twin twin) {
  if (!length) return twin(nullptr, nullptr);
  const DWORD capacity = *length;
  DWORD needed = 0;
  char probe = '\0';
  if (twin(&needed, &probe) || ThreadCell() != kErrTruncated || needed == 0) {
    // No text to measure (an error of its own): the twin's answer as it stands.
    std::vector<char> narrow(static_cast<size_t>(capacity) + 1, '\0');
    BOOL result = twin(length, narrow.data());
    WidenInto(narrow.data(), buffer, capacity);
    return result;
  }
  std::vector<char> narrow(needed, '\0');
  DWORD got = needed;
  if (!twin(&got, narrow.data())) {
    *length = got;
    WidenInto(narrow.data(), buffer, capacity);
    return FALSE;
  }
  const size_t bytes = std::strlen(narrow.data());
  const std::u16string wide = kx::Utf8ToUtf16(narrow.data());
  const DWORD terminator = got > bytes ? 1 : 0;  // the name item's length leaves out its zero
  if (buffer && capacity > 0) {
    const size_t n = std::min<size_t>(wide.size(), capacity - 1);
    std::memcpy(buffer, wide.data(), n * sizeof(WCHAR));
    std::fill(buffer + n, buffer + capacity, WCHAR{0});
  }
  if (buffer && wide.size() + 1 < capacity) {
    *length = static_cast<DWORD>(wide.size()) + terminator;
    return TRUE;
  }
  *length = static_cast<DWORD>(wide.size() + 2);
  ThreadCell() = kErrTruncated;
  return FALSE;
}

// Text out of a fixed length: an 8-bit buffer of LENGTH+1 bytes starting empty.
template <typename Twin>
BOOL WideFixedOut(WCHAR *buffer, DWORD length, Twin twin) {
  std::vector<char> narrow(static_cast<size_t>(length) + 1, '\0');
  BOOL result = twin(narrow.data(), length);
  if (result) WidenInto(narrow.data(), buffer, length);
  return result;
}

void WidenField(WCHAR *field, size_t width, const char *text) {
  WidenInto(text, field, width);
}

}  // namespace

KX_EXPORT const WCHAR *VltGetErrorDescriptionW(DWORD code, WCHAR *buffer, DWORD length) {
  static const WCHAR kNull[] = u"VltGetErrorDescription failed. Buffer is NULL";
  if (!buffer || length == 0) return kNull;
  std::vector<char> narrow(static_cast<size_t>(length) + 1, '\0');
  const char *text = VltGetErrorDescription(code, narrow.data(), length);
  WidenInto(text, buffer, length);
  return buffer;
}

KX_EXPORT BOOL VltGetVendorInfoW(VltVendorInfoW *info) {
  bool sizeOk = RunFramed<BOOL>(FALSE, [&](Database &, DWORD &code) -> BOOL {
    if (info && info->dwSize == sizeof(VltVendorInfoW)) return TRUE;
    code = kErrSizeInvalid;
    return FALSE;
  });
  if (!sizeOk) return FALSE;
  VltVendorInfo narrow{};
  narrow.dwSize = sizeof narrow;
  if (!VltGetVendorInfo(&narrow)) return FALSE;
  std::memset(info, 0, sizeof *info);
  info->dwSize = sizeof(VltVendorInfoW);
  info->major = narrow.major;
  info->minor = narrow.minor;
  info->build = narrow.build;
  info->enterprise = narrow.enterprise;
  WidenField(info->description, 80, narrow.description);
  WidenField(info->company, 80, narrow.company);
  WidenField(info->enterpriseOid, 80, narrow.enterpriseOid);
  WidenField(info->web, 80, narrow.web);
  WidenField(info->email, 80, narrow.email);
  return TRUE;
}

KX_EXPORT BOOL VltGetNodeStringW(hVltNode node, int item, DWORD *length, WCHAR *buffer) {
  return WideTextOut(length, buffer, [&](DWORD *l, char *b) { return VltGetNodeString(node, item, l, b); });
}

KX_EXPORT BOOL VltGetListElementStringW(hVltList element, int item, DWORD *length, WCHAR *buffer) {
  return WideTextOut(length, buffer,
                     [&](DWORD *l, char *b) { return VltGetListElementString(element, item, l, b); });
}

KX_EXPORT BOOL VltGetModuleStringW(const WCHAR *name, int item, DWORD *length, WCHAR *buffer) {
  std::string narrowName = Narrow(name);
  return WideTextOut(length, buffer,
                     [&](DWORD *l, char *b) { return VltGetModuleString(narrowName.c_str(), item, l, b); });
}

KX_EXPORT hVltNode VltMapStrToNodeW(const WCHAR *text) {
  if (!text) return VltMapStrToNode(nullptr);
  return VltMapStrToNode(Narrow(text).c_str());
}

KX_EXPORT BOOL VltLoadModuleW(const WCHAR *name) {
  return VltLoadModule(Narrow(name).c_str());
}
KX_EXPORT BOOL VltUnloadModuleW(const WCHAR *name) {
  return VltUnloadModule(Narrow(name).c_str());
}
KX_EXPORT BOOL VltIsNodeInModuleW(hVltNode node, const WCHAR *module) {
  return VltIsNodeInModule(node, Narrow(module).c_str());
}
KX_EXPORT hVltNode VltGetModuleNodeW(const WCHAR *module, hVltNode node, DWORD flags) {
  return VltGetModuleNode(Narrow(module).c_str(), node, flags);
}

KX_EXPORT BOOL VltEnumRegisteredModuleW(int index, WCHAR *buffer, DWORD length) {
  return WideFixedOut(buffer, length, [&](char *b, DWORD l) { return VltEnumRegisteredModule(index, b, l); });
}
KX_EXPORT BOOL VltEnumLoadedModuleW(int index, WCHAR *buffer, DWORD length) {
  return WideFixedOut(buffer, length, [&](char *b, DWORD l) { return VltEnumLoadedModule(index, b, l); });
}
KX_EXPORT BOOL VltEnumSequenceW(int index, WCHAR *buffer, DWORD length) {
  return WideFixedOut(buffer, length, [&](char *b, DWORD l) { return VltEnumSequence(index, b, l); });
}
KX_EXPORT BOOL VltEnumTrapW(int index, WCHAR *buffer, DWORD length) {
  return WideFixedOut(buffer, length, [&](char *b, DWORD l) { return VltEnumTrap(index, b, l); });
}
KX_EXPORT BOOL VltEnumTextualConventionW(int index, WCHAR *buffer, DWORD length) {
  return WideFixedOut(buffer, length,
                      [&](char *b, DWORD l) { return VltEnumTextualConvention(index, b, l); });
}
KX_EXPORT BOOL VltEnumTypeAssignmentsW(int index, WCHAR *buffer, DWORD length) {
  return WideFixedOut(buffer, length, [&](char *b, DWORD l) { return VltEnumTypeAssignments(index, b, l); });
}

KX_EXPORT BOOL VltGetModuleInfoW(const WCHAR *name, VltModuleInfoW *info) {
  bool sizeOk = RunFramed<BOOL>(FALSE, [&](Database &, DWORD &code) -> BOOL {
    if (info && info->dwSize == sizeof(VltModuleInfoW)) return TRUE;
    code = kErrSizeInvalid;
    return FALSE;
  });
  if (!sizeOk) return FALSE;
  std::memset(info, 0, sizeof *info);
  info->dwSize = sizeof(VltModuleInfoW);
  VltModuleInfo narrow{};
  narrow.dwSize = sizeof narrow;
  if (!VltGetModuleInfo(Narrow(name).c_str(), &narrow)) return FALSE;
  WidenField(info->name, 80, narrow.name);
  WidenField(info->rootOid, 80, narrow.rootOid);
  info->flags = narrow.flags;
  info->linkedNodes = narrow.linkedNodes;
  info->fileSizeLow = narrow.fileSizeLow;
  info->fileSizeHigh = narrow.fileSizeHigh;
  info->created = narrow.created;
  info->version = narrow.version;
  WidenField(info->path, 512, narrow.path);
  WidenField(info->createdText, 80, narrow.createdText);
  WidenField(info->banner, 512, narrow.banner);
  return TRUE;
}
