// Type syntax, named numbers, constraints, SEQUENCE and CHOICE types,
// textual conventions, type assignments, numbers and DEFVAL.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "messages.h"
#include "parser.h"
#include "platform/ascii_case.h"

namespace anvil {

bool IsBaseModuleItem(const std::string &module, int32_t keyword);

bool CParser::TakeSyntax(std::unique_ptr<CSyntax> &syntax, std::unique_ptr<CSyntax> &base) {
  syntax = std::move(currentSyntax_);
  base = std::move(resolvedSyntax_);
  return syntax != nullptr;
}

bool CNumber::Within(int64_t min, uint64_t max) const {
  if (tooLarge || reported) return false;
  if (!negative || magnitude == 0)
    return magnitude <= max && (min <= 0 || magnitude >= static_cast<uint64_t>(min));
  if (min >= 0) return false;
  return magnitude <= 0 - static_cast<uint64_t>(min);
}

namespace {

// Appends one digit of the given base; false when the value leaves 64 bits.
bool AddDigit(uint64_t &value, unsigned base, unsigned digit) {
  if (value > (UINT64_MAX - digit) / base) return false;
  value = value * base + digit;
  return true;
}

}  // namespace

bool CParser::ParseNumber(CNumber &number) {
  number = CNumber();
  Advance();
  if (code_ == kTokMinus) {
    number.negative = true;
    Advance();
  }
  uint64_t v = 0;
  bool fits = true;
  if (code_ == kTokApostrophe) {
    std::string digits;
    for (;;) {
      Advance();
      if (code_ == kTokEof) return false;
      if (code_ == kTokApostrophe) break;
      digits += TokText();
      if (digits.size() > 1024) digits.resize(1024);
    }
    Advance();
    std::string suffix = TokText();
    char letter =
        suffix.empty() ? 0 : static_cast<char>(kx::AsciiToLower(static_cast<unsigned char>(suffix[0])));
    if (letter == 'b') {
      unsigned previous = 0;
      for (char c : digits) {
        unsigned d = (c == '0' || c == '1') ? static_cast<unsigned>(c - '0') : previous;
        fits = fits && AddDigit(v, 2, d);
        previous = d;
      }
      number.kind = kDvBinary;
    } else if (letter == 'h') {
      for (char c : digits) {
        if (!isxdigit(static_cast<unsigned char>(c))) return false;
        unsigned d = isdigit(static_cast<unsigned char>(c))
                         ? static_cast<unsigned>(c - '0')
                         : static_cast<unsigned>(kx::AsciiToLower(static_cast<unsigned char>(c)) - 'a' + 10);
        fits = fits && AddDigit(v, 16, d);
      }
      number.kind = kDvHex;
    } else {
      return false;
    }
  } else if (code_ == kTokNumber) {
    for (char c : TokText()) {
      if (c < '0' || c > '9') break;
      fits = fits && AddDigit(v, 10, static_cast<unsigned>(c - '0'));
    }
    number.kind = kDvInteger;
  } else if (code_ == kTokError && token_->errorNumber >= 6 && token_->errorNumber <= 10) {
    // A number the scanner refused (too many digits, a bad fraction or exponent).
    ReportScannerError();
    number.reported = true;
    number.kind = kDvInteger;
    return true;
  } else {
    PushBack();
    return false;
  }
  number.magnitude = v;
  number.tooLarge = !fits || (number.negative && v > (uint64_t{1} << 63));
  if (number.tooLarge) return true;
  // Unsigned arithmetic keeps the negation of 2^63 defined.
  number.value = static_cast<int64_t>(number.negative ? 0 - v : v);
  return true;
}

// Error 11 for a number outside [min, max]; false when the report stops the parse.
bool CParser::CheckNumber(const CNumber &number, int64_t min, uint64_t max) {
  if (number.reported || number.Within(min, max)) return true;
  return Error(11, Line());
}

bool CParser::ParseNamedNumbers(CSyntax &syntax) {
  Advance();
  if (code_ != kTokLBrace) {
    PushBack();
    return true;
  }
  Advance();
  bool result = true;
  for (;;) {
    if (code_ == kTokEof) return result;
    std::string label = TokText();
    CheckInitialCase(true, &label, Line());
    CEnumeratedElement element;
    element.SetName(label.c_str());
    Advance();
    if (code_ != kTokLParen) {
      if (!Error(19, Line(), "(")) return false;
      PushBack();
    }
    CNumber number;
    if (!ParseNumber(number)) {
      if (!Error(6, Line())) return false;
      number.value = 1;
    } else if (!CheckNumber(number, INT32_MIN, INT32_MAX)) {
      return false;
    }
    element.SetValue(static_cast<int32_t>(number.value));
    syntax.AddNamedNumber(element);
    Advance();
    if (code_ != kTokRParen) {
      if (!Error(19, Line(), ")")) return false;
      PushBack();
    }
    Advance();
    if (code_ == kTokRBrace) return true;
    if (code_ == kTokComma) {
      Advance();
      if (code_ == kTokRBrace) return true;
      continue;
    }
    if (code_ == kTokEof) return result;
    std::string found = TokText();
    if (options_.Strict()) {
      result = Error(20, Line(), ",", found.c_str());
    } else {
      result = Warning(31, Line(), ",", found.c_str());
    }
  }
}

namespace {

// The bounds a range or size of a type can hold: sizes and the unsigned
// 32-bit types from 0 to 2^32-1, Integer32 from -2^31 to 2^31-1 (the database
// keeps a bound's low 32 bits, so a wider one would be stored as another
// number), Counter64 from 0 to 2^64-1; INTEGER from -2^31 to 2^32-1, the
// widest that 32 bits keep as signed or as unsigned, except in the definition
// of a base type, as the base modules define Counter64 as
// INTEGER (0..18446744073709551615); the rest anything of 64 bits.
void BoundLimits(bool size, int32_t base, bool baseTypeDefinition, int64_t &min, uint64_t &max) {
  min = 0;
  max = UINT32_MAX;
  if (size) return;
  switch (base) {
    case kKwCounter64:
      max = UINT64_MAX;
      return;
    case kKwINTEGER:
      if (baseTypeDefinition) break;
      min = INT32_MIN;
      return;
    case kKwInteger32:
      min = INT32_MIN;
      max = INT32_MAX;
      return;
    case kKwUnsigned32:
    case kKwUInteger32:
    case kKwGauge:
    case kKwGauge32:
    case kKwCounter:
    case kKwCounter32:
    case kKwTimeTicks:
      return;
    default:
      break;
  }
  min = INT64_MIN;
  max = UINT64_MAX;
}

}  // namespace

bool CParser::ParseConstraint(CSyntax &syntax, int mode, int32_t base) {
  Advance();
  if (code_ != kTokLParen) {
    PushBack();
    return true;
  }
  Advance();
  bool size = false;
  if (code_ == kKwSIZE) {
    // Mode 2 (a type not known yet) takes a size and a range alike.
    if (mode == 0 && !Error(17, Line(), "SIZE")) return false;
    size = true;
    Advance();
    if (code_ != kTokLParen && !Error(19, Line(), "(")) return false;
  } else if (mode == 1) {
    if (!Error(19, Line(), "SIZE")) return false;
    PushBack();
  } else {
    PushBack();
  }
  int64_t min = 0;
  uint64_t max = 0;
  BoundLimits(size || mode == 1, base, baseTypeDefinition_, min, max);
  // A bound that is no number counts as 0.
  auto bound = [&](int64_t &value) {
    CNumber number;
    if (!ParseNumber(number)) return true;
    value = number.value;
    return CheckNumber(number, min, max);
  };
  bool result = false;
  for (int guard = 0; code_ != kTokRParen && guard < 100000; ++guard) {
    if (code_ == kTokEof) break;
    CSize range;
    if (!bound(range.lower)) return false;
    range.upper = range.lower;
    Advance();
    if (code_ == kTokRange) {
      if (!bound(range.upper)) return false;
      Advance();
    } else if (code_ != kTokRParen && code_ != kTokBar && code_ != kTokEof) {
      Advance();
    }
    syntax.AddRange(range);
    result = true;
  }
  if (size) Advance();
  return result;
}

bool CParser::ParseSyntax(int &) {
  CMibModule *m = CurModule();
  if (!m) return false;
  Advance();
  if (token_->op == KeywordOp::kHistoricType) {
    if (code_ == kKwUInteger32) Warning(4, Line(), "UInteger32");
    if (code_ == kKwBIT) Warning(4, Line(), "BIT STRING");
  }
  currentSyntax_ = std::make_unique<CSyntax>();
  resolvedSyntax_.reset();
  CSyntax &s = *currentSyntax_;
  s.SetLine(Line());
  std::string text = TokText();
  int32_t base = code_;
  bool named = false;
  CSymTabNode *sym = m->symbols.FindSymbol(text);
  // A type whose own definition names a type not defined yet has no base
  // yet: this use waits for it too (below), so that it takes the base the
  // chain ends at, and a chain that never ends at a built-in type is error 23.
  if (sym && !sym->declaredOnly && sym->syntax &&
      !(sym->baseSyntax ? *sym->baseSyntax : *sym->syntax).Forward()) {
    named = true;
    const CSyntax &resolved = sym->baseSyntax ? *sym->baseSyntax : *sym->syntax;
    base = resolved.Code();
    resolvedSyntax_ = std::make_unique<CSyntax>(resolved);
  }
  int32_t ownCode = named ? 1 : code_;
  switch (base) {
    case kKwBIT:
      if (!named) {
        Advance();
        if (code_ != kKwSTRING) return Error(19, Line(), "STRING") && false;
      }
      s.SetType(named ? text.c_str() : "BIT STRING", named ? 1 : kKwBIT);
      return ParseNamedNumbers(s) && ParseConstraint(s, 0, base);
    case kKwOCTET:
      if (named) {
        s.SetType(text.c_str(), 1);
      } else {
        Advance();
        if (code_ != kKwSTRING) return Error(19, Line(), "STRING") && false;
        s.SetType("OCTET STRING", kKwOCTET);
      }
      return ParseConstraint(s, 1, base);
    case kKwOBJECT:
      if (named) return s.SetType(text.c_str(), 1);
      Advance();
      if (code_ == kKwIDENTIFIER) return s.SetType("OBJECT IDENTIFIER", kKwOBJECT);
      Error(19, Line(), "IDENTIFIER");
      return false;
    case kKwBITS:
      // BITS is a construct of the language, like INTEGER: no module
      // exports it, so it is never imported.
      s.SetType(text.c_str(), ownCode);
      return ParseNamedNumbers(s) && ParseConstraint(s, 0, base);
    case kKwOpaque:
    case kKwGauge:
    case kKwCounter:
    case kKwGauge32:
    case kKwIpAddress:
    case kKwCounter32:
    case kKwTimeTicks:
    case kKwCounter64:
    case kKwInteger32:
    case kKwUnsigned32:
    case kKwNetworkAddress:
      if (!sym && !ReportNotImported(false, text, Line())) return false;
      [[fallthrough]];
    case kKwINTEGER:
    case kKwUInteger32:
      s.SetType(text.c_str(), ownCode);
      return ParseNamedNumbers(s) && ParseConstraint(s, base == kKwOpaque ? 1 : 0, base);
    case kKwSEQUENCE: {
      if (named) {
        s.SetType(text.c_str(), 1);
        return true;
      }
      Advance();
      if (code_ != kKwOF) return Error(19, Line(), "OF") && false;
      Advance();
      std::string entry = TokText();
      s.SetType(("SEQUENCE OF " + entry).c_str(), kKwSEQUENCE);
      s.SetElementType(entry.c_str());
      referencedSequences_.push_back(entry);
      return true;
    }
    default:
      break;
  }
  s.SetType(text.c_str(), ownCode);
  if (named) return ParseNamedNumbers(s) && ParseConstraint(s, base == kKwOCTET ? 1 : 0, base);
  if (std::find(referencedSequences_.begin(), referencedSequences_.end(), text) != referencedSequences_.end())
    return true;
  // A type may be defined after its use (ASN.1 puts no order on
  // definitions): the name is looked up once more when the module ends, and
  // a name that is still unknown then is error 23 (in builder mode a
  // placeholder type).
  s.SetForward(true);
  ++forwardTypes_;
  return ParseNamedNumbers(s) && ParseConstraint(s, 2, base);
}

bool CParser::ParseSequence(int &status) {
  CMibModule *m = CurModule();
  if (!m) return false;
  std::string name = lastIdent_;
  CheckInitialCase(false, &name, lastIdentLine_);
  Advance();
  // "T ::= SEQUENCE OF X" and the like: the module fails, and says where.
  if (code_ != kTokLBrace) {
    Error(19, Line(), "{");
    return false;
  }
  auto seq = std::make_unique<CSequence>();
  seq->name = name;
  seq->line = Line();
  seq->module = m;
  Advance();
  for (;;) {
    if (code_ == kTokEof) {
      Error(18, Line());
      return false;
    }
    if (code_ == kTokRBrace) {
      m->sequences.Add(std::move(seq));
      return true;
    }
    auto entry = std::make_unique<CSequenceEntry>();
    entry->name = TokText();
    entry->line = Line();
    if (!ParseSyntax(status)) return false;
    TakeSyntax(entry->syntax, entry->baseSyntax);
    if (entry->syntax && (!entry->syntax->NamedNumbers().empty() || !entry->syntax->Ranges().empty()))
      if (!Warning(30, Line(), name.c_str(), entry->name->c_str())) return false;
    seq->entries.push_back(std::move(entry));
    Advance();
    if (code_ == kTokComma) {
      Advance();
    } else if (code_ != kTokRBrace && code_ != kTokEof) {
      if (!Error(19, Line(), ", or }")) return false;
    }
  }
}

bool CParser::ParseChoice() {
  if (!SkipTo(kTokRBrace)) {
    Error(18, Line());
    return false;
  }
  return true;
}

bool CParser::ParseTypeAssignment(int &status) {
  int32_t line = lastIdentLine_;
  int32_t keywordLine = Line();
  Advance();
  if (code_ == kKwMACRO)
    return ParseMacroDefinition(typeAssignmentMode_ == 1 ? "TEXTUAL-CONVENTION" : lastIdent_);
  PushBack();
  CMibModule *m = CurModule();
  if (!m) return false;
  std::string name = lastIdent_;
  CheckInitialCase(false, &name, line);
  CSymTabNode *entry = m->symbols.FindSymbol(name);
  if (entry) {
    if (!Warning(12, line, name.c_str())) return false;
  } else {
    auto created = std::make_unique<CSymTabNode>();
    created->module = m;
    created->line = line;
    created->name = name;
    entry = created.get();
    m->symbols.Add(std::move(created));
  }
  entry->name = name;
  if (typeAssignmentMode_ == 1) {
    CSymTabNode *tc = m->symbols.FindSymbol("TEXTUAL-CONVENTION");
    if (!tc && !ReportNotImported(true, "TEXTUAL-CONVENTION", keywordLine)) return false;
    entry->textualConvention = true;
    Advance();
    if (code_ == kKwDISPLAY_HINT) {
      if (!ReadString(entry->displayHint)) return false;
      Advance();
    }
    if (code_ != kKwSTATUS && !Error(19, Line(), "STATUS")) return false;
    if (!ParseStatusValue(entry->status)) return false;
    Advance();
    if (code_ != kKwDESCRIPTION && !Error(19, Line(), "DESCRIPTION")) return false;
    if (!ReadString(entry->description)) return false;
    Advance();
    if (code_ == kKwREFERENCE) {
      if (!ReadString(entry->reference)) return false;
      Advance();
    }
    if (code_ != kKwSYNTAX && !Error(19, Line(), "SYNTAX")) return false;
  }
  if (Text c = TakeComment()) entry->comment = c;
  if (!ParseSyntax(status)) return false;
  TakeSyntax(entry->syntax, entry->baseSyntax);
  entry->declaredOnly = false;
  return true;
}

bool CParser::ParseBaseTypeDefinition(int32_t keyword) {
  int32_t line = Line();
  std::string text = TokText();
  int status = 0;
  struct Scope {
    bool &flag;
    explicit Scope(bool &f) : flag(f) { flag = true; }
    ~Scope() { flag = false; }
  } scope(baseTypeDefinition_);
  Advance();
  if (code_ != kTokAssign && !Error(20, Line(), "::=", TokText().c_str())) return false;
  Advance();
  bool ok = true;
  if (code_ == kTokLBracket) {
    if (!SkipTo(kTokRBracket)) {
      Error(18, Line());
      return false;
    }
    Advance();
    if (TokText() != "IMPLICIT") PushBack();
    ok = ParseSyntax(status);
  } else if (code_ == kKwCHOICE) {
    ok = ParseChoice();
  } else if (code_ == kKwTEXTUAL_CONVENTION) {
    if (!SkipTo(kKwSYNTAX)) {
      Error(18, Line());
      return false;
    }
    ok = ParseSyntax(status);
  } else {
    PushBack();
    ok = ParseSyntax(status);
  }
  currentSyntax_.reset();
  resolvedSyntax_.reset();
  if (!ok) return false;
  if (IsBaseModuleItem(moduleName_, keyword)) return DeclareSymbol(text, TakeComment());
  return Warning(23, line, text.c_str());
}

bool CParser::ParseDefVal(DefValTarget &target) {
  if (!target.syntax && !target.untyped) {
    if (!Error(48, Line())) return false;
    if (!SkipTo(kTokRBrace)) return false;
    Advance();
    return true;
  }
  target.result = std::make_unique<CDefVal>();
  CDefVal &dv = *target.result;
  Advance();
  if (code_ != kTokLBrace && !Error(20, Line(), "{", TokText().c_str())) return false;
  Advance();
  if (code_ == kTokNumber || code_ == kTokMinus) {
    PushBack();
    std::string first = TokText();
    CNumber number;
    bool parsed = ParseNumber(number);
    // A number with a fraction or more dots (1.5, 1.3.6) is no integer
    // default: it is refused rather than stored as the digits before its first dot.
    if (parsed && code_ == kTokNumber && TokText().find('.') != std::string::npos) {
      first = (number.negative ? "-" : "") + TokText();
      parsed = false;
    }
    if (parsed) {
      if (!CheckNumber(number, INT64_MIN, UINT64_MAX)) return false;
      // The full value is kept: defaults of 2^31 and above keep their value.
      if (number.negative) {
        dv.AddNumber(number.value);
      } else {
        dv.AddValue(std::to_string(number.magnitude).c_str());
      }
      dv.SetKind(number.kind);
    } else {
      if (!Error(47, Line(), first.c_str())) return false;
      SkipTo(kTokRBrace);
      PushBack();
    }
  } else if (code_ == kTokString) {
    dv.AddValue(token_->stringValue.c_str());
    dv.SetKind(kDvString);
  } else if (code_ == kTokLBrace && !target.syntax) {
    // Without a type: numbers make an OBJECT IDENTIFIER value, names alone
    // the named bits of a BITS value.
    std::vector<std::pair<std::string, bool>> parts;
    size_t length = 0;
    for (;;) {
      Advance();
      if (code_ == kTokRBrace || code_ == kTokEof) break;
      parts.emplace_back(TokText(), code_ == kTokNumber);
      length += parts.back().first.size() + 1;
      if (length > 1024) {
        Error(4, Line());
        return false;
      }
    }
    bool oid = false;
    for (const auto &part : parts) oid = oid || part.second;
    std::string joined;
    for (const auto &part : parts) {
      if (oid && !joined.empty()) joined += '.';
      joined += part.first;
    }
    dv.AddValue(joined.c_str());
    dv.SetKind(oid ? kDvOid : kDvName);
  } else if (code_ == kTokLBrace) {
    std::string joined;
    bool oid = target.syntax->Code() == kKwOBJECT;
    for (;;) {
      Advance();
      if (code_ == kTokRBrace || code_ == kTokEof) break;
      if (oid && !joined.empty()) joined += '.';
      joined += TokText();
      if (joined.size() > 1023) {
        Error(4, Line());
        return false;
      }
    }
    dv.AddValue(joined.c_str());
    dv.SetKind(oid ? kDvOid : kDvName);
  } else if (code_ == kTokApostrophe) {
    std::string joined;
    for (;;) {
      Advance();
      if (code_ == kTokApostrophe || code_ == kTokEof) break;
      joined += TokText();
      if (joined.size() > 1023) {
        Error(4, Line());
        return false;
      }
    }
    Advance();
    std::string suffix = TokText();
    char letter =
        suffix.empty() ? 0 : static_cast<char>(kx::AsciiToLower(static_cast<unsigned char>(suffix[0])));
    dv.AddValue(joined.c_str());
    if (letter == 'b') {
      dv.SetKind(kDvBinary);
    } else if (letter == 'h') {
      dv.SetKind(kDvHex);
    } else if (!Error(47, Line(), suffix.c_str())) {
      return false;
    }
  } else if (code_ == kTokRBrace || code_ == kTokEof) {
    PushBack();
  } else {
    dv.AddValue(TokText().c_str());
    dv.SetKind(kDvName);
  }
  Advance();
  if (code_ == kTokEof) {
    Error(18, Line());
    return false;
  }
  if (code_ != kTokRBrace && !Error(19, Line(), "}")) return false;
  Advance();
  dv.SetLine(Line());
  return !target.syntax || CheckDefVal(dv, *target.syntax, target.objectName, target.typeName);
}

// The DEFVAL checks against the type. A type not defined yet is checked when
// the module ends and the type is known.
bool CParser::CheckDefVal(const CDefVal &dv, const CSyntax &syntax, const char *objectName,
                          const char *typeName) {
  if (syntax.Forward()) return true;
  // A label that the enumeration does not hold: the default is kept as
  // written (the object stays in the module), and reported: error 49 in
  // strict mode, warning 20 otherwise.
  if (dv.Kind() == kDvName && dv.ValueCount() == 1 && syntax.Code() == kKwINTEGER &&
      !syntax.NamedNumbers().empty() && !options_.Builder()) {
    const std::string label = dv.Value(0);
    // A label written with an uppercase initial was stored with a lowercase
    // one (warning 6); a default that repeats the label as written names it,
    // and is told of the same way.
    std::string lowered = label;
    if (!lowered.empty() && lowered[0] >= 'A' && lowered[0] <= 'Z')
      lowered[0] = static_cast<char>(lowered[0] + 32);
    bool known = false, knownLowered = false;
    for (const auto &e : syntax.NamedNumbers()) {
      if (!e.Name()) continue;
      if (*e.Name() == label) known = true;
      if (*e.Name() == lowered) knownLowered = true;
    }
    if (!known && knownLowered) {
      if (!Warning(6, dv.Line(), label.c_str())) return false;
      known = true;
    }
    if (!known) {
      if (options_.Strict()) return Error(49, dv.Line(), objectName ? objectName : "<unknown>");
      const Text &type = syntax.TypeName();
      return Warning(20, dv.Line(), label.c_str(), typeName ? typeName : (type ? type->c_str() : "INTEGER"));
    }
  }
  if (!options_.Strict()) return true;
  int32_t base = syntax.Code();
  int kind = dv.Kind();
  bool accepted = true;
  switch (base) {
    case kKwOCTET:
      accepted = kind == 4 || kind == 5 || kind == 6;
      break;
    case kKwOBJECT:
      accepted = kind == 7 || kind == 8;
      break;
    case kKwINTEGER:
      accepted = syntax.NamedNumbers().empty() ? (kind == 1 || kind == 5 || kind == 6) : kind == 8;
      break;
    case kKwGauge:
    case kKwGauge32:
    case kKwTimeTicks:
    case kKwUnsigned32:
      accepted = kind == 1 || kind == 5 || kind == 6;
      break;
    case kKwCounter:
    case kKwCounter32:
    case kKwCounter64:
      return Error(46, dv.Line());
    case kKwIpAddress:
    case kKwNetworkAddress:
      accepted = (kind == 1 && dv.ValueCount() > 0 && dv.Value(0)[0] == '0') || kind == 6;
      break;
    case kKwOpaque:
      accepted = kind == 6;
      break;
    case kKwBITS:
      accepted = kind == 8;
      break;
    default:
      break;
  }
  if (accepted) return true;
  return Error(49, dv.Line(), objectName ? objectName : "<unknown>");
}

// One syntax that named a type before the module defined it: once the type
// is known it becomes a named type (code 1) whose base is the type's own
// resolved syntax, as if it had been defined first. True when resolved.
bool CParser::ResolveForwardType(CSyntax *syntax, std::unique_ptr<CSyntax> &base) {
  if (!syntax || !syntax->Forward() || !syntax->TypeName()) return false;
  CMibModule *m = CurModule();
  const CSymTabNode *sym = m ? m->symbols.FindSymbol(*syntax->TypeName()) : nullptr;
  // A type whose own definition still waits is taken in a later round.
  if (!sym || sym->declaredOnly || !sym->syntax || sym->syntax->Forward()) return false;
  const CSyntax &resolved = sym->baseSyntax ? *sym->baseSyntax : *sym->syntax;
  base = std::make_unique<CSyntax>(resolved);
  syntax->SetType(syntax->TypeName()->c_str(), 1);
  syntax->SetForward(false);
  --forwardTypes_;
  return true;
}

namespace {

// Calls visit(syntax, base syntax, DEFVAL or null, owner's name) for every
// syntax clause of the module's own SEQUENCE entries and OID-tree constructs
// (objects, compliance refinements, capability variations); false as soon as
// a visit answers false.
// A definition that a later one of the same OID replaced is out of the tree
// (the database keeps the later one) but is still the module's text: its
// clauses are visited too, so that an undefined type in it is reported.
template <typename Visit>
bool VisitModuleSyntaxClauses(CMibModule &m, Visit visit) {
  for (const auto &seq : m.sequences.All())
    for (const auto &entry : seq->entries)
      if (!visit(entry->syntax.get(), entry->baseSyntax, nullptr, entry->name)) return false;
  std::vector<CSmiNode *> nodes;
  for (CSmiNode *n = m.firstNode; n; n = NextNode(n)) nodes.push_back(n);
  for (const auto &owned : m.AdoptedNodes()) {
    CSmiNode *n = owned.get();
    const CSmiNode *by = n->supersededBy;
    if (by && n->kind != kNodePlain &&
        std::find(by->sameOid.begin(), by->sameOid.end(), n) == by->sameOid.end())
      nodes.push_back(n);
  }
  for (CSmiNode *n : nodes) {
    if (n->module != &m) continue;
    if (n->kind == kNodeObjectType) {
      auto *o = static_cast<CObjectType *>(n);
      if (!visit(o->syntax.get(), o->baseSyntax, o->defVal.get(), o->name)) return false;
    } else if (n->kind == kNodeModuleCompliance) {
      for (auto &mc : static_cast<CModuleCompliance *>(n)->modules)
        for (auto &item : mc.items)
          if (!visit(item.syntax.get(), item.baseSyntax, nullptr, item.name) ||
              !visit(item.writeSyntax.get(), item.baseWriteSyntax, nullptr, item.name))
            return false;
    } else if (n->kind == kNodeAgentCapabilities) {
      for (auto &ac : static_cast<CAgentCapabilities *>(n)->modules)
        for (auto &v : ac.variations)
          if (!visit(v.syntax.get(), v.baseSyntax, v.defVal.get(), v.name) ||
              !visit(v.writeSyntax.get(), v.baseWriteSyntax, nullptr, v.name))
            return false;
    }
  }
  return true;
}

}  // namespace

bool CParser::ResolveForwardTypes() {
  if (forwardTypes_ <= 0) return true;
  CMibModule *m = CurModule();
  if (!m) return true;
  // Types defined on types defined later: resolved in rounds, so that a chain
  // written in any order ends at its built-in type.
  for (bool progress = true; progress && forwardTypes_ > 0;) {
    progress = false;
    for (const auto &sym : m->symbols.All())
      if (sym->module == m && ResolveForwardType(sym->syntax.get(), sym->baseSyntax)) progress = true;
  }
  // Then the clauses that use them; a DEFVAL is checked once its type is known.
  bool ok = VisitModuleSyntaxClauses(
      *m, [&](CSyntax *syntax, std::unique_ptr<CSyntax> &base, const CDefVal *dv, const Text &owner) {
        if (!ResolveForwardType(syntax, base) || !dv) return true;
        return CheckDefVal(*dv, base ? *base : *syntax, owner ? owner->c_str() : nullptr,
                           syntax->TypeName()->c_str());
      });
  if (!ok) return false;
  if (forwardTypes_ <= 0) return true;
  if (options_.Builder()) {
    // The names no definition answered become placeholder types of the
    // module (OCTET STRING), each sent to the builder once, and every clause
    // that named one resolves to it.
    std::vector<std::pair<std::string, int32_t>> missing;
    auto note = [&](const CSyntax *syntax) {
      if (!syntax || !syntax->Forward() || !syntax->TypeName()) return;
      for (const auto &known : missing)
        if (known.first == *syntax->TypeName()) return;
      missing.emplace_back(*syntax->TypeName(), syntax->Line());
    };
    for (const auto &sym : m->symbols.All())
      if (sym->module == m) note(sym->syntax.get());
    VisitModuleSyntaxClauses(*m, [&](CSyntax *syntax, std::unique_ptr<CSyntax> &, const CDefVal *, const Text &) {
      note(syntax);
      return true;
    });
    for (const auto &[name, line] : missing) {
      if (m->symbols.FindSymbol(name)) continue;
      auto placeholder = std::make_unique<CSymTabNode>();
      placeholder->name = name;
      placeholder->module = m;
      placeholder->line = line;
      placeholder->syntax = std::make_unique<CSyntax>();
      placeholder->syntax->SetType("OCTET STRING", kKwOCTET);
      m->symbols.Add(std::move(placeholder));
      SendTypeAssignmentRecord(name, options_.editorThread);
    }
    for (bool progress = true; progress && forwardTypes_ > 0;) {
      progress = false;
      for (const auto &sym : m->symbols.All())
        if (sym->module == m && ResolveForwardType(sym->syntax.get(), sym->baseSyntax)) progress = true;
    }
    VisitModuleSyntaxClauses(*m, [&](CSyntax *syntax, std::unique_ptr<CSyntax> &base, const CDefVal *,
                                     const Text &) {
      ResolveForwardType(syntax, base);
      return true;
    });
    forwardTypes_ = 0;
    return true;
  }
  // What is left names no type of the module: error 23 at each clause, in line order.
  std::vector<const CSyntax *> left;
  for (const auto &sym : m->symbols.All())
    if (sym->module == m && sym->syntax && sym->syntax->Forward()) left.push_back(sym->syntax.get());
  VisitModuleSyntaxClauses(*m, [&](CSyntax *syntax, std::unique_ptr<CSyntax> &, const CDefVal *, const Text &) {
    if (syntax && syntax->Forward()) left.push_back(syntax);
    return true;
  });
  std::stable_sort(left.begin(), left.end(),
                   [](const CSyntax *a, const CSyntax *b) { return a->Line() < b->Line(); });
  forwardTypes_ = 0;
  for (const CSyntax *syntax : left)
    if (!Error(23, syntax->Line(), syntax->TypeName() ? syntax->TypeName()->c_str() : "")) return false;
  return true;
}

}  // namespace anvil
