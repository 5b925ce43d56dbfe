// The Additional Properties bar and its clause edits.
#include "forgeforms/DescriptionBar.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

#include "forgeforms/FormModel.h"
#include "forgeforms/FormViews.h"
#include "forgemodel/AgentCapabilitiesComponent.h"
#include "forgemodel/GroupComponents.h"
#include "forgemodel/ModuleIdentityComponent.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/TypeComponents.h"
#include "kxdocview/CommandIds.h"
#include "kxqt/Commands.h"
#include "kxqt/QtText.h"
#include "kxui/FlatTabCtrl.h"

namespace forge::forms {

namespace {

// While a clause edit has the focus, OnCmdMsg claims these three ids. Expand and collapse are
// claimed only to be greyed out, the third runs the spell check on the focused edit.
constexpr int kCommandExpand = 32811;
constexpr int kCommandCollapse = 32815;
constexpr int kCommandSpellTab = 32861;

// A null pointer becomes the empty string, because building a std::string from null is undefined.
std::string Str(const char *text) { return text != nullptr ? text : ""; }

// The text of a tab's clause of a component.
std::string ClauseText(const CComponentNode &component, int tab) {
  // The cast only lets the dynamic_casts below aim at non-const types; nothing but getters is
  // called through the result.
  auto *node = const_cast<CComponentNode *>(&component);
  // Both comments are answered before the component's type is tried, so a component of any type
  // yields them.
  switch (tab) {
    case kTabCommentAbove: return Str(component.GetCommentAbove());
    case kTabCommentBelow: return Str(component.GetCommentBelow());
    default: break;
  }
  // The first type that matches decides, and a tab without a clause in that branch falls through
  // to the empty text. A module identity asked for kTabReference therefore gives "". WriteBarTexts
  // in the form model tries the types in the same order, so a new clause has to be added in both
  // places.
  if (auto *object = dynamic_cast<CObjectTypeComponent *>(node)) {
    if (tab == kTabDescription) return Str(object->GetDescription());
    if (tab == kTabReference) return Str(object->GetReference());
  } else if (auto *trap = dynamic_cast<CTrapComponent *>(node)) {
    if (tab == kTabDescription) return Str(trap->GetDescription());
    if (tab == kTabReference) return Str(trap->GetReference());
  } else if (auto *mi = dynamic_cast<CModuleIdentityComponent *>(node)) {
    if (tab == kTabDescription) return Str(mi->GetDescription());
    if (tab == kTabContactInfo) return Str(mi->GetContactInfo());
  } else if (auto *described = dynamic_cast<CDescribedComponent *>(node)) {
    if (tab == kTabDescription) return Str(described->GetDescription());
    if (tab == kTabReference) return Str(described->GetReference());
    // These two clauses are looked for only inside the described branch; a component caught by an
    // earlier branch never reaches them.
    if (auto *ac = dynamic_cast<CAgentCapabilitiesComponent *>(node); ac != nullptr && tab == kTabProductRelease)
      return Str(ac->GetProductRelease());
    if (auto *tc = dynamic_cast<CTextualConventionComponent *>(node); tc != nullptr && tab == kTabDisplayHint)
      return Str(tc->GetDisplayHint());
  }
  return {};
}

}  // namespace

// --- The clause edit ---------------------------------------------------------

CDescriptionEditCtrl::CDescriptionEditCtrl(CDescriptionBar &bar, QWidget *parent) : QPlainTextEdit(parent), bar_(bar) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // setPlainText emits textChanged as well. The setting_ flag keeps a fill by the program from
  // marking the form dirty, so only changes made in the edit itself reach the bar.
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (!setting_) bar_.OnEditChanged();
  });
}

// Replaces the whole set of refused characters. Null leaves the old set in place and returns
// false; an empty text lifts every refusal.
bool CDescriptionEditCtrl::SetRefusedChars(const char *text) {
  if (text == nullptr) return false;
  refused_ = QString::fromLatin1(text);
  return true;
}

QString CDescriptionEditCtrl::Filtered(const QString &text) const {
  QString kept;
  for (QChar c : text)
    if (!refused_.contains(c)) kept += c;
  return kept;
}

// Fills the edit as its unedited starting state: the bar is not told, and the document's modified
// flag is cleared last because setPlainText has just changed the document. PutBackEditedText
// relies on this and sets the flag again afterwards.
void CDescriptionEditCtrl::SetText(const QString &text) {
  setting_ = true;
  setPlainText(text);
  document()->setModified(false);
  setting_ = false;
}

void CDescriptionEditCtrl::keyPressEvent(QKeyEvent *event) {
  const int key = event->key();
  // Escape and Shift+Return are sent to the form through the bar and never reach the text. The bar
  // passes them on only while the form is dirty.
  if (key == Qt::Key_Escape) {
    bar_.OnFormKey(kFormKeyDiscard);
    return;
  }
  // The test looks at the Shift bit alone, so Enter on the keypad, which carries a keypad modifier
  // too, also applies. Without Shift the key goes to the base class and breaks the line.
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (event->modifiers() & Qt::ShiftModifier) != 0) {
    bar_.OnFormKey(kFormKeyApply);
    return;
  }
  if (key == Qt::Key_A && event->modifiers() == Qt::ControlModifier) {
    selectAll();
    return;
  }
  // Paste is taken over here so that the text passes through Filtered. The read-only test is
  // needed because insertFromMimeData writes through a text cursor, which ignores the edit's
  // read-only state.
  if (event->matches(QKeySequence::Paste)) {
    if (!isReadOnly()) insertFromMimeData(QApplication::clipboard()->mimeData());
    return;
  }
  // Only a printable first character is checked against the refused set. Keys such as Backspace
  // carry a control character or no text and go on to the base class.
  const QString typed = event->text();
  if (!typed.isEmpty() && typed.at(0).isPrint() && refused_.contains(typed.at(0))) return;
  QPlainTextEdit::keyPressEvent(event);
}

void CDescriptionEditCtrl::insertFromMimeData(const QMimeData *source) {
  if (source == nullptr || !source->hasText()) return;
  // A quote pasted into a clause is dropped as a typed one is.
  textCursor().insertText(Filtered(source->text()));
}

// The flag, not Qt's own focus, is what FocusedEdit asks for, since it outlasts an open menu.
void CDescriptionEditCtrl::focusInEvent(QFocusEvent *event) {
  focus_ = true;
  QPlainTextEdit::focusInEvent(event);
}

void CDescriptionEditCtrl::focusOutEvent(QFocusEvent *event) {
  // A menu opened over the edit takes the focus for a moment: the edit's
  // commands (Undo, Select All, Cut, Copy) stay its own in that menu.
  if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::MenuBarFocusReason) focus_ = false;
  QPlainTextEdit::focusOutEvent(event);
}

// The same state serves the context menu and the bar's OnCmdMsg, so both enable their commands by
// one rule.
EditMenuState CDescriptionEditCtrl::MenuState() const {
  return PlainTextMenuState(*this, true);
}

QMenu *CDescriptionEditCtrl::BuildContextMenu() {
  return BuildEditMenu(this, MenuState(), [this](int command) { RunMenuCommand(command); });
}

void CDescriptionEditCtrl::RunMenuCommand(int command) {
  RunPlainTextMenuCommand(*this, command, [this] { RunSpellCheck(this); });
}

void CDescriptionEditCtrl::contextMenuEvent(QContextMenuEvent *event) {
  ExecEditContextMenu(*this, event, BuildContextMenu());
}

// --- The bar ----------------------------------------------------------------------

CDescriptionBar::CDescriptionBar() = default;
CDescriptionBar::~CDescriptionBar() = default;

// The labels are found by position, so their order has to follow the kTab numbers. An index
// outside 0 to kTabCount - 1 gives an empty label.
QString CDescriptionBar::TabLabel(int index) {
  static const char *const kLabels[] = {"Comment Above", "Comment Below",   "Description", "Reference",
                                        "Contact Info",  "Product Release", "Display Hint"};
  return index >= 0 && index < kTabCount ? QString::fromLatin1(kLabels[index]) : QString();
}

// The tab control is made only after the base bar exists; when the base fails, nothing is built.
BOOL CDescriptionBar::Create(const QString &title, kx::docview::MdiFrame *frame, QSize defaultSize, BOOL hasGripper,
                             int id, Qt::DockWidgetArea area) {
  if (!CKXSCBar::Create(title, frame, defaultSize, hasGripper, id, area)) return FALSE;
  CreateContents();
  return TRUE;
}

// Can be called any number of times: the first call builds the tab control and later ones return
// at once. Create, MakeEdit, ShowComponent and SetTabs all call it, so none depends on another
// having run.
void CDescriptionBar::CreateContents() {
  if (tabs_ != nullptr) return;
  tabs_ = new kx::ui::CKXFlatTabCtrl(this, kx::ui::FTS_ARROWS);
  SetChild(tabs_);
}

// The edits are made when a tab first needs one: until a component is shown
// the bar holds none, and the program's start does without them.
CDescriptionEditCtrl *CDescriptionBar::MakeEdit(int index) {
  CreateContents();
  // A reference into the array, so the assignment below fills the slot and the next call finds the
  // same edit.
  CDescriptionEditCtrl *&edit = edits_[static_cast<size_t>(index)];
  if (edit != nullptr) return edit;
  edit = new CDescriptionEditCtrl(*this, tabs_);
  edit->setObjectName(TabLabel(index));
  edit->hide();
  // SetReadOnly reaches only edits that exist, so a later one takes over the remembered state
  // here.
  edit->setReadOnly(readOnly_);
  // A quoted SMI text cannot hold a quote; the comments take any character.
  if (index >= kTabDescription) edit->SetRefusedChars("\"");
  return edit;
}

// Makes the edit when it is missing, even though the method is const. GetTabText and IsTabModified
// look into edits_ directly and create nothing.
CDescriptionEditCtrl *CDescriptionBar::Edit(int index) const {
  return index >= 0 && index < kTabCount ? const_cast<CDescriptionBar *>(this)->MakeEdit(index) : nullptr;
}

// Returns the mask of tabs the component's kind has, or 0 for an invalid component, in which case
// the shown tabs and texts stay as they were. With fill false only the read-only state and the
// edited mark are renewed.
int CDescriptionBar::ShowComponent(ItemId, const CComponentNode *component, bool fill, bool olderRevisionShown) {
  CreateContents();
  if (!IsValidComponent(component)) return 0;
  // An imported component can never be edited. Another one is read-only when it carries a revision
  // number and an older revision is on show.
  SetReadOnly((component->GetRevisionNumber() != 0 && olderRevisionShown) || component->IsImported());
  const int mask = TabMaskOfKind(component->GetKind());
  if (fill) {
    // Texts go in before SetTabs, so a newly inserted tab already holds its clause.
    for (int i = 0; i < kTabCount; ++i)
      if ((mask & TabBit(i)) != 0) ShowText(i, ClauseText(*component, i));
    SetTabs(mask);
  }
  edited_ = false;
  return mask;
}

// Changes only the tabs that differ, keeping mask_ in step with the control. Going from mask 15 to
// 23 removes index 3, inserts index 4 and leaves 0, 1 and 2 alone.
void CDescriptionBar::SetTabs(int mask) {
  CreateContents();
  // Remove the tabs no longer wanted, then add the new ones in index order.
  for (int i = kTabCount - 1; i >= 0; --i) {
    if ((mask_ & TabBit(i)) == 0 || (mask & TabBit(i)) != 0) continue;
    // The control counts only the tabs it holds, so a tab's position is the number of shown tabs
    // with a smaller index. With mask 23 the tab of index 4 sits at position 3.
    int position = 0;
    for (int j = 0; j < i; ++j)
      if ((mask_ & TabBit(j)) != 0) ++position;
    tabs_->RemoveTab(position);
    edits_[static_cast<size_t>(i)]->hide();
    // The bit changes at once because the position counts of the following rounds read mask_.
    mask_ &= ~TabBit(i);
  }
  for (int i = 0; i < kTabCount; ++i) {
    if ((mask & TabBit(i)) == 0 || (mask_ & TabBit(i)) != 0) continue;
    int position = 0;
    for (int j = 0; j < i; ++j)
      if ((mask_ & TabBit(j)) != 0) ++position;
    tabs_->InsertTab(position, TabLabel(i), MakeEdit(i), tabs_->GetTabCount() == 0);
    mask_ |= TabBit(i);
  }
  mask_ = mask;
}

QStringList CDescriptionBar::ShownTabLabels() const {
  QStringList labels;
  for (int i = 0; i < kTabCount; ++i)
    if ((mask_ & TabBit(i)) != 0) labels << TabLabel(i);
  return labels;
}

// Gives null for a tab that the current component does not show, even if its edit exists.
CDescriptionEditCtrl *CDescriptionBar::ActivateTab(int index) {
  if (index < 0 || index >= kTabCount || (mask_ & TabBit(index)) == 0) return nullptr;
  CDescriptionEditCtrl *edit = MakeEdit(index);
  tabs_->SetActiveTabByWindow(edit);
  return edit;
}

// Selects a byte range of the clause as it was last shown. For "ab\r\ncd" with offset 4 and length
// 2, the cursor runs from character 3 to 5 and marks "cd".
CDescriptionEditCtrl *CDescriptionBar::SelectShownBytes(int index, size_t offset, size_t length) {
  CDescriptionEditCtrl *edit = ActivateTab(index);
  if (edit == nullptr) return nullptr;
  // The edit holds the bytes read as UTF-8 or Windows-1252, and its lines
  // end in one character where the clause has CR LF: a byte offset counts
  // differently there.
  const std::string_view shown = shown_[static_cast<size_t>(index)];
  // The offset is limited first; otherwise the subtraction in the next line could wrap around.
  offset = std::min(offset, shown.size());
  length = std::min(length, shown.size() - offset);
  const auto shownLength = [](std::string_view bytes) {
    const QString text = kx::qt::QModuleText(bytes);
    return static_cast<int>(text.size() - text.count(QStringLiteral("\r\n")));
  };
  QTextCursor cursor = edit->textCursor();
  // The first call sets cursor and anchor together, the second moves the cursor alone, and that
  // makes the selection.
  cursor.setPosition(shownLength(shown.substr(0, offset)));
  cursor.setPosition(shownLength(shown.substr(0, offset + length)), QTextCursor::KeepAnchor);
  edit->setTextCursor(cursor);
  edit->ensureCursorVisible();
  return edit;
}

// False means a bad index, no target or no tab control. A tab whose edit was never made succeeds
// with an empty text.
bool CDescriptionBar::GetTabText(int index, std::string *text) const {
  if (index < 0 || index >= kTabCount || text == nullptr || tabs_ == nullptr) return false;
  // An edit not made yet holds no text.
  const CDescriptionEditCtrl *edit = edits_[static_cast<size_t>(index)];
  *text = edit != nullptr ? kx::qt::ModuleBytes(edit->toPlainText(), shown_[static_cast<size_t>(index)])
                          : std::string();
  return true;
}

// Keeps the clause's own bytes beside the edit. GetTabText and SelectShownBytes work from them, so
// the edit must not be filled without renewing shown_.
CDescriptionEditCtrl *CDescriptionBar::ShowText(int index, const std::string &text) {
  shown_[static_cast<size_t>(index)] = text;
  CDescriptionEditCtrl *edit = MakeEdit(index);
  edit->SetText(kx::qt::QModuleText(text));
  return edit;
}

bool CDescriptionBar::SetTabText(int index, const std::string &text) {
  if (index < 0 || index >= kTabCount) return false;
  (void)ShowText(index, text);
  return true;
}

// Restores text the user had typed but not applied. The modified flag is set after ShowText, which
// clears it, so ModifiedTabs reports a shown tab again. The form's dirty flag is not touched here.
void CDescriptionBar::PutBackEditedText(int index, const std::string &text) {
  if (index < 0 || index >= kTabCount) return;
  CDescriptionEditCtrl *edit = ShowText(index, text);
  edit->document()->setModified(true);
  edited_ = true;
}

bool CDescriptionBar::IsTabModified(int index) const {
  return index >= 0 && index < kTabCount && edits_[static_cast<size_t>(index)] != nullptr &&
         edits_[static_cast<size_t>(index)]->IsModified();
}

// The state is remembered as well as applied, for edits that MakeEdit creates later.
void CDescriptionBar::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  for (CDescriptionEditCtrl *edit : edits_)
    if (edit != nullptr) edit->setReadOnly(readOnly);
}

// An edit whose tab is not shown is left out, so text left modified there under another component
// is not written to this one.
int CDescriptionBar::ModifiedTabs() const {
  int mask = 0;
  for (int i = 0; i < kTabCount; ++i)
    if ((mask_ & TabBit(i)) != 0 && IsTabModified(i)) mask |= TabBit(i);
  return mask;
}

std::string CDescriptionBar::TabText(int tab) const {
  std::string text;
  GetTabText(tab, &text);
  // The edit's line breaks become the clause's CR LF pairs when written.
  return text;
}

// The form is told only on the first change, while it is still clean; the bar's own mark is set
// even when there is no form.
void CDescriptionBar::OnEditChanged() {
  CMibFormBaseView *form = formLocator ? formLocator() : nullptr;
  if (form != nullptr && !form->IsDirty()) form->SetDirty(true);
  edited_ = true;
}

// With a clean form there is nothing to apply or discard, so the key is dropped.
void CDescriptionBar::OnFormKey(int key) {
  CMibFormBaseView *form = formLocator ? formLocator() : nullptr;
  if (form != nullptr && form->IsDirty()) form->OnFormKey(key);
}

CDescriptionEditCtrl *CDescriptionBar::FocusedEdit() const {
  static const int kOrder[] = {kTabCommentAbove, kTabCommentBelow, kTabDescription, kTabReference,
                               kTabContactInfo,  kTabDisplayHint,  kTabProductRelease};
  for (int i : kOrder) {
    CDescriptionEditCtrl *edit = edits_[static_cast<size_t>(i)];
    if (edit != nullptr && edit->HasFocusFlag()) return edit;
  }
  return nullptr;
}

// Returns false when no clause edit has the focus or the id is unknown, which leaves the command
// unhandled. A known id returns true for every code, but only kExecute acts and only kUpdate sets
// the enabled state.
bool CDescriptionBar::OnCmdMsg(int id, kx::docview::CommandCode code, kx::qt::CommandUi *ui) {
  CDescriptionEditCtrl *edit = FocusedEdit();
  if (edit == nullptr) return false;
  const bool update = code == kx::docview::CommandCode::kUpdate;
  const bool probe = code == kx::docview::CommandCode::kProbe;
  const EditMenuState state = edit->MenuState();
  switch (id) {
    case kx::docview::ID_EDIT_CUT:
      if (update && ui != nullptr) ui->Enable(state.hasSelection && !state.readOnly);
      if (code == kx::docview::CommandCode::kExecute) edit->cut();
      return true;
    case kx::docview::ID_EDIT_COPY:
      if (update && ui != nullptr) ui->Enable(state.hasSelection);
      if (code == kx::docview::CommandCode::kExecute) edit->copy();
      return true;
    case kx::docview::ID_EDIT_PASTE:
      if (update && ui != nullptr) ui->Enable(state.clipboardHasText && !state.readOnly);
      // QPlainTextEdit::paste goes through the overridden insertFromMimeData, so refused
      // characters are dropped on this path too.
      if (code == kx::docview::CommandCode::kExecute) edit->paste();
      return true;
    case kx::docview::ID_EDIT_UNDO:
      // Edit > Undo reaches the focused clause edit as Ctrl+Z does.
      if (update && ui != nullptr) ui->Enable(state.canUndo && !state.readOnly);
      if (code == kx::docview::CommandCode::kExecute) edit->undo();
      return true;
    case kx::docview::ID_EDIT_SELECT_ALL:
      if (update && ui != nullptr) ui->Enable(!edit->document()->firstBlock().text().isEmpty());
      if (code == kx::docview::CommandCode::kExecute) edit->selectAll();
      return true;
    case kCommandExpand:
    case kCommandCollapse:
      if (update && ui != nullptr) ui->Enable(false);
      return true;
    case kCommandSpellTab:
      if (update && ui != nullptr) ui->Enable(HasSpellCheckHandler());
      if (code == kx::docview::CommandCode::kExecute) RunSpellCheck(edit);
      return true;
    default:
      (void)probe;
      return false;
  }
}

}  // namespace forge::forms
