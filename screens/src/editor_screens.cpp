// The source editor: SNMPv2-MIB.mib coloured in two panes of one document,
// with bookmarks, a selection and a column block.
#include "editortest/SourceEditorScreen.h"
#include "screens/Gallery.h"

KX_SCREEN(CSourceViewWidget, 760, 620) {
  return editortest::MakeSourceEditorScreen();
}
