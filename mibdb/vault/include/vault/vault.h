// libvault.so: the MIB database library. Programs load compiled MIB modules
// (by registered name or "SmiFile:" and a path), find nodes by name and OID,
// walk the OID tree and read every attribute and list of a node.
//
// Conventions: functions return 1 or 0 (or a handle or null); afterwards
// VltGetLastError() of the calling thread is 0 or the failure code. Text
// results need a buffer two bytes longer than the text, else 204 and the
// needed length come back. Wide ("W") functions take UTF-16 texts.
#pragma once

#include "conduit/conduit.h"
#include "platform/types.h"

typedef struct VltNode_ *hVltNode;
typedef struct VltList_ *hVltList;

// Construct type codes (node item 1).
#define VLT_TYPE_MODULE_IDENTITY 1
#define VLT_TYPE_OBJECT_IDENTITY 2
#define VLT_TYPE_OBJECT_TYPE 3
#define VLT_TYPE_NOTIFICATION_TYPE 4
#define VLT_TYPE_OBJECT_GROUP 5
#define VLT_TYPE_MODULE_COMPLIANCE 6
#define VLT_TYPE_AGENT_CAPABILITIES 7
#define VLT_TYPE_OID_VALUE 8
#define VLT_TYPE_TRAP_TYPE 9
#define VLT_TYPE_NOTIFICATION_GROUP 10
#define VLT_TYPE_TEXTUAL_CONVENTION 11
#define VLT_TYPE_TYPE_ASSIGNMENT 12

// Node items (VltGetNodeInt, VltGetNodeString, VltGetNodeOid).
#define VLT_ITEM_TYPE 1
#define VLT_ITEM_NAME 2
#define VLT_ITEM_OID 3
#define VLT_ITEM_LAST_UPDATED 4
#define VLT_ITEM_ORGANIZATION 5
#define VLT_ITEM_CONTACT_INFO 6
#define VLT_ITEM_DESCRIPTION 7
#define VLT_ITEM_STATUS 9
#define VLT_ITEM_REFERENCE 10
#define VLT_ITEM_SYNTAX 11
#define VLT_ITEM_DISPLAY_HINT 15
#define VLT_ITEM_UNITS 19
#define VLT_ITEM_ACCESS 20
#define VLT_ITEM_ENTERPRISE 25
#define VLT_ITEM_TRAP_NUMBER 26
#define VLT_ITEM_PRODUCT_RELEASE 29
#define VLT_ITEM_MODULE 50
#define VLT_ITEM_BASE_SYNTAX 51
#define VLT_ITEM_ROW 60
#define VLT_ITEM_TABLE 61
#define VLT_ITEM_COMMENT 63
#define VLT_ITEM_LINE 69

// List-element items (VltGetListElementInt, VltGetListElementString).
#define VLT_ELEM_KIND 1
#define VLT_ELEM_NAME 2
#define VLT_ELEM_DESCRIPTION 7
#define VLT_ELEM_SYNTAX 11
#define VLT_ELEM_REVISION 31
#define VLT_ELEM_IMPLIED 32
#define VLT_ELEM_LOWER 33
#define VLT_ELEM_UPPER 34
#define VLT_ELEM_NUMBER 35
#define VLT_ELEM_LABEL 36
#define VLT_ELEM_WRITE_SYNTAX 41
#define VLT_ELEM_MIN_ACCESS 44
#define VLT_ELEM_ACCESS 48
#define VLT_ELEM_MODULE 50
#define VLT_ELEM_BASE_SYNTAX 51
#define VLT_ELEM_MEMBER_SYNTAX 53
#define VLT_ELEM_MEMBER_NAME 54
#define VLT_ELEM_CLAUSE 56
#define VLT_ELEM_BASE_WRITE_SYNTAX 57
#define VLT_ELEM_VARIATION_NAME 59
#define VLT_ELEM_DEFVAL_FORM 62
#define VLT_ELEM_LINE 69

// List codes (VltGetNodeList).
#define VLT_LIST_REVISIONS 8
#define VLT_LIST_RANGES 12
#define VLT_LIST_NAMED_NUMBERS 13
#define VLT_LIST_INDEX 21
#define VLT_LIST_AUGMENTS 22
#define VLT_LIST_DEFVAL 23
#define VLT_LIST_OBJECTS 24
#define VLT_LIST_COMPLIANCE_MODULES 28
#define VLT_LIST_SUPPORTS 30
#define VLT_LIST_MANDATORY_GROUPS 37
#define VLT_LIST_COMPLIANCE_ITEMS 38
#define VLT_LIST_WRITE_RANGES 42
#define VLT_LIST_WRITE_NAMED_NUMBERS 43
#define VLT_LIST_INCLUDES 46
#define VLT_LIST_VARIABLES 47
#define VLT_LIST_CREATION_REQUIRES 49
#define VLT_LIST_SEQUENCE_MEMBERS 52
#define VLT_LIST_NOTIFICATIONS 55
#define VLT_LIST_VARIATIONS 58

// Module strings and integers.
#define VLT_MODULE_FIRST_COMMENT 64
#define VLT_MODULE_LAST_COMMENT 65
#define VLT_MODULE_SOURCE_NAME 66
#define VLT_MODULE_SOURCE_PATH 67
#define VLT_MODULE_CHECKSUM 68

// Error codes of the library (others are the engine's).
#define VLT_ERR_UNKNOWN_NODE 200
#define VLT_ERR_BAD_NODE 201
#define VLT_ERR_NO_SUCH_NODE 202
#define VLT_ERR_NO_INFORMATION 203
#define VLT_ERR_TRUNCATED 204
#define VLT_ERR_BAD_ELEMENT 205
#define VLT_ERR_ELEMENT_NO_INFO 208
#define VLT_ERR_NOT_LOADED 210
#define VLT_ERR_ALREADY_LOADED 211
#define VLT_ERR_BAD_INDEX 281
#define VLT_ERR_NOT_ENUMERATED 282
#define VLT_ERR_LIST_NOT_BUILT 283
#define VLT_ERR_NEGATIVE_INDEX 284
#define VLT_ERR_FILE_NOT_FOUND 290
#define VLT_ERR_SIZE_INVALID 291
#define VLT_ERR_EXCEPTION 292
#define VLT_ERR_ALLOCATION 293
#define VLT_ERR_NOT_REGISTERED 294
#define VLT_ERR_UNLINK 295
#define VLT_ERR_LINK 296
#define VLT_ERR_DATABASE 297
#define VLT_ERR_NO_THREAD_CELL 298
#define VLT_ERR_NOT_INITIALIZED 299

// Vendor information (428 bytes; the caller sets dwSize).
typedef struct {
  DWORD dwSize;
  LONG major;
  LONG minor;
  LONG build;
  CHAR description[80];
  LONG enterprise;
  CHAR company[80];
  CHAR enterpriseOid[80];
  CHAR web[80];
  CHAR email[80];
  BYTE reserved[8];
} VltVendorInfo;

// The wide form (828 bytes).
typedef struct {
  DWORD dwSize;
  LONG major;
  LONG minor;
  LONG build;
  WCHAR description[80];
  LONG enterprise;
  WCHAR company[80];
  WCHAR enterpriseOid[80];
  WCHAR web[80];
  WCHAR email[80];
  BYTE reserved[8];
} VltVendorInfoW;

// Module information (the caller sets dwSize to 1300 or 1380; 1380 adds lastOid).
typedef struct {
  DWORD dwSize;
  CHAR name[80];
  CHAR rootOid[80];
  DWORD flags;
  DWORD linkedNodes;
  DWORD fileSizeLow;
  DWORD fileSizeHigh;
  DWORD created;
  DWORD version;
  CHAR path[512];
  CHAR createdText[80];
  CHAR banner[512];
  BYTE reserved[8];
  CHAR lastOid[80];
} VltModuleInfo;

// The wide form (2564 bytes).
typedef struct {
  DWORD dwSize;
  WCHAR name[80];
  WCHAR rootOid[80];
  DWORD flags;
  DWORD linkedNodes;
  DWORD fileSizeLow;
  DWORD fileSizeHigh;
  DWORD created;
  DWORD version;
  WCHAR path[512];
  WCHAR createdText[80];
  WCHAR banner[512];
  BYTE reserved[8];
} VltModuleInfoW;

// Frame, errors, vendor and version.
KX_EXPORT DWORD VltGetLastError(void);
KX_EXPORT const char *VltGetErrorDescription(DWORD code, char *buffer, DWORD length);
KX_EXPORT const WCHAR *VltGetErrorDescriptionW(DWORD code, WCHAR *buffer, DWORD length);
KX_EXPORT BOOL VltGetVendorInfo(VltVendorInfo *info);
KX_EXPORT BOOL VltGetVendorInfoW(VltVendorInfoW *info);
// Version record: a DWORD size (20, 24, 32 or 60) then major, minor, build, platform.
// 0 when the size is accepted, 1 otherwise.
KX_EXPORT LONG Vault_DllGetVersion(DWORD *record);
KX_EXPORT BOOL VltFreeList(hVltList list);
KX_EXPORT BOOL VltGetListElementOid(hVltList element, int item, void *oid);

// Node and list attributes.
// The node's OID as an engine descriptor (item 3); free it with SnmpFreeDescriptor.
KX_EXPORT BOOL VltGetNodeOid(hVltNode node, int item, smiOID *oid);
KX_EXPORT BOOL VltGetNodeInt(hVltNode node, int item, LONG *value);
KX_EXPORT BOOL VltGetNodeString(hVltNode node, int item, DWORD *length, char *buffer);
KX_EXPORT BOOL VltGetNodeStringW(hVltNode node, int item, DWORD *length, WCHAR *buffer);
KX_EXPORT BOOL VltGetNodeList(hVltNode node, int listCode, hVltList *list);
KX_EXPORT BOOL VltGetListElementList(hVltList element, int listCode, hVltList *list);
KX_EXPORT hVltList VltFindNextListElement(hVltList element);
KX_EXPORT BOOL VltGetListElementInt(hVltList element, int item, LONG *value);
KX_EXPORT BOOL VltGetListElementString(hVltList element, int item, DWORD *length, char *buffer);
KX_EXPORT BOOL VltGetListElementStringW(hVltList element, int item, DWORD *length, WCHAR *buffer);
KX_EXPORT BOOL VltGetNodeLong(hVltNode node, DWORD *value);
KX_EXPORT BOOL VltSetNodeLong(hVltNode node, DWORD *value);
KX_EXPORT BOOL VltGetTreeInt(int item, LONG *value);

// Node lookup and tree navigation.
KX_EXPORT hVltNode VltMapStrToNode(const char *text);
KX_EXPORT hVltNode VltMapStrToNodeW(const WCHAR *text);
KX_EXPORT hVltNode VltMapOidToNode(const smiOID *oid);
KX_EXPORT hVltNode VltFindNodeChild(hVltNode node);
KX_EXPORT hVltNode VltFindNodeParent(hVltNode node);
KX_EXPORT hVltNode VltFindNodeNextSibling(hVltNode node);
KX_EXPORT hVltNode VltFindNodePrevSibling(hVltNode node);
KX_EXPORT BOOL VltIsNodeInModule(hVltNode node, const char *module);
KX_EXPORT BOOL VltIsNodeInModuleW(hVltNode node, const WCHAR *module);
KX_EXPORT BOOL VltIsNodeInModuleEx(hVltNode node, const char *const *modules, DWORD count, DWORD flags);
KX_EXPORT BOOL VltIsNodeInModuleExW(hVltNode node, const WCHAR *const *modules, DWORD count, DWORD flags);
KX_EXPORT hVltNode VltGetModuleNode(const char *module, hVltNode node, DWORD flags);
KX_EXPORT hVltNode VltGetModuleNodeW(const WCHAR *module, hVltNode node, DWORD flags);

// Modules.
KX_EXPORT BOOL VltLoadModule(const char *name);
KX_EXPORT BOOL VltLoadModuleW(const WCHAR *name);
KX_EXPORT BOOL VltUnloadModule(const char *name);
KX_EXPORT BOOL VltUnloadModuleW(const WCHAR *name);
KX_EXPORT BOOL VltUnloadAllModules(void);
KX_EXPORT BOOL VltEnumRegisteredModule(int index, char *buffer, DWORD length);
KX_EXPORT BOOL VltEnumRegisteredModuleW(int index, WCHAR *buffer, DWORD length);
KX_EXPORT BOOL VltEnumLoadedModule(int index, char *buffer, DWORD length);
KX_EXPORT BOOL VltEnumLoadedModuleW(int index, WCHAR *buffer, DWORD length);
KX_EXPORT BOOL VltGetModuleInfo(const char *name, VltModuleInfo *info);
KX_EXPORT BOOL VltGetModuleInfoW(const WCHAR *name, VltModuleInfoW *info);
KX_EXPORT BOOL VltGetModuleString(const char *name, int code, DWORD *length, char *buffer);
KX_EXPORT BOOL VltGetModuleStringW(const WCHAR *name, int code, DWORD *length, WCHAR *buffer);
KX_EXPORT BOOL VltGetModuleInt(const char *name, int code, LONG *value);
// Without loading the module: how its nodes cover OID (match kind 1 when a
// node has it, else 2; match record: shared prefix length, node class, bit 30
// table rule, bit 31 defined by the module itself) ...
KX_EXPORT BOOL VltFeetchModuleOid(const char *module, int item, const smiOID *oid, DWORD *matchKind,
                                  DWORD *matchRecord);
KX_EXPORT BOOL VltFeetchModuleOidW(const WCHAR *module, int item, const smiOID *oid, DWORD *matchKind,
                                   DWORD *matchRecord);
// ... and its root and last OIDs (engine descriptors; free with SnmpFreeDescriptor).
KX_EXPORT BOOL VltFeetchModuleRootOid(const char *module, smiOID *rootOid, smiOID *lastOid, DWORD *reserved);
KX_EXPORT BOOL VltFeetchModuleRootOidW(const WCHAR *module, smiOID *rootOid, smiOID *lastOid,
                                       DWORD *reserved);

// Global enumerations of the loaded modules' SEQUENCE types, traps, textual
// conventions and type assignments (as names VltMapStrToNode accepts).
KX_EXPORT BOOL VltEnumSequence(int index, char *buffer, DWORD length);
KX_EXPORT BOOL VltEnumSequenceW(int index, WCHAR *buffer, DWORD length);
KX_EXPORT BOOL VltEnumTrap(int index, char *buffer, DWORD length);
KX_EXPORT BOOL VltEnumTrapW(int index, WCHAR *buffer, DWORD length);
KX_EXPORT BOOL VltEnumTextualConvention(int index, char *buffer, DWORD length);
KX_EXPORT BOOL VltEnumTextualConventionW(int index, WCHAR *buffer, DWORD length);
KX_EXPORT BOOL VltEnumTypeAssignments(int index, char *buffer, DWORD length);
KX_EXPORT BOOL VltEnumTypeAssignmentsW(int index, WCHAR *buffer, DWORD length);

// The library's ordinal table: DllGetVersion is ordinal 1 (exported under a
// decorated name); the Vlt functions are bound by name.
struct VaultOrdinal {
  unsigned ordinal;
  const char *name;
};

inline constexpr VaultOrdinal kVaultOrdinals[] = {
    {1, "Vault_DllGetVersion"},
};

// Every exported name, for binding checks.
inline constexpr const char *kVaultExports[] = {
    "VltGetLastError",
    "VltGetErrorDescription",
    "VltGetErrorDescriptionW",
    "VltGetVendorInfo",
    "VltGetVendorInfoW",
    "Vault_DllGetVersion",
    "VltFreeList",
    "VltGetListElementOid",
    "VltGetNodeInt",
    "VltGetNodeString",
    "VltGetNodeStringW",
    "VltGetNodeList",
    "VltGetListElementList",
    "VltFindNextListElement",
    "VltGetListElementInt",
    "VltGetListElementString",
    "VltGetListElementStringW",
    "VltGetNodeLong",
    "VltSetNodeLong",
    "VltGetTreeInt",
    "VltMapStrToNode",
    "VltMapStrToNodeW",
    "VltFindNodeChild",
    "VltFindNodeParent",
    "VltFindNodeNextSibling",
    "VltFindNodePrevSibling",
    "VltIsNodeInModule",
    "VltIsNodeInModuleW",
    "VltIsNodeInModuleEx",
    "VltIsNodeInModuleExW",
    "VltGetModuleNode",
    "VltGetModuleNodeW",
    "VltLoadModule",
    "VltLoadModuleW",
    "VltUnloadModule",
    "VltUnloadModuleW",
    "VltUnloadAllModules",
    "VltEnumRegisteredModule",
    "VltEnumRegisteredModuleW",
    "VltEnumLoadedModule",
    "VltEnumLoadedModuleW",
    "VltGetModuleInfo",
    "VltGetModuleInfoW",
    "VltGetModuleString",
    "VltGetModuleStringW",
    "VltGetModuleInt",
    "VltEnumSequence",
    "VltEnumSequenceW",
    "VltEnumTrap",
    "VltEnumTrapW",
    "VltEnumTextualConvention",
    "VltEnumTextualConventionW",
    "VltEnumTypeAssignments",
    "VltEnumTypeAssignmentsW",
};
