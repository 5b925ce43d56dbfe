// Exported node and list-element attribute functions.
#include "frame.h"
#include "loaded_module.h"
#include "node_attributes.h"
#include "vault/vault.h"

using namespace vault;

KX_EXPORT BOOL VltGetNodeInt(hVltNode handle, int item, LONG *value) {
  return RunFramed<BOOL>(FALSE, [&](Database &, DWORD &code) -> BOOL {
    MibNode *node = ResolveHandle(handle);
    code = node ? GetNodeInt(*node, item, value) : kErrBadNode;
    return code == kOk;
  });
}

KX_EXPORT BOOL VltGetNodeString(hVltNode handle, int item, DWORD *length, char *buffer) {
  return RunFramed<BOOL>(FALSE, [&](Database &, DWORD &code) -> BOOL {
    MibNode *node = ResolveHandle(handle);
    code = node ? GetNodeString(*node, item, length, buffer) : kErrBadNode;
    return code == kOk;
  });
}

KX_EXPORT BOOL VltGetNodeList(hVltNode handle, int listCode, hVltList *list) {
  return RunFramed<BOOL>(FALSE, [&](Database &, DWORD &code) -> BOOL {
    if (!list) {
      code = kErrException;
      return FALSE;
    }
    *list = nullptr;
    MibNode *node = ResolveHandle(handle);
    if (!node) {
      code = kErrBadNode;
      return FALSE;
    }
    for (ListElement *head = ListsOf(*node); head; head = head->nextList) {
      if (head->listCode == static_cast<uint32_t>(listCode)) {
        *list = reinterpret_cast<hVltList>(static_cast<NodeHeader *>(head));
        return TRUE;
      }
    }
    code = kErrNoInformation;
    return FALSE;
  });
}

KX_EXPORT BOOL VltGetListElementList(hVltList element, int listCode, hVltList *list) {
  return VltGetNodeList(reinterpret_cast<hVltNode>(element), listCode, list);
}

KX_EXPORT hVltList VltFindNextListElement(hVltList handle) {
  return RunFramed<hVltList>(nullptr, [&](Database &, DWORD &code) -> hVltList {
    ListElement *element = ElementOfHandle(handle);
    if (!element) {
      code = kErrBadElement;
      return nullptr;
    }
    return element->next ? reinterpret_cast<hVltList>(static_cast<NodeHeader *>(element->next)) : nullptr;
  });
}

KX_EXPORT BOOL VltGetListElementInt(hVltList handle, int item, LONG *value) {
  return RunFramed<BOOL>(FALSE, [&](Database &, DWORD &code) -> BOOL {
    ListElement *element = ElementOfHandle(handle);
    code = element ? GetElementInt(*element, item, value) : kErrBadElement;
    return code == kOk;
  });
}

KX_EXPORT BOOL VltGetListElementString(hVltList handle, int item, DWORD *length, char *buffer) {
  return RunFramed<BOOL>(FALSE, [&](Database &, DWORD &code) -> BOOL {
    ListElement *element = ElementOfHandle(handle);
    code = element ? GetElementString(*element, item, length, buffer) : kErrBadElement;
    return code == kOk;
  });
}

namespace {

// The caller-defined word of a handle: a tree entry's own, else the node's.
DWORD *UserWordOf(hVltNode handle, DWORD *code) {
  MibNode *node = ResolveHandle(handle);
  if (!node || !node->name) {
    *code = kErrBadNode;
    return nullptr;
  }
  if (OidTreeEntry *entry = TreeEntryOfHandle(handle)) return &entry->userValue;
  return &node->userValue;
}

}  // namespace

KX_EXPORT BOOL VltGetNodeLong(hVltNode handle, DWORD *value) {
  return RunFramed<BOOL>(FALSE, [&](Database &, DWORD &code) -> BOOL {
    DWORD *word = UserWordOf(handle, &code);
    if (!word) return FALSE;
    if (!value) {
      code = kErrException;
      return FALSE;
    }
    *value = *word;
    return TRUE;
  });
}

KX_EXPORT BOOL VltSetNodeLong(hVltNode handle, DWORD *value) {
  return RunFramed<BOOL>(FALSE, [&](Database &, DWORD &code) -> BOOL {
    DWORD *word = UserWordOf(handle, &code);
    if (!word) return FALSE;
    if (!value) {
      code = kErrException;
      return FALSE;
    }
    *word = *value;
    return TRUE;
  });
}
