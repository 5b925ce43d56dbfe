// "Description, Reference and Comment".
#include "forgeclauses/DescriptionDlg.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "forgeclauses/ClauseView.h"
#include "forgeclauses/DefvalRules.h"
#include "forgespelling/Ssce.h"
#include "kxqt/QtText.h"
#include "kxui/FlatTabCtrl.h"

namespace forge::clauses {

// Edits up to six clause texts, each on its own tab, with the mask choosing the tabs; it is cut to
// six bits to match the six slots. Texts pass in and out through texts_, where the bit's position
// is the index. DoModal creates the editors from texts_ in OnInitDialog before exec, and accept
// copies them back once they pass the check, so a cancelled dialog leaves the stored texts alone.
CDescriptionDlg::CDescriptionDlg(bool readOnly, int mask, QWidget *parent)
    : kx::docview::CDialogBase(parent), readOnly_(readOnly), mask_(mask & 0x3f) {
  auto *layout = new QVBoxLayout(this);
  // The tab control takes the place the template keeps for it.
  tabs_ = new kx::ui::CKXFlatTabCtrl(this, kx::ui::FTS_ARROWS, kx::ui::FlatTabBuild::kAtlas, 59648);
  tabs_->setMinimumSize(420, 220);
  layout->addWidget(tabs_, 1);
  auto *row = new QHBoxLayout;
  spelling_ = new QPushButton(QStringLiteral("&Spelling"), this);
  spelling_->setAutoDefault(false);
  spelling_->setEnabled(!readOnly_);
  row->addWidget(spelling_);
  row->addStretch(1);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  row->addWidget(buttons);
  layout->addLayout(row);
  connect(spelling_, &QPushButton::clicked, this, &CDescriptionDlg::OnSpelling);
  connect(buttons, &QDialogButtonBox::accepted, this, &CDescriptionDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CDescriptionDlg::reject);
  resize(520, 340);
}

CDescriptionDlg::~CDescriptionDlg() = default;

// Takes a single bit: 8 gives slot 3, while 3 (two bits) and 64 give -1.
int CDescriptionDlg::Slot(int bit) {
  for (int i = 0; i < 6; ++i)
    if ((1 << i) == bit) return i;
  return -1;
}

void CDescriptionDlg::SetTabText(int bit, const std::string &text) {
  const int slot = Slot(bit);
  if (slot < 0) return;
  texts_[static_cast<size_t>(slot)] = text;
  if (edits_[static_cast<size_t>(slot)] != nullptr)
    edits_[static_cast<size_t>(slot)]->setPlainText(kx::qt::QModuleText(text));
}

// The result is a reference, so the fallback must outlive the call, hence the static. While the
// dialog is open this is the stored text, not what has been typed.
const std::string &CDescriptionDlg::TabText(int bit) const {
  static const std::string kNone;
  const int slot = Slot(bit);
  return slot < 0 ? kNone : texts_[static_cast<size_t>(slot)];
}

// Null for a tab outside the mask and for every tab before OnInitDialog has run.
QPlainTextEdit *CDescriptionDlg::Edit(int bit) const {
  const int slot = Slot(bit);
  return slot < 0 ? nullptr : edits_[static_cast<size_t>(slot)];
}

void CDescriptionDlg::OnInitDialog() {
  // A second DoModal would otherwise add every tab again.
  if (initialised_) return;
  initialised_ = true;
  for (int bit : kTabOrder) {
    if ((mask_ & bit) == 0) continue;
    auto *edit = new QPlainTextEdit(tabs_);
    edit->setReadOnly(readOnly_);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    edit->setPlainText(kx::qt::QModuleText(TabText(bit)));
    edit->setObjectName(QString::fromUtf8(TabTitle(bit)));
    edits_[static_cast<size_t>(Slot(bit))] = edit;
    tabs_->AddTab(QString::fromUtf8(TabTitle(bit)), edit, tabs_->GetTabCount() == 0);
  }
  setWindowTitle(QString::fromStdString(DescriptionCaption(mask_)));
}

int CDescriptionDlg::DoModal() {
  OnInitDialog();
  return exec();
}

void CDescriptionDlg::OnSpelling() {
  if (readOnly_ || tabs_->GetTabCount() == 0) return;
  QWidget *edit = tabs_->GetTabWnd(0);
  (void)SSCE_CheckCtrlDlgTmplt(edit, edit);
}

void CDescriptionDlg::accept() {
  // All texts are checked before the first is stored, so a refusal leaves texts_ unchanged.
  // Comments are exempt from the quote rule.
  for (int bit : kTabOrder) {
    QPlainTextEdit *edit = Edit(bit);
    if (edit == nullptr || bit == kTabCommentBit || readOnly_) continue;
    // The clause texts are written in double quotes.
    if (edit->toPlainText().contains(u'"')) {
      Say(nullptr, this, std::string("The ") + TabTitle(bit) + " text cannot hold a double quote.", "Error",
          QuestionIcon::kError);
      tabs_->SetActiveTabByWindow(edit);
      edit->setFocus();
      return;
    }
  }
  // An older module's 8-bit text keeps its own form where it fits.
  for (int bit : kTabOrder)
    if (QPlainTextEdit *edit = Edit(bit)) {
      std::string &text = texts_[static_cast<size_t>(Slot(bit))];
      // The old text is passed in as the model for the encoding, so it must still be there when
      // the call is made.
      text = kx::qt::ModuleBytes(edit->toPlainText(), text);
    }
  CDialogBase::accept();
}

}  // namespace forge::clauses
