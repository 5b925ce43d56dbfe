// The spelling check of every free text of a document: the texts of a
// component in the order they are checked, and the walk over the tree in
// pre-order that stops at each text holding a word to correct. The walk
// reaches the checker, the selection and the Additional Properties bar
// through a host that the tree view implements.
#pragma once

#include <cstdint>

#include "forgemodel/ComponentNode.h"
#include "forgemodel/ComponentTree.h"

namespace forge {

// The texts in check order; the numbers are the bar's tab numbers too.
enum SpellText : int {
  kSpellCommentAbove = 0,
  kSpellCommentBelow = 1,
  kSpellDescription = 2,
  kSpellReference = 3,
  kSpellContactInfo = 4,
  kSpellProductRelease = 5,
  kSpellLast = kSpellProductRelease,
};

// The component's text at the cursor; null when it has none (an empty text
// counts as none).
const char *SpellTextOf(const CComponentNode &component, int cursor);
// Advances the cursor (from -1 to 0, else by one) to the next text the
// component has and returns it; past the last, the cursor is -1 and the
// answer null.
const char *GetNextSpellText(const CComponentNode *component, int *cursor);

class SpellWalkHost {
 public:
  virtual ~SpellWalkHost() = default;
  // The checker's context number; negative: no checker.
  virtual int16_t SpellContext() = 0;
  // The plain check: 64 when the text holds nothing to correct.
  virtual int16_t CheckText(int16_t context, const char *text) = 0;
  // Scrolls the item into view and selects it; true when it was already
  // the selected item (the walk then opens the dialog at once, otherwise
  // the selection settling calls SpellWalk::OnSelectionSettled).
  virtual bool SelectItem(ItemId item) = 0;
  // Shows the bar's tab of the text for the selected component; false when
  // the bar does not show that tab.
  virtual bool ShowTextTab(int cursor) = 0;
  // The checker's dialog over the shown tab's edit; 65519 (as unsigned)
  // when the user cancelled.
  virtual int16_t CorrectShownText() = 0;
};

class SpellWalk {
 public:
  SpellWalk(const ComponentTree &tree, SpellWalkHost &host) : tree_(tree), host_(host) {}

  // "All Tabs": from the MIB tree root.
  void Start();
  // Walks on from the current item and cursor to the next text to correct.
  void CheckNext();
  // The selection settled: the dialog runs when a stop waits for it.
  void OnSelectionSettled();

  ItemId CurrentItem() const { return current_; }
  int Cursor() const { return cursor_; }
  bool Pending() const { return pending_; }
  // The item went away (deleted or the document closed).
  void Forget(ItemId item);

 private:
  const ComponentTree &tree_;
  SpellWalkHost &host_;
  ItemId current_ = kNoItem;
  int cursor_ = -1;
  bool pending_ = false;
};

}  // namespace forge
