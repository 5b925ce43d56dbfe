// The parser frame: tokens, reports, the top level of a file and of a module
// (module header, DEFINITIONS, END) and the module-level dispatch.
#include "parser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "check_arbor.h"
#include "messages.h"
#include "smidb/smidb_format.h"

namespace anvil {
namespace {
int g_nestingLevel = 0;

bool ReadWholeFileChecksum(const std::string &path, uint32_t &crc) {
  // A regular file only, opened without waiting (see CSourceFileBuffer::Open).
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  uLong c = crc32(0L, Z_NULL, 0);
  unsigned char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    c = crc32(c, buf, static_cast<uInt>(n));
  }
  close(fd);
  crc = static_cast<uint32_t>(c);
  return true;
}
}  // namespace

CParser::CParser() {
  ++g_nestingLevel;
}

CParser::~CParser() {
  Reset();
  --g_nestingLevel;
}

bool CParser::Init(int &, CParser *parent) {
  scanner_.SetSource(&buffer_);
  scanner_.SetKeywordTable(&keywords_);
  checker_ = std::make_unique<CCheckArbor>();
  parent_ = parent;
  return true;
}

void CParser::ApplyOptions(const CStartupOptions &options) {
  options_ = options;
  if (checker_) checker_->SetOptions(options);
  scanner_.SetStrictComments(options.strictComments);
  scanner_.SetKeepComments(options.keepComments);
}

bool CParser::Open(const std::string &path, int &) {
  if (path.empty()) return false;
  token_ = nullptr;
  code_ = 0;
  return buffer_.Open(path);
}

void CParser::PrepareForFile() {
  code_ = 0;
  token_ = nullptr;
  currentSyntax_.reset();
  resolvedSyntax_.reset();
  pushback_ = false;
  insideModule_ = false;
  typeAssignmentMode_ = 1;
  continue_ = true;
  placeholderCounter_ = 1;
  pending_.clear();
  referencedSequences_.clear();
  forwardTypes_ = 0;
  moduleNames_.clear();
  modulesBegun_ = 0;
  scanner_.comments.Clear();
}

void CParser::Reset() {
  pending_.clear();
  referencedSequences_.clear();
  moduleName_.clear();
  descriptor_.reset();
  buffer_.Close();
}

void CParser::Advance() {
  if (pushback_ && token_) {
    pushback_ = false;
    return;
  }
  pushback_ = false;
  token_ = scanner_.NextToken();
  code_ = token_->code;
}

bool CParser::SkipTo(int32_t code) {
  if (token_ && code_ == code) return true;
  for (;;) {
    Advance();
    if (code_ == code) return true;
    if (code_ == kTokEof) return false;
  }
}

bool CParser::SkipToModuleEnd() {
  bool inMacro = false;
  for (;;) {
    Advance();
    if (code_ == kTokEof) return false;
    if (code_ == kKwMACRO) inMacro = true;
    if (code_ == kKwEND) {
      if (!inMacro) return true;
      inMacro = false;
    }
  }
}

bool CParser::SeekDefinitions() {
  bool first = true;
  for (;;) {
    Advance();
    if (code_ == kKwDEFINITIONS) return true;
    if (code_ == kTokEof) {
      if (first) return true;
      Error(14, Line());
      return false;
    }
    first = false;
    // Any token may stand before DEFINITIONS; a cut name is reported once it names a module.
    RememberIdentifier(false);
  }
}

// Keeps the current token's text as the last identifier, cut to 1023 characters;
// with report, error 4 tells of the cut. False when the report stops the parse.
bool CParser::RememberIdentifier(bool report) {
  lastIdent_ = TokText();
  lastIdentLine_ = Line();
  lastIdentCut_ = lastIdent_.size() > kMaxIdentifier;
  if (!lastIdentCut_) return true;
  lastIdent_.resize(kMaxIdentifier);
  return !report || Error(4, lastIdentLine_);
}

bool CParser::CheckInitialCase(bool lower, std::string *text, int32_t line) {
  std::string *t = text ? text : &lastIdent_;
  if (line < 0) line = text ? Line() : lastIdentLine_;
  if (t->empty()) return true;
  char &c = (*t)[0];
  if (lower && c >= 'A' && c <= 'Z') {
    Warning(6, line, t->c_str());
    c = static_cast<char>(c + 32);
  } else if (!lower && c >= 'a' && c <= 'z') {
    Warning(7, line, t->c_str());
    c = static_cast<char>(c - 32);
  }
  return true;
}

bool CParser::Error(int number, int32_t line, const char *arg1, const char *arg2) {
  // A hidden error still counts: the module failed whether or not its
  // messages are shown, and must not be saved as compiled.
  return ReportError(number, buffer_.Path().c_str(), line < 0 ? Line() : line, arg1, arg2,
                     (options_.messagesShown & kShowErrors) != 0);
}

bool CParser::Warning(int number, int32_t line, const char *arg1, const char *arg2) {
  if (!(options_.messagesShown & kShowWarnings)) return true;
  return ReportWarning(number, buffer_.Path().c_str(), line < 0 ? Line() : line, arg1, arg2, true);
}

bool CParser::Info(int number, int32_t line, const char *arg1, const char *arg2) {
  if (!(options_.messagesShown & kShowInfos)) return true;
  return ReportInfo(number, buffer_.Path().c_str(), line < 0 ? Line() : line, arg1, arg2, true);
}

// Reports the scanner's error of the current token once: a clause that gave up
// on the token has reported it already when the file's parse ends with it.
void CParser::ReportScannerError() {
  if (token_ && (code_ == kTokError || code_ == kTokBinary) && token_->errorNumber != 0) {
    std::string text = TokText();
    int number = token_->errorNumber;
    token_->errorNumber = 0;
    Error(number, Line(), text.c_str());
  }
}

CMibModule *CParser::CurModule() const {
  return CModuleList::Instance().Find(moduleName_);
}

Text CParser::TakeComment() {
  if (scanner_.comments.Empty()) return std::nullopt;
  Text t = scanner_.comments.Str();
  scanner_.comments.Clear();
  return t;
}

bool CParser::DeclareSymbol(const std::string &name, Text comment) {
  CMibModule *m = CurModule();
  if (!m) return false;
  auto s = std::make_unique<CSymTabNode>();
  s->name = name;
  s->declaredOnly = true;
  s->module = m;
  s->line = Line();
  s->comment = std::move(comment);
  m->symbols.Add(std::move(s));
  return true;
}

// Stores the file's checksum in every module record that this file defined.
// A parser that stops before the end of the text (that of an imported module
// stops at its END) takes the checksum of the whole text it holds: the file
// may be gone or hold another text by now.
bool CParser::MarkChecksums() {
  uint32_t reg = CSourceFileBuffer::GetChecksum(buffer_.Path());
  uint32_t crc = ~reg;
  if (reg == 0 && !buffer_.TextChecksum(crc)) ReadWholeFileChecksum(buffer_.Path(), crc);
  for (const auto &name : moduleNames_)
    if (CMibModule *m = CModuleList::Instance().Find(name)) m->checksum = crc;
  return true;
}

bool CParser::ParseFile(int &status) {
  for (int restarts = 0;; ++restarts) {
    LogMessage(kOutFile, "\nFile: \"%s\". Nesting level %d", buffer_.Path().c_str(), g_nestingLevel);
    bool result = ModuleHeader(status);
    if (result && status == kStatusSkipped) {
      MarkChecksums();
      continue_ = false;
    }
    if (result && status == kStatusReparse && restarts < 2) {
      PrepareForFile();
      status = 0;
      continue;
    }
    bool atEof = false;
    while (result && continue_) {
      if (token_ && code_ == kTokEof && !pushback_) {
        atEof = true;
        break;
      }
      result = Dispatch(status);
    }
    if (atEof) {
      if (insideModule_) {
        Error(26, Line());
        result = false;
      } else {
        MarkChecksums();
        result = true;
      }
    } else if (result && !continue_) {
      MarkChecksums();
    }
    if (!result) ReportScannerError();
    LogMessage(kOutSummary, "\n%d source lines.", buffer_.CurrentLine());
    return result;
  }
}

bool CParser::Dispatch(int &status) {
  Advance();
  switch (code_) {
    case kTokEof:
      return true;
    case kTokIdentifier:
      return RememberIdentifier(true);
    case kTokError:
    case kTokBinary: {
      std::string text = TokText();
      return Error(1, Line(), text.c_str());
    }
    case kTokAssign: {
      Advance();
      int32_t next = code_;
      PushBack();
      if (next == kKwSEQUENCE || next == kKwCHOICE || next == kKwTEXTUAL_CONVENTION) return true;
      typeAssignmentMode_ = 0;
      bool r = ParseTypeAssignment(status);
      typeAssignmentMode_ = 1;
      return r;
    }
    case kKwEND:
      return EndOperation(status);
    case kKwSMI: {
      Advance();
      std::string name = TokText();
      return DeclareSymbol(name, TakeComment());
    }
    case kKwMACRO:
      return ParseMacroDefinition(lastIdent_);
    case kKwOBJECT:
      return ObjectIdentifierAssignment(status);
    case kKwCHOICE:
      if (CMibModule *m = CurModule(); m != nullptr && !lastIdent_.empty()) m->choiceTypes.insert(lastIdent_);
      return ParseChoice();
    case kKwSEQUENCE:
      return ParseSequence(status);
    case kKwTRAP_TYPE:
      return TrapType(status);
    case kKwOBJECT_TYPE:
      return ObjectType(status);
    case kKwOBJECT_GROUP:
      return ObjectGroup(status, false);
    case kKwMODULE_IDENTITY:
      return ModuleIdentity(status);
    case kKwOBJECT_IDENTITY:
      return ObjectIdentity(status);
    case kKwNOTIFICATION_TYPE:
      return NotificationType(status);
    case kKwMODULE_COMPLIANCE:
      return ModuleCompliance(status);
    case kKwNOTIFICATION_GROUP:
      return ObjectGroup(status, true);
    case kKwAGENT_CAPABILITIES:
      return AgentCapabilities(status);
    case kKwTEXTUAL_CONVENTION:
      return ParseTypeAssignment(status);
    case kKwGauge:
    case kKwOpaque:
    case kKwCounter:
    case kKwGauge32:
    case kKwIpAddress:
    case kKwCounter32:
    case kKwTimeTicks:
    case kKwCounter64:
    case kKwInteger32:
    case kKwUnsigned32:
    case kKwNetworkAddress:
      return ParseBaseTypeDefinition(code_);
    default: {
      bool r = Error(2, Line());
      RememberIdentifier(false);
      return r;
    }
  }
}

bool CParser::ModuleHeader(int &status) {
  if (!SeekDefinitions()) return false;
  if (code_ == kTokEof) {
    if (modulesBegun_ == 0) Warning(22, Line());
    return true;
  }
  moduleNames_.insert(lastIdent_);
  if (!Definitions(status)) return false;
  if (status == kStatusSkipped || status == kStatusReparse) return true;
  if (options_.skipCompiled && topLevel_) {
    CMibModule *m = CurModule();
    struct stat db {
    }, src{};
    if (m && m->databasePath && m->sourcePath && stat(m->databasePath->c_str(), &db) == 0 &&
        stat(m->sourcePath->c_str(), &src) == 0 && db.st_mtime >= src.st_mtime) {
      Info(3, Line(), moduleName_.c_str());
      // Not compiled here, so not failed either: a later module of the same
      // run that imports it reads it again as its import.
      m->attempted = false;
      insideModule_ = false;
      continue_ = false;
      status = kStatusSkipped;
      return true;
    }
  }
  return ParseImports(status);
}

// A module name as modules spell it: a letter, then letters, digits,
// hyphens and (in loosely written modules) underscores.
bool CParser::IsModuleIdentifier(const std::string &name) {
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (name.empty() || !letter(name[0])) return false;
  for (char c : name)
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '-' && c != '_') return false;
  return true;
}

bool CParser::Definitions(int &status) {
  if (insideModule_) {
    Error(26, Line());
    return false;
  }
  int32_t line = Line();
  if (lastIdentCut_ && !Error(4, lastIdentLine_)) return false;
  // The name becomes a database file name and a registration key: anything
  // but an identifier (a path, "..", punctuation) is refused here.
  if (!IsModuleIdentifier(lastIdent_)) {
    Error(20, lastIdentLine_, "module name", lastIdent_.c_str());
    return false;
  }
  CheckInitialCase(false, nullptr, -1);
  Advance();
  if (code_ != kTokAssign) {
    if (!Error(19, Line(), "::=")) return false;
    if (!SkipTo(kKwBEGIN)) return false;
    PushBack();
  }
  Advance();
  if (code_ != kKwBEGIN) {
    Error(22, Line());
    return false;
  }
  moduleName_ = lastIdent_;
  insideModule_ = true;
  forwardTypes_ = 0;
  notImportedWarned_.clear();
  CModuleList &list = CModuleList::Instance();
  if (options_.batch && topLevel_) {
    CMibModule *m = list.Find(moduleName_);
    if (m && (m->loaded || m->attempted)) {
      LogMessage(kOutSummary, "\n%s already loaded%s.", moduleName_.c_str(), m->loaded ? "" : " (Failed)");
      if (!SkipToModuleEnd()) {
        Error(18, Line());
        return false;
      }
      bool wasLoaded = m->loaded;
      insideModule_ = false;
      m->loaded = wasLoaded;
      status = kStatusSkipped;
      // A module that failed as an earlier file's import fails its own file
      // too: it was not compiled, whatever this file would say.
      if (!wasLoaded) return false;
      // Its file was named for this run: an earlier file's import loaded it,
      // and it is saved and registered as a module of the run.
      m->compiledTopLevel = true;
      return true;
    }
  }
  // Only a file's first module is read from its registered source: the
  // parser can leave a file only before anything in it was compiled. A later
  // module of the file is compiled from the file, as were those before it.
  if (options_.useRegisteredSources && !nestedImport_ && modulesBegun_ == 0) {
    CMibModule *m = list.Find(moduleName_);
    std::string here;
    if (!ResolvedPath(buffer_.Path(), here)) here = buffer_.Path();
    if (m && m->sourcePath && *m->sourcePath != here && !m->alias) {
      Info(6, Line(), moduleName_.c_str(), m->sourcePath->c_str());
      std::string path = *m->sourcePath;
      insideModule_ = false;
      if (!Open(path, status)) return false;
      status = kStatusReparse;
      return true;
    }
  }
  auto record = std::make_unique<CMibModule>(moduleName_);
  record->SetSourcePath(buffer_.Path());
  record->line = line;
  record->attempted = true;
  int mode = 4;
  CMibModule *m = list.AddModule(std::move(record), mode);
  if ((mode & 1) || !m) {
    Error(51, line, moduleName_.c_str());
    insideModule_ = false;
    return false;
  }
  m->attempted = true;
  m->symbols = CSymTab();
  m->choiceTypes.clear();
  if (Text c = TakeComment()) m->firstComment = c;
  ++modulesBegun_;
  errorsAtModuleStart_ = Messages().errors;
  return true;
}

bool CParser::EndOperation(int &status) {
  insideModule_ = false;
  CMibModule *m = CurModule();
  if (!m) return false;
  if (topLevel_) m->compiledTopLevel = true;
  // In builder mode the nodes without a known parent are placed under 8
  // first, so that the syntax clauses resolved next include theirs: a type
  // only such a node names still becomes a placeholder type, and a type
  // defined later resolves for them as for any other node.
  const bool placeFirst = topLevel_ && options_.Builder();
  const bool placed = placeFirst && ResolvePending();
  if (!ResolveForwardTypes()) return false;
  // Strict mode refuses an imported module whose node names a parent it
  // never defines, as it refuses the module compiled at top level.
  if (nestedImport_ && options_.Strict() && !ResolvePending()) return false;
  // An imported module is judged by its own errors: the run's count also
  // holds those of the file that imports it, made before the import.
  if (hasDriver_ && Messages().errors == (nestedImport_ ? errorsAtModuleStart_ : 0)) m->loaded = true;
  if (nestedImport_) {
    continue_ = false;
    return true;
  }
  if (topLevel_) {
    if (!(placeFirst ? placed : ResolvePending())) return false;
    if (checker_->Bind(this, m)) {
      if (!checker_->CheckTypes()) return false;
      if (!checker_->Run()) return false;
    }
  }
  if (Messages().errors != 0 || !hasDriver_) m->loaded = false;
  if (Text c = TakeComment()) m->lastComment = c;
  return ModuleHeader(status);
}

}  // namespace anvil
