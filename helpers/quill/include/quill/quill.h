// Quill: flat, handle-based functions over XML documents (libquill.so).
// Narrow (A) texts are UTF-8, wide (W) texts are zero-terminated UTF-16.
#pragma once

#include "platform/types.h"

// A document handle and a node of one of its documents. Both are opaque; a
// node stays valid until the next load on its handle or the handle's release.
typedef struct QuillDocument__ *HQUILLDOC;
typedef struct QuillNode__ *HQUILLNODE;

// Node types as the DOM numbers them.
#define QUILL_ELEMENT_NODE 1
#define QUILL_ATTRIBUTE_NODE 2
#define QUILL_TEXT_NODE 3
#define QUILL_CDATA_SECTION_NODE 4
#define QUILL_COMMENT_NODE 8
#define QUILL_DOCUMENT_NODE 9
#define QUILL_DOCUMENT_TYPE_NODE 10

// Library and handles.
KX_EXPORT int QuillInit(void);
KX_EXPORT int QuillCleanup(void);
KX_EXPORT HQUILLDOC QuillCreateDocument(void);
KX_EXPORT int QuillReleaseDocument(HQUILLDOC doc);
// A DTD system identifier holding a double quote is refused here, and a
// loaded document whose one does is not written: the writer puts it between
// double quotes, and the declaration would not parse again.
KX_EXPORT HQUILLDOC QuillCreateWriteDocumentA(const char *qualifiedName, const char *namespaceUri,
                                              const char *systemId);
KX_EXPORT HQUILLDOC QuillCreateWriteDocumentW(LPCWSTR qualifiedName, LPCWSTR namespaceUri, LPCWSTR systemId);

// Loading and writing. The file loads read files of at most
// QUILL_MAX_FILE_BYTES: 256 MiB, some ten times an agent snapshot of 100,000
// objects (a document of that size already takes gigabytes as a tree). A
// longer file is not read, and the load fails with the last error
// ERROR_FILE_TOO_LARGE.
#define QUILL_MAX_FILE_BYTES (256u << 20)
// Elements nest at most QUILL_MAX_DEPTH levels, the root element being level
// 1: far beyond any document of the suite, and shallow enough that the XML
// library's own walks of a tree (writing, copying, text content, release)
// stay within a thread's stack. A load meets a deeper element and fails at
// once, without reading on; adding a node (QuillAddNode*, QuillAddNodeExisting
// with its copy) that would nest deeper fails and adds nothing. A document of
// a handle therefore never nests deeper.
#define QUILL_MAX_DEPTH 10000
// An element holds at most QUILL_MAX_ATTRIBUTES attributes: the XML library
// finds an attribute by a walk over its element's others, so an element of
// hundreds of thousands made a load of a few megabytes take hours. A load
// meets an element with more and fails at once; QuillAddNodeAttribute* adds
// no attribute beyond it (a value given again still replaces its own).
#define QUILL_MAX_ATTRIBUTES 1000
KX_EXPORT int QuillLoadFromBufA(HQUILLDOC doc, const char *bytes, DWORD byteCount);
KX_EXPORT int QuillLoadFromBufW(HQUILLDOC doc, LPCWSTR text, DWORD unitCount);
KX_EXPORT int QuillLoadFromFileA(HQUILLDOC doc, const char *path);
KX_EXPORT int QuillLoadFromFileW(HQUILLDOC doc, LPCWSTR path);
KX_EXPORT int QuillWriteA(HQUILLDOC doc, const char *path);
KX_EXPORT int QuillWriteW(HQUILLDOC doc, LPCWSTR path);
KX_EXPORT int QuillWriteNoPrettyA(HQUILLDOC doc, const char *path);
KX_EXPORT int QuillWriteNoPrettyW(HQUILLDOC doc, LPCWSTR path);
KX_EXPORT int QuillWriteToStringA(HQUILLDOC doc, char *buffer, int *capacity);
KX_EXPORT int QuillWriteToStringW(HQUILLDOC doc, LPWSTR buffer, int *capacity);

// Walking the tree.
KX_EXPORT HQUILLNODE QuillGetRootNode(HQUILLDOC doc);
KX_EXPORT HQUILLNODE QuillGetParentNode(HQUILLDOC doc, HQUILLNODE node);
KX_EXPORT HQUILLNODE QuillGetPriviousSibling(HQUILLDOC doc, HQUILLNODE node);
KX_EXPORT HQUILLNODE QuillGetNextSibling(HQUILLDOC doc, HQUILLNODE node);
KX_EXPORT HQUILLNODE QuillGetFirstChild(HQUILLDOC doc, HQUILLNODE node);
KX_EXPORT HQUILLNODE QuillGetLastChild(HQUILLDOC doc, HQUILLNODE node);
KX_EXPORT HQUILLNODE QuillFindChildA(HQUILLDOC doc, HQUILLNODE parent, const char *name);
KX_EXPORT HQUILLNODE QuillFindChildW(HQUILLDOC doc, HQUILLNODE parent, LPCWSTR name);
KX_EXPORT WORD QuillGetNodeType(HQUILLDOC doc, HQUILLNODE node);

// Editing the tree.
KX_EXPORT HQUILLNODE QuillAddNodeA(HQUILLDOC doc, HQUILLNODE parent, const char *name, WORD type,
                                   const char *text, const char *namespaceUri);
KX_EXPORT HQUILLNODE QuillAddNodeW(HQUILLDOC doc, HQUILLNODE parent, LPCWSTR name, WORD type, LPCWSTR text,
                                   LPCWSTR namespaceUri);
KX_EXPORT HQUILLNODE QuillAddNodeExisting(HQUILLDOC doc, HQUILLNODE parent, HQUILLNODE node, int deep);
KX_EXPORT HQUILLNODE QuillAddCommentA(HQUILLDOC doc, HQUILLNODE parent, const char *text);
KX_EXPORT HQUILLNODE QuillAddCommentW(HQUILLDOC doc, HQUILLNODE parent, LPCWSTR text);
KX_EXPORT int QuillRemoveNode(HQUILLDOC doc, HQUILLNODE node);
KX_EXPORT int QuillSetNodeTextContentA(HQUILLDOC doc, HQUILLNODE node, const char *text);
KX_EXPORT int QuillSetNodeTextContentW(HQUILLDOC doc, HQUILLNODE node, LPCWSTR text);

// Getters. capacity points to the buffer's size (wide: 16-bit units, narrow:
// bytes). When the text fits with its terminator it is copied, the rest of
// the buffer is zeroed and the result is 1; otherwise nothing is copied, the
// needed size (length + 1) is stored through capacity and the result is 0.
KX_EXPORT int QuillGetNodeNameA(HQUILLDOC doc, HQUILLNODE node, char *buffer, int *capacity);
KX_EXPORT int QuillGetNodeNameW(HQUILLDOC doc, HQUILLNODE node, LPWSTR buffer, int *capacity);
KX_EXPORT int QuillGetLocalNodeNameA(HQUILLDOC doc, HQUILLNODE node, char *localName, int *localCapacity,
                                     char *prefix, int *prefixCapacity);
KX_EXPORT int QuillGetLocalNodeNameW(HQUILLDOC doc, HQUILLNODE node, LPWSTR localName, int *localCapacity,
                                     LPWSTR prefix, int *prefixCapacity);
KX_EXPORT int QuillGetNodeTextContentA(HQUILLDOC doc, HQUILLNODE node, char *buffer, int *capacity);
KX_EXPORT int QuillGetNodeTextContentW(HQUILLDOC doc, HQUILLNODE node, LPWSTR buffer, int *capacity);
KX_EXPORT int QuillGetNodeNamespaceA(HQUILLDOC doc, HQUILLNODE node, char *buffer, int *capacity);
KX_EXPORT int QuillGetNodeNamespaceW(HQUILLDOC doc, HQUILLNODE node, LPWSTR buffer, int *capacity);

// Attributes.
KX_EXPORT int QuillGetNodeAttributeCount(HQUILLDOC doc, HQUILLNODE element);
KX_EXPORT int QuillAddNodeAttributeA(HQUILLDOC doc, HQUILLNODE element, const char *name, const char *value);
KX_EXPORT int QuillAddNodeAttributeW(HQUILLDOC doc, HQUILLNODE element, LPCWSTR name, LPCWSTR value);
KX_EXPORT int QuillRemoveAttributeIndex(HQUILLDOC doc, HQUILLNODE element, int index);
KX_EXPORT int QuillRemoveAttributeNameA(HQUILLDOC doc, HQUILLNODE element, const char *name);
KX_EXPORT int QuillRemoveAttributeNameW(HQUILLDOC doc, HQUILLNODE element, LPCWSTR name);
KX_EXPORT int QuillGetNodeAttributeNameA(HQUILLDOC doc, HQUILLNODE element, int index, char *buffer,
                                         int *capacity);
KX_EXPORT int QuillGetNodeAttributeNameW(HQUILLDOC doc, HQUILLNODE element, int index, LPWSTR buffer,
                                         int *capacity);
KX_EXPORT int QuillGetNodeAttributeValueIndexA(HQUILLDOC doc, HQUILLNODE element, int index, char *buffer,
                                               int *capacity);
KX_EXPORT int QuillGetNodeAttributeValueIndexW(HQUILLDOC doc, HQUILLNODE element, int index, LPWSTR buffer,
                                               int *capacity);
KX_EXPORT int QuillGetNodeAttributeValueNameA(HQUILLDOC doc, HQUILLNODE element, const char *name,
                                              char *buffer, int *capacity);
KX_EXPORT int QuillGetNodeAttributeValueNameW(HQUILLDOC doc, HQUILLNODE element, LPCWSTR name, LPWSTR buffer,
                                              int *capacity);
KX_EXPORT int QuillSetNodeAttributeValueA(HQUILLDOC doc, HQUILLNODE element, const char *name,
                                          const char *value);
KX_EXPORT int QuillSetNodeAttributeValueW(HQUILLDOC doc, HQUILLNODE element, LPCWSTR name, LPCWSTR value);

namespace quill {

// The export table: ordinal -> name. Callers that bind by ordinal rely on
// these numbers; narrow text forms are 600 + n, wide forms 700 + n.
struct Ordinal {
  int ordinal;
  const char *name;
};

inline constexpr Ordinal kOrdinals[] = {
    {100, "QuillInit"},
    {101, "QuillCleanup"},
    {102, "QuillCreateDocument"},
    {104, "QuillReleaseDocument"},
    {110, "QuillAddNodeExisting"},
    {111, "QuillRemoveNode"},
    {114, "QuillGetNodeType"},
    {118, "QuillGetRootNode"},
    {119, "QuillGetParentNode"},
    {120, "QuillGetPriviousSibling"},
    {121, "QuillGetNextSibling"},
    {122, "QuillGetFirstChild"},
    {123, "QuillGetLastChild"},
    {125, "QuillRemoveAttributeIndex"},
    {127, "QuillGetNodeAttributeCount"},
    {600, "QuillCreateWriteDocumentA"},
    {601, "QuillLoadFromBufA"},
    {602, "QuillLoadFromFileA"},
    {603, "QuillWriteA"},
    {604, "QuillWriteNoPrettyA"},
    {605, "QuillAddCommentA"},
    {606, "QuillAddNodeA"},
    {607, "QuillGetNodeNameA"},
    {608, "QuillGetLocalNodeNameA"},
    {609, "QuillGetNodeTextContentA"},
    {610, "QuillGetNodeNamespaceA"},
    {611, "QuillSetNodeTextContentA"},
    {612, "QuillFindChildA"},
    {613, "QuillAddNodeAttributeA"},
    {614, "QuillRemoveAttributeNameA"},
    {615, "QuillGetNodeAttributeNameA"},
    {616, "QuillGetNodeAttributeValueIndexA"},
    {617, "QuillGetNodeAttributeValueNameA"},
    {618, "QuillSetNodeAttributeValueA"},
    {619, "QuillWriteToStringA"},
    {700, "QuillCreateWriteDocumentW"},
    {701, "QuillLoadFromBufW"},
    {702, "QuillLoadFromFileW"},
    {703, "QuillWriteW"},
    {704, "QuillWriteNoPrettyW"},
    {705, "QuillAddCommentW"},
    {706, "QuillAddNodeW"},
    {707, "QuillGetNodeNameW"},
    {708, "QuillGetLocalNodeNameW"},
    {709, "QuillGetNodeTextContentW"},
    {710, "QuillGetNodeNamespaceW"},
    {711, "QuillSetNodeTextContentW"},
    {712, "QuillFindChildW"},
    {713, "QuillAddNodeAttributeW"},
    {714, "QuillRemoveAttributeNameW"},
    {715, "QuillGetNodeAttributeNameW"},
    {716, "QuillGetNodeAttributeValueIndexW"},
    {717, "QuillGetNodeAttributeValueNameW"},
    {718, "QuillSetNodeAttributeValueW"},
    {719, "QuillWriteToStringW"},
};

}  // namespace quill
