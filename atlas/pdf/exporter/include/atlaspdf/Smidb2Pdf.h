// The PDF exporter: a compiled module written as SMI source in the PDF
// writer's markup (colours, named targets at the definitions, links from the
// names that refer to them, bookmarks of the MIB tree and the sections) and
// converted to a PDF document. The clause writers read every definition from
// the database; every database text passes the escaper, so none can act as
// a markup command.
#pragma once

#include <string>
#include <vector>

#include "atlascommon/ExportState.h"
#include "atlassmi/SmiClauses.h"
#include "vault/vault.h"

class CSmidb2Pdf : public CExportState, public atlas::SmiClauseWriter {
 public:
  // The modules exported together: their documents link to one another.
  int SetModules(const std::vector<std::string> &names);
  // The document of MODULE (a database path when ISFILE) in a buffer the
  // caller frees with PdfFreeBuffer; 1 on success, 0 otherwise.
  int Export(const std::string &module, char **document, unsigned *documentLength, const std::string &title,
             int isFile);
  // The marked-up text of MODULE into TEXT; 1 when written.
  int WriteModule(const std::string &module, std::string &text, const std::string &title, int isFile);
  void ClearExportState();

  // "[r g b rg]" of a colour reference (red in the lowest byte).
  static std::string FormatColor(long value);
  // TEXT in COLOUR, then back to black.
  static std::string Colorize(const std::string &text, const std::string &colour);
  // TEXT with every markup character protected by a backslash.
  static std::string Escape(const std::string &text);
  // Paper size in millimetres of a "paper_mode" setting.
  static void PaperSize(int mode, int customWidth, int customHeight, int &width, int &height);
  // A free text at UNITS indentation units (three blanks each), its common
  // indentation taken off and its markup characters escaped.
  static std::string IndentText(const std::string &text, int units);
  // A stored comment as SMI comment lines ("\t--" prefixes when TABBED).
  static std::string MakeCommentBlock(const std::string &text, bool tabbed);
  // The status and access words; 0 for codes outside the tables.
  static int FormatStatus(LONG value, std::string &text, bool red);
  static int FormatAccess(LONG value, std::string &text);
  static int GetOutlineLevel(hVltNode node);
  // An SMI UTC time made readable ("May 29, 2001 at 00:00 GMT (...)"), or
  // the time and " (Bad UTC time format)".
  static std::string FormatUtcTime(const std::string &time);

  // Section writers: the definitions of one kind that the module makes, and
  // their bookmarks into BOOKMARKS.
  void WriteTextualConventions(const std::string &moduleRef, std::string &text, std::string &bookmarks);
  void WriteTypeAssignments(const std::string &moduleRef, std::string &text, std::string &bookmarks);
  void WriteTraps(const std::string &moduleRef, std::string &text, std::string &bookmarks);
  // The definitions of the other kinds are the clause writer's.
  void WriteObjectIdentifier(hVltNode node, std::string &text);

  // Sub-clause formatters: each replaces TEXT and gives 1 when its list or
  // item exists.
  int FormatRanges(hVltNode node, int listCode, std::string &text, hVltList element = nullptr,
                   bool unsignedBounds = false);
  void FormatRange(LONG minimum, LONG maximum, std::string &text, bool unsignedBounds = false);
  int FormatNamedNumbers(hVltNode node, int listCode, std::string &text, int units, hVltList element = nullptr);
  int FormatDefVal(hVltNode node, std::string &text, hVltList element = nullptr);
  int FormatSequence(hVltNode node, std::string &text, int units);
  int FormatIndex(hVltNode node, std::string &text);
  int FormatAugments(hVltNode node, std::string &text);
  int FormatObjects(hVltNode node, std::string &text);
  int FormatNotifications(hVltNode node, std::string &text);
  int FormatVariables(hVltNode node, std::string &text);
  int FormatMandatoryGroups(hVltList element, std::string &text);
  int FormatIncludes(hVltList element, std::string &text);
  int FormatCreationRequires(hVltList element, std::string &text);
  int WriteRevisions(hVltNode node, std::string &text, int units);
  int WriteComplianceModules(hVltNode node, std::string &text, int units);
  int WriteComplianceItems(hVltList element, std::string &text, int units);
  int WriteSupports(hVltNode node, std::string &text, int units);
  int WriteVariations(hVltList element, std::string &text, int units);

 private:
  void LoadColors();
  void AppendCommentLine(const std::string &line, std::string &output) const;
  std::string MakeAnchor(const std::string &name) const;
  static std::string MakeLink(const std::string &name, const std::string &anchor);
  static std::string MakeFileLink(const std::string &name, const std::string &file);
  // Reference rule: a link only to a definition of this document.
  std::string ReferenceLink(const std::string &name);
  // Parent rule: always a link, to IMPORTS for a name never registered.
  std::string ParentLink(const std::string &name);
  std::string FormatGroupIndex() const;
  bool IsExportedModule(const std::string &name) const;
  void WriteImports(const std::string &moduleRef, std::string &text);
  void RegisterAnchors();
  int SmiDialect();

  // The pieces of the clauses, as markup (LEVEL in indentation units).
  KX_SMI_CLAUSE_PIECES
  // The header line of a definition: its anchor, MACRO and its bookmark.
  void DefinitionHeader(hVltNode node, const char *macro, std::string &text);
  void KeywordClause(const char *keyword, const std::string &value, std::string &text, int units = 2) const;
  // The SYNTAX (or WRITE-SYNTAX when WRITE) value of NODE or ELEMENT.
  bool SyntaxValue(hVltNode node, hVltList element, bool write, int typeSet, int numberUnits,
                   const std::string &braceIndent, std::string &value);
  void SyntaxClauses(hVltList element, std::string &text, int units);
  int FormatNameList(hVltNode node, hVltList element, int list, bool links, bool wraps, bool index,
                     std::string &text);
  void WriteSection(const std::string &moduleRef, std::string &text, std::string &bookmarks, int section);

  std::string reserved_, comment_, string_, number_;
  bool comments_ = false;
  int dialect_ = -1;
  // The MODULE-IDENTITY written ahead of the sections: its header line
  // carries no bookmark, which the tree walk adds where it stands.
  hVltNode leadingIdentity_ = nullptr;
  std::vector<std::string> modules_;
};

namespace atlas {
// Puts the PDF exporter into the "pdf" entry of the export format table.
void InstallPdfExporter();
}  // namespace atlas
