// An OBJECT-TYPE of the module (scalar, table, row or column): every clause
// for every kind, and four fields that only the consistency check fills.
#pragma once

#include <memory>
#include <vector>

#include "forgemodel/ComponentNode.h"
#include "forgemodel/DefVal.h"
#include "forgemodel/NameList.h"
#include "forgemodel/Syntax.h"

namespace forge {

class CObjectTypeComponent : public CComponentNode {
 public:
  using CComponentNode::CComponentNode;

  // 0 for null; otherwise takes the SYNTAX and deletes the old one.
  int SetSyntax(std::unique_ptr<CSyntax> syntax);
  CSyntax *GetSyntax() const { return syntax_.get(); }
  void SetAccess(int access) { access_ = access; }
  int GetAccess() const { return access_; }
  void SetStatus(int status) { status_ = status; }
  int GetStatus() const { return status_; }

  int SetDefVal(const char *text, int type, int empty) { return defVal_.Set(text, type, empty); }
  const char *GetDefVal() const { return defVal_.GetText(); }
  int GetDefValType() const { return defVal_.GetType(); }
  int GetDefValEmpty() const { return defVal_.GetEmpty(); }
  // The DEFVAL goes altogether: also one present but empty (an empty BITS
  // set), which written without its value would be no DEFVAL at all.
  void ClearDefValText() { defVal_.Set("", kDefValNone, 0); }
  int IsDefValDifferent(const char *text, int type, int empty) const {
    return defVal_.IsDifferent(text, type, empty);
  }

  int SetDescription(const char *text);
  const char *GetDescription() const;
  int SetReference(const char *text);
  const char *GetReference() const;
  int SetUnits(const char *text);
  const char *GetUnits() const;
  int IsUnitsDifferent(const char *text) const { return SameText(units_, text) ? 0 : 1; }
  void SetImplied(int flag) { implied_ = flag; }
  int GetImplied() const { return implied_; }
  void SetAugments(int flag) { augments_ = flag; }
  int GetAugments() const { return augments_; }

  // INDEX names: position -1 appends, 0 to count-1 inserts before that name.
  int GetIndexCount() const { return index_.Count(); }
  const char *GetIndex(int i) const { return index_.Get(i); }
  int InsertIndex(const char *name, int position) { return index_.Insert(name, position); }
  void RemoveIndex(const char *name) { index_.RemoveFirst(name); }
  void RemoveAllIndexes() { index_.Clear(); }

  // Check-time fields: never stored, copied or compared.
  void SetUsedAsIndex(int flag) { usedAsIndex_ = flag; }
  int GetUsedAsIndex() const { return usedAsIndex_; }
  void SetIndexOfOwnRow(int flag) { indexOfOwnRow_ = flag; }
  int GetIndexOfOwnRow() const { return indexOfOwnRow_; }
  int AddReferencingGroup(CComponentNode *group);
  int AddReferencingNotification(CComponentNode *notification);
  void ClearReferencingGroups() { groups_.clear(); }
  void ClearReferencingNotifications() { notifications_.clear(); }
  int GetReferencingGroupCount() const { return static_cast<int>(groups_.size()); }
  CComponentNode *GetReferencingGroup(int i) const;
  int GetReferencingNotificationCount() const { return static_cast<int>(notifications_.size()); }

  int IsDifferent(const CComponentNode *other) const override;
  int CopyTo(CComponentNode &target) const override;

 private:
  std::unique_ptr<CSyntax> syntax_;
  int access_ = kAccessNone;
  int status_ = kStatusNone;
  NameList index_;
  DefVal defVal_;
  std::string description_;
  std::string reference_;
  std::string units_;
  int implied_ = 0;
  int augments_ = 0;
  int usedAsIndex_ = 0;
  int indexOfOwnRow_ = 0;
  std::vector<CComponentNode *> groups_;
  std::vector<CComponentNode *> notifications_;
};

}  // namespace forge
