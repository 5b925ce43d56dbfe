// Revision control of a document's component tree: adding a revision
// stamps every component, an older revision is shown by taking the newer
// components out of the tree (kept aside) and putting them back at their
// places, two revisions compare by colour, and revisions are removed with or
// without reverting the tree. The dialogs that ask for names and numbers
// belong to the view; this class carries out what they answered.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forgemodel/OleDate.h"
#include "forgetree/TreeEditor.h"

namespace forge {

class RevisionControl {
 public:
  // Text colours of the tree's items (0xRRGGBB).
  static constexpr uint32_t kAddedColour = 0xC80000;    // added after the compared revision
  static constexpr uint32_t kChangedColour = 0x0000C8;  // changed between the two
  static constexpr uint32_t kEditedColour = 0x008000;   // changed since the shown revision

  explicit RevisionControl(TreeEditor &editor);
  ~RevisionControl();
  RevisionControl(const RevisionControl &) = delete;
  RevisionControl &operator=(const RevisionControl &) = delete;

  uint16_t GetNextRevisionNumber() const { return Tree().GetNextRevisionNumber(); }
  uint16_t GetShownRevision() const { return Tree().GetShownRevision(); }
  uint16_t GetCompareRevision() const { return compare_; }
  bool ShowsCurrentState() const { return GetShownRevision() == GetNextRevisionNumber(); }

  // Enabling of the commands and the Add command's text.
  bool CanAdd() const;
  const char *AddCommandText() const { return GetNextRevisionNumber() == 0 ? "&Add Initial..." : "&Add..."; }
  bool CanListSwitchOrRemove() const { return GetNextRevisionNumber() != 0; }
  bool CanCompare() const { return GetNextRevisionNumber() >= 2; }
  bool CanExitCompare() const { return CanCompare() && compare_ != 0; }
  // Save and drags need the current state shown.
  bool CanSave() const { return ShowsCurrentState(); }
  // A second revision without any change since the last one asks first.
  bool AsksNoChangeQuestion() const;
  static constexpr const char *kNoChangeQuestion =
      "No changes have been made since the last revision. Would you still like to add a new revision?";

  // What the revision dialog answered.
  struct NewRevision {
    std::string name;
    std::string comment;
    COleDateTime when;
    bool updateModuleIdentity = true;
  };
  // The number the next revision gets (1 for the first).
  uint16_t NumberOfNewRevision() const;
  // Stamps every component with the new revision's number (an older stamp
  // stays), adds a REVISION to the module's own MODULE-IDENTITY when asked,
  // files the record and shows the new current state; its number.
  uint16_t AddRevision(const NewRevision &answers);

  // Shows the tree as it was at revision a (the next revision number: the
  // current state).
  void SwitchToRevision(uint16_t a);
  void HideNewerComponents(uint16_t a);
  void RestoreComponents(uint16_t a);
  // Removes revision n and those after it; with revert the tree first goes
  // back to revision n: what was added later is deleted and what was
  // changed later gets its state at n back.
  void RemoveRevision(uint16_t n, bool revert);
  void DropRevisionsFrom(uint16_t n);
  // While revision n is shown: every component's state at n becomes its own.
  void TakeBackStatesOf(uint16_t n);

  // Compare: an older revision than the one shown; 0 ends comparing.
  bool SetCompareRevision(uint16_t c);
  // The item's text colour while revisions exist; none for the default.
  std::optional<uint32_t> ItemColour(ItemId item) const;
  // Every component's item carries the lock mark while it is stamped.
  void UpdateLockOverlays();
  // The document's title for the state shown: empty for the default title
  // (the current state, not comparing).
  std::string Title() const;
  // The revision box: its entries ("---" alone without revisions) and the
  // entry selected.
  std::vector<std::string> BoxEntries(int *selected) const;

  // Components kept aside while an older revision is shown.
  size_t KeptAsideCount() const { return removed_.size(); }

 private:
  ComponentTree &Tree() const { return editor_.Tree(); }
  void Place(std::unique_ptr<CComponentNode> component, int position, int shiftedBy, bool *placed);
  // DropRevisionsFrom; keepEarlierStates is false when every component has
  // just taken back its state at n, which the dropped copies then only repeat.
  void DropRevisions(uint16_t n, bool keepEarlierStates);

  struct Removed {
    std::unique_ptr<CComponentNode> component;
    int position;  // among the folder's entries, for types and textual conventions
  };
  TreeEditor &editor_;
  std::vector<Removed> removed_;
  uint16_t compare_ = 0;
};

}  // namespace forge
