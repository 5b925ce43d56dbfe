// Revision records: a REVISION clause (date and description), and one
// revision of the document's revision list (also its name and number).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forgemodel/OleDate.h"

namespace forge {

class CRevisionItem {
 public:
  virtual ~CRevisionItem() = default;
  const COleDateTime &GetDate() const { return date_; }
  void SetDate(const COleDateTime &date) { date_ = date; }
  // 0 and no change for a null text.
  int SetDescription(const char *text);
  const std::string &GetDescription() const { return description_; }
  // Copies date and description into target; 0 (target unchanged) when the
  // date is invalid or null.
  virtual int CopyTo(CRevisionItem &target) const;
  // A new item holding a copy; null when the date is invalid or null.
  std::unique_ptr<CRevisionItem> CopyToNew() const;

 private:
  COleDateTime date_;
  std::string description_;
};

class CRevisionControlItem : public CRevisionItem {
 public:
  int SetName(const char *name);
  const std::string &GetName() const { return name_; }
  uint16_t GetNumber() const { return number_; }
  void SetNumber(uint16_t number) { number_ = number; }
  int CopyTo(CRevisionItem &target) const override;

 private:
  std::string name_;
  uint16_t number_ = 0;
};

}  // namespace forge
