// The "Windows" dialog and the helpers of the window commands.
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSizeGrip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "common/RegistryIniFile.h"
#include "kxqt/Colors.h"
#include "main/FormWindowsDlg.h"
#include "main/WindowList.h"
#include "platform/command_words.h"
#include "vantagecontrols/VantageForm.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/VantageImages.h"

namespace {

// Lists the windows handed to it, lets the user sort them by a header click and brings the chosen
// one to the front. The constructor builds the controls, then applies the stored settings and then
// fills the list; the destructor writes the settings back. Each row carries its window as a
// QObject pointer under kWindowRole, which serves both to activate the window and to find the row
// again when the window is destroyed. The sort state lives in sortMark_ and sortedColumn_, and the
// rows themselves are reordered by hand.
constexpr int kWindowRole = Qt::UserRole + 1;
constexpr char kLayoutSection[] = "Layouts\\WindowsDialog";
constexpr char kPreferencesSection[] = "Preferences\\WindowsDialog";

}  // namespace

void BringWindowToFront(QWidget *window) {
  if (!window) return;
  // show() alone leaves a minimized window minimized, so it is restored first.
  if (window->isMinimized()) window->showNormal();
  window->show();
  window->raise();
  window->activateWindow();
}

TFormWindowsDlg::TFormWindowsDlg(QWidget *owner, const std::vector<QWidget *> &windows) : QDialog(owner) {
  setWindowTitle(QStringLiteral("Windows"));
  setWindowIcon(VantageWindowIcon(QStringLiteral("MICON_WINDOWS_MODERN")));
  RegisterVantageImages();
  (void)LoadImageListFromResource(images_, QStringLiteral("WINDOWS_IMAGE_LIST_MODERN"), 0x808080);
  // The minimum sizes must be set before ReadSettings(), which uses them as lower limits for the
  // stored size.
  MinWidth = ScaleForDpi(270);
  MinHeight = ScaleForDpi(254);
  setMinimumSize(MinWidth, MinHeight);
  ListViewWindows = new QTreeWidget(this);
  ListViewWindows->setHeaderLabels({QStringLiteral("Window"), QStringLiteral("Name")});
  ListViewWindows->setRootIsDecorated(false);
  ListViewWindows->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListViewWindows->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListViewWindows->setAlternatingRowColors(true);
  // Qt's own sorting stays off, so rows keep the order in which the windows were passed until a
  // header is clicked. The header then only shows the arrow that ListViewWindowsColumnClick()
  // sets.
  ListViewWindows->setSortingEnabled(false);
  ListViewWindows->setMouseTracking(true);
  ListViewWindows->setIconSize(QSize(16, 16));
  ListViewWindows->header()->setSortIndicatorShown(false);
  // Without clickable sections the header would not send sectionClicked, and the sorting depends
  // on that signal.
  ListViewWindows->header()->setSectionsClickable(true);
  // showEvent() works out the width of the last column itself, which automatic stretching would
  // override.
  ListViewWindows->header()->setStretchLastSection(false);
  connect(ListViewWindows->header(), &QHeaderView::sectionClicked, this,
          [this](int column) { ListViewWindowsColumnClick(column); });
  connect(ListViewWindows, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
    if (item && item->isSelected()) ButtonActivateClick();
  });

  ButtonActivate = new QPushButton(QStringLiteral("Activate"), this);
  // As the default button it answers the Enter key, so the preselected first row can be activated
  // without the mouse.
  ButtonActivate->setDefault(true);
  ButtonClose = new QPushButton(QStringLiteral("Close"), this);
  connect(ButtonActivate, &QPushButton::clicked, this, [this] { ButtonActivateClick(); });
  connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonActivate);
  buttons->addWidget(ButtonClose);
  buttons->addWidget(new QSizeGrip(this), 0, Qt::AlignBottom | Qt::AlignRight);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(ListViewWindows);
  layout->addLayout(buttons);

  // The settings can only be read once the list exists, because they set its column widths.
  ReadSettings();
  FillList(windows);
}

// The destructor body runs before Qt deletes the child widgets, so the column widths can still be
// read from the list.
TFormWindowsDlg::~TFormWindowsDlg() {
  WriteSettings();
}

// Missing values get defaults scaled for the screen's DPI. Stored sizes are raised to the minimum
// and widths to at least 1, so a damaged entry cannot yield an unusable dialog.
void TFormWindowsDlg::ReadSettings() {
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  const int top = ini.ReadInteger(kLayoutSection, "Top", ScaleForDpi(20));
  const int left = ini.ReadInteger(kLayoutSection, "Left", ScaleForDpi(20));
  storedSize_ = QSize(
      std::max(MinWidth, static_cast<int>(ini.ReadInteger(kLayoutSection, "Width", ScaleForDpi(600)))),
      std::max(MinHeight, static_cast<int>(ini.ReadInteger(kLayoutSection, "Height", ScaleForDpi(400)))));
  // The keys do not follow the headings: NameWidth belongs to the first column, headed "Window",
  // and CaptionWidth to the second, headed "Name".
  WindowsListViewColumnsWidth = {
      std::max(1, static_cast<int>(ini.ReadInteger(kPreferencesSection, "NameWidth", ScaleForDpi(170)))),
      std::max(1, static_cast<int>(ini.ReadInteger(kPreferencesSection, "CaptionWidth", ScaleForDpi(150))))};
  // The last sort is stored only: the list always opens unsorted.
  bInitialColumnSortDirection = ini.ReadInteger(kPreferencesSection, "InitialSortDirection", 0) != 0;
  nInitialColumnSorted = ini.ReadInteger(kPreferencesSection, "InitialColumnSorted", 0);
  move(left, top);
  resize(storedSize_);
  ListViewWindows->setColumnWidth(0, WindowsListViewColumnsWidth[0]);
  ListViewWindows->setColumnWidth(1, WindowsListViewColumnsWidth[1]);
}

void TFormWindowsDlg::WriteSettings() const {
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  WriteFormPlacement(*this, ini, kLayoutSection);
  (void)ini.WriteInteger(kPreferencesSection, "NameWidth", ListViewWindows->columnWidth(0));
  (void)ini.WriteInteger(kPreferencesSection, "CaptionWidth", ListViewWindows->columnWidth(1));
  // If no header was clicked, column 0 is stored. The direction is written as 0 for ascending and
  // 1 otherwise.
  const int sorted = sortedColumn_ >= 0 && sortedColumn_ < 2 ? sortedColumn_ : 0;
  (void)ini.WriteInteger(kPreferencesSection, "InitialColumnSorted", sorted);
  (void)ini.WriteInteger(kPreferencesSection, "InitialSortDirection",
                         sortMark_[static_cast<size_t>(sorted)] ? 0 : 1);
}

// Offers the stored size as the preferred one, so a later layout pass by Qt does not fall back to
// the size the controls ask for. Before ReadSettings() has run, the size is invalid and the
// default applies.
QSize TFormWindowsDlg::sizeHint() const {
  return storedSize_.isValid() ? storedSize_ : QDialog::sizeHint();
}

void TFormWindowsDlg::SetAlternateLineColor(bool on, const QColor &color) {
  kx::qt::SetAlternateRows(ListViewWindows, on, color);
}

// The windows must not be null, as their titles and signals are used directly. A window of unknown
// class still gets a row, with an empty first column and no icon.
void TFormWindowsDlg::FillList(const std::vector<QWidget *> &windows) {
  for (QWidget *w : windows) {
    auto *item = new QTreeWidgetItem(ListViewWindows);
    const TWindowKind *kind = WindowKindOf(WindowClassName(w));
    item->setText(0, QString::fromUtf8(kind ? kind->name : ""));
    // Both ends are checked: -1 marks a kind without an icon, and the image list may hold fewer
    // images than the table refers to.
    if (kind && kind->image >= 0 && kind->image < images_.Count())
      item->setIcon(0, images_.Icon(kind->image));
    item->setText(1, w->windowTitle());
    // Stored as QObject because the destroyed signal delivers that type, so RemoveRowOf() can
    // compare the two pointers directly.
    item->setData(0, kWindowRole, QVariant::fromValue(static_cast<QObject *>(w)));
    // A window destroyed while the dialog is open takes its row with it, so
    // no row names a window that is gone and "Activate" never reaches one.
    connect(w, &QObject::destroyed, this, [this](QObject *gone) { RemoveRowOf(gone); });
  }
  // The first row is made current, which also selects it, so Activate has a target from the start.
  if (ListViewWindows->topLevelItemCount()) ListViewWindows->setCurrentItem(ListViewWindows->topLevelItem(0));
}

void TFormWindowsDlg::RemoveRowOf(const QObject *window) {
  // Counting down keeps the remaining indexes valid, since deleting an item moves the rows after
  // it up by one.
  for (int i = ListViewWindows->topLevelItemCount() - 1; i >= 0; --i) {
    QTreeWidgetItem *item = ListViewWindows->topLevelItem(i);
    // The pointer is only compared: the window it named is gone.
    if (item->data(0, kWindowRole).value<QObject *>() == window) delete item;
  }
}

void TFormWindowsDlg::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // The first column keeps its width; a list too narrow for a second column
  // widens the dialog, and the second column takes the rest.
  const int first = WindowsListViewColumnsWidth[0];
  int listWidth = ListViewWindows->viewport()->width();
  // The 5 is room left beside the columns and 10 the least width of the second. With a first
  // column of 170 and a viewport of 600 the second gets 425; with 600 and 580 the result is -25,
  // so the dialog is widened to 600 + 150 + 155 = 905 if the second width is 150.
  if (listWidth - first - 5 < 10) {
    resize(first + WindowsListViewColumnsWidth[1] + 155, height());
    // The viewport is measured again because resize() may have changed it.
    listWidth = ListViewWindows->viewport()->width();
  }
  ListViewWindows->setColumnWidth(0, first);
  ListViewWindows->setColumnWidth(1, std::max(10, listWidth - first - 5));
}

void TFormWindowsDlg::ListViewWindowsColumnClick(int column) {
  if (column < 0 || column > 1) return;
  // A column that is not marked ascending becomes ascending, so the first click sorts up and the
  // second down. Clearing the marks makes a column start ascending again after the other one was
  // used.
  const bool ascending = !sortMark_[static_cast<size_t>(column)];
  sortMark_ = {};
  sortMark_[static_cast<size_t>(column)] = ascending;
  sortedColumn_ = column;
  ListViewWindows->header()->setSortIndicatorShown(true);
  ListViewWindows->header()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
  // Taking rows out changes the current item, so it is remembered here and set again at the end.
  QTreeWidgetItem *current = ListViewWindows->currentItem();
  std::vector<QTreeWidgetItem *> rows;
  while (ListViewWindows->topLevelItemCount()) rows.push_back(ListViewWindows->takeTopLevelItem(0));
  // Rows with equal text keep their order in both directions. For descending order the test is
  // order > 0 and not a negated "less", which would call equal rows smaller than each other and
  // break the sort's rules.
  std::stable_sort(rows.begin(), rows.end(), [column, ascending](QTreeWidgetItem *a, QTreeWidgetItem *b) {
    const int order = QString::compare(a->text(column), b->text(column), Qt::CaseInsensitive);
    return ascending ? order < 0 : order > 0;
  });
  // Between taking and adding, the rows belong to no tree; putting them back returns their
  // ownership to the list.
  for (QTreeWidgetItem *row : rows) ListViewWindows->addTopLevelItem(row);
  if (current) ListViewWindows->setCurrentItem(current);
}

void TFormWindowsDlg::ButtonActivateClick() {
  // The current row can be unselected, for instance after a Ctrl+click, so both are tested.
  // Without a selected row the dialog still closes as accepted, and chosen_ is left as it was.
  if (QTreeWidgetItem *item = ListViewWindows->currentItem(); item && item->isSelected()) {
    chosen_ = qobject_cast<QWidget *>(item->data(0, kWindowRole).value<QObject *>());
    BringWindowToFront(chosen_);
  }
  accept();
}

// Splits the text into words by the shared command rules, with the backslash as the escape for
// quotes.
std::vector<std::string> SplitCommandLineText(const std::string &text) {
  return kx::SplitCommandWords(text, kx::QuoteEscape::kBackslash);
}
