// Keyword combo boxes and the range-bound exchange.
#include "forgecommon/ShellRoutines.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVariant>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "forgemodel/TypeList.h"

namespace forge::shell {

// Fills and searches combo boxes by the number kept as item data, and moves a range bound between
// an edit and 32 stored bits. DDX_RangeBound gets the limits from LimitsOf and, when saving, the
// number from ReadNumber. The stored value changes only after both the parsing and the limits have
// passed.
int AddKeywordToCombo(QComboBox *combo, const CSyntaxEntry *entry) {
  if (combo == nullptr || entry == nullptr) return 0;
  const int before = combo->count();
  if (before >= combo->maxCount()) return 0;
  combo->addItem(QString::fromStdString(entry->name), entry->number);
  return combo->count() > before ? 1 : 0;
}

int FindComboItemByData(const QComboBox *combo, int number) {
  if (combo == nullptr || number < 0) return -1;
  for (int i = 0; i < combo->count(); ++i) {
    // An item without a numeric value converts to 0; without this flag it would be found when 0 is
    // looked for.
    bool ok = false;
    const int data = combo->itemData(i).toInt(&ok);
    if (ok && data == number) return i;
  }
  return -1;
}

namespace {

struct Limits {
  long long lowest;
  long long highest;
};

Limits LimitsOf(int baseType) {
  switch (baseType) {
    case kTypeOctetString:
    case kTypeOpaque:
      return {0, 65535};
    case kTypeGauge:
    case kTypeUnsigned32:
    case kTypeGauge32:
      return {0, 4294967295LL};
    default:
      return {-2147483648LL, 2147483647LL};
  }
}

// The whole text as one decimal number (blanks around it allowed).
bool ReadNumber(const QString &text, long long *number) {
  const std::string digits = text.trimmed().toStdString();
  // strtoll reads no digits as 0 and would stop at the terminator, so an empty edit would pass as
  // the number 0.
  if (digits.empty()) return false;
  // strtoll sets errno on overflow but does not clear it on success; an older error would reject a
  // good number.
  errno = 0;
  char *end = nullptr;
  const long long read = std::strtoll(digits.c_str(), &end, 10);
  if (errno != 0 || end == nullptr || *end != '\0') return false;
  *number = read;
  return true;
}

}  // namespace

bool DDX_RangeBound(CDataExchange &dx, QLineEdit *control, int32_t &value, int baseType) {
  if (control == nullptr) return false;
  const Limits limits = LimitsOf(baseType);
  // A lowest limit of 0 marks the types whose stored bits are read as unsigned.
  const bool isUnsigned = limits.lowest == 0;
  if (!dx.saveAndValidate) {
    // The stored bound, unsigned for the types whose bounds are.
    const long long shown = isUnsigned ? static_cast<long long>(static_cast<uint32_t>(value)) : value;
    control->setText(QString::number(shown));
    return true;
  }
  long long number = 0;
  if (!ReadNumber(control->text(), &number) || number < limits.lowest || number > limits.highest) {
    dx.failed = true;
    dx.failedControl = control;
    if (dx.questions != nullptr)
      dx.questions->Ask(Question{"Value must be between " + std::to_string(limits.lowest) + " and " +
                                     std::to_string(limits.highest),
                                 "Error", QuestionIcon::kWarning, QuestionButtons::kOk});
    return false;
  }
  // Keeps the low 32 bits: 4294967295 is stored as -1, and loading turns it back through uint32_t.
  // A signed -42 keeps its value.
  value = static_cast<int32_t>(static_cast<uint32_t>(number & 0xFFFFFFFFLL));
  return true;
}

}  // namespace forge::shell
