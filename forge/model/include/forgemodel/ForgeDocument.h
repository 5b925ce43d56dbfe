// The document of one MIB module being designed: it owns the component tree
// and holds the module-wide state around it (SMI version, file version and
// flags, name prefix, broken-module record, progress), the enabling of the
// document's commands, the resolution of a SYNTAX to its base type, the
// repair of syntaxes after loading, the pieces of the SMIv1/SMIv2
// conversion and the naming rules of item names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "forgemodel/BrokenMibInfo.h"
#include "forgemodel/ComponentTree.h"
#include "forgemodel/ForgeOptions.h"
#include "forgemodel/NameList.h"
#include "forgemodel/Progress.h"
#include "forgemodel/Questions.h"

namespace forge {

// Commands whose enabling the document decides.
enum DocumentCommand : int {
  kCommandExport = 32780,
  kCommandExportPreview = 32821,
  kCommandExportHtml = 32851,
  kCommandCheck = 32842,
  kCommandSmiConversion = 32849,
};

// Direction of a conversion.
enum ConversionDirection : int { kToSmiV1 = 0, kToSmiV2 = 1 };

// The three object lists of the conformance step of a conversion, from
// which index objects that are not accessible are taken out.
struct ConformanceObjectLists {
  NameList lists[3];
};

// Severities of the check report.
enum Severity : int { kSeverityInformation = 1, kSeverityWarning = 2, kSeverityError = 3 };

class CForgeDoc : public TreeHost, private TreeObserver {
 public:
  static constexpr uint32_t kFlagConvertedToSmiV2 = 0x1;
  static constexpr int kCurrentFileVersion = 8;

  // questions and progress may be null: then nothing is shown.
  explicit CForgeDoc(ForgeQuestions *questions = nullptr, ForgeProgress *progress = nullptr);
  ~CForgeDoc() override;
  CForgeDoc(const CForgeDoc &) = delete;
  CForgeDoc &operator=(const CForgeDoc &) = delete;

  ComponentTree *GetTreeView() { return tree_.get(); }
  const ComponentTree *GetTreeView() const { return tree_.get(); }
  const TypeList &GetTypeList() const { return tree_->GetTypeList(); }

  const ForgeOptions &Options() const { return options_; }
  void SetOptions(const ForgeOptions &options) { options_ = options; }

  // SMI version: -1 until a new module or a loaded file sets it.
  int GetSmiVersion() const { return smiVersion_; }
  // The switch: the tree, its root, type list and folders follow, the
  // document's field is stored through the tree.
  void SetSmiVersion(int version);

  // TreeHost.
  CBrokenMibInfo *BrokenInfo() override { return broken_.get(); }
  void SetUnlinkedCount(int32_t count) override;
  void SetModified() override { modified_ = true; }
  void StoreSmiVersion(int version) override { smiVersion_ = version; }
  ForgeQuestions *Questions() override { return questions_; }

  bool IsModified() const { return modified_; }
  void SetModifiedFlag(bool modified) { modified_ = modified; }
  const CBrokenMibInfo *GetBrokenInfo() const { return broken_.get(); }
  // Takes the record (null removes it).
  void SetBrokenInfo(std::unique_ptr<CBrokenMibInfo> broken) { broken_ = std::move(broken); }

  int GetFileVersion() const { return fileVersion_; }
  void SetFileVersion(int version) { fileVersion_ = version; }
  uint32_t GetFlags() const { return flags_; }
  void SetFlags(uint32_t flags) { flags_ = flags; }
  const std::string &GetNamePrefix() const { return namePrefix_; }
  void SetNamePrefix(const std::string &prefix) { namePrefix_ = prefix; }
  const std::string &GetConvertedModuleName() const { return convertedModuleName_; }
  void SetConvertedModuleName(const std::string &name) { convertedModuleName_ = name; }
  int GetIndentationLevel() const { return indentation_; }
  void SetIndentationLevel(int level) { indentation_ = level; }

  // Command enabling and the changing text of the SMI conversion command.
  bool IsCommandEnabled(int command) const;
  std::string CommandText(int command) const;

  // The title: the root's module name unless the text begins with byte 1.
  void SetTitle(const char *text);
  const std::string &GetTitle() const { return title_; }

  // Type resolution over the type list.
  int BaseTypeOfPosition(int position) const;
  int DirectBaseTypeOf(const CSyntax *syntax) const;
  int BaseTypeOf(const CSyntax *syntax) const;
  // The SYNTAX of the TEXTUAL-CONVENTION or type assignment that defines the
  // syntax's type; the answer of the tree-order search, kept in an index
  // that any change of the tree drops.
  const CSyntax *FindDefiningSyntax(const CSyntax *syntax) const;
  // The same search walking the tree each time.
  const CSyntax *FindDefiningSyntaxInTreeOrder(const CSyntax *syntax) const;

  // Progress of long operations.
  int ShowProgress(int range);
  int UpdateProgress(const char *text, int position);
  void CloseProgress();
  int GetProgressPosition() const { return progressPosition_; }
  void SetProgressPosition(int position) { progressPosition_ = position; }

  // After loading: gives every SYNTAX with base type -1 the position of its
  // type name, once the user agreed.
  void RepairSyntaxes();

  // Conversion services.
  static int ConvertAccess(int access, int targetVersion);
  static int ConvertStatus(int status, int targetVersion);
  // The name a built-in type of sourceVersion takes in the other version's
  // type list ("Integer32" becomes "INTEGER"); other names stay.
  static std::string ConvertBaseTypeName(const std::string &name, int sourceVersion);
  int NormalizeToVersion(CComponentNode *component) const;
  // Drops hyphens and raises the letter after each; 1 when a hyphen
  // followed by a character was found.
  static int RemoveHyphens(const char *text, std::string *result);
  // Changes the syntax in place to refer to the target's type list.
  int ConvertSyntax(CComponentNode *owner, CSyntax *syntax, int direction, const CForgeDoc &source,
                    const CForgeDoc &target) const;
  static int CopyTypeList(const CForgeDoc &source, CForgeDoc &target);
  // For each row at or after item (in the target's tree): index objects
  // follow the target version; see the conversion. This document is the
  // source of the conversion.
  int FixIndexObjects(ItemId item, CForgeDoc &target, int direction, int access, bool stop,
                      ConformanceObjectLists *conformance);

  // Naming rules: 1 when the name passes, else 0 with the message and the
  // severity of the first broken rule.
  int CheckItemName(const char *name, std::string *message, int lowerCase, int *severity) const;
  int IsBaseSyntaxName(const char *name) const;

 private:
  // TreeObserver: every change of the tree drops the definition index.
  void ItemInserted(ItemId) override { definitionsValid_ = false; }
  void ItemRemoving(ItemId) override { definitionsValid_ = false; }
  void ItemChanged(ItemId) override { definitionsValid_ = false; }
  ItemId DefinitionSearchStart() const;
  void BuildDefinitionIndex() const;
  void Ask(const std::string &text, QuestionButtons buttons, int *answer) const;
  int FixRow(ItemId rowItem, CForgeDoc &target, int direction, int access,
             ConformanceObjectLists *conformance);

  ForgeQuestions *questions_;
  ForgeProgress *progress_;
  ForgeOptions options_;
  int indentation_ = 0;
  int smiVersion_ = kSmiNotSet;
  std::string convertedModuleName_;
  bool progressShown_ = false;
  int progressPosition_ = 0;
  int fileVersion_ = kCurrentFileVersion;
  std::unique_ptr<CBrokenMibInfo> broken_;
  uint32_t flags_ = 0;
  std::string namePrefix_;
  std::string title_;
  bool modified_ = false;
  std::unique_ptr<ComponentTree> tree_;

  mutable bool definitionsValid_ = false;
  mutable std::unordered_map<std::string, const CComponentNode *> definitions_;
};

}  // namespace forge
