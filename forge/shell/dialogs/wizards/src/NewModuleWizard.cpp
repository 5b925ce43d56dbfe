/*
 * Runs the wizard that collects a root node, a module name, a naming prefix and layout options,
 * previews the result as a tree and hands it to a creation callback on Finish. The source page
 * keeps the shared answers in source_, and other pages reach them by code through QuerySiblings
 * rather than directly. The vendor search sets the route: no match leads to the names page, one
 * match to the root page, and two or more to the found-modules page first. The root and preview
 * pages each hold a reference on the vault module their tree shows and give it back in Release.
 */
#include "forgewizards/NewModuleWizard.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QStringListModel>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>

#include "arbor/arbor.h"
#include "forgemodel/VaultLookups.h"
#include "forgewizards/ConsistencyRepairs.h"
#include "forgewizards/IanaDialogs.h"
#include "forgewizards/NewModuleNames.h"
#include "kxdocview/Notify.h"
#include "kxqt/QtText.h"
#include "kxqt/TaskDialog.h"
#include "mibhelpers/VaultHlp.h"
#include "platform/ascii_case.h"

namespace forge {

using kx::docview::PropertyPage;
using kx::qt::kTreeNone;
using kx::qt::kTreeRoot;
using kx::qt::TreeItem;
using kx::docview::PSWIZB_BACK;
using kx::docview::PSWIZB_DISABLEDFINISH;
using kx::docview::PSWIZB_FINISH;
using kx::docview::PSWIZB_NEXT;

namespace {

constexpr int kRootTreeId = 1223;
constexpr int kPreviewTreeId = 1235;
// Item data role on the found-modules page that keeps an entry's index in the search result,
// because the list is sorted for display.
constexpr int kIndexRole = Qt::UserRole + 2;

using kx::qt::Q;

QLabel *Text(const QString &text, QWidget *parent, bool bold = false) {
  auto *label = new QLabel(text, parent);
  label->setWordWrap(true);
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  return label;
}

// The answer of code 5.
struct FoundName {
  // The asking page fills in the index and the source page writes the name. Both sides cast the
  // same untyped pointer to this struct, so its layout must stay common to them.
  size_t index;
  std::string name;
};

class VendorModel : public QAbstractTableModel {
 public:
  // Only a reference to the list is kept, so the list must outlive the model. The model sends no
  // change signals, so the entries must not change while a view shows them.
  explicit VendorModel(const IanaVendorList &list, QObject *parent) : QAbstractTableModel(parent), list_(list) {}
  int rowCount(const QModelIndex &parent) const override {
    // Only the invisible root has rows. A valid parent is a table cell and has no children.
    return parent.isValid() ? 0 : static_cast<int>(list_.Entries().size());
  }
  int columnCount(const QModelIndex &) const override { return 2; }
  QVariant data(const QModelIndex &index, int role) const override {
    // The icon is answered before the test below, which turns away every role but the display
    // text.
    if (role == Qt::DecorationRole && index.isValid() && index.column() == 0) return ModuleIcon();
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const IanaVendorEntry &e = list_.Entries()[static_cast<size_t>(index.row())];
    return index.column() == 0 ? Q(e.name) : QString::number(e.number);
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 0 ? QStringLiteral("MIB Module") : QStringLiteral("Private Enterprise Number");
  }

 private:
  const IanaVendorList &list_;
};

// The list's type-to-find through the vendor search rule.
class VendorTable : public QTableView {
 public:
  VendorTable(const IanaVendorList &list, QWidget *parent) : QTableView(parent), list_(list) {}
  // The number takes a quarter of the width, never less than its heading.
  void resizeEvent(QResizeEvent *event) override {
    // The base class lays out the viewport first, because the width read below must be the new
    // one.
    QTableView::resizeEvent(event);
    const QString heading = QStringLiteral("Private Enterprise Number");
    // The 24 pixels leave room around the heading text. With a viewport of 1000 the column gets
    // 250, unless the heading with its margin needs more.
    const int least = horizontalHeader()->fontMetrics().horizontalAdvance(heading) + 24;
    setColumnWidth(1, std::max(viewport()->width() / 4, least));
  }
  void keyboardSearch(const QString &search) override {
    // Keys less than a second apart build one search text: "a" then "c" looks for "ac", while a
    // later "c" starts again with "c". The timer restarts on each key, so the second counts from
    // the last one.
    typed_ = timer_.isValid() && timer_.elapsed() < 1000 ? typed_ + search : search;
    timer_.start();
    // The search begins at the current row itself, so a row that still matches the longer text
    // stays selected.
    int start = currentIndex().isValid() ? currentIndex().row() : 0;
    int row = FindVendorRow(list_.Entries(), typed_.toStdString(), start);
    if (row >= 0) setCurrentIndex(model()->index(row, 0));
  }

 private:
  const IanaVendorList &list_;
  QString typed_;
  QElapsedTimer timer_;
};

// A stand-in for the tree: the page replaces it by the Arbor tree when it is first shown.
QLabel *TreePlaceholder(QWidget *parent, int id) {
  auto *label = new QLabel(parent);
  // PlaceArborTree finds the label again by this id, so the page must use the same id in both
  // calls.
  kx::docview::SetControlId(label, id);
  label->setMinimumHeight(120);
  label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  return label;
}

}  // namespace

// Swaps the placeholder label with the given id for a live tree in the same layout slot. Null
// comes back when no label has the id or the tree can't be created, and the pages test for it
// before they use their tree.
CArborCtrl *PlaceArborTree(QWidget *page, int id) {
  QLabel *placeholder = nullptr;
  for (QLabel *label : page->findChildren<QLabel *>())
    if (placeholder == nullptr && kx::docview::ControlId(label) == id) placeholder = label;
  if (placeholder == nullptr) return nullptr;
  QWidget *holder = placeholder->parentWidget();
  auto *box = qobject_cast<QBoxLayout *>(holder->layout());
  // The slot is read before the tree is created from the placeholder, while the label is sure to
  // be in the layout. A holder without a box layout gives -1, and the tree is then left out of any
  // layout.
  const int at = box != nullptr ? box->indexOf(placeholder) : -1;
  auto *tree = new CArborCtrl;
  // A tree that fails here has not been handed to anyone yet, so it is deleted on the spot.
  if (!tree->CreateFromStatic(static_cast<UINT>(id), holder)) {
    delete tree;
    return nullptr;
  }
  if (box != nullptr && at >= 0) box->insertWidget(at, tree, 1);
  // Only OBJECT IDENTIFIER, MODULE-IDENTITY and OBJECT-IDENTITY nodes, in one tree.
  (void)tree->DisplayCompleteTree(1);
  (void)tree->SetDrawTypes(ARBOR_DRAW_OID | ARBOR_DRAW_MODULE_IDENTITY | ARBOR_DRAW_OBJECT_IDENTITY);
  (void)tree->Init();
  return tree;
}

// Walks the tree depth first with its own stack and returns the first item, from top to bottom,
// whose OID text equals the wanted one. The comparison is on the whole text, so 1.3.6 does not
// match 1.3.6.1.
TreeItem FindPreviewItemByOid(CArborView &view, const std::string &oid) {
  // An empty OID means that no place is known. It must not match an item whose OID text is empty
  // too.
  if (oid.empty()) return kTreeNone;
  const kx::qt::TreeModel &model = *view.GetTreeCtrl()->Model();
  const QString wanted = Q(oid);
  std::vector<TreeItem> stack;
  for (TreeItem c = model.FirstChild(kTreeRoot); c != kTreeNone; c = model.NextSibling(c)) stack.push_back(c);
  // The stack hands out its last entry first, so siblings go on in reverse to come off in display
  // order. The children below are pushed with reverse iterators for the same reason.
  std::reverse(stack.begin(), stack.end());
  QString text;
  while (!stack.empty()) {
    TreeItem item = stack.back();
    stack.pop_back();
    if (view.GetNodeOID(item, text) && text == wanted) return item;
    std::vector<TreeItem> children;
    for (TreeItem c = model.FirstChild(item); c != kTreeNone; c = model.NextSibling(c)) children.push_back(c);
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  return kTreeNone;
}

void ExpandAllItems(kx::qt::TreeView &tree, TreeItem item) {
  const kx::qt::TreeModel &model = *tree.Model();
  for (TreeItem c = model.FirstChild(item); c != kTreeNone; c = model.NextSibling(c)) {
    // Items without children have nothing to expand and end the recursion.
    if (model.FirstChild(c) == kTreeNone) continue;
    tree.Expand(c);
    ExpandAllItems(tree, c);
  }
}

// Finds the first entry whose name begins with the text, ignoring ASCII case, and returns its row
// or -1. Each row is tried once, from start to the end and then round from the top: with 5 entries
// and start 3 the order is 3, 4, 0, 1, 2. An empty text matches the start row.
int FindVendorRow(const std::vector<IanaVendorEntry> &entries, std::string_view text, int start) {
  const int count = static_cast<int>(entries.size());
  if (count == 0) return -1;
  // A start outside the list falls back to the first row, which also keeps the remainder below
  // from going negative.
  if (start < 0 || start >= count) start = 0;
  auto begins = [&](const std::string &name) {
    if (name.size() < text.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
      if (kx::AsciiToLower(static_cast<unsigned char>(name[i])) !=
          kx::AsciiToLower(static_cast<unsigned char>(text[i])))
        return false;
    return true;
  };
  for (int n = 0; n < count; ++n) {
    int row = (start + n) % count;
    if (begins(entries[static_cast<size_t>(row)].name)) return row;
  }
  return -1;
}

// ---------------------------------------------------------------------------
// Vendor picker

CCreateNewSmiModuleWizStep2AllVendorsDlg::CCreateNewSmiModuleWizStep2AllVendorsDlg(const IanaVendorList &list,
                                                                                   QWidget *parent)
    : kx::docview::CDialogBase(parent), list_vendors_(list) {
  setWindowTitle(QStringLiteral("Select Your Private Enterprise Number"));
  auto *layout = new QVBoxLayout(this);
  list_ = new VendorTable(list, this);
  list_->setObjectName(QStringLiteral("1234"));
  // The view is the model's parent, so the model is destroyed with it.
  list_->setModel(new VendorModel(list, list_));
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->verticalHeader()->hide();
  list_->setShowGrid(false);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(list_);
  empty_ = Text(QStringLiteral("No vendors were loaded. Please download the latest private vendors file from web."),
                this);
  // The hint takes effect only for an empty list. The table stays in place, but OK can't be
  // enabled because there is no row to select.
  empty_->setVisible(list.Entries().empty());
  layout->addWidget(empty_);
  auto *buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  setMinimumSize(520, 420);
  // Three quarters for the name, one for the number (the table keeps it so).
  list_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  list_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
  // setModel gives the view a new selection model, so this connection has to come after it.
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateOk(); });
  // A double click on empty space can arrive without a current row and must not close the dialog.
  connect(list_, &QAbstractItemView::doubleClicked, this, [this] {
    if (list_->currentIndex().isValid()) accept();
  });
  if (!list.Entries().empty()) list_->selectRow(0);
  list_->setFocus();
  // With no entries no row is selected and no selection signal comes, so the OK state is set here
  // once by hand.
  UpdateOk();
}

void CCreateNewSmiModuleWizStep2AllVendorsDlg::UpdateOk() {
  ok_->setEnabled(list_->selectionModel()->hasSelection());
}

// Stores the selected row as the answer before closing; without a selection the dialog stays open.
// The table shows the entries unsorted, so the row number is also the index into Entries() that
// PickVendor uses. Sorting the view through a proxy would break that link.
void CCreateNewSmiModuleWizStep2AllVendorsDlg::accept() {
  QModelIndexList rows = list_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return;
  chosen_ = rows.front().row();
  CDialogBase::accept();
}

// ---------------------------------------------------------------------------
// 269: welcome

CCreateNewSmiModuleWizStep1Dlg::CCreateNewSmiModuleWizStep1Dlg(bool runAtStartup, std::function<void(bool)> store)
    : WizardPage(kPageWelcome, QStringLiteral("New MIB Module Wizard - Welcome")) {
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(Text(QStringLiteral("Welcome to the New MIB Module Wizard!"), this, true));
  layout->addWidget(Text(QStringLiteral("This wizard will help you design a new MIB module."), this));
  layout->addWidget(Text(
      QStringLiteral("The wizard will ask you to specify the root node (OID) for the new MIB module either by "
                     "selecting it from an existing MIB module or by specifying your private enterprise number. "
                     "Next, you will be prompted to specify the name for the new MIB module and a common prefix "
                     "used for naming objects within the module. Finally, you will be able to decide what segments "
                     "of the MIB module layout should be created."),
      this));
  layout->addStretch();
  layout->addWidget(Text(QStringLiteral("To continue, click Next."), this));
  run_ = new QCheckBox(QStringLiteral("Run Wizard at Forge startup."), this);
  run_->setChecked(runAtStartup);
  layout->addWidget(run_);
  // The lambda is mutable because its copy of runAtStartup remembers the last stored state.
  // Starting from false, a click to true stores true, and the next click stores false. An empty
  // store function leaves both the setting and the remembered state as they are.
  connect(run_, &QCheckBox::clicked, this, [this, runAtStartup, store](bool checked) mutable {
    if (checked != runAtStartup && store) {
      runAtStartup = checked;
      store(checked);
    }
  });
}

bool CCreateNewSmiModuleWizStep1Dlg::OnActivate() {
  // The first page has nothing to go back to, so only Next is offered.
  SetButtons(PSWIZB_NEXT);
  return true;
}

// ---------------------------------------------------------------------------
// 270: source

CCreateNewSmiModuleWizStep2Dlg::CCreateNewSmiModuleWizStep2Dlg(const kx::docview::Profile *profile,
                                                               IanaVendorList &vendors)
    : WizardPage(kPageSource, QStringLiteral("New MIB Module Wizard - Select MIB Module to Import")),
      profile_(profile),
      vendors_(vendors) {
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(
      Text(QStringLiteral("Please select the MIB Module which will be imported into the new MIB Module..."), this));
  vendorMode_ = new QRadioButton(QStringLiteral("&Vendor specific..."), this);
  layout->addWidget(vendorMode_);
  auto *vendorRow = new QHBoxLayout;
  vendor_ = new QLineEdit(this);
  vendor_->setObjectName(QStringLiteral("1217"));
  // FillVendorWords casts the completer's model back to QStringListModel, so the type set here
  // must not change without that cast.
  vendor_->setCompleter(new QCompleter(new QStringListModel(vendor_), vendor_));
  vendor_->completer()->setCaseSensitivity(Qt::CaseInsensitive);
  pick_ = new QPushButton(QStringLiteral("&..."), this);
  pick_->setFixedWidth(32);
  // An enterprise number is an OID arc, unsigned 32 bits: a whole-number
  // field of double range holds all of them, where an int field stops at 2^31-1.
  number_ = new QDoubleSpinBox(this);
  number_->setObjectName(QStringLiteral("1218"));
  number_->setDecimals(0);
  number_->setRange(0, 4294967295.0);
  vendorRow->addWidget(vendor_, 3);
  vendorRow->addWidget(pick_);
  vendorRow->addWidget(number_, 1);
  layout->addLayout(vendorRow);
  link_ = new QLabel(QStringLiteral("<a href=\"#\">Download the latest iana vendors definition file from the web.</a>"),
                     this);
  // In the tab order, and followed with Enter, as a link control is.
  link_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  link_->setFocusPolicy(Qt::StrongFocus);
  layout->addWidget(link_);
  import_ = new QRadioButton(QStringLiteral("&Import module..."), this);
  layout->addWidget(import_);
  modules_ = new QComboBox(this);
  modules_->setObjectName(QStringLiteral("1229"));
  layout->addWidget(modules_);
  progress_ = new QProgressBar(this);
  status_ = new QLabel(this);
  cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
  auto *searchRow = new QHBoxLayout;
  searchRow->addWidget(progress_, 1);
  searchRow->addWidget(cancel_);
  layout->addWidget(status_);
  layout->addLayout(searchRow);
  layout->addStretch();
  progress_->hide();
  status_->hide();
  cancel_->hide();
  vendorMode_->setChecked(true);
  // The clicked signal comes from the user and not from setChecked, so code that sets a mode must
  // call EnableByMode itself, as OnInitDialog does.
  connect(vendorMode_, &QRadioButton::clicked, this, [this] { EnableByMode(); });
  connect(import_, &QRadioButton::clicked, this, [this] { EnableByMode(); });
  // Typing, a completion, a picked vendor and a refilled list all change this text, so the number
  // is looked up in this one place.
  connect(vendor_, &QLineEdit::textChanged, this, [this] { OnVendorChanged(); });
  connect(pick_, &QPushButton::clicked, this, [this] { PickVendor(); });
  // Cancel only sets a flag. The search callback in OnWizardNext reads it between modules and ends
  // the search from there.
  connect(cancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
  connect(link_, &QLabel::linkActivated, this, [this] {
    if (profile_ == nullptr) return;
    CDownloadFileIana download(*profile_, this);
    if (download.exec() == QDialog::Accepted) {
      // The new file is read before the words are refilled, as the completer gets a copy of the
      // names and does not follow the list.
      LoadIanaVendorList(this, *profile_);
      FillVendorWords();
    }
  });
}

void CCreateNewSmiModuleWizStep2Dlg::OnInitDialog() {
  // The flag lives as long as the process, so the vendor file is read for the first wizard that
  // has a profile and not again for later ones. A wizard without a profile leaves the flag clear.
  // The download link reloads the list without regard to it.
  static bool loaded = false;
  if (!loaded && profile_ != nullptr) {
    LoadIanaVendorList(this, *profile_);
    loaded = true;
  }
  FillVendorWords();
  source_.registered = RegisteredModuleNames();
  // The box is filled in the order of source_.registered, so its current index can serve as
  // source_.selected without a lookup.
  for (const std::string &name : source_.registered) modules_->addItem(Q(name));
  modules_->setCurrentIndex(source_.registered.empty() ? -1 : 0);
  if (source_.registered.empty()) {
    // Without registered modules there is nothing to import, so the wizard is held to the vendor
    // mode.
    import_->setEnabled(false);
    const QString text = QStringLiteral(
        "There are no MIB Modules registered on your computer. In order to use the New MIB Module Wizard, at "
        "least the SNMPv2-SMI MIB Module must be registered.");
    // When the warn function is set it takes the text in place of the modal message box, which
    // would wait for the user.
    if (warn)
      warn(text);
    else
      QMessageBox::warning(this, QStringLiteral("Forge"), text);
  }
  vendorMode_->setChecked(true);
  EnableByMode();
  vendor_->setFocus();
}

void CCreateNewSmiModuleWizStep2Dlg::FillVendorWords() {
  QStringList words;
  for (const IanaVendorEntry &e : vendors_.Entries()) words << Q(e.name);
  static_cast<QStringListModel *>(vendor_->completer()->model())->setStringList(words);
  // Setting the text also fills in the number through OnVendorChanged. It replaces whatever name
  // was in the field.
  if (!words.isEmpty()) vendor_->setText(words.front());
}

// Copies the widgets into source_, which the queries are answered from. The search result in
// source_.found is left alone, so a later read does not lose it.
void CCreateNewSmiModuleWizStep2Dlg::ReadFields() {
  source_.mode = import_->isChecked() ? NewModuleSource::kImport : NewModuleSource::kVendor;
  source_.vendorName = vendor_->text().toStdString();
  // The spin box is limited to 0 to 4294967295 without decimals, so the value fits uint32_t and
  // the cast loses nothing.
  source_.enterprise = static_cast<uint32_t>(number_->value());
  // An empty box gives -1, which SelectedModule answers with an empty name.
  source_.selected = modules_->currentIndex();
}

void CCreateNewSmiModuleWizStep2Dlg::EnableByMode() {
  ReadFields();
  bool vendor = source_.mode == NewModuleSource::kVendor;
  vendor_->setEnabled(vendor);
  number_->setEnabled(vendor);
  pick_->setEnabled(vendor);
  modules_->setEnabled(!vendor);
}

void CCreateNewSmiModuleWizStep2Dlg::OnVendorChanged() {
  // With no vendor list the number stays as typed, so that a name can be entered without wiping
  // it.
  if (vendors_.Entries().empty()) return;
  const IanaVendorEntry *found = vendors_.Find(vendor_->text().toStdString());
  // A name that is not in the list resets the number to 0, so the number of the previous vendor
  // can't stay beside a new name.
  number_->setValue(found != nullptr ? static_cast<double>(found->number) : 0.0);
}

void CCreateNewSmiModuleWizStep2Dlg::PickVendor() {
  CCreateNewSmiModuleWizStep2AllVendorsDlg picker(vendors_, this);
  if (picker.exec() != QDialog::Accepted || picker.Chosen() < 0) return;
  // The next line relies on textChanged reaching OnVendorChanged, which is what fills in the
  // picked vendor's number.
  vendor_->blockSignals(false);
  vendor_->setText(Q(vendors_.Entries()[static_cast<size_t>(picker.Chosen())].name));
  // The completer may offer its list for the new text, which is of no use after a choice from the
  // picker.
  if (vendor_->completer()->popup() != nullptr) vendor_->completer()->popup()->hide();
  vendor_->setFocus();
  vendor_->selectAll();
}

bool CCreateNewSmiModuleWizStep2Dlg::OnActivate() {
  SetButtons(PSWIZB_BACK | PSWIZB_NEXT);
  // A Cancel from an earlier visit would otherwise stop the next search at its first module.
  cancelled_ = false;
  return true;
}

int CCreateNewSmiModuleWizStep2Dlg::OnWizardBack() {
  // The search handles events while it runs, so a Back can arrive in the middle of OnWizardNext.
  // The page must not be left until the search has returned.
  return searching_ ? kStay : WizardPage::OnWizardBack();
}

// In import mode goes straight to the root page. In vendor mode looks through the registered
// modules for the enterprise OID, with the import controls giving way to a progress display, and
// lets the number of matches choose the next page.
int CCreateNewSmiModuleWizStep2Dlg::OnWizardNext() {
  // A second Next during the search would start another search inside the first.
  if (searching_) return kStay;
  ReadFields();
  // Matches from an earlier vendor search may still be in source_.found here. They do no harm,
  // because BackPage, NextPage and ImportModule test the mode first.
  if (source_.mode != NewModuleSource::kVendor) return PageOf(kPageRoot);
  // Number 4242 gives 1.3.6.1.4.1.4242.
  const std::string oid = EnterpriseOid(source_.enterprise);
  source_.found.clear();
  import_->hide();
  modules_->hide();
  progress_->show();
  status_->show();
  cancel_->show();
  // The bar counts from 1, so three modules give 1 to 3. The max keeps the range at 1 to 1 when
  // nothing is registered, where the upper end would otherwise fall below the lower.
  progress_->setRange(1, std::max<int>(1, static_cast<int>(source_.registered.size())));
  progress_->setValue(1);
  // The sheet's buttons rest while the search runs; the page's own Cancel
  // stays, and closing the wizard ends the search as Cancel does.
  searching_ = true;
  SetButtons(0);
  // The callback runs for the modules as the search reaches them, and a false from it asks the
  // search to stop. Whatever the search returns is kept, so after a Cancel the page is still
  // chosen from source_.found.
  source_.found = SearchVendorModules(source_.registered, oid, [this](size_t index, const std::string &name) {
    // Hiding the window counts as Cancel. This is tested before the labels are touched, since
    // either may have happened since the last step.
    if (cancelled_ || !window()->isVisible()) return false;
    status_->setText(QStringLiteral("Searching for vendor's specific oid in %1...").arg(Q(name)));
    progress_->setValue(static_cast<int>(index) + 1);
    if (onSearchStep) onSearchStep(index, name);
    // One pending message between modules, so that Cancel can be pressed.
    QApplication::processEvents(QEventLoop::AllEvents, 1);
    // The flag is tested again because the click may just have been handled by processEvents;
    // otherwise one more module would be searched first.
    return !cancelled_;
  });
  // The flag is cleared before the page changes, or OnWizardBack and OnWizardNext would go on
  // refusing to leave.
  searching_ = false;
  SetButtons(PSWIZB_BACK | PSWIZB_NEXT);
  import_->show();
  modules_->show();
  progress_->hide();
  status_->hide();
  cancel_->hide();
  return PageOf(source_.NextPage());
}

// Answers what the other pages ask about the source. The code decides what param is: a string,
// int, uint32_t or FoundName to write to, or a small integer packed into the pointer itself. Asker
// and answer must agree on the type, as the casts check nothing. A code not handled here returns
// 0.
intptr_t CCreateNewSmiModuleWizStep2Dlg::OnQuerySiblings(int code, void *param) {
  switch (code) {
    case WizQueryBackPage:
      // The fields are read again so that the answer follows the form as it stands, not as it was
      // at the last Next.
      ReadFields();
      return source_.BackPage(static_cast<int>(reinterpret_cast<intptr_t>(param)));
    case WizQuerySourceName:
      ReadFields();
      *static_cast<std::string *>(param) = source_.SourceName();
      return 1;
    case WizQueryGlobalRegistration:
      *static_cast<int *>(param) = source_.GlobalRegistration() ? 1 : 0;
      return 1;
    case WizQueryFoundModuleCount:
      return static_cast<intptr_t>(source_.found.size());
    case WizQueryFoundModuleName: {
      auto *query = static_cast<FoundName *>(param);
      // An index past the end returns 0 and leaves the name untouched; the found-modules page
      // skips such an entry.
      if (query->index >= source_.found.size()) return 0;
      query->name = source_.found[query->index].name;
      return 1;
    }
    case WizQueryChooseFoundModule:
      // The chosen module moves to the front of source_.found, which changes the indexes of two
      // entries. Indexes fetched before this call are no longer good.
      source_.ChooseFoundModule(static_cast<size_t>(reinterpret_cast<intptr_t>(param)));
      return 0;
    case WizQueryImportModule:
      ReadFields();
      *static_cast<std::string *>(param) = source_.ImportModule();
      return 1;
    case WizQueryEnterpriseNumber:
      ReadFields();
      *static_cast<uint32_t *>(param) = source_.enterprise;
      return 1;
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------
// 274: root node

CCreateNewSmiModuleWizStep3Dlg::CCreateNewSmiModuleWizStep3Dlg()
    : WizardPage(kPageRoot, QStringLiteral("New MIB Module Wizard - Select the Root OID")) {
  auto *layout = new QVBoxLayout(this);
  auto *group = new QGroupBox(QStringLiteral("Imported module"), this);
  auto *inner = new QVBoxLayout(group);
  inner->addWidget(Text(QStringLiteral("Please select a root node for the new MIB module from the displayed MIB tree. "),
                        group));
  // The stretch of 1 gives the spare height to the tree, and PlaceArborTree repeats it for the
  // real one.
  inner->addWidget(TreePlaceholder(group, kRootTreeId), 1);
  layout->addWidget(group);
}

CCreateNewSmiModuleWizStep3Dlg::~CCreateNewSmiModuleWizStep3Dlg() {
  // The tree lets its modules go first; the loader's reference is released after.
  delete tree_;
  tree_ = nullptr;
  Release();
}

void CCreateNewSmiModuleWizStep3Dlg::OnInitDialog() {
  // From here on tree_ is either a working tree or null, and the other methods allow for null.
  tree_ = PlaceArborTree(this, kRootTreeId);
  if (tree_ == nullptr) return;
  connect(tree_->GetTreeCtrl()->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { OnSelection(); });
}

// Gives back the vault reference taken in OnActivate. A name in shown_ means that one reference is
// held, so clearing it makes a second call do nothing.
void CCreateNewSmiModuleWizStep3Dlg::Release() {
  if (!shown_.empty()) CVaultHlp::Instance().UnloadModule(shown_);
  shown_.clear();
}

// Shows the module to import, loading it only when the tree does not have it yet. Coming back with
// the same module therefore keeps the selected node and the expanded branches.
bool CCreateNewSmiModuleWizStep3Dlg::OnActivate() {
  std::string module;
  QuerySiblings(WizQueryImportModule, &module);
  if (tree_ != nullptr && (shown_.empty() || !tree_->IsModuleLoaded(module.c_str()))) {
    Release();
    tree_->UnloadAllModules();
    // This reference is held for as long as the tree shows the module. An empty name, when no
    // module was chosen or found, is not looked up at all.
    CVaultModule *held = module.empty() ? nullptr : CVaultHlp::Instance().LoadModule(module, false);
    const int update = 1, load = 0;
    if (held != nullptr && tree_->AddModule(module.c_str(), update, load)) {
      // The name is taken from the loaded module, so that Release hands back the same name the
      // vault uses.
      shown_ = held->moduleName;
      // The rebuild made the first root item current: open it whole.
      tree_->ExpandLeaf(tree_->GetTreeCtrl()->CurrentItem());
    } else {
      // The module was loaded but the tree did not take it, so the reference goes back at once.
      // shown_ stays empty, which keeps Next disabled and makes the next visit try again.
      if (held != nullptr) CVaultHlp::Instance().UnloadModule(held->moduleName);
      (void)tree_->UpdateTv();
    }
  }
  // When the tree was kept no selection signal comes, so the buttons are set here.
  OnSelection();
  return true;
}

// Allows Next only while the current item belongs to the module being imported. Items the tree
// shows for other modules can be selected but can't serve as the root.
void CCreateNewSmiModuleWizStep3Dlg::OnSelection() {
  bool inModule = false;
  if (tree_ != nullptr && !shown_.empty()) {
    const int flag = 1;
    TreeItem item = tree_->GetTreeCtrl()->CurrentItem();
    inModule = item != kTreeNone && tree_->MapTreeItemToVltNode(item, shown_.c_str(), flag) != nullptr;
  }
  SetButtons(PSWIZB_BACK | (inModule ? PSWIZB_NEXT : 0));
}

// The source page knows whether the found-modules page was part of the route. It names that page
// when two or more modules matched, and 0 otherwise, which leads back to the source page.
int CCreateNewSmiModuleWizStep3Dlg::OnWizardBack() {
  intptr_t back = QuerySiblings(WizQueryBackPage, reinterpret_cast<void *>(intptr_t{kPageRoot}));
  return back != 0 ? PageOf(static_cast<int>(back)) : PageOf(kPageSource);
}

intptr_t CCreateNewSmiModuleWizStep3Dlg::OnQuerySiblings(int code, void *param) {
  if (code != WizQueryRootOid) return 0;
  // Without a tree the OID stays empty, and the question still counts as answered.
  QString oid;
  if (tree_ != nullptr) (void)tree_->GetNodeOID(tree_->GetTreeCtrl()->CurrentItem(), oid);
  *static_cast<std::string *>(param) = oid.toStdString();
  return 1;
}

// ---------------------------------------------------------------------------
// 275: names

CCreateNewSmiModuleWizStep4Dlg::CCreateNewSmiModuleWizStep4Dlg()
    : WizardPage(kPageNames, QStringLiteral("New MIB Module Wizard \u2013 Enter MIB Module Name")) {
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(Text(
      QStringLiteral("Please enter a valid name for the new MIB module and a common node name prefix used for naming "
                     "nodes within this module into the input lines below. The name of a MIB module should consist "
                     "of the enterprise name, followed by the subject of the MIB module and the \u201cMIB\u201d "
                     "suffix, separating individual parts with hyphens (e.g., KORINEX-BEEP-MIB). Only uppercase "
                     "letters should be used for naming MIB modules."),
      this));
  layout->addWidget(new QLabel(QStringLiteral("MIB Module Name:"), this));
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("1225"));
  layout->addWidget(name_);
  layout->addWidget(new QLabel(QStringLiteral("Name Prefix:"), this));
  prefix_ = new QLineEdit(this);
  prefix_->setObjectName(QStringLiteral("1224"));
  layout->addWidget(prefix_);
  layout->addWidget(Text(
      QStringLiteral("The optional common node name prefix should start with a lowercase letter and typically "
                     "includes abbreviations of the enterprise name and/or of the MIB subject (e.g., "
                     "\u201ckxBeep\u201d)."),
      this));
  auto *group = new QGroupBox(QStringLiteral("Samples"), this);
  auto *inner = new QVBoxLayout(group);
  samples_ = new QPlainTextEdit(group);
  samples_->setReadOnly(true);
  inner->addWidget(samples_);
  layout->addWidget(group);
  connect(name_, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  // The samples follow each key, even while the prefix is not valid; only the Next button depends
  // on the check.
  connect(prefix_, &QLineEdit::textChanged, this, [this] {
    samples_->setPlainText(Q(NameSamples(prefix_->text().toStdString())));
    UpdateButtons();
  });
}

// Fills both fields with a proposal built from the source page's answers. An imported IF-MIB gives
// IF-UNTITLED-MIB and keeps the prefix, while the vendor name "Acme Labs" with global registration
// gives ACME-GLOBAL-REG and the prefix acme. OnActivate only checks the fields and proposes
// nothing.
void CCreateNewSmiModuleWizStep4Dlg::OnInitDialog() {
  // If the question brings back no name, the empty text leads to a proposal that begins with
  // COMPANY.
  std::string source;
  QuerySiblings(WizQuerySourceName, &source);
  int global = 0;
  QuerySiblings(WizQueryGlobalRegistration, &global);
  ProposedModuleName proposed = ProposeModuleName(source, global != 0, prefix_->text().toStdString());
  name_->setText(Q(proposed.moduleName));
  prefix_->setText(Q(proposed.prefix));
  // Setting a prefix that equals the present text sends no textChanged, so the samples are filled
  // here directly.
  samples_->setPlainText(Q(NameSamples(proposed.prefix)));
}

void CCreateNewSmiModuleWizStep4Dlg::UpdateButtons() {
  // Both fields must pass. An empty prefix is valid, an empty module name is not.
  bool valid = IsValidModuleName(name_->text().toStdString()) && IsValidNamePrefix(prefix_->text().toStdString());
  SetButtons(PSWIZB_BACK | (valid ? PSWIZB_NEXT : 0));
}

bool CCreateNewSmiModuleWizStep4Dlg::OnActivate() {
  UpdateButtons();
  return true;
}

int CCreateNewSmiModuleWizStep4Dlg::OnWizardBack() {
  // In vendor mode without a match this page follows the source page directly, and the answer
  // names that page. A 0 means the root page came in between.
  intptr_t back = QuerySiblings(WizQueryBackPage, reinterpret_cast<void *>(intptr_t{kPageNames}));
  return back != 0 ? PageOf(static_cast<int>(back)) : PageOf(kPageRoot);
}

// Hands out the texts as they stand in the fields, without checking them. The check lies in
// UpdateButtons, which holds back Next while either text is invalid.
intptr_t CCreateNewSmiModuleWizStep4Dlg::OnQuerySiblings(int code, void *param) {
  if (code == WizQueryNamePrefix) {
    *static_cast<std::string *>(param) = prefix_->text().toStdString();
    return 1;
  }
  if (code == WizQueryModuleName) {
    *static_cast<std::string *>(param) = name_->text().toStdString();
    return 1;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// 276: preview

CCreateNewSmiModuleWizStep5Dlg::CCreateNewSmiModuleWizStep5Dlg(std::function<bool(const SkeletonChoice &)> create)
    : WizardPage(kPagePreview, QStringLiteral("New MIB Module Wizard \u2013 MIB Module Preview")),
      create_(std::move(create)) {
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(Text(
      QStringLiteral("The MIB tree below displays the preview of the MIB module layout that will be generated. You "
                     "can control what segments of the MIB module will be created by checking or unchecking the "
                     "checkbox(es) below and observing results in the MIB module layout preview."),
      this));
  auto *group = new QGroupBox(QStringLiteral("MIB Module Preview"), this);
  auto *inner = new QVBoxLayout(group);
  inner->addWidget(TreePlaceholder(group, kPreviewTreeId), 1);
  layout->addWidget(group, 1);
  layout_ = new QCheckBox(QStringLiteral("Create default MIB Module layout."), this);
  layout_->setObjectName(QStringLiteral("1227"));
  groups_ = new QCheckBox(QStringLiteral("Create NOTIFICATION-GROUP and OBJECT-GROUP SMI constucts"), this);
  groups_->setObjectName(QStringLiteral("1228"));
  // Both boxes are ticked before their signals are connected, so nothing is drawn until OnActivate
  // has a module loaded.
  layout_->setChecked(true);
  groups_->setChecked(true);
  layout->addWidget(layout_);
  layout->addWidget(groups_);
  connect(layout_, &QCheckBox::clicked, this, [this] {
    // The groups are part of the default layout, so their box can be changed only while the layout
    // is ticked. Its own tick is kept and returns with the layout.
    groups_->setEnabled(layout_->isChecked());
    Redraw();
  });
  connect(groups_, &QCheckBox::clicked, this, [this] { Redraw(); });
}

CCreateNewSmiModuleWizStep5Dlg::~CCreateNewSmiModuleWizStep5Dlg() {
  // The tree goes before the reference is released, as it may still use the module it shows.
  delete tree_;
  tree_ = nullptr;
  Release();
}

void CCreateNewSmiModuleWizStep5Dlg::OnInitDialog() { tree_ = PlaceArborTree(this, kPreviewTreeId); }

void CCreateNewSmiModuleWizStep5Dlg::Release() {
  if (!shown_.empty()) CVaultHlp::Instance().UnloadModule(shown_);
  shown_.clear();
}

// Collects the answers of all pages into one record. Preview and Finish both call it, so the
// created module is based on the same answers as the last drawing.
SkeletonChoice CCreateNewSmiModuleWizStep5Dlg::Choice() {
  SkeletonChoice choice;
  int global = 0;
  QuerySiblings(WizQueryGlobalRegistration, &global);
  choice.globalRegistration = global != 0;
  QuerySiblings(WizQueryModuleName, &choice.moduleName);
  QuerySiblings(WizQueryNamePrefix, &choice.prefix);
  if (choice.globalRegistration) {
    // A global registration is placed by its enterprise number. Otherwise the place is a node in
    // an imported module, so only the fields that apply are filled and the rest keep their
    // defaults.
    QuerySiblings(WizQueryEnterpriseNumber, &choice.enterprise);
  } else {
    QuerySiblings(WizQueryImportModule, &choice.module);
    QuerySiblings(WizQueryRootOid, &choice.rootOid);
  }
  choice.layout = layout_->isChecked();
  choice.groups = groups_->isChecked();
  return choice;
}

// Rebuilds the tree on each visit, since any earlier page may have changed in between, and then
// draws the planned items into it.
bool CCreateNewSmiModuleWizStep5Dlg::OnActivate() {
  SkeletonChoice choice = Choice();
  groups_->setVisible(!choice.globalRegistration);
  // SNMPv2-SMI defines the enterprises node, 1.3.6.1.4.1, under which a new enterprise number is
  // registered.
  std::string module = choice.globalRegistration ? "SNMPv2-SMI" : choice.module;
  // These handles point into the tree that is emptied below, so they are dropped first and Redraw
  // won't try to delete them.
  preview_.clear();
  Release();
  if (tree_ == nullptr) return true;
  tree_->UnloadAllModules();
  CVaultModule *held = module.empty() ? nullptr : CVaultHlp::Instance().LoadModule(module, false);
  const int update = 1, load = 0;
  if (held == nullptr || !tree_->AddModule(module.c_str(), update, load)) {
    // Without the module there is nothing to hang the preview on. The reference is given back if
    // one was taken, and only Back is offered, so Finish can't run.
    if (held != nullptr) CVaultHlp::Instance().UnloadModule(held->moduleName);
    (void)tree_->UpdateTv();
    layout_->setEnabled(false);
    SetButtons(PSWIZB_BACK);
    return true;
  }
  shown_ = held->moduleName;
  // Redraw uses both shown_ and registration_, so they are set before it is called.
  registration_ = choice.globalRegistration ? std::string() : FindRegistrationOid(shown_);
  layout_->setEnabled(true);
  groups_->setEnabled(layout_->isChecked());
  Redraw();
  SetButtons(PSWIZB_BACK | PSWIZB_FINISH);
  return true;
}

void CCreateNewSmiModuleWizStep5Dlg::Redraw() {
  // The checkboxes may be clicked when no module is shown; there is then no tree content to draw
  // on.
  if (tree_ == nullptr || shown_.empty()) return;
  kx::qt::TreeView *view = tree_->GetTreeCtrl();
  kx::qt::TreeModel &model = *view->Model();
  // Deleting an item takes its preview children with it.
  for (auto it = preview_.rbegin(); it != preview_.rend(); ++it)
    if (model.IsValid(*it)) (void)model.DeleteItem(*it);
  // preview_ is filled again below with one entry for each planned item, in the same order,
  // because the plan refers to its items by index.
  preview_.clear();
  SkeletonPreview plan = PlanSkeletonPreview(Choice(), registration_);
  for (const PreviewItem &p : plan.items) {
    // A parent of 0 or more is the index of an item earlier in the plan, while a negative one
    // means that the parent is a node of the loaded module, found by its OID. The plan must list
    // parents before their children, or the index would run past the entries made so far.
    TreeItem parent =
        p.parent >= 0 ? preview_[static_cast<size_t>(p.parent)] : FindPreviewItemByOid(*tree_, p.parentOid);
    if (parent == kTreeNone) {
      // An item without a parent still takes up its slot, so the later indexes stay right. Its own
      // children then find kTreeNone as their parent and are left out too.
      preview_.push_back(kTreeNone);
      continue;
    }
    kx::qt::TreeItemData data;
    data.text = Q(p.name);
    data.image = p.image;
    // An OBJECT IDENTIFIER shows its open folder while selected.
    data.selectedImage = p.image == 0 ? 1 : p.image;
    preview_.push_back(model.AppendItem(parent, data));
  }
  // All branches are opened before the selection is made, so the selected item is in view with its
  // surroundings.
  ExpandAllItems(*view, kTreeRoot);
  // The item to select is given in the same way as a parent: by index when it is part of the
  // preview, otherwise by OID.
  TreeItem selected =
      plan.select >= 0 ? preview_[static_cast<size_t>(plan.select)] : FindPreviewItemByOid(*tree_, plan.selectOid);
  if (selected != kTreeNone) {
    view->SelectItem(selected);
    view->EnsureVisible(selected);
  }
}

bool CCreateNewSmiModuleWizStep5Dlg::OnWizardFinish() {
  SkeletonChoice choice = Choice();
  // The result is not used: Finish goes ahead whatever create_ returns, and also when no function
  // was given.
  if (create_) (void)create_(choice);
  return true;
}

// ---------------------------------------------------------------------------
// 277: found modules

CCreateNewSmiModuleWizStep6Dlg::CCreateNewSmiModuleWizStep6Dlg()
    : WizardPage(kPageFound, QStringLiteral("New MIB Module Wizard - Select MIB Module to Import")) {
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(Text(QStringLiteral("More than one MIB module defining the specified enterprise OID is registered "
                                        "on your system. Please select the appropriate MIB module from the list "
                                        "below."),
                         this));
  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("1232"));
  list_->setHeaderLabels({QStringLiteral("MIB Module")});
  list_->setRootIsDecorated(false);
  list_->setSortingEnabled(true);
  list_->sortByColumn(0, Qt::AscendingOrder);
  layout->addWidget(list_);
  // Next follows the current item, because OnWizardNext has nothing to send without one.
  connect(list_, &QTreeWidget::currentItemChanged, this,
          [this] { SetButtons(PSWIZB_BACK | (list_->currentItem() != nullptr ? PSWIZB_NEXT : 0)); });
}

bool CCreateNewSmiModuleWizStep6Dlg::OnActivate() {
  // The list is filled afresh on each visit. A new search changes the result, and a choice made
  // here reorders it, so indexes from the last visit would be wrong.
  list_->clear();
  intptr_t count = QuerySiblings(WizQueryFoundModuleCount, nullptr);
  for (intptr_t i = 0; i < count; ++i) {
    FoundName query{static_cast<size_t>(i), {}};
    if (!QuerySiblings(WizQueryFoundModuleName, &query)) continue;
    auto *item = new QTreeWidgetItem(list_);
    item->setText(0, Q(query.name));
    item->setIcon(0, ModuleIcon());
    // Sorting moves the rows but not the result. If ZETA-MIB is found first and ALPHA-MIB second,
    // ALPHA-MIB stands in the top row and carries index 1.
    item->setData(0, kIndexRole, static_cast<int>(i));
  }
  list_->sortItems(0, Qt::AscendingOrder);
  // An empty list gives a null item here, so nothing becomes current and the next line leaves Next
  // off.
  list_->setCurrentItem(list_->topLevelItem(0));
  SetButtons(PSWIZB_BACK | (list_->currentItem() != nullptr ? PSWIZB_NEXT : 0));
  return true;
}

int CCreateNewSmiModuleWizStep6Dlg::OnWizardNext() {
  QTreeWidgetItem *item = list_->currentItem();
  if (item == nullptr) return kStay;
  // Sends the stored index, not the row. The source page moves that module to the front, and the
  // root page then receives it as the module to import, so the choice must be sent before the page
  // changes.
  QuerySiblings(WizQueryChooseFoundModule, reinterpret_cast<void *>(intptr_t{item->data(0, kIndexRole).toInt()}));
  return PageOf(kPageRoot);
}

int CCreateNewSmiModuleWizStep6Dlg::OnWizardBack() { return PageOf(kPageSource); }

// ---------------------------------------------------------------------------

CNewMibModuleWizard::CNewMibModuleWizard(QWidget *parent, const kx::docview::Profile *profile, bool runAtStartup,
                                         std::function<void(bool)> storeRunAtStartup,
                                         std::function<bool(const SkeletonChoice &)> create, IanaVendorList &vendors)
    : WizardSheet(QStringLiteral("New MIB Module Wizard"), parent) {
  step1 = new CCreateNewSmiModuleWizStep1Dlg(runAtStartup, std::move(storeRunAtStartup));
  step2 = new CCreateNewSmiModuleWizStep2Dlg(profile, vendors);
  step3 = new CCreateNewSmiModuleWizStep3Dlg;
  step4 = new CCreateNewSmiModuleWizStep4Dlg;
  step5 = new CCreateNewSmiModuleWizStep5Dlg(std::move(create));
  step6 = new CCreateNewSmiModuleWizStep6Dlg;
  // The found-modules page is added last, but it is entered and left by its id through PageOf, so
  // its place in this list is not its place in the route.
  for (WizardPage *page : std::initializer_list<WizardPage *>{step1, step2, step3, step4, step5, step6}) {
    page->setParent(this);
    AddPage(page);
  }
}

void CNewMibModuleWizard::SetManualHelp(std::function<void(const QString &topic)> show) {
  const bool first = !showManual_;
  showManual_ = std::move(show);
  // An empty function hides the help button again.
  ShowHelpButton(static_cast<bool>(showManual_));
  // The connections go through OnManualHelp, which reads showManual_ at each call, so replacing
  // one function by another needs no new ones.
  if (!first || !showManual_) return;
  if (QPushButton *help = Button(kx::qt::IDHELP))
    connect(help, &QPushButton::clicked, this, [this] { OnManualHelp(); });
  auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
  // With the window context F1 works whichever field of the wizard has the focus.
  f1->setContext(Qt::WindowShortcut);
  connect(f1, &QShortcut::activated, this, [this] { OnManualHelp(); });
}

// Maps a page to its help topic. Pages that belong to one step share a topic, such as the source
// page and the found-modules page; an unknown id gives an empty text.
QString CNewMibModuleWizard::ManualTopic(int dialogId) {
  switch (dialogId) {
    case kPageWelcome:
      return QStringLiteral("NewMIBwizard1");
    case kPageSource:
    case kPageFound:
      return QStringLiteral("NewMIBwizard2");
    case kPageRoot:
      return QStringLiteral("NewMIBwizard3");
    case kPageNames:
    case kPagePreview:
      return QStringLiteral("NewMIBwizard4");
    default:
      return {};
  }
}

void CNewMibModuleWizard::OnManualHelp() {
  auto *page = dynamic_cast<WizardPage *>(GetActivePage());
  // The active page may be missing or of another type, which the cast turns into null. No topic
  // can be chosen then.
  if (!showManual_ || page == nullptr) return;
  showManual_(ManualTopic(page->DialogId()));
}

CNewMibModuleWizard::~CNewMibModuleWizard() {
  // The pages go first: they release the modules their trees show.
  for (int i = GetPageCount() - 1; i >= 0; --i) delete GetPage(i);
}

}  // namespace forge
