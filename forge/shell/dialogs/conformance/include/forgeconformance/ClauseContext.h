// What the AGENT-CAPABILITIES and MODULE-COMPLIANCE dialogs use of the form
// view that opens them: the document's component tree (the name of the
// module being edited) and the dialogs they open in turn (node selection,
// SYNTAX, DEFVAL and the DESCRIPTION text). A dialog that is missing leaves
// its button disabled.
#pragma once

#include <QIcon>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace forge {
class ComponentTree;
class CSyntax;
namespace forms {
class FormDialogs;
}
}  // namespace forge

namespace forge::conformance {

// Node selection modes these dialogs open.
inline constexpr int kSelectGroups = 7;            // "Group Selection"
inline constexpr int kSelectCreationRequires = 8;  // "Creation Requires Selection"

struct ClauseContext {
  const ComponentTree *tree = nullptr;
  forms::FormDialogs *dialogs = nullptr;
  // The text dialog with the DESCRIPTION tab alone: true for OK.
  std::function<bool(bool readOnly, std::string *text)> editDescription;

  // The module name of the component at the root of the tree; empty without a tree.
  std::string ModuleName() const;
  int SmiVersion() const;

  bool CanSelectNodes() const;
  bool CanEditSyntax() const;
  bool CanEditDefval() const;
  bool CanEditDescription() const { return static_cast<bool>(editDescription); }

  // Node selection with the names preselected; true for OK.
  bool SelectNodes(int mode, bool readOnly, const std::vector<std::string> &preselected,
                   std::vector<std::string> *chosen) const;
  // The SYNTAX dialog without a type name or type list: true for OK, with
  // the new SYNTAX (null when none was built) and its type name.
  bool EditSyntax(const CSyntax *syntax, bool readOnly, std::unique_ptr<CSyntax> *result,
                  std::string *typeName) const;
  bool EditDefval(const CSyntax *syntax, bool readOnly, std::string *text, int *type, int *empty) const;
};

// Names joined with ", " as the read-only fields show them.
std::string JoinNames(const std::vector<std::string> &names);

// The small pictures of the lists and buttons.
QIcon ModuleIcon();
QIcon VariationIcon();
QIcon GroupKindIcon(int kind);
QIcon RemoveIcon();

}  // namespace forge::conformance
