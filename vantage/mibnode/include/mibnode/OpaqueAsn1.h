// Opaque values that wrap a floating-point number (the 0x9F 0x78 float and
// 0x9F 0x79 double forms), and the number styles of their text.
#pragma once

#include <string>

#include "common/MibServices.h"
#include "conduit/conduit.h"

// True and the number's text when the Opaque octets hold a wrapped float or
// double, in the user's number format and the Opaque preferences' style;
// false and an empty text for anything else.
bool OpaqueAsn1ToString(const smiOCTETS &octets, std::string *text);

// The number in a style with precision significant digits and digits
// decimals (the least count of exponent digits in the general and exponent
// styles), with the decimal point and thousands separator given.
std::string FormatFloat(double value, TFloatStyle style, int precision, int digits,
                        const std::string &decimalPoint = ".", const std::string &thousands = "");
