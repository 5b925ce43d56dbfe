// The component tree view: the shared tree model mirrors the document's
// component tree; commands, drag and drop and the context menu go to the
// tree editing rules.
#include "forgeshell/ForgeView.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusTipEvent>
#include <QTimer>
#include <QtEndian>
#include <algorithm>

#include "forgeclauses/ClauseDialogs.h"
#include "forgeclauses/DescriptionDlg.h"
#include "forgeconformance/ConformanceFormDialogs.h"
#include "forgeforms/BalloonDlg.h"
#include "forgeforms/DescriptionBar.h"
#include "forgeforms/FormViews.h"
#include "forgemodel/ComponentSyntaxes.h"
#include "forgeselect/IndexSelectionDlg.h"
#include "forgeshell/CheckCommands.h"
#include "forgeshell/ComponentPalette.h"
#include "forgeshell/ForgeCommands.h"
#include "forgeshell/ForgeDialogs.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/ForgeFrame.h"
#include "forgeshell/ForgeImages.h"
#include "forgeshell/MainFrame.h"
#include "forgeshell/PreviewBar.h"
#include "forgeshell/ViewFind.h"
#include "forgeshell/ViewRevisions.h"
#include "forgeshell/WizardCommands.h"
#include "forgesmall/SmallDialogs.h"
#include "forgespelling/Ssce.h"
#include "forgeviews/SourceDlg.h"
#include "forgewriter/ExportRoad.h"
#include "kxdocview/Application.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/MdiFrame.h"
#include "kxqt/ImageList.h"

namespace forge::shell {

using kx::docview::ID_EDIT_COPY;
using kx::docview::ID_EDIT_CUT;
using kx::docview::ID_EDIT_PASTE;

namespace {

// Paints the view's drop highlight or insert mark over the tree; clicks go
// through to the tree.
class DropMarkerWidget : public QWidget {
 public:
  // The marker keeps references to the view's markRect_ and markY_, not copies, so the view sets
  // those fields first and then asks for a repaint. Both must stay alive as long as the widget
  // does.
  DropMarkerWidget(QWidget *parent, const QRect &highlight, const int &markY)
      : QWidget(parent), highlight_(highlight), markY_(markY) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setObjectName(QStringLiteral("DropMarker"));
    hide();
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    const QColor color = palette().color(QPalette::Highlight);
    if (!highlight_.isNull()) {
      QColor fill = color;
      fill.setAlpha(80);
      painter.fillRect(highlight_, fill);
      painter.setPen(color);
      // A pen one pixel wide draws a rectangle's right and bottom edges one pixel beyond it, so
      // the outline is drawn one pixel smaller to stay within the filled row.
      painter.drawRect(highlight_.adjusted(0, 0, -1, -1));
    }
    // A negative markY_ means no insert mark; zero is valid and marks the top edge of the
    // viewport.
    if (markY_ >= 0) {
      // An arrowhead of 5 pixels at each end of a line across the width.
      const int y = markY_, r = width() - 1, d = 5;
      // One closed polygon gives both arrowheads and the line between them. With a width of 200
      // and y at 40, r is 199: the left head spans x 0 to 5, the line runs from 5 to 194, and the
      // right head ends at 199, both heads 35 to 45 high.
      const QPoint points[] = {{d, y},     {0, y - d}, {0, y + d}, {d, y},
                               {r - d, y}, {r, y + d}, {r, y - d}, {r - d, y}};
      painter.setPen(color);
      painter.setBrush(color);
      painter.drawPolygon(points, 8);
    }
  }

 private:
  const QRect &highlight_;
  const int &markY_;
};

// The tree's printer: after each label the view's printed extra text.
class ForgeTreePrinter : public kx::ui::CTreePrinter {
 public:
  ForgeTreePrinter(kx::qt::TreeView &tree, const ForgeView &view) : CTreePrinter(tree), view_(view) {}

 protected:
  void DrawDetails(QPainter &painter, kx::qt::TreeItem item, const QRect &textRect) override {
    const QString extra = QString::fromStdString(view_.PrintedExtra(view_.ItemOf(item)));
    if (extra.isEmpty()) return;
    const QFontMetrics metrics = painter.fontMetrics();
    // The extra text starts just after the label, with 2 pixels on either side of it: a text
    // rectangle starting at 100 and a label 60 wide give 164.
    const int left = textRect.left() + 2 + metrics.horizontalAdvance(Model()->Item(item)->text) + 2;
    painter.drawText(QRect(left, textRect.top(), metrics.horizontalAdvance(extra) + 8, textRect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, extra);
  }

 private:
  const ForgeView &view_;
};

// Drag data: source mode, kind, item, view and the writing process's stamp.
struct DragData {
  // The source decides how the other fields are read. A palette drag uses the kind alone, a tree
  // drag names an item in the editor whose id is in view, and a database drag hands item and view
  // on to the import function.
  int32_t source = 0;
  int32_t kind = 0;
  uint64_t item = 0;
  uint64_t view = 0;
  // Compared with ThisProcessStamp() before item and view are used, because ids from another
  // running instance mean nothing here.
  uint64_t stamp = 0;
};

// The layout is fixed at 32 bytes, little-endian: source at 0, kind at 4, item at 8, view at 16,
// stamp at 24. DecodeDrag reads the same offsets, so a new or resized field has to change both
// functions and the size check.
QByteArray EncodeDrag(const DragData &d) {
  QByteArray bytes(32, '\0');
  qToLittleEndian<int32_t>(d.source, bytes.data());
  qToLittleEndian<int32_t>(d.kind, bytes.data() + 4);
  qToLittleEndian<uint64_t>(d.item, bytes.data() + 8);
  qToLittleEndian<uint64_t>(d.view, bytes.data() + 16);
  qToLittleEndian<uint64_t>(d.stamp, bytes.data() + 24);
  return bytes;
}

// A missing format yields an empty array, so the size test covers both foreign data and data of
// the wrong length. The stamp is decoded but not judged here; DragOver and the event filter
// compare it.
std::optional<DragData> DecodeDrag(const QMimeData &data) {
  QByteArray bytes = data.data(QString::fromLatin1(kDragMimeType));
  if (bytes.size() != 32) return std::nullopt;
  DragData d;
  d.source = qFromLittleEndian<int32_t>(bytes.constData());
  d.kind = qFromLittleEndian<int32_t>(bytes.constData() + 4);
  d.item = qFromLittleEndian<uint64_t>(bytes.constData() + 8);
  d.view = qFromLittleEndian<uint64_t>(bytes.constData() + 16);
  d.stamp = qFromLittleEndian<uint64_t>(bytes.constData() + 24);
  return d;
}

}  // namespace

// The returned object has no parent, so the caller owns it until it passes it on, as the event
// filter does by giving it to a QDrag.
QMimeData *MakeDragMime(int source, int kind, uint64_t item, uint64_t view) {
  auto *data = new QMimeData;
  data->setData(QString::fromLatin1(kDragMimeType),
                EncodeDrag({source, kind, item, view, ThisProcessStamp()}));
  return data;
}

namespace {
// Null both when the view has no parent frame yet and when the outer frame is of another type, so
// callers test the result before reaching any bar.
CMainFrame *MainFrameOf(const ForgeView &view) {
  return view.GetParentFrame() != nullptr ? dynamic_cast<CMainFrame *>(view.GetParentFrame()->GetMDIFrame())
                                          : nullptr;
}
}  // namespace

// The spelling walk's reach into the windows: the checker, the tree's
// selection and the Additional Properties bar of the main frame.
class ForgeView::SpellHost : public SpellWalkHost {
 public:
  explicit SpellHost(ForgeView &view) : view_(view) {}

  // Without a main frame there is no session to ask for, and -1 is returned in its place.
  int16_t SpellContext() override { return MainFrameOf(view_) != nullptr ? SSCE_GetSid() : int16_t{-1}; }

  // The cursor starts at 0 on every call, so each check begins at the start of the text. The word
  // and the replacement found are dropped; the walk gets the result code alone.
  int16_t CheckText(int16_t context, const char *text) override {
    SSCE_S32 cursor = 0;
    char word[81], replacement[81];
    return SSCE_CheckString(context, text, &cursor, word, sizeof word, replacement, sizeof replacement);
  }

  bool SelectItem(ItemId item) override {
    // The bar shows the item's texts only once its selection has settled.
    const bool settled = view_.SelectedItem() == item && view_.selected_ == item &&
                         !view_.selectionTimer_->isActive();
    view_.SelectItem(item);
    // An item that was current already changes no selection: settle anyway.
    if (!settled && !view_.selectionTimer_->isActive()) view_.selectionTimer_->start();
    // False tells the walk to wait; it is then resumed at the end of
    // ForgeView::OnSelectionSettled, when the description bar has been refreshed.
    return settled;
  }

  bool ShowTextTab(int cursor) override {
    CMainFrame *frame = MainFrameOf(view_);
    forms::CDescriptionBar *bar = frame != nullptr ? frame->AdditionalBar() : nullptr;
    if (bar == nullptr) return false;
    // A hidden bar is brought up before its tab is activated, so that the user can see the text
    // being corrected.
    if (bar->isHidden()) frame->ShowControlBar(bar, true, false);
    // The edit is remembered for CorrectShownText, so ShowTextTab has to succeed first; a failed
    // activation leaves null here and the correction then returns 0.
    edit_ = bar->ActivateTab(cursor);
    return edit_ != nullptr;
  }

  int16_t CorrectShownText() override {
    CMainFrame *frame = MainFrameOf(view_);
    if (frame == nullptr || edit_ == nullptr) return 0;
    // The dialog call takes no edit of its own, so the edit is passed through this shared target.
    // It is set just for the length of the call and cleared afterwards, so that no later check
    // works on a stale widget.
    spelling::SetCheckTarget(edit_);
    const SSCE_S16 result = SSCE_CheckCtrlDlgTmplt(frame, frame);
    spelling::SetCheckTarget(nullptr);
    return result;
  }

 private:
  ForgeView &view_;
  // The bar owns the edit and may destroy it between the two calls; the guarded pointer then turns
  // null instead of dangling.
  QPointer<QWidget> edit_;
};

// Members are initialised in the order the class declares them, whatever the order written here,
// and marker_ is built on tree_'s viewport. The declaration of tree_ must therefore stay ahead of
// marker_.
ForgeView::ForgeView(QWidget *parent)
    : View(parent),
      model_(new kx::qt::TreeModel(this)),
      tree_(new kx::qt::TreeView(this)),
      selectionTimer_(new QTimer(this)),
      scrollTimer_(new QTimer(this)),
      marker_(new DropMarkerWidget(tree_->viewport(), markRect_, markY_)) {
  tree_->SetTreeModel(model_);
  tree_->SetImageLists(&ComponentImages());
  // Starting a running timer restarts it, so quick moves through the tree settle once. Changes at
  // 0, 30 and 60 ms lead to a single OnSelectionSettled at about 110 ms, and the forms in between
  // are not loaded.
  selectionTimer_->setSingleShot(true);
  selectionTimer_->setInterval(50);
  connect(selectionTimer_, &QTimer::timeout, this, [this] { OnSelectionSettled(); });
  connect(scrollTimer_, &QTimer::timeout, this, [this] { OnAutoScroll(); });
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    // While busy_ is set the rows are being rebuilt or deleted by the view itself. Those changes
    // of the current row are not the user's, so they must neither raise the question nor start the
    // timer.
    if (busy_) return;
    // Asked at once and not after the delay: the form still holds the component being left, since
    // ShowForm runs only when the selection settles.
    PromptApplyChanges(true);
    selectionTimer_->start();
  });
  // The component tree keeps each item's expanded state as the user left
  // it, so that a later change of the item (a rename) shows it the same.
  const auto keepExpanded = [this](const QModelIndex &index, bool expanded) {
    // Rows that go and come during a rebuild must not overwrite the states stored in the component
    // tree, because FinishMirror reads them to expand the rows again.
    if (!editor_ || busy_) return;
    const ItemId item = ItemOf(model_->ItemOf(index));
    if (item != kNoItem) editor_->Tree().SetExpanded(item, expanded);
  };
  connect(tree_, &QTreeView::expanded, this, [keepExpanded](const QModelIndex &index) { keepExpanded(index, true); });
  connect(tree_, &QTreeView::collapsed, this,
          [keepExpanded](const QModelIndex &index) { keepExpanded(index, false); });
  tree_->header()->hide();
  tree_->setRootIsDecorated(true);
  tree_->setAcceptDrops(true);
  tree_->viewport()->setAcceptDrops(true);
  // Mouse, drag and drop events of a scroll area arrive at its viewport, so eventFilter watches
  // that widget for them.
  tree_->viewport()->installEventFilter(this);
  // The menu key's context menu goes to the tree itself, not its viewport.
  tree_->installEventFilter(this);
  tree_->setContextMenuPolicy(Qt::DefaultContextMenu);
  SetContent(tree_);
  printer_ = std::make_unique<ForgeTreePrinter>(*tree_, *this);
  printer_->SetImageList(&ComponentImages());
  EnablePrintCommands();
  RegisterCommands();
}

// Node selection for the forms' list buttons, on this view's tree; the
// rest goes on to NEXT.
class ForgeView::SelectionDialogs : public forms::FormDialogs {
 public:
  static constexpr int kNodeSelectionButton = 1070;
  static constexpr int kEnterpriseButton = 1046;
  // The next link may be null; each forwarding method then answers false, as for a dialog the user
  // cancelled.
  SelectionDialogs(ForgeView &view, forms::FormDialogs *next) : view_(view), next_(next) {}
  // The node selection is this link's own: the list buttons (1070) of the
  // clause dialogs and a trap's ENTERPRISE button (1046) ask for it, as the
  // MANDATORY-GROUPS, INCLUDES and CREATION-REQUIRES "..." of the
  // conformance dialogs do.
  bool Has(int button) const override {
    return button == kNodeSelectionButton || button == kEnterpriseButton ||
           (next_ != nullptr && next_->Has(button));
  }
  bool SelectNodes(int mode, bool readOnly, const std::vector<std::string> &preselected, int smiVersion,
                   int *implied, std::vector<std::string> *chosen) override {
    // Cancelling, or having no editor, returns false and leaves both implied and chosen as they
    // were, so the caller can keep its old values.
    if (view_.Editor() == nullptr) return false;
    select::CIndexSelectionDlg dialog(view_.Editor()->Tree(), view_.SelectedItem(), readOnly, mode, &view_);
    // The implied option is offered for an index selection in an SMIv2 module alone; with SMIv1,
    // or in another mode, it stays hidden while the caller's value still passes through the
    // dialog.
    dialog.impliedShown = mode == select::kModeIndex && smiVersion == kSmiV2 ? 1 : 0;
    dialog.impliedValue = implied != nullptr ? *implied : 0;
    for (const std::string &name : preselected) dialog.AddSelectedItem(name.c_str());
    if (dialog.exec() != QDialog::Accepted) return false;
    *chosen = dialog.Names();
    if (implied != nullptr) *implied = dialog.impliedValue;
    return true;
  }
  bool EditSyntax(const CSyntax *syntax, bool readOnly, const std::string &typeName, int *position,
                  std::unique_ptr<CSyntax> *result, std::string *text) override {
    return next_ != nullptr && next_->EditSyntax(syntax, readOnly, typeName, position, result, text);
  }
  bool EditDefval(const CSyntax *syntax, bool readOnly, std::string *text, int *type, int *empty) override {
    return next_ != nullptr && next_->EditDefval(syntax, readOnly, text, type, empty);
  }
  bool EditRevisions(bool readOnly, CModuleIdentityComponent &component) override {
    return next_ != nullptr && next_->EditRevisions(readOnly, component);
  }
  bool EditCapabilityModules(bool readOnly, CAgentCapabilitiesComponent &component) override {
    return next_ != nullptr && next_->EditCapabilityModules(readOnly, component);
  }
  bool EditComplianceModules(bool readOnly, CModuleComplianceComponent &component) override {
    return next_ != nullptr && next_->EditComplianceModules(readOnly, component);
  }

 private:
  ForgeView &view_;
  forms::FormDialogs *next_;
};

ForgeView::~ForgeView() {
  // Both flags go first, so that anything the teardown sets off in the tree neither asks about
  // unsaved form data nor starts the selection timer.
  promptEnabled_ = false;
  busy_ = true;
  // The walk works on the editor's tree and on spellHost_, so it is dropped while both still
  // exist.
  spellWalk_.reset();
  // Pairs with AddObserver in OnInitialUpdate. Without it the tree could still report changes to a
  // view that is being destroyed.
  if (editor_) editor_->Tree().RemoveObserver(this);
}

void ForgeView::PromptApplyChanges(bool) {
  auto *frame = dynamic_cast<ForgeFrame *>(GetParentFrame());
  CMibFormBaseView *form = frame != nullptr ? frame->Form() : nullptr;
  // Nothing is asked when the form has no component. ItemRemoving relies on this: it empties the
  // form of a removed item, so its typed text raises no question later.
  if (!promptEnabled_ || form == nullptr || form->Component() == nullptr || !form->IsDirty()) return;
  ForgeQuestions *questions = Doc() != nullptr ? Doc()->Model().Questions() : nullptr;
  // The question waits for the user: no selection may settle meanwhile and
  // put another form in this one's place.
  const bool settling = selectionTimer_->isActive();
  selectionTimer_->stop();
  // The user may take a while to answer, and the form can be destroyed or emptied in the meantime.
  // The guarded pointer and the second test of Component() cover both cases.
  QPointer<CMibFormBaseView> asking(form);
  // With nobody to ask, the answer counts as No and the edits are discarded.
  int answer = questions != nullptr
                   ? questions->Ask(Question{"Apply data changes?", "Warning", QuestionIcon::kWarning,
                                             QuestionButtons::kYesNo})
                   : kAnswerNo;
  if (!asking.isNull() && asking->Component() != nullptr)
    asking->OnFormKey(answer == kAnswerYes ? forms::kFormKeyApply : forms::kFormKeyDiscard);
  // The delay starts over in full, and only if a settling was pending when the question came up.
  if (settling) selectionTimer_->start();
}

void ForgeView::OnSelectionSettled() {
  selectionTimer_->stop();
  // From here selected_ names the item whose form is shown. It can lag behind SelectedItem() by
  // the timer's delay, which is how SpellHost::SelectItem tells whether the bar is up to date.
  selected_ = SelectedItem();
  auto *frame = dynamic_cast<ForgeFrame *>(GetParentFrame());
  if (frame) frame->ShowForm(selected_);
  // A component just inserted (with "Smart Edit" on): its name is ready to
  // be typed over from the end of its name prefix.
  if (editor_) {
    size_t start = 0;
    // The pending focus is read and cleared in one go, even when it turns out to belong to another
    // item. Otherwise it could seize the keyboard at some later selection.
    const ItemId pending = editor_->PendingNameFocus(&start);
    editor_->ClearPendingNameFocus();
    auto *form = frame ? dynamic_cast<forms::CMibFormBaseView *>(frame->FormPane()) : nullptr;
    if (pending != kNoItem && pending == selected_ && form && form->NameEdit()) {
      QLineEdit *name = form->NameEdit();
      // The start is cut to the length of the name. For a six-letter name a start of 4 selects the
      // last two letters, while a start of 9 becomes 6 and just puts the cursor at the end.
      const int from = std::min(static_cast<int>(start), static_cast<int>(name->text().size()));
      name->setFocus(Qt::OtherFocusReason);
      name->setSelection(from, static_cast<int>(name->text().size()) - from);
    }
  }
  // The bars come after ShowForm and before the spelling walk: the walk corrects texts in the
  // description bar, so these must already belong to the settled item.
  RefreshPreviewBar();
  RefreshDescriptionBar();
  // A spelling stop waiting for its item: the bar now shows its texts.
  if (spellWalk_ && spellWalk_->Pending()) spellWalk_->OnSelectionSettled();
}

namespace {
forms::CDescriptionBar *DescriptionBarOf(const ForgeView &view) {
  auto *frame = view.GetParentFrame() != nullptr ? dynamic_cast<CMainFrame *>(view.GetParentFrame()->GetMDIFrame())
                                                  : nullptr;
  return frame != nullptr ? frame->AdditionalBar() : nullptr;
}
}  // namespace

void ForgeView::RefreshDescriptionBar() {
  forms::CDescriptionBar *bar = DescriptionBarOf(*this);
  if (bar == nullptr || !editor_) return;
  const ComponentTree &tree = editor_->Tree();
  const ItemId item = SelectedItem();
  const CComponentNode *component = tree.GetTreeItemComponent(item);
  // A shown revision equal to the next number means the current state; any other number means an
  // older one is on show, and the bar is told so.
  const bool older = tree.GetShownRevision() != tree.GetNextRevisionNumber();
  // For a component under revision control the bar shows its copy from the older revision. If
  // there is no such copy, the live component is shown instead.
  if (component != nullptr && component->GetRevisionNumber() != 0 && older)
    if (const CComponentNode *copy = tree.GetComponentAtRevision(component, false)) component = copy;
  if (component == nullptr) {
    // A folder or an empty selection has no texts: the tabs go, and so does the edited mark, so
    // nothing is left to apply to an item without a component.
    bar->SetTabs(0);
    bar->ClearEdited();
    return;
  }
  bar->ShowComponent(item, component, true, older);
}

// Sets aside what was typed in the bar so that PutBackBarTexts can restore it after something
// refreshes the bar in between. The two form a pair.
void ForgeView::KeepBarTexts() {
  forms::CDescriptionBar *bar = DescriptionBarOf(*this);
  if (bar == nullptr || !bar->IsEdited()) return;
  KeptBarTexts kept;
  for (int i = 0; i < forms::CDescriptionBar::kTabCount; ++i) {
    // Only tabs that are both shown and changed are kept; the bits in kept.modified say which
    // entries of texts are filled.
    if ((bar->GetTabMask() & forms::TabBit(i)) == 0 || !bar->IsTabModified(i)) continue;
    kept.modified |= forms::TabBit(i);
    (void)bar->GetTabText(i, &kept.texts[static_cast<size_t>(i)]);
  }
  bar->ClearEdited();
  // An earlier set is replaced only by one that holds something, so a call that finds no modified
  // tab does not wipe texts still waiting to be put back.
  if (kept.modified != 0) keptBar_ = std::move(kept);
}

void ForgeView::PutBackBarTexts() {
  // The refresh runs first: it sets the tabs for the current item, and the loop below compares the
  // kept tabs with that new mask.
  RefreshDescriptionBar();
  forms::CDescriptionBar *bar = DescriptionBarOf(*this);
  if (!keptBar_) return;
  // Taken out and reset before the bar is tested, so a kept set is used at most once and cannot
  // turn up later on another item. If tabs 0 and 2 were kept and the bar now shows 0 and 1, tab 0
  // gets its text back and the text of tab 2 is dropped.
  const KeptBarTexts kept = std::move(*keptBar_);
  keptBar_.reset();
  if (bar == nullptr) return;
  for (int i = 0; i < forms::CDescriptionBar::kTabCount; ++i)
    if ((kept.modified & forms::TabBit(i)) != 0 && (bar->GetTabMask() & forms::TabBit(i)) != 0)
      bar->PutBackEditedText(i, kept.texts[static_cast<size_t>(i)]);
}

const forms::BarTexts *ForgeView::Bar() const { return DescriptionBarOf(*this); }

forms::FormDialogs *ForgeView::Dialogs() {
  // The editor and the revisions are made in OnInitialUpdate; before that there is no chain to
  // build and callers must accept null.
  if (!editor_ || !revisions_) return nullptr;
  // The forms ask the first of a chain; each hands on what it does not
  // answer: AGENT-CAPABILITIES and MODULE-COMPLIANCE clauses, then SYNTAX
  // and DEFVAL (which the clause dialogs also reach through the chain), then
  // node selection, then the MODULE-IDENTITY's revisions.
  if (!formDialogs_) {
    // Built from the last link to the first, because each one takes a plain pointer to the next.
    // All of them stay members of the view, so those pointers hold as long as the chain is in use.
    selectionDialogs_ = std::make_unique<SelectionDialogs>(*this, revisions_.get());
    // The selected item is read afresh on every call of this function and not stored, so the
    // chain, which is built once, follows the selection.
    clauseDialogs_ = std::make_unique<clauses::ClauseFormDialogs>(
        [this] { return clauses::ClauseView{editor_.get(), SelectedItem()}; }, this, selectionDialogs_.get());
    formDialogs_ = std::make_unique<conformance::ConformanceFormDialogs>(&editor_->Tree(), clauseDialogs_.get(), this);
    // "More..." of the VARIATION and GROUP/OBJECT dialogs: the text dialog
    // with the DESCRIPTION tab alone.
    formDialogs_->editDescription = [this](bool readOnly, std::string *text) {
      clauses::CDescriptionDlg dialog(readOnly, 0x01, window());
      dialog.SetText(*text);
      // The caller's text is replaced only after the user accepts; cancelling leaves it as it was.
      if (dialog.DoModal() != QDialog::Accepted) return false;
      *text = dialog.GetText();
      return true;
    };
  }
  return formDialogs_.get();
}

void ForgeView::MarkDocumentModified() {
  if (Doc() != nullptr) Doc()->SetModifiedFlag(true);
  // The tree's own flag is meant for documents with revision records; without any, marking the
  // document is enough.
  if (editor_ && !editor_->Tree().RevisionRecords().empty()) editor_->Tree().SetModifiedAfterRevision(true);
}

void ForgeView::RepaintTree() {
  // An applied form may have saved an older revision's copy of its
  // component: its item takes the edited colour at once.
  if (revisions_) revisions_->RefreshColours();
  tree_->viewport()->repaint();
}

std::string ForgeView::DocumentPath() const {
  return Doc() != nullptr ? Doc()->GetPathName().toStdString() : std::string();
}

void ForgeView::SetDocumentTitle(const std::string &title) {
  if (Doc() == nullptr) return;
  Doc()->Model().SetTitle(title.c_str());
  Doc()->SetTitle(QString::fromStdString(title));
}

void ForgeView::RefreshPreviewBar() {
  auto *frame =
      GetParentFrame() != nullptr ? dynamic_cast<CMainFrame *>(GetParentFrame()->GetMDIFrame()) : nullptr;
  // Nothing is computed for a hidden preview bar, so this is cheap to call each time a selection
  // settles.
  if (frame == nullptr || frame->NodePreviewBar()->isHidden() || !editor_ || Doc() == nullptr) return;
  ItemId item = SelectedItem();
  (void)frame->NodePreviewBar()->ShowNodePreview(item, editor_->Tree().GetTreeItemComponent(item),
                                                 &Doc()->Model());
}

ForgeDocument *ForgeView::Doc() const {
  return dynamic_cast<ForgeDocument *>(GetDocument());
}

int ForgeView::GetSmiVersion() const {
  return editor_ ? editor_->Tree().GetSmiVersion() : kSmiNotSet;
}

// handles_ and items_ are each other's inverse and have to change together, as they do in
// InsertMirrored, Forget and the two mirror routines. An item with no row gives kTreeNone, for
// example while the mirror is held.
kx::qt::TreeItem ForgeView::HandleOf(ItemId item) const {
  auto it = handles_.find(item);
  return it == handles_.end() ? kx::qt::kTreeNone : it->second;
}

ItemId ForgeView::ItemOf(kx::qt::TreeItem handle) const {
  auto it = items_.find(handle);
  return it == items_.end() ? kNoItem : it->second;
}

// Reads the tree's current row at this moment, whereas selected_ holds the item that last settled.
ItemId ForgeView::SelectedItem() const {
  return ItemOf(tree_->CurrentItem());
}

// An item without a row is ignored, so callers may pass kNoItem. Making another row current fires
// currentChanged, which can raise the question about unsaved form data.
void ForgeView::SelectItem(ItemId item) {
  if (kx::qt::TreeItem handle = HandleOf(item); handle != kx::qt::kTreeNone) {
    tree_->SelectItem(handle);
    tree_->EnsureVisible(handle);
  }
}

std::string ForgeView::PrintedExtra(ItemId item) const {
  const CComponentNode *component = editor_ ? editor_->Tree().GetTreeItemComponent(item) : nullptr;
  if (component == nullptr || Doc() == nullptr) return {};
  const int kind = component->GetKind();
  // Folders print their label alone. The first comparison takes in each kind up to kKindTaFolder,
  // so it depends on the numeric order of the kinds.
  if (kind <= kKindTaFolder || kind == kKindInvalidFolder || kind == kKindInvalidTypeFolder ||
      kind == kKindUnlinkedFolder)
    return {};
  const ForgeOptions &options = Doc()->Model().Options();
  std::string extra;
  // A sub-identifier of -1 stands for none. With all three options on, a column numbered 3 of type
  // INTEGER that is defined here prints " (3) - INTEGER, Defined".
  if (options.printLastOid == 1 && component->GetSubId() != -1)
    extra += " (" + std::to_string(component->GetSubId()) + ")";
  bool syntax = false;
  if (options.printSyntax == 1 &&
      (kind == kKindScalar || kind == kKindColumn || kind == kKindTypeAssignment ||
       kind == kKindInvalidType || kind == kKindTextualConvention)) {
    std::vector<CSyntax *> syntaxes = SyntaxesOf(component);
    if (!syntaxes.empty() && syntaxes.front() != nullptr && syntaxes.front()->GetTypeName() != nullptr) {
      extra += std::string(" - ") + syntaxes.front()->GetTypeName();
      syntax = true;
    }
  }
  if (options.printImported == 1) {
    // The separator depends on whether a syntax name really was added, not on the option: a node
    // without one gives " (3) - Defined".
    extra += syntax ? ", " : " - ";
    const char *module = component->GetModuleName();
    extra += component->GetCreationType() == kCreationImported
                 ? std::string("Imported from ") + (module != nullptr ? module : "")
                 : std::string("Defined");
  }
  return extra;
}

void ForgeView::OnBeginPrinting(QPainter &, kx::qt::PrintInfo &) {
  printer_->BeginPrinting();
}

void ForgeView::OnPrepareDC(QPainter &painter, kx::qt::PrintInfo *info) {
  View::OnPrepareDC(painter, info);
  printer_->PrepareDC(painter, info);
}

void ForgeView::OnPrint(QPainter &painter, kx::qt::PrintInfo &info) {
  printer_->Print(painter, info);
}

void ForgeView::OnEndPrinting(QPainter &, kx::qt::PrintInfo &) {
  printer_->EndPrinting();
}

void ForgeView::OnInitialUpdate() {
  ForgeDocument *doc = Doc();
  if (doc == nullptr) return;
  if (!editor_) {
    // Made once and kept, so a repeated initial update registers no second observer; the
    // destructor removes this one.
    editor_ = std::make_unique<TreeEditor>(doc->Model());
    editor_->Tree().AddObserver(this);
  }
  MirrorTree();
  // ViewRevisions is created after the editor and the first mirror. InsertMirrored therefore tests
  // revisions_, which is still null while that first mirror runs.
  if (!revisions_) revisions_ = std::make_unique<ViewRevisions>(*this);
  View::OnInitialUpdate();
}

void ForgeView::OnUpdate(kx::docview::View *, LPARAM hint, QObject *) {
  if (!editor_) return;
  // A sliced fill has just shown the tree, coloured.
  if (hint != kHintTreeFilled) {
    MirrorTree();
    if (revisions_) revisions_->RefreshColours();
  }
  // The palette follows the version of the document being edited.
  auto *frame =
      GetParentFrame() != nullptr ? dynamic_cast<CMainFrame *>(GetParentFrame()->GetMDIFrame()) : nullptr;
  // The palette is refilled only for the hints that can bring another version, and only for SMIv1
  // or SMIv2; while no version is set it keeps what it shows.
  int version = GetSmiVersion();
  if ((hint == kHintSmiVersion || hint == kHintTreeFilled) && frame != nullptr &&
      (version == kSmiV1 || version == kSmiV2))
    frame->ComponentBar()->RefillPalette(version);
}

void ForgeView::HoldMirror() {
  // While this is set, insertions and changes reported by the tree are ignored. The old rows stay
  // until the first MirrorSlice clears them, and the last slice lifts the hold.
  mirrorHeld_ = true;
  mirrorStarted_ = false;
  mirrorNext_ = kNoItem;
  // Nothing settles on the items about to go.
  selectionTimer_->stop();
}

// Returns true when the whole tree is shown and false when another call is needed. Each call
// inserts at least one item if any is left, since sliceOver is asked only after an insertion: with
// five items and a sliceOver that is true at once, four calls return false and the fifth returns
// true.
bool ForgeView::MirrorSlice(const std::function<bool()> &sliceOver) {
  if (!editor_) return true;
  ComponentTree &tree = editor_->Tree();
  {
    // The rollback also runs on the early return, so between slices the view takes the user's
    // events as usual.
    QScopedValueRollback<bool> busy(busy_, true);
    // Each slice tells the tree control once: it shows no half-told part.
    kx::qt::TreeModel::BulkUpdate bulk(*model_);
    if (!mirrorStarted_) {
      mirrorStarted_ = true;
      model_->DeleteAllItems();
      handles_.clear();
      items_.clear();
      mirrorNext_ = tree.GetFirstChild(kNoItem);
    }
    while (mirrorNext_ != kNoItem) {
      InsertMirrored(mirrorNext_);
      // Preorder reaches a parent before its children and a sibling before the next one.
      // InsertMirrored needs this order, because it looks up the rows of both.
      mirrorNext_ = tree.GetNextTreeItemPreorder(mirrorNext_, false);
      if (mirrorNext_ != kNoItem && sliceOver()) return false;
    }
  }
  // Reached only after the block has ended, so busy_ and the bulk update are over before
  // FinishMirror expands rows and selects one; the selection then counts as a normal change.
  mirrorHeld_ = false;
  mirrorStarted_ = false;
  FinishMirror();
  return true;
}

// The same rebuild as MirrorSlice in one go. Every handle changes, so one kept from before the
// call is no longer good; items remain the lasting way to name a node.
void ForgeView::MirrorTree() {
  ComponentTree &tree = editor_->Tree();
  {
    QScopedValueRollback<bool> busy(busy_, true);
    kx::qt::TreeModel::BulkUpdate bulk(*model_);
    model_->DeleteAllItems();
    handles_.clear();
    items_.clear();
    for (ItemId at = tree.GetFirstChild(kNoItem); at != kNoItem; at = tree.GetNextTreeItemPreorder(at, false))
      InsertMirrored(at);
  }
  FinishMirror();
}

void ForgeView::FinishMirror() {
  ComponentTree &tree = editor_->Tree();
  // The main folders are opened in the component tree first, so the walk below expands them
  // together with the items stored as expanded.
  for (ItemId folder : {tree.GetRootItem(), tree.GetTrapFolder(), tree.GetTcFolder(), tree.GetTaFolder()})
    if (folder != kNoItem) tree.SetExpanded(folder, true);
  // Expanding waits until all the rows exist, since a row takes its children only after it has
  // been inserted itself.
  for (ItemId at = tree.GetFirstChild(kNoItem); at != kNoItem; at = tree.GetNextTreeItemPreorder(at, false))
    if (tree.IsExpanded(at)) tree_->Expand(HandleOf(at));
  if (tree_->CurrentItem() == kx::qt::kTreeNone) SelectItem(tree.GetFirstChild(kNoItem));
  // Started even when the current row did not change, because the form and the bars may still show
  // data from before the rebuild.
  selectionTimer_->start();
}

void ForgeView::ItemInserted(ItemId item) {
  // While held, the tree is shown afresh once it is built.
  if (!mirrorHeld_) InsertMirrored(item);
}

void ForgeView::InsertMirrored(ItemId item) {
  const ComponentTree &tree = editor_->Tree();
  ItemId parent = tree.GetParent(item);
  kx::qt::TreeItem parentHandle = parent == kNoItem ? kx::qt::kTreeRoot : HandleOf(parent);
  // A parent without a row means the item is not shown. As the item then gets no handle either,
  // its descendants are skipped in the same way.
  if (parentHandle == kx::qt::kTreeNone) return;
  ItemId previous = tree.GetPrevSibling(item);
  // The new row goes right after its previous sibling, or first when it has none, so the rows keep
  // the order of the component tree.
  kx::qt::TreeItem after = previous == kNoItem ? kx::qt::kTreeFirst : HandleOf(previous);
  kx::qt::TreeItemData data;
  data.text = QString::fromStdString(tree.GetText(item));
  data.image = tree.GetImage(item);
  data.selectedImage = tree.GetSelectedImage(item);
  data.overlay = tree.GetOverlay(item);
  // The colour of the revision shown comes with the item.
  if (revisions_)
    if (const std::optional<uint32_t> colour = revisions_->Control().ItemColour(item))
      data.textColor = QColor::fromRgb(*colour);
  kx::qt::TreeItem handle = model_->InsertItem(parentHandle, after, data);
  if (handle == kx::qt::kTreeNone) return;
  handles_[item] = handle;
  items_[handle] = item;
  // (The tree names its invalid folder only after the insertion.)
  if (const CComponentNode *c = tree.GetTreeItemComponent(item); c != nullptr && c->GetKind() == kKindInvalidFolder)
    ShowInvalidBalloon();
}

void ForgeView::ShowInvalidBalloon() {
  // Once per view, beside the folder, while the option asks for it.
  if (balloonShown_ || Doc() == nullptr || Doc()->Model().Options().showInconsistency == 0) return;
  // Set before the balloon is posted, so several insertions in one pass post a single balloon.
  balloonShown_ = true;
  // Waits for the event loop, because GetInvalidFolder does not yet know the folder during the
  // insertion. With the view as context, Qt drops the call if the view goes first, and the folder
  // is looked up again since it may have gone too.
  QTimer::singleShot(0, this, [this] {
    const ItemId folder = editor_ ? editor_->Tree().GetInvalidFolder() : kNoItem;
    const kx::qt::TreeItem handle = HandleOf(folder);
    if (handle == kx::qt::kTreeNone) return;
    tree_->EnsureVisible(handle);
    const QRect row = tree_->visualRect(model_->IndexOf(handle));
    auto *balloon = new forms::CBalloonDlg(this);
    // The balloon's left edge goes to the middle of the row and its height is centred on it. A row
    // starting at 40, 200 wide, with its centre at y 90, and a balloon 60 high give the viewport
    // point 140, 60 before mapping to the screen.
    balloon->move(tree_->viewport()->mapToGlobal(QPoint(row.left() + row.width() / 2, row.center().y())) -
                  QPoint(0, balloon->height() / 2));
    balloon->PostShow();
  });
}

// Drops the map entries of a whole subtree by walking the component tree, so it must run while the
// item is still part of it. In preorder a subtree is one unbroken run, and the first item outside
// ends the loop.
void ForgeView::Forget(ItemId item) {
  const ComponentTree &tree = editor_->Tree();
  for (ItemId at = item; at != kNoItem && tree.IsInSubtree(at, item);
       at = tree.GetNextTreeItemPreorder(at, false)) {
    auto it = handles_.find(at);
    if (it == handles_.end()) continue;
    items_.erase(it->second);
    handles_.erase(it);
  }
}

void ForgeView::ItemRemoving(ItemId item) {
  // Fetched before Forget erases the mapping; the row could not be found afterwards.
  kx::qt::TreeItem handle = HandleOf(item);
  // The spelling walk and the form are dealt with before the held test, because they refer to
  // items and components whether or not rows are being kept.
  if (spellWalk_) spellWalk_->Forget(item);
  // The form lets go of a component that leaves with its item, keeping what
  // was typed: a move hands it the moved item's component next, and a
  // removed item's text is asked about no more.
  if (auto *frame = dynamic_cast<ForgeFrame *>(GetParentFrame())) {
    CMibFormBaseView *form = frame->Form();
    // The form may show the removed item itself or something deeper inside it; both leave
    // together.
    if (form != nullptr && form->Component() != nullptr && form->Item() != kNoItem &&
        editor_->Tree().IsInSubtree(form->Item(), item))
      form->SetComponent(kNoItem, nullptr);
  }
  if (mirrorHeld_) return;
  Forget(item);
  // Deleting the current row makes Qt pick another, and busy_ keeps that from raising the question
  // in the middle of a removal. As the signal is swallowed, the timer is started by hand below so
  // that the new row still gets its form.
  QScopedValueRollback<bool> busy(busy_, true);
  if (handle != kx::qt::kTreeNone) model_->DeleteItem(handle);
  selectionTimer_->start();
}

void ForgeView::ItemChanged(ItemId item) {
  kx::qt::TreeItem handle = HandleOf(item);
  if (handle == kx::qt::kTreeNone || mirrorHeld_) return;
  const ComponentTree &tree = editor_->Tree();
  model_->SetText(handle, QString::fromStdString(tree.GetText(item)));
  model_->SetImages(handle, tree.GetImage(item), tree.GetSelectedImage(item));
  model_->SetOverlay(handle, tree.GetOverlay(item));
  // Expand is called only on a difference, so a rename does not send needless expand or collapse
  // signals back through keepExpanded.
  if (tree.IsExpanded(item) != tree_->IsExpanded(handle)) tree_->Expand(handle, tree.IsExpanded(item));
}

// Expand and Collapse, and whether some item of the selected subtree is
// collapsed (or expanded) with children.
void ForgeView::ExpandAll(ItemId item, bool expand) {
  ComponentTree &tree = editor_->Tree();
  for (ItemId at = item; at != kNoItem && tree.IsInSubtree(at, item);
       at = tree.GetNextTreeItemPreorder(at, false)) {
    // Leaves are passed over, so no expanded state is stored for an item that has nothing to show.
    if (!tree.HasChildren(at)) continue;
    tree.SetExpanded(at, expand);
    tree_->Expand(HandleOf(at), expand);
  }
  if (kx::qt::TreeItem handle = HandleOf(item)) tree_->EnsureVisible(handle);
}

bool ForgeView::CanExpandOrCollapse(bool expand) const {
  ItemId item = SelectedItem();
  if (!editor_ || item == kNoItem) return false;
  const ComponentTree &tree = editor_->Tree();
  for (ItemId at = item; at != kNoItem && tree.IsInSubtree(at, item);
       at = tree.GetNextTreeItemPreorder(at, false))
    if (tree.HasChildren(at) && tree_->IsExpanded(HandleOf(at)) != expand) return true;
  return false;
}

void ForgeView::CopyToClipboard(int operation) {
  // No record means the item cannot be taken, and the clipboard keeps its content. A cut removes
  // nothing here: the operation travels in the record, and Paste acts on it later.
  std::optional<CClipboardData> record = editor_->MakeRecord(SelectedItem(), operation);
  if (!record) return;
  auto *data = new QMimeData;
  std::vector<uint8_t> block = record->ToGlobalMemory();
  data->setData(
      QString::fromLatin1(kClipboardMimeType),
      QByteArray(reinterpret_cast<const char *>(block.data()), static_cast<qsizetype>(block.size())));
  // The clipboard takes ownership of the data object, so it is not deleted here.
  QApplication::clipboard()->setMimeData(data);
}

namespace {
std::optional<CClipboardData> ClipboardRecord() {
  const QMimeData *data = QApplication::clipboard()->mimeData();
  if (data == nullptr || !data->hasFormat(QString::fromLatin1(kClipboardMimeType))) return std::nullopt;
  // The span below only points into this array, so the array has to live until the record has been
  // built.
  QByteArray bytes = data->data(QString::fromLatin1(kClipboardMimeType));
  return CClipboardData::FromGlobalMemory(std::span<const uint8_t>(
      reinterpret_cast<const uint8_t *>(bytes.constData()), static_cast<size_t>(bytes.size())));
}
}  // namespace

bool ForgeView::CanPasteClipboard() {
  std::optional<CClipboardData> record = ClipboardRecord();
  return record && editor_ && editor_->CanPaste(*record, SelectedItem());
}

void ForgeView::PasteFromClipboard() {
  std::optional<CClipboardData> record = ClipboardRecord();
  if (!record) return;
  bool carried = false;
  ItemId item = editor_->Paste(*record, SelectedItem(), &carried);
  // Once the editor reports the record as carried, the clipboard is emptied and the document
  // marked as changed, so another paste needs a new cut or copy.
  if (carried) {
    QApplication::clipboard()->clear();
    if (Doc() != nullptr) Doc()->SetModifiedFlag(true);
  }
  if (item != kNoItem) SelectItem(item);
}

// The update handlers hold the conditions for each command, asking the editing rules about the
// item selected at that moment; the action itself is a separate handler. A new command here
// normally needs both.
void ForgeView::RegisterCommands() {
  auto hasEditor = [this] { return editor_ != nullptr; };
  OnCommand(ID_EDIT_COPY, [this] { CopyToClipboard(CClipboardData::kOperationCopy); });
  OnUpdateCommand(ID_EDIT_COPY, [this, hasEditor](kx::qt::CommandUi &ui) {
    ui.Enable(hasEditor() && editor_->CanCopy(SelectedItem()));
  });
  OnCommand(ID_EDIT_CUT, [this] { CopyToClipboard(CClipboardData::kOperationCut); });
  OnUpdateCommand(ID_EDIT_CUT, [this, hasEditor](kx::qt::CommandUi &ui) {
    ui.Enable(hasEditor() && editor_->CanCut(SelectedItem()));
  });
  OnCommand(ID_EDIT_PASTE, [this] { PasteFromClipboard(); });
  OnUpdateCommand(ID_EDIT_PASTE, [this](kx::qt::CommandUi &ui) { ui.Enable(CanPasteClipboard()); });
  OnCommand(ID_REMOVE, [this] {
    ItemId item = SelectedItem();
    // The item to select next is chosen before the removal, while its neighbours can still be
    // found. Of the children A, B and C, removing B selects A, and removing A selects the parent.
    ItemId next = editor_->Tree().GetPrevSibling(item);
    if (next == kNoItem) next = editor_->Tree().GetParent(item);
    if (editor_->RemoveItem(item)) {
      if (Doc() != nullptr) Doc()->SetModifiedFlag(true);
      SelectItem(next);
    }
  });
  OnUpdateCommand(ID_REMOVE, [this, hasEditor](kx::qt::CommandUi &ui) {
    ui.Enable(hasEditor() && editor_->CanRemove(SelectedItem()));
  });
  // Export Preview: the module's SMI text in the source preview dialog,
  // written with the preferences, after the check when "Perform check" is 1.
  OnCommand(ID_EXPORT_PREVIEW, [this] {
    if (Doc() == nullptr || !editor_) return;
    ForgeDocument &doc = *Doc();
    // The options are fetched from the frame before ExportPreview reads them, so the preview
    // follows the current preferences.
    TakeFrameOptions(doc);
    std::string text;
    // A result of 0 ends the command without opening the preview.
    if (ExportPreview(doc.Model(), doc.Model().Options(), &text, [&doc] { return CheckBeforeGeneration(doc); }) == 0)
      return;
    const CComponentNode *root = editor_->Tree().GetRootComponent();
    const char *module = root != nullptr ? root->GetModuleName() : nullptr;
    views::CSourceDlg dialog(text, QString::fromUtf8(module != nullptr ? module : ""), this);
    (void)dialog.DoModal();
  });
  OnUpdateCommand(ID_EXPORT_PREVIEW, [this, hasEditor](kx::qt::CommandUi &ui) {
    ui.Enable(hasEditor() && Doc() != nullptr && Doc()->Model().IsCommandEnabled(kCommandExportPreview));
  });
  OnCommand(ID_EXPAND, [this] { ExpandAll(SelectedItem(), true); });
  OnUpdateCommand(ID_EXPAND, [this](kx::qt::CommandUi &ui) { ui.Enable(CanExpandOrCollapse(true)); });
  OnCommand(ID_COLLAPSE, [this] {
    // Collapse folds the selected item alone, so items below it keep their own state and look the
    // same when it is opened again. Expand, in contrast, opens the whole subtree.
    ItemId item = SelectedItem();
    editor_->Tree().SetExpanded(item, false);
    tree_->Expand(HandleOf(item), false);
  });
  OnUpdateCommand(ID_COLLAPSE, [this](kx::qt::CommandUi &ui) { ui.Enable(CanExpandOrCollapse(false)); });
  OnCommand(ID_RENUMBER_CHILD, [this] {
    ItemId item = SelectedItem();
    if (!editor_->CanRenumberChildren(item)) return;
    dialogs::CRenumberChildDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted) return;
    editor_->RenumberChildren(item, dialog.Start(), dialog.Step(), dialog.RenumberAll() != 0);
    if (Doc() != nullptr) Doc()->SetModifiedFlag(true);
  });
  OnUpdateCommand(ID_RENUMBER_CHILD, [this, hasEditor](kx::qt::CommandUi &ui) {
    ui.Enable(hasEditor() && editor_->CanRenumberChildren(SelectedItem()));
  });
  RegisterViewWizardCommands(*this);
  RegisterFindAndTableCommands(*this);
}

void ForgeView::ShowReportItems(ItemId item, ItemId related) {
  ClearHighlight();
  QItemSelectionModel *selection = tree_->selectionModel();
  if (const kx::qt::TreeItem handle = HandleOf(item); handle != kx::qt::kTreeNone) {
    tree_->EnsureVisible(handle);
    // Selecting the row that is already current changes nothing by way of SelectItem, so it is
    // added to the selection directly.
    if (tree_->CurrentItem() == handle)
      selection->select(model_->IndexOf(handle), QItemSelectionModel::Select);
    else
      SelectItem(item);
  }
  if (const kx::qt::TreeItem handle = HandleOf(related); handle != kx::qt::kTreeNone) {
    tree_->EnsureVisible(handle);
    // Added after the first item, because making a row current replaces the selection and would
    // drop this one.
    selection->select(model_->IndexOf(handle), QItemSelectionModel::Select);
  }
  tree_->setFocus(Qt::OtherFocusReason);
  // Set last, after ClearHighlight has reset it; the next left click in the tree sees it and
  // reduces the selection to the current row.
  highlight_ = true;
}

std::vector<ItemId> ForgeView::HighlightedItems() const {
  std::vector<ItemId> items;
  for (const QModelIndex &index : tree_->selectionModel()->selectedIndexes())
    if (const ItemId item = ItemOf(model_->ItemOf(index)); item != kNoItem) items.push_back(item);
  return items;
}

void ForgeView::ClearHighlight() {
  highlight_ = false;
  // Only the current item keeps its selection.
  QItemSelectionModel *selection = tree_->selectionModel();
  const QModelIndex current = tree_->currentIndex();
  if (current.isValid())
    selection->select(current, QItemSelectionModel::ClearAndSelect);
  else
    selection->clearSelection();
}

void ForgeView::OnSpellCheckAll() {
  if (!editor_) return;
  // Host and walk are made on first use and then kept. The walk holds references to both the host
  // and the tree, so they must outlive it.
  if (!spellHost_) spellHost_ = std::make_unique<SpellHost>(*this);
  if (!spellWalk_) spellWalk_ = std::make_unique<SpellWalk>(editor_->Tree(), *spellHost_);
  spellWalk_->Start();
}

QMenu *ForgeView::BuildContextMenu(QWidget *parent) {
  auto *menu = new QMenu(parent);
  auto *frame = GetParentFrame() != nullptr ? GetParentFrame()->GetMDIFrame() : nullptr;
  // Without an outer frame no commands can be attached, and the caller gets an empty menu rather
  // than null.
  if (frame == nullptr) return menu;
  const CComponentNode *component = editor_ ? editor_->Tree().GetTreeItemComponent(SelectedItem()) : nullptr;
  // A range test, so it depends on the table kinds lying next to each other in the order of the
  // kinds, from kKindTable to kKindColumn.
  bool tablePart =
      component != nullptr && component->GetKind() >= kKindTable && component->GetKind() <= kKindColumn;
  menu->addAction(frame->CreateAction(ID_EDIT_CUT, QStringLiteral("Cu&t\tCtrl+X"), menu));
  menu->addAction(frame->CreateAction(ID_EDIT_COPY, QStringLiteral("&Copy\tCtrl+C"), menu));
  menu->addAction(frame->CreateAction(ID_EDIT_PASTE, QStringLiteral("&Paste\tCtrl+V"), menu));
  menu->addAction(frame->CreateAction(ID_REMOVE, QStringLiteral("&Remove\tCtrl+Del"), menu));
  menu->addSeparator();
  menu->addAction(frame->CreateAction(ID_EXPAND, QStringLiteral("E&xpand"), menu));
  menu->addAction(frame->CreateAction(ID_COLLAPSE, QStringLiteral("Co&llapse"), menu));
  menu->addSeparator();
  menu->addAction(frame->CreateAction(kx::docview::ID_EDIT_FIND, QStringLiteral("&Find...\tCtrl+F"), menu));
  menu->addAction(frame->CreateAction(ID_FIND_NEXT, QStringLiteral("Find &Next\tF3"), menu));
  menu->addSeparator();
  menu->addAction(frame->CreateAction(ID_RENUMBER_CHILD, QStringLiteral("R&enumber Child..."), menu));
  menu->addAction(frame->CreateAction(ID_CONSISTENCY_WIZARD_POPUP, QStringLiteral("&SMI Consistency Wizard..."), menu));
  QAction *table = frame->CreateAction(ID_EDIT_TABLE, QStringLiteral("Edit T&able"), menu);
  // The label changes only for a component outside a table; with no component selected it stays
  // "Edit Table".
  if (component != nullptr && !tablePart) table->setText(QStringLiteral("Add Table"));
  menu->addAction(table);
  // Run when the menu is complete, so that the new actions are there to be updated before it is
  // shown.
  frame->UpdateCommands();
  return menu;
}

int ForgeView::PositionMode(const QPoint &point, ItemId *target) const {
  QModelIndex index = tree_->indexAt(point);
  *target = ItemOf(model_->ItemOf(index));
  if (!index.isValid() || *target == kNoItem) return kDropNone;
  QRect rect = tree_->visualRect(index);
  // The top and bottom quarters of a row mean before and after, the middle means into. For a row
  // from y 40 with height 20, 40 to 44 is the upper edge, 45 to 54 is into and 55 to 59 is the
  // lower edge; the + 1 is there because bottom() is the last pixel inside.
  int quarter = rect.height() / 4;
  if (point.y() < rect.top() + quarter) return kDropUpperEdge;
  if (point.y() >= rect.bottom() + 1 - quarter) return kDropLowerEdge;
  return kDropInto;
}

QMimeData *ForgeView::MakeDragData(ItemId item) const {
  // An older revision on show is read-only.
  if (!editor_ || !editor_->CanDrag(item) || (revisions_ && !revisions_->Control().ShowsCurrentState()))
    return nullptr;
  return MakeDragMime(kFromForgeTree, editor_->Tree().GetTreeItemComponent(item)->GetKind(), item,
                      editor_->ViewId());
}

// Judges a drag without changing anything, so it can run on every move and again at the drop.
// IgnoreAction stands for every kind of refusal; DropRefusal finds the words for it.
Qt::DropAction ForgeView::DragOver(const QMimeData &data, const QPoint &point, Qt::KeyboardModifiers keys) {
  std::optional<DragData> drag = DecodeDrag(data);
  if (!drag || !editor_ || drag->stamp != ThisProcessStamp()) return Qt::IgnoreAction;
  if (revisions_ && !revisions_->Control().ShowsCurrentState()) return Qt::IgnoreAction;
  ItemId target = kNoItem;
  int mode = PositionMode(point, &target);
  TreeEditor *source = drag->source == kFromForgeTree ? TreeEditor::FromViewId(drag->view) : nullptr;
  // The source view may have been closed, or its item removed, since the drag began; the ids are
  // looked up again on each call for that reason.
  if (drag->source == kFromForgeTree && (source == nullptr || !source->Tree().Exists(drag->item)))
    return Qt::IgnoreAction;
  int effect = editor_->DragOverEffect(drag->source, drag->kind, source, drag->item, target, mode,
                                       keys.testFlag(Qt::ControlModifier));
  return effect == kEffectMove ? Qt::MoveAction : effect == kEffectCopy ? Qt::CopyAction : Qt::IgnoreAction;
}

bool ForgeView::Drop(const QMimeData &data, const QPoint &point, Qt::KeyboardModifiers keys) {
  // The same test as during the drag is repeated for the final spot. As it fails on data that
  // cannot be decoded, drag is known to hold a value below.
  Qt::DropAction action = DragOver(data, point, keys);
  if (action == Qt::IgnoreAction) return false;
  std::optional<DragData> drag = DecodeDrag(data);
  ItemId target = kNoItem;
  int mode = PositionMode(point, &target);
  ItemId item = kNoItem;
  if (drag->source == kFromPalette) {
    item = editor_->DropPaletteKind(drag->kind, target, mode);
  } else if (drag->source == kFromDatabase && TreeEditor::GetDatabaseImport()) {
    item = TreeEditor::GetDatabaseImport()(*editor_, drag->view, drag->item, target);
  } else if (drag->source == kFromForgeTree && target != drag->item) {
    TreeEditor *source = TreeEditor::FromViewId(drag->view);
    // The form's place inside the dragged subtree, as child positions.
    auto *frame = dynamic_cast<ForgeFrame *>(GetParentFrame());
    CMibFormBaseView *form = frame != nullptr ? frame->Form() : nullptr;
    std::vector<int> formPath;
    // Recorded before the drop, because a move destroys the old items. It matters only when the
    // drag stays within this document and the form shows something in the dragged subtree.
    const bool formInside = source == editor_.get() && form != nullptr && form->Component() != nullptr &&
                            PathBelow(drag->item, form->Item(), &formPath);
    item = editor_->DropTreeItems(*source, drag->item, target, mode,
                                  action == Qt::MoveAction ? kEffectMove : kEffectCopy);
    // A move replaces the items and components of the subtree: the form
    // follows its item to the new place and keeps what was typed into it.
    if (item != kNoItem && formInside && !editor_->Tree().Exists(drag->item)) {
      const ItemId moved = FollowPath(item, formPath);
      if (CComponentNode *component = editor_->Tree().GetTreeItemComponent(moved))
        form->SetComponent(moved, component);
    }
  }
  if (item == kNoItem) return false;
  if (Doc() != nullptr) Doc()->SetModifiedFlag(true);
  // The new item is selected after the form has been moved to it, once the tree has its final
  // shape.
  SelectItem(item);
  return true;
}

// Climbs from item to top, noting each position among its siblings. If item is the first child of
// top's second child, the climb collects 0 and 1, and the reversed path is 1, 0. When item is top
// itself the path is empty and the answer is true; after false the path holds leftovers and must
// not be used.
bool ForgeView::PathBelow(ItemId top, ItemId item, std::vector<int> *path) const {
  const ComponentTree &tree = editor_->Tree();
  path->clear();
  for (ItemId at = item; at != kNoItem; at = tree.GetParent(at)) {
    if (at == top) {
      std::reverse(path->begin(), path->end());
      return true;
    }
    int index = 0;
    for (ItemId sibling = tree.GetPrevSibling(at); sibling != kNoItem; sibling = tree.GetPrevSibling(sibling))
      ++index;
    path->push_back(index);
  }
  return false;
}

// The reverse of PathBelow: an empty path returns top itself, and a position that does not exist
// gives kNoItem. The result fits only if the new subtree has the same shape as the old one.
ItemId ForgeView::FollowPath(ItemId top, const std::vector<int> &path) const {
  const ComponentTree &tree = editor_->Tree();
  ItemId at = top;
  for (int index : path) {
    at = tree.GetFirstChild(at);
    for (int i = 0; i < index && at != kNoItem; ++i) at = tree.GetNextSibling(at);
    if (at == kNoItem) return kNoItem;
  }
  return at;
}

QPixmap ForgeView::DragImage(ItemId item, const QPoint &pressPoint, QPoint *hotSpot) const {
  const QModelIndex index = model_->IndexOf(HandleOf(item));
  QRect rect = tree_->visualRect(index);
  // A row that is not laid out, for example under a collapsed parent, has no picture; the drag
  // then goes on without one.
  if (!index.isValid() || rect.isEmpty()) return {};
  // The image and the label, not the empty rest of the row.
  const int label = tree_->fontMetrics().horizontalAdvance(index.data(Qt::DisplayRole).toString());
  // With images 16 wide and a label of 70 the picture is 98 wide, even if the row fills 300; a
  // narrower row keeps its own width.
  rect.setWidth(std::min(rect.width(), ComponentImages().Width() + label + 12));
  // Keeps the picture under the pointer as it was gripped: a press at 50, 48 on a row starting at
  // 20, 40 gives the hot spot 30, 8.
  if (hotSpot != nullptr) *hotSpot = pressPoint - rect.topLeft();
  return tree_->viewport()->grab(rect);
}

int ForgeView::AutoScrollSpot(const QPoint &point, kx::qt::TreeItem *item) const {
  constexpr int kEdgeBand = 10;
  *item = model_->ItemOf(tree_->indexAt(point));
  // Returns 1 for the top band, 2 for the bottom band, 3 for a collapsed item with children and 0
  // otherwise. The bands win over the item: in a viewport 300 high, y 0 to 9 gives 1 and 290 to
  // 299 gives 2.
  if (point.y() < kEdgeBand) return 1;
  if (point.y() >= tree_->viewport()->height() - kEdgeBand) return 2;
  if (*item != kx::qt::kTreeNone && model_->FirstChild(*item) != kx::qt::kTreeNone &&
      !tree_->IsExpanded(*item))
    return 3;
  return 0;
}

// Drag events come as the pointer moves: a drag that stays on the same
// spot (an edge band, or the same collapsed item) keeps the timer running;
// leaving it stops the timer.
void ForgeView::TrackAutoScroll(const QPoint &point) {
  kx::qt::TreeItem item = kx::qt::kTreeNone;
  const int spot = AutoScrollSpot(point, &item);
  // Stored even when the spot is unchanged, since OnAutoScroll looks up the spot again from the
  // latest point.
  dragPoint_ = point;
  if (spot == scrollSpot_ && (spot != 3 || item == scrollItem_)) return;
  // StopAutoScroll clears the spot and the item, so the new values have to be stored after it.
  StopAutoScroll();
  scrollSpot_ = spot;
  scrollItem_ = item;
  // The first action waits 500 ms, so that crossing an item or an edge does nothing; OnAutoScroll
  // then shortens the interval to 200.
  if (spot != 0) scrollTimer_->start(500);
}

void ForgeView::ShowDropMarker(const QPoint &point, bool allowed) {
  ItemId target = kNoItem;
  const int mode = allowed ? PositionMode(point, &target) : kDropNone;
  const QRect row = mode != kDropNone ? tree_->visualRect(model_->IndexOf(HandleOf(target))) : QRect();
  // Row highlight and insert line exclude each other. Both fields must be set before update(),
  // because the marker reads them through its references when it paints.
  markRect_ = mode == kDropInto ? row : QRect();
  // For a row from 40 to 59 the upper edge marks y 40 and the lower edge y 60, which is also the
  // top of the row that follows.
  markY_ = mode == kDropUpperEdge ? row.top() : mode == kDropLowerEdge ? row.bottom() + 1 : -1;
  if (mode == kDropNone) {
    HideDropMarker();
    return;
  }
  // The marker is a child of the viewport and does not follow its size, so it is fitted again each
  // time it is shown.
  marker_->setGeometry(tree_->viewport()->rect());
  marker_->show();
  marker_->raise();
  marker_->update();
}

// Meant for a spot DragOver has already refused. An empty string means there is no reason to show,
// for example when the dragged item no longer exists.
std::string ForgeView::DropRefusal(int source, int kind, uint64_t item, uint64_t view, const QPoint &point) const {
  if (!editor_) return std::string();
  if (revisions_ && !revisions_->Control().ShowsCurrentState())
    return "An older revision is shown: it cannot be changed.";
  ItemId target = kNoItem;
  const int mode = PositionMode(point, &target);
  if (source == kFromForgeTree) {
    TreeEditor *from = TreeEditor::FromViewId(view);
    if (from == nullptr || !from->Tree().Exists(item)) return std::string();
    // Within its own document a locked item can be copied (Ctrl) but not moved.
    if (from == editor_.get() && editor_->DropRefusal(source, kind, target, mode).empty())
      return "An item under revision control cannot be moved; hold Ctrl to copy it.";
  }
  return editor_->DropRefusal(source, kind, target, mode);
}

// The status bar says why the spot under a drag refuses it, and goes back
// to its idle text when the spot takes it or the drag ends.
void ForgeView::ShowDropRefusal(const std::string &reason) {
  // An empty reason is sent once, to clear a refusal that is showing. Without this test every
  // permitted move would wipe other status text.
  if (reason.empty() && !refusalShown_) return;
  refusalShown_ = !reason.empty();
  CMainFrame *frame =
      GetParentFrame() != nullptr ? dynamic_cast<CMainFrame *>(GetParentFrame()->GetMDIFrame()) : nullptr;
  if (frame == nullptr) return;
  QStatusTipEvent tip(QString::fromStdString(reason));
  // sendEvent delivers at once and takes no ownership, which is why the event can live on the
  // stack.
  QApplication::sendEvent(frame, &tip);
}

void ForgeView::HideDropMarker() {
  markRect_ = QRect();
  markY_ = -1;
  marker_->hide();
}

void ForgeView::StopAutoScroll() {
  scrollTimer_->stop();
  scrollSpot_ = 0;
  scrollItem_ = kx::qt::kTreeNone;
}

void ForgeView::OnAutoScroll() {
  scrollTimer_->setInterval(200);
  kx::qt::TreeItem item = kx::qt::kTreeNone;
  const int spot = AutoScrollSpot(dragPoint_, &item);
  bool scrolled = false;
  if (spot == 1 || spot == 2) {
    // The row at the top of the viewport is compared before and after the step; if it is the same,
    // the tree has reached its end.
    const QModelIndex first = tree_->indexAt(QPoint(0, 0));
    tree_->verticalScrollBar()->triggerAction(spot == 1 ? QAbstractSlider::SliderSingleStepSub
                                                        : QAbstractSlider::SliderSingleStepAdd);
    scrolled = tree_->indexAt(QPoint(0, 0)) != first;
    if (!scrolled) scrollTimer_->stop();
  }
  if (scrolled) return;
  // Reached over a collapsed item, and also in an edge band once the tree can scroll no further,
  // so an item lying at the very edge can still be opened.
  if (item != kx::qt::kTreeNone && model_->FirstChild(item) != kx::qt::kTreeNone &&
      !tree_->IsExpanded(item)) {
    const ItemId expanded = ItemOf(item);
    // The state is stored in the component tree as well, so the item stays open when the rows are
    // built again.
    if (editor_ && expanded != kNoItem) editor_->Tree().SetExpanded(expanded, true);
    tree_->Expand(item);
  }
  if (spot == 3 || !scrolled) StopAutoScroll();
}

bool ForgeView::eventFilter(QObject *watched, QEvent *event) {
  if (watched == tree_ && event->type() == QEvent::ContextMenu) {
    // From the keyboard: the menu of the selected item, shown under it.
    QRect place = tree_->visualRect(tree_->currentIndex());
    // The selected row may have no visible place, for instance when nothing is current; the
    // position carried by the event is used then.
    QPoint at = place.isValid() ? tree_->viewport()->mapToGlobal(place.bottomLeft())
                                : static_cast<QContextMenuEvent *>(event)->globalPos();
    QMenu *menu = BuildContextMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
    return true;
  }
  // The filter sits on two objects; apart from the menu event above, events of the tree itself go
  // to the base class.
  if (watched != tree_->viewport()) return View::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto *drag = static_cast<QDragMoveEvent *>(event);
      std::optional<DragData> decoded = DecodeDrag(*drag->mimeData());
      if (decoded) TrackAutoScroll(drag->position().toPoint());
      Qt::DropAction action = DragOver(*drag->mimeData(), drag->position().toPoint(), drag->modifiers());
      ShowDropMarker(drag->position().toPoint(), action != Qt::IgnoreAction);
      const bool ours = decoded && decoded->stamp == ThisProcessStamp();
      // A reason is shown for drags of this program alone. For anything else, and for a permitted
      // spot, the empty text clears an earlier refusal.
      ShowDropRefusal(action == Qt::IgnoreAction && ours
                          ? DropRefusal(decoded->source, decoded->kind, decoded->item, decoded->view,
                                        drag->position().toPoint())
                          : std::string());
      if (event->type() == QEvent::DragEnter && ours) {
        // A drag of this program is taken in wherever it enters: a refused
        // enter would end the moves over the tree, so a component entering
        // over a place it cannot go could never reach the place it can.
        // Each move then answers for its own spot.
        drag->setDropAction(action == Qt::IgnoreAction ? Qt::CopyAction : action);
        drag->accept();
      } else if (action == Qt::IgnoreAction) {
        drag->ignore();
      } else {
        drag->setDropAction(action);
        drag->accept();
      }
      // The event ends here, so the tree view's own drop handling does not answer it a second
      // time.
      return true;
    }
    case QEvent::DragLeave:
      StopAutoScroll();
      HideDropMarker();
      ShowDropRefusal(std::string());
      break;
    case QEvent::Drop: {
      StopAutoScroll();
      HideDropMarker();
      ShowDropRefusal(std::string());
      auto *drop = static_cast<QDropEvent *>(event);
      // Worked out before Drop, which changes the tree: after a move the dragged item no longer
      // exists and the same question would be refused.
      Qt::DropAction action = DragOver(*drop->mimeData(), drop->position().toPoint(), drop->modifiers());
      if (Drop(*drop->mimeData(), drop->position().toPoint(), drop->modifiers())) {
        // The view carried out a move itself: the source must not delete.
        drop->setDropAction(action == Qt::MoveAction ? Qt::CopyAction : action);
        drop->accept();
      } else {
        drop->ignore();
      }
      return true;
    }
    case QEvent::MouseButtonPress: {
      auto *mouse = static_cast<QMouseEvent *>(event);
      // A left press only prepares a drag. The event goes on to the tree, which selects the row as
      // usual.
      pressed_ = mouse->button() == Qt::LeftButton;
      if (pressed_ && highlight_) ClearHighlight();
      pressPoint_ = mouse->position().toPoint();
      break;
    }
    case QEvent::MouseMove: {
      auto *mouse = static_cast<QMouseEvent *>(event);
      // A small shake during a click starts no drag. With a start distance of 10, a press at 50,
      // 40 and a move to 54, 45 adds up to 9 and is ignored, while 56, 45 adds up to 11 and starts
      // one.
      if (!pressed_ ||
          (mouse->position().toPoint() - pressPoint_).manhattanLength() < QApplication::startDragDistance())
        break;
      // Cleared before the drag runs, because exec returns only when the drag is over and the
      // button release may not reach this filter.
      pressed_ = false;
      // The item under the press is dragged, not the one the pointer has reached by now.
      ItemId item = ItemOf(model_->ItemOf(tree_->indexAt(pressPoint_)));
      if (QMimeData *data = MakeDragData(item)) {
        auto *drag = new QDrag(tree_);
        drag->setMimeData(data);
        QPoint hotSpot;
        QPixmap image = DragImage(item, pressPoint_, &hotSpot);
        if (!image.isNull()) {
          drag->setPixmap(image);
          drag->setHotSpot(hotSpot);
        }
        // The outcome needs no follow-up here: a move is completed by the view that receives the
        // drop, which reports it as a copy.
        drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
        return true;
      }
      break;
    }
    case QEvent::MouseButtonRelease:
      pressed_ = false;
      break;
    case QEvent::ContextMenu: {
      auto *menuEvent = static_cast<QContextMenuEvent *>(event);
      if (menuEvent->reason() == QContextMenuEvent::Mouse) {
        kx::qt::TreeItem handle = model_->ItemOf(tree_->indexAt(menuEvent->pos()));
        // The menu's commands work on the selected item, so the row under the pointer is selected
        // before the menu is built and its states are updated.
        if (handle != kx::qt::kTreeNone) tree_->SelectItem(handle);
      }
      QMenu *menu = BuildContextMenu(this);
      // popup returns at once while the menu stays open, so the menu deletes itself when it
      // closes.
      menu->setAttribute(Qt::WA_DeleteOnClose);
      menu->popup(menuEvent->globalPos());
      return true;
    }
    default:
      break;
  }
  return View::eventFilter(watched, event);
}

}  // namespace forge::shell
