// The picture of the source editor: two panes over one module source, the
// upper with a bookmark and a stream selection, the lower with a column block.
#include "editortest/SourceEditorScreen.h"

#include <QApplication>
#include <QImage>
#include <QSplitter>
#include <filesystem>

#include "editortest/MibTestDoc.h"
#include "editortest/TestSourceView.h"
#include "testsupport/run_program.h"

namespace editortest {

bool RenderSourceEditorScreen(const std::string &pngPath, std::string *reason) {
  namespace fs = std::filesystem;
  fs::path module;
  for (const std::string &folder : kxtest::MibCorpusFolders())
    if (fs::exists(fs::path(folder) / "SNMPv2-MIB.mib")) module = fs::path(folder) / "SNMPv2-MIB.mib";
  if (module.empty()) {
    if (reason) *reason = "SNMPv2-MIB.mib (erlang-snmp) is not installed";
    return false;
  }
  // The module editor's settings: margin, fixed margin, automatic indentation, wrap marks.
  SetSourceViewOption(0xFFFFFFFF, false);
  SetSourceViewOption(MarginShown | FixedMargin | AutoIndent | PrintWrapMark, true);
  CreateEditorFonts(10, 96);
  CSourceTokenInfoTableMfc table;
  table.SetSize(34);
  table.entries[TOKEN_MIB_RESERVED].SetForeground(0xFF0000, false, true);
  table.entries[TOKEN_MIB_RESERVED].SetStyle(STYLE_BOLD, false, true);
  table.entries[TOKEN_MIB_KEYWORD].SetStyle(STYLE_BOLD, false, true);
  table.CopyScreenToPrint();

  MibTestDoc doc;
  if (!doc.OnOpenDocument(module.c_str())) {
    if (reason) *reason = "cannot open " + module.string();
    return false;
  }
  QSplitter window(Qt::Vertical);
  window.setWindowTitle("SNMPv2-MIB.mib");
  auto *upper = new TestSourceView(&window);
  auto *lower = new TestSourceView(&window);
  for (TestSourceView *view : {upper, lower}) {
    view->table = &table;
    view->SetMarginWidth(3);
    view->SetCaretBlinking(false);
    view->SetDocument(&doc);
  }
  window.resize(760, 620);
  window.show();
  QApplication::processEvents();

  doc.ToggleBookmark(12);  // snmpMIB MODULE-IDENTITY
  doc.ToggleBookmark(76);  // sysDescr OBJECT-TYPE
  lower->ScrollTo(SourcePos(0, 66));
  lower->DragDisplay(SourcePos(4, 77), SourcePos(24, 80), Qt::AltModifier);
  upper->DragDisplay(SourcePos(4, 3), SourcePos(22, 5), Qt::NoModifier);
  upper->setFocus();
  QApplication::processEvents();
  QImage picture = window.grab().toImage();
  if (!picture.save(QString::fromStdString(pngPath), "PNG")) {
    if (reason) *reason = "cannot write " + pngPath;
    return false;
  }
  return true;
}

}  // namespace editortest
