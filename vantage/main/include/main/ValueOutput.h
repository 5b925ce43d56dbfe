// One variable binding as one line of the query-results pane: the object's
// name as far as the loaded modules resolve it, optionally the value's
// syntax, the value formatted through the MIB, and optionally an extended
// part; each piece in its colour role.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/ValueRendering.h"  // TimeTicksText
#include "conduit/conduit.h"
#include "preferences/PreferenceTypes.h"

class TInetAddressTypeData;
class TIeeeAssignedNumbersHwAddress;
class TPreferencesDlg;

// The query-results preferences the output reads (defaults: a fresh installation).
struct TValueOutputOptions {
  bool resolveBindingName = true;
  uint32_t resolveOidMode = 1;
  int32_t resolveExactNumber = 1;
  int32_t resolveDepthLevel = 4;
  bool includeNumbers = false;
  bool includeSize = false;
  bool logSyntax = true;
  uint32_t syntaxMode = 3;
  bool complianceErrors = true;
  bool resolveBindingValue = true;
  bool throughMib = true;
  bool throughTextualConvention = true;
  bool throughDisplayHint = true;
  bool oidFormatting = true;
  uint32_t octetsMode = 1;
  uint32_t nonPrintableMode = 2;
  std::string nonPrintableMarker = ".";
  bool extendedInfo = false;
  bool physAddressVendor = true;
  bool opaqueAsn1 = true;

  // The options as the settings store holds them.
  static TValueOutputOptions FromPreferences(const TPreferencesDlg &preferences);
};

struct TOutputPiece {
  std::string text;
  TQueryResultsColorsItems role;
  bool newLine;
};

// The pieces of one binding's line. bResponse enables the MIB compliance
// check; the InetAddress table and the hardware-address table may be null.
[[nodiscard]] std::vector<TOutputPiece> SnmpOutputValuePieces(const smiOID &oid, const smiVALUE &value,
                                                              bool bResponse,
                                                              const TValueOutputOptions &options,
                                                              TInetAddressTypeData *inetTypes,
                                                              const TIeeeAssignedNumbersHwAddress *ieee);

// While one lives on the thread, SnmpOutputValuePieces takes the nodes it
// looked up for the binding before as still valid (the object's node, the
// definition of its syntax): the bindings of one answer, a table column's
// rows mostly, then cost no look-ups for what the one before found. Only for
// bindings written one after the other with no module loaded or unloaded
// between them; Forget drops what is held when that may have happened.
class TValueLookupScope {
 public:
  TValueLookupScope();
  ~TValueLookupScope();
  TValueLookupScope(const TValueLookupScope &) = delete;
  TValueLookupScope &operator=(const TValueLookupScope &) = delete;
  // The scope's opening and closing for a caller whose scope spans two calls.
  static void Enter();
  static void Leave();
  static void Forget();
};
