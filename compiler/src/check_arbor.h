// Checks of a parsed module that the grammar cannot see: type syntaxes,
// conceptual tables, rows and SEQUENCE types, and the UTC times of the module identity.
#pragma once

#include <string>

#include "module.h"
#include "options.h"

namespace anvil {

class CParser;

class CCheckArbor {
 public:
  bool SetOptions(const CStartupOptions &options) {
    options_ = options;
    hasOptions_ = true;
    return true;
  }
  bool Bind(CMessageSink *sink, CMibModule *module);
  bool CheckTypes();
  bool Run();
  static bool IsUtcTime(const std::string &text);

 private:
  bool CheckSyntax(const CSyntax *syntax, const CSyntax *base);
  CSmiNode *CheckObject(CSmiNode *node);
  CSequence *FindRowSequence(CObjectType *table, CObjectType *&row);
  bool CheckTable(CObjectType *table);
  bool CheckSequences();
  bool Report(int number, int32_t line, const char *a = nullptr, const char *b = nullptr) {
    return sink_->Error(number, line, a, b);
  }

  CMessageSink *sink_ = nullptr;
  CMibModule *module_ = nullptr;
  CStartupOptions options_;
  bool hasOptions_ = false;
};

}  // namespace anvil
