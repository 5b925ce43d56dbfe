// Small routines that Forge's forms and dialogs share: keyword entries in
// combo boxes and the exchange of a range bound between a dialog's edit and
// a SYNTAX range.
#pragma once

#include <cstdint>

#include "forgemodel/Questions.h"
#include "forgemodel/TypeList.h"

class QComboBox;
class QLineEdit;

namespace forge::shell {

// Adds the entry's name with its number as the item data; 1, or 0 when the
// combo box or the entry is missing or the combo box is full.
int AddKeywordToCombo(QComboBox *combo, const CSyntaxEntry *entry);
// The index of the first item whose data is the number; -1 when none, when
// there is no combo box or the number is negative.
int FindComboItemByData(const QComboBox *combo, int number);

// One exchange between a dialog's controls and its values: loading shows the
// values, saving reads and checks them. A failed check is told through the
// questions, marks the exchange failed and leaves the value as it was.
struct CDataExchange {
  bool saveAndValidate = false;
  ForgeQuestions *questions = nullptr;
  bool failed = false;
  QLineEdit *failedControl = nullptr;
};

// Exchanges one bound of a range of the base type (a built-in type number).
// SIZE bounds (OCTET STRING, Opaque) are 0..65535; the bounds of the
// unsigned types (Gauge, Unsigned32, Gauge32) 0..4294967295, kept in the
// range's 32 bits; the others are signed 32-bit numbers. The stored bound
// is what loading shows. False when saving fails.
bool DDX_RangeBound(CDataExchange &dx, QLineEdit *control, int32_t &value, int baseType);

}  // namespace forge::shell
