// Property sheets: pages on tabs with OK, Cancel and Apply (Apply enabled
// only while some page is modified; OK applies every page, Cancel none), or
// in wizard mode one page at a time with Back, Next, Finish and Cancel.
// The pages belong to the caller: the sheet shows them and never destroys
// them. CTreePropSheet shows the pages as a tree at the left instead of
// tabs, built from the captions split at "::". A sheet is a dialog of the
// dialog base: it opens on the screen and clear of its owner's menu bar,
// its modal run goes through the dialog host, and Esc cancels it (in
// wizard mode too, as Cancel does).
#pragma once

#include <QIcon>
#include <QPointer>
#include <QString>
#include <vector>

#include "kxdocview/DialogBase.h"
#include "kxdocview/Export.h"
#include "platform/types.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace kx::docview {

class PropertySheet;

class KXDV_API PropertyPage : public QWidget {
 public:
  explicit PropertyPage(const QString &caption, QWidget *parent = nullptr);
  ~PropertyPage() override;

  const QString &Caption() const { return caption_; }
  // Marks the page changed (enables the sheet's Apply) or unchanged.
  void SetModified(bool changed = true);
  bool IsModified() const { return modified_; }
  PropertySheet *Sheet() const { return sheet_; }

  // The page is about to be shown; false keeps the previous page.
  virtual bool OnSetActive();
  // The page is about to be left (for another page, OK or Apply); false
  // keeps it (its values are not valid).
  virtual bool OnKillActive();
  // Applies the page's values; false stops the apply (the sheet stays open).
  virtual bool OnApply();
  virtual void OnOK();
  virtual void OnCancel();
  // Tree mode: called once, before the page is first shown, so that a page
  // builds its contents when the user first asks for it.
  virtual void OnInitDialog();
  bool IsInitialized() const { return initialized_; }
  // The page's picture in the sheet's page tree.
  void SetIcon(const QIcon &icon) { icon_ = icon; }
  const QIcon &Icon() const { return icon_; }

  // Wizard mode: the page to go to (an index), kNextPage for the next one,
  // or kStay to stay.
  static constexpr int kNextPage = -1;
  static constexpr int kStay = -2;
  virtual int OnWizardNext();
  virtual int OnWizardBack();
  // False keeps the wizard open.
  virtual bool OnWizardFinish();

 private:
  friend class PropertySheet;
  QString caption_;
  bool modified_ = false;
  bool initialized_ = false;
  QIcon icon_;
  PropertySheet *sheet_ = nullptr;
};

// Wizard button flags.
inline constexpr DWORD PSWIZB_BACK = 0x1;
inline constexpr DWORD PSWIZB_NEXT = 0x2;
inline constexpr DWORD PSWIZB_FINISH = 0x4;
inline constexpr DWORD PSWIZB_DISABLEDFINISH = 0x8;

class KXDV_API PropertySheet : public CDialogBase {
 public:
  explicit PropertySheet(const QString &caption, QWidget *parent = nullptr, int selectPage = 0);
  ~PropertySheet() override;

  void AddPage(PropertyPage *page);
  // Takes a page out of the sheet (the caller still owns it).
  void RemovePage(PropertyPage *page);
  int GetPageIndex(const PropertyPage *page) const;
  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  PropertyPage *GetPage(int index) const;
  int GetActiveIndex() const { return active_; }
  PropertyPage *GetActivePage() const { return GetPage(active_); }
  // False when the index is outside the pages or a page refused the change.
  bool SetActivePage(int index);

  // Wizard mode: set before the sheet is shown.
  void SetWizardMode();
  bool IsWizardMode() const { return wizard_; }
  void SetWizardButtons(DWORD flags);
  void SetFinishText(const QString &text);
  void ShowHelpButton(bool show);

  // Tree mode: set before the sheet is shown. The tree is treeWidth pixels
  // wide (at 96 dpi; scaled to the screen). A node that has no page of its
  // own shows emptyText with the node's text for "%s".
  void SetTreeMode(int treeWidth = 150);
  bool IsTreeMode() const { return treeMode_; }
  void SetEmptyPageText(const QString &text) { emptyText_ = text; }
  QTreeWidget *PageTree() const { return pageTree_; }
  // The node of a page in the page tree (null outside tree mode).
  QTreeWidgetItem *PageNode(const PropertyPage *page) const;
  // Renames a page's node in the page tree.
  void SetPageNodeText(const PropertyPage *page, const QString &text);
  // The text shown while a node without a page is chosen (empty otherwise).
  QString EmptyPageText() const;

  // Runs the sheet modally through its dialog host: IDOK, IDCANCEL, or
  // ID_WIZFINISH for a finished wizard.
  int DoModal();
  // The sheet's buttons by their ids (IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP,
  // ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH); null for another id.
  QPushButton *Button(int id) const;

  // Apply: the active page may be left, then every page applies; false when
  // one refused. Apply is then disabled again.
  bool ApplyAll();
  // Enables Apply while some page is modified.
  void UpdateApplyButton();

  void accept() override;
  void reject() override;
  // The pages and buttons are laid out when the sheet is first shown or
  // measured, so a sheet that is shown without DoModal fits its pages too.
  void setVisible(bool visible) override;
  QSize sizeHint() const override;

 private:
  void Build();
  void FitToScreen();
  void OnTabChanged(int index);
  void WizardStep(bool forward);
  void WizardFinish();
  std::vector<PropertyPage *> LivePages() const;
  void AddTreeNode(PropertyPage *page);
  void OnTreeSelection();
  void ActivateNode(QTreeWidgetItem *node);

  // Pages that their owner destroys first simply drop out.
  std::vector<QPointer<PropertyPage>> pages_;
  int active_ = -1;
  int selectPage_ = 0;
  bool wizard_ = false;
  bool built_ = false;
  bool switching_ = false;
  DWORD wizardButtons_ = PSWIZB_BACK | PSWIZB_NEXT;
  QTabWidget *tabs_ = nullptr;
  QStackedWidget *stack_ = nullptr;
  QScrollArea *pagesScroll_ = nullptr;
  QPushButton *ok_ = nullptr, *cancel_ = nullptr, *apply_ = nullptr, *help_ = nullptr;
  QPushButton *back_ = nullptr, *next_ = nullptr, *finish_ = nullptr;
  QString finishText_ = QStringLiteral("Finish");
  bool showHelp_ = false;
  bool treeMode_ = false;
  int treeWidth_ = 150;
  QString emptyText_ = QStringLiteral("Please select a child item of '%s'.");
  QTreeWidget *pageTree_ = nullptr;
  QLabel *emptyPage_ = nullptr;
};

// The tree-style property sheet.
class KXDV_API CTreePropSheet : public PropertySheet {
 public:
  explicit CTreePropSheet(const QString &caption, QWidget *parent = nullptr, int selectPage = 0)
      : PropertySheet(caption, parent, selectPage) {
    SetTreeMode();
  }
};

}  // namespace kx::docview
