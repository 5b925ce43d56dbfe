// The older binary Forge document (".frg"): a document opened from it is
// saved as XML beside it; the binary form is still written for whoever
// needs the older file. Also the save road's names.
#pragma once

#include <string>

#include "forgemodel/ForgeDocument.h"

namespace forge {

// The header text that starts every binary document.
constexpr const char *kLegacyHeaderText = "Korinex Forge file";

// Fills a new, empty document from the file; 1 on success. On 0, *message
// holds what the user is told ("Incorrect Forge file version." or "Could not
// properly load Forge document file '%s'."), empty for a file that is no
// binary document at all. Every length and count is checked against the
// bytes left before it is used.
int LoadLegacyDocument(CForgeDoc &document, const std::string &path, std::string *message);
int ReadLegacyDocumentBytes(CForgeDoc &document, const std::string &bytes, const std::string &path,
                            std::string *message);

// The document in the binary form of format version 8: the header, the
// broken-module object while it holds something to repair, the name prefix,
// one record per component of the tree in pre-order (folders aside) with its
// revision copies, the end marker, the defined types and the revision
// control data. 0 when a value does not fit its field.
int WriteLegacyDocumentBytes(const CForgeDoc &document, std::string *bytes);

// The path a document opened from a binary file saves to: the final
// ".frg" extension becomes ".frgx"; folder names are left alone.
std::string XmlPathOfLegacyPath(const std::string &path);

// The name Save As proposes for a document without a path: the title cut at
// the first of "#", "%", ";", "/" and "\", followed by ".frgx".
std::string ProposedSaveName(const std::string &title);

// The save road: writes the document as XML to path; 1 on success. On
// failure nothing is deleted, an existing file stays as it was and
// *message names the path.
int SaveDocument(CForgeDoc &document, const std::string &path, std::string *message);

}  // namespace forge
