// The File New dialog and the About box.
#include "forgeshell/ForgeDialogs.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "forgeshell/ForgeDocument.h"
#include "kxdocview/Application.h"
#include "kxdocview/DocTemplate.h"
#include "kxui/StaticInfo.h"

namespace forge::shell {

CFileNewDlg::CFileNewDlg(kx::docview::Application &app, QWidget *parent)
    : kx::docview::CDialogBase(parent), app_(app), list_(new QListWidget(this)) {
  setWindowTitle(QStringLiteral("New"));
  auto *layout = new QVBoxLayout(this);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
  list_->addItem(new QListWidgetItem(icon, QStringLiteral("Forge SMI Version 1")));
  list_->addItem(new QListWidgetItem(icon, QStringLiteral("Forge SMI Version 2")));
  list_->setCurrentRow(0);
  layout->addWidget(list_);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
  resize(300, 200);
}

void CFileNewDlg::accept() {
  QListWidgetItem *item = list_->currentItem();
  if (item == nullptr || !item->isSelected()) return;
  int version = list_->row(item);
  if (!app_.DocTemplates().empty()) {
    created_ = dynamic_cast<ForgeDocument *>(app_.DocTemplates().front()->OpenDocumentFile(QString()));
    if (created_ != nullptr) created_->SetSmiVersion(version);
  }
  CDialogBase::accept();
}

CAboutDlg::CAboutDlg(QWidget *parent) : kx::docview::CDialogBase(parent) {
  setWindowTitle(QStringLiteral("About Korinex Forge 2016"));
  auto *layout = new QHBoxLayout(this);
  auto *icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_DesktopIcon).pixmap(48, 48));
  icon->setAlignment(Qt::AlignTop);
  layout->addWidget(icon);
  auto *texts = new QVBoxLayout;
  auto *product = new kx::ui::CStaticInfo(this);
  product->setText(QStringLiteral("Korinex Forge 2016 (64-bit)"));
  product->setObjectName(QStringLiteral("product"));
  texts->addWidget(product);
  product->SetBold(true);
  product->SetFontSize(120);
  auto *version = new QLabel(QStringLiteral("10.0  Build 1010"), this);
  version->setObjectName(QStringLiteral("version"));
  texts->addWidget(version);
  texts->addStretch(1);
  layout->addLayout(texts, 1);
  auto *ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignTop);
}

}  // namespace forge::shell
