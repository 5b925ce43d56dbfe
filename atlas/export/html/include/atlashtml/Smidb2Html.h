// The HTML exporter: a compiled module as a page of marked-up SMI source
// text (keywords, comments, quoted texts and numbers in coloured spans,
// definitions anchored, names linked), and the pages of the Dynamic HTML
// set: the frameset of a module, the navigation page of a run and the MIB
// tree page drawn by "arbor.js".
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "atlascommon/ExportState.h"
#include "atlassmi/Smidb2Txt.h"
#include "vault/vault.h"

// The module reference, module name, anchor map and IMPORTS flags are the
// exporters' shared state, which the PDF exporter holds alike.
class CSmidb2Html : public CExportState {
 public:
  CSmidb2Html();
  virtual ~CSmidb2Html();

  // The modules of the run: the group index, the links of IMPORTS and the
  // navigation page name them.
  void SetModules(const std::vector<std::string> &modules);
  // Writes the page of MODULE (a registered name, or a database path when
  // ISFILE) into PAGE; PAGENAME is the page file's name (empty: the module
  // name and ".html"); WITHTREE also builds the MIB tree page. 1 when
  // written, 0 with PAGE untouched otherwise.
  int ExportModule(const std::string &module, std::string &page, const std::string &pageName, bool isFile,
                   bool withTree);

  bool IsModuleInList(const std::string &name) const;

  void WriteFrameset(std::string &page) const;
  void WriteNavigationPage(std::string &page) const;
  // The MIB tree page of the module loaded as LOADNAME, its items linking to
  // LINKPAGE (empty: the module's page), or to nothing when LINKED is false
  // (no such page is written); MODE 0 the whole page, 1 the script block
  // alone for embedding.
  int WriteTreePage(const std::string &loadName, std::string &page, const std::string &linkPage, int mode,
                    bool linked = true);

  // The anchors that the page of the module loaded as LOADNAME gives its
  // definitions, by name: the name in lower case, with "_DUP_n" for a later
  // name of the same lower-case form (an object kxLevel and a convention
  // KxLevel).
  std::map<std::string, std::string> DefinitionAnchors(const std::string &loadName);

  const std::string &TreePage() const { return tree_; }
  void ClearExportState() {
    CExportState::ClearExportState();
    text_.ClearExportState();
  }

 private:
  void ReadColours();
  void RegisterAnchors();
  // Appends the marked-up module text to OUT.
  void MarkUpBody(std::string_view text, std::string &out);

  CSmidb2Txt text_;  // lays the module out; the page marks its text up
  // The walk of the module being written (walkOf_, its load name): the
  // anchors and the tree page read it while the module stays loaded.
  CSmidb2Txt::ModuleWalk walk_;
  std::string walkOf_;
  std::string pageBase_;  // the page file's name without ".html": the frameset's pages
  std::string reserved_, comment_, string_, number_;
  std::string tree_;
  std::vector<std::string> modules_;
};

// The status word of CODE into TEXT (1..5); obsolete and deprecated in a red
// font when COLOURED. False and TEXT unchanged for other codes.
bool StatusToHtml(LONG status, std::string &text, bool coloured);

namespace atlas {
// Text escaped for HTML content ("&", "<", ">").
std::string HtmlText(const std::string &text);
// Text escaped for HTML content and attribute values (quotes too).
std::string HtmlEscape(const std::string &text);
// Text made safe as one part of a URL (percent-encoded outside A-Za-z0-9-_.~).
std::string UrlEncode(const std::string &text);
// Text made safe inside a single-quoted script string: a backslash, a quote,
// line ends and "</" can neither end the string nor the script.
std::string ScriptString(const std::string &text);
// The same appended to OUT.
void AppendScriptString(const std::string &text, std::string &out);
// Puts the HTML and Dynamic HTML exporters into the export format table.
void InstallHtmlExporters();
}  // namespace atlas
