// libroster.so: the module registration library. Programs list, register,
// alias and unregister compiled MIB modules of the shared registration folder
// through these functions; each call is atomic within the process.
#pragma once

#include "platform/types.h"

// Item types of PrismEnumMibModule, one bit each; the name query also stores
// ROSTER_ITEM_ALIAS into *flags for an alias record.
#define ROSTER_ITEM_NAME 1
#define ROSTER_ITEM_SOURCE_PATH 2
#define ROSTER_ITEM_DATABASE_PATH 4
#define ROSTER_ITEM_ROOT_OID 8
#define ROSTER_ITEM_ALIAS 16

// Kinds of PrismUnregisterMibModule.
#define ROSTER_FORGET_DATABASE 1
#define ROSTER_FORGET_SOURCE 2
#define ROSTER_REMOVE_ALIAS 4
#define ROSTER_REMOVE_MODULE 7

// Last error codes.
#define ROSTER_ERR_LIST_EXISTS 3
#define ROSTER_ERR_CANNOT_CREATE 4
#define ROSTER_ERR_BAD_INDEX 5
#define ROSTER_ERR_NO_SUCH_VALUE 6
#define ROSTER_ERR_TRUNCATED 7
#define ROSTER_ERR_NO_NAME 8
#define ROSTER_ERR_CANNOT_STORE 9
#define ROSTER_ERR_ALIAS_WITH_VALUES 11
#define ROSTER_ERR_NO_LIST 145

KX_EXPORT BYTE PrismMibInit(void);
KX_EXPORT BYTE PrismMibReInit(void);
KX_EXPORT BYTE PrismMibDestroy(void);
// Copies one value of the record at INDEX like strncpy: a value of exactly
// SIZE bytes is not terminated, so pass a size one less than the buffer.
KX_EXPORT BYTE PrismEnumMibModule(int32_t index, int32_t itemType, char *buffer, DWORD size, int32_t *flags);
KX_EXPORT int32_t PrismGetNumberOfModules(void);
KX_EXPORT BYTE PrismRegisterMibModule(const char *name, const char *sourcePath, const char *databasePath,
                                      const char *rootOid, const char *aliasOf, int32_t replaceSource,
                                      int32_t replaceDatabase);
KX_EXPORT BYTE PrismUnregisterMibModule(const char *name, int32_t kind, void *reserved);
KX_EXPORT int32_t PrismFindMibModule(const char *name);
KX_EXPORT BYTE PrismWriteToRegistry(void);
KX_EXPORT BYTE PrismWriteAliasToRegistry(void);
KX_EXPORT int32_t PrismGetCompiledMibModulesCount(void);
KX_EXPORT DWORD PrismGetLastError(void);
KX_EXPORT char *PrismGetErrorDescription(DWORD code, char *buffer);

// The library's ordinal table: the numbers its callers bind by.
struct RosterOrdinal {
  unsigned ordinal;
  const char *name;
};

inline constexpr RosterOrdinal kRosterOrdinals[] = {
    {10, "PrismMibInit"},
    {11, "PrismMibReInit"},
    {12, "PrismMibDestroy"},
    {13, "PrismEnumMibModule"},
    {14, "PrismGetNumberOfModules"},
    {15, "PrismRegisterMibModule"},
    {16, "PrismUnregisterMibModule"},
    {17, "PrismFindMibModule"},
    {18, "PrismWriteToRegistry"},
    {19, "PrismWriteAliasToRegistry"},
    {20, "PrismGetCompiledMibModulesCount"},
    {100, "PrismGetLastError"},
    {101, "PrismGetErrorDescription"},
};
