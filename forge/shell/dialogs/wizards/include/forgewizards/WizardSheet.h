// The wizard sheet of Forge's wizards: pages know their dialog number, make
// their contents' values on first activation, and ask one another through
// the sheet's query-siblings call (pages whose window was made, in page
// order; the first non-zero answer wins).
#pragma once

#include <QIcon>
#include <QString>
#include <cstdint>

#include "kxdocview/PropertySheet.h"

namespace forge {

class WizardSheet;

// An image of the component image list (the tree's pictures of the kinds).
QIcon ComponentIcon(int index);
// The picture of a MIB module in the module lists.
QIcon ModuleIcon();

class WizardPage : public kx::docview::PropertyPage {
 public:
  WizardPage(int dialogId, const QString &caption, QWidget *parent = nullptr);

  int DialogId() const { return dialogId_; }
  // The page has been shown at least once in this run of the wizard.
  bool WindowMade() const { return made_; }
  // A sibling's question; 0 when this page does not answer it.
  virtual intptr_t OnQuerySiblings(int code, void *param);

  bool OnSetActive() override;

 protected:
  // Runs once, when the page is first shown.
  virtual void OnInitDialog() {}
  // Every activation after the first initialisation.
  virtual bool OnActivate() { return true; }
  void SetButtons(DWORD flags);
  intptr_t QuerySiblings(int code, void *param);
  // The sheet index of a page by its dialog number (kStay when absent).
  int PageOf(int dialogId) const;
  WizardSheet *WizSheet() const;

 private:
  int dialogId_;
  bool made_ = false;
};

class WizardSheet : public kx::docview::PropertySheet {
 public:
  explicit WizardSheet(const QString &caption, QWidget *parent = nullptr, int selectPage = 0);
  intptr_t QuerySiblings(int code, void *param);
  int IndexOfDialog(int dialogId) const;
};

}  // namespace forge
