// The cell records of a table window: one per received binding, owning the
// engine memory of its OID, its received value and its new value.
#include <algorithm>

#include "common/StaticFunctions.h"
#include "table/TableModel.h"

void TTableCells::FreeRecord(TSnmpTableEntryDescriptor *record) {
  if (!record) return;
  FreeOidAndValue(&record->m_Oid, &record->m_Value);
  FreeSnmpValue(&record->m_EditValue);
  record->m_dwSignature = 0;
}

void TTableCells::Deleter::operator()(TSnmpTableEntryDescriptor *p) const {
  FreeRecord(p);
  delete p;
}

TSnmpTableEntryDescriptor *TTableCells::Append(smiOID *oid, smiVALUE *value) {
  auto *record = new TSnmpTableEntryDescriptor();
  record->m_dwSignature = kSnmpTableEntrySignature;
  record->m_Oid = *oid;
  record->m_Value = *value;
  record->m_EditValue.syntax = SNMP_SYNTAX_NULL;
  *oid = {0, nullptr};
  *value = {};
  cells_.emplace_back(record);
  return record;
}

void TTableCells::Clear() {
  cells_.clear();
}

void TTableCells::RemoveRowGroup(int32_t group) {
  std::erase_if(cells_, [group](const auto &c) {
    return group < 0 ? c->m_nRowGroupIndex > 0 : c->m_nRowGroupIndex == group;
  });
}

bool TTableCells::Contains(const TSnmpTableEntryDescriptor *record) const {
  return std::any_of(cells_.begin(), cells_.end(), [record](const auto &c) { return c.get() == record; });
}
