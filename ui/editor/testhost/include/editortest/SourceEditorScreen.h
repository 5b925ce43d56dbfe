// The picture of the source editor for `make screens`: SNMPv2-MIB.mib coloured
// in two panes of one document, the upper with bookmarks and a selection, the
// lower with a column block.
#pragma once

#include <QWidget>
#include <memory>
#include <string>

namespace editortest {

// The window, or null (with the reason) when the module is not installed.
// It sets the editor's library-wide options and fonts as the module editor does.
std::unique_ptr<QWidget> MakeSourceEditorScreen(std::string *reason = nullptr);

}  // namespace editortest
