// Property sheets and their pages: tabs with OK, Cancel and Apply, or a
// wizard with Back, Next and Finish.
#include "kxdocview/PropertySheet.h"

#include <QFrame>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "kxdocview/CommandIds.h"
#include "kxqt/TaskDialog.h"

namespace kx::docview {

PropertyPage::PropertyPage(const QString &caption, QWidget *parent) : QWidget(parent), caption_(caption) {}

PropertyPage::~PropertyPage() = default;

void PropertyPage::SetModified(bool changed) {
  modified_ = changed;
  if (sheet_) sheet_->UpdateApplyButton();
}

bool PropertyPage::OnSetActive() {
  return true;
}
bool PropertyPage::OnKillActive() {
  return true;
}
bool PropertyPage::OnApply() {
  return true;
}
void PropertyPage::OnOK() {}
void PropertyPage::OnCancel() {}
int PropertyPage::OnWizardNext() {
  return kNextPage;
}
int PropertyPage::OnWizardBack() {
  return kNextPage;
}
bool PropertyPage::OnWizardFinish() {
  return true;
}

PropertySheet::PropertySheet(const QString &caption, QWidget *parent, int selectPage)
    : QDialog(parent), selectPage_(selectPage) {
  setWindowTitle(caption);
}

PropertySheet::~PropertySheet() {
  // The pages belong to the caller: they leave the sheet before it goes.
  for (PropertyPage *page : LivePages()) {
    page->sheet_ = nullptr;
    page->hide();
    page->setParent(nullptr);
  }
}

void PropertySheet::AddPage(PropertyPage *page) {
  if (!page) return;
  page->sheet_ = this;
  pages_.push_back(page);
  if (!built_) return;
  if (wizard_)
    stack_->addWidget(page);
  else
    tabs_->addTab(page, page->Caption());
}

std::vector<PropertyPage *> PropertySheet::LivePages() const {
  std::vector<PropertyPage *> live;
  for (const auto &page : pages_)
    if (page) live.push_back(page.data());
  return live;
}

PropertyPage *PropertySheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? pages_[static_cast<size_t>(index)].data() : nullptr;
}

void PropertySheet::SetWizardMode() {
  if (!built_) wizard_ = true;
}

void PropertySheet::SetWizardButtons(DWORD flags) {
  wizardButtons_ = flags;
  if (!built_ || !wizard_) return;
  back_->setEnabled(flags & PSWIZB_BACK);
  const bool finish = flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH);
  next_->setVisible(!finish);
  next_->setEnabled(flags & PSWIZB_NEXT);
  finish_->setVisible(finish);
  finish_->setEnabled(flags & PSWIZB_FINISH);
  (finish ? finish_ : next_)->setDefault(true);
}

void PropertySheet::SetFinishText(const QString &text) {
  finishText_ = text;
  if (finish_) finish_->setText(text);
}

void PropertySheet::ShowHelpButton(bool show) {
  showHelp_ = show;
  if (help_) help_->setVisible(show);
}

QPushButton *PropertySheet::Button(int id) const {
  const_cast<PropertySheet *>(this)->Build();
  switch (id) {
    case kx::qt::IDOK:
      return ok_;
    case kx::qt::IDCANCEL:
      return cancel_;
    case kx::qt::IDHELP:
      return help_;
    case ID_APPLY_NOW:
      return apply_;
    case ID_WIZBACK:
      return back_;
    case ID_WIZNEXT:
      return next_;
    case ID_WIZFINISH:
      return finish_;
    default:
      return nullptr;
  }
}

void PropertySheet::Build() {
  if (built_) return;
  built_ = true;
  auto *layout = new QVBoxLayout(this);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto makeButton = [this, buttons](const QString &text) {
    auto *button = new QPushButton(text, this);
    button->setAutoDefault(false);
    buttons->addWidget(button);
    return button;
  };
  if (wizard_) {
    stack_ = new QStackedWidget(this);
    for (PropertyPage *page : LivePages()) stack_->addWidget(page);
    layout->addWidget(stack_, 1);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    back_ = makeButton(QStringLiteral("< &Back"));
    next_ = makeButton(QStringLiteral("&Next >"));
    finish_ = makeButton(finishText_);
    cancel_ = makeButton(QStringLiteral("Cancel"));
    connect(back_, &QPushButton::clicked, this, [this] { WizardStep(false); });
    connect(next_, &QPushButton::clicked, this, [this] { WizardStep(true); });
    connect(finish_, &QPushButton::clicked, this, [this] { WizardFinish(); });
  } else {
    tabs_ = new QTabWidget(this);
    for (PropertyPage *page : LivePages()) tabs_->addTab(page, page->Caption());
    layout->addWidget(tabs_, 1);
    ok_ = makeButton(QStringLiteral("OK"));
    cancel_ = makeButton(QStringLiteral("Cancel"));
    apply_ = makeButton(QStringLiteral("&Apply"));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, [this] { accept(); });
    connect(apply_, &QPushButton::clicked, this, [this] { (void)ApplyAll(); });
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { OnTabChanged(index); });
  }
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  help_ = makeButton(QStringLiteral("Help"));
  help_->setVisible(showHelp_);
  layout->addLayout(buttons);
  if (!pages_.empty())
    (void)SetActivePage(selectPage_ >= 0 && selectPage_ < GetPageCount() ? selectPage_ : 0);
  if (wizard_)
    SetWizardButtons(wizardButtons_);
  else
    UpdateApplyButton();
}

bool PropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= GetPageCount()) return false;
  if (!built_) {
    selectPage_ = index;
    return true;
  }
  if (index == active_) return true;
  if (PropertyPage *old = GetActivePage(); old && !old->OnKillActive()) return false;
  PropertyPage *page = GetPage(index);
  if (!page || !page->OnSetActive()) return false;
  active_ = index;
  switching_ = true;
  if (wizard_)
    stack_->setCurrentIndex(index);
  else
    tabs_->setCurrentIndex(index);
  switching_ = false;
  return true;
}

void PropertySheet::OnTabChanged(int index) {
  if (switching_) return;
  if (!SetActivePage(index)) {
    // A page that refuses to be left stays in front.
    switching_ = true;
    tabs_->setCurrentIndex(active_);
    switching_ = false;
  }
}

bool PropertySheet::ApplyAll() {
  if (PropertyPage *page = GetActivePage(); page && !page->OnKillActive()) return false;
  for (PropertyPage *page : LivePages()) {
    if (!page->OnApply()) return false;
  }
  for (PropertyPage *page : LivePages()) page->modified_ = false;
  UpdateApplyButton();
  return true;
}

void PropertySheet::UpdateApplyButton() {
  if (!apply_) return;
  bool any = false;
  for (PropertyPage *page : LivePages()) any = any || page->IsModified();
  apply_->setEnabled(any);
}

void PropertySheet::setVisible(bool visible) {
  if (visible) Build();
  QDialog::setVisible(visible);
}

QSize PropertySheet::sizeHint() const {
  const_cast<PropertySheet *>(this)->Build();
  return QDialog::sizeHint();
}

int PropertySheet::DoModal() {
  Build();
  return exec();
}

void PropertySheet::accept() {
  if (wizard_) {
    WizardFinish();
    return;
  }
  if (!ApplyAll()) return;
  for (PropertyPage *page : LivePages()) page->OnOK();
  done(kx::qt::IDOK);
}

void PropertySheet::reject() {
  for (PropertyPage *page : LivePages()) page->OnCancel();
  done(kx::qt::IDCANCEL);
}

void PropertySheet::WizardStep(bool forward) {
  PropertyPage *page = GetActivePage();
  if (!page) return;
  const int target = forward ? page->OnWizardNext() : page->OnWizardBack();
  if (target == PropertyPage::kStay) return;
  (void)SetActivePage(target == PropertyPage::kNextPage ? active_ + (forward ? 1 : -1) : target);
}

void PropertySheet::WizardFinish() {
  PropertyPage *page = GetActivePage();
  if (!finish_->isVisible() || !finish_->isEnabled()) return;
  if (page && (!page->OnKillActive() || !page->OnWizardFinish())) return;
  for (PropertyPage *p : LivePages()) p->OnOK();
  done(ID_WIZFINISH);
}

}  // namespace kx::docview
