// Conch's parameters dialog and About box.
#include "conch/ConchDlg.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <limits>

#include "conch/ConchLaunch.h"
#include "kxqt/MessageBox.h"

namespace conch {

namespace {
QIcon AppIcon(const QWidget *widget) {
  return QIcon::fromTheme(QStringLiteral("utilities-terminal"), widget->style()->standardIcon(QStyle::SP_ComputerIcon));
}
}  // namespace

CAboutDlg::CAboutDlg(QWidget *parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About conch"));
  auto *icon = new QLabel(this);
  icon->setPixmap(AppIcon(this).pixmap(32, 32));
  product_ = new QLabel(QStringLiteral("Korinex 64-bit Conch utility"), this);
  version_ = new QLabel(QStringLiteral("Version %1").arg(QStringLiteral("2.0 Build 100")), this);
  notice_ = new QLabel(QStringLiteral("Copyright \u00A9 Korinex. All rights reserved."), this);
  auto *ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto *texts = new QVBoxLayout;
  texts->addWidget(product_);
  texts->addWidget(version_);
  texts->addWidget(notice_);
  auto *layout = new QHBoxLayout(this);
  layout->addWidget(icon, 0, Qt::AlignTop);
  layout->addSpacing(8);
  layout->addLayout(texts, 1);
  layout->addWidget(ok, 0, Qt::AlignTop);
}

QString CAboutDlg::Product() const { return product_->text(); }
QString CAboutDlg::Version() const { return version_->text(); }
QString CAboutDlg::Notice() const { return notice_->text(); }

CconchDlg::CconchDlg(std::vector<std::string> tool, Launcher launcher, QWidget *parent)
    : QDialog(parent), tool_(std::move(tool)), launcher_(std::move(launcher)) {
  if (!launcher_) launcher_ = &LaunchInTerminal;
  setWindowTitle(QStringLiteral("Conch"));
  setWindowIcon(AppIcon(this));
  prompt_ = new QLabel(QStringLiteral("Enter parameters for %1:").arg(QString::fromStdString(ToolText(tool_))), this);
  // The tool's words are shown as typed, never read as markup, and a long
  // command line is cut off inside the dialog rather than widening it past
  // the screen.
  prompt_->setTextFormat(Qt::PlainText);
  prompt_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  parameters_ = new QLineEdit(this);
  // A line edit keeps 32767 characters unless told otherwise, and would cut
  // a long pasted command line there without a word: the tool would get
  // fewer parameters, the last one maybe cut in half.
  parameters_->setMaxLength(std::numeric_limits<int>::max());
  parameters_->setMinimumWidth(375);
  auto *ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &CconchDlg::accept);
  auto *layout = new QGridLayout(this);
  layout->addWidget(prompt_, 0, 0, 1, 2);
  layout->addWidget(parameters_, 1, 0);
  layout->addWidget(ok, 1, 1);
  layout->setColumnStretch(0, 1);
  resize(470, sizeHint().height());
  parameters_->setFocus();
}

QString CconchDlg::Prompt() const { return prompt_->text(); }

void CconchDlg::OnAbout() {
  CAboutDlg about(this);
  about.exec();
}

void CconchDlg::contextMenuEvent(QContextMenuEvent *event) {
  QMenu menu(this);
  menu.addAction(QStringLiteral("&About conch..."), this, &CconchDlg::OnAbout);
  menu.exec(event->globalPos());
}

void CconchDlg::accept() {
  DWORD error = 0;
  std::string failed;
  if (!launcher_(tool_, parameters_->text().toStdString(), &error, &failed)) {
    // A terminal that is not there is named itself: the tool was never looked for.
    const std::string what = failed.empty() ? ToolText(tool_) : failed;
    // Both values in one pass: a "%2" in the tool's words stays as typed.
    const QString text =
        QStringLiteral("Can not run %1 [error=%2]").arg(QString::fromStdString(what), QString::number(error));
    kx::qt::MessageBox(nullptr, text, QStringLiteral("Error"), kx::qt::MB_OK | kx::qt::MB_ICONERROR);
  }
  QDialog::accept();
}

}  // namespace conch
