// The SMI source scanner: character classes, the keyword table, the token
// classes and the text scanner that hands out one token at a time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "source_buffer.h"

namespace anvil {

// Token codes of the fixed tokens and symbols.
enum TokenCode : int32_t {
  // CToken::code holds either one of these or a KeywordCode, so the two sets must stay apart. The
  // highest value here is 33 and the keyword codes start at 34.
  kTokIdentifier = 1,
  kTokNumber = 2,
  kTokString = 3,
  kTokEof = 4,
  kTokError = 5,
  kTokLParen = 7,
  kTokRParen = 8,
  kTokMinus = 9,
  kTokPlus = 10,
  kTokEquals = 11,
  kTokLBrace = 12,
  kTokRBrace = 13,
  kTokColon = 14,
  kTokSemicolon = 15,
  kTokComma = 18,
  kTokDot = 19,
  kTokAssign = 21,
  kTokRange = 25,
  kTokApostrophe = 26,
  kTokBar = 27,
  kTokBinary = 30,
  kTokLBracket = 32,
  kTokRBracket = 33,
};

// Keyword codes; they are also the base-type codes a syntax records.
enum KeywordCode : int32_t {
  // Zero is no keyword, which lets the status and access fields of the SMI constructs use 0 for
  // "not given".
  kKwOF = 34,
  kKwEND = 36,
  kKwBIT = 39,
  kKwBITS = 42,
  kKwSMI = 43,
  kKwFROM = 45,
  kKwSIZE = 46,
  kKwBEGIN = 52,
  kKwGROUP = 53,
  kKwOCTET = 54,
  kKwUNITS = 55,
  kKwGauge = 56,
  kKwINDEX = 57,
  kKwMACRO = 58,
  kKwMODULE = 59,
  kKwACCESS = 60,
  kKwSTATUS = 61,
  kKwSYNTAX = 62,
  kKwOBJECT = 63,
  kKwSTRING = 65,
  kKwCHOICE = 66,
  kKwOpaque = 67,
  kKwDEFVAL = 68,
  kKwINTEGER = 70,
  kKwCounter = 74,
  kKwGauge32 = 75,
  kKwOBJECTS = 76,
  kKwIMPLIED = 77,
  kKwIMPORTS = 78,
  kKwEXPORTS = 79,
  kKwAUGMENTS = 81,
  kKwIMPLICIT = 82,
  kKwSUPPORTS = 83,
  kKwREVISION = 86,
  kKwSEQUENCE = 87,
  kKwINCLUDES = 88,
  kKwoptional = 89,
  kKwIpAddress = 90,
  kKwTRAP_TYPE = 92,
  kKwIDENTIFIER = 93,
  kKwCounter32 = 94,
  kKwTimeTicks = 95,
  kKwCounter64 = 96,
  kKwVARIABLES = 98,
  kKwVARIATION = 99,
  kKwREFERENCE = 100,
  kKwInteger32 = 101,
  kKwUInteger32 = 102,
  kKwENTERPRISE = 103,
  kKwUnsigned32 = 104,
  kKwMAX_ACCESS = 106,
  kKwMIN_ACCESS = 108,
  kKwOBJECT_TYPE = 109,
  kKwDEFINITIONS = 110,
  kKwNsapAddress = 112,
  kKwDESCRIPTION = 113,
  kKwCONTACT_INFO = 114,
  kKwDISPLAY_HINT = 115,
  kKwOBJECT_GROUP = 116,
  kKwLAST_UPDATED = 117,
  kKwWRITE_SYNTAX = 118,
  kKwORGANIZATION = 119,
  kKwNOTIFICATIONS = 122,
  kKwNetworkAddress = 123,
  kKwPRODUCT_RELEASE = 124,
  kKwMODULE_IDENTITY = 125,
  kKwOBJECT_IDENTITY = 126,
  kKwnot_implemented = 127,
  kKwMANDATORY_GROUPS = 128,
  kKwCREATION_REQUIRES = 129,
  kKwNOTIFICATION_TYPE = 130,
  kKwMODULE_COMPLIANCE = 131,
  kKwNOTIFICATION_GROUP = 132,
  kKwAGENT_CAPABILITIES = 133,
  kKwTEXTUAL_CONVENTION = 134,
  // The codes from here to the end are the STATUS and ACCESS words. StatusWord and AccessWord
  // switch on them to get their display text, so a new status or access word needs a case there as
  // well, or it prints as an empty value.
  kKwcurrent = 135,
  kKwobsolete = 136,
  kKwmandatory = 137,
  kKwread_only = 138,
  kKwdeprecated = 139,
  kKwread_write = 140,
  kKwread_create = 141,
  kKwnot_accessible = 142,
  kKwaccessible_for_notify = 143,
  kKwwrite_only = 144,
};

// The parser operation a keyword token starts.
enum class KeywordOp : int32_t {
  // The starting value of CToken::op, for a token that starts no parser operation.
  kNone = 0,
  kModuleEnd,
  kHistoricType,
  kSmiDeclaration,
  kImportSource,
  kMacroDefinition,
  kComplianceModule,
  kAccessValue,
  kStatusValue,
  kSyntax,
  kObjectIdentifier,
  kChoice,
  kDefaultValue,
  kSupports,
  kSequence,
  kTrapType,
  kVariation,
  kObjectType,
  kModuleHeader,
  kObjectGroup,
  kWriteSyntax,
  kModuleIdentity,
  kObjectIdentity,
  kNotificationType,
  kModuleCompliance,
  kNotificationGroup,
  kAgentCapabilities,
  kTextualConvention,
};

// The enumerators are unscoped and share the namespace with ObjectClass in smi_node.h, which also
// uses the kClass prefix. A name added to one enum must not appear in the other, because
// smi_node.cpp includes both headers.
enum CharClass : int32_t {
  kClassWord = 0,
  kClassDigit = 1,
  kClassSpecial = 2,
  kClassQuote = 3,
  kClassBlank = 4,
  kClassEnd = 5,
  kClassBinary = 6,
  kClassError = 7,
  kClassEscape = 8,
};

// Filled once before the first compilation.
void FillCharClasses();
int32_t CharClassOf(char c);

// The text pointer is borrowed, so the characters must live at least as long as the entry, as
// string literals do.
struct CKeywordEntry {
  const char *text;
  int32_t code;
  KeywordOp op;
  int32_t kind;
};

class CKeywordTable {
 public:
  // Length of the longest keyword, "accessible-for-notify": 10 + 5 + 6 = 21 characters. A longer
  // keyword needs a larger value here.
  static constexpr size_t kMaxLength = 21;
  CKeywordTable();
  // Null for a word that is no keyword (kind 1 entries included).
  const CKeywordEntry *Find(const std::string &text) const;
  static const std::vector<CKeywordEntry> &Entries();

 private:
  // The extra element makes 21 itself a valid index, so the valid range is 0 to 21. The buckets
  // hold pointers rather than entries, so the entries pointed to must neither move nor go away
  // while the table is in use.
  std::array<std::vector<const CKeywordEntry *>, kMaxLength + 1> buckets_;
};

// Base of the token classes. A token is a reusable object that carries its results in public
// fields, so values from one scan stay there until something overwrites them.
class CToken {
 public:
  virtual ~CToken() = default;
  virtual bool Scan(CCharSource &source) = 0;
  virtual int IsDelimited() const { return 0; }
  virtual void Reserved() {}

  KeywordOp op = KeywordOp::kNone;
  int32_t wordFlags = 0;
  int32_t keywordKind = 0;
  // A TokenCode or a KeywordCode. The number, string, end-of-file, binary and error tokens preset
  // it in their constructors; word and special tokens start with 0, since their code depends on
  // the text read.
  int32_t code = 0;
  int32_t errorNumber = 0;
  int32_t valueType = 0;  // 1 integer, 2 real, 4 text
  uint32_t binaryKey = 0;
  int32_t intValue = 0;
  double realValue = 0;
  std::string stringValue;
  CStringBuffer text;

  const char *Text() const { return text.Text(); }
};

class CWordToken : public CToken {
 public:
  bool Scan(CCharSource &source) override;
  // The table is borrowed and must outlive the token. Until this is called the pointer is null.
  virtual void SetKeywordTable(const CKeywordTable *table) { keywords_ = table; }
  bool strictComments = false;

 private:
  const CKeywordTable *keywords_ = nullptr;
};

class CNumberToken : public CToken {
 public:
  CNumberToken() { code = kTokNumber; }
  bool Scan(CCharSource &source) override;

 private:
  int ReadDigits(CCharSource &source, double &value, int base);
  int digits_ = 0;
  bool tooMany_ = false;
};

class CStringToken : public CToken {
 public:
  CStringToken() { code = kTokString; }
  bool Scan(CCharSource &source) override;
  int IsDelimited() const override { return 1; }
};

class CSpecialToken : public CToken {
 public:
  bool Scan(CCharSource &source) override;
  int IsDelimited() const override { return 1; }
};

class CEOFToken : public CToken {
 public:
  CEOFToken() { code = kTokEof; }
  // Consumes nothing and always succeeds. Text and code are set again on each scan because the
  // object is reused and its fields are public.
  bool Scan(CCharSource &) override {
    text.Clear();
    code = kTokEof;
    return true;
  }
};

class CBinaryToken : public CToken {
 public:
  CBinaryToken() { code = kTokBinary; }
  bool Scan(CCharSource &source) override;
  int IsDelimited() const override { return 1; }
};

class CErrorToken : public CToken {
 public:
  CErrorToken() { code = kTokError; }
  bool Scan(CCharSource &source) override;
};

class CScanner {
 public:
  virtual ~CScanner() = default;
  virtual CToken *NextToken() = 0;
  // Default for scanners that cannot read by line: it returns false and leaves the buffer
  // untouched.
  virtual bool ReadRestOfLine(char *, size_t) { return false; }

 protected:
  // One object per token class, owned by the scanner. A pointer to one of these members is valid
  // only as long as the scanner lives, and its contents change with the next scan into the same
  // object, so a caller that needs a value for longer must copy it.
  CWordToken word_;
  CNumberToken number_;
  CStringToken string_;
  CSpecialToken special_;
  CEOFToken eof_;
  CBinaryToken binary_;
  CErrorToken error_;
};

class CTextScanner : public CScanner {
 public:
  // The buffer is not owned and must outlive its use by the scanner. The pointer starts out null,
  // so set it before asking for tokens.
  void SetSource(CSourceFileBuffer *source) { source_ = source; }
  void SetKeywordTable(const CKeywordTable *table) { word_.SetKeywordTable(table); }
  // The flag is kept twice, here and in the word token, which has no way back to its scanner.
  // Change it only through this method, or the two copies can disagree about where a comment
  // begins or ends.
  void SetStrictComments(bool on) {
    strictComments_ = on;
    word_.strictComments = on;
  }
  void SetKeepComments(bool on) { keepComments_ = on; }
  CToken *NextToken() override;
  bool ReadRestOfLine(char *buffer, size_t size) override;

  CStringBuffer comments;

 private:
  void SkipBlanksAndComments();
  void CollectComment(char c, bool &lineStart);

  CSourceFileBuffer *source_ = nullptr;
  bool strictComments_ = false;
  bool keepComments_ = false;
};

}  // namespace anvil
