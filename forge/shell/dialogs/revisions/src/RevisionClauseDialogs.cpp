// The REVISION clause dialogs of a MODULE-IDENTITY.
#include "forgerevisions/RevisionClauseDialogs.h"

#include <QDateEdit>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "forgeforms/FormModel.h"
#include "forgemodel/ModuleIdentityComponent.h"
#include "forgemodel/Questions.h"
#include "forgerevisions/RevisionDialogs.h"
#include "forgespelling/Ssce.h"
#include "platform/text.h"

namespace forge::revisions {

namespace {

// Edits the REVISION clauses of a module on copies and writes them back to the component only when
// the list dialog is accepted; Cancel drops the copies with the dialog. The list dialog pairs each
// tree item with the copy it owns, and the order of the tree decides the order handed back. Adding
// and editing run the details dialog, which is told the dates of the other clauses and refuses a
// clash at its own OK. A read-only dialog shows the same data but neither changes nor writes back
// anything. Errors go to the questions object, or to a message box without one.
void ShowError(ForgeQuestions *questions, QWidget *parent, const char *text) {
  if (questions != nullptr) {
    (void)questions->Ask(Question{text, "Error", QuestionIcon::kError, QuestionButtons::kOk});
    return;
  }
  QMessageBox::critical(parent, QStringLiteral("Error"), QString::fromUtf8(text));
}

// The same minute: a clause is written to the minute, so two dates that
// differ only in their seconds would read as one.
bool SameMinute(const COleDateTime &a, const COleDateTime &b) {
  // 10:15:05 and 10:15:40 on one day are the same minute, 10:15:59 and 10:16:00 are not. An
  // invalid date equals nothing, not even another invalid one, so clauses without a date never
  // block each other.
  return a.IsValid() && b.IsValid() && a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth() &&
         a.GetDay() == b.GetDay() && a.GetHour() == b.GetHour() && a.GetMinute() == b.GetMinute();
}

// A copy that keeps a clause whatever its date, so that OK hands every
// clause back.
std::unique_ptr<CRevisionItem> CopyOf(const CRevisionItem &item) {
  auto copy = std::make_unique<CRevisionItem>();
  // The date is set even when it is invalid, whereas OnAdd and OnEdit set only valid ones. An
  // undated clause thus stays undated unless the user edits it.
  copy->SetDate(item.GetDate());
  (void)copy->SetDescription(item.GetDescription().c_str());
  return copy;
}

QFont EditorFont() {
  return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

}  // namespace

std::string ClauseRowText(const CRevisionItem &item) {
  return item.GetDate().IsValid() ? forms::RevisionDateText(item.GetDate()) : std::string("(no date)");
}

// --- CRevisionDetailsDlg -----------------------------------------------------

CRevisionDetailsDlg::CRevisionDetailsDlg(bool readOnly, ForgeQuestions *questions, QWidget *parent)
    : CResizableDlg("CRevisionDetailsDlg", 339, 178, parent),
      readOnly_(readOnly),
      questions_(questions),
      date_(new QDateEdit(this)),
      time_(new QTimeEdit(this)),
      description_(new QPlainTextEdit(this)),
      spelling_(new QPushButton(QStringLiteral("&Spelling"), this)) {
  setWindowTitle(QStringLiteral("Revision Details"));
  date_->setCalendarPopup(true);
  date_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  time_->setDisplayFormat(QStringLiteral("HH:mm"));
  description_->setFont(EditorFont());
  // Tab moves on to the next control instead of putting a tab character into the description.
  description_->setTabChangesFocus(true);
  // The boxes start at the current time. OnEdit replaces it only when the clause has a valid date,
  // so an undated clause opens with this default too.
  SetDate(COleDateTime::NowUtc());

  auto *grid = new QGridLayout(this);
  auto *revisionLabel = new QLabel(QStringLiteral("&Revision:"), this);
  revisionLabel->setBuddy(date_);
  grid->addWidget(revisionLabel, 0, 0);
  auto *when = new QHBoxLayout;
  when->addWidget(date_);
  when->addWidget(time_);
  when->addStretch(1);
  grid->addLayout(when, 0, 1);
  auto *descriptionLabel = new QLabel(QStringLiteral("&Description:"), this);
  descriptionLabel->setBuddy(description_);
  grid->addWidget(descriptionLabel, 1, 0, 1, 2);
  grid->addWidget(description_, 2, 0, 1, 2);
  grid->setRowStretch(2, 1);
  grid->setColumnStretch(1, 1);
  auto *buttons = new QVBoxLayout;
  auto *ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addStretch(1);
  buttons->addWidget(spelling_);
  // Without this, Enter would start the spelling check while this button has the focus; now it
  // reaches OK, the default button.
  spelling_->setAutoDefault(false);
  grid->addLayout(buttons, 0, 2, 3, 1);
  // accept is virtual, so this connection runs the override below with its date checks, although
  // it names QDialog's method.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(spelling_, &QPushButton::clicked, this, [this] { OnSpelling(); });

  if (readOnly_) {
    // The description is made read-only and not disabled, so a long text can still be scrolled and
    // copied.
    description_->setReadOnly(true);
    date_->setEnabled(false);
    time_->setEnabled(false);
    spelling_->setEnabled(false);
  }
}

void CRevisionDetailsDlg::SetDate(const COleDateTime &when) {
  ShowDate(date_, time_, when);
}

int CRevisionDetailsDlg::SetDescription(const char *text) {
  // A null text leaves both the box and the remembered description as they were.
  if (text == nullptr) return 0;
  // An older module's 8-bit text reads as Windows-1252 and keeps its own
  // form where it fits.
  shownDescription_ = text;
  description_->setPlainText(QString::fromStdString(kx::ModuleTextAsUtf8(text)));
  return 1;
}

COleDateTime CRevisionDetailsDlg::GetRevisionDate() const {
  return DateFromBoxes(date_, time_);
}

std::string CRevisionDetailsDlg::GetDescription() const {
  // The text given to SetDescription goes along with the edited one, so that an older module's
  // 8-bit form can be kept. For a new clause it is empty.
  return kx::ModuleTextBytes(description_->toPlainText().toStdString(), shownDescription_);
}

void CRevisionDetailsDlg::OnSpelling() {
  // The button is disabled when read-only, but this method is public and can be called without it.
  if (readOnly_) return;
  (void)SSCE_CheckCtrlDlgTmplt(description_, description_);
}

// Returning before the base call keeps the dialog open with the user's entries after an error. A
// read-only dialog skips the checks, since its clause may have no valid date or share one and must
// still close.
void CRevisionDetailsDlg::accept() {
  if (!readOnly_) {
    const COleDateTime when = GetRevisionDate();
    if (!when.IsValid()) {
      ShowError(questions_, this, "Enter a valid date and time of the revision.");
      return;
    }
    // OnEdit leaves the edited clause's own date out of this list, so confirming an unchanged date
    // is not taken for a clash.
    if (std::any_of(taken_.begin(), taken_.end(),
                    [&when](const COleDateTime &d) { return SameMinute(d, when); })) {
      ShowError(questions_, this, "Another REVISION of this module has this date and time.");
      return;
    }
  }
  CDialogBase::accept();
}

// --- CRevisionDlg ------------------------------------------------------------

CRevisionDlg::CRevisionDlg(bool readOnly, CModuleIdentityComponent &component, ForgeQuestions *questions,
                           QWidget *parent)
    : CResizableDlg("CRevisionDlg", 321, 175, parent),
      readOnly_(readOnly),
      component_(component),
      questions_(questions),
      list_(new QTreeWidget(this)),
      description_(new QPlainTextEdit(this)),
      add_(new QPushButton(QStringLiteral("&Add..."), this)),
      edit_(new QPushButton(QStringLiteral("&Edit..."), this)),
      remove_(new QPushButton(QStringLiteral("&Remove"), this)) {
  setWindowTitle(QStringLiteral("Revision"));
  list_->setColumnCount(1);
  list_->setHeaderLabels({QStringLiteral("Revision")});
  list_->setHeaderHidden(true);
  list_->setRootIsDecorated(false);
  // Several rows can be selected for Remove; the Edit button needs exactly one.
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setMinimumWidth(170);
  list_->setMaximumWidth(200);
  description_->setReadOnly(true);
  description_->setFont(EditorFont());

  auto *layout = new QHBoxLayout(this);
  auto *group = new QGridLayout;
  auto *revisionsLabel = new QLabel(QStringLiteral("&Revisions:"), this);
  revisionsLabel->setBuddy(list_);
  auto *descriptionLabel = new QLabel(QStringLiteral("&Description:"), this);
  descriptionLabel->setBuddy(description_);
  group->addWidget(revisionsLabel, 0, 0);
  group->addWidget(descriptionLabel, 0, 1);
  group->addWidget(list_, 1, 0);
  group->addWidget(description_, 1, 1);
  group->setColumnStretch(1, 1);
  group->setRowStretch(1, 1);
  layout->addLayout(group, 1);
  auto *buttons = new QVBoxLayout;
  auto *ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  for (QPushButton *b : {add_, edit_, remove_}) b->setAutoDefault(false);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addSpacing(12);
  buttons->addWidget(add_);
  buttons->addWidget(edit_);
  buttons->addWidget(remove_);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(add_, &QPushButton::clicked, this, [this] { OnAdd(); });
  connect(edit_, &QPushButton::clicked, this, [this] { OnEdit(); });
  connect(remove_, &QPushButton::clicked, this, [this] { OnRemove(); });
  connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (!readOnly_) OnEdit();
  });

  // Every clause is listed, one without a date too: OK hands them all back.
  for (int i = 0; i < component_.GetRevisionItemCount(); ++i)
    AppendRow(CopyOf(*component_.GetRevisionItem(i)));
  add_->setEnabled(!readOnly_);
  // Nothing is selected yet. From here on OnSelectionChanged decides the state of these two
  // buttons.
  edit_->setEnabled(false);
  remove_->setEnabled(false);
}

CRevisionDlg::~CRevisionDlg() = default;

// The outer loop runs over the tree, so the result follows the order shown, whatever the order of
// rows_. The pointers stay owned by the dialog and end with its rows.
std::vector<const CRevisionItem *> CRevisionDlg::Rows() const {
  std::vector<const CRevisionItem *> rows;
  for (int i = 0; i < list_->topLevelItemCount(); ++i)
    for (const Row &row : rows_)
      if (row.item == list_->topLevelItem(i)) rows.push_back(row.copy.get());
  return rows;
}

void CRevisionDlg::AppendRow(std::unique_ptr<CRevisionItem> copy) {
  // Constructing the item with the tree as parent inserts it and gives it to the tree, so a row
  // only borrows the pointer. The text is read from the copy here, before the copy is moved into
  // the row.
  auto *item = new QTreeWidgetItem(list_, {QString::fromStdString(ClauseRowText(*copy))});
  item->setIcon(0, style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  rows_.push_back({item, std::move(copy)});
}

// The result points into rows_, so adding or removing a row makes it invalid. An item without a
// row gives null.
CRevisionDlg::Row *CRevisionDlg::RowOf(const QTreeWidgetItem *item) {
  for (Row &row : rows_)
    if (row.item == item) return &row;
  return nullptr;
}

// A null argument matches no copy, so every row's date is returned, as a new clause needs. Invalid
// dates are included; SameMinute ignores them.
std::vector<COleDateTime> CRevisionDlg::DatesBesides(const CRevisionItem *except) const {
  std::vector<COleDateTime> dates;
  for (const Row &row : rows_)
    if (row.copy.get() != except) dates.push_back(row.copy->GetDate());
  return dates;
}

// One selected row enables Edit and Remove and shows its description; several enable only Remove;
// none enables neither. Without a single row the description is cleared. In read-only mode both
// buttons stay off but the description is still shown.
void CRevisionDlg::OnSelectionChanged() {
  const QList<QTreeWidgetItem *> selected = list_->selectedItems();
  if (selected.size() == 1) {
    edit_->setEnabled(!readOnly_);
    remove_->setEnabled(!readOnly_);
    const Row *row = RowOf(selected.front());
    description_->setPlainText(row != nullptr
                                   ? QString::fromStdString(kx::ModuleTextAsUtf8(row->copy->GetDescription()))
                                   : QString());
    return;
  }
  edit_->setEnabled(false);
  remove_->setEnabled(selected.size() > 1 && !readOnly_);
  description_->clear();
}

void CRevisionDlg::OnAdd() {
  if (readOnly_) return;
  CRevisionDetailsDlg details(readOnly_, questions_, this);
  // The placement store has to be passed on before exec, because the details dialog restores its
  // place when it is first shown.
  details.SetPlacements(Placements());
  details.SetTakenDates(DatesBesides(nullptr));
  if (details.exec() != QDialog::Accepted) return;
  auto item = std::make_unique<CRevisionItem>();
  const COleDateTime when = details.GetRevisionDate();
  if (when.IsValid()) item->SetDate(when);
  const std::string description = details.GetDescription();
  if (!description.empty()) (void)item->SetDescription(description.c_str());
  // The new clause goes to the end of the list whatever its date; nothing sorts the rows.
  AppendRow(std::move(item));
}

void CRevisionDlg::OnEdit() {
  const QList<QTreeWidgetItem *> selected = list_->selectedItems();
  if (readOnly_ || selected.isEmpty()) return;
  // A call with several rows selected edits the first of them. The pointer stays good while the
  // details dialog runs, because that dialog works on its own fields and does not touch rows_.
  Row *row = RowOf(selected.front());
  if (row == nullptr) return;
  CRevisionDetailsDlg details(readOnly_, questions_, this);
  details.SetPlacements(Placements());
  if (row->copy->GetDate().IsValid()) details.SetDate(row->copy->GetDate());
  (void)details.SetDescription(row->copy->GetDescription().c_str());
  details.SetTakenDates(DatesBesides(row->copy.get()));
  if (details.exec() != QDialog::Accepted) return;
  const COleDateTime when = details.GetRevisionDate();
  // The details dialog lets only a valid date through, so an undated clause gains a date once its
  // edit is confirmed.
  if (when.IsValid()) row->copy->SetDate(when);
  // An emptied description leaves the old text.
  const std::string description = details.GetDescription();
  if (!description.empty()) (void)row->copy->SetDescription(description.c_str());
  row->item->setText(0, QString::fromStdString(ClauseRowText(*row->copy)));
  // The selection itself has not changed, so no signal comes; this call brings the new description
  // into the box.
  OnSelectionChanged();
}

void CRevisionDlg::OnRemove() {
  if (readOnly_) return;
  // selectedItems returns a list of its own, so deleting items inside the loop does not disturb
  // the iteration.
  for (QTreeWidgetItem *item : list_->selectedItems()) {
    // The row goes before its item is deleted, so rows_ never holds a pointer to a deleted item,
    // even if the deletion changes the selection and OnSelectionChanged looks rows up.
    rows_.erase(
        std::remove_if(rows_.begin(), rows_.end(), [item](const Row &row) { return row.item == item; }),
        rows_.end());
    delete item;
  }
  OnSelectionChanged();
}

void CRevisionDlg::accept() {
  if (!readOnly_) {
    // The component's clauses are replaced as a whole: all are dropped, then the copies are moved
    // in, in list order. This is why the constructor must list every clause; one left out there
    // would be lost here.
    component_.RemoveAllRevisionItems();
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
      if (Row *row = RowOf(list_->topLevelItem(i))) (void)component_.AddRevisionItem(std::move(row->copy));
    // The rows now hold null copies. They are cleared before the list, so that a selection change
    // caused by clearing the list finds no row instead of a null copy. After OK, Rows() is empty.
    rows_.clear();
    list_->clear();
  }
  CDialogBase::accept();
}

}  // namespace forge::revisions
