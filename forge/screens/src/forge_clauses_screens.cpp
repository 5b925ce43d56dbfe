// Forge's clause dialogs: "Syntax Details" on a size range and on an
// enumeration, "Default Value" of an Integer32 object, and the clause text
// dialog with its DESCRIPTION tab.
#include <QCheckBox>
#include <QListWidget>
#include <memory>

#include "forgeclauses/DefvalDlg.h"
#include "forgeclauses/DescriptionDlg.h"
#include "forgeclauses/SyntaxDlg.h"
#include "forgeforms/MenuEdit.h"
#include "forgemodel/ComponentKinds.h"
#include "forgemodel/ForgeDocument.h"
#include "forgemodel/Syntax.h"
#include "forgetree/TreeEditor.h"
#include "screens/Gallery.h"

namespace {

// A SMIv2 document for the dialogs to look at; it lives as long as the gallery.
struct ClauseDocument {
  ClauseDocument() { document.SetSmiVersion(forge::kSmiV2); }
  forge::PolicyQuestions questions;
  forge::CForgeDoc document{&questions};
  forge::TreeEditor editor{document};
  forge::clauses::ClauseView view{&editor, forge::kNoItem};
};

ClauseDocument &Document() {
  static auto *document = new ClauseDocument;
  return *document;
}

}  // namespace

KX_SCREEN(CSyntaxDlg, 0, 0) {
  static forge::CSyntax syntax;
  syntax.Set(3, forge::kSyntaxRange, "OCTET STRING");
  syntax.RemoveAll();
  syntax.AddRange(0, 0);
  syntax.AddRange(4, 4);
  syntax.AddRange(16, 255);
  auto dialog = std::make_unique<forge::clauses::CSyntaxDlg>(&syntax, false, &Document().view, nullptr, nullptr);
  dialog->List()->item(2)->setSelected(true);
  return dialog;
}

KX_SCREEN(CSyntaxDlg_Enumeration, 0, 0) {
  static forge::CSyntax syntax;
  syntax.Set(0, forge::kSyntaxEnum, "INTEGER");
  syntax.RemoveAll();
  syntax.AddEnum("up", 1);
  syntax.AddEnum("down", 2);
  syntax.AddEnum("testing", 3);
  syntax.AddEnum("dormant", 5);
  return std::make_unique<forge::clauses::CSyntaxDlg>(&syntax, false, &Document().view, nullptr, nullptr);
}

KX_SCREEN(CDefvalDlg, 0, 0) {
  static forge::CSyntax syntax;
  syntax.Set(1, forge::kSyntaxRange, "Integer32");
  auto dialog = std::make_unique<forge::clauses::CDefvalDlg>(&syntax, false, Document().view);
  dialog->SetValue("1500", forge::kDefValInteger, 0);
  dialog->OnInitDialog();
  return dialog;
}

KX_SCREEN(CDescriptionDlg, 0, 0) {
  auto dialog = std::make_unique<forge::clauses::CDescriptionDlg>(false, 0x01, nullptr);
  dialog->SetText(
      "The number of octets received on the interface,\n"
      "including framing characters.\n\n"
      "Discontinuities in the value of this counter can occur\n"
      "at re-initialization of the management system.");
  dialog->OnInitDialog();
  return dialog;
}
