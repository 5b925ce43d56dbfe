// Get, GetNext, Set and GetBulk answers following the protocol operations of
// SNMPv1 and SNMPv2: successors are always greater than the request, a Set
// changes everything or nothing, and exceptions carry their own syntaxes.
#include "RequestProcessor.h"

#include <algorithm>

void RegistrationTable::Register(CEmbeddedSubAgent *module) {
  Entry e{module->Root(), module->Root(), module};
  if (e.low.empty()) return;
  e.high.back() += 1;
  auto at = std::find_if(entries_.begin(), entries_.end(), [&](const Entry &x) { return x.low >= e.low; });
  entries_.insert(at, std::move(e));
}

CEmbeddedSubAgent::Node *RegistrationTable::FindObject(const Oid &x, bool forRead, int version,
                                                       CEmbeddedSubAgent **module) {
  for (Entry &e : entries_) {
    if (x < e.low || !(x < e.high) || !e.module->HasObjects()) continue;
    CEmbeddedSubAgent::Node *node = e.module->FindExact(x);
    if (!node) continue;
    // SNMPv1 cannot carry Counter64: such objects do not exist for it.
    if (forRead && version == 1 && node->value.syntax == SNMP_SYNTAX_CNTR64 && node->counterIndex < 0)
      continue;
    *module = e.module;
    return node;
  }
  return nullptr;
}

bool RegistrationTable::NextObject(const Oid &x, int version, VarBind *out) {
  Oid cur = x;
  for (Entry &e : entries_) {
    if (!(cur < e.high) || !e.module->HasObjects()) continue;
    CEmbeddedSubAgent::Node *node = e.module->FindNext(cur, e.low, e.high, version == 1);
    if (node) {
      out->name = node->oid;
      out->value = e.module->Read(*node);
      return true;
    }
    // Past this module's end: later modules are searched from its bound.
    cur = e.high;
  }
  return false;
}

uint32_t RegistrationTable::MissingSyntax(const Oid &x) const {
  if (x.size() > 1) {
    Oid type(x.begin(), x.end() - 1);
    for (const Entry &e : entries_)
      if (e.module->HasPrefix(type)) return SNMP_SYNTAX_NOSUCHINSTANCE;
  }
  return SNMP_SYNTAX_NOSUCHOBJECT;
}

bool RegistrationTable::AnswerRequest(int pduType, int version, const std::vector<VarBind> &request,
                                      RequestAnswer *answer) {
  answer->errorStatus = kNoError;
  answer->errorIndex = 0;
  answer->bindings = request;
  auto fail = [&](int status, size_t i) {
    answer->errorStatus = status;
    answer->errorIndex = static_cast<int>(i + 1);
    answer->bindings = request;
    return true;
  };
  if (pduType == SNMP_PDU_GET || pduType == SNMP_PDU_GETNEXT) {
    for (size_t i = 0; i < request.size(); ++i) {
      VarBind &vb = answer->bindings[i];
      bool found;
      if (pduType == SNMP_PDU_GET) {
        CEmbeddedSubAgent *module = nullptr;
        CEmbeddedSubAgent::Node *node = FindObject(request[i].name, true, version, &module);
        found = node != nullptr;
        if (found)
          vb.value = module->Read(*node);
        else if (version != 1)
          vb.value = SyntaxOnly(MissingSyntax(request[i].name));
      } else {
        found = NextObject(request[i].name, version, &vb);
        if (!found && version != 1) vb = VarBind{request[i].name, SyntaxOnly(SNMP_SYNTAX_ENDOFMIBVIEW)};
      }
      if (!found && version == 1) return fail(kNoSuchName, i);
    }
    return true;
  }
  if (pduType != SNMP_PDU_SET) return false;
  // Every binding is checked before any is stored, so a refused Set changes nothing.
  std::vector<std::pair<CEmbeddedSubAgent::Node *, const ObjectValue *>> targets;
  for (size_t i = 0; i < request.size(); ++i) {
    CEmbeddedSubAgent *module = nullptr;
    CEmbeddedSubAgent::Node *node = FindObject(request[i].name, false, version, &module);
    if (!node) return fail(version == 1 ? kNoSuchName : kNoCreation, i);
    if (!IsStorableSyntax(request[i].value.syntax) ||
        (version == 1 && request[i].value.syntax == SNMP_SYNTAX_CNTR64))
      return fail(version == 1 ? kBadValue : kWrongType, i);
    targets.emplace_back(node, &request[i].value);
  }
  for (auto &[node, value] : targets) (void)StoreValue(node->value, *value);
  return true;
}

void RegistrationTable::AnswerGetBulk(int nonRepeaters, int maxRepetitions,
                                      const std::vector<VarBind> &request, RequestAnswer *answer) {
  answer->errorStatus = kNoError;
  answer->errorIndex = 0;
  answer->bindings.clear();
  const size_t n = std::min(request.size(), static_cast<size_t>(std::max(nonRepeaters, 0)));
  const int m = std::clamp(maxRepetitions, 0, kMaxRepetitions);
  // Non-repeaters get one successor each, whatever max-repetitions says.
  for (size_t i = 0; i < n; ++i) {
    VarBind vb;
    if (!NextObject(request[i].name, 2, &vb))
      vb = VarBind{request[i].name, SyntaxOnly(SNMP_SYNTAX_ENDOFMIBVIEW)};
    answer->bindings.push_back(std::move(vb));
  }
  // Repeaters are answered row by row: the r-th successor of each in turn.
  std::vector<VarBind> current(request.begin() + static_cast<long>(n), request.end());
  std::vector<bool> ended(current.size(), false);
  for (int r = 0; r < m && !current.empty(); ++r) {
    bool allEnded = true;
    for (size_t j = 0; j < current.size(); ++j) {
      VarBind vb;
      if (!ended[j] && NextObject(current[j].name, 2, &vb)) {
        current[j] = vb;
        allEnded = false;
      } else {
        ended[j] = true;
        vb = VarBind{current[j].name, SyntaxOnly(SNMP_SYNTAX_ENDOFMIBVIEW)};
      }
      answer->bindings.push_back(std::move(vb));
    }
    if (allEnded) break;
  }
}
