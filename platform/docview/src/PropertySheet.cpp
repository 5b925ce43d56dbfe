// Property sheets and their pages: tabs with OK, Cancel and Apply, or a
// wizard with Back, Next and Finish.
#include "kxdocview/PropertySheet.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "kxdocview/CommandIds.h"
#include "kxqt/TaskDialog.h"

namespace kx::docview {

// Gathers pages into one dialog whose body is a set of tabs, a page tree or a wizard stack, chosen
// before Build creates the widgets. Tabs, page nodes and the Back and Next buttons lead to
// SetActivePage, which lets the old page refuse to leave and the new one refuse to come. ApplyAll
// and WizardFinish let pages check and store their data before the sheet closes. The switching_
// flag marks selection changes made by the sheet itself, so that they are not handled as user
// clicks.
PropertyPage::PropertyPage(const QString &caption, QWidget *parent) : QWidget(parent), caption_(caption) {}

PropertyPage::~PropertyPage() = default;

void PropertyPage::SetModified(bool changed) {
  modified_ = changed;
  // A page may be marked before it is added to a sheet or after it has left one; then only the
  // flag changes.
  if (sheet_) sheet_->UpdateApplyButton();
}

bool PropertyPage::OnSetActive() {
  return true;
}
// False keeps the page active. Besides page changes, ApplyAll and WizardFinish ask this first, so
// it also holds back Apply, OK and Finish.
bool PropertyPage::OnKillActive() {
  return true;
}
bool PropertyPage::OnApply() {
  return true;
}
void PropertyPage::OnInitDialog() {}
void PropertyPage::OnOK() {}
void PropertyPage::OnCancel() {}
// The result is kNextPage for the neighbouring page, kStay to remain, or the index of the page to
// go to.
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
    : CDialogBase(parent), selectPage_(selectPage) {
  setWindowTitle(caption);
}

PropertySheet::~PropertySheet() {
  // The pages belong to the caller: they leave the sheet before it goes.
  for (PropertyPage *page : LivePages()) {
    page->sheet_ = nullptr;
    page->hide();
    // Without this the sheet would still be the Qt parent, and its destruction would delete the
    // caller's pages.
    page->setParent(nullptr);
  }
}

void PropertySheet::AddPage(PropertyPage *page) {
  if (!page) return;
  page->sheet_ = this;
  pages_.push_back(page);
  // Before Build the page is only recorded; Build later places the recorded pages in the body.
  if (!built_) return;
  if (treeMode_) {
    stack_->addWidget(page);
    AddTreeNode(page);
  } else if (wizard_) {
    stack_->addWidget(page);
  } else {
    tabs_->addTab(page, page->Caption());
  }
}

void PropertySheet::RemovePage(PropertyPage *page) {
  const int index = GetPageIndex(page);
  if (index < 0) return;
  if (index == active_) active_ = -1;
  else if (index < active_) --active_;
  if (built_ && treeMode_) {
    if (QTreeWidgetItem *node = PageNode(page)) {
      // A node with child nodes must stay to hold them. Cleared of its page, it becomes a plain
      // heading that shows the hint text when chosen.
      node->setData(0, Qt::UserRole, QVariant());
      if (node->childCount() == 0) delete node;
    }
    stack_->removeWidget(page);
  } else if (built_ && !wizard_) {
    tabs_->removeTab(tabs_->indexOf(page));
  } else if (built_) {
    stack_->removeWidget(page);
  }
  pages_.erase(pages_.begin() + index);
  page->sheet_ = nullptr;
  page->hide();
  page->setParent(nullptr);
  // The page that moved into the freed place is preferred, else the last one: after removing index
  // 2 of three pages, min(2, 1) selects index 1.
  if (built_ && active_ < 0 && !pages_.empty()) (void)SetActivePage(std::min(index, GetPageCount() - 1));
  UpdateApplyButton();
}

int PropertySheet::GetPageIndex(const PropertyPage *page) const {
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i].data() == page) return static_cast<int>(i);
  return -1;
}

void PropertySheet::SetTreeMode(int treeWidth) {
  // Build lays out the body just once, so a later change of mode would not match the widgets that
  // exist.
  if (built_) return;
  treeMode_ = true;
  treeWidth_ = treeWidth;
}

QTreeWidgetItem *PropertySheet::PageNode(const PropertyPage *page) const {
  if (pageTree_ == nullptr || page == nullptr) return nullptr;
  for (QTreeWidgetItemIterator it(pageTree_); *it; ++it)
    if ((*it)->data(0, Qt::UserRole).value<QObject *>() == page) return *it;
  return nullptr;
}

void PropertySheet::SetPageNodeText(const PropertyPage *page, const QString &text) {
  if (QTreeWidgetItem *node = PageNode(page)) node->setText(0, text);
}

QString PropertySheet::EmptyPageText() const {
  return emptyPage_ != nullptr && stack_ != nullptr && stack_->currentWidget() == emptyPage_ ? emptyPage_->text()
                                                                                             : QString();
}

// A caption "A::B" puts the page as node B under the node A (made when
// missing); any other caption is a top-level node.
void PropertySheet::AddTreeNode(PropertyPage *page) {
  const QString caption = page->Caption();
  // "Display::Font" splits at 7 into the parent "Display" and the node "Font". Only the first "::"
  // counts, so "A::B::C" puts "B::C" under "A".
  const qsizetype split = caption.indexOf(QStringLiteral("::"));
  QTreeWidgetItem *parent = nullptr;
  QString text = caption;
  if (split >= 0) {
    const QString top = caption.left(split);
    text = caption.mid(split + 2);
    for (int i = 0; i < pageTree_->topLevelItemCount() && parent == nullptr; ++i)
      if (pageTree_->topLevelItem(i)->text(0) == top) parent = pageTree_->topLevelItem(i);
    if (parent == nullptr) {
      parent = new QTreeWidgetItem(pageTree_, QStringList{top});
      parent->setExpanded(true);
    }
  }
  // A top-level page takes the node that its children made before it.
  QTreeWidgetItem *node = nullptr;
  if (parent == nullptr)
    for (int i = 0; i < pageTree_->topLevelItemCount() && node == nullptr; ++i) {
      QTreeWidgetItem *top = pageTree_->topLevelItem(i);
      // Only a node without a page is taken over, so two pages with the same caption get a node
      // each.
      if (top->text(0) == text && top->data(0, Qt::UserRole).value<QObject *>() == nullptr) node = top;
    }
  if (node == nullptr) node = parent != nullptr ? new QTreeWidgetItem(parent, QStringList{text})
                                                : new QTreeWidgetItem(pageTree_, QStringList{text});
  node->setData(0, Qt::UserRole, QVariant::fromValue<QObject *>(page));
  node->setIcon(0, page->Icon());
  node->setExpanded(true);
  if (parent != nullptr) parent->setExpanded(true);
}

void PropertySheet::OnTreeSelection() {
  if (switching_) return;
  QTreeWidgetItem *node = pageTree_->currentItem();
  if (node != nullptr) ActivateNode(node);
}

void PropertySheet::ActivateNode(QTreeWidgetItem *node) {
  // A heading node holds no page; its empty data turns into a null pointer here.
  auto *page = dynamic_cast<PropertyPage *>(node->data(0, Qt::UserRole).value<QObject *>());
  if (page != nullptr) {
    if (!SetActivePage(GetPageIndex(page))) {
      switching_ = true;
      // The tree has already moved its selection when the page change is refused, so it is set
      // back to the active page. The flag stops that from starting another activation.
      pageTree_->setCurrentItem(PageNode(GetActivePage()));
      switching_ = false;
    }
    return;
  }
  // A node without a page: the active page is left for the hint text.
  if (PropertyPage *old = GetActivePage(); old && !old->OnKillActive()) {
    switching_ = true;
    pageTree_->setCurrentItem(PageNode(old));
    switching_ = false;
    return;
  }
  // With no active index, a click on the page just left passes the "already active" test in
  // SetActivePage and shows it again.
  active_ = -1;
  QString text = emptyText_;
  // With the hint "Choose a page of %s" and the node "Display", the label reads "Choose a page of
  // Display".
  text.replace(QStringLiteral("%s"), node->text(0));
  emptyPage_->setText(text);
  stack_->setCurrentWidget(emptyPage_);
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
  // Kept even when the buttons do not exist yet; Build applies the stored flags at its end.
  wizardButtons_ = flags;
  if (!built_ || !wizard_) return;
  back_->setEnabled(flags & PSWIZB_BACK);
  // Next and Finish take turns. PSWIZB_BACK | PSWIZB_FINISH hides Next and enables Back and
  // Finish; PSWIZB_DISABLEDFINISH alone shows Finish greyed out.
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
  // Buttons exist only after Build, so asking for one builds the sheet, with the modes set so far.
  // The result is null for a button that the mode does not have.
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
  // Set first, because SetActivePage below only switches pages on a built sheet, and a page hook
  // that leads back here must not build again.
  built_ = true;
  auto *layout = new QVBoxLayout(this);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto makeButton = [this, buttons](const QString &text) {
    auto *button = new QPushButton(text, this);
    // Push buttons in a dialog are auto-default, so Enter would press the focused one; this leaves
    // Enter to the button chosen by setDefault.
    button->setAutoDefault(false);
    buttons->addWidget(button);
    return button;
  };
  if (treeMode_) {
    auto *body = new QHBoxLayout;
    pageTree_ = new QTreeWidget(this);
    pageTree_->setHeaderHidden(true);
    pageTree_->setRootIsDecorated(true);
    const int dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    // The width is given for 96 dpi: 200 becomes 200 * 144 / 96 = 300 at 144 dpi.
    pageTree_->setFixedWidth(treeWidth_ * dpi / 96);
    stack_ = new QStackedWidget(this);
    emptyPage_ = new QLabel(this);
    emptyPage_->setAlignment(Qt::AlignCenter);
    emptyPage_->setWordWrap(true);
    // The hint label takes stack index 0, so in tree mode page 0 sits at index 1. Pages are
    // therefore selected by widget there, not by index.
    stack_->addWidget(emptyPage_);
    for (PropertyPage *page : LivePages()) {
      stack_->addWidget(page);
      AddTreeNode(page);
    }
    body->addWidget(pageTree_);
    body->addWidget(stack_, 1);
    layout->addLayout(body, 1);
    ok_ = makeButton(QStringLiteral("OK"));
    cancel_ = makeButton(QStringLiteral("Cancel"));
    // No mnemonic: the pages' own labels use their letters freely.
    apply_ = makeButton(QStringLiteral("Apply"));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, [this] { accept(); });
    connect(apply_, &QPushButton::clicked, this, [this] { (void)ApplyAll(); });
    connect(pageTree_, &QTreeWidget::currentItemChanged, this, [this] { OnTreeSelection(); });
  } else if (wizard_) {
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
    // No mnemonic: the pages' own labels use their letters freely.
    apply_ = makeButton(QStringLiteral("Apply"));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, [this] { accept(); });
    connect(apply_, &QPushButton::clicked, this, [this] { (void)ApplyAll(); });
    // Connected after the tabs are filled: the first addTab makes its tab current and signals it,
    // which would activate page 0 before the chosen start page.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { OnTabChanged(index); });
  }
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  help_ = makeButton(QStringLiteral("Help"));
  help_->setVisible(showHelp_);
  layout->addLayout(buttons);
  // A start page out of range falls back to the first. This first activation finds no active page,
  // so no OnKillActive runs.
  if (!pages_.empty())
    (void)SetActivePage(selectPage_ >= 0 && selectPage_ < GetPageCount() ? selectPage_ : 0);
  if (wizard_)
    SetWizardButtons(wizardButtons_);
  else
    UpdateApplyButton();
}

bool PropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= GetPageCount()) return false;
  // Before Build the index is only remembered as the start page, and no page hooks run.
  if (!built_) {
    selectPage_ = index;
    return true;
  }
  if (index == active_) return true;
  // The page being left decides first, and active_ moves only after both pages agree, so a refusal
  // by either leaves the index unchanged.
  if (PropertyPage *old = GetActivePage(); old && !old->OnKillActive()) return false;
  PropertyPage *page = GetPage(index);
  // In tree mode a page is initialized when it is first visited, ahead of OnSetActive; ApplyAll
  // uses the same flag to skip unvisited pages.
  if (treeMode_ && page && !page->initialized_) {
    page->initialized_ = true;
    page->OnInitDialog();
  }
  if (!page || !page->OnSetActive()) return false;
  active_ = index;
  // The calls below emit the change signals that OnTabChanged and OnTreeSelection listen to; the
  // flag makes them return at once.
  switching_ = true;
  if (treeMode_) {
    stack_->setCurrentWidget(page);
    pageTree_->setCurrentItem(PageNode(page));
  } else if (wizard_) {
    stack_->setCurrentIndex(index);
  } else {
    tabs_->setCurrentIndex(index);
  }
  switching_ = false;
  return true;
}

void PropertySheet::OnTabChanged(int index) {
  if (switching_) return;
  // The tab widget has switched before it signals, while active_ still names the old page, so a
  // refusal is undone from active_.
  if (!SetActivePage(index)) {
    // A page that refuses to be left stays in front.
    switching_ = true;
    tabs_->setCurrentIndex(active_);
    switching_ = false;
  }
}

bool PropertySheet::ApplyAll() {
  // Asked as a check only: the page stays active afterwards, and no OnSetActive follows.
  if (PropertyPage *page = GetActivePage(); page && !page->OnKillActive()) return false;
  for (PropertyPage *page : LivePages()) {
    // In tree mode a page that was never shown has nothing to apply.
    if (treeMode_ && !page->initialized_) continue;
    // Stops at the first refusal. If the second of three pages refuses, the first has already
    // applied and the third is not asked; the modified flags all stay, so Apply remains available.
    if (!page->OnApply()) return false;
  }
  for (PropertyPage *page : LivePages()) page->modified_ = false;
  UpdateApplyButton();
  return true;
}

void PropertySheet::UpdateApplyButton() {
  // There is no Apply button in a wizard or before Build, yet pages may call SetModified at such
  // times.
  if (!apply_) return;
  bool any = false;
  for (PropertyPage *page : LivePages()) any = any || page->IsModified();
  apply_->setEnabled(any);
}

namespace {

// The box layout, at any depth under the root, that holds the widget.
QBoxLayout *BoxHolding(QLayout *root, QWidget *widget) {
  auto *box = qobject_cast<QBoxLayout *>(root);
  if (box && box->indexOf(widget) >= 0) return box;
  // An item that holds a widget has no layout, so the inner call gets null and returns null; only
  // nested layouts are searched further.
  for (int i = 0; root && i < root->count(); ++i)
    if (QBoxLayout *inner = BoxHolding(root->itemAt(i)->layout(), widget)) return inner;
  return nullptr;
}

}  // namespace

void PropertySheet::FitToScreen() {
  // Pages taller or wider than the screen (large fonts, a small screen)
  // would push OK and Cancel out of reach: the pages then scroll inside a
  // sheet no larger than the screen.
  QWidget *body = tabs_ ? static_cast<QWidget *>(tabs_) : stack_;
  QScreen *target = screen() ? screen() : QGuiApplication::primaryScreen();
  // The pages are wrapped once; on later showings the scroll area is already in place.
  if (pagesScroll_ || !body || !target) return;
  const QSize available = target->availableGeometry().size();
  // This is the smallest size the layout allows, so if it fits the screen, the user can still
  // shrink the sheet enough and no scrolling is needed.
  const QSize needed = minimumSizeHint();
  if (needed.width() <= available.width() && needed.height() <= available.height()) return;
  QBoxLayout *box = BoxHolding(layout(), body);
  if (!box) return;
  // Room for the vertical scroll bar, so that the pages keep their width.
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  // For a size hint of 600 x 900 and a bar of 17, wanted is 617 x 900; on an available area of
  // 1280 x 720 the sheet becomes 617 x 720.
  const QSize wanted = sizeHint().expandedTo(needed) + QSize(bar, 0);
  // Place and stretch are read before the body leaves the box, so that the scroll area takes over
  // the same spot above the buttons.
  const int index = box->indexOf(body);
  const int stretch = box->stretch(index);
  box->removeWidget(body);
  pagesScroll_ = new QScrollArea(this);
  pagesScroll_->setFrameShape(QFrame::NoFrame);
  pagesScroll_->setWidgetResizable(true);
  pagesScroll_->setWidget(body);
  box->insertWidget(index, pagesScroll_, stretch);
  resize(wanted.boundedTo(available));
}

void PropertySheet::setVisible(bool visible) {
  if (visible) {
    // Build must come first, because FitToScreen measures the finished layout and needs the body
    // widget.
    Build();
    FitToScreen();
  }
  CDialogBase::setVisible(visible);
}

QSize PropertySheet::sizeHint() const {
  // Without its widgets the sheet has no layout to measure, so asking for the size builds it.
  const_cast<PropertySheet *>(this)->Build();
  return CDialogBase::sizeHint();
}

int PropertySheet::DoModal() {
  Build();
  return exec();
}

void PropertySheet::accept() {
  if (wizard_) {
    // A wizard has no OK button; accepting it means finishing, which WizardFinish ignores while
    // Finish is hidden or disabled.
    WizardFinish();
    return;
  }
  if (!ApplyAll()) return;
  // Reached only after every page asked has applied. OnOK also goes to tree pages that were never
  // shown, so it must not count on OnInitDialog having run.
  for (PropertyPage *page : LivePages()) page->OnOK();
  done(kx::qt::IDOK);
}

void PropertySheet::reject() {
  // OnCancel returns nothing, so a page can clean up here but cannot keep the sheet open.
  for (PropertyPage *page : LivePages()) page->OnCancel();
  done(kx::qt::IDCANCEL);
}

void PropertySheet::WizardStep(bool forward) {
  PropertyPage *page = GetActivePage();
  if (!page) return;
  // From page 2, kNextPage leads to 3 going forward and to 1 going back. Back on page 0 gives -1,
  // which SetActivePage rejects, so the wizard stays where it is.
  const int target = forward ? page->OnWizardNext() : page->OnWizardBack();
  if (target == PropertyPage::kStay) return;
  (void)SetActivePage(target == PropertyPage::kNextPage ? active_ + (forward ? 1 : -1) : target);
}

void PropertySheet::WizardFinish() {
  PropertyPage *page = GetActivePage();
  // Needed because accept also leads here, not just a click on Finish; otherwise a wizard could
  // end on an early page.
  if (!finish_->isVisible() || !finish_->isEnabled()) return;
  // OnWizardFinish runs only if the page agrees to be left; a false from either keeps the wizard
  // open.
  if (page && (!page->OnKillActive() || !page->OnWizardFinish())) return;
  for (PropertyPage *p : LivePages()) p->OnOK();
  // A finished wizard returns ID_WIZFINISH, not IDOK, so callers of DoModal must test for that
  // value.
  done(ID_WIZFINISH);
}

}  // namespace kx::docview
