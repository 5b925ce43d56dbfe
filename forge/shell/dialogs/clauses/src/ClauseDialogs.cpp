// The clause dialogs' entry points.
#include "forgeclauses/ClauseDialogs.h"

#include "forgeclauses/DefvalDlg.h"
#include "forgeclauses/SyntaxDlg.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/TypeComponents.h"

namespace forge::clauses {

bool RunSyntaxDialog(const CSyntax *syntax, bool readOnly, const ClauseView &view, const std::string &definedName,
                     SyntaxChoice *choice, QWidget *parent) {
  CSyntaxDlg dlg(syntax, readOnly, &view, definedName.c_str(), nullptr, parent);
  if (dlg.DoModal() != QDialog::Accepted || dlg.IsReadOnly() || dlg.ChosenType() < 0) return false;
  choice->position = dlg.ChosenType();
  choice->syntax = dlg.TakeSyntax();
  choice->text = dlg.ChosenTypeName();
  return choice->syntax != nullptr;
}

bool EditComponentSyntax(CComponentNode &copy, bool readOnly, const ClauseView &view, std::string *text,
                         QWidget *parent) {
  auto *object = dynamic_cast<CObjectTypeComponent *>(&copy);
  auto *tc = dynamic_cast<CTextualConventionComponent *>(&copy);
  auto *ta = dynamic_cast<CTypeAssignmentComponent *>(&copy);
  const CSyntax *current = object != nullptr ? object->GetSyntax()
                           : tc != nullptr   ? tc->GetSyntax()
                           : ta != nullptr   ? ta->GetSyntax()
                                             : nullptr;
  if (object == nullptr && tc == nullptr && ta == nullptr) return false;
  const std::string defined = object != nullptr ? std::string() : copy.GetName();
  SyntaxChoice choice;
  if (!RunSyntaxDialog(current, readOnly, view, defined, &choice, parent)) return false;
  if (text != nullptr) *text = choice.text;
  if (object != nullptr) object->SetSyntax(std::move(choice.syntax));
  if (tc != nullptr) tc->SetSyntax(std::move(choice.syntax));
  if (ta != nullptr) ta->SetSyntax(std::move(choice.syntax));
  return true;
}

bool RunDefvalDialog(const CSyntax *syntax, bool readOnly, const ClauseView &view, std::string *text, int *kind,
                     int *empty, QWidget *parent) {
  CDefvalDlg dlg(syntax, readOnly, view, parent);
  dlg.SetValue(*text, *kind, *empty);
  if (dlg.DoModal() != QDialog::Accepted || dlg.IsReadOnly()) return false;
  *text = dlg.Text();
  *kind = dlg.Kind();
  *empty = dlg.Empty();
  return true;
}

bool ClauseFormDialogs::Has(int button) const {
  if (button == 1018 || button == 1020) return true;
  return next_ != nullptr && next_->Has(button);
}

bool ClauseFormDialogs::SelectNodes(int mode, bool readOnly, const std::vector<std::string> &preselected,
                                    int smiVersion, int *implied, std::vector<std::string> *chosen) {
  return next_ != nullptr && next_->SelectNodes(mode, readOnly, preselected, smiVersion, implied, chosen);
}

bool ClauseFormDialogs::EditSyntax(const CSyntax *syntax, bool readOnly, const std::string &typeName, int *position,
                                   std::unique_ptr<CSyntax> *result, std::string *text) {
  SyntaxChoice choice;
  *position = -1;
  if (!RunSyntaxDialog(syntax, readOnly, view_(), typeName, &choice, parent_)) return false;
  *position = choice.position;
  *result = std::move(choice.syntax);
  *text = choice.text;
  return true;
}

bool ClauseFormDialogs::EditDefval(const CSyntax *syntax, bool readOnly, std::string *text, int *type, int *empty) {
  return RunDefvalDialog(syntax, readOnly, view_(), text, type, empty, parent_);
}

bool ClauseFormDialogs::EditRevisions(bool readOnly, CModuleIdentityComponent &component) {
  return next_ != nullptr && next_->EditRevisions(readOnly, component);
}

bool ClauseFormDialogs::EditCapabilityModules(bool readOnly, CAgentCapabilitiesComponent &component) {
  return next_ != nullptr && next_->EditCapabilityModules(readOnly, component);
}

bool ClauseFormDialogs::EditComplianceModules(bool readOnly, CModuleComplianceComponent &component) {
  return next_ != nullptr && next_->EditComplianceModules(readOnly, component);
}

}  // namespace forge::clauses
