// The picture of the source editor: SNMPv2-MIB.mib coloured in two panes of
// one document, with a bookmark, a selection and a column block.
#pragma once

#include <string>

namespace editortest {

// Renders the picture into a PNG file; false (with the reason) when the
// module is missing or the file cannot be written.
bool RenderSourceEditorScreen(const std::string &pngPath, std::string *reason = nullptr);

}  // namespace editortest
