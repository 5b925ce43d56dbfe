// The revision control dialogs.
#include "forgerevisions/RevisionDialogs.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "forgemodel/ComponentKinds.h"
#include "forgemodel/ComponentTree.h"
#include "forgemodel/Questions.h"
#include "forgemodel/RevisionItems.h"

namespace forge::revisions {

namespace {

// The dark red of the revision the view shows.
const QColor kShownRowColour(200, 0, 0);

// Uses the question service when there is one and falls back to a plain message box, so a dialog
// built with a null pointer can still report its errors.
void ShowRevisionError(ForgeQuestions *questions, QWidget *parent, const char *text) {
  if (questions != nullptr) {
    (void)questions->Ask(Question{text, "Forge", QuestionIcon::kError, QuestionButtons::kOk});
    return;
  }
  QMessageBox::critical(parent, QStringLiteral("Forge"), QString::fromUtf8(text));
}

// The length is passed along, so a text that holds a null byte is not cut there.
QString FromUtf8(const std::string &text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void ShowDate(QDateEdit *date, QTimeEdit *time, const COleDateTime &when) {
  if (!when.IsValid()) {
    date->setDate(QDate());
    time->setTime(QTime());
    return;
  }
  // COleDateTime and QDate both count months and days from 1, so the fields go across unchanged.
  date->setDate(QDate(when.GetYear(), when.GetMonth(), when.GetDay()));
  time->setTime(QTime(when.GetHour(), when.GetMinute(), when.GetSecond()));
}

// Joins the two boxes into one value of whole seconds; milliseconds of the time box are dropped.
COleDateTime DateFromBoxes(const QDateEdit *date, const QTimeEdit *time) {
  // A part that is not valid gives a year or a field out of range, which
  // leaves the date invalid.
  const QDate d = date->date();
  const QTime t = time->time();
  COleDateTime when;
  (void)when.SetDateTime(d.isValid() ? d.year() : 65535, d.isValid() ? d.month() : -1,
                         d.isValid() ? d.day() : -1, t.isValid() ? t.hour() : -1,
                         t.isValid() ? t.minute() : -1, t.isValid() ? t.second() : -1);
  return when;
}

// --- CLockInformationDlg -----------------------------------------------------

CLockInformationDlg::CLockInformationDlg(QWidget *parent)
    : kx::docview::CDialogBase(parent),
      headline_(new QLabel(this)),
      body_(new QLabel(this)),
      doNotShowBox_(new QCheckBox(QStringLiteral("&Do not show this message again"), this)) {
  setObjectName(QStringLiteral("CLockInformationDlg"));
  auto *layout = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  auto *icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  icon->setAlignment(Qt::AlignTop);
  top->addWidget(icon);
  auto *texts = new QVBoxLayout;
  QFont bold = headline_->font();
  bold.setBold(true);
  headline_->setFont(bold);
  headline_->setWordWrap(true);
  body_->setWordWrap(true);
  // A label that wraps its words has no fixed width of its own. The minimum keeps a long body from
  // folding into a tall, narrow column.
  body_->setMinimumWidth(360);
  texts->addWidget(headline_);
  texts->addWidget(body_);
  auto *procede =
      new QLabel(QStringLiteral("Click OK to procede.\nClick Cancel to cancel the procedure."), this);
  texts->addWidget(procede);
  top->addLayout(texts, 1);
  layout->addLayout(top);
  layout->addWidget(doNotShowBox_);
  auto *buttons = new QDialogButtonBox(this);
  QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setDefault(true);
  buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
  // Both buttons end in done(), which is where the tick is read.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

// The labels are created empty, so the caller sets the texts before exec().
void CLockInformationDlg::SetTexts(const QString &caption, const QString &headline, const QString &body) {
  setWindowTitle(caption);
  headline_->setText(headline);
  body_->setText(body);
}

// QDialog sends OK, Cancel, Escape and the close box through done(), so this one override catches
// the tick however the dialog ends. It is stored before the base class ends the dialog, and
// Confirm asks for it after exec().
void CLockInformationDlg::done(int result) {
  doNotShow_ = doNotShowBox_->isChecked();
  CDialogBase::done(result);
}

// --- CRevisionControlDlg -----------------------------------------------------

CRevisionControlDlg::CRevisionControlDlg(const ComponentTree &tree, ForgeQuestions *questions,
                                         QWidget *parent)
    : CResizableDlg("CRevisionControlDlg", 377, 215, parent),
      tree_(tree),
      questions_(questions),
      number_(new QLineEdit(this)),
      name_(new QLineEdit(this)),
      date_(new QDateEdit(this)),
      time_(new QTimeEdit(this)),
      comment_(new QPlainTextEdit(this)),
      update_(new QCheckBox(QStringLiteral("Update &MODULE-IDENTITY construct"), this)) {
  setWindowTitle(QStringLiteral("Revision Control"));
  // The number is for display only: SetNumber fills it in, and the answers the callers collect
  // leave it out.
  number_->setReadOnly(true);
  number_->setText(QStringLiteral("0"));
  date_->setCalendarPopup(true);
  date_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  time_->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  // Tab moves on to the next field instead of typing a tab character, so the keyboard can leave
  // the comment box.
  comment_->setTabChangesFocus(true);
  // A new revision starts with the present time in UTC. OnEdit replaces it with the date of the
  // record before the dialog runs.
  SetDate(COleDateTime::NowUtc());

  auto *grid = new QGridLayout(this);
  // The buddy makes the letter after the ampersand in a label jump to its field: Alt+U goes to the
  // number, Alt+N to the name.
  auto label = [this](const char *text, QWidget *buddy) {
    auto *l = new QLabel(QString::fromLatin1(text), this);
    l->setBuddy(buddy);
    return l;
  };
  grid->addWidget(label("N&umber:", number_), 0, 0);
  grid->addWidget(number_, 0, 1);
  grid->addWidget(label("&Name:", name_), 1, 0);
  grid->addWidget(name_, 1, 1, 1, 2);
  grid->addWidget(label("&Date:", date_), 2, 0);
  auto *when = new QHBoxLayout;
  when->addWidget(date_);
  when->addWidget(time_);
  when->addStretch(1);
  grid->addLayout(when, 2, 1, 1, 2);
  grid->addWidget(label("&Comment:", comment_), 3, 0, Qt::AlignTop);
  grid->addWidget(comment_, 3, 1, 1, 2);
  grid->addWidget(update_, 4, 1, 1, 2);
  // Row 3 holds the comment, and the wide fields reach into column 2, so the comment box gets the
  // spare height and the fields get the spare width when the dialog is resized.
  grid->setRowStretch(3, 1);
  grid->setColumnStretch(2, 1);
  auto *buttons = new QVBoxLayout;
  auto *ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addStretch(1);
  // The buttons have a column of their own that spans rows 0 to 4, so their height does not push
  // the fields apart.
  grid->addLayout(buttons, 0, 3, 5, 1);

  name_->setFocus();
  // MODULE-IDENTITY is a construct of SMIv2. For a tree of another version the box is unticked and
  // disabled, and UpdateModuleIdentity() answers false.
  const bool smiV2 = tree.GetSmiVersion() == kSmiV2;
  update_->setChecked(smiV2);
  update_->setEnabled(smiV2);
}

void CRevisionControlDlg::SetNumber(uint16_t number) {
  number_->setText(QString::number(number));
}

// Also keeps the name as the one the record already has. When a revision called A is edited and
// its name left alone, accept() skips the search, which would otherwise find A itself and refuse
// it. Call this before exec() when an existing record is edited.
void CRevisionControlDlg::SetName(const std::string &name) {
  openingName_ = name;
  name_->setText(FromUtf8(name));
}

void CRevisionControlDlg::SetComment(const std::string &comment) {
  comment_->setPlainText(FromUtf8(comment));
}

void CRevisionControlDlg::SetDate(const COleDateTime &when) {
  ShowDate(date_, time_, when);
}

std::string CRevisionControlDlg::Name() const {
  return name_->text().toStdString();
}

std::string CRevisionControlDlg::Comment() const {
  return comment_->toPlainText().toStdString();
}

// A disabled box counts as unticked, whatever its check state is.
bool CRevisionControlDlg::UpdateModuleIdentity() const {
  return update_->isEnabled() && update_->isChecked();
}

COleDateTime CRevisionControlDlg::GetRevisionDate() const {
  return DateFromBoxes(date_, time_);
}

// Replaces the accept() of the base so that a refused name keeps the dialog open: both refusals
// return before the base call and put the focus back into the name, and the other fields keep what
// was typed.
void CRevisionControlDlg::accept() {
  const std::string name = Name();
  if (name.empty()) {
    ShowRevisionError(questions_, this, "Enter the name of the revision.");
    name_->setFocus();
    return;
  }
  // Against the name held at opening, so a refused name stays refused.
  if (name != openingName_ && tree_.FindRevisionByName(name.c_str()) != nullptr) {
    ShowRevisionError(questions_, this, "Revision with this name already exits.");
    name_->setFocus();
    return;
  }
  CDialogBase::accept();
}

// --- CRevisionControlListDlg -------------------------------------------------

std::vector<RevisionRow> RevisionListRows(const ComponentTree &tree, int mode) {
  // Saved revisions have a record. The current state has none and is added below as a row with a
  // null record pointer, which readers of the rows have to test. With records 1 and 2 and next
  // number 3, list and switch mode give 1, 2 and 3, the last named Current.
  std::vector<RevisionRow> rows;
  for (const CRevisionControlItem *record : tree.RevisionRecords()) {
    // Only revisions older than the shown one can be compared with it: with 3 shown, records 1 and
    // 2 stay. RevisionCommands::Compare tests the same bound on the answer.
    if (mode == kCompareMode && record->GetNumber() >= tree.GetShownRevision()) continue;
    rows.push_back({record->GetNumber(), record->GetName(), record});
  }
  // Compare and remove mode work on saved revisions alone, so they get no Current row. Without a
  // revision there is none either, and the list stays empty.
  if ((mode == kListMode || mode == kSwitchMode) && tree.GetNextRevisionNumber() != 0)
    rows.push_back({tree.GetNextRevisionNumber(), "Current", nullptr});
  // The rows come out by number, whatever order the records arrive in. The sort is stable, so
  // Current, added last, stays behind a record with the same number.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const RevisionRow &a, const RevisionRow &b) { return a.number < b.number; });
  return rows;
}

// One dialog serves listing, switching, comparing and removing. The mode fixes which rows Fill()
// takes and which of Edit and Cancel are visible. The tree is not constant here because Edit
// changes its records, and onEdited may be empty.
CRevisionControlListDlg::CRevisionControlListDlg(ComponentTree &tree, int mode, ForgeQuestions *questions,
                                                 std::function<void()> onEdited, QWidget *parent)
    : CResizableDlg("CRevisionControlListDlg", 483, 270, parent),
      tree_(tree),
      mode_(mode),
      questions_(questions),
      onEdited_(std::move(onEdited)),
      list_(new QTreeWidget(this)),
      date_(new QDateEdit(this)),
      time_(new QTimeEdit(this)),
      comment_(new QPlainTextEdit(this)),
      edit_(new QPushButton(QStringLiteral("&Edit"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
  setWindowTitle(QStringLiteral("MIB Module Revisions"));
  list_->setColumnCount(2);
  list_->setHeaderLabels({QStringLiteral("#"), QStringLiteral("Name")});
  // The rows have a fixed order by number, so a click on the header has nothing to sort.
  list_->header()->setSectionsClickable(false);
  list_->header()->setStretchLastSection(true);
  list_->setColumnWidth(0, 30);
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setAllColumnsShowFocus(true);
  // Dates change through Edit only.
  date_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  time_->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  date_->setReadOnly(true);
  time_->setReadOnly(true);
  date_->setEnabled(false);
  time_->setEnabled(false);
  comment_->setReadOnly(true);

  auto *layout = new QVBoxLayout(this);
  auto *panes = new QHBoxLayout;
  auto *left = new QVBoxLayout;
  auto *revisionsLabel = new QLabel(QStringLiteral("&Revisions"), this);
  revisionsLabel->setBuddy(list_);
  left->addWidget(revisionsLabel);
  left->addWidget(list_, 1);
  panes->addLayout(left, 1);
  auto *right = new QGridLayout;
  auto *dateLabel = new QLabel(QStringLiteral("&Date:"), this);
  dateLabel->setBuddy(date_);
  right->addWidget(dateLabel, 0, 0);
  auto *when = new QHBoxLayout;
  when->addWidget(date_);
  when->addWidget(time_);
  when->addStretch(1);
  right->addLayout(when, 0, 1);
  auto *commentLabel = new QLabel(QStringLiteral("&Comment"), this);
  commentLabel->setBuddy(comment_);
  right->addWidget(commentLabel, 1, 0, 1, 2);
  right->addWidget(comment_, 2, 0, 1, 2);
  right->setRowStretch(2, 1);
  panes->addLayout(right, 1);
  layout->addLayout(panes, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(edit_);
  buttons->addStretch(1);
  auto *ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  buttons->addWidget(ok);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(edit_, &QPushButton::clicked, this, [this] { OnEdit(); });
  // Moving through the list with mouse or keyboard refreshes the date and the comment through this
  // signal.
  connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { ShowSelection(); });
  // In list mode an accepted Edit is already in the record, so there is nothing left to cancel:
  // Edit is shown and Cancel hidden. In the other modes it is the reverse.
  edit_->setVisible(mode == kListMode);
  // A push button in a dialog is an auto-default button unless told otherwise, and would take the
  // Enter key from OK while it has the focus.
  edit_->setAutoDefault(false);
  cancel_->setVisible(mode != kListMode);
  // Comes last because filling the list selects a row, which writes into the date and comment
  // boxes.
  Fill();
}

void CRevisionControlListDlg::Fill() {
  rows_ = RevisionListRows(tree_, mode_);
  list_->clear();
  for (size_t i = 0; i < rows_.size(); ++i) {
    auto *item = new QTreeWidgetItem(list_, {QString::number(rows_[i].number), FromUtf8(rows_[i].name)});
    // The item carries the index of its row in rows_, so the handlers reach the record without
    // counting list positions. The items and rows_ therefore have to be rebuilt together;
    // reordering rows_ alone would make items point to the wrong record.
    item->setData(0, Qt::UserRole, static_cast<int>(i));
    // The shown revision stands out in both columns. The Current row gets the colour too when its
    // number is the shown one.
    if (rows_[i].number == tree_.GetShownRevision()) {
      item->setForeground(0, kShownRowColour);
      item->setForeground(1, kShownRowColour);
    }
  }
  // The first row, which has the lowest number, is preselected, so OK right after opening answers
  // with that revision.
  if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
  // Called directly for the sake of an empty list, where no row is selected and the comment has to
  // be cleared.
  ShowSelection();
}

void CRevisionControlListDlg::ShowSelection() {
  const QList<QTreeWidgetItem *> selected = list_->selectedItems();
  if (selected.isEmpty()) {
    comment_->clear();
    return;
  }
  const RevisionRow &row = rows_[static_cast<size_t>(selected.front()->data(0, Qt::UserRole).toInt())];
  // The Current row has no record to read from: it gets a fixed comment and the present time in
  // UTC, taken anew each time the row is selected.
  if (row.record == nullptr) {
    comment_->setPlainText(QString::fromLatin1(kCurrentComment));
    ShowDate(date_, time_, COleDateTime::NowUtc());
  } else {
    comment_->setPlainText(FromUtf8(row.record->GetDescription()));
    ShowDate(date_, time_, row.record->GetDate());
  }
}

// Changes the selected record in place. The change is in the tree as soon as the inner dialog is
// accepted; the OK of the list adds nothing to it.
void CRevisionControlListDlg::OnEdit() {
  const QList<QTreeWidgetItem *> selected = list_->selectedItems();
  if (mode_ != kListMode || selected.isEmpty()) return;
  QTreeWidgetItem *item = selected.front();
  const RevisionRow &row = rows_[static_cast<size_t>(item->data(0, Qt::UserRole).toInt())];
  // The Current row has no record and cannot be edited.
  if (row.record == nullptr) return;
  // The tree's map made the record and keeps it: it is not a constant one.
  auto *record = const_cast<CRevisionControlItem *>(row.record);
  CRevisionControlDlg dialog(tree_, questions_, this);
  dialog.SetPlacements(Placements());
  dialog.SetNumber(record->GetNumber());
  dialog.SetDate(record->GetDate());
  // Goes through SetName so that the dialog knows the record's own name and does not refuse it as
  // a duplicate.
  dialog.SetName(record->GetName());
  dialog.SetComment(record->GetDescription());
  if (dialog.exec() != QDialog::Accepted) return;
  (void)record->SetName(dialog.Name().c_str());
  (void)record->SetDescription(dialog.Comment().c_str());
  const COleDateTime when = dialog.GetRevisionDate();
  // If the boxes give no valid date, the record keeps the one it has.
  if (when.IsValid()) record->SetDate(when);
  // The name is read back from the record, so rows_ and the list show what it holds now. Only the
  // name needs refreshing: the number cannot change here, so the order of the rows stands.
  rows_[static_cast<size_t>(item->data(0, Qt::UserRole).toInt())].name = record->GetName();
  item->setText(1, FromUtf8(record->GetName()));
  list_->setCurrentItem(item);
  // The edited row was selected before, so setting it as current need not raise the selection
  // signal; the new comment and date are shown by this call.
  ShowSelection();
  // Calling an empty std::function throws std::bad_function_call, and the other modes pass an
  // empty one.
  if (onEdited_) onEdited_();
}

// Stores the number of the selected row before the dialog closes, for callers that ask Result()
// after exec(). OK without a selection closes too and leaves kNoRevision, which the callers have
// to treat as no choice.
void CRevisionControlListDlg::accept() {
  const QList<QTreeWidgetItem *> selected = list_->selectedItems();
  result_ = selected.isEmpty()
                ? kNoRevision
                : rows_[static_cast<size_t>(selected.front()->data(0, Qt::UserRole).toInt())].number;
  CDialogBase::accept();
}

// --- CRevisionControlRemoveDlg -----------------------------------------------

CRevisionControlRemoveDlg::CRevisionControlRemoveDlg(QWidget *parent)
    : kx::docview::CDialogBase(parent),
      only_(new QRadioButton(
          QStringLiteral("Remove only revision information and leave the MIB Tree in the current state."),
          this)),
      revert_(
          new QRadioButton(QStringLiteral("Remove revision information and revert the current MIB Tree to "
                                          "the state as it was when revision was added."),
                           this)) {
  setObjectName(QStringLiteral("CRevisionControlRemoveDlg"));
  setWindowTitle(QStringLiteral("Remove Revision Options"));
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("When removing revision"), this));
  layout->addWidget(only_);
  layout->addWidget(revert_);
  // The choice that leaves the tree alone is preset, so pressing OK at once reverts nothing.
  only_->setChecked(true);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

// Gives 1 for reverting the tree and 0 for removing the information only. Radio buttons with the
// same parent exclude each other, so testing one of them is enough.
int CRevisionControlRemoveDlg::Value() const {
  return revert_->isChecked() ? 1 : 0;
}

}  // namespace forge::revisions
