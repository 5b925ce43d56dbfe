// Dates and times written into files (module texts, exports): day and month
// names and forms of the C locale whatever the user's locale, which the
// windowed programs run under. A module reads the same from every desktop
// and stays ASCII ("Freitag, März" or "Şubat" went into MIB modules).
#pragma once

#include <locale.h>
#include <time.h>

#include <cstddef>
#include <ctime>

namespace kx {

inline size_t FormatTimeInCLocale(char *buffer, size_t size, const char *pattern, const std::tm &time) {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c != static_cast<locale_t>(0) ? strftime_l(buffer, size, pattern, &time, c)
                                       : strftime(buffer, size, pattern, &time);
}

}  // namespace kx
