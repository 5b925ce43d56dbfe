// The SMIv2 constructs made of a STATUS, DESCRIPTION, REFERENCE and, for
// three of them, a list of names: OBJECT-IDENTITY, OBJECT-GROUP,
// NOTIFICATION-GROUP and NOTIFICATION-TYPE. The lists hold names, not links.
#pragma once

#include <string>
#include <vector>

#include "forgemodel/ComponentNode.h"
#include "forgemodel/NameList.h"

namespace forge {

// STATUS, DESCRIPTION and REFERENCE, shared by several component classes.
class CDescribedComponent : public CComponentNode {
 public:
  using CComponentNode::CComponentNode;
  void SetStatus(int status) { status_ = status; }
  int GetStatus() const { return status_; }
  int SetDescription(const char *text);
  const char *GetDescription() const;
  int SetReference(const char *text);
  const char *GetReference() const;
  int CopyTo(CComponentNode &target) const override;

 private:
  int status_ = kStatusNone;
  std::string description_;
  std::string reference_;
};

// The list operations of a component that holds a list of names.
class CNameListOwner {
 public:
  int GetObjectCount() const { return objects_.Count(); }
  const char *GetObject(int i) const { return objects_.Get(i); }
  // Appends a copy (duplicates are kept); 0 for null.
  int AddObject(const char *name) { return objects_.Add(name); }
  void RemoveObject(const char *name) { objects_.RemoveFirst(name); }
  void RemoveAllObjects() { objects_.Clear(); }

 protected:
  NameList objects_;
};

class CObjectIdentityComponent : public CDescribedComponent {
 public:
  using CDescribedComponent::CDescribedComponent;
};

// OBJECT-GROUP (OBJECTS) and NOTIFICATION-GROUP (NOTIFICATIONS).
class CGroupComponent : public CDescribedComponent, public CNameListOwner {
 public:
  using CDescribedComponent::CDescribedComponent;
  int CopyTo(CComponentNode &target) const override;
};

class CObjectGroupComponent : public CGroupComponent {
 public:
  using CGroupComponent::CGroupComponent;
};

class CNotificationGroupComponent : public CGroupComponent {
 public:
  using CGroupComponent::CGroupComponent;
};

class CNotificationTypeComponent : public CDescribedComponent, public CNameListOwner {
 public:
  using CDescribedComponent::CDescribedComponent;
  int CopyTo(CComponentNode &target) const override;

  // Check-time: the NOTIFICATION-GROUPs that name it; never copied.
  int AddReferencingGroup(CComponentNode *group);
  void ClearReferencingGroups() { groups_.clear(); }
  int GetReferencingGroupCount() const { return static_cast<int>(groups_.size()); }

 private:
  std::vector<CComponentNode *> groups_;
};

}  // namespace forge
