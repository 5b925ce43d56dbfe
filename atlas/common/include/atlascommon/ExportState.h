// What the HTML and PDF exporters keep about the module they are writing:
// the reference it was loaded under, its own name, the anchors of its
// definitions and the flags the IMPORTS scan sets. Both exporters derive
// from it, so the anchor and module-name operations work alike on either.
#pragma once

#include <bitset>
#include <map>
#include <string>

class CExportState {
 public:
  // The anchor of NAME: its registered anchor; otherwise "imports" unless
  // REGISTERNAME, which registers NAME (lower case, "_DUP_n" for the n-th
  // later name with the same lower-case form).
  std::string GetAnchorName(const std::string &name, bool registerName);
  void ClearAnchors();
  // Reads the module information of the module loaded as REFERENCE: 1 and
  // the reference and module name set, or 0 and nothing changed.
  int ResolveModuleName(const std::string &reference);
  // Sets the twenty base-type and fifteen macro flags to 0.
  void ClearExportState();

  const std::string &LoadName() const { return loadName_; }
  const std::string &ModuleName() const { return moduleName_; }
  bool AnyExportFlag() const { return typeFlags_.any() || macroFlags_.any(); }

 protected:
  std::string loadName_;    // the module reference
  std::string moduleName_;  // the module's own name
  std::map<std::string, std::string> anchors_;  // name -> anchor
  std::map<std::string, int> lowerCounts_;      // lower-case form -> names registered
  std::bitset<20> typeFlags_;
  std::bitset<15> macroFlags_;
};
