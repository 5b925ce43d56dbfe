// Helpers the table editor's pages share.
#pragma once

#include <QString>

#include "forgetableedit/TableEdit.h"

class QComboBox;

namespace forge::tableedit::detail {

// The masked OID field's mask: the OID up to its last dot, then ten digits.
QString MaskOf(const char *oidText);
QString ArcText(const CComponentNode &component);
int KeywordNumber(const Keywords &keywords, const QString &name, int fallback);
QString KeywordName(const Keywords &keywords, int number);
// A sorted list of keyword names carrying their numbers.
void FillCombo(QComboBox *combo, const Keywords &keywords);
void SelectByText(QComboBox *combo, const QString &text);
QString ArcDigits(const forms::COXMaskedEdit *edit);
bool ShowsOlderRevision(const ComponentTree &tree);

}  // namespace forge::tableedit::detail
