// The Bookmarks dialog.
#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QSizeGrip>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "MainImages.h"
#include "common/RegistryIniFile.h"
#include "kxqt/MessageBox.h"
#include "main/BookmarksData.h"
#include "main/FormBookmarks.h"
#include "main/MibArbor.h"
#include "vantagecontrols/VantageForm.h"

using kx::qt::kTreeNone;
using kx::qt::TreeItem;

namespace {
constexpr char kBookmarksLayout[] = "Layouts\\Bookmarks";
constexpr char kBookmarksPreferences[] = "Preferences\\Bookmarks";
}  // namespace

TFormBookmarks::TFormBookmarks(TBookmarksData &data, TMibArbor &tree, std::function<void(TreeItem)> goTo,
                               QWidget *parent)
    : QDialog(parent), data_(data), tree_(tree), goTo_(std::move(goTo)) {
  setObjectName(QStringLiteral("FormBookmarks"));
  setWindowTitle(QStringLiteral("Bookmarks"));
  setMinimumSize(370, 254);
  resize(490, 309);
  auto *layout = new QVBoxLayout(this);
  auto *bar = new QToolBar(this);
  bar->setIconSize(QSize(16, 16));
  layout->addWidget(bar);
  ListViewBookmarks = new QTreeWidget(this);
  ListViewBookmarks->setObjectName(QStringLiteral("ListViewBookmarks"));
  ListViewBookmarks->setRootIsDecorated(false);
  ListViewBookmarks->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListViewBookmarks->setAlternatingRowColors(true);
  ListViewBookmarks->setHeaderLabels(
      {QStringLiteral("Name"), QStringLiteral("Module"), QStringLiteral("OID")});
  {
    const auto ini = TRegistryIniFile::VantageSettings();
    resize(std::max(minimumWidth(), static_cast<int>(ini.ReadInteger(kBookmarksLayout, "Width", 490))),
           std::max(minimumHeight(), static_cast<int>(ini.ReadInteger(kBookmarksLayout, "Height", 309))));
    ListViewBookmarks->setColumnWidth(
        0, std::max(10, static_cast<int>(ini.ReadInteger(kBookmarksPreferences, "NameWidth", 170))));
    ListViewBookmarks->setColumnWidth(
        1, std::max(10, static_cast<int>(ini.ReadInteger(kBookmarksPreferences, "ModuleWidth", 150))));
  }
  ListViewBookmarks->setEditTriggers(QAbstractItemView::EditKeyPressed);
  ListViewBookmarks->header()->setSectionsClickable(true);
  ListViewBookmarks->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(ListViewBookmarks, 1);
  auto *bottom = new QHBoxLayout;
  bottom->addStretch(1);
  ButtonSelect = new QPushButton(QStringLiteral("&Select"), this);
  ButtonCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  ButtonSelect->setDefault(true);
  bottom->addWidget(ButtonSelect);
  bottom->addWidget(ButtonCancel);
  bottom->addWidget(new QSizeGrip(this), 0, Qt::AlignBottom);
  layout->addLayout(bottom);

  const kx::qt::ImageList images = MainImageList(QStringLiteral("BOOKMARKS_IMAGE_LIST_MODERN"));
  auto action = [&](const char *caption, const char *key, int image, std::function<void()> run) {
    auto *a = new QAction(QString::fromUtf8(caption), this);
    a->setToolTip(a->text());
    if (*key) a->setShortcut(QKeySequence(QString::fromUtf8(key)));
    a->setShortcutContext(Qt::WindowShortcut);
    if (image < images.Count()) a->setIcon(images.Icon(image));
    connect(a, &QAction::triggered, this, std::move(run));
    addAction(a);
    return a;
  };
  QAction *locate = action("Locate Bookmark", "F9", 0,
                           [this] { VisualSelectBookmark(ListViewBookmarks->currentItem(), false); });
  QAction *next = action("Next Bookmark", "F10", 6, [this] { ActionNextBookmarkExecute(); });
  QAction *prev = action("Previous Bookmark", "F8", 7, [this] { ActionPrevBookmarkExecute(); });
  QAction *del = action("Delete Bookmark", "Del", 3, [this] { ActionDeleteBookmarkExecute(); });
  QAction *all = action("Delete All Bookmarks", "", 8, [this] { ActionDeleteAllBookmarksExecute(); });
  QAction *rename = action("Rename Bookmark", "", 2, [this] {
    if (QTreeWidgetItem *item = ListViewBookmarks->currentItem()) ListViewBookmarks->editItem(item, 0);
  });
  bar->addAction(locate);
  bar->addSeparator();
  bar->addAction(next);
  bar->addAction(prev);
  bar->addSeparator();
  bar->addAction(del);
  bar->addSeparator();
  bar->addAction(all);
  auto *popup = new QMenu(this);
  popup->addAction(locate);
  popup->addAction(rename);
  popup->addSeparator();
  popup->addAction(del);
  popup->addSeparator();
  popup->addAction(all);
  connect(ListViewBookmarks, &QWidget::customContextMenuRequested, this, [=, this](const QPoint &p) {
    const bool selected = ListViewBookmarks->currentItem() != nullptr;
    del->setEnabled(selected);
    rename->setEnabled(selected);
    popup->popup(ListViewBookmarks->viewport()->mapToGlobal(p));
  });
  connect(ListViewBookmarks, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem *item) { VisualSelectBookmark(item, true); });
  connect(ListViewBookmarks, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
    if (!filling_ && column == 0) Rename(item->data(0, Qt::UserRole).toInt(), item->text(0));
  });
  connect(ListViewBookmarks->header(), &QHeaderView::sectionClicked, this,
          [this](int column) { ListViewBookmarksColumnClick(column); });
  connect(ButtonSelect, &QPushButton::clicked, this, [this] { ButtonSelectClick(); });
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  messageRunner = [this](const QString &text) {
    (void)kx::qt::MessageBox(this, text, windowTitle(), kx::qt::MB_OK | kx::qt::MB_ICONINFORMATION);
  };
  Visualize();
  SelectRow(0);
}

TFormBookmarks::~TFormBookmarks() {
  // The dialog always opens centred on the main window: its place is kept
  // but not used, as is the OID column's width.
  const auto ini = TRegistryIniFile::VantageSettings();
  WriteFormPlacement(*this, ini, kBookmarksLayout);
  (void)ini.WriteInteger(kBookmarksPreferences, "NameWidth", ListViewBookmarks->columnWidth(0));
  (void)ini.WriteInteger(kBookmarksPreferences, "ModuleWidth", ListViewBookmarks->columnWidth(1));
  (void)ini.WriteInteger(kBookmarksPreferences, "OidWidth", ListViewBookmarks->columnWidth(2));
}

void TFormBookmarks::Visualize() {
  filling_ = true;
  ListViewBookmarks->clear();
  for (int i = 0; i < data_.Count(); ++i) {
    const TBookmark &b = data_.Items()[static_cast<size_t>(i)];
    auto *item = new QTreeWidgetItem(ListViewBookmarks);
    item->setText(0, QString::fromStdString(b.name));
    item->setText(1, QString::fromStdString(b.module));
    item->setText(2, QString::fromStdString(b.oid));
    item->setData(0, Qt::UserRole, i);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    TreeItem at = kTreeNone;
    const bool located = data_.VisualLocateBookmark(tree_.Root(), i, &at);
    item->setData(0, Qt::UserRole + 1, !located);
    if (!located)
      for (int c = 0; c < 3; ++c) item->setForeground(c, palette().color(QPalette::Disabled, QPalette::Text));
  }
  filling_ = false;
}

bool TFormBookmarks::Ghosted(int row) const {
  QTreeWidgetItem *item = ListViewBookmarks->topLevelItem(row);
  return item && item->data(0, Qt::UserRole + 1).toBool();
}

int TFormBookmarks::SelectedRow() const {
  QTreeWidgetItem *item = ListViewBookmarks->currentItem();
  return item && item->isSelected() ? ListViewBookmarks->indexOfTopLevelItem(item) : -1;
}

void TFormBookmarks::SelectRow(int row) {
  if (QTreeWidgetItem *item = ListViewBookmarks->topLevelItem(row)) {
    ListViewBookmarks->setCurrentItem(item);
    item->setSelected(true);
  }
}

void TFormBookmarks::VisualSelectBookmark(QTreeWidgetItem *item, bool close) {
  if (!item) return;
  TreeItem at = kTreeNone;
  if (!data_.VisualLocateBookmark(tree_.Root(), item->data(0, Qt::UserRole).toInt(), &at)) return;
  if (goTo_) goTo_(at);
  if (close) accept();
}

void TFormBookmarks::ButtonSelectClick() {
  if (SelectedRow() < 0) {
    messageRunner(QStringLiteral("Bookmark is not selected."));
    return;
  }
  VisualSelectBookmark(ListViewBookmarks->currentItem(), true);
}

void TFormBookmarks::Step(int direction) {
  const int row = SelectedRow();
  if (row < 0) return;
  for (int r = row + direction; r >= 0 && r < ListViewBookmarks->topLevelItemCount(); r += direction) {
    if (Ghosted(r)) continue;
    SelectRow(r);
    VisualSelectBookmark(ListViewBookmarks->topLevelItem(r), false);
    return;
  }
}

void TFormBookmarks::ActionNextBookmarkExecute() {
  Step(1);
}
void TFormBookmarks::ActionPrevBookmarkExecute() {
  Step(-1);
}

void TFormBookmarks::ActionDeleteBookmarkExecute() {
  const int row = SelectedRow();
  if (row < 0) return;
  (void)data_.DeleteBookmark(ListViewBookmarks->topLevelItem(row)->data(0, Qt::UserRole).toInt());
  Visualize();
  SelectRow(std::min(row, ListViewBookmarks->topLevelItemCount() - 1));
}

void TFormBookmarks::ActionDeleteAllBookmarksExecute() {
  (void)data_.DeleteAllBookmarks();
  Visualize();
}

void TFormBookmarks::Rename(int index, const QString &name) {
  if (data_.RenameBookmark(index, name.toStdString())) {
    // The save took in what another copy of the program added to or
    // removed from the file: the rows' indexes no longer fit the list, so
    // it is filled again (once the edit has ended) and keeps its bookmark
    // selected.
    bool fits = ListViewBookmarks->topLevelItemCount() == data_.Count();
    for (int i = 0; fits && i < data_.Count(); ++i) {
      const TBookmark &b = data_.Items()[static_cast<size_t>(i)];
      const QTreeWidgetItem *row = ListViewBookmarks->topLevelItem(i);
      fits = row->text(0).toStdString() == b.name && row->text(1).toStdString() == b.module &&
             row->text(2).toStdString() == b.oid;
    }
    if (fits) return;
    const QTreeWidgetItem *edited = ListViewBookmarks->topLevelItem(index);
    const std::string module = edited ? edited->text(1).toStdString() : std::string();
    const std::string oid = edited ? edited->text(2).toStdString() : std::string();
    QMetaObject::invokeMethod(
        this,
        [this, renamed = name.toStdString(), module, oid] {
          Visualize();
          const auto at = std::find_if(data_.Items().begin(), data_.Items().end(), [&](const TBookmark &b) {
            return b.name == renamed && b.module == module && b.oid == oid;
          });
          SelectRow(at == data_.Items().end() ? 0 : static_cast<int>(at - data_.Items().begin()));
        },
        Qt::QueuedConnection);
    return;
  }
  // Not taken (an empty name): the row shows the name kept.
  TBookmark kept;
  QTreeWidgetItem *item = ListViewBookmarks->topLevelItem(index);
  if (!item || !data_.GetBookmark(index, &kept)) return;
  filling_ = true;
  item->setText(0, QString::fromStdString(kept.name));
  filling_ = false;
}

void TFormBookmarks::ListViewBookmarksColumnClick(int column) {
  if (column < 0 || column > 2) return;
  TBookmark selected;
  const int row = SelectedRow();
  if (row >= 0)
    (void)data_.GetBookmark(ListViewBookmarks->topLevelItem(row)->data(0, Qt::UserRole).toInt(), &selected);
  // The first click on a column sorts it ascending, the next one descending.
  sortAscending_ = column == sortColumn_ ? !sortAscending_ : true;
  sortColumn_ = column;
  (void)data_.SortBookmarkColumn(column, sortAscending_);
  Visualize();
  ListViewBookmarks->header()->setSortIndicatorShown(true);
  ListViewBookmarks->header()->setSortIndicator(column,
                                                sortAscending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
  SelectRow(0);
  if (row < 0) return;
  for (int i = 0; i < data_.Count(); ++i)
    if (data_.Items()[static_cast<size_t>(i)] == selected) {
      SelectRow(i);
      break;
    }
}
