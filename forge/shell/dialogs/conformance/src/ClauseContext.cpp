// The clause dialogs' access to the tree and to the dialogs they open.
#include "forgeconformance/ClauseContext.h"

#include "forgeforms/FormHost.h"
#include "forgemodel/ComponentTree.h"
#include "forgemodel/Syntax.h"
#include "kxqt/IconSet.h"

namespace forge::conformance {

// Shields the clause dialogs from a missing tree or dialog provider: lookups on the tree fall back
// to defaults, and each opening call first checks that its dialog is available, returning false if
// not. The Can methods answer the same question for button states, so an enabled button and a
// working call go together. The helpers at the end join names for display and choose icons.
std::string ClauseContext::ModuleName() const {
  if (tree == nullptr) return {};
  const CArborComponent *root = tree->GetRootComponent();
  const char *name = root != nullptr ? root->GetModuleName() : nullptr;
  return name != nullptr ? name : "";
}

int ClauseContext::SmiVersion() const {
  // Without a tree, the clauses are treated as SMIv2.
  return tree != nullptr ? tree->GetSmiVersion() : kSmiV2;
}

bool ClauseContext::CanSelectNodes() const {
  return dialogs != nullptr && dialogs->Has(1070);
}
bool ClauseContext::CanEditSyntax() const {
  return dialogs != nullptr && dialogs->Has(1018);
}
bool ClauseContext::CanEditDefval() const {
  return dialogs != nullptr && dialogs->Has(1020);
}

bool ClauseContext::SelectNodes(int mode, bool readOnly, const std::vector<std::string> &preselected,
                                std::vector<std::string> *chosen) const {
  if (!CanSelectNodes()) return false;
  // The provider's interface needs this output, but the clause dialogs have no use for it, so it
  // is dropped.
  int implied = 0;
  return dialogs->SelectNodes(mode, readOnly, preselected, SmiVersion(), &implied, chosen);
}

bool ClauseContext::EditSyntax(const CSyntax *syntax, bool readOnly, std::unique_ptr<CSyntax> *result,
                               std::string *typeName) const {
  if (!CanEditSyntax()) return false;
  // Also a required argument whose value is not passed back; callers get only the result and the
  // type name.
  int position = -1;
  return dialogs->EditSyntax(syntax, readOnly, std::string(), &position, result, typeName);
}

bool ClauseContext::EditDefval(const CSyntax *syntax, bool readOnly, std::string *text, int *type,
                               int *empty) const {
  return CanEditDefval() && dialogs->EditDefval(syntax, readOnly, text, type, empty);
}

std::string JoinNames(const std::vector<std::string> &names) {
  std::string text;
  for (const std::string &name : names) {
    // The separator goes in only once there is text, so "a" and "b" give "a, b" and an empty list
    // gives an empty string.
    if (!text.empty()) text += ", ";
    text += name;
  }
  return text;
}

QIcon ModuleIcon() {
  return kx::qt::ProjectIcon(QStringLiteral("module"));
}
QIcon VariationIcon() {
  return kx::qt::ProjectIcon(QStringLiteral("leaf"));
}
QIcon GroupKindIcon(int kind) {
  // Kind 1 gets the leaf picture and any other value the group picture.
  return kx::qt::ProjectIcon(kind == 1 ? QStringLiteral("leaf") : QStringLiteral("group"));
}
QIcon RemoveIcon() {
  return kx::qt::ProjectIcon(QStringLiteral("delete"));
}

}  // namespace forge::conformance
