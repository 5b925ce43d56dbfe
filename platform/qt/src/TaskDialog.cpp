// The task dialog on QDialog and QCommandLinkButton.
#include "kxqt/TaskDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLinkButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "DialogParts.h"

namespace kx::qt {
namespace {

// The dialog's own buttons in the order they stand, with text and result.
struct CommonButton {
  unsigned bit;
  const char *text;
  int id;
};
constexpr CommonButton kCommonButtons[] = {
    {TaskButtonOk, "OK", IDOK},
    {TaskButtonYes, "&Yes", IDYES},
    {TaskButtonNo, "&No", IDNO},
    {TaskButtonRetry, "&Retry", IDRETRY},
    {TaskButtonCancel, "Cancel", IDCANCEL},
    {TaskButtonClose, "&Close", IDCLOSE},
};

QStyle::StandardPixmap StandardIcon(TaskIcon icon) {
  switch (icon) {
    case TaskIcon::Warning:
      return QStyle::SP_MessageBoxWarning;
    case TaskIcon::Error:
      return QStyle::SP_MessageBoxCritical;
    case TaskIcon::Information:
      return QStyle::SP_MessageBoxInformation;
    case TaskIcon::Question:
      return QStyle::SP_MessageBoxQuestion;
    case TaskIcon::None:
      break;
  }
  return QStyle::SP_CustomBase;
}

}  // namespace

namespace detail {

QLabel *WrappedLabel(const QString &text, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

QLabel *InstructionLabel(const QString &text, QWidget *parent) {
  auto *label = WrappedLabel(text, parent);
  QFont font = label->font();
  font.setPointSizeF(font.pointSizeF() * 1.25);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor(0x1f, 0x3f, 0x8f));
  label->setPalette(palette);
  return label;
}

}  // namespace detail

using detail::WrappedLabel;

std::vector<TaskButton> CommandLinks(const QStringList &captions, const std::vector<int> &ids) {
  std::vector<TaskButton> links;
  for (qsizetype i = 0; i < captions.size(); ++i) {
    int id = static_cast<size_t>(i) < ids.size() ? ids[static_cast<size_t>(i)] : IDCANCEL;
    links.push_back({id, captions[i]});
  }
  return links;
}

TaskDialog::TaskDialog(TaskDialogSpec spec, QWidget *parent) : QDialog(parent), spec_(std::move(spec)) {
  setWindowTitle(spec_.title);
  setSizeGripEnabled(false);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  // The upper part on the base colour, as task dialogs look.
  auto *upper = new QWidget(this);
  upper->setObjectName("taskDialogBody");
  upper->setBackgroundRole(QPalette::Base);
  upper->setAutoFillBackground(true);
  auto *row = new QHBoxLayout(upper);
  row->setContentsMargins(12, 12, 12, 12);
  row->setSpacing(12);
  if (spec_.icon != TaskIcon::None) {
    auto *icon = new QLabel(upper);
    icon->setObjectName("taskDialogIcon");
    icon->setPixmap(style()->standardIcon(StandardIcon(spec_.icon), nullptr, this).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon, 0, Qt::AlignTop);
  }
  auto *body = new QVBoxLayout;
  body->setSpacing(8);
  row->addLayout(body, 1);
  BuildHeader(body);
  BuildCommandLinks(body);
  BuildDetails(body);
  body->addStretch(1);
  outer->addWidget(upper, 1);
  BuildFooter(outer);
  // Without a default button among them, the first button is the default.
  const bool hasDefault = std::any_of(buttons_.begin(), buttons_.end(), [](const auto &b) {
    auto *push = qobject_cast<QPushButton *>(b.first);
    return push != nullptr && push->isDefault();
  });
  if (!hasDefault && !buttons_.empty())
    if (auto *first = qobject_cast<QPushButton *>(buttons_.front().first)) {
      first->setDefault(true);
      first->setFocus();
    }

  int width = fontMetrics().averageCharWidth() * 76;
  setMinimumWidth(width);
  setMaximumWidth(width * 3 / 2);
}

TaskDialog::~TaskDialog() = default;

void TaskDialog::BuildHeader(QVBoxLayout *body) {
  if (!spec_.mainInstruction.isEmpty()) {
    auto *instruction = detail::InstructionLabel(spec_.mainInstruction, this);
    instruction->setObjectName("taskDialogInstruction");
    body->addWidget(instruction);
  }
  if (!spec_.content.isEmpty()) {
    auto *content = WrappedLabel(spec_.content, this);
    content->setObjectName("taskDialogContent");
    body->addWidget(content);
  }
}

void TaskDialog::BuildCommandLinks(QVBoxLayout *body) {
  if (!spec_.commandLinks) return;
  for (const auto &button : spec_.buttons) {
    QString caption = button.text.section('\n', 0, 0);
    // The note's own line breaks: the button draws only a line separator
    // as one.
    QString note = button.text.section('\n', 1).replace('\n', QChar::LineSeparator);
    auto *link = new QCommandLinkButton(caption, note, this);
    body->addWidget(link);
    AddCloseButton(link, button.id);
  }
}

void TaskDialog::BuildDetails(QVBoxLayout *body) {
  if (spec_.expandedInformation.isEmpty()) return;
  detailsButton_ = new QPushButton(spec_.collapsedControlText, this);
  detailsButton_->setObjectName("taskDialogDetailsButton");
  detailsButton_->setAutoDefault(false);
  detailsButton_->setFlat(true);
  detailsButton_->setCheckable(true);
  details_ = WrappedLabel(spec_.expandedInformation, this);
  details_->setObjectName("taskDialogDetails");
  details_->setVisible(false);
  connect(detailsButton_, &QPushButton::toggled, this, [this](bool on) {
    details_->setVisible(on);
    detailsButton_->setText(on ? spec_.expandedControlText : spec_.collapsedControlText);
    adjustSize();
  });
  body->addWidget(detailsButton_, 0, Qt::AlignLeft);
  body->addWidget(details_);
}

void TaskDialog::BuildFooter(QVBoxLayout *outer) {
  auto *line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  outer->addWidget(line);
  auto *footer = new QHBoxLayout;
  footer->setContentsMargins(12, 8, 12, 8);
  if (!spec_.verificationText.isEmpty()) {
    verification_ = new QCheckBox(spec_.verificationText, this);
    verification_->setChecked(spec_.verificationChecked);
    footer->addWidget(verification_);
  }
  footer->addStretch(1);
  if (!spec_.commandLinks) {
    for (const auto &button : spec_.buttons) {
      auto *push = new QPushButton(button.text, this);
      footer->addWidget(push);
      AddCloseButton(push, button.id);
    }
  }
  for (const auto &common : kCommonButtons) {
    if (!(spec_.commonButtons & common.bit)) continue;
    auto *push = new QPushButton(QString::fromLatin1(common.text), this);
    footer->addWidget(push);
    AddCloseButton(push, common.id);
  }
  outer->addLayout(footer);
}

void TaskDialog::AddCloseButton(QAbstractButton *button, int id) {
  buttons_.emplace_back(button, id);
  if (auto *push = qobject_cast<QPushButton *>(button)) {
    bool isDefault = spec_.defaultButton != 0 && id == spec_.defaultButton &&
                     std::none_of(buttons_.begin(), buttons_.end() - 1,
                                  [&](const auto &b) { return b.second == spec_.defaultButton; });
    // Enter presses the button that has the focus, else the default one.
    push->setAutoDefault(true);
    push->setDefault(isDefault);
    if (isDefault) push->setFocus();
  }
  connect(button, &QAbstractButton::clicked, this, [this, id] { done(id); });
}

QAbstractButton *TaskDialog::Button(int id) const {
  for (const auto &[button, buttonId] : buttons_)
    if (buttonId == id) return button;
  return nullptr;
}

bool TaskDialog::DetailsShown() const {
  return details_ && detailsButton_->isChecked();
}

bool TaskDialog::VerificationChecked() const {
  return verification_ ? verification_->isChecked() : spec_.verificationChecked;
}

QSize TaskDialog::sizeHint() const {
  QSize hint = QDialog::sizeHint();
  int width = std::max(hint.width(), minimumWidth());
  if (layout() && layout()->hasHeightForWidth()) return {width, layout()->totalHeightForWidth(width)};
  return {width, hint.height()};
}

void TaskDialog::reject() {
  if (spec_.allowCancel) done(IDCANCEL);
}

QWidget *DialogOwner() {
  // A splash window closes and is destroyed on its own timer, and takes
  // what it owns along, a dialog still waiting for its answer too: it owns
  // none, its main window does.
  const auto splash = [](const QWidget *w) { return w->windowType() == Qt::SplashScreen; };
  if (auto *modal = QApplication::activeModalWidget()) return modal;
  QWidget *active = QApplication::activeWindow();
  if (active && splash(active)) active = active->parentWidget() ? active->parentWidget()->window() : nullptr;
  if (active) return active;
  for (auto *widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && !widget->isHidden() && widget->isWindow() && !splash(widget)) return widget;
  return nullptr;
}

TaskDialogResult ShowTaskDialog(const TaskDialogSpec &spec, QWidget *parent) {
  TaskDialog dialog(spec, parent ? parent : DialogOwner());
  TaskDialogResult result;
  result.button = dialog.exec();
  result.verificationChecked = dialog.VerificationChecked();
  return result;
}

}  // namespace kx::qt
