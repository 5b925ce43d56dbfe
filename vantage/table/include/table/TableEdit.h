// The edit rules of the table window: typed text to a value, storing a new
// value in a cell, DEFVAL clauses as values, the cells of an added row, and
// the Set requests of a commit (a new row's cells together, every other
// changed cell alone).
#pragma once

#include <string>
#include <vector>

#include "conduit/conduit.h"
#include "table/TableModel.h"

// Maximum access values of the database that make a column writable.
[[nodiscard]] bool IsWritableAccess(LONG access);
[[nodiscard]] bool IsCreatableAccess(LONG access);
// The column node of a cell (longest known prefix of its OID).
hVltNode CellColumnNode(const TSnmpTableEntryDescriptor &record);

// Typed text to a value of the syntax. False with the message; syntax 0
// fails without one.
bool PrepareForDoCommit(smiUINT32 syntax, const std::string &text, smiVALUE *value, std::string *message);

// A cell's value as the in-place editor shows it, so that entering the text
// unchanged gives the same value back: octets whose text holds "0x" as
// "# " and their hex list, a text that itself begins with "#" doubled.
std::string CellEditText(const smiOID &oid, const smiVALUE &value);

// Stores newValue as the cell's new value (copied). columnSyntax is the MIB
// syntax of the column (0 when unknown: not checked). False with the message.
bool StoreCellNewValue(TSnmpTableEntryDescriptor &record, int columnSyntax, const smiVALUE &newValue,
                       std::string *message);
// Undo Object and Mark Object As Modified.
void UndoCellValue(TSnmpTableEntryDescriptor &record);
bool MarkCellModified(TSnmpTableEntryDescriptor &record);
// Clears every edit mark (entering and leaving edit mode).
void ResetEditMarks(TTableCells &cells, bool leaving);

// The column's DEFVAL as a value of the column's syntax; false (value
// empty) when there is none or it does not fit.
bool ApplyDefvalToSmiValue(hVltNode column, smiVALUE *value);

// Checks an added row's instance text; empty when acceptable, else the
// message ("Invalid instance. ..." or "Instance is already in the table.").
std::string CheckNewRowInstance(const TTableLayout &layout, const TTableGrid &grid,
                                const std::string &instance, const std::string &caption);
// Creates the cells of an added row (with DEFVAL values when asked and the
// fixed defaults of EntryStatus, OwnerString and RowStatus); false when a
// column's OID cannot be had.
bool AddTableRowCells(const TTableLayout &layout, const std::string &instance, int32_t rowGroup,
                      bool useDefVal, TTableCells &cells);

// The commit of the changed cells: the requests in order and the outcome.
class TTableCommit {
 public:
  // Takes every changed cell in cell order; false when there is none.
  bool Prepare(TTableCells &cells);
  // The records of the next Set request, or empty when none is left.
  std::vector<TSnmpTableEntryDescriptor *> NextRequest();
  // An answer to the last request: on an error status the record at the
  // error index is marked failed, else the answered values are taken over;
  // a record of the request the answer does not name failed (genErr).
  void ApplyAnswer(const std::vector<std::pair<smiOID, smiVALUE>> &answered, int32_t errorStatus,
                   int32_t errorIndex);
  [[nodiscard]] bool Failed() const { return failed_ > 0; }
  [[nodiscard]] int FailedCount() const { return failed_; }
  // "Commit failed. 1 OID failed during SNMP set operation (...)." or "Commit success.".
  [[nodiscard]] std::string Summary(const std::string &lastError) const;

 private:
  std::vector<TSnmpTableEntryDescriptor *> list_;
  // The records of the last request.
  std::vector<TSnmpTableEntryDescriptor *> sent_;
  int start_ = -1;    // first record sent
  int pending_ = -1;  // last record sent
  int failed_ = 0;
};
