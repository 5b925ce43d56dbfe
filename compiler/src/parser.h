// The SMI parser: a keyword-driven recursive-descent parser that fills the
// construct model, symbol tables and OID trees of the modules it reads.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "module.h"
#include "oid_tree.h"
#include "options.h"
#include "scanner.h"
#include "smi_node.h"
#include "source_buffer.h"
#include "syntax.h"

namespace anvil {

class CCheckArbor;

// Status values with a meaning of their own.
inline constexpr int kStatusSkipped = 4096;  // module already loaded, skipped
inline constexpr int kStatusReparse = 4097;  // switched to the registered source file

// A number as ParseNumber reads it: decimal, or a binary or hexadecimal string,
// with an optional minus.
struct CNumber {
  int64_t value = 0;  // from 2^63 up, the bit pattern of the unsigned value
  int kind = 0;       // kDvInteger, kDvBinary or kDvHex
  bool negative = false;
  uint64_t magnitude = 0;
  bool tooLarge = false;  // the magnitude does not fit into 64 bits
  bool reported = false;  // the scanner refused the number and its error was reported

  // True when the number was read and lies within [min, max].
  bool Within(int64_t min, uint64_t max) const;
};

struct CUnlinkedNode {
  CSmiNode *node = nullptr;
  std::string parentName;
  std::vector<std::string> arcs;
  bool namedParent = false;
};

// Where a DEFVAL goes and what it is checked against.
struct DefValTarget {
  const CSyntax *syntax = nullptr;
  const char *objectName = nullptr;
  const char *typeName = nullptr;  // the type as the SYNTAX clause names it, for messages
  // No type to read the value by (the object of a VARIATION that cannot be
  // looked up): the value is kept as written, unchecked.
  bool untyped = false;
  std::unique_ptr<CDefVal> result;
};

class CParser : public CMessageSink {
 public:
  CParser();
  ~CParser() override;
  CParser(const CParser &) = delete;
  CParser &operator=(const CParser &) = delete;

  bool Init(int &status, CParser *parent);
  void ApplyOptions(const CStartupOptions &options);
  bool Open(const std::string &path, int &status);
  void SetTopLevel() { topLevel_ = true; }
  void SetDriver(bool present) { hasDriver_ = present; }
  void PrepareForFile();
  bool ParseFile(int &status);
  bool ScanModules(bool withImports, int &status);
  void Reset();
  // True once the file in hand gave a module definition (compiled or skipped).
  bool FoundModule() const { return !moduleNames_.empty(); }

  CSourceFileBuffer &Buffer() { return buffer_; }
  const CStartupOptions &Options() const { return options_; }

  // Message sink: reports at the current file, filtered by the messages-shown set.
  bool Error(int number, int32_t line, const char *arg1 = nullptr, const char *arg2 = nullptr) override;
  bool Warning(int number, int32_t line, const char *arg1 = nullptr, const char *arg2 = nullptr) override;
  bool Info(int number, int32_t line, const char *arg1 = nullptr, const char *arg2 = nullptr) override;

 private:
  friend class CParserTestAccess;
  // Tokens.
  void Advance();
  void PushBack() { pushback_ = true; }
  int32_t Code() const { return code_; }
  std::string TokText() const { return token_ ? token_->Text() : std::string(); }
  bool SkipTo(int32_t code);
  bool SkipToModuleEnd();
  bool SeekDefinitions();
  bool RememberIdentifier(bool report);
  bool CheckInitialCase(bool lower, std::string *text, int32_t line);
  int32_t Line() const { return buffer_.CurrentLine(); }
  void ReportScannerError();
  CMibModule *CurModule() const;
  bool Replacing() const { return !nestedImport_; }
  Text TakeComment();

  // Module structure.
  bool ModuleHeader(int &status);
  bool Definitions(int &status);
  static bool IsModuleIdentifier(const std::string &name);
  bool EndOperation(int &status);
  bool Dispatch(int &status);
  bool MarkChecksums();
  bool DeclareSymbol(const std::string &name, Text comment);

  // Imports.
  bool ParseImports(int &status);
  bool ParseImportGroup(int &status);
  bool FromOperation(int &status);
  bool ImportModule(int &status, bool resolve);
  bool ImportBuiltInItems(const std::string &name);
  bool ResolveImports();
  bool FindModuleInFile(const std::string &name);
  bool CheckImportCycle(const std::string &name);
  bool CheckImportDepth();
  bool CopyTypeChain(CMibModule &importer, CMibModule &from, const std::string &typeName);
  bool CopyNodes(CMibModule &importer, CMibModule &from);
  bool ScanImports(int &status);

  // Types and values.
  bool ParseSyntax(int &status);
  bool ParseNamedNumbers(CSyntax &syntax);
  bool ParseConstraint(CSyntax &syntax, int mode, int32_t base);
  bool ParseNumber(CNumber &number);
  bool CheckNumber(const CNumber &number, int64_t min, uint64_t max);
  bool ParseSequence(int &status);
  bool ParseChoice();
  bool ParseTypeAssignment(int &status);
  bool ParseBaseTypeDefinition(int32_t keyword);
  bool ParseDefVal(DefValTarget &target);
  bool CheckDefVal(const CDefVal &dv, const CSyntax &syntax, const char *objectName, const char *typeName);
  bool TakeSyntax(std::unique_ptr<CSyntax> &syntax, std::unique_ptr<CSyntax> &base);
  bool ResolveForwardType(CSyntax *syntax, std::unique_ptr<CSyntax> &base);
  bool ResolveForwardTypes();

  // Macro constructs.
  bool MacroFrame(const char *keyword, bool &isMacroDefinition);
  bool ParseMacroDefinition(const std::string &keyword);
  bool ParseAccessValue(int32_t &value);
  bool ParseStatusValue(int32_t &value);
  bool ReadString(Text &value);
  bool ReadNameList(std::vector<std::string> &list, bool lowerCase);
  bool ExpectKeyword(int32_t code, const char *text, int number = 19);
  bool ReportNotImported(bool macro, const std::string &name, int32_t line);
  bool ObjectType(int &status);
  bool ParseIndex(CObjectType &object);
  bool TrapType(int &status);
  bool ModuleIdentity(int &status);
  bool ObjectIdentity(int &status);
  bool NotificationType(int &status);
  bool ObjectGroup(int &status, bool notifications);
  bool ModuleCompliance(int &status);
  bool ParseComplianceModule(CMCModule &module);
  bool AgentCapabilities(int &status);
  bool ParseSupports(CACModule &module, CAgentCapabilities &caps);
  bool ParseVariation(CACVariation &variation, CACModule &module, CAgentCapabilities &caps);
  bool FinishConstruct(std::unique_ptr<CSmiNode> node);

  // OID values and deferred linking.
  bool ParseOidValue(CSmiNode *node, int &status);
  bool ObjectIdentifierAssignment(int &status);
  bool AddUnlinked(CSmiNode *node, const std::string &parentName, const std::string &number, bool readRest);
  void RetryUnlinked();
  bool ResolvePending();
  bool IsRowOfTable(CSmiNode *node) const;

  CKeywordTable keywords_;
  CSourceFileBuffer buffer_;
  CTextScanner scanner_;
  CToken *token_ = nullptr;
  int32_t code_ = 0;
  bool pushback_ = false;
  int typeAssignmentMode_ = 1;
  // Set while a base type's own definition is read (Counter64 ::= ... INTEGER
  // (0..18446744073709551615)): only there may an INTEGER range pass 32 bits.
  bool baseTypeDefinition_ = false;
  bool topLevel_ = false;
  static constexpr size_t kMaxIdentifier = 1023;
  static constexpr int kMaxImportDepth = 100;
  std::string lastIdent_;
  int32_t lastIdentLine_ = 0;
  bool lastIdentCut_ = false;
  bool insideModule_ = false;
  bool continue_ = true;
  bool nestedImport_ = false;
  std::string moduleName_;
  CStartupOptions options_;
  std::unique_ptr<CImportDescriptor> descriptor_;
  std::unique_ptr<CSyntax> currentSyntax_, resolvedSyntax_;
  std::vector<std::string> referencedSequences_;
  int forwardTypes_ = 0;  // types of the module in hand named before their definition
  std::set<std::string> notImportedWarned_;  // names of the module in hand warned as not imported
  std::vector<std::unique_ptr<CUnlinkedNode>> pending_;
  uint32_t placeholderCounter_ = 1;
  std::set<std::string> moduleNames_;
  CParser *parent_ = nullptr;
  std::unique_ptr<CCheckArbor> checker_;
  int modulesBegun_ = 0;
  // The run's error count when the module being compiled began.
  int errorsAtModuleStart_ = 0;
  bool hasDriver_ = false;
};

// Sends a builder record to the visual module editor (no-op when it does not run).
void SendTypeAssignmentRecord(const std::string &name, uint32_t thread);
void SendUnlinkedRecord(uint32_t thread);

}  // namespace anvil
