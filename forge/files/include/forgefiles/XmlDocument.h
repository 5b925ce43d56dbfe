// The document's XML file (".frgx"): the whole document written (without
// the XML library) and read back through Quill into a new document, one "component_node" element per
// component, and the date text the file carries.
#pragma once

#include <memory>
#include <string>

#include "forgemodel/ComponentNode.h"
#include "forgemodel/ForgeDocument.h"
#include "forgemodel/OleDate.h"
#include "forgemodel/Syntax.h"
#include "quill/quill.h"

namespace forge {

namespace xmlout {
class Document;
class Element;
}  // namespace xmlout

// Writes the document; 1 on success. Any element or attribute that cannot
// be made fails the save, and the file is written beside its path and
// renamed over it, so a failed save leaves an existing file as it was. The
// document is marked unmodified on success only.
int SaveDocumentXml(CForgeDoc &document, const std::string &path);
// Fills a new, empty document from the file; 1 on success. On 0 the caller
// deletes the document.
int LoadDocumentXml(CForgeDoc &document, const std::string &path);
// The same two over bytes in memory (the file road's core): the one-line
// form, or with indented the indented form a file is written in.
int WriteDocumentXmlBytes(CForgeDoc &document, std::string *bytes, bool indented = false);
int ReadDocumentXmlBytes(CForgeDoc &document, const std::string &bytes);

// One "component_node" element under parent; 0 when any part of it fails.
int WriteComponentXml(xmlout::Document &doc, xmlout::Element *parent, const CComponentNode &component,
                      int indent);
// The component of one "component_node" element; null when its kind makes
// none, a required attribute or its class element is missing or fails.
std::unique_ptr<CComponentNode> ReadComponentXml(HQUILLDOC doc, HQUILLNODE element);
// One SYNTAX element of the given name.
int WriteSyntaxXml(xmlout::Document &doc, xmlout::Element *parent, const char *name, const CSyntax &syntax);
std::unique_ptr<CSyntax> ReadSyntaxXml(HQUILLDOC doc, HQUILLNODE element);

// Dates as the file carries them: "YYYY-MM-DD", followed by " HH:MM:SS"
// unless the time is exactly midnight; empty for a null date, a text that
// reads back invalid for an invalid one.
std::string DateToXmlText(const COleDateTime &date);
// Reads that form and the older "M/D/YYYY[ h:mm:ss[ AM|PM]]" form; empty
// text gives a null date. false for other text, the date then invalid.
bool DateFromXmlText(const std::string &text, COleDateTime *date);

}  // namespace forge
