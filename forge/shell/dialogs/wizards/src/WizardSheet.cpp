/*
 * Wizard pages carry a dialog id and run their set-up on first activation, while the sheet that
 * holds them passes one page's question round the others and turns a dialog id into a page index.
 * A page reaches both services through its sheet and gets a neutral result, 0 or kStay, when that
 * sheet is not a WizardSheet. The two icon functions read from image lists that are loaded once
 * and kept.
 */
#include "forgewizards/WizardSheet.h"

#include "forgecommon/ShellImages.h"
#include "kxqt/ImageList.h"

namespace forge {

QIcon ComponentIcon(int index) {
  static const kx::qt::ImageList images = [] {
    kx::qt::ImageList list;
    (void)shell::LoadComponentImageList(list);
    return list;
  }();
  return images.Icon(index);
}

QIcon ModuleIcon() {
  static const kx::qt::ImageList images = [] {
    kx::qt::ImageList list;
    (void)shell::LoadModuleImageList(list);
    return list;
  }();
  return images.Icon(0);
}

WizardPage::WizardPage(int dialogId, const QString &caption, QWidget *parent)
    : PropertyPage(caption, parent), dialogId_(dialogId) {}

intptr_t WizardPage::OnQuerySiblings(int, void *) { return 0; }

bool WizardPage::OnSetActive() {
  if (!made_) {
    // Set before OnInitDialog, so a nested activation during set-up cannot start it a second time.
    made_ = true;
    OnInitDialog();
  }
  return OnActivate();
}

void WizardPage::SetButtons(DWORD flags) {
  if (Sheet() != nullptr) Sheet()->SetWizardButtons(flags);
}

WizardSheet *WizardPage::WizSheet() const { return dynamic_cast<WizardSheet *>(Sheet()); }

intptr_t WizardPage::QuerySiblings(int code, void *param) {
  WizardSheet *sheet = WizSheet();
  return sheet != nullptr ? sheet->QuerySiblings(code, param) : 0;
}

int WizardPage::PageOf(int dialogId) const {
  WizardSheet *sheet = WizSheet();
  int index = sheet != nullptr ? sheet->IndexOfDialog(dialogId) : -1;
  return index >= 0 ? index : kStay;
}

WizardSheet::WizardSheet(const QString &caption, QWidget *parent, int selectPage)
    : PropertySheet(caption, parent, selectPage) {
  SetWizardMode();
}

intptr_t WizardSheet::QuerySiblings(int code, void *param) {
  for (int i = 0; i < GetPageCount(); ++i) {
    auto *page = dynamic_cast<WizardPage *>(GetPage(i));
    if (page == nullptr || !page->WindowMade()) continue;
    // The first nonzero answer in page order ends the query, so 0 is reserved for "no answer".
    if (intptr_t answer = page->OnQuerySiblings(code, param); answer != 0) return answer;
  }
  return 0;
}

int WizardSheet::IndexOfDialog(int dialogId) const {
  for (int i = 0; i < GetPageCount(); ++i)
    if (auto *page = dynamic_cast<WizardPage *>(GetPage(i)); page != nullptr && page->DialogId() == dialogId)
      return i;
  return -1;
}

}  // namespace forge
