// SMI UTC time text into a date.
#include "forgemodel/SmiUtcTime.h"

#include <cstring>

namespace forge {

namespace {

// The decimal number of the leading digits of count characters (0 when
// the first is no digit).
int ReadField(const char *text, int count) {
  int value = 0;
  for (int i = 0; i < count && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

}  // namespace

int ParseSmiUtcTime(const char *text, COleDateTime *date) {
  if (text == nullptr) return 0;
  size_t length = std::strlen(text);
  if (length != 11 && length != 13) return 0;
  int yearDigits = static_cast<int>(length) - 9;
  int year = ReadField(text, yearDigits) + (length == 11 ? 1900 : 0);
  const char *rest = text + yearDigits;
  int month = ReadField(rest, 2), day = ReadField(rest + 2, 2);
  int hour = ReadField(rest + 4, 2), minute = ReadField(rest + 6, 2);
  if (date != nullptr && date->SetDateTime(year, month, day, hour, minute, 0) != 0) return 0;
  return text[length - 1] == 'Z' ? 1 : 0;
}

}  // namespace forge
