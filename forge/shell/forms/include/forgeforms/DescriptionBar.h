// The Additional Properties bar: one tab per long text of the selected
// component's kind (comments, DESCRIPTION, REFERENCE, CONTACT-INFO,
// PRODUCT-RELEASE, DISPLAY-HINT), each a multi-line clause edit. The texts
// typed here are written back by the form's apply.
#pragma once

#include <QPlainTextEdit>
#include <array>
#include <functional>
#include <string>

#include "forgeforms/FormHost.h"
#include "forgeforms/MenuEdit.h"
#include "kxui/SizingBar.h"

namespace kx::ui {
class CKXFlatTabCtrl;
}

namespace forge::forms {

class CMibFormBaseView;
class CDescriptionBar;

class CDescriptionEditCtrl : public QPlainTextEdit {
 public:
  CDescriptionEditCtrl(CDescriptionBar &bar, QWidget *parent = nullptr);
  // Characters that typing and pasting drop; false for a null text.
  bool SetRefusedChars(const char *text);
  bool HasFocusFlag() const { return focus_; }
  // Whether the user changed the text since it was last set.
  bool IsModified() const { return document()->isModified(); }
  void SetText(const QString &text);
  EditMenuState MenuState() const;
  QMenu *BuildContextMenu();
  void RunMenuCommand(int command);

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void insertFromMimeData(const QMimeData *source) override;

 private:
  QString Filtered(const QString &text) const;

  CDescriptionBar &bar_;
  bool focus_ = false;
  QString refused_;
  bool setting_ = false;
};

class CDescriptionBar : public kx::ui::CKXSCBar, public BarTexts {
 public:
  static constexpr int kTabCount = 7;
  CDescriptionBar();
  ~CDescriptionBar() override;

  BOOL Create(const QString &title, kx::docview::MdiFrame *frame, QSize defaultSize, BOOL hasGripper, int id,
              Qt::DockWidgetArea area = Qt::LeftDockWidgetArea) override;
  // Builds the tab control (Create does it too); each of the seven edits is
  // made when first wanted.
  void CreateContents();

  // The component's tab mask; sets the read-only state and, with fill,
  // the texts and the tabs of the kind; clears the edited flag.
  int ShowComponent(ItemId item, const CComponentNode *component, bool fill, bool olderRevisionShown = false);
  void SetTabs(int mask);
  int GetTabMask() const { return mask_; }
  CDescriptionEditCtrl *ActivateTab(int index);
  // Activates the tab and selects, scrolled into view, the characters that
  // the bytes from offset for length of its shown clause text became in the
  // edit; null when the tab is not shown.
  CDescriptionEditCtrl *SelectShownBytes(int index, size_t offset, size_t length);
  bool GetTabText(int index, std::string *text) const;
  bool SetTabText(int index, const std::string &text);
  // A text the user typed and has not applied yet, put back into its tab:
  // the tab counts as modified and the bar as edited.
  void PutBackEditedText(int index, const std::string &text);
  bool IsTabModified(int index) const;
  void SetReadOnly(bool readOnly);
  bool IsReadOnly() const { return readOnly_; }
  bool IsEdited() const { return edited_; }
  void ClearEdited() { edited_ = false; }
  CDescriptionEditCtrl *Edit(int index) const;
  kx::ui::CKXFlatTabCtrl *Tabs() const { return tabs_; }
  // The labels of the shown tabs in order.
  QStringList ShownTabLabels() const;
  static QString TabLabel(int index);

  // BarTexts.
  int ModifiedTabs() const override;
  std::string TabText(int tab) const override;

  // The form of the active document frame (null when none).
  std::function<CMibFormBaseView *()> formLocator;

  // From the edits.
  void OnEditChanged();
  void OnFormKey(int key);
  CDescriptionEditCtrl *FocusedEdit() const;

  bool OnCmdMsg(int id, kx::docview::CommandCode code, kx::qt::CommandUi *ui) override;

 private:
  CDescriptionEditCtrl *MakeEdit(int index);
  // Shows a clause's text in its tab's edit (made when needed).
  CDescriptionEditCtrl *ShowText(int index, const std::string &text);

  kx::ui::CKXFlatTabCtrl *tabs_ = nullptr;
  std::array<CDescriptionEditCtrl *, kTabCount> edits_{};
  // The clause bytes each tab was last given: an 8-bit text of an older
  // module reads back in its own form where it fits.
  std::array<std::string, kTabCount> shown_{};
  bool readOnly_ = false;
  int mask_ = 0;
  bool edited_ = false;
};

}  // namespace forge::forms
