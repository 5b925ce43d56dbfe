// The entry points of the clause dialogs for their callers: the SYNTAX and
// DEFVAL dialogs opened on a copy, and the form views' dialogs of the SYNTAX
// and DEFVAL buttons, handing the rest on to another set of dialogs.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "forgeclauses/ClauseView.h"
#include "forgeforms/FormHost.h"

class QWidget;

namespace forge {
class CComponentNode;
class CSyntax;
}  // namespace forge

namespace forge::clauses {

// What OK of the SYNTAX dialog gave: the type-list position (-1 when no
// SYNTAX was built), the new SYNTAX and the text of its type.
struct SyntaxChoice {
  int position = -1;
  std::unique_ptr<CSyntax> syntax;
  std::string text;
};

// Opens "Syntax Details" on syntax (which stays as it is); definedName is
// the type being defined (empty for an object). True when OK built a new
// SYNTAX, which choice then holds.
bool RunSyntaxDialog(const CSyntax *syntax, bool readOnly, const ClauseView &view, const std::string &definedName,
                     SyntaxChoice *choice, QWidget *parent = nullptr);

// Opens "Syntax Details" on the SYNTAX of a component copy (an OBJECT-TYPE,
// TEXTUAL-CONVENTION or type assignment) and gives the copy the new one;
// text gets the type's name. True when the copy changed.
bool EditComponentSyntax(CComponentNode &copy, bool readOnly, const ClauseView &view, std::string *text,
                         QWidget *parent = nullptr);

// Opens "Default Value" on text, kind and empty flag; true when OK took
// values back (not when the dialog was or became read-only).
bool RunDefvalDialog(const CSyntax *syntax, bool readOnly, const ClauseView &view, std::string *text, int *kind,
                     int *empty, QWidget *parent = nullptr);

// The form views' dialogs: SYNTAX (1018) and DEFVAL (1020) open here, the
// others go to next when given.
class ClauseFormDialogs : public forms::FormDialogs {
 public:
  ClauseFormDialogs(std::function<ClauseView()> view, QWidget *parent, forms::FormDialogs *next = nullptr)
      : view_(std::move(view)), parent_(parent), next_(next) {}
  void SetNext(forms::FormDialogs *next) { next_ = next; }

  bool Has(int button) const override;
  bool SelectNodes(int mode, bool readOnly, const std::vector<std::string> &preselected, int smiVersion,
                   int *implied, std::vector<std::string> *chosen) override;
  bool EditSyntax(const CSyntax *syntax, bool readOnly, const std::string &typeName, int *position,
                  std::unique_ptr<CSyntax> *result, std::string *text) override;
  bool EditDefval(const CSyntax *syntax, bool readOnly, std::string *text, int *type, int *empty) override;
  bool EditRevisions(bool readOnly, CModuleIdentityComponent &component) override;
  bool EditCapabilityModules(bool readOnly, CAgentCapabilitiesComponent &component) override;
  bool EditComplianceModules(bool readOnly, CModuleComplianceComponent &component) override;

 private:
  std::function<ClauseView()> view_;
  QWidget *parent_;
  forms::FormDialogs *next_;
};

}  // namespace forge::clauses
