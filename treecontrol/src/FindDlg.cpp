// The find dialog and the search it runs over the tree.
#include "FindDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <vector>

#include "arbor/arbor.h"
#include "kxdocview/Application.h"
#include "kxdocview/Notify.h"
#include "kxqt/MessageBox.h"

using kx::qt::kTreeNone;
using kx::qt::TreeItem;

namespace {

const QString kHistorySection = QStringLiteral("ComboBox Find");

template <typename T>
T *WithId(T *control, int id) {
  kx::docview::SetControlId(control, id);
  return control;
}

}  // namespace

CFindDlg::CFindDlg(CArborView &view, QWidget *parent)
    : QDialog(parent),
      view_(view),
      text_(WithId(new QComboBox, IDC_FIND_TEXT)),
      byOid_(WithId(new QRadioButton(QStringLiteral("&OID")), IDC_OID)),
      byText_(WithId(new QRadioButton(QStringLiteral("&Text")), IDC_TEXT)),
      name_(WithId(new QCheckBox(QStringLiteral("&Name")), IDC_NAME)),
      description_(WithId(new QCheckBox(QStringLiteral("&Description")), IDC_DESCRIPTION)),
      reference_(WithId(new QCheckBox(QStringLiteral("&Reference")), IDC_REFERENCE)),
      matchCase_(WithId(new QCheckBox(QStringLiteral("&Match case")), IDC_MATCH_CASE)),
      wholeWord_(WithId(new QCheckBox(QStringLiteral("Match &whole word")), IDC_WHOLE_WORD)),
      find_(WithId(new QPushButton(QStringLiteral("&Find")), IDC_FIND)) {
  setWindowTitle(QStringLiteral("Find"));
  text_->setEditable(true);
  text_->setCompleter(nullptr);
  text_->setInsertPolicy(QComboBox::NoInsert);
  text_->setMaxVisibleItems(kHistorySize);
  // The box keeps its width whatever the history holds: a long text once
  // searched for would otherwise widen the dialog off the screen at every
  // later opening.
  text_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  text_->setMinimumContentsLength(20);
  auto *label = new QLabel(QStringLiteral("F&ind:"));
  label->setBuddy(text_);

  auto *searchFor = new QGroupBox(QStringLiteral("&Search for"));
  auto *fields = new QFrame;
  fields->setFrameShape(QFrame::StyledPanel);
  auto *fieldsBox = new QHBoxLayout(fields);
  fieldsBox->addWidget(name_);
  fieldsBox->addWidget(description_);
  fieldsBox->addWidget(reference_);
  auto *modes = new QHBoxLayout;
  modes->addWidget(byOid_);
  modes->addWidget(byText_);
  modes->addStretch();
  auto *searchBox = new QVBoxLayout(searchFor);
  searchBox->addLayout(modes);
  searchBox->addWidget(fields);

  auto *options = new QGroupBox(QStringLiteral("Options"));
  auto *optionsBox = new QVBoxLayout(options);
  optionsBox->addWidget(matchCase_);
  optionsBox->addWidget(wholeWord_);
  optionsBox->addStretch();

  auto *cancel = WithId(new QPushButton(QStringLiteral("Cancel")), 2);
  find_->setDefault(true);
  auto *buttons = new QVBoxLayout;
  buttons->addWidget(find_);
  buttons->addWidget(cancel);
  buttons->addStretch();

  auto *grid = new QGridLayout(this);
  grid->addWidget(label, 0, 0);
  grid->addWidget(text_, 0, 1, 1, 2);
  grid->addLayout(buttons, 0, 3, 3, 1);
  grid->addWidget(searchFor, 1, 0, 1, 2);
  grid->addWidget(options, 1, 2);
  grid->setColumnStretch(1, 1);

  connect(find_, &QPushButton::clicked, this, [this] { (void)Search(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(byOid_, &QRadioButton::toggled, this, [this] { ModeChanged(); });
  connect(this, &QDialog::finished, this, [this] { SaveHistory(); });

  LoadSettings();
  LoadHistory();
  ModeChanged();
}

CFindDlg::~CFindDlg() {
  SaveHistory();
}

void CFindDlg::ContinueAfter(TreeItem item) {
  continue_ = true;
  lastMatch_ = item;
}

void CFindDlg::LoadSettings() {
  showNotFound_ = view_.m_bShowNotFound != 0;
  text_->setEditText(view_.m_strFind);
  (view_.m_nSearchMode == 1 ? byText_ : byOid_)->setChecked(true);
  name_->setChecked(view_.m_bSearchName);
  description_->setChecked(view_.m_bSearchDescription);
  reference_->setChecked(view_.m_bSearchReference);
  matchCase_->setChecked(view_.m_bMatchCase);
  wholeWord_->setChecked(view_.m_bWholeWord);
}

void CFindDlg::LoadHistory() {
  auto *app = kx::docview::Application::Instance();
  if (!app) return;
  const QString current = text_->currentText();
  for (int i = 0; i < kHistorySize; ++i) {
    const QString entry = app->GetProfileString(kHistorySection, QString::number(i));
    if (entry.isEmpty()) break;
    text_->addItem(entry);
  }
  text_->setEditText(current);
}

void CFindDlg::SaveHistory() {
  auto *app = kx::docview::Application::Instance();
  if (historySaved_ || !app) return;
  historySaved_ = true;
  for (int i = 0; i < kHistorySize && i < text_->count(); ++i) {
    const QString entry = text_->itemText(i);
    if (entry.isEmpty()) break;
    (void)app->WriteProfileString(kHistorySection, QString::number(i), entry);
  }
}

void CFindDlg::ModeChanged() {
  const bool byText = byText_->isChecked();
  if (!byText) {
    matchCase_->setChecked(false);
    wholeWord_->setChecked(false);
  }
  for (QWidget *w : std::initializer_list<QWidget *>{matchCase_, wholeWord_, name_, description_, reference_})
    w->setEnabled(byText);
}

void CFindDlg::WriteBack() {
  view_.m_strFind = text_->currentText();
  view_.m_nSearchMode = byText_->isChecked() ? 1 : 0;
  view_.m_bMatchCase = matchCase_->isChecked();
  view_.m_bWholeWord = wholeWord_->isChecked();
  view_.m_bSearchName = name_->isChecked();
  view_.m_bSearchDescription = description_->isChecked();
  view_.m_bSearchReference = reference_->isChecked();
}

bool CFindDlg::FieldMatches(const QString &field, const QString &text, bool matchCase, bool wholeWord) {
  const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  // A whole word may come after occurrences inside longer words: each one
  // is tried in turn.
  for (qsizetype at = field.indexOf(text, 0, cs); at >= 0; at = field.indexOf(text, at + 1, cs)) {
    if (!wholeWord) return true;
    const qsizetype end = at + text.size();
    if ((at == 0 || !field.at(at - 1).isLetterOrNumber()) &&
        (end >= field.size() || !field.at(end).isLetterOrNumber()))
      return true;
  }
  return false;
}

bool CFindDlg::FieldOfNodeMatches(hVltNode node, int item) {
  std::vector<char> buffer(5120);
  DWORD length = static_cast<DWORD>(buffer.size());
  if (!VltGetNodeString(node, item, &length, buffer.data())) {
    if (VltGetLastError() != VLT_ERR_TRUNCATED) return false;
    buffer.assign(static_cast<size_t>(length) * 2 + 1, '\0');
    length = static_cast<DWORD>(buffer.size());
    if (!VltGetNodeString(node, item, &length, buffer.data())) return false;
  }
  buffer.back() = '\0';
  return FieldMatches(QString::fromUtf8(buffer.data()), text_->currentText(), matchCase_->isChecked(),
                      wholeWord_->isChecked());
}

bool CFindDlg::Matches(hVltNode node, TreeItem item) {
  if (byText_->isChecked()) {
    // Where the view's modules name one OID differently, the item shows the
    // first module's name while its node is the last module's definition:
    // the name the tree shows finds the item as well.
    if (name_->isChecked()) {
      const kx::qt::TreeItemData *data = view_.Model().Item(item);
      if (data &&
          FieldMatches(data->text, text_->currentText(), matchCase_->isChecked(), wholeWord_->isChecked()))
        return true;
    }
    const struct {
      QCheckBox *box;
      int item;
      int field;
    } fields[] = {{name_, VLT_ITEM_NAME, 1},
                  {description_, VLT_ITEM_DESCRIPTION, 2},
                  {reference_, VLT_ITEM_REFERENCE, 3}};
    for (const auto &f : fields) {
      if (!f.box->isChecked()) continue;
      field_ = f.field;
      const bool found = FieldOfNodeMatches(node, f.item);
      field_ = 0;
      if (found) return true;
    }
    return false;
  }
  char oid[1024] = "";
  DWORD length = sizeof oid;
  return VltGetNodeString(node, VLT_ITEM_OID, &length, oid) &&
         text_->currentText() == QString::fromLatin1(oid);
}

TreeItem CFindDlg::NextInTree(TreeItem item) const {
  kx::qt::TreeModel &model = view_.Model();
  if (TreeItem child = model.FirstChild(item); child != kTreeNone) return child;
  for (TreeItem it = item; it != kTreeNone; it = model.Parent(it)) {
    if (TreeItem sibling = model.NextSibling(it); sibling != kTreeNone) return sibling;
  }
  return kTreeNone;
}

bool CFindDlg::Search() {
  const QString text = text_->currentText();
  const bool byText = byText_->isChecked();
  if (text.isEmpty()) return false;
  if (byText && !name_->isChecked() && !description_->isChecked() && !reference_->isChecked()) return false;
  bool listed = false;
  for (int i = 0; i < text_->count() && !listed; ++i)
    listed = text_->itemText(i).compare(text, Qt::CaseInsensitive) == 0;
  if (!listed) {
    text_->insertItem(0, text);
    text_->setEditText(text);
  }

  kx::qt::TreeModel &model = view_.Model();
  TreeItem start = continue_ ? (lastMatch_ != kTreeNone ? NextInTree(lastMatch_) : kTreeNone)
                             : model.FirstChild(kx::qt::kTreeRoot);
  TreeItem found = kTreeNone;
  for (TreeItem item = start; item != kTreeNone && found == kTreeNone; item = NextInTree(item)) {
    hVltNode node = view_.MapTreeItemToVltNode(item, nullptr, 0);
    if (node && Matches(node, item)) found = item;
  }
  WriteBack();
  if (found != kTreeNone) {
    if (kx::qt::TreeView *tree = view_.GetTreeCtrl()) {
      for (TreeItem p = model.Parent(found); p != kTreeNone; p = model.Parent(p)) tree->Expand(p);
      tree->SelectItem(found);
      tree->EnsureVisible(found);
    }
    view_.m_hCurrentItem = found;
    lastMatch_ = found;
    continue_ = true;
    if (byText) {
      find_->setText(QStringLiteral("&Find Next"));
    } else {
      accept();
    }
    return true;
  }
  if (showNotFound_) {
    const QString message = QStringLiteral("Cannot find '%1'").arg(text).left(1023);
    (void)kx::qt::MessageBox(isVisible() ? this : view_.window(), message, QStringLiteral("Error"),
                             kx::qt::MB_OK | kx::qt::MB_ICONWARNING);
  }
  reject();
  return false;
}
