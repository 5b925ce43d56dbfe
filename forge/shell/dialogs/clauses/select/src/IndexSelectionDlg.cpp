// The node selection dialog's window: two report lists, the arrow buttons,
// the IMPLIED box, dragging with its insertion mark and auto-scroll.
#include "forgeselect/IndexSelectionDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "kxqt/LayoutMemory.h"

namespace forge::select {
namespace {

// Lets the user move named nodes between an available and a selected list, by arrow buttons or by
// dragging, and order the selected ones. Callers preload names with AddSelectedItem, run exec, and
// read the result through GetSelectedItem. Populate splits the tree's candidates with
// FillSelection, and accept writes the selected rows back to names_ in their shown order. A drag
// starts in eventFilter, is followed by DragOver under a mouse grab and ends in EndDrag, which
// reuses the button handlers; insertRow_ carries the drop position to them. Icon and placement
// callbacks are shared by all dialogs of this class.
CIndexSelectionDlg::IconProvider &Icons() {
  static CIndexSelectionDlg::IconProvider provider;
  return provider;
}
CIndexSelectionDlg::PlacementKeeper &Placements() {
  static CIndexSelectionDlg::PlacementKeeper keeper;
  return keeper;
}
constexpr const char *kPlacementName = "CIndexSelectionDlg";
constexpr int kScrollMargin = 15;

// The insertion mark: a red line across a row's top edge with a small
// triangle at each end pointing inward.
class InsertionMark : public QWidget {
 public:
  explicit InsertionMark(QWidget *parent) : QWidget(parent) {
    // The mark lies over the rows, so it must let mouse events through to the list below it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setPen(QPen(Qt::red, 1, Qt::SolidLine));
    // ShowMark makes the widget 10 pixels high and starts it 5 above the row, so the line at mid =
    // 5 falls on the row's top edge.
    const int mid = height() / 2;
    painter.drawLine(0, mid, width() - 1, mid);
    const QPoint left[] = {{0, 0}, {4, mid}, {0, height() - 1}};
    const QPoint right[] = {{width() - 1, 0}, {width() - 5, mid}, {width() - 1, height() - 1}};
    painter.setBrush(Qt::red);
    painter.drawPolygon(left, 3);
    painter.drawPolygon(right, 3);
  }
};

// Column widths are set by SetColumnWidths, so stretching the last section is switched off here;
// the horizontal scroll bar is not needed because the columns are fitted to the viewport.
QTreeWidget *MakeList(QWidget *parent, const ModeTexts &texts) {
  auto *list = new QTreeWidget(parent);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QStringList headers{QString::fromUtf8(texts.firstColumn)};
  if (texts.secondColumn != nullptr) headers << QString::fromUtf8(texts.secondColumn);
  list->setHeaderLabels(headers);
  list->header()->setStretchLastSection(false);
  list->header()->setSectionsMovable(false);
  return list;
}

}  // namespace

void CIndexSelectionDlg::SetIconProvider(IconProvider provider) { Icons() = std::move(provider); }
void CIndexSelectionDlg::SetPlacementKeeper(PlacementKeeper keeper) {
  Placements() = std::move(keeper);
}

const CIndexSelectionDlg::PlacementKeeper &CIndexSelectionDlg::KeptPlacements() {
  return Placements();
}

// Yields an empty icon as long as no provider is set, since calling an empty std::function would
// throw.
QIcon CIndexSelectionDlg::IconOf(int image, int overlay) {
  return Icons() ? Icons()(image, overlay) : QIcon();
}

// A mode outside 1 to 8 becomes mode 1, the same fallback TextsOfMode uses, so texts and
// candidates agree. The lists stay empty until Populate runs, which lets the caller add names and
// set the IMPLIED options first.
CIndexSelectionDlg::CIndexSelectionDlg(const ComponentTree &tree, ItemId editedItem, bool readOnly, int mode,
                                       QWidget *parent)
    : kx::docview::CDialogBase(parent), tree_(tree), edited_(editedItem), readOnly_(readOnly), mode_(mode >= 1 && mode <= 8 ? mode : 1) {
  const ModeTexts &texts = TextsOfMode(mode_);
  setWindowTitle(QString::fromUtf8(texts.caption));
  setMinimumSize(kMinWidth, kMinHeight);
  setSizeGripEnabled(true);
  auto *outer = new QGridLayout(this);
  group_ = new QGroupBox(QString::fromUtf8(texts.groupBox), this);
  auto *grid = new QGridLayout(group_);
  availableLabel_ = new QLabel(QString::fromUtf8(texts.availableLabel), group_);
  selectedLabel_ = new QLabel(QString::fromUtf8(texts.selectedLabel), group_);
  available_ = MakeList(group_, texts);
  selected_ = MakeList(group_, texts);
  // Limits the available list alone; that the selected list takes no second row is kept by
  // UpdateButtons and BeginDrag.
  if (!texts.several) available_->setSelectionMode(QAbstractItemView::SingleSelection);
  add_ = new QPushButton(QStringLiteral("->"), group_);
  remove_ = new QPushButton(QStringLiteral("<-"), group_);
  for (QPushButton *b : {add_, remove_}) {
    // Keeps the arrow buttons from becoming the default button when they have the focus, so Enter
    // still means OK.
    b->setAutoDefault(false);
    b->setFixedWidth(40);
  }
  auto *arrows = new QVBoxLayout;
  arrows->addStretch(1);
  arrows->addWidget(add_);
  arrows->addWidget(remove_);
  arrows->addStretch(1);
  grid->addWidget(availableLabel_, 0, 0);
  grid->addWidget(selectedLabel_, 0, 2);
  grid->addWidget(available_, 1, 0);
  grid->addLayout(arrows, 1, 1);
  grid->addWidget(selected_, 1, 2);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(2, 1);
  implied_ = new QCheckBox(QStringLiteral("&Implied length of last index objects"), this);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &CIndexSelectionDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CIndexSelectionDlg::reject);
  outer->addWidget(group_, 0, 0);
  outer->addWidget(implied_, 1, 0);
  outer->addWidget(buttons, 2, 0);
  outer->setRowStretch(0, 1);

  connect(add_, &QPushButton::clicked, this, &CIndexSelectionDlg::MoveToSelected);
  connect(remove_, &QPushButton::clicked, this, &CIndexSelectionDlg::MoveToAvailable);
  connect(available_, &QTreeWidget::itemSelectionChanged, this, &CIndexSelectionDlg::UpdateButtons);
  connect(selected_, &QTreeWidget::itemSelectionChanged, this, &CIndexSelectionDlg::UpdateButtons);
  // Mouse and resize events of an item view arrive at its viewport, not at the view itself, so the
  // filter has to sit there.
  for (QTreeWidget *list : {available_, selected_}) list->viewport()->installEventFilter(this);
  // As a child of the viewport the mark is clipped to the list and uses the same coordinates as
  // visualItemRect.
  mark_ = new InsertionMark(selected_->viewport());
  scrollTimer_ = new QTimer(this);
  connect(scrollTimer_, &QTimer::timeout, this, &CIndexSelectionDlg::OnScrollTimer);
  add_->setEnabled(false);
  remove_->setEnabled(false);
}

CIndexSelectionDlg::~CIndexSelectionDlg() = default;

// Returns 1 if the name was taken and 0 for null. Names must be added before the first Populate;
// later ones don't reach the lists, and accept replaces them.
int CIndexSelectionDlg::AddSelectedItem(const char *name) {
  if (name == nullptr) return 0;
  names_.emplace_back(name);
  return 1;
}

// Null for an index out of range. The pointer refers into names_, so it is invalid once names are
// added or accept rebuilds the vector.
const char *CIndexSelectionDlg::GetSelectedItem(int index) const {
  return index >= 0 && index < GetSelectedCount() ? names_[static_cast<size_t>(index)].c_str() : nullptr;
}

// Image and overlay numbers are kept as item data as well as being drawn, because Rows reads them
// back when a row moves. The list that takes the item becomes its owner.
QTreeWidgetItem *CIndexSelectionDlg::MakeItem(const SelectionRow &row) const {
  auto *item = new QTreeWidgetItem;
  item->setText(0, QString::fromStdString(row.name));
  if (TextsOfMode(mode_).secondColumn != nullptr) item->setText(1, QString::fromStdString(row.syntax));
  item->setData(0, kImageRole, row.image);
  item->setData(0, kOverlayRole, row.overlay);
  for (int c = 0; c < 2; ++c) item->setToolTip(c, item->text(c));
  if (Icons()) item->setIcon(0, Icons()(row.image, row.overlay));
  return item;
}

// A position below 0 or beyond the end appends, so callers can pass -1 for "no particular place".
void CIndexSelectionDlg::InsertRow(QTreeWidget *list, int at, const SelectionRow &row) {
  const int count = list->topLevelItemCount();
  list->insertTopLevelItem(at < 0 || at > count ? count : at, MakeItem(row));
  SetColumnWidths(list);
}

void CIndexSelectionDlg::SetColumnWidths(QTreeWidget *list) {
  const int width = list->viewport()->width();
  if (list->columnCount() == 1) {
    list->setColumnWidth(0, width);
  } else {
    // Two thirds go to the name, the rest less 2 pixels to the second column: a viewport of 300
    // gives 200 and 98.
    list->setColumnWidth(0, width * 2 / 3);
    list->setColumnWidth(1, width - width * 2 / 3 - 2);
  }
}

// The inverse of MakeItem: it returns copies, so they stay valid after the items are deleted.
std::vector<SelectionRow> CIndexSelectionDlg::Rows(const QTreeWidget *list) const {
  std::vector<SelectionRow> rows;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    const QTreeWidgetItem *item = list->topLevelItem(i);
    rows.push_back(SelectionRow{item->text(0).toStdString(), item->data(0, kImageRole).toInt(),
                                list->columnCount() > 1 ? item->text(1).toStdString() : std::string(),
                                item->data(0, kOverlayRole).toInt()});
  }
  return rows;
}

// Runs once; a second exec keeps the rows as the user left them. Any non-zero impliedShown is
// passed on to the candidate test, while the IMPLIED box itself appears just in mode 1 with the
// value 1.
void CIndexSelectionDlg::Populate() {
  if (populated_) return;
  populated_ = true;
  const SelectionLists lists = FillSelection(tree_, mode_, impliedShown != 0, edited_, names_);
  for (const SelectionRow &row : lists.available) InsertRow(available_, -1, row);
  for (const SelectionRow &row : lists.selected) InsertRow(selected_, -1, row);
  implied_->setVisible(mode_ == kModeIndex && impliedShown == 1);
  implied_->setChecked(impliedValue != 0);
  implied_->setEnabled(!readOnly_);
  UpdateButtons();
}

// The rows are filled before the window is shown, and a stored placement is restored if the keeper
// has one.
int CIndexSelectionDlg::exec() {
  Populate();
  if (Placements().read) {
    if (std::optional<QByteArray> record = Placements().read(QString::fromUtf8(kPlacementName)))
      (void)RestorePlacement(*record);
  }
  return CDialogBase::exec();
}

void CIndexSelectionDlg::done(int result) {
  // Must come before the base call, which hides the dialog; isVisible would then be false and the
  // placement would not be kept.
  if (Placements().keep && isVisible()) Placements().keep(QString::fromUtf8(kPlacementName), SavePlacement());
  CDialogBase::done(result);
}

void CIndexSelectionDlg::accept() {
  // A read-only dialog can be closed with OK but leaves names_ and impliedValue as they were.
  if (!readOnly_) {
    names_.clear();
    for (int i = 0; i < selected_->topLevelItemCount(); ++i)
      names_.push_back(selected_->topLevelItem(i)->text(0).toStdString());
    impliedValue = implied_->isChecked() ? 1 : 0;
  }
  CDialogBase::accept();
}

void CIndexSelectionDlg::UpdateButtons() {
  const int chosen = static_cast<int>(available_->selectedItems().size());
  // In a mode for one name, adding needs exactly one chosen row and an empty selected list; the
  // present name has to be removed first.
  bool canAdd = Several() ? chosen >= 1 : chosen == 1 && selected_->topLevelItemCount() == 0;
  bool canRemove = !selected_->selectedItems().isEmpty();
  add_->setEnabled(!readOnly_ && canAdd);
  remove_->setEnabled(!readOnly_ && canRemove);
}

// Serves both the button and a drop from the available list. The rows go in at insertRow_, or at
// the end if it is negative.
void CIndexSelectionDlg::MoveToSelected() {
  if (readOnly_) return;
  std::vector<SelectionRow> moving;
  const std::vector<SelectionRow> rows = Rows(available_);
  // Going from the bottom up keeps the smaller indices valid while rows are taken out, so they
  // still fit the copy in rows. Inserting at the front of moving restores the top-down order.
  // takeTopLevelItem hands over ownership, hence the delete.
  for (int i = available_->topLevelItemCount() - 1; i >= 0; --i)
    if (available_->topLevelItem(i)->isSelected()) {
      moving.insert(moving.begin(), rows[static_cast<size_t>(i)]);
      delete available_->takeTopLevelItem(i);
    }
  int at = insertRow_;
  for (const SelectionRow &row : moving) {
    InsertRow(selected_, at, row);
    // Each further row goes behind the one before: rows X and Y dropped at 2 end up at 2 and 3. A
    // negative position stays as it is, so every row is appended.
    if (at >= 0) ++at;
  }
  UpdateButtons();
}

void CIndexSelectionDlg::MoveToAvailable() {
  if (readOnly_) return;
  const std::vector<SelectionRow> rows = Rows(selected_);
  std::vector<SelectionRow> moving;
  for (int i = selected_->topLevelItemCount() - 1; i >= 0; --i)
    if (selected_->topLevelItem(i)->isSelected()) {
      // A name that is no node of the tree is no candidate, so it is deleted instead of being
      // offered in the available list.
      if (rows[static_cast<size_t>(i)].overlay != kOverlayNotInTree)
        moving.insert(moving.begin(), rows[static_cast<size_t>(i)]);
      delete selected_->takeTopLevelItem(i);
    }
  // Returned rows are appended at the end and do not go back to their place in the tree order.
  for (const SelectionRow &row : moving) InsertRow(available_, -1, row);
  UpdateButtons();
}

// Returns false without changing anything if the drag isn't allowed: read-only, no valid row, more
// than one row selected, or a second name in a mode for one.
bool CIndexSelectionDlg::BeginDrag(int source, int row) {
  QTreeWidget *list = source == kFromAvailable ? available_ : selected_;
  if (readOnly_ || row < 0 || row >= list->topLevelItemCount()) return false;
  if (list->selectedItems().size() > 1) return false;
  if (source == kFromAvailable && !Several() && selected_->topLevelItemCount() != 0) return false;
  // The dragged row becomes the sole selection, because the move functions called on a drop work
  // on the selected rows.
  list->clearSelection();
  list->topLevelItem(row)->setSelected(true);
  dragging_ = true;
  dragSource_ = source;
  // The row is remembered for reordering inside the selected list; -1 stands for a drag from the
  // available list.
  dragRow_ = source == kFromSelected ? row : -1;
  insertRow_ = -1;
  return true;
}

// The row must exist. If the mark is already at this place nothing is done, which spares a repaint
// for each pointer movement within one row.
void CIndexSelectionDlg::ShowMark(int row) {
  QTreeWidgetItem *item = selected_->topLevelItem(row);
  const QRect rowRect = selected_->visualItemRect(item);
  const QRect rect(0, rowRect.top() - 5, selected_->viewport()->width(), 10);
  if (markDrawn_ && rect == markRect_) return;
  HideMark();
  markRect_ = rect;
  mark_->setGeometry(rect);
  mark_->show();
  mark_->raise();
  markDrawn_ = true;
}

void CIndexSelectionDlg::HideMark() {
  if (!markDrawn_) return;
  mark_->hide();
  markDrawn_ = false;
  markRect_ = QRect();
}

// Takes a point in dialog coordinates and works out insertRow_, the mark and the scroll direction
// anew. An insertRow_ of -1 means no drop position.
void CIndexSelectionDlg::DragOver(const QPoint &dialogPoint) {
  if (!dragging_) return;
  scrollTimer_->stop();
  scrollDirection_ = 0;
  const QPoint point = selected_->viewport()->mapFrom(this, dialogPoint);
  if (!selected_->viewport()->rect().contains(point)) {
    insertRow_ = -1;
    HideMark();
    return;
  }
  QTreeWidgetItem *under = selected_->itemAt(point);
  if (under == nullptr) {
    // Below the last row the drop means "append"; there is no row whose top edge could carry the
    // mark.
    insertRow_ = selected_->topLevelItemCount();
    HideMark();
  } else {
    const int row = selected_->indexOfTopLevelItem(under);
    if (dragSource_ == kFromSelected && row == dragRow_) {
      // Dropping a row on itself changes nothing, so no position is set and EndDrag skips the
      // reordering.
      insertRow_ = -1;
      HideMark();
    } else {
      insertRow_ = row;
      ShowMark(row);
    }
  }
  // Within 15 pixels of the top or bottom edge scrolling starts after 500 ms; OnScrollTimer then
  // goes on every 200 ms. Each pointer movement stops the timer first, so the wait begins again.
  if (point.y() < kScrollMargin) scrollDirection_ = -1;
  else if (point.y() > selected_->viewport()->height() - kScrollMargin) scrollDirection_ = 1;
  if (scrollDirection_ != 0) scrollTimer_->start(500);
}

void CIndexSelectionDlg::OnScrollTimer() {
  const int count = selected_->topLevelItemCount();
  QTreeWidgetItem *edge = count == 0 ? nullptr : selected_->topLevelItem(scrollDirection_ < 0 ? 0 : count - 1);
  // Scrolling stops once the first row (going up) or the last row (going down) is fully in view,
  // or if the list is empty.
  if (edge == nullptr || selected_->viewport()->rect().contains(selected_->visualItemRect(edge))) {
    scrollTimer_->stop();
    return;
  }
  QScrollBar *bar = selected_->verticalScrollBar();
  bar->setValue(bar->value() + scrollDirection_);
  scrollTimer_->start(200);
}

void CIndexSelectionDlg::EndDrag(const QPoint &dialogPoint) {
  if (!dragging_) return;
  // Recomputes the position for the release point, since auto-scrolling may have moved other rows
  // under a resting pointer.
  DragOver(dialogPoint);
  // Has to follow DragOver, which starts the timer again if the release point is near an edge.
  scrollTimer_->stop();
  HideMark();
  if (QWidget::mouseGrabber() == this) releaseMouse();
  dragging_ = false;
  const bool overSelected = selected_->viewport()->rect().contains(selected_->viewport()->mapFrom(this, dialogPoint));
  const bool overAvailable =
      available_->viewport()->rect().contains(available_->viewport()->mapFrom(this, dialogPoint));
  if (overSelected && dragSource_ == kFromAvailable) {
    // Reads insertRow_, which is why the drag state is reset only at the end of this function.
    MoveToSelected();
  } else if (overSelected && dragSource_ == kFromSelected && insertRow_ >= 0 && dragRow_ >= 0) {
    std::vector<SelectionRow> rows = Rows(selected_);
    const SelectionRow row = rows[static_cast<size_t>(dragRow_)];
    int at = insertRow_;
    InsertRow(selected_, at, row);
    // The copy goes in before the original is taken out, which shifts the original by one if it
    // lies at or below the new place. With A B C D, moving row 0 to 2 gives A B A C D, then B A C
    // D after deleting row 0. Moving row 3 to 1 gives A D B C D, and row 4 is deleted.
    delete selected_->takeTopLevelItem(dragRow_ < at ? dragRow_ : dragRow_ + 1);
    selected_->clearSelection();
    // After a move down the deletion above has pulled the new row up by one: in the first example
    // at is 2 and the row ends at 1.
    selected_->topLevelItem(dragRow_ < at ? at - 1 : at)->setSelected(true);
  } else if (overAvailable && dragSource_ == kFromSelected) {
    MoveToAvailable();
  }
  insertRow_ = -1;
  dragRow_ = -1;
  dragSource_ = 0;
  UpdateButtons();
}

bool CIndexSelectionDlg::eventFilter(QObject *watched, QEvent *event) {
  QWidget *viewport = qobject_cast<QWidget *>(watched);
  QTreeWidget *list = viewport == available_->viewport()   ? available_
                      : viewport == selected_->viewport() ? selected_
                                                          : nullptr;
  // The viewport can change its width without the dialog being resized, for instance when the
  // vertical scroll bar appears, so the columns are refitted here too.
  if (list != nullptr && event->type() == QEvent::Resize) {
    SetColumnWidths(list);
  } else if (list != nullptr && event->type() == QEvent::MouseButtonPress) {
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() == Qt::LeftButton) {
      // The press is just noted and still reaches the list, so a plain click selects as usual.
      pressPoint_ = mouse->position().toPoint();
      pressList_ = list;
    }
  } else if (list != nullptr && event->type() == QEvent::MouseMove && !dragging_ && pressList_ == list) {
    auto *mouse = static_cast<QMouseEvent *>(event);
    // Movement below the platform's drag distance is not taken for a drag, so a slightly shaky
    // click stays a click.
    if ((mouse->buttons() & Qt::LeftButton) &&
        (mouse->position().toPoint() - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
      // The row is looked up at the press point, as the pointer may already be over another row by
      // now.
      QTreeWidgetItem *item = list->itemAt(pressPoint_);
      // Cleared before BeginDrag is asked, so a refused drag is not tried again with each movement
      // until the next press.
      pressList_ = nullptr;
      if (item != nullptr &&
          BeginDrag(list == available_ ? kFromAvailable : kFromSelected, list->indexOfTopLevelItem(item))) {
        // The dialog follows the pointer until the button is released.
        grabMouse();
        // The movement is consumed; otherwise the list would handle it as well and could change
        // the selection that BeginDrag has just set.
        return true;
      }
    }
  }
  return CDialogBase::eventFilter(watched, event);
}

void CIndexSelectionDlg::mouseMoveEvent(QMouseEvent *event) {
  // During the grab events arrive here in dialog coordinates, whichever list the pointer is over;
  // DragOver maps them to the viewport.
  if (dragging_) DragOver(event->position().toPoint());
  CDialogBase::mouseMoveEvent(event);
}

void CIndexSelectionDlg::mouseReleaseEvent(QMouseEvent *event) {
  if (dragging_) EndDrag(event->position().toPoint());
  CDialogBase::mouseReleaseEvent(event);
}

void CIndexSelectionDlg::resizeEvent(QResizeEvent *event) {
  CDialogBase::resizeEvent(event);
  SetColumnWidths(available_);
  SetColumnWidths(selected_);
}

}  // namespace forge::select
