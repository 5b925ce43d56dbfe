// The XML exporter: writes a compiled module as a document of the "smi"
// document type ("smi.dtd"), built in memory with "\r\n" line ends.
#pragma once

#include <string>
#include <string_view>

#include "atlassmi/Smidb2Txt.h"
#include "vault/vault.h"

class CSmidb2Xml {
 public:
  CSmidb2Xml();
  virtual ~CSmidb2Xml();

  // Exports MODULE (a registered name, or a database path when ISFILE) into
  // DOCUMENT; FILENAME is the name the first comment shows (empty: the
  // module's name and ".xml"). 1 when written (DOCUMENT replaced), 0 with
  // DOCUMENT untouched when MODULE is empty or cannot be loaded.
  int ExportModule(const std::string &module, std::string &document, const std::string &fileName, bool isFile);

  const std::string &LoadName() const { return loadName_; }
  const std::string &ModuleName() const { return moduleName_; }

 private:
  void WriteModuleElement(std::string &out);
  void WriteImports(std::string &out);
  void WriteTypedefs(std::string &out);
  void WriteNodes(std::string &out);
  void WriteScalar(hVltNode node, std::string &out);
  void WriteTable(hVltNode node, std::string &out);
  void WriteRow(hVltNode row, std::string &out);
  void WriteColumn(hVltNode column, std::string &out);
  void WriteNotification(hVltNode node, std::string &out);
  void WriteGroup(hVltNode node, std::string &out);
  void WriteCompliance(hVltNode node, std::string &out);
  // The module that defines the object NAME names, for index, augments,
  // object and member lines; the exported module when none is known.
  std::string DefiningModuleOf(const std::string &name) const;

  std::string loadName_;
  std::string moduleName_;
  CSmidb2Txt::ModuleWalk walk_;  // the tree and the module's entries, read once per export
};

namespace atlas {

// Text made safe for the documents the exporters write in US-ASCII:
// characters above 127 (UTF-8 sequences, else single bytes) become
// character references, and characters XML does not allow become "?".
// XmlAttribute also escapes "&", "<", ">" and '"'; XmlText "&", "<" and ">".
std::string XmlAttribute(std::string_view text);
std::string XmlText(std::string_view text);
// The same appended to OUT.
void AppendXmlAttribute(std::string_view text, std::string &out);
void AppendXmlText(std::string_view text, std::string &out);
// A CDATA section of TEXT: "]]>" splits the section, characters above 127
// stand between sections as references.
std::string XmlCData(std::string_view text);
void AppendXmlCData(std::string_view text, std::string &out);
// A date of the SMI UTC forms as "YYYY-MM-DD HH:MM", else "(Bad UTC time format)".
std::string FormatRevisionDate(const std::string &date);

// Puts the XML exporter into the "xml" entry of the export format table.
void InstallXmlExporter();

}  // namespace atlas
