// The table walk's steps. A binding is past the table when its value is
// endOfMibView or its OID lies beyond the stop OID (an OID equal to the stop
// OID is still stored). An answer without bindings, noSuchName and the end
// of the table finish the walk; any other error status ends it in error, and
// an answer whose OIDs do not move past the ones asked for stalls it.
#include "table/TableWalk.h"

#include "common/StaticFunctions.h"

namespace {

constexpr int32_t kTooBig = 1;
constexpr int32_t kNoSuchName = 2;

bool CopyOid(const smiOID &src, smiOID *dst) {
  *dst = {0, nullptr};
  return SnmpOidCopy(const_cast<smiOID *>(&src), dst) == SNMPAPI_SUCCESS;
}

}  // namespace

std::vector<TWalkBinding> ReadWalkBindings(HSNMP_VBL vbl) {
  std::vector<TWalkBinding> out;
  const smiUINT32 count = vbl ? SnmpCountVbl(vbl) : 0;
  for (smiUINT32 i = 1; i <= count; ++i) {
    TWalkBinding b;
    if (SnmpGetVb(vbl, i, &b.oid, &b.value) != SNMPAPI_SUCCESS) {
      b.oid = {0, nullptr};
      b.value = {};
      b.value.syntax = SNMP_SYNTAX_NULL;
    }
    out.push_back(b);
  }
  return out;
}

void FreeWalkBindings(std::vector<TWalkBinding> &bindings) {
  for (TWalkBinding &b : bindings) FreeOidAndValue(&b.oid, &b.value);
  bindings.clear();
}

TWalkResult::~TWalkResult() {
  for (smiOID &oid : next) FreeOid(&oid);
}

TWalkResult::TWalkResult(TWalkResult &&other) noexcept
    : step(other.step), errorStatus(other.errorStatus), next(std::move(other.next)) {
  other.next.clear();
}

TTableWalk::~TTableWalk() {
  Reset();
}

void TTableWalk::Reset() {
  FreeOid(&stop_);
  FreeOid(&firstBinding_);
  for (smiOID &oid : first_) FreeOid(&oid);
  first_.clear();
  for (smiOID &oid : asked_) FreeOid(&oid);
  asked_.clear();
  smart_ = false;
}

bool TTableWalk::Start(const smiOID &root, const std::vector<smiOID> &smartColumns) {
  Reset();
  if (root.len == 0 || !CopyOid(root, &stop_)) return false;
  // Empty when nothing follows the table: only the end of the view ends it.
  (void)MakeSubtreeStop(&stop_);
  smart_ = !smartColumns.empty();
  for (const smiOID &column : smart_ ? smartColumns : std::vector<smiOID>{root}) {
    smiOID copy;
    if (!CopyOid(column, &copy)) return false;
    first_.push_back(copy);
    if (!CopyOid(column, &copy)) return false;
    asked_.push_back(copy);
  }
  return !smart_ || CopyOid(smartColumns.front(), &firstBinding_);
}

bool TTableWalk::PastTable(const TWalkBinding &b) const {
  if (b.value.syntax == SNMP_SYNTAX_ENDOFMIBVIEW) return true;
  if (stop_.len == 0) return false;
  smiINT32 result = 0;
  if (SnmpOidCompare(const_cast<smiOID *>(&b.oid), const_cast<smiOID *>(&stop_), 0, &result) !=
      SNMPAPI_SUCCESS)
    return true;
  return result > 0;
}

bool TTableWalk::InFirstColumn(const smiOID &oid) const {
  if (oid.len < firstBinding_.len) return false;
  for (smiUINT32 i = 0; i < firstBinding_.len; ++i)
    if (oid.ptr[i] != firstBinding_.ptr[i]) return false;
  return true;
}

// The first binding that does not move past what it follows (the size when
// none): a smart poll's binding i answers the request's binding i; a plain
// walk's bindings follow one another from the one OID asked for (a get-bulk
// answer holds several). The end of the view repeats the OID asked for.
size_t TTableWalk::FirstNotIncreasing(const std::vector<TWalkBinding> &bindings) const {
  if (asked_.empty()) return bindings.size();
  const smiOID *previous = &asked_.front();
  for (size_t i = 0; i < bindings.size(); ++i) {
    const TWalkBinding &b = bindings[i];
    if (smart_) {
      if (i >= asked_.size()) break;
      previous = &asked_[i];
    }
    if (b.value.syntax == SNMP_SYNTAX_ENDOFMIBVIEW) {
      if (smart_) continue;
      break;
    }
    smiINT32 order = 0;
    if (SnmpOidCompare(const_cast<smiOID *>(&b.oid), const_cast<smiOID *>(previous), 0, &order) !=
            SNMPAPI_SUCCESS ||
        order <= 0)
      return i;
    if (!smart_) previous = &b.oid;
  }
  return bindings.size();
}

TWalkResult TTableWalk::Process(std::vector<TWalkBinding> &bindings, int32_t errorStatus, int32_t errorIndex,
                                TTableCells &cells) {
  TWalkResult result;
  if (bindings.empty() && errorStatus == 0) {
    result.step = TWalkStep::Finished;
    return result;
  }
  if (const size_t stalled = errorStatus == 0 ? FirstNotIncreasing(bindings) : bindings.size();
      stalled < bindings.size()) {
    // A plain walk keeps what came before (a row of a smart poll is one
    // answer, which is dropped whole).
    for (size_t i = 0; !smart_ && i < stalled && !PastTable(bindings[i]); ++i)
      (void)cells.Append(&bindings[i].oid, &bindings[i].value);
    FreeWalkBindings(bindings);
    result.step = TWalkStep::Stalled;
    return result;
  }
  if (smart_) {
    // noSuchName (a column's end at an SNMPv1 agent) and tooBig with an
    // index end the walk with what was stored; any other status is the
    // agent's refusal and ends it in error.
    if (errorStatus != 0 && errorIndex > 0) {
      FreeWalkBindings(bindings);
      if (errorStatus != kNoSuchName && errorStatus != kTooBig) {
        result.step = TWalkStep::Error;
        result.errorStatus = errorStatus;
      }
      return result;
    }
    if (!bindings.empty() && PastTable(bindings.front())) {
      FreeWalkBindings(bindings);
      return result;
    }
    bool deleted = false;
    for (size_t i = bindings.size(); i-- > 1;)
      if (PastTable(bindings[i])) {
        FreeOidAndValue(&bindings[i].oid, &bindings[i].value);
        bindings.erase(bindings.begin() + static_cast<long>(i));
        deleted = true;
      }
    if (deleted) {
      bool inFirst = false;
      for (const TWalkBinding &b : bindings) inFirst = inFirst || InFirstColumn(b.oid);
      if (!inFirst) {
        // The remaining bindings are stored, and the walk ends.
        for (TWalkBinding &b : bindings) (void)cells.Append(&b.oid, &b.value);
        bindings.clear();
        return result;
      }
    }
  }
  bool ended = false;
  for (size_t i = 0; i < bindings.size(); ++i) {
    TWalkBinding &b = bindings[i];
    if (errorStatus != 0 && errorIndex <= static_cast<int32_t>(i + 1)) {
      if (errorStatus != kNoSuchName) {
        result.step = TWalkStep::Error;
        result.errorStatus = errorStatus;
      }
      ended = true;
      break;
    }
    if (PastTable(b)) {
      ended = true;
      break;
    }
    smiOID next;
    const bool copied = CopyOid(b.oid, &next);
    (void)cells.Append(&b.oid, &b.value);
    if (copied && (smart_ || i + 1 == bindings.size()))
      result.next.push_back(next);
    else if (copied)
      FreeOid(&next);
  }
  FreeWalkBindings(bindings);
  if (ended) {
    for (smiOID &oid : result.next) FreeOid(&oid);
    result.next.clear();
    return result;
  }
  if (errorStatus != 0) {
    // An error status whose index lies beyond the bindings.
    result.step = errorStatus == kNoSuchName ? TWalkStep::Finished : TWalkStep::Error;
    result.errorStatus = errorStatus == kNoSuchName ? 0 : errorStatus;
    return result;
  }
  result.step = result.next.empty() ? TWalkStep::Finished : TWalkStep::Continue;
  for (smiOID &oid : asked_) FreeOid(&oid);
  asked_.clear();
  for (const smiOID &oid : result.next) {
    smiOID copy;
    if (CopyOid(oid, &copy)) asked_.push_back(copy);
  }
  return result;
}
