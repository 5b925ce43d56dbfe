// The custom paper size dialog. Its numbers are put into the edits when it
// opens, so switching to another window and back keeps what was typed.
#include "atlascustomrepui/CustomPaperSizeDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "kxqt/TaskDialog.h"
#include "kxui/Dpi.h"

namespace atlas {

namespace {

// Brings the number typed into BOX into the range and shows it.
void ClampTyped(QSpinBox *box) {
  const QLineEdit *edit = box->findChild<QLineEdit *>();
  if (!edit) return;
  bool ok = false;
  const int typed = edit->text().toInt(&ok);
  if (!ok) return;
  box->setValue(std::clamp(typed, CCustomPaperSizeDlg::kMinimum, CCustomPaperSizeDlg::kMaximum));
}

// An edit of digits with its up-down arrows: any number of up to five
// digits may be typed; leaving the edit brings it into the range.
class PaperSpinBox : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;
  QValidator::State validate(QString &input, int &) const override {
    if (input.isEmpty()) return QValidator::Intermediate;
    if (input.size() > 5) return QValidator::Invalid;
    for (QChar c : input)
      if (!c.isDigit()) return QValidator::Invalid;
    return QValidator::Acceptable;
  }
  // Enter and the arrows read the typed text here: a number past a bound
  // stands for that bound, not for the lower one.
  int valueFromText(const QString &text) const override {
    bool ok = false;
    const int typed = text.toInt(&ok);
    return ok ? std::clamp(typed, minimum(), maximum()) : value();
  }

 protected:
  void focusOutEvent(QFocusEvent *event) override {
    ClampTyped(this);
    QSpinBox::focusOutEvent(event);
  }
};

}  // namespace

CCustomPaperSizeDlg::CCustomPaperSizeDlg(QWidget *parent) : kx::docview::CDialogBase(parent) {
  setObjectName(QStringLiteral("CCustomPaperSizeDlg"));
  setWindowTitle(QStringLiteral("Custom Paper Size"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto *layout = new QHBoxLayout(this);
  auto *box = new QGroupBox(QStringLiteral("Dimensions"), this);
  auto *grid = new QGridLayout(box);
  int row = 0;
  for (auto [edit, label, id] :
       {std::tuple{&width_, "&Width", 1052}, std::tuple{&height_, "&Height", 1053}}) {
    *edit = new PaperSpinBox(box);
    (*edit)->setObjectName(QStringLiteral("Edit%1").arg(id));
    (*edit)->setRange(kMinimum, kMaximum);
    (*edit)->setMinimumWidth(80);
    auto *name = new QLabel(QString::fromLatin1(label), box);
    name->setBuddy(*edit);
    grid->addWidget(name, row, 0);
    grid->addWidget(*edit, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("mm"), box), row, 2);
    connect(*edit, &QSpinBox::editingFinished, this, &CCustomPaperSizeDlg::OnEditLeft);
    ++row;
  }
  layout->addWidget(box);
  auto *buttons = new QVBoxLayout;
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setDefault(true);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(ok_, &QPushButton::clicked, this, &CCustomPaperSizeDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  LoadControls();
}

CCustomPaperSizeDlg::~CCustomPaperSizeDlg() {
  // The edits lose the focus while they are destroyed; nothing listens then.
  width_->disconnect(this);
  height_->disconnect(this);
}

int CCustomPaperSizeDlg::SetPaperSize(int width, int height) {
  if (width < kMinimum || width > kMaximum) return 0;
  m_nWidth = width;
  if (height < kMinimum || height > kMaximum) return 0;
  m_nHeight = height;
  return 1;
}

void CCustomPaperSizeDlg::LoadControls() {
  width_->setRange(kMinimum, kMaximum);
  height_->setRange(kMinimum, kMaximum);
  width_->setValue(m_nWidth);
  height_->setValue(m_nHeight);
  m_nShownWidth = m_nWidth;
  m_nShownHeight = m_nHeight;
}

void CCustomPaperSizeDlg::showEvent(QShowEvent *event) {
  if (!loaded_) {
    loaded_ = true;
    kx::ui::SetDialogFonts(font_, this);
    LoadControls();
  }
  CDialogBase::showEvent(event);
}

void CCustomPaperSizeDlg::OnEditLeft() {
  ClampTyped(width_);
  ClampTyped(height_);
  m_nEditWidth = width_->value();
  m_nEditHeight = height_->value();
}

void CCustomPaperSizeDlg::accept() {
  OnEditLeft();
  m_nWidth = m_nEditWidth;
  m_nHeight = m_nEditHeight;
  if (m_nWidth == m_nShownWidth && m_nHeight == m_nShownHeight) {
    CDialogBase::reject();
    return;
  }
  CDialogBase::accept();
}

int CCustomPaperSizeDlg::DoModal() {
  return exec() == QDialog::Accepted ? kx::qt::IDOK : kx::qt::IDCANCEL;
}

}  // namespace atlas
