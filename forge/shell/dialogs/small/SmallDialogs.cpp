// Forge's small dialogs.
#include "forgesmall/SmallDialogs.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "forgemodel/ComponentTree.h"
#include "kxqt/MessageBox.h"

namespace forge::dialogs {

namespace {

// The icon is pinned to the top of its cell, so it stays beside the first line when the text next
// to it wraps to several lines.
QLabel *IconLabel(QWidget *parent, QStyle::StandardPixmap which) {
  auto *icon = new QLabel(parent);
  icon->setPixmap(parent->style()->standardIcon(which).pixmap(32, 32));
  icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  return icon;
}

// Word wrap makes the label's height depend on its width. The dialogs that set their minimum
// height with heightForWidth() rely on this.
QLabel *TextLabel(QWidget *parent, const QString &text) {
  auto *label = new QLabel(text, parent);
  label->setWordWrap(true);
  return label;
}

// A push button in a QDialog is auto-default unless told otherwise and would take over Enter while
// it has the focus. With that off, Enter stays with the button marked by setDefault(true).
QPushButton *Button(QWidget *parent, const QString &text) {
  auto *button = new QPushButton(text, parent);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

// ---------------------------------------------------------------------------

CGenerateMibModuleBox::CGenerateMibModuleBox(QWidget *parent, const MessageLog &log, const QString &caption,
                                             const QString &question)
    : kx::docview::CDialogBase(parent),
      question_(TextLabel(this, question)),
      details_(Button(this, QStringLiteral("&Details >>"))),
      separator_(new QFrame(this)),
      list_(new QTreeWidget(this)) {
  // The rows are filled here once, with copies of the log's texts, and the box keeps no reference
  // to the log. Sizes are not final yet: the first showEvent() measures the columns and folds the
  // list away.
  setObjectName(QStringLiteral("CGenerateMibModuleBox"));
  setWindowTitle(caption);
  question_->setObjectName(QStringLiteral("1238"));
  auto *layout = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  top->addWidget(IconLabel(this, QStyle::SP_MessageBoxWarning));
  top->addWidget(question_, 1);
  layout->addLayout(top);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto *go = Button(this, QStringLiteral("&Continue"));
  go->setDefault(true);
  auto *cancel = Button(this, QStringLiteral("&Cancel"));
  buttons->addWidget(go);
  buttons->addWidget(cancel);
  buttons->addWidget(details_);
  layout->addLayout(buttons);
  // The line is also a measuring mark: its top edge is the height of the folded box, so whatever
  // must stay visible when folded has to be added to the layout above it.
  separator_->setFrameShape(QFrame::HLine);
  separator_->setFixedHeight(1);
  layout->addWidget(separator_);
  layout->addWidget(list_, 1);
  connect(go, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(details_, &QPushButton::clicked, this, [this] { OnDetails(); });

  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // A message is shown whole on its line: the Message column is as wide as
  // the longest one (the list scrolls sideways), and its row's tip holds it
  // too. A tree view keeps one line's height for a row, so wrapped text
  // would be cut after its first line.
  list_->setTextElideMode(Qt::ElideNone);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list_->setHeaderLabels({QStringLiteral("Type"), QStringLiteral("Item"), QStringLiteral("Message")});
  // A stretched last section would take its width from the view and override the one that
  // FitMessageColumn() sets.
  list_->header()->setStretchLastSection(false);
  // The view's resize events arrive at its viewport, not at this box, so a filter is needed to
  // refit the Message column when the box is resized.
  list_->viewport()->installEventFilter(this);
  // The first record names the tree the messages' items belong to, as the
  // report list reads it.
  const ComponentTree *tree =
      log.Size() > MessageLog::kTreeEntry
          ? reinterpret_cast<const ComponentTree *>(static_cast<uintptr_t>(log.At(MessageLog::kTreeEntry).item))
          : nullptr;
  // Turns the item recorded with a message into a name to show. The component's own name comes
  // first, and the tree's text serves when there is no component or its name is empty. The cell
  // stays blank when the log has no tree record or LiveItem() finds no item, so a message about a
  // vanished item is still listed.
  auto itemName = [tree](uint64_t item) {
    if (tree == nullptr) return QString();
    const ItemId live = LiveItem(*tree, item);
    if (live == kNoItem) return QString();
    const CComponentNode *component = tree->GetTreeItemComponent(live);
    const std::string name = component != nullptr && !component->GetName().empty() ? component->GetName()
                                                                                    : tree->GetText(live);
    return QString::fromStdString(name);
  };
  // The order matters: the switch below picks 0, 1 or 2 as an index into this array.
  const QIcon images[] = {style()->standardIcon(QStyle::SP_MessageBoxInformation),
                          style()->standardIcon(QStyle::SP_MessageBoxWarning),
                          style()->standardIcon(QStyle::SP_MessageBoxCritical)};
  // The first two records of a run are its bookkeeping, not messages.
  for (const CLogData *entry : log.Messages()) {
    QString type;
    int image = 0;
    // Severities 0 and 1 look the same. A value outside 0 to 3, such as 4, leaves the type blank
    // and keeps index 0, the information icon.
    switch (entry->severity) {
      case 0:
      case 1:
        type = QStringLiteral("INFO");
        break;
      case 2:
        type = QStringLiteral("WARNING"), image = 1;
        break;
      case 3:
        type = QStringLiteral("ERROR"), image = 2;
        break;
      default:
        break;
    }
    const QString text = QString::fromStdString(entry->text);
    auto *row = new QTreeWidgetItem(list_, {type, itemName(entry->item), text});
    row->setIcon(0, images[image]);
    row->setToolTip(2, text);
  }
  setMinimumWidth(460);
  // This is the unfolded size. The first showEvent() records the height as fullHeight_ before it
  // folds the box.
  resize(640, 360);
}

// With a viewport of 600 and first columns of 80 and 120, the rest is 400. A longest message of
// 250 then gets 400 and leaves no gap, while one of 900 keeps 900 and the list scrolls sideways.
void CGenerateMibModuleBox::FitMessageColumn() {
  const int rest = list_->viewport()->width() - list_->columnWidth(0) - list_->columnWidth(1);
  list_->setColumnWidth(2, std::max(messageWidth_, rest));
}

bool CGenerateMibModuleBox::eventFilter(QObject *watched, QEvent *event) {
  // Before the first show messageWidth_ is still 0 and the first two columns are unmeasured, so
  // there is nothing useful to fit. The event is passed on to the base class in either case.
  if (watched == list_->viewport() && event->type() == QEvent::Resize && laidOut_) FitMessageColumn();
  return CDialogBase::eventFilter(watched, event);
}

int CGenerateMibModuleBox::CollapsedHeight() const {
  // Only what stands above the separator shows.
  return separator_->geometry().top();
}

void CGenerateMibModuleBox::showEvent(QShowEvent *event) {
  CDialogBase::showEvent(event);
  // Measuring happens on the first show only. A later show keeps the recorded height, the column
  // widths and the folded or unfolded state.
  if (laidOut_) return;
  laidOut_ = true;
  // Places the children at once, so that the viewport width and the separator's position read
  // below are current.
  layout()->activate();
  // Must be read before OnDetails() folds the box, or the folded height would be stored as the
  // full one.
  fullHeight_ = height();
  list_->resizeColumnToContents(0);
  list_->resizeColumnToContents(1);
  list_->resizeColumnToContents(2);
  // Taken before FitMessageColumn() widens the column; afterwards the width the messages
  // themselves need could no longer be read from it.
  messageWidth_ = list_->columnWidth(2);
  FitMessageColumn();
  // OnDetails() flips this flag, so clearing it first makes the box open folded.
  collapsed_ = false;
  OnDetails();
}

void CGenerateMibModuleBox::OnDetails() {
  // Zero means that no full height has been recorded, as when this runs before the first show. The
  // layout is then run here, since CollapsedHeight() needs the separator in its place.
  if (fullHeight_ == 0) {
    layout()->activate();
    fullHeight_ = height();
  }
  collapsed_ = !collapsed_;
  list_->setVisible(!collapsed_);
  separator_->setVisible(!collapsed_);
  if (collapsed_) {
    // The separator is hidden by now, but a hidden widget keeps its last geometry, so its top can
    // still be read.
    const int top = CollapsedHeight();
    setMinimumHeight(0);
    resize(width(), top);
    // Fixing the height keeps the user from dragging the folded box open onto empty space. The
    // width stays adjustable.
    setFixedHeight(top);
  } else {
    // Both limits set by the fixed height must be lifted before the resize, which would otherwise
    // be held at the folded height.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    // Goes back to the recorded height, not to one the user dragged to. With 360 recorded, a box
    // pulled to 500, folded and unfolded again comes back at 360.
    resize(width(), fullHeight_);
  }
  details_->setText(collapsed_ ? QStringLiteral("&Details >>") : QStringLiteral("&Details <<"));
}

// ---------------------------------------------------------------------------

namespace {
constexpr const char *kDoNotShow = "&Do not show this message again";

// The bottom row of the two information dialogs: the "do not show again"
// check box, then OK, which accepts.
void AddDoNotShowAndOk(QDialog &dialog, QCheckBox &check, QVBoxLayout &layout) {
  check.setText(QString::fromLatin1(kDoNotShow));
  check.setObjectName(QStringLiteral("1123"));
  auto *ok = Button(&dialog, QStringLiteral("OK"));
  ok->setDefault(true);
  auto *bottom = new QHBoxLayout;
  bottom->addWidget(&check, 1);
  bottom->addWidget(ok);
  layout.addLayout(bottom);
  // accept() is virtual, so a dialog's own override runs on this click and can read the check box
  // before the dialog closes.
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
}
}

CExportMsgInfoDlg::CExportMsgInfoDlg(QWidget *parent) : kx::docview::CDialogBase(parent), check_(new QCheckBox(this)) {
  setObjectName(QStringLiteral("CExportMsgInfoDlg"));
  setWindowTitle(QStringLiteral("Info"));
  auto *layout = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  top->addWidget(IconLabel(this, QStyle::SP_MessageBoxInformation), 0, Qt::AlignTop);
  auto *texts = new QVBoxLayout;
  texts->addWidget(TextLabel(this, QStringLiteral("Some inconsistencies have been detected while checking the "
                                                  "designed MIB definition tree.")));
  texts->addWidget(
      TextLabel(this, QStringLiteral("The inconsistencies do not prevent to generate the resulting MIB definition "
                                     "source file. However, please note that the generated file will include some "
                                     "sections which will not fully conform to the SMI specification.")));
  top->addLayout(texts, 1);
  layout->addLayout(top);
  AddDoNotShowAndOk(*this, *check_, *layout);
  setMinimumWidth(460);
  // The wrapped texts need more height the narrower they are, so the minimum height is worked out
  // for the minimum width. This has to come after the last row is added, or that row would not be
  // counted.
  setMinimumHeight(heightForWidth(460));
}

// Cancelling does not pass through here, so doNotShow_ then keeps its initial 0. The box is read
// before the base class ends the dialog, so DoNotShow() is up to date once exec() returns.
void CExportMsgInfoDlg::accept() {
  doNotShow_ = check_->isChecked() ? 1 : 0;
  CDialogBase::accept();
}

CConversionCompletedDlg::CConversionCompletedDlg(QWidget *parent) : kx::docview::CDialogBase(parent), check_(new QCheckBox(this)) {
  setObjectName(QStringLiteral("CConversionCompletedDlg"));
  setWindowTitle(QStringLiteral("Conversion completed"));
  auto *layout = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  top->addWidget(IconLabel(this, QStyle::SP_MessageBoxWarning), 0, Qt::AlignTop);
  auto *texts = new QVBoxLayout;
  texts->addWidget(
      TextLabel(this, QStringLiteral("The MIB module has been converted to the SMIv2 format according to the "
                                     "conversion preferences set in the Preferences dialog box  (Convert tab), and "
                                     "options selected in the Conformance Wizard (if used).")));
  QLabel *caution = TextLabel(
      this, QStringLiteral("Caution: Due to differences in SMIv1 and SMIv2 STATUS and ACCESS/MAX-ACCESS clauses, the "
                           "STATUS and ACCESS clause values cannot be always appropriately converted when a MIB "
                           "module is mechanically translated from SMIv1 to SMIv2 format."));
  caution->setObjectName(QStringLiteral("1205"));
  // Starts from the label's own font, so only the weight changes and family and size stay.
  QFont bold = caution->font();
  bold.setBold(true);
  caution->setFont(bold);
  texts->addWidget(caution);
  texts->addWidget(
      TextLabel(this, QStringLiteral("You should carefully check all MIB definitions in the converted MIB module and "
                                     "modify them if necessary. For more details about this, see the Help and User "
                                     "Manual documentation or the commented section in the MIB module source file "
                                     "after exporting") +
                          QStringLiteral(" ") + QStringLiteral("the MIB module.")));
  top->addLayout(texts, 1);
  layout->addLayout(top);
  AddDoNotShowAndOk(*this, *check_, *layout);
  setMinimumWidth(560);
  setMinimumHeight(heightForWidth(560));
}

// In QDialog both accept() and reject() end in done(), so reading the check box here covers OK as
// well as Escape and the window's close button.
void CConversionCompletedDlg::done(int result) {
  doNotShow_ = check_->isChecked() ? 1 : 0;
  CDialogBase::done(result);
}

// ---------------------------------------------------------------------------

CMibModuleVersionDlg::CMibModuleVersionDlg(const QString &message, QWidget *parent)
    : kx::docview::CDialogBase(parent), v1_(new QPushButton(QStringLiteral("SMIv&1"), this)),
      v2_(new QPushButton(QStringLiteral("SMIv&2"), this)) {
  setObjectName(QStringLiteral("CMibModuleVersionDlg"));
  setWindowTitle(QStringLiteral("MIB module version"));
  auto *layout = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  top->addWidget(IconLabel(this, QStyle::SP_MessageBoxQuestion));
  QLabel *text = TextLabel(this, message);
  text->setObjectName(QStringLiteral("1197"));
  top->addWidget(text, 1);
  layout->addLayout(top);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  v1_->setDefault(true);
  // Left auto-default, this button would become the default on gaining the focus, and Enter would
  // no longer mean SMIv1.
  v2_->setAutoDefault(false);
  auto *cancel = Button(this, QStringLiteral("&Cancel"));
  buttons->addWidget(v1_);
  buttons->addWidget(v2_);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  // Ending with done() makes the answer itself the result of exec(). The values 7 and 6 cannot be
  // confused with Rejected, which is 0 and comes from Cancel.
  connect(v1_, &QPushButton::clicked, this, [this] { done(kSmiV1Answer); });
  connect(v2_, &QPushButton::clicked, this, [this] { done(kSmiV2Answer); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  setMinimumWidth(380);
}

// ---------------------------------------------------------------------------

CRenumberChildDlg::CRenumberChildDlg(QWidget *parent)
    : kx::docview::CDialogBase(parent), startEdit_(new QLineEdit(this)), stepEdit_(new QLineEdit(this)), allBox_(new QCheckBox(this)) {
  setObjectName(QStringLiteral("CRenumberChildDlg"));
  setWindowTitle(QStringLiteral("Renumber child"));
  // Digits only, as a number box takes them.
  const QRegularExpression digits(QStringLiteral("[0-9]*"));
  // The validator only keeps out other characters. An empty field or 70000 still gets past it, so
  // accept() has to check the range.
  startEdit_->setValidator(new QRegularExpressionValidator(digits, startEdit_));
  stepEdit_->setValidator(new QRegularExpressionValidator(digits, stepEdit_));
  startEdit_->setObjectName(QStringLiteral("1000"));
  stepEdit_->setObjectName(QStringLiteral("1001"));
  // The fields start from the members' defaults, 1 and 1, and the members change only in a
  // successful accept().
  startEdit_->setText(QString::number(start_));
  stepEdit_->setText(QString::number(step_));
  allBox_->setText(QStringLiteral("&Renumber all children"));
  allBox_->setObjectName(QStringLiteral("1131"));
  allBox_->setChecked(all_ != 0);
  auto *layout = new QGridLayout(this);
  auto *startLabel = new QLabel(QStringLiteral("Start &with:"), this);
  startLabel->setBuddy(startEdit_);
  auto *stepLabel = new QLabel(QStringLiteral("&Step:"), this);
  stepLabel->setBuddy(stepEdit_);
  layout->addWidget(startLabel, 0, 0);
  layout->addWidget(startEdit_, 0, 1);
  layout->addWidget(stepLabel, 1, 0);
  layout->addWidget(stepEdit_, 1, 1);
  layout->addWidget(allBox_, 2, 0, 1, 2);
  auto *ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  auto *cancel = Button(this, QStringLiteral("Cancel"));
  layout->addWidget(ok, 0, 2);
  layout->addWidget(cancel, 1, 2);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Both numbers are checked before any member is written, so a refused OK leaves Start(), Step()
// and RenumberAll() at their earlier values.
void CRenumberChildDlg::accept() {
  bool ok = false;
  const int start = startEdit_->text().toInt(&ok);
  // The conversion itself fails for an empty field or a number too large for an int. Otherwise 1
  // and 65535 pass, while 0 and 65536 are refused.
  if (!ok || start < 1 || start > 65535) {
    (void)kx::qt::MessageBox(this, QStringLiteral("Please enter an integer between 1 and 65535."), windowTitle(),
                             kx::qt::MB_ICONWARNING);
    // The bad value is selected so that typing replaces it. Returning without calling the base
    // class keeps the dialog open.
    startEdit_->setFocus();
    startEdit_->selectAll();
    return;
  }
  // A step below 1 would number children twice or backwards.
  const int step = stepEdit_->text().toInt(&ok);
  // The upper limit is that of int: 2147483647 passes, and for 2147483648 the conversion fails.
  if (!ok || step < 1) {
    (void)kx::qt::MessageBox(this, QStringLiteral("Please enter an integer of at least 1."), windowTitle(),
                             kx::qt::MB_ICONWARNING);
    stepEdit_->setFocus();
    stepEdit_->selectAll();
    return;
  }
  start_ = start;
  step_ = step;
  all_ = allBox_->isChecked() ? 1 : 0;
  CDialogBase::accept();
}

// ---------------------------------------------------------------------------

CProgressDlg::CProgressDlg(QWidget *parent)
    : kx::docview::CDialogBase(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      line_(new QLabel(this)),
      bar_(new QProgressBar(this)) {
  setObjectName(QStringLiteral("CProgressDlg"));
  setWindowTitle(QStringLiteral("Progress"));
  // Being modeless, the window does not block its caller, which goes on working and reports
  // through SetPos() and SetText(). Since reject() is overridden to do nothing, Escape does not
  // close it and its owner has to take it down.
  setModal(false);
  line_->setObjectName(QStringLiteral("1120"));
  bar_->setObjectName(QStringLiteral("1119"));
  bar_->setTextVisible(false);
  // A percentage scale applies until SetRange() gives another one.
  bar_->setRange(0, 100);
  bar_->setValue(0);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(line_);
  layout->addWidget(bar_);
  setMinimumWidth(360);
}

void CProgressDlg::Create() {
  // The window must have its final size before it is centred, because the move below uses half of
  // that size. Set the first text before this call so that it counts in the size.
  adjustSize();
  if (QWidget *owner = parentWidget()) {
    // The parent may be a widget inside a window, so the frame of its top-level window is used,
    // which is in screen coordinates as move() expects. Without a parent the placement is left to
    // the window system.
    const QRect area = owner->window()->frameGeometry();
    // For a frame at 100,100 of 800 by 600 the centre is 499,399. A window of 360 by 80 has its
    // own centre at 179,39 and so moves to 320,360.
    move(area.center() - rect().center());
  }
  show();
}

void CProgressDlg::SetRange(int upper) {
  // A negative limit is treated as 0. QProgressBar shows a range of 0 to 0 as a busy indicator
  // without a position.
  bar_->setRange(0, std::max(0, upper));
}

void CProgressDlg::SetPos(int position) {
  // QProgressBar ignores a value outside its range, so without the clamp a position of 120 on a
  // scale of 100 would leave the bar where it was instead of full. Set the range first, since the
  // clamp uses the current one.
  bar_->setValue(std::clamp(position, bar_->minimum(), bar_->maximum()));
}

void CProgressDlg::SetText(const QString &text) {
  text_ = text;
  line_->setText(text);
}

}  // namespace forge::dialogs
