// SMI UTC time text: YYMMDDHHMMZ (years 19YY) or YYYYMMDDHHMMZ.
#pragma once

#include "forgemodel/OleDate.h"

namespace forge {

// 1 when the text has one of the two lengths, its digits name a valid date
// and it ends in "Z". With a date asked for and a text of either length the
// date is set from the digits (invalid when they name no date), whatever the
// final character.
int ParseSmiUtcTime(const char *text, COleDateTime *date);

}  // namespace forge
