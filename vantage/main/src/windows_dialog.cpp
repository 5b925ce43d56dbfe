// The "Windows" dialog and the helpers of the window commands.
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSizeGrip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <string>

#include "main/FormWindowsDlg.h"
#include "main/WindowList.h"
#include "vantagegui/VantageImages.h"

namespace {
constexpr int kWindowRole = Qt::UserRole + 1;
}

void BringWindowToFront(QWidget *window) {
  if (!window) return;
  if (window->isMinimized()) window->showNormal();
  window->show();
  window->raise();
  window->activateWindow();
}

TFormWindowsDlg::TFormWindowsDlg(QWidget *owner, const std::vector<QWidget *> &windows) : QDialog(owner) {
  setWindowTitle(QStringLiteral("Windows"));
  setMinimumSize(270, 254);
  resize(600, 400);
  ListViewWindows = new QTreeWidget(this);
  ListViewWindows->setHeaderLabels({QStringLiteral("Window"), QStringLiteral("Name")});
  ListViewWindows->setRootIsDecorated(false);
  ListViewWindows->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListViewWindows->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListViewWindows->setAlternatingRowColors(true);
  ListViewWindows->setSortingEnabled(false);
  ListViewWindows->header()->setSortIndicatorShown(true);
  ListViewWindows->header()->setSectionsClickable(true);
  ListViewWindows->setColumnWidth(0, 170);
  connect(ListViewWindows->header(), &QHeaderView::sectionClicked, this, [this](int column) {
    const Qt::SortOrder order = ListViewWindows->header()->sortIndicatorSection() == column &&
                                        ListViewWindows->header()->sortIndicatorOrder() == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    ListViewWindows->sortItems(column, order);
  });
  for (QWidget *w : windows) {
    auto *item = new QTreeWidgetItem(ListViewWindows);
    const TWindowKind *kind = WindowKindOf(WindowClassName(w));
    item->setText(0, QString::fromUtf8(kind ? kind->name : ""));
    item->setText(1, w->windowTitle());
    item->setData(0, kWindowRole, QVariant::fromValue(static_cast<QObject *>(w)));
  }
  if (ListViewWindows->topLevelItemCount()) ListViewWindows->setCurrentItem(ListViewWindows->topLevelItem(0));
  connect(ListViewWindows, &QTreeWidget::itemDoubleClicked, this, [this] { ButtonActivateClick(); });

  ButtonActivate = new QPushButton(QStringLiteral("Activate"), this);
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
}

void TFormWindowsDlg::ButtonActivateClick() {
  if (QTreeWidgetItem *item = ListViewWindows->currentItem(); item && item->isSelected())
    BringWindowToFront(qobject_cast<QWidget *>(item->data(0, kWindowRole).value<QObject *>()));
  accept();
}

std::vector<std::string> SplitCommandLineText(const std::string &text) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size() && text[i + 1] == '"') {
      word += '"';
      inWord = true;
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}
