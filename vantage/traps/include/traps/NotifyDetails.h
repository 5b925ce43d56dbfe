// The details of one notification as the console's details tree shows
// them: a tree of texts with their pictures and, for nodes that lead to the
// node properties window, an OID or a trap reference.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "traps/SnmpMessage.h"

struct TNotifyDetailsNode {
  std::string text;
  int image = -1;
  int selectedImage = -1;
  bool expanded = false;
  // What the node leads to: an OID (dotted), the value's OID, or a trap.
  std::string oid;
  std::string valueOid;
  std::string trapName, trapModule;
  std::vector<TNotifyDetailsNode> children;
};

// The longest node text; longer texts end in " ...".
inline constexpr size_t kDetailsTextLimit = 250;

// The top-level nodes for a message (bMapThroughEnterprise: look specific
// SNMPv1 traps up under their enterprise first).
[[nodiscard]] std::vector<TNotifyDetailsNode> BuildNotificationDetails(TSnmpMessage &message,
                                                                       bool bMapThroughEnterprise);
// The two-line explanation of the memory-full marker.
[[nodiscard]] std::vector<TNotifyDetailsNode> MemoryFullDetails();
// The single node shown when the service could not be reached.
[[nodiscard]] std::vector<TNotifyDetailsNode> StartupErrorDetails(const std::string &error);
