// The form pane's view of the selected component: the part every form
// shares (the component's kind, its name with the naming rules, Apply and
// Cancel). A form holds what the user types until it is applied as a whole
// (Apply or Enter) or discarded (Cancel or Escape); the tree view asks
// before the selection moves away from a form with unapplied changes.
#pragma once

#include <QWidget>
#include <string>

#include "forgemodel/TreeItems.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace forge {
class CComponentNode;
}

namespace forge::shell {

class ForgeView;

inline constexpr int kFormKeyApply = 13;
inline constexpr int kFormKeyDiscard = 27;

class CMibFormBaseView : public QWidget {
 public:
  CMibFormBaseView(ForgeView &treeView, ItemId item, QWidget *parent = nullptr);

  ItemId Item() const { return item_; }
  CComponentNode *Component() const;
  QLineEdit *NameEdit() const { return name_; }
  QPushButton *ApplyButton() const { return apply_; }
  QPushButton *CancelButton() const { return cancel_; }

  bool IsDirty() const { return dirty_; }
  // The dirty state; Apply and Cancel are enabled exactly while dirty.
  void SetDirty(bool dirty);
  // Reloads every control from the component and leaves the dirty state.
  void Refresh();
  // Enter (13) applies, Escape (27) discards; nothing while the form is
  // clean. True when the key was carried out (an apply that was refused
  // answers false and leaves the form dirty).
  bool OnFormKey(int key);
  // Whether a name may be given to the component of the form's item (the
  // message of a refusal has been shown).
  bool ValidateName(const std::string &name, bool upperCase, ItemId start);

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  bool ApplyChanges();
  void Say(const std::string &text, const char *caption);

  ForgeView &treeView_;
  ItemId item_;
  QLabel *kind_;
  QLineEdit *name_;
  QPushButton *apply_;
  QPushButton *cancel_;
  bool dirty_ = false;
  bool loading_ = false;
};

// The caption of a kind on its form ("OBJECT TYPE", ...); empty for kinds
// without a form.
QString FormCaptionOfKind(int kind);

}  // namespace forge::shell
