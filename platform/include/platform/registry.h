// The registry: a file-backed hierarchical store of keys and typed values
// with the Win32 interface (narrow names are UTF-8; the W forms take UTF-16).
//
// Architecture: HKEY_CURRENT_USER is the text file
// $XDG_CONFIG_HOME/korinex/user.reg (mode 0600), HKEY_LOCAL_MACHINE is
// machine.reg in the machine folder (mode 0664, group-writable folder). Each
// store is cached in memory and read again whenever the file changed (inode,
// size or times differ). A write takes an flock on "<file>.lock", reads the
// file again, applies the change and replaces the file through a temporary
// file and rename, so concurrent writers in several processes never lose each
// other's values and a crash never leaves half a file. An open HKEY names a
// key by its path, so a key deleted meanwhile gives ERROR_KEY_DELETED. Key and
// value names compare without ASCII case and keep their case for display.
// Strings are stored as UTF-8; a string value always reads back terminated
// (REG_SZ with one NUL, REG_MULTI_SZ with two). The 32- and 64-bit views are
// one view.
#pragma once

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/types.h"

typedef struct HKEY__ *HKEY;
typedef HKEY *PHKEY;
typedef DWORD REGSAM;

#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))

#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_DWORD_LITTLE_ENDIAN 4u
#define REG_DWORD_BIG_ENDIAN 5u
#define REG_MULTI_SZ 7u
#define REG_QWORD 11u
#define REG_QWORD_LITTLE_ENDIAN 11u

#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_NOTIFY 0x0010u
#define KEY_CREATE_LINK 0x0020u
#define KEY_WOW64_64KEY 0x0100u
#define KEY_WOW64_32KEY 0x0200u
#define KEY_READ 0x20019u
#define KEY_WRITE 0x20006u
#define KEY_EXECUTE KEY_READ
#define KEY_ALL_ACCESS 0xF003Fu

#define REG_OPTION_NON_VOLATILE 0u
#define REG_OPTION_VOLATILE 1u
#define REG_CREATED_NEW_KEY 1u
#define REG_OPENED_EXISTING_KEY 2u

// Longest key-name component and value name, in characters.
#define KX_REG_MAX_KEY_NAME 255u
#define KX_REG_MAX_VALUE_NAME 16383u
// Deepest key below a root, in levels: a deeper key is neither made nor read
// from the file, so a damaged file cannot nest keys without end (every key's
// line holds its whole path, and the tree is walked and freed level by level).
#define KX_REG_MAX_KEY_DEPTH 512u
// Largest value accepted, in bytes.
#define KX_REG_MAX_VALUE_SIZE (16u * 1024u * 1024u)

// All functions return ERROR_SUCCESS or a Win32 error number. Access rights:
// writing a value needs KEY_SET_VALUE, creating a sub-key KEY_CREATE_SUB_KEY
// on the parent handle; the predefined roots allow everything.
KX_PLATFORM_API LONG RegCreateKeyEx(HKEY key, const char *subKey, DWORD reserved, char *keyClass,
                                    DWORD options, REGSAM access, void *security, HKEY *result,
                                    DWORD *disposition);
KX_PLATFORM_API LONG RegOpenKeyEx(HKEY key, const char *subKey, DWORD options, REGSAM access, HKEY *result);
KX_PLATFORM_API LONG RegCloseKey(HKEY key);
KX_PLATFORM_API LONG RegSetValueEx(HKEY key, const char *valueName, DWORD reserved, DWORD type,
                                   const BYTE *data, DWORD size);
// Sets a value of subKey below key (null or empty: key itself), creating the
// missing keys, in one write of the store: a new key and its first value
// reach the file together.
KX_PLATFORM_API LONG RegSetKeyValue(HKEY key, const char *subKey, const char *valueName, DWORD type,
                                    const void *data, DWORD size);
// Sizing rule: data null with size non-null stores the needed size; a buffer
// smaller than the value gives ERROR_MORE_DATA with the needed size.
KX_PLATFORM_API LONG RegQueryValueEx(HKEY key, const char *valueName, DWORD *reserved, DWORD *type,
                                     BYTE *data, DWORD *size);
// Sub-keys enumerate in name order (without case); nameLength is in
// characters with the terminating NUL on entry, without it on return.
KX_PLATFORM_API LONG RegEnumKeyEx(HKEY key, DWORD index, char *name, DWORD *nameLength, DWORD *reserved,
                                  char *keyClass, DWORD *classLength, FILETIME *lastWrite);
// Values enumerate in the order they were first set.
KX_PLATFORM_API LONG RegEnumValue(HKEY key, DWORD index, char *name, DWORD *nameLength, DWORD *reserved,
                                  DWORD *type, BYTE *data, DWORD *size);
KX_PLATFORM_API LONG RegDeleteValue(HKEY key, const char *valueName);
// Deletes a key without sub-keys (ERROR_ACCESS_DENIED when it has some).
KX_PLATFORM_API LONG RegDeleteKey(HKEY key, const char *subKey);
// Deletes a key with everything below it; a null subKey empties the key itself.
KX_PLATFORM_API LONG RegDeleteTree(HKEY key, const char *subKey);
KX_PLATFORM_API LONG RegQueryInfoKey(HKEY key, char *keyClass, DWORD *classLength, DWORD *reserved,
                                     DWORD *subKeys, DWORD *maxSubKeyLength, DWORD *maxClassLength,
                                     DWORD *values, DWORD *maxValueNameLength, DWORD *maxValueLength,
                                     DWORD *securityDescriptor, FILETIME *lastWrite);

// Wide forms: names and string data in UTF-16; sizes of string data in bytes
// of the UTF-16 form.
KX_PLATFORM_API LONG RegCreateKeyExW(HKEY key, const WCHAR *subKey, DWORD reserved, WCHAR *keyClass,
                                     DWORD options, REGSAM access, void *security, HKEY *result,
                                     DWORD *disposition);
KX_PLATFORM_API LONG RegOpenKeyExW(HKEY key, const WCHAR *subKey, DWORD options, REGSAM access, HKEY *result);
KX_PLATFORM_API LONG RegSetValueExW(HKEY key, const WCHAR *valueName, DWORD reserved, DWORD type,
                                    const BYTE *data, DWORD size);
KX_PLATFORM_API LONG RegQueryValueExW(HKEY key, const WCHAR *valueName, DWORD *reserved, DWORD *type,
                                      BYTE *data, DWORD *size);
