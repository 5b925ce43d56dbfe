// The MODULE-IDENTITY of an SMIv2 module: LAST-UPDATED, ORGANIZATION,
// CONTACT-INFO, DESCRIPTION and the REVISION clauses, kept in date order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "forgemodel/ComponentNode.h"
#include "forgemodel/OleDate.h"
#include "forgemodel/RevisionItems.h"

namespace forge {

class CModuleIdentityComponent : public CComponentNode {
 public:
  using CComponentNode::CComponentNode;

  // 0 and no change for a date that is invalid or null.
  int SetLastUpdated(const COleDateTime &date);
  const COleDateTime &GetLastUpdated() const { return lastUpdated_; }
  // Parses SMI UTC time text (YYMMDDHHMMZ or YYYYMMDDHHMMZ) into
  // LAST-UPDATED; a text of either length sets the date from its digits even
  // when the answer is 0 for a missing final Z.
  int SetLastUpdatedText(const char *text);
  // A stored date that could not be read: LAST-UPDATED becomes invalid, so
  // that the consistency check reports it.
  void SetLastUpdatedUnreadable() { lastUpdated_.SetStatus(COleDateTime::kInvalid); }

  int SetOrganization(const char *text);
  const char *GetOrganization() const;
  int SetContactInfo(const char *text);
  const char *GetContactInfo() const;
  int SetDescription(const char *text);
  const char *GetDescription() const;

  // Files a REVISION under its date; an item of a date already filed takes
  // that item's place (the displaced item is deleted). Items of invalid
  // dates have no place among the others and follow them in the order
  // they were added. 0 for null.
  int AddRevisionItem(std::unique_ptr<CRevisionItem> item);
  // The i-th item in date order; null out of range.
  CRevisionItem *GetRevisionItem(int i) const;
  int GetRevisionItemCount() const { return static_cast<int>(revisions_.size()); }
  void RemoveAllRevisionItems() { revisions_.clear(); }

  int CopyTo(CComponentNode &target) const override;

 private:
  COleDateTime lastUpdated_;
  std::string organization_;
  std::string contactInfo_;
  std::string description_;
  std::vector<std::unique_ptr<CRevisionItem>> revisions_;
};

}  // namespace forge
