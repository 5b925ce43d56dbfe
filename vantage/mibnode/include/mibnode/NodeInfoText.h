// The text of the node properties window as coloured runs: what the MIB
// database says about one node (object, notification, group, compliance,
// capabilities, module identity, trap type, convention or type assignment)
// or one loaded module, one keyword, tab and value per line. The window
// turns the runs into its document; the tests read them directly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/StringList.h"
#include "mibnode/SimpleMib.h"
#include "vault/vault.h"

// Colour indexes of the runs (the window's colour table).
enum TNodeInfoColour : int {
  nicBlack = 0,
  nicList = 2,
  nicDescription = 4,
  nicKeyword = 8,
  nicError = 9,
  nicValue = 16,         // the system's window-text colour
  nicNoInformation = 17  // dark blue (0, 0, 128)
};

struct TNodeInfoRun {
  std::string text;
  int colour = nicValue;
  bool bold = false;
  bool italic = false;
  bool fixedFont = false;
  bool paragraphEnd = false;
};

// The red, green and blue of a colour index.
void NodeInfoColourRgb(int colour, uint32_t windowText, int *red, int *green, int *blue);

// Descriptions and other free texts: each line end becomes "\n" and a tab;
// leading blanks of continuation lines are dropped up to the indentation
// the first non-empty continuation line has, so deeper indentation stays.
std::string ConvertMultilineText(std::string_view text);

// The loaded modules that define the node, in load order.
std::vector<std::string> NodeDefiningModules(hVltNode node);

class TNodeInfoText {
 public:
  // Item flags.
  enum : int {
    kKeywordError = 1,
    kValueError = 2,
    kDescriptionError = 4,
    kListError = 8,
    kValueNoEnd = 16,
    kDescriptionKeywordFixed = 32
  };

  // The node's text by its kind; false when the kind cannot be read (no
  // text then). *module gets the node's module for kinds 1 to 12.
  bool PrintNode(hVltNode node, std::string *module);
  // "No information." in dark blue, without a paragraph end.
  void PrintNoInformation();
  // The text of a loaded module; false (no text) when it is unknown.
  // A module loaded only for this showing (a registered one) reads as not
  // loaded.
  bool PrintModule(const std::string &module, bool loadedForTheMoment = false);

  void Item(const std::string &keyword, const std::string &value, const std::string &description,
            const TStringList *list, int flags);
  void EmptyLine();
  // A keyword followed by a multi-line text, with an empty line before it
  // when asked.
  void TextItem(const std::string &keyword, const std::string &text, bool emptyLineBefore = true);

  [[nodiscard]] const std::vector<TNodeInfoRun> &Runs() const { return runs_; }
  // The plain text, paragraphs ended by "\n".
  [[nodiscard]] std::string PlainText() const;
  void Clear() { runs_.clear(); }

 private:
  void PrintCommon(hVltNode node, int kind, std::string *module);
  void PrintTrapType(hVltNode node, std::string *module);
  void PrintNeighbours(hVltNode node);
  void PrintRevisions(hVltNode node);
  void PrintComplianceModules(hVltNode node);
  void PrintCapabilitiesModules(hVltNode node);
  void PrintElementSyntaxes(hVltList element);
  void Value(const std::string &keyword, bool ok, const std::string &value);
  void List(const std::string &keyword, bool ok, const TStringList &list);
  void Text(const std::string &keyword, bool ok, const std::string &text, bool emptyLineBefore = true);
  void Access(const std::string &keyword, bool ok, const std::string &value, bool markOk,
              const std::string &mark);
  void Add(TNodeInfoRun run) { runs_.push_back(std::move(run)); }

  TSimpleMib mib_;
  std::vector<TNodeInfoRun> runs_;
};
