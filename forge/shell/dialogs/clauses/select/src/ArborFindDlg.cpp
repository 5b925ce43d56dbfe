// Find in the component tree: the walk, the text match, the history and
// the dialog.
#include "forgeselect/ArborFindDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>

#include "forgemodel/GroupComponents.h"
#include "forgemodel/ModuleIdentityComponent.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/Questions.h"
#include "forgemodel/TypeComponents.h"
#include "kxdocview/Profile.h"
#include "platform/ascii_case.h"

namespace forge::select {
namespace {

// Searches the component tree for a node by its exact OID or by text in the chosen fields, and
// keeps earlier search texts in a profile. RunFind loads the stored options into the controls and
// opens the dialog; accept copies them back, saves the history and calls FindNext. RunFindNext
// reuses the last options without the dialog as long as a search text exists. FindNext walks the
// tree in pre-order, lets MatchComponent pick the field that hits, and passes the result to the
// host. The members lastComponent and fieldPosition hold the point from which the next search
// resumes.
constexpr const char *kHistorySection = "Arbor Find";

// Folds byte by byte, so the result has the length of the input and an offset found in it also
// holds in the unfolded text.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(kx::AsciiToLower(c)); });
  return text;
}

// Letters and digits of the text's own encoding: ASCII letters and digits,
// and every byte of a multi-byte character (those belong to words).
bool IsWordByte(unsigned char c) { return std::isalnum(c) != 0 || c >= 0x80; }

// Maps a null text to an empty one, which FindInField reports as no match.
std::string Str(const char *text) { return text != nullptr ? text : ""; }

// The bar page of a field (the name has none).
int PageOfField(int field) {
  switch (field) {
    case kFieldDescription: return 2;
    case kFieldReference: return 3;
    case kFieldCommentAbove: return 0;
    case kFieldCommentBelow: return 1;
    // FindNext reads -1 as "no page" and then passes no text position either.
    default: return -1;
  }
}

}  // namespace

// Returns the byte offset of the first accepted occurrence, or npos when there is none or either
// string is empty. Without matchCase both sides are folded for ASCII letters, so other characters
// still have to match exactly.
size_t FindInField(const std::string &field, const std::string &text, bool matchCase, bool wholeWord) {
  if (text.empty() || field.empty()) return std::string::npos;
  const std::string haystack = matchCase ? field : Lower(field);
  const std::string needle = matchCase ? text : Lower(text);
  // A rejected occurrence moves the search on by one byte, not by the needle's length, so
  // overlapping occurrences are tried too.
  for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) {
    if (!wholeWord) return at;
    // The start and the end of the field count as word boundaries. Looking for "if" in "ifIndex
    // if" rejects offset 0, because 'I' follows at offset 2, and accepts offset 8, which has a
    // space before it and the end behind it.
    const bool before = at > 0 && IsWordByte(static_cast<unsigned char>(haystack[at - 1]));
    const size_t end = at + needle.size();
    const bool after = end < haystack.size() && IsWordByte(static_cast<unsigned char>(haystack[end]));
    if (!before && !after) return at;
  }
  return std::string::npos;
}

// Name and comments come from any component; description and reference depend on its type. The
// casts are tried in order and the first that fits decides. An unknown field, or a component of
// none of these types, yields an empty text and so can't match.
std::string FieldText(const CComponentNode &component, int field) {
  switch (field) {
    case kFieldName: return component.GetName();
    case kFieldCommentAbove: return Str(component.GetCommentAbove());
    case kFieldCommentBelow: return Str(component.GetCommentBelow());
    default: break;
  }
  const bool description = field == kFieldDescription;
  if (field != kFieldDescription && field != kFieldReference) return {};
  if (const auto *object = dynamic_cast<const CObjectTypeComponent *>(&component))
    return Str(description ? object->GetDescription() : object->GetReference());
  if (const auto *trap = dynamic_cast<const CTrapComponent *>(&component))
    return Str(description ? trap->GetDescription() : trap->GetReference());
  if (const auto *identity = dynamic_cast<const CModuleIdentityComponent *>(&component))
    return description ? Str(identity->GetDescription()) : std::string();
  if (const auto *described = dynamic_cast<const CDescribedComponent *>(&component))
    return Str(description ? described->GetDescription() : described->GetReference());
  return {};
}

// Entries are stored under the keys "0", "1" and so on. The first empty one ends the list, so
// entries behind a gap are not read.
QStringList ReadFindHistory(const kx::docview::Profile &profile) {
  QStringList entries;
  for (int i = 0; i < kHistorySize; ++i) {
    const QString text = profile.GetString(QString::fromUtf8(kHistorySection), QString::number(i));
    if (text.isEmpty()) break;
    entries << text;
  }
  return entries;
}

// Stops at an empty entry just as the reader does, and writes at most kHistorySize entries.
void WriteFindHistory(const kx::docview::Profile &profile, const QStringList &entries) {
  for (int i = 0; i < kHistorySize && i < entries.size(); ++i) {
    if (entries[i].isEmpty()) break;
    (void)profile.WriteString(QString::fromUtf8(kHistorySection), QString::number(i), entries[i]);
  }
}

// Moves a text to the front, or adds it there, and trims the oldest entries beyond kHistorySize.
// With "ifIndex", "sysName" stored, adding "SYSNAME" gives "SYSNAME", "ifIndex": the comparison
// ignores case and the newest spelling stays.
QStringList AddToHistory(QStringList entries, const QString &text) {
  if (text.isEmpty()) return entries;
  for (qsizetype i = 0; i < entries.size(); ++i)
    if (entries[i].compare(text, Qt::CaseInsensitive) == 0) {
      entries.removeAt(i);
      break;
    }
  entries.prepend(text);
  while (entries.size() > kHistorySize) entries.removeLast();
  return entries;
}

CArborFindDlg::CArborFindDlg(FindHost &host, const kx::docview::Profile *profile, QWidget *parent)
    : kx::docview::CDialogBase(parent), host_(host), profile_(profile) {
  setWindowTitle(QStringLiteral("Find"));
  auto *layout = new QGridLayout(this);
  auto *label = new QLabel(QStringLiteral("F&ind:"), this);
  combo_ = new QComboBox(this);
  combo_->setEditable(true);
  // The default completer of an editable combo box would complete typed text from the history,
  // which could turn a short search text into an older, longer one.
  combo_->setCompleter(nullptr);
  // New entries come from AddToHistory in accept, so the box must not insert any by itself.
  combo_->setInsertPolicy(QComboBox::NoInsert);
  combo_->setMinimumWidth(220);
  // The box keeps its width whatever the history holds (a long text once
  // searched for would widen the dialog at every later opening).
  combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  label->setBuddy(combo_);
  layout->addWidget(label, 0, 0);
  layout->addWidget(combo_, 0, 1, 1, 2);

  auto *search = new QGroupBox(QStringLiteral("&Search for"), this);
  auto *searchLayout = new QGridLayout(search);
  oid_ = new QRadioButton(QStringLiteral("&OID"), search);
  text_ = new QRadioButton(QStringLiteral("&Text"), search);
  name_ = new QCheckBox(QStringLiteral("&Name"), search);
  description_ = new QCheckBox(QStringLiteral("&Description"), search);
  reference_ = new QCheckBox(QStringLiteral("&Reference"), search);
  comment_ = new QCheckBox(QStringLiteral("&Comment"), search);
  auto *radios = new QButtonGroup(this);
  // The button ids equal the values of searchKind: 0 for OID, 1 for text.
  radios->addButton(oid_, 0);
  radios->addButton(text_, 1);
  searchLayout->addWidget(oid_, 0, 0, 1, 2);
  searchLayout->addWidget(text_, 1, 0, 1, 2);
  searchLayout->addWidget(name_, 2, 1);
  searchLayout->addWidget(description_, 3, 1);
  searchLayout->addWidget(reference_, 4, 1);
  searchLayout->addWidget(comment_, 5, 1);
  searchLayout->setColumnMinimumWidth(0, 16);
  layout->addWidget(search, 1, 0, 2, 2);

  auto *options = new QGroupBox(QStringLiteral("Options"), this);
  auto *optionsLayout = new QVBoxLayout(options);
  case_ = new QCheckBox(QStringLiteral("&Match case"), options);
  whole_ = new QCheckBox(QStringLiteral("Match &whole word"), options);
  optionsLayout->addWidget(case_);
  optionsLayout->addWidget(whole_);
  optionsLayout->addStretch(1);
  layout->addWidget(options, 1, 2);

  auto *buttons = new QDialogButtonBox(this);
  find_ = buttons->addButton(QStringLiteral("&Find"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  find_->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &CArborFindDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CArborFindDlg::reject);
  layout->addWidget(buttons, 2, 2, Qt::AlignBottom);
  connect(oid_, &QRadioButton::toggled, this, [this] { EnableTextOptions(); });
  connect(text_, &QRadioButton::toggled, this, [this] { EnableTextOptions(); });
}

CArborFindDlg::~CArborFindDlg() = default;

void CArborFindDlg::EnableTextOptions() {
  const bool text = text_->isChecked();
  for (QCheckBox *box : {name_, description_, reference_, comment_, case_, whole_}) box->setEnabled(text);
}

// Copies the stored options into the controls. The edit text is set after the items, because
// filling the box can change it.
void CArborFindDlg::Load() {
  combo_->clear();
  if (profile_ != nullptr) combo_->addItems(ReadFindHistory(*profile_));
  combo_->setEditText(QString::fromStdString(searchText));
  (searchKind == 0 ? oid_ : text_)->setChecked(true);
  name_->setChecked(fieldName);
  description_->setChecked(fieldDescription);
  reference_->setChecked(fieldReference);
  comment_->setChecked(fieldComment);
  case_->setChecked(matchCase);
  whole_->setChecked(wholeWord);
  // A radio button that already has the wanted state emits no toggled signal, so the check boxes
  // are brought into line here explicitly.
  EnableTextOptions();
}

// Stores the options before searching, since FindNext reads the members and not the controls. The
// dialog closes whether or not something was found; the "Cannot find" message appears before that.
void CArborFindDlg::accept() {
  searchText = combo_->currentText().toStdString();
  searchKind = oid_->isChecked() ? 0 : 1;
  fieldName = name_->isChecked();
  fieldDescription = description_->isChecked();
  fieldReference = reference_->isChecked();
  fieldComment = comment_->isChecked();
  matchCase = case_->isChecked();
  wholeWord = whole_->isChecked();
  QStringList entries;
  for (int i = 0; i < combo_->count(); ++i) entries << combo_->itemText(i);
  entries = AddToHistory(entries, combo_->currentText());
  // Clearing the box also drops the typed text, hence searchText was saved above and is put back
  // after the new history is in.
  combo_->clear();
  combo_->addItems(entries);
  combo_->setEditText(QString::fromStdString(searchText));
  if (profile_ != nullptr) WriteFindHistory(*profile_, entries);
  (void)FindNext();
  CDialogBase::accept();
}

// Starts a fresh search: with continueSearch false, FindNext begins at the first root. startItem
// then serves just to tell the host whether the hit is the node already selected.
int CArborFindDlg::RunFind() {
  continueSearch = false;
  startItem = host_.FindSelectedItem();
  Load();
  return exec();
}

// Repeats the last search from the host's current selection, so picking another node moves the
// starting point. Without a search text the dialog opens instead.
void CArborFindDlg::RunFindNext() {
  if (searchText.empty()) {
    (void)RunFind();
    return;
  }
  continueSearch = true;
  startItem = host_.FindSelectedItem();
  (void)FindNext();
}

// Tries the chosen fields from firstField upwards and stops at the first hit, so a field gives one
// hit even if the text occurs in it several times. The field numbers must stay consecutive up to
// kFieldCommentBelow. The outputs are written on success alone.
bool CArborFindDlg::MatchComponent(const CComponentNode &component, int firstField, int *field,
                                   size_t *position) const {
  for (int f = firstField; f <= kFieldCommentBelow; ++f) {
    const bool chosen = (f == kFieldName && fieldName) || (f == kFieldDescription && fieldDescription) ||
                        (f == kFieldReference && fieldReference) ||
                        ((f == kFieldCommentAbove || f == kFieldCommentBelow) && fieldComment);
    if (!chosen) continue;
    const size_t at = FindInField(FieldText(component, f), searchText, matchCase, wholeWord);
    if (at == std::string::npos) continue;
    *field = f;
    *position = at;
    return true;
  }
  return false;
}

// Returns false when there is nothing to search for: no text, or a text search with no field
// chosen. A search that ran returns true even if it found nothing.
bool CArborFindDlg::FindNext() {
  if (searchText.empty()) return false;
  if (searchKind != 0 && !fieldName && !fieldDescription && !fieldReference && !fieldComment) return false;
  const ComponentTree &tree = host_.FindTree();
  // The start node may have been deleted since the last search, or nothing may be selected; the
  // walk then begins at the first root.
  ItemId item = continueSearch && tree.Exists(startItem) ? startItem : tree.GetFirstChild(kNoItem);
  if (!continueSearch) lastComponent = nullptr;
  ItemId found = kNoItem;
  int field = kFieldNone;
  size_t position = 0;
  for (; item != kNoItem && found == kNoItem; item = tree.GetNextTreeItemPreorder(item, false)) {
    const CComponentNode *component = tree.GetTreeItemComponent(item);
    if (component == nullptr) continue;
    if (searchKind == 0) {
      // OIDs are compared as whole strings. A node without one gives an empty string, which can't
      // equal the non-empty search text.
      if (Str(component->GetOidString()) == searchText) found = item;
      continue;
    }
    int first = kFieldName;
    // The component of the last hit is searched again from the field after that hit. After a hit
    // in kFieldCommentBelow the first field lies beyond the last one, MatchComponent tries none,
    // and the walk goes on to the next node.
    if (component == lastComponent) {
      if (fieldPosition == kFieldNone) continue;
      first = fieldPosition + 1;
    }
    if (MatchComponent(*component, first, &field, &position)) {
      found = item;
      lastComponent = component;
      fieldPosition = field;
    }
  }
  if (found == kNoItem) {
    // Marks the last component as used up: a repeated search that starts there skips it and looks
    // at the nodes behind it.
    fieldPosition = kFieldNone;
    if (ForgeQuestions *questions = host_.FindQuestions()) {
      std::string message = "Cannot find '" + searchText + "'";
      if (message.size() > 1023) message.resize(1023);
      (void)questions->Ask(Question{message, "Error", QuestionIcon::kWarning, QuestionButtons::kOk});
    }
    return true;
  }
  const int page = searchKind == 0 ? -1 : PageOfField(field);
  // OID and name hits carry -1 for page and position. The last argument compares with the old
  // startItem, so startItem may be updated only after this call.
  host_.ShowFound(found, page, searchKind == 0 || page < 0 ? -1 : static_cast<int>(position), found == startItem);
  continueSearch = true;
  startItem = found;
  return true;
}

}  // namespace forge::select
