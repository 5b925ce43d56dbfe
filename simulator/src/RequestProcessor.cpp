// Get, GetNext, Set and GetBulk answers following the protocol operations of
// SNMPv1 and SNMPv2: successors are always greater than the request, a Set
// changes everything or nothing, and exceptions carry their own syntaxes.
#include "RequestProcessor.h"

#include <algorithm>

namespace {

// Bytes of a BER length field.
size_t LengthSize(size_t length) {
  size_t n = 1;
  if (length >= 0x80)
    for (; length; length >>= 8) ++n;
  return n;
}

size_t Tlv(size_t contentLength) {
  return 1 + LengthSize(contentLength) + contentLength;
}

size_t ArcSize(uint64_t arc) {
  size_t n = 1;
  for (arc >>= 7; arc; arc >>= 7) ++n;
  return n;
}

// The first two arcs share one sub-identifier; a shorter OID is padded with 0.
size_t OidContentSize(const Oid &oid) {
  const uint64_t first = oid.empty() ? 0 : std::min<uint32_t>(oid[0], 2);
  const uint64_t second = oid.size() > 1 ? oid[1] : 0;
  size_t n = ArcSize(first * 40 + second);
  for (size_t i = 2; i < oid.size(); ++i) n += ArcSize(oid[i]);
  return n;
}

size_t SignedContentSize(int32_t v) {
  size_t n = 1;
  for (int64_t rest = v; rest > 127 || rest < -128; rest >>= 8) ++n;
  return n;
}

size_t UnsignedContentSize(uint64_t v) {
  size_t n = 1;
  for (uint64_t rest = v; rest > 127; rest >>= 8) ++n;
  return n;
}

size_t ValueContentSize(const ObjectValue &v) {
  switch (v.syntax) {
    case SNMP_SYNTAX_INT:
      return SignedContentSize(static_cast<int32_t>(v.number));
    case SNMP_SYNTAX_CNTR32:
    case SNMP_SYNTAX_GAUGE32:
    case SNMP_SYNTAX_TIMETICKS:
      return UnsignedContentSize(v.number);
    case SNMP_SYNTAX_CNTR64:
      return UnsignedContentSize((uint64_t{v.high} << 32) | v.number);
    case SNMP_SYNTAX_OID:
      return OidContentSize(v.ids);
    default:  // the octet syntaxes; NULL and the exceptions carry none
      return v.bytes.size();
  }
}

}  // namespace

size_t EncodedSize(const VarBind &vb) {
  return Tlv(Tlv(OidContentSize(vb.name)) + Tlv(ValueContentSize(vb.value)));
}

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
  const Oid *cur = &x;
  for (Entry &e : entries_) {
    if (!(*cur < e.high) || !e.module->HasObjects()) continue;
    CEmbeddedSubAgent::Node *node = e.module->FindNext(*cur, e.low, e.high, version == 1);
    if (node) {
      out->name = node->oid;
      out->value = e.module->Read(*node);
      return true;
    }
    // Past this module's end: later modules are searched from its bound.
    cur = &e.high;
  }
  return false;
}

uint32_t RegistrationTable::MissingSyntax(const Oid &x) const {
  // The store knows instances, not object types: the deepest node at or
  // above x that has objects below it stands for the object x would be an
  // instance of when objects lie directly below it (a scalar's ".0", a
  // column's rows), as under sysName or ifDescr; a group, a table or its
  // entry has objects only further down, and x is then no object at all.
  constexpr size_t kChildrenLooked = 256;
  for (size_t length = x.size(); length > 0; --length) {
    const Oid at(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(length));
    bool below = false;
    for (const Entry &e : entries_)
      if (e.module->HasPrefix(at)) {
        below = true;
        if (e.module->HasInstanceAtOrJustBelow(at, kChildrenLooked)) return SNMP_SYNTAX_NOSUCHINSTANCE;
      }
    if (below) return SNMP_SYNTAX_NOSUCHOBJECT;
  }
  return SNMP_SYNTAX_NOSUCHOBJECT;
}

bool RegistrationTable::AnswerRequest(int pduType, int version, const std::vector<VarBind> &request,
                                      RequestAnswer *answer) {
  answer->errorStatus = kNoError;
  answer->errorIndex = 0;
  answer->echoesRequest = false;
  auto fail = [&](int status, size_t i) {
    answer->errorStatus = status;
    answer->errorIndex = static_cast<int>(i + 1);
    answer->bindings = request;
    answer->echoesRequest = true;
    return true;
  };
  if (pduType == SNMP_PDU_GET || pduType == SNMP_PDU_GETNEXT) {
    // Each binding of the answer is written whole below (a Get's keeps its
    // name): nothing of the request is copied first.
    answer->bindings.resize(request.size());
    for (size_t i = 0; i < request.size(); ++i) {
      VarBind &vb = answer->bindings[i];
      bool found;
      if (pduType == SNMP_PDU_GET) {
        CEmbeddedSubAgent *module = nullptr;
        CEmbeddedSubAgent::Node *node = FindObject(request[i].name, true, version, &module);
        found = node != nullptr;
        vb.name = request[i].name;
        if (found)
          vb.value = module->Read(*node);
        else
          vb.value = version != 1 ? SyntaxOnly(MissingSyntax(request[i].name)) : request[i].value;
      } else {
        found = NextObject(request[i].name, version, &vb);
        if (!found && version != 1) vb = VarBind{request[i].name, SyntaxOnly(SNMP_SYNTAX_ENDOFMIBVIEW)};
      }
      if (!found && version == 1) return fail(kNoSuchName, i);
    }
    return true;
  }
  if (pduType != SNMP_PDU_SET) return false;
  answer->bindings = request;
  answer->echoesRequest = true;
  // Every binding is checked before any is stored, so a refused Set changes nothing.
  std::vector<std::pair<CEmbeddedSubAgent::Node *, const ObjectValue *>> targets;
  for (size_t i = 0; i < request.size(); ++i) {
    CEmbeddedSubAgent *module = nullptr;
    CEmbeddedSubAgent::Node *node = FindObject(request[i].name, false, version, &module);
    if (!node) return fail(version == 1 ? kNoSuchName : kNoCreation, i);
    // An object keeps the type it was loaded or declared with.
    const uint32_t syntax = request[i].value.syntax;
    if (!IsStorableSyntax(syntax) || syntax != node->value.syntax ||
        (version == 1 && syntax == SNMP_SYNTAX_CNTR64))
      return fail(version == 1 ? kBadValue : kWrongType, i);
    // An IpAddress is four octets: another length would be stored and then
    // served padded or cut, an address the manager never wrote.
    if (syntax == SNMP_SYNTAX_IPADDR && request[i].value.bytes.size() != 4)
      return fail(version == 1 ? kBadValue : kWrongLength, i);
    // A value the agent computes on every read (the engine's identifier,
    // boots and time, its counters, sysUpTime.0) would be stored and never
    // served: such an object is not writable, and the manager is told so
    // rather than shown its value as taken.
    if (node->refresh || node->counterIndex >= 0 || node->value.uptime)
      return fail(version == 1 ? kNoSuchName : kNotWritable, i);
    targets.emplace_back(node, &request[i].value);
  }
  for (auto &[node, value] : targets) (void)StoreValue(node->value, *value);
  return true;
}

void RegistrationTable::AnswerGetBulk(int nonRepeaters, int maxRepetitions,
                                      const std::vector<VarBind> &request, size_t byteBudget,
                                      RequestAnswer *answer) {
  answer->errorStatus = kNoError;
  answer->errorIndex = 0;
  answer->bindings.clear();
  size_t used = 0;
  // False once the binding would not fit: nothing after it is built.
  auto append = [&](VarBind vb) {
    const size_t size = EncodedSize(vb);
    if (!answer->bindings.empty() && size > byteBudget - std::min(used, byteBudget)) return false;
    used += size;
    answer->bindings.push_back(std::move(vb));
    return true;
  };
  const size_t n = std::min(request.size(), static_cast<size_t>(std::max(nonRepeaters, 0)));
  const int m = std::clamp(maxRepetitions, 0, kMaxRepetitions);
  // Non-repeaters get one successor each, whatever max-repetitions says.
  for (size_t i = 0; i < n; ++i) {
    VarBind vb;
    if (!NextObject(request[i].name, 2, &vb))
      vb = VarBind{request[i].name, SyntaxOnly(SNMP_SYNTAX_ENDOFMIBVIEW)};
    if (!append(std::move(vb))) return;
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
      if (!append(std::move(vb))) return;
    }
    if (allEnded) break;
  }
}
