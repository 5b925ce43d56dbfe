// Text builders of the reports and exporters: the HTML words of status,
// value-kind and syntax codes, table rows and numbered lists of database
// lists, the re-indenting of clause texts and the counters over the
// database's enumerations and tree.
#pragma once

#include <string>

#include "vault/vault.h"

namespace atlas {

// Value texts: true and TEXT set for a listed code, false and TEXT unchanged
// otherwise.
bool GetStatusHtml(LONG status, std::string &text);
bool GetValueKindHtml(LONG kind, std::string &text);
bool GetSyntaxShortName(LONG tag, std::string &text);
// MAX-ACCESS 1..7 as the property pages, reports and HTML pages show it
// ("write-only" in red).
bool GetAccessHtml(LONG access, std::string &text);
// The defining macro's keyword of a node kind 1..12 ("OBJECT-TYPE").
bool GetNodeKindKeyword(LONG kind, std::string &text);

// "<a href=\"TARGET\">TEXT</a>".
std::string MakeHtmlLink(const std::string &target, const std::string &text);

// A clause text with its line ends made "\r\n" and the indentation of the
// first indented line after the first taken off every following line.
void NormalizeIndentedText(std::string &text);

// Table rows appended to OUT; FACE and COLOUR are font tags.
void WriteRowLevel0(std::string &out, std::string label, std::string value, bool pre);
void WriteStyledRowLevel0(std::string &out, std::string label, std::string value, const std::string &face,
                          const std::string &colour, bool pre);
void WriteRowLevel1(std::string &out, std::string label, std::string value, bool pre);
void WriteStyledRowLevel1(std::string &out, std::string label, std::string value, const std::string &face,
                          const std::string &colour, bool pre);
void WriteRowLevel2(std::string &out, std::string label, std::string value, bool pre);
void WriteRowLevel3(std::string &out, std::string label, std::string value, bool pre);
void WriteStyledRowLevel3(std::string &out, std::string label, std::string value, const std::string &face,
                          const std::string &colour, bool pre);
void WriteInfoRow(std::string &out, std::string label, std::string value);

// Numbered lists ("1:&nbsp;a<br>\r\n2:&nbsp;b") of one database list, its texts
// HTML-escaped; TEXT is cleared first; false when the list has no element.
bool ListObjects(hVltNode node, std::string &text);
bool ListNotifications(hVltNode node, std::string &text);
bool ListAugments(hVltNode node, std::string &text);
bool ListIndexes(hVltNode node, std::string &text);
bool ListMandatoryGroups(hVltList element, std::string &text);
bool ListCreationRequires(hVltList element, std::string &text);
bool ListIncludes(hVltList element, std::string &text);
bool ListDefaultValues(hVltNode node, std::string &text);
bool ListTrapVariables(hVltNode node, std::string &text);
bool ListVariationDefaults(hVltList element, std::string &text);
// LIST is 12 or 42 (ranges), 13 or 43 (named numbers), of ELEMENT when given.
bool ListRanges(hVltNode node, int list, std::string &text, hVltList element = nullptr);
bool ListEnumerations(hVltNode node, int list, std::string &text, hVltList element = nullptr);
bool ListSequenceItems(hVltNode node, std::string &text);

// Entries of the database's enumerations over all loaded modules.
int CountDatabaseTraps();
int CountDatabaseTypeAssignments();
int CountDatabaseTextualConventions();
// Textual conventions whose entry's module part is MODULEREF.
int CountModuleTextualConventions(const std::string &moduleRef);

// The exporter's view of its module: the reference it was loaded under and
// its own name (may be empty).
struct ExporterModule {
  std::string reference;
  std::string name;
};
// Nodes of MODULE that the exporter's module defines itself (imports left out).
int CountModuleNodes(const ExporterModule &exporter, const std::string &module);
// True when NODE's record under MODULEREF names another module than the
// exporter's; MODULENAME gets that record's module name.
bool IsNodeFromOtherModule(const ExporterModule &exporter, hVltNode node, const std::string &moduleRef,
                           std::string &moduleName);
// 1 for a root node, plus one per ancestor.
int GetNodeDepth(hVltNode node);

}  // namespace atlas
