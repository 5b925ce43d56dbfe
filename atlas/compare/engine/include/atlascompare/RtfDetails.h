// The text builders and list pair writers of the difference details: each
// appends RTF to a growing text. Values are escaped as they are read, so a
// text holding braces or backslashes shows as written.
#pragma once

#include <string>
#include <string_view>

#include "vault/vault.h"

namespace atlas::rtf {

// The RTF escapes of a plain text: "\\", "\{", "\}".
std::string Escape(std::string_view text);

bool AppendNodeText(hVltNode node, int item, std::string &text);
bool AppendElementText(hVltList element, int item, std::string &text, bool withMark);
bool AppendConstructName(LONG kind, std::string &text);
bool AppendStatusName(LONG value, std::string &text);
bool AppendAccessName(LONG value, std::string &text);
bool AppendValueKindName(LONG value, std::string &text);
bool AppendSyntaxTypeName(LONG tag, std::string &text);
// Unsigned bounds are written as such (0..4294967295, not 0..-1).
void FormatRange(LONG lower, LONG upper, std::string &text, bool unsignedBounds = false);
void WriteLabel(std::string_view label, std::string &leftText, std::string &rightText);
void WrapInFont(std::string &text, std::string_view fontSwitch);
void ConvertLineBreaks(std::string &text);
void HighlightDifference(std::string &left, std::string &right, bool byCharacter);

// List pair writers over two list heads (either may be null).
int WriteNamePairs(hVltList left, hVltList right, std::string &leftText, std::string &rightText);
int WriteRangePairs(hVltList left, hVltList right, std::string &leftText, std::string &rightText);
// The same with each side's bounds read as unsigned when asked.
int WriteTypedRangePairs(hVltList left, hVltList right, std::string &leftText, std::string &rightText,
                         bool leftUnsigned, bool rightUnsigned);
int WriteNamedNumberPairs(hVltList left, hVltList right, std::string &leftText, std::string &rightText);
int WriteSequencePairs(hVltList left, hVltList right, std::string &leftText, std::string &rightText);
int WriteIndexPairs(hVltList left, hVltList right, std::string &leftText, std::string &rightText);
int WriteDefValPairs(hVltList left, hVltList right, std::string &leftText, std::string &rightText);
int WriteRevisionPairs(hVltList left, hVltList right, std::string &leftText, std::string &rightText);
int WriteVariationPairs(hVltList left, hVltList right, std::string &leftText, std::string &rightText);
int WriteRefinementPairs(hVltList left, hVltList right, std::string &leftText, std::string &rightText);
int WriteSupportsPairs(hVltList left, hVltList right, std::string &leftText, std::string &rightText);
int WriteModuleClausePairs(hVltList left, hVltList right, std::string &leftText, std::string &rightText);

}  // namespace atlas::rtf
