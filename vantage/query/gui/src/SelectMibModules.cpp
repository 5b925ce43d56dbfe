// The module selection dialog: the sorted names of the main window's loaded
// and registered modules in a virtual list with check boxes, the live
// search over them, the counts and selection commands over the rows shown,
// and the printed list.
#include "querygui/SelectMibModules.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/LayoutHistory.h"
#include "common/QueryMainWindow.h"
#include "common/RegistryIniFile.h"
#include "kxqt/MessageBox.h"
#include "vantagecontrols/ButtonedEdit.h"
#include "vantagecontrols/FormPrintPreview.h"
#include "vantagecontrols/KxListView.h"
#include "vantagecontrols/KxSizeGripPanel.h"
#include "vantagecontrols/LiveSearch.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/ListTreeClipboard.h"
#include "vantagegui/TaskMessages.h"
#include "vantagegui/VantageImages.h"

namespace {

// Lets the user tick MIB modules in a virtual list and hands the ticked names back in
// FMibModulesToAdd. FMibModules holds the names and ticks, and the list stores neither: its
// callbacks ask for each row through ModuleOfRow, which maps a row to a module directly or, during
// a live search, through the search results. Counts, menu commands and printing walk the rows
// shown, while OK collects from the whole of FMibModules. The list is filled on the first show, so
// row count and search state have to be kept in step from then on, which is the work of
// SetRowCountForSearch.
constexpr char kSelectModulesLayoutName[] = "SelectMibModules";
constexpr char kPreferencesSection[] = "Preferences\\SelectMibModules";
// An index into mibImages_, so the image list needs at least 17 images for it to be drawn.
constexpr int kModuleImage = 16;
constexpr int kPrintImage = 18;

// The list: type-ahead by the dialog's rule, and Space does not tick.
class ModulesListView : public TKxListView {
 public:
  // The finder returns the row for a typed prefix, or a negative number when no row matches.
  ModulesListView(QWidget *parent, std::function<int(const QString &)> find)
      : TKxListView(parent), find_(std::move(find)) {}
  void keyboardSearch(const QString &search) override {
    if (!typed_.isValid() || typed_.elapsed() > QApplication::keyboardInputInterval()) typedText_.clear();
    typed_.start();
    typedText_ += search;
    const int row = find_(typedText_);
    // Without a match the current row stays, and the typed text is kept until the next pause.
    if (row >= 0) setCurrentIndex(model()->index(row, 0));
  }

 protected:
  void keyPressEvent(QKeyEvent *event) override {
    // Dropping the key before the base class sees it keeps Space out of the type-ahead text as
    // well.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Select) return;
    TKxListView::keyPressEvent(event);
  }

 private:
  std::function<int(const QString &)> find_;
  QElapsedTimer typed_;
  QString typedText_;
};

// Compares exactly, case included, and looks at the names one after another.
bool Contains(const std::vector<std::string> &names, const std::string &name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

TFormSelectMibModules::TFormSelectMibModules(QWidget *owner) : QDialog(owner) {
  setWindowTitle("Select MIB Modules");
  RegisterVantageImages();
  (void)LoadImageListFromResource(mibImages_, "MIB_IMAGE_LIST_MODERN", clOlive);
  // These two lists serve only the glyph of the print button; the module icons live in the member
  // mibImages_ because the list is given its address.
  kx::qt::ImageList actions, disabled;
  (void)LoadImageListFromResource(actions, "ACTIONS_IMAGE_LIST_MODERN", clOlive);
  (void)LoadImageListFromResource(disabled, "ACTIONS_IMAGE_LIST_MODERN_DISABLED", clOlive);

  resize(420, 460);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto *toolbar = new QWidget(this);
  toolbar->setFixedHeight(29);
  auto *bar = new QHBoxLayout(toolbar);
  bar->setContentsMargins(2, 2, 2, 2);
  printButton_ = new QToolButton(toolbar);
  printButton_->setFixedSize(25, 25);
  printButton_->setToolTip("Print...");
  printButton_->setAutoRaise(true);
  ApplySpeedButtonGlyph(actions, kPrintImage, disabled, kPrintImage, printButton_, 0);
  bar->addWidget(printButton_);
  bar->addStretch(1);
  searchStatus_ = new QLabel(toolbar);
  searchStatus_->setFixedWidth(114);
  searchStatus_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  bar->addWidget(searchStatus_);
  searchEdit_ = new TButtonedEdit(toolbar);
  searchEdit_->setFixedWidth(140);
  bar->addWidget(searchEdit_);
  layout->addWidget(toolbar);

  list_ = new ModulesListView(this, [this](const QString &text) { return FindRow(text); });
  list_->Model().SetColumns({{"Modules", 100}});
  list_->Model().SetImageList(&mibImages_);
  // The text is fetched when a row is drawn. A row without a module, which can be asked for while
  // the search results shrink, gives an empty string instead of reading past the vector.
  list_->Model().SetTextCallback([this](int row, int) -> QString {
    const int m = ModuleOfRow(row);
    return m >= 0 ? QString::fromStdString(FMibModules[static_cast<size_t>(m)].name) : QString();
  });
  list_->Model().SetImageCallback([this](int row) { return ModuleOfRow(row) >= 0 ? kModuleImage : -1; });
  list_->Model().SetCheckCallbacks(
      [this](int row) {
        const int m = ModuleOfRow(row);
        // 1 is ticked, 0 is not ticked, and -1 answers for a row that has no module.
        return m < 0 ? -1 : FMibModules[static_cast<size_t>(m)].selected ? 1 : 0;
      },
      [this](int row) { ToggleRow(row); });
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->header()->setSectionsClickable(false);
  list_->SetHideSelection(false);
  list_->SetThemesShowSortedColumnGrayed(true);
  ApplyListPreferences(*list_);
  layout->addWidget(list_, 1);

  bottom_ = new TKxSizeGripPanel(this);
  bottom_->setFixedHeight(46);
  bottom_->SetShowGrip(true);
  // The counts on the left in two rows; the buttons stand on the right.
  auto *counts = new QGridLayout(bottom_);
  // The right margin of 200 keeps the counts clear of the buttons, which are in no layout and are
  // placed by resizeEvent. With 75 wide buttons and a gap of 10 the OK button starts 197 from the
  // right edge.
  counts->setContentsMargins(8, 4, 200, 4);
  counts->setVerticalSpacing(2);
  LabelSelected = new QLabel("Selected MIB modules: ", bottom_);
  LabelSelectedValue = new QLabel("0", bottom_);
  LabelUnselected = new QLabel("Unselected MIB modules: ", bottom_);
  LabelUnselectedValue = new QLabel("0", bottom_);
  counts->addWidget(LabelSelected, 0, 0);
  counts->addWidget(LabelSelectedValue, 0, 1);
  counts->addWidget(LabelUnselected, 1, 0);
  counts->addWidget(LabelUnselectedValue, 1, 1);
  counts->setColumnStretch(2, 1);
  ok_ = new QPushButton("O&K", bottom_);
  ok_->setDefault(true);
  cancel_ = new QPushButton("&Cancel", bottom_);
  for (QPushButton *b : {ok_, cancel_}) b->setFixedWidth(75);
  layout->addWidget(bottom_);

  PopupMenuList = new QMenu(this);
  PopupMenuList->addAction("&Copy", this, [this] { RunMenuCommand(mcCopy); });
  PopupMenuList->addSeparator();
  PopupMenuList->addAction("Select loaded MIB modules", this, [this] { RunMenuCommand(mcSelectLoaded); });
  PopupMenuList->addAction("Select available MIB modules", this,
                           [this] { RunMenuCommand(mcSelectAvailable); });
  PopupMenuList->addSeparator();
  PopupMenuList->addAction("Select all MIB modules", this, [this] { RunMenuCommand(mcSelectAll); });
  PopupMenuList->addAction("Unselect all MIB modules", this, [this] { RunMenuCommand(mcUnselectAll); });
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  // The position arrives in viewport coordinates, so it is the viewport that maps it to the
  // screen, not the list.
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &at) { PopupMenuList->popup(list_->viewport()->mapToGlobal(at)); });

  connect(printButton_, &QToolButton::clicked, this, [this] { SpeedButtonPrintClick(); });
  connect(ok_, &QPushButton::clicked, this, [this] { ButtonOkClick(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
  // The filter lets eventFilter see the keys of the search box before the box does.
  searchEdit_->installEventFilter(this);

  ScaleFormToScreenDpi(this, false);
  setMinimumSize(ScaleForDpi(400), ScaleForDpi(150));
  // The current geometry goes in as the starting values, after the scaling, so that without a
  // stored layout the dialog keeps its scaled size.
  int32_t top = y(), left = x(), h = height(), w = width();
  ReadFormLayout(kSelectModulesLayoutName, &top, &left, &h, &w);
  resize(w, h);
  // No rows until showEvent has filled FMibModules.
  list_->Model().SetRowCount(0);
  // This comes last because the search handlers use the list and the count labels.
  CreateLiveSearch();
}

TFormSelectMibModules::~TFormSelectMibModules() {
  // The geometry is saved however the dialog was closed, by OK as well as by Cancel.
  WriteFormLayout(kSelectModulesLayoutName, y(), x(), height(), width());
  // The search and the list call back into this dialog: they go first.
  delete search_;
  // ModuleOfRow tests this pointer, so a callback that arrives while the list is being deleted
  // maps rows directly and does not touch the deleted search.
  search_ = nullptr;
  delete list_;
  list_ = nullptr;
}

void TFormSelectMibModules::CreateLiveSearch() {
  search_ = new TLiveSearch(this);
  // When the search cannot be set up, no filter items and no handlers are added.
  if (!search_->Initialize(searchEdit_, searchStatus_)) return;
  searchEdit_->SetTextHint("Search MIB Modules");
  search_->sSearchedItemName = "MIB Module";
  search_->sSearchedItemNamePlural = "MIB Modules";
  search_->SetBalloonHintImages(&mibImages_);
  // The third argument is the option number that OnLiveSearch later passes to
  // GetSearchFilterOption: 0 for the name column, 1 for case and 2 for whole words. The two
  // caption entries carry -1. A renumbering here has to be matched there.
  search_->AddFilterItem("Search Columns: MIB Modules", QString(), -1, true);
  search_->AddFilterItem("Module identity", "LiveSearch_01_SMM_ModuleIdentity", 0, true);
  search_->AddFilterItem("Search Options", QString(), -1, true);
  search_->AddFilterItem("Match Case", "LiveSearch_02_OPT_CaseSensitive", 1, false);
  search_->AddFilterItem("Match Whole Word Only", "LiveSearch_03_OPT_WholeWordOnly", 2, false);
  search_->OnLiveSearch = [this](TLiveSearch *sender, const QString &pattern, const TBits &,
                                 TSearchList &found) {
    // With the name column switched off there is nothing to search in, and the result stays empty.
    if (!sender->GetSearchFilterOption(0)) return;
    const bool matchCase = sender->GetSearchFilterOption(1);
    const bool wholeWord = sender->GetSearchFilterOption(2);
    for (size_t k = 0; k < FMibModules.size(); ++k)
      if (TLiveSearch::CompareString(pattern, QString::fromStdString(FMibModules[k].name), matchCase,
                                     wholeWord))
        found.push_back(static_cast<intptr_t>(k));
  };
  // The list is emptied while a search starts, so no row is drawn from results that are not there
  // yet; the counts drop to 0 with it.
  search_->OnActivateSearch = [this](TLiveSearch *) {
    list_->Model().SetRowCount(0);
    UpdateCounts();
  };
  search_->OnResetSearch = [this](TLiveSearch *) { SetRowCountForSearch(); };
  search_->OnFinishSearch = [this](TLiveSearch *sender) {
    SetRowCountForSearch();
    // This follows SetRowCountForSearch because that method switches the stripes off when no
    // search is active; set earlier, the value could be lost.
    list_->SetLiveSearchEmptyStripes(sender->SearchList().empty());
  };
  search_->OnUpdateSearchStatus = [](TLiveSearch *, int results, const QString &, QString &balloon,
                                     const TSearchList &, const TSearchList &, const TSearchList &,
                                     const TSearchList &, bool &) {
    if (results > 0) balloon = QString("Search Results|MIB Modules: %1\r\n|16").arg(results);
  };
}

// Gives the list as many rows as ModuleOfRow can answer for: the number of matches during a
// search, the number of modules otherwise. The counts are renewed here because they cover the rows
// shown.
void TFormSelectMibModules::SetRowCountForSearch() {
  if (search_ && search_->IsSearchActive()) {
    list_->Model().SetRowCount(static_cast<int>(search_->SearchList().size()));
  } else {
    list_->Model().SetRowCount(static_cast<int>(FMibModules.size()));
    list_->SetLiveSearchEmptyStripes(false);
  }
  UpdateCounts();
}

void TFormSelectMibModules::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // The filling is done once. Hiding and showing the dialog again keeps the ticks, since
  // FillModules would clear them.
  if (shown_) return;
  shown_ = true;
  (void)MakeFormFullyVisible(this, false);
  const TRegistryIniFile settings = TRegistryIniFile::VantageSettings();
  ListViewReportColumnsWidth[0] = settings.ReadInteger(kPreferencesSection, "NameWidth", ScaleForDpi(100));
  ListViewReportColumnsWidth[1] = settings.ReadInteger(kPreferencesSection, "LeftWidth", ScaleForDpi(150));
  ListViewReportColumnsWidth[2] = settings.ReadInteger(kPreferencesSection, "RightWidth", ScaleForDpi(150));
  if (search_) (void)search_->ReadRegIni(kPreferencesSection);
  const int w = list_->viewport()->width();
  // A name width of more than half the viewport is cut to a third: 250 in a viewport 400 wide
  // becomes 133.
  if (w / 2 < ListViewReportColumnsWidth[0]) ListViewReportColumnsWidth[0] = w / 3;
  // The single column takes the viewport less 20, but at least 30, so a very narrow list still
  // gets a usable column.
  list_->header()->resizeSection(0, std::max(30, w - 20));
  FillModules();
  UpdateCounts();
  list_->setFocus();
}

void TFormSelectMibModules::hideEvent(QHideEvent *event) {
  const TRegistryIniFile settings = TRegistryIniFile::VantageSettings();
  settings.WriteInteger(kPreferencesSection, "NameWidth", list_->header()->sectionSize(0));
  // The search options are stored at each hide and read back by the first show of the next dialog,
  // under the same section.
  if (search_) (void)search_->WriteRegIni(kPreferencesSection);
  QDialog::hideEvent(event);
}

// Places the buttons by hand from the right edge. In a panel 400 wide with 75 wide buttons and a
// gap of 10, Cancel goes to 400 - 112 = 288 and OK to 400 - 75 - 10 - 112 = 203, so OK ends at
// 278, one gap before Cancel.
void TFormSelectMibModules::resizeEvent(QResizeEvent *event) {
  QDialog::resizeEvent(event);
  const int w = bottom_->width();
  const int y = (bottom_->height() - cancel_->height()) / 2;
  cancel_->move(w - cancel_->width() * 3 / 2, y);
  ok_->move(w - cancel_->width() - ScaleForDpi(10) - ok_->width() * 3 / 2, y);
}

void TFormSelectMibModules::keyPressEvent(QKeyEvent *event) {
  // QDialog would take Escape as a reject. Accepting it here keeps the dialog open while the user
  // is in the search box.
  if (event->key() == Qt::Key_Escape && searchEdit_->hasFocus()) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TFormSelectMibModules::eventFilter(QObject *watched, QEvent *event) {
  // Enter in the search box starts no OK.
  if (watched == searchEdit_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Both the main Enter key and the one on the keypad are swallowed; otherwise the key would go
    // on to the default button.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Rebuilds the module list with all ticks cleared. The names are sorted by their bytes, so
// upper-case letters come before lower-case ones. Search results hold indexes into this vector and
// mean nothing after a refill, which is why it runs from the first show, before a search can have
// been made.
void TFormSelectMibModules::FillModules() {
  IQueryMainWindow &main = QueryMainWindow();
  FMibModules.clear();
  std::vector<std::string> names = main.LoadedMibModules();
  const std::vector<std::string> registered = main.RegisteredMibModules();
  names.insert(names.end(), registered.begin(), registered.end());
  std::sort(names.begin(), names.end());
  for (std::string &name : names) FMibModules.push_back({std::move(name), false});
  list_->Model().SetRowCount(static_cast<int>(FMibModules.size()));
}

// The one place that turns a row into an index of FMibModules, with -1 for no module; callers have
// to test for it. During a search the row picks an entry of the result: if the modules 2 and 5
// match, row 1 gives 5 and row 2 gives -1. Without a search, row 1 gives 1.
int TFormSelectMibModules::ModuleOfRow(int row) const {
  if (row < 0) return -1;
  size_t index = static_cast<size_t>(row);
  if (search_ && search_->IsSearchActive()) {
    const TSearchList &found = search_->SearchList();
    if (index >= found.size()) return -1;
    index = static_cast<size_t>(found[index]);
  }
  return index < FMibModules.size() ? static_cast<int>(index) : -1;
}

// This is the number of rows shown, so a loop over it is limited to the matches while a search is
// active.
int TFormSelectMibModules::RowCount() const {
  return list_->Model().RowCount();
}

// Finds the first shown row whose name begins with the text, upper and lower case being equal. The
// rows are scanned from the top on each call, and an empty text matches the first row.
int TFormSelectMibModules::FindRow(const QString &text) const {
  for (int row = 0; row < RowCount(); ++row) {
    const int m = ModuleOfRow(row);
    if (m >= 0 && QString::fromStdString(FMibModules[static_cast<size_t>(m)].name)
                      .startsWith(text, Qt::CaseInsensitive))
      return row;
  }
  return -1;
}

void TFormSelectMibModules::ToggleRow(int row) {
  const int m = ModuleOfRow(row);
  if (m < 0) return;
  // The tick belongs to the module, not to the row, so it survives a search that hides the module.
  FMibModules[static_cast<size_t>(m)].selected = !FMibModules[static_cast<size_t>(m)].selected;
  list_->Model().RefreshRows(row, row);
  UpdateCounts();
}

// Counts the rows shown, not the modules held. With 10 modules, 3 of them ticked, and a search
// that shows 4 rows with 1 ticked, the labels read 1 and 3.
void TFormSelectMibModules::UpdateCounts() {
  int selected = 0, unselected = 0;
  for (int row = 0; row < RowCount(); ++row) {
    const int m = ModuleOfRow(row);
    if (m < 0) continue;
    (FMibModules[static_cast<size_t>(m)].selected ? selected : unselected)++;
  }
  LabelSelected->setText("Selected MIB modules: ");
  LabelUnselected->setText("Unselected MIB modules: ");
  LabelSelectedValue->setText(QString::number(selected));
  LabelUnselectedValue->setText(QString::number(unselected));
}

QString TFormSelectMibModules::SelectedCountText() const {
  return LabelSelectedValue->text();
}

QString TFormSelectMibModules::UnselectedCountText() const {
  return LabelUnselectedValue->text();
}

void TFormSelectMibModules::RefreshRows() {
  // An empty list has no last row, and the range would run from 0 to -1.
  if (RowCount() > 0) list_->Model().RefreshRows(0, RowCount() - 1);
  UpdateCounts();
}

void TFormSelectMibModules::RunMenuCommand(TMenuCommand command) {
  // Copying changes no ticks, so it leaves before the wait cursor is set and the counts are
  // renewed.
  if (command == mcCopy) {
    CopyListViewToClipboard(list_, false);
    return;
  }
  // The cursor is restored after the loop; a return added in between would leave the wait cursor
  // on for the whole program.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  IQueryMainWindow &main = QueryMainWindow();
  // The main window is asked only for the list the command needs; the other one stays empty and is
  // not read.
  const std::vector<std::string> loaded =
      command == mcSelectLoaded ? main.LoadedMibModules() : std::vector<std::string>{};
  const std::vector<std::string> registered =
      command == mcSelectAvailable ? main.RegisteredMibModules() : std::vector<std::string>{};
  for (int row = 0; row < RowCount(); ++row) {
    const int m = ModuleOfRow(row);
    if (m < 0) continue;
    TModule &module = FMibModules[static_cast<size_t>(m)];
    switch (command) {
      case mcSelectLoaded:
        // The tick is assigned, not just added: a shown module that is not loaded loses its tick.
        // Modules hidden by a search keep theirs.
        module.selected = Contains(loaded, module.name);
        break;
      case mcSelectAvailable:
        module.selected = Contains(registered, module.name);
        break;
      case mcSelectAll:
        module.selected = true;
        break;
      // The copy command has returned above, so what arrives here is mcUnselectAll.
      default:
        module.selected = false;
        break;
    }
  }
  QApplication::restoreOverrideCursor();
  RefreshRows();
}

// Goes through all modules and not just the rows shown, so a module ticked before a search is
// added although the search hides it. The names have to be in place before done, since the caller
// reads them when the modal call returns.
void TFormSelectMibModules::ButtonOkClick() {
  FMibModulesToAdd.clear();
  for (const TModule &module : FMibModules)
    if (module.selected) FMibModulesToAdd.push_back(module.name);
  done(QDialog::Accepted);
}

// Builds the report of the shown rows and returns the finished preview, which the caller owns.
// Without a printer the preview keeps the one it has.
std::unique_ptr<TFormPrintPreview> TFormSelectMibModules::MakePreview(const QPrinter *printer) {
  auto form = std::make_unique<TFormPrintPreview>(this);
  TPrintPreview *preview = form->PrintPreview();
  if (printer) preview->TakePrinter(*printer);
  // The page layout is read after the printer has been taken over, so the paper chosen in the
  // print dialog decides the page size.
  preview->UsePrinterOptions(preview->Printer().pageLayout());
  preview->SetZoom(100);
  preview->Title = "Korinex Vantage MIB Tree Report";
  form->sHeaderLeft = "Korinex Vantage";
  form->sHeaderRight = "MIB Tree Report";
  form->sFooterLeft.clear();
  form->sFooterRight.clear();
  QFont font = list_->font();
  // The family and style come from the list, the size from the preview, so the report follows the
  // preview's measure rather than the screen's.
  font.setPointSizeF(preview->font().pointSizeF());
  form->HeaderFont = form->FooterFont = form->PageFont = font;
  form->nPrintRectangle = preview->PageBounds().adjusted(200, 200, -200, -200);
  form->bPrintHeaderSeparatorLine = form->bPrintFooterSeparatorLine = true;
  form->bPrintHeader = form->bPrintFooter = form->bPrintLogoImage = true;
  form->bPrintSeparatorRectangle = false;

  preview->BeginDoc();
  QPainter &canvas = preview->Canvas();
  TPrintPreview::SetCanvasFont(canvas, font);
  const QFontMetrics fm(canvas.font());
  const int pitch = fm.boundingRect("XX").height();
  const int icon = fm.boundingRect("XXX").height();
  // The names start one and a half icons from the left: an icon 40 wide puts them at 60.
  const int nameX = icon * 150 / 100;
  const QRect r = form->nPrintRectangle;
  canvas.drawText(r.left(), r.top() + fm.ascent(), "Modules");
  int y = r.top() + pitch * 3 / 2;
  for (int row = 0; row < RowCount(); ++row) {
    const int m = ModuleOfRow(row);
    if (m < 0) continue;
    // The test comes before the row is drawn, so a row that would cross the lower edge moves to
    // the next page as a whole.
    if (y + pitch > r.bottom()) {
      preview->NewPage();
      // The font is set again for each page, and the loop asks for the canvas anew per row rather
      // than keeping the one from the first page.
      TPrintPreview::SetCanvasFont(preview->Canvas(), font);
      y = r.top() + pitch;
    }
    QPainter &page = preview->Canvas();
    // An image list that failed to load has too few images; the names are then printed without
    // icons.
    if (mibImages_.Count() > kModuleImage)
      page.drawImage(QRect(r.left(), y, icon, icon), mibImages_.Image(kModuleImage));
    page.drawText(r.left() + nameX, y + fm.ascent(),
                  QString::fromStdString(FMibModules[static_cast<size_t>(m)].name));
    y += pitch;
  }
  preview->EndDoc();
  return form;
}

void TFormSelectMibModules::SpeedButtonPrintClick() {
  // The rows shown are what gets printed, so a search without matches ends here with a message and
  // no print dialog.
  if (RowCount() == 0) {
    kx::qt::MessageBox(this, "Nothing to do.", windowTitle(), kx::qt::MB_OK | kx::qt::MB_ICONINFORMATION);
    return;
  }
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // The preview takes its settings from this printer, so it is made after the dialog has been
  // accepted. The unique pointer deletes the form once the modal call is over.
  const std::unique_ptr<TFormPrintPreview> form = MakePreview(&printer);
  ShowModalWithParent(form.get(), this, poOwnerFormCenter);
}
