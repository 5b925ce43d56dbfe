// The row object of list views (nine column texts and a few free tags), and
// the comparisons that order such rows by a column.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/StringList.h"

class TKxString {
 public:
  TKxString() = default;
  TKxString(std::string AStr, std::string AStr2, std::string AStr3, std::string AStr4, std::string AStr5,
            std::string AStr6, std::string AStr7, std::string AStr8, std::string AStr9);
  virtual ~TKxString() = default;
  TKxString(const TKxString &) = delete;
  TKxString &operator=(const TKxString &) = delete;

  // Copies all nine texts and all six tags of the other object.
  bool Assign(const TKxString &KxString);
  // Column 1 to 9; any other index gives an empty text.
  [[nodiscard]] std::string GetString(int nIndex) const;

  const std::string &Str() const { return FStr[0]; }
  void SetStr(std::string text) { FStr[0] = std::move(text); }
  // Columns 1 to 9 by number (Str(1) is Str()); other numbers are ignored.
  void SetString(int nIndex, std::string text);

  void *Tag = nullptr;  // not owned
  bool TagBoolean = false;
  int32_t TagInt = 0;
  int64_t TagInt64 = 0;
  int64_t TagInt64_2 = 0;
  double TagDateTime = 0;  // days since 1899-12-30

 private:
  std::array<std::string, 9> FStr;
};

// ASCII-case-insensitive ordinal comparison of one column of two rows that
// are both exactly TKxString (a derived class does not count); -1 otherwise.
int CompareKxStringColumn(const TKxString *a, const TKxString *b, int column);
int SortKxStringColumn1Ascending(const TKxString *a, const TKxString *b);
int SortKxStringColumn1Descending(const TKxString *a, const TKxString *b);
int SortKxStringColumn2Ascending(const TKxString *a, const TKxString *b);
int SortKxStringColumn2Descending(const TKxString *a, const TKxString *b);
int SortKxStringColumn3Ascending(const TKxString *a, const TKxString *b);
int SortKxStringColumn3Descending(const TKxString *a, const TKxString *b);
int SortKxStringColumn4Ascending(const TKxString *a, const TKxString *b);
int SortKxStringColumn4Descending(const TKxString *a, const TKxString *b);

// Sort callbacks of a string list whose entries carry TKxString objects.
// Each gives -1 unless both objects are exactly TKxString.
// Column texts without regard to ASCII case.
int CompareListObjectsText1Ascending(const TStringList &list, int index1, int index2);
int CompareListObjectsText1Descending(const TStringList &list, int index1, int index2);
int CompareListObjectsText4Ascending(const TStringList &list, int index1, int index2);
int CompareListObjectsText4Descending(const TStringList &list, int index1, int index2);
// Column texts as 64-bit decimal numbers (a text that is not a number counts as 0).
int CompareListObjectsInt64_2Ascending(const TStringList &list, int index1, int index2);
int CompareListObjectsInt64_2Descending(const TStringList &list, int index1, int index2);
int CompareListObjectsInt64_3Ascending(const TStringList &list, int index1, int index2);
int CompareListObjectsInt64_3Descending(const TStringList &list, int index1, int index2);
// Column 1 as relative OID texts ("1.3.6" before "1.10"); -1 when one does not parse.
int CompareListObjectsOid1Ascending(const TStringList &list, int index1, int index2);
int CompareListObjectsOid1Descending(const TStringList &list, int index1, int index2);
// The list's own strings, descending without regard to ASCII case.
int SortListStringsDescending(const TStringList &list, int index1, int index2);
