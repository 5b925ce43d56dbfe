// What the remote administration windows share when they talk to an agent:
// the bindings of one SET added to a query, and a received binding as a
// line of text for reports.
#pragma once

#include <string>
#include <vector>

#include "conduit/conduit.h"
#include "security/AgentUsmUsers.h"

class TSnmpQuery;
class TAgentProfile;

// SNMPv1 and SNMPv2c SETs go with the profile's write community.
void UseSetCommunity(TSnmpQuery &query, const TAgentProfile &profile);
// Appends the bindings (INTEGER, OBJECT IDENTIFIER or OCTET STRING values).
void AddSetBindings(TSnmpQuery &query, const std::vector<TUsmCommitBinding> &bindings);
// The first binding of a PDU as "name == value"; empty when there is none.
[[nodiscard]] std::string FirstBindingText(HSNMP_VBL vbl);
