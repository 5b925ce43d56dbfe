#include "traps/NotifyDetails.h"

#include "common/KxString.h"
#include "common/StaticFunctions.h"
#include "common/ValueRendering.h"
#include "mibnode/SnmpValueToText.h"

namespace {

TNotifyDetailsNode Node(std::string text, int image = -1, int selected = -1) {
  TNotifyDetailsNode node;
  if (text.size() > kDetailsTextLimit) text = text.substr(0, kDetailsTextLimit) + " ...";
  node.text = std::move(text);
  node.image = image;
  node.selectedImage = selected < 0 ? image : selected;
  return node;
}

bool IsInform(const TSnmpMessage &m) {
  return (m.m_nProtocolVersion == 2 || m.m_nProtocolVersion == 3) && m.m_nPduType == SNMP_PDU_INFORM;
}

}  // namespace

std::vector<TNotifyDetailsNode> MemoryFullDetails() {
  TNotifyDetailsNode top = Node("No more space to save incomming traps.", 12);
  top.children.push_back(Node("Clear notifications to free space."));
  top.expanded = true;
  return {top};
}

std::vector<TNotifyDetailsNode> StartupErrorDetails(const std::string &error) {
  return {Node("Notification console startup error: " + error, 12)};
}

std::vector<TNotifyDetailsNode> BuildNotificationDetails(TSnmpMessage &m, bool bMapThroughEnterprise) {
  if (m.IsMemoryFull()) return MemoryFullDetails();
  TNotifyDetailsNode top = Node("Type: Unknown", 40);
  auto &c = top.children;
  c.push_back(Node("Message reception date: " + m.GetMessageDate()));
  c.push_back(Node("Message reception time: " + m.GetMessageTime()));
  if (m.GetVbCount() > 0) c.push_back(Node("Time stamp: " + m.GetVbValue(0), 40));
  if (m.m_nProtocolVersion == 1)
    c.push_back(Node("Message type: Trap (v1)", 26));
  else if (m.m_nPduType == SNMP_PDU_INFORM)
    c.push_back(Node("Message type: Inform", 29));
  else if (m.m_nPduType == SNMP_PDU_TRAP)
    c.push_back(Node("Message type: Notification (Trap)", 26));
  if (m.m_nProtocolVersion >= 1 && m.m_nProtocolVersion <= 3)
    c.push_back(Node("Protocol version: " + m.GetProtocolVersion()));
  c.push_back(Node("Transport: " + m.GetAgentTransport()));
  for (const bool agent : {true, false}) {
    TNotifyDetailsNode group = Node(agent ? "Agent" : "Manager", 14);
    group.children.push_back(Node("Address: " + (agent ? m.m_sAgentEntity : m.m_sManagerEntity)));
    group.children.push_back(Node("Port: " + (agent ? m.GetAgentPort() : m.GetManagerPort())));
    group.expanded = true;
    c.push_back(group);
  }
  if (m.m_nProtocolVersion == 3) {
    TNotifyDetailsNode security = Node("Security parameters", 41);
    security.children.push_back(Node("Security level: " + m.GetSecurityLevel(), 44, 45));
    const std::pair<const char *, std::string> lines[] = {
        {"Security name: ", m.GetSecurityName()},
        {"Security engine ID: ", m.GetSecurityEngineId()},
        {"Context name: ", m.GetUserContextName()},
        {"Context engine ID: ", m.GetUserContextEngineId()},
        {"Authentication protocol: ", m.GetAuthProtocol()},
        {"Privacy protocol: ", m.GetPrivacyProtocol()},
    };
    for (const auto &[label, text] : lines)
      if (!text.empty()) security.children.push_back(Node(label + text, 44, 45));
    security.expanded = true;
    c.push_back(security);
  } else if (m.m_nProtocolVersion == 1 || m.m_nProtocolVersion == 2) {
    c.push_back(Node("Community: " + m.GetCommunity(), 41));
  }
  if (m.m_nProtocolVersion == 1) {
    if (!m.m_sTrapV1AgentAddress.empty())
      c.push_back(Node("SNMPv1 agent address: " + m.m_sTrapV1AgentAddress, 46));
    const std::string enterprise = m.GetTrapEnterprise();
    if (!enterprise.empty()) {
      TNotifyDetailsNode node = Node("Enterprise: " + enterprise, 39);
      node.oid = m.GetTrapEnterpriseRaw();
      c.push_back(node);
    }
  }
  std::unique_ptr<TKxString> firstMatch;
  if (m.m_bTrapV1Specific && m.m_nProtocolVersion == 1) {
    std::vector<std::unique_ptr<TKxString>> found;
    if (bMapThroughEnterprise && m.m_oidEnterprise.len > 0) {
      auto first = std::make_unique<TKxString>();
      FindSpecificTrapReferencesEnterprise(m.m_dwSpecificTrap, m.m_oidEnterprise, found, *first);
      if (first->Str().empty())
        found.clear();
      else
        firstMatch = std::move(first);
    }
    if (!firstMatch) FindSpecificTrapReferences(m.m_dwSpecificTrap, found);
    if (!found.empty()) {
      TNotifyDetailsNode results = Node("Specific Trap MIB Lookup Results", 0, 1);
      for (const auto &ref : found) {
        TNotifyDetailsNode r = Node(ref->Str(), 26, 25);
        r.trapName = ref->GetString(2);
        r.trapModule = ref->GetString(3);
        results.children.push_back(r);
      }
      results.expanded = true;
      c.push_back(results);
    }
  }
  const int begin = m.ShownBindingsBegin(), end = m.ShownBindingsEnd();
  TNotifyDetailsNode bindings = Node("Bindings (" + std::to_string(std::max(0, end - begin)) + ")", 0, 1);
  for (int i = begin; i < end; ++i) {
    const TSnmpValueDescriptor *vd = m.GetVb(i);
    if (!vd) continue;
    std::string name, syntax, value;
    int kind = 0;
    SnmpValueToText(vd->m_Oid, vd->m_Value, &name, &syntax, &value, &kind, true);
    if (name.find('.') == std::string::npos) kind = okScalarInstance;
    TNotifyDetailsNode b = kind == okColumnInstance ? Node("", 20, 21) : Node("", 4, 5);
    b = Node("Binding #" + std::to_string(i - begin + 1) + ": " + name + " *** (" + syntax + ") " + value,
             b.image, b.selectedImage);
    b.oid = OidToText(vd->m_Oid);
    if (vd->m_Value.syntax == SNMP_SYNTAX_OID) b.valueOid = OidToText(vd->m_Value.value.oid);
    bindings.children.push_back(b);
  }
  if (bindings.children.empty()) bindings.children.push_back(Node("None.", 4, 5));
  bindings.expanded = true;
  c.push_back(bindings);

  const bool inform = IsInform(m);
  if (firstMatch) {
    top.text = firstMatch->Str() + "(" + std::to_string(m.m_dwSpecificTrap) + ")";
    top.trapName = firstMatch->GetString(2);
    top.trapModule = firstMatch->GetString(3);
  } else {
    top.text = m.GetTrapName();
    top.oid = m.GetTrapOidString();
  }
  if (top.text.size() > kDetailsTextLimit) top.text = top.text.substr(0, kDetailsTextLimit) + " ...";
  top.image = top.selectedImage = inform ? 29 : 26;
  top.expanded = true;
  return {top};
}
