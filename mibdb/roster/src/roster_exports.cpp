// The exported functions of the registration library: one list per process,
// every call made atomic by one lock.
#include <memory>
#include <mutex>

#include "list_of_mib_modules.h"
#include "roster/roster.h"

using Roster_DLL::CListOfMibModules;

namespace {

// Passes the exported calls to one process-wide list, turning its results into plain C values.
// Calls that touch the list take the mutex first and hold it until they return. PrismMibInit alone
// creates the list; without one, the others answer 0, -1 or kErrNoList. Once it exists,
// PrismMibReInit is the way to fill it again, even after PrismMibDestroy.
std::mutex &ListLock() {
  static std::mutex lock;
  return lock;
}

// Created by PrismMibInit; emptied but kept by PrismMibDestroy.
std::unique_ptr<CListOfMibModules> &List() {
  // The mutex guards this pointer as well, so call List() only while holding ListLock().
  static std::unique_ptr<CListOfMibModules> list;
  return list;
}

}  // namespace

KX_EXPORT BYTE PrismMibInit(void) {
  std::lock_guard<std::mutex> hold(ListLock());
  auto &list = List();
  if (list) {
    list->SetLastError(Roster_DLL::kErrListExists);
    return 0;
  }
  // The list stays even if Init fails, so its error code can still be read; a second PrismMibInit
  // then gives kErrListExists.
  list = std::make_unique<CListOfMibModules>();
  return list->Init() ? 1 : 0;
}

KX_EXPORT BYTE PrismMibReInit(void) {
  std::lock_guard<std::mutex> hold(ListLock());
  auto &list = List();
  if (!list) return 0;
  // Drops registrations not yet written. Unlike PrismMibInit, the refill reads every registration
  // at once.
  list->RemoveAll();
  return list->InitComplete() ? 1 : 0;
}

KX_EXPORT BYTE PrismMibDestroy(void) {
  std::lock_guard<std::mutex> hold(ListLock());
  auto &list = List();
  if (!list) return 0;
  list->RemoveAll();
  return 1;
}

// A text that exactly fills size gets no terminating zero: "ABCD" with size 4 succeeds and leaves
// the fifth byte alone.
KX_EXPORT BYTE PrismEnumMibModule(int32_t index, int32_t itemType, char *buffer, DWORD size, int32_t *flags) {
  std::lock_guard<std::mutex> hold(ListLock());
  auto &list = List();
  if (!list) return 0;
  return list->Enumerate(index, static_cast<DWORD>(itemType), buffer, size, flags) ? 1 : 0;
}

KX_EXPORT int32_t PrismGetNumberOfModules(void) {
  std::lock_guard<std::mutex> hold(ListLock());
  auto &list = List();
  return list ? list->Count() : 0;
}

// Changes the list in memory; PrismWriteToRegistry brings it to the files.
KX_EXPORT BYTE PrismRegisterMibModule(const char *name, const char *sourcePath, const char *databasePath,
                                      const char *rootOid, const char *aliasOf, int32_t replaceSource,
                                      int32_t replaceDatabase) {
  std::lock_guard<std::mutex> hold(ListLock());
  auto &list = List();
  if (!list) return 0;
  return list->Register(name, sourcePath, databasePath, rootOid, aliasOf, replaceSource, replaceDatabase) ? 1
                                                                                                          : 0;
}

KX_EXPORT BYTE PrismUnregisterMibModule(const char *name, int32_t kind, void * /*reserved*/) {
  std::lock_guard<std::mutex> hold(ListLock());
  auto &list = List();
  if (!list) return 0;
  return list->Unregister(name, static_cast<DWORD>(kind)) ? 1 : 0;
}

// 0 is a valid index, so test for -1. The lock is released on return, so a removal by another
// thread can make the index stale.
KX_EXPORT int32_t PrismFindMibModule(const char *name) {
  std::lock_guard<std::mutex> hold(ListLock());
  auto &list = List();
  return list ? list->Find(name) : -1;
}

KX_EXPORT BYTE PrismWriteToRegistry(void) {
  std::lock_guard<std::mutex> hold(ListLock());
  auto &list = List();
  if (!list) return 0;
  return list->WriteToRegistry() ? 1 : 0;
}

KX_EXPORT BYTE PrismWriteAliasToRegistry(void) {
  std::lock_guard<std::mutex> hold(ListLock());
  auto &list = List();
  if (!list) return 0;
  return list->WriteAliases() ? 1 : 0;
}

KX_EXPORT int32_t PrismGetCompiledMibModulesCount(void) {
  std::lock_guard<std::mutex> hold(ListLock());
  auto &list = List();
  return list ? list->CompiledCount() : 0;
}

// A success does not reset the code; read it only after a call has failed.
KX_EXPORT DWORD PrismGetLastError(void) {
  std::lock_guard<std::mutex> hold(ListLock());
  auto &list = List();
  return list ? list->LastError() : Roster_DLL::kErrNoList;
}

// The library has no error texts: the buffer comes back untouched.
KX_EXPORT char *PrismGetErrorDescription(DWORD /*code*/, char *buffer) {
  return buffer;
}
