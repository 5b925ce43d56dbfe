// The commands of Tools > Revisions: Add, List, Switch to, Compare, Exit
// compare and Remove, each asking through the revision dialogs and carrying
// out the answers on the tree's revision control.
#pragma once

#include <cstdint>

class QWidget;

namespace forge {
class ComponentTree;
class RevisionControl;
class ForgeQuestions;
struct ForgeOptions;
}  // namespace forge

namespace forge::revisions {

class DialogPlacements;

// What the commands need of the view that hosts them.
class RevisionHost {
 public:
  virtual ~RevisionHost() = default;
  virtual QWidget *DialogParent() = 0;
  // Where the dialogs keep their placements; null keeps none.
  virtual DialogPlacements *Placements() { return nullptr; }
  // The per-user options ("Show Lock Msg", "Show Remove Revision Msg") and
  // their saving, done at once when a confirmation is turned off.
  virtual ForgeOptions &Options() = 0;
  virtual void SaveOptions() = 0;
  virtual ForgeQuestions *Questions() = 0;
  // The form applies or discards its pending edits before a revision.
  virtual void ApplyPendingEdits() {}
  virtual bool DocumentModified() const = 0;
  virtual void SetDocumentModified(bool modified) = 0;
  // After a change of the revision state: lock marks, colours, title, the
  // revision box and the form.
  virtual void RevisionStateChanged() = 0;
};

class RevisionCommands {
 public:
  static constexpr const char *kAddCaption = "Add Revision";
  static constexpr const char *kAddHeadline = "You are about to lock the current MIB Module.";
  static constexpr const char *kAddBody =
      "After you lock the MIB Module, you will be able to modify only a limited subset of properties of the "
      "locked items. The properties you are allowed to modify are specified by SMI specification.\nPlease "
      "see "
      "the help file for more details.";
  static constexpr const char *kRemoveCaption = "Remove Revision";
  static constexpr const char *kRemoveHeadline = "You are about to Remove revision form current MIB Module.";
  static constexpr const char *kRemoveBody =
      "By removing the selected revision, all subsequent revision will also be removed. The items locked by "
      "that revision will be unlocked.";

  RevisionCommands(RevisionControl &control, ComponentTree &tree, RevisionHost &host)
      : control_(control), tree_(tree), host_(host) {}

  // Each answers whether the revision state changed.
  bool Add();
  void List();
  bool SwitchTo();
  // The revision box's choice; kNoRevision or the shown one change nothing.
  bool SwitchTo(uint16_t number);
  bool Compare();
  bool ExitCompare();
  bool Remove();

 private:
  // The confirmation while its option is on; false on Cancel.
  bool Confirm(int &option, const char *caption, const char *headline, const char *body);

  RevisionControl &control_;
  ComponentTree &tree_;
  RevisionHost &host_;
};

}  // namespace forge::revisions
