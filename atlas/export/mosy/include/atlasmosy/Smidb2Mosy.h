// The MOSY exporter: writes a compiled module in the line format of MOSY
// compiler output, built in memory with "\r\n" line ends. The callers put
// the comment header before the lines.
#pragma once

#include <string>

#include "vault/vault.h"

class CSmidb2Mosy {
 public:
  CSmidb2Mosy();
  virtual ~CSmidb2Mosy();

  // Exports MODULE (a registered name, or a database path when ISFILE) into
  // TEXT. 1 when written (TEXT replaced), 0 with TEXT untouched when MODULE
  // is empty or cannot be loaded.
  int ExportModule(const std::string &module, std::string &text, bool isFile);

  // Five fields at the columns 22, 44, 66 and 88: a shorter line is filled
  // with blanks up to the column, a longer one gets two blanks.
  static std::string FormatLine(const std::string &f1, const std::string &f2, const std::string &f3,
                                const std::string &f4, const std::string &f5);
  // The parent's name, a dot and the node's last arc when the parent belongs
  // to the module, else empty; false only when NODE has no parent.
  bool FormatParentArc(hVltNode node, std::string &text) const;

  const std::string &LoadName() const { return loadName_; }
  const std::string &ModuleName() const { return moduleName_; }

 private:
  void WriteTraps(std::string &text);
  void WriteTypes(std::string &text, bool conventions);
  void WriteNodes(std::string &text);
  void WriteObjectType(hVltNode node, std::string &text);

  std::string loadName_;
  std::string moduleName_;
};

namespace atlas {
// Puts the MOSY exporter into the "mosy" entry of the export format table.
void InstallMosyExporter();
}  // namespace atlas
