// The picture of the source editor: two panes over one module source, the
// upper with bookmarks and a stream selection, the lower with a column block.
#include "editortest/SourceEditorScreen.h"

#include <QSplitter>
#include <filesystem>

#include "editor/MibLex.h"
#include "editortest/MibTestDoc.h"
#include "editortest/TestSourceView.h"
#include "testsupport/run_program.h"

using namespace kx::editor;

namespace editortest {
namespace {

class SourceEditorScreen : public QSplitter {
 public:
  explicit SourceEditorScreen(const std::string &module) : QSplitter(Qt::Vertical) {
    setWindowTitle("SNMPv2-MIB.mib");
    // The module editor's token table: the library's defaults, reserved words
    // blue and bold, keywords bold.
    table_.SetSize(34);
    table_.entries[TOKEN_MIB_RESERVED].SetForeground(0xFF0000, false, true);
    table_.entries[TOKEN_MIB_RESERVED].SetStyle(STYLE_BOLD, false, true);
    table_.entries[TOKEN_MIB_KEYWORD].SetStyle(STYLE_BOLD, false, true);
    table_.CopyScreenToPrint();
    loaded_ = doc_.OnOpenDocument(module.c_str());
    for (auto *pane : {&upper_, &lower_}) {
      *pane = std::make_unique<TestSourceView>();
      (*pane)->table = &table_;
      (*pane)->SetMarginWidth(3);
      (*pane)->SetCaretBlinking(false);
      (*pane)->SetDocument(&doc_);
      addWidget(pane->get());
    }
  }
  [[nodiscard]] bool Loaded() const { return loaded_; }

 protected:
  // The panes have their sizes once shown: then the content is arranged.
  void showEvent(QShowEvent *event) override {
    QSplitter::showEvent(event);
    if (arranged_) return;
    arranged_ = true;
    doc_.ToggleBookmark(12);  // snmpMIB MODULE-IDENTITY
    doc_.ToggleBookmark(76);  // sysDescr OBJECT-TYPE
    lower_->ScrollTo(SourcePos(0, 66));
    lower_->DragDisplay(SourcePos(4, 77), SourcePos(24, 80), Qt::AltModifier);
    upper_->DragDisplay(SourcePos(4, 3), SourcePos(22, 5), Qt::NoModifier);
    upper_->setFocus();
    upper_->HandleSetFocus();
  }

 private:
  CSourceTokenInfoTableMfc table_;
  MibTestDoc doc_;
  // Declared after the document: the panes leave it before it goes.
  std::unique_ptr<TestSourceView> upper_;
  std::unique_ptr<TestSourceView> lower_;
  bool loaded_ = false;
  bool arranged_ = false;
};

}  // namespace

std::unique_ptr<QWidget> MakeSourceEditorScreen(std::string *reason) {
  namespace fs = std::filesystem;
  fs::path module;
  for (const std::string &folder : kxtest::MibCorpusFolders())
    if (fs::exists(fs::path(folder) / "SNMPv2-MIB.mib")) module = fs::path(folder) / "SNMPv2-MIB.mib";
  if (module.empty()) {
    if (reason) *reason = "SNMPv2-MIB.mib (erlang-snmp) is not installed";
    return nullptr;
  }
  // The module editor's settings: margin, fixed margin, automatic indentation, wrap marks.
  CSourceEditorState::Current().SetOption(0xFFFFFFFF, false);
  CSourceEditorState::Current().SetOption(MarginShown | FixedMargin | AutoIndent | PrintWrapMark, true);
  CreateEditorFonts(10, 96);
  auto window = std::make_unique<SourceEditorScreen>(module.string());
  if (!window->Loaded()) {
    if (reason) *reason = "cannot open " + module.string();
    return nullptr;
  }
  return window;
}

}  // namespace editortest
