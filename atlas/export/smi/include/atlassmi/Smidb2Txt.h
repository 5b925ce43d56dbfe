// The SMI text exporter: writes a compiled module back as SMIv1 or SMIv2
// module text, built in memory with "\r\n" line ends.
#pragma once

#include <bitset>
#include <string>
#include <utility>
#include <vector>

#include "vault/vault.h"

class CSmidb2Txt {
 public:
  CSmidb2Txt();

  // Exports MODULE (a registered name, or a database path when FILEFLAG) into
  // TEXT; FILENAME is the name the header shows (may be empty). 1 when the
  // module was written (TEXT replaced), 0 with TEXT untouched otherwise.
  int ExportModule(const std::string &module, std::string &text, const std::string &fileName, bool fileFlag);

  int ReadModuleInfo(const std::string &loadName);
  void WriteImports(const std::string &loadName, std::string &text);
  // The (source module, symbol) pairs of the module's IMPORTS clause, sources
  // in byte order and symbols in the order found. Sets the import marks:
  // call ReadModuleInfo first and ClearExportState after.
  std::vector<std::pair<std::string, std::string>> ImportList(const std::string &loadName);
  void WriteTextualConventions(const std::string &loadName, std::string &text);
  void WriteTypeDefinitions(const std::string &loadName, std::string &text);
  void WriteTraps(const std::string &loadName, std::string &text);

  // The module's own version of NODE: 1 and its defining module in MODULE
  // when another module defines it, 0 when this one does or none is known.
  int GetNodeDefiningModule(hVltNode node, const std::string &loadName, std::string &module);

  void WriteModuleIdentity(hVltNode node, std::string &text);
  void WriteObjectIdentity(hVltNode node, std::string &text);
  void WriteObjectType(hVltNode node, std::string &text);
  void WriteNotificationType(hVltNode node, std::string &text);
  void WriteObjectGroup(hVltNode node, std::string &text);
  void WriteNotificationGroup(hVltNode node, std::string &text);
  void WriteModuleCompliance(hVltNode node, std::string &text);
  void WriteAgentCapabilities(hVltNode node, std::string &text);
  void WriteObjectIdentifier(hVltNode node, std::string &text);

  void ClearExportState() { marks_.reset(); }
  const std::string &LoadName() const { return loadName_; }
  const std::string &ModuleName() const { return moduleName_; }

 private:
  // The module as "this module" in comparisons: its name, else its load name.
  const std::string &ThisModule() const { return moduleName_.empty() ? loadName_ : moduleName_; }
  std::string AccessKeyword();
  bool AssignmentLine(hVltNode node, std::string &text);
  void WriteGroupLike(hVltNode node, std::string &text, const char *header, const char *listKeyword,
                      int list);
  void WriteTextualConvention(hVltNode node, std::string &text);
  void WriteTypeAssignment(hVltNode node, std::string &text);
  void WriteTrap(hVltNode node, std::string &text);
  bool WriteSupports(hVltNode node, std::string &text, int tabs);
  bool WriteVariations(hVltList entry, std::string &text, int tabs);
  bool WriteComplianceModules(hVltNode node, std::string &text, int tabs);
  bool WriteComplianceObjects(hVltList entry, std::string &text, int tabs);
  void WriteNodeComment(hVltNode node, std::string &text);
  // Walks one enumeration and writes the entries this module defines.
  void WriteSection(const std::string &loadName, std::string &text, BOOL (*enumerate)(int, char *, DWORD),
                    const char *head, void (CSmidb2Txt::*write)(hVltNode, std::string &));

  std::string loadName_;
  std::string moduleName_;
  bool comments_ = false;
  int version_ = -1;  // the module's SMI version, once asked in an export
  std::bitset<32> marks_;
};

namespace atlas {
// Puts the text exporter into the "txt" entry of the export format table.
void InstallSmiTextExporter();
}  // namespace atlas
