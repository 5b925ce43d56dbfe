// The Components palette and its bar.
#include "forgeshell/ComponentPalette.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMimeData>

#include "forgemodel/ClipboardData.h"
#include "forgemodel/ComponentKinds.h"
#include "forgeshell/ForgeCommands.h"
#include "forgeshell/ForgeImages.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/MdiFrame.h"
#include "kxqt/ImageList.h"
#include "kxui/FlatTabCtrl.h"

namespace forge::shell {

// Offers the component kinds of an SMI version in a drag-only list and hands the selected kind on
// by clipboard or by drag. FillComponentList stores a kind number in each entry, and SelectedKind
// reads it back for copying, dragging, the pop-up menu and the enabling of Copy. What leaves the
// palette names a kind and no existing tree item, so its item number is 0. CComponentBar holds the
// list on a tab and routes the Copy command to it.
QMimeData *MakeDragMime(int source, int kind, uint64_t item, uint64_t view);

namespace {

// The image is an index into the shared component images, unrelated to the entry's place in the
// table: TRAP-TYPE is the sixth SMIv1 entry but uses image 26.
struct Entry {
  const char *text;
  int kind;
  int image;
};

constexpr Entry kSmiV1Entries[] = {
    {"OBJECT IDENTIFIER", kKindOidNode, 0},       {"OBJECT-TYPE (Scalar)", kKindScalar, 4},
    {"OBJECT-TYPE (Table)", kKindTable, 2},       {"OBJECT-TYPE (Row)", kKindRow, 6},
    {"OBJECT-TYPE (Columnar)", kKindColumn, 20},  {"TRAP-TYPE", kKindTrap, 26},
    {"Type assignment", kKindTypeAssignment, 48},
};

// The two tables must differ in length, because FillComponentList tells them apart by their number
// of entries: 7 for SMIv1 and 14 here.
constexpr Entry kSmiV2Entries[] = {
    {"OBJECT IDENTIFIER", kKindOidNode, 0},
    {"OBJECT-TYPE (Scalar)", kKindScalar, 4},
    {"OBJECT-TYPE (Table)", kKindTable, 2},
    {"OBJECT-TYPE (Row)", kKindRow, 6},
    {"OBJECT-TYPE (Columnar)", kKindColumn, 20},
    {"Type assignment", kKindTypeAssignment, 48},
    {"MODULE-IDENTITY", kKindModuleIdentity, 37},
    {"OBJECT-IDENTITY", kKindObjectIdentity, 30},
    {"OBJECT-GROUP", kKindObjectGroup, 31},
    {"AGENT-CAPABILITIES", kKindAgentCapabilities, 36},
    {"MODULE-COMPLIANCE", kKindModuleCompliance, 35},
    {"NOTIFICATION-TYPE", kKindNotificationType, 29},
    {"NOTIFICATION-GROUP", kKindNotificationGroup, 32},
    {"TEXTUAL-CONVENTION", kKindTextualConvention, 34},
};

}  // namespace

CActiveComponentListView::CActiveComponentListView(QWidget *parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  setIconSize(QSize(ComponentImages().Width(), ComponentImages().Height()));
  FillComponentList(kSmiV2);
}

// Any version other than kSmiV1 gets the SMIv2 list.
void CActiveComponentListView::FillComponentList(int version) {
  std::span<const Entry> entries =
      version == kSmiV1 ? std::span<const Entry>(kSmiV1Entries) : std::span<const Entry>(kSmiV2Entries);
  // Skips a refill when the wanted list is already shown, which keeps the user's selection. With
  // 14 entries present, a call for SMIv2 returns here, while one for SMIv1 (7 entries) goes on,
  // clears the list and with it the selection.
  if (count() == static_cast<int>(entries.size())) return;
  clear();
  heading_ = version == kSmiV1 ? QStringLiteral("SMIv1 Components") : QStringLiteral("SMIv2 Components");
  setToolTip(heading_);
  for (const Entry &entry : entries) {
    auto *item =
        new QListWidgetItem(ComponentImages().Icon(entry.image), QString::fromLatin1(entry.text), this);
    item->setData(Qt::UserRole, entry.kind);
  }
}

// Qt can keep a current item that is no longer selected, so both are tested. The result is -1 when
// nothing is selected, and callers treat any negative kind as none.
int CActiveComponentListView::SelectedKind() const {
  QListWidgetItem *item = currentItem();
  return item != nullptr && item->isSelected() ? item->data(Qt::UserRole).toInt() : -1;
}

bool CActiveComponentListView::CopySelected() {
  int kind = SelectedKind();
  if (kind < 0) return false;
  CClipboardData record;
  record.source = CClipboardData::kSourcePalette;
  record.kind = kind;
  record.item = 0;
  record.operation = CClipboardData::kOperationCopy;
  // The stamp must be set before the record is turned into bytes, or the block would go out
  // without it.
  record.StampThisProcess();
  std::vector<uint8_t> block = record.ToGlobalMemory();
  auto *data = new QMimeData;
  // QByteArray copies the bytes, so the local block may end with this method while the clipboard
  // still holds the data.
  data->setData(
      QString::fromLatin1(kClipboardMimeType),
      QByteArray(reinterpret_cast<const char *>(block.data()), static_cast<qsizetype>(block.size())));
  // The clipboard takes ownership of the data object, so it must not be deleted here.
  QApplication::clipboard()->setMimeData(data);
  return true;
}

QMimeData *CActiveComponentListView::MakeDragData(int kind) {
  return MakeDragMime(CClipboardData::kSourcePalette, kind, 0, 0);
}

// Replaces the list widget's own drag, which would carry Qt's item data instead of the component
// record. Only copying is offered, so a drop never takes an entry out of the palette.
void CActiveComponentListView::startDrag(Qt::DropActions) {
  int kind = SelectedKind();
  if (kind < 0) return;
  auto *drag = new QDrag(this);
  drag->setMimeData(MakeDragData(kind));
  drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void CActiveComponentListView::contextMenuEvent(QContextMenuEvent *event) {
  if (SelectedKind() < 0) return;
  QMenu menu(this);
  QAction *copy = menu.addAction(QStringLiteral("&Copy\tCtrl+C"));
  connect(copy, &QAction::triggered, this, [this] { CopySelected(); });
  // A menu opened from the keyboard appears at the current entry, since the mouse pointer may be
  // somewhere else.
  QPoint at = event->reason() == QContextMenuEvent::Keyboard
                  ? mapToGlobal(visualItemRect(currentItem()).center())
                  : event->globalPos();
  menu.exec(at);
}

CComponentBar::CComponentBar() = default;

BOOL CComponentBar::CreateBar(kx::docview::MdiFrame *frame, QSize size) {
  // Nothing below may run without the bar itself; on failure no tabs, palette or command handlers
  // are created.
  if (!CKXSCBar::Create(QStringLiteral("Components"), frame, size, TRUE, kComponentsBarId,
                        Qt::RightDockWidgetArea))
    return FALSE;
  tabs_ = new kx::ui::CKXFlatTabCtrl(this, kx::ui::FTS_ARROWS);
  palette_ = new CActiveComponentListView;
  tabs_->AddTab(QStringLiteral("Components"), palette_, TRUE);
  SetChild(tabs_);
  // Copy reaches the palette while it has the focus; Cut and Paste stay
  // disabled there.
  OnCommand(kx::docview::ID_EDIT_COPY, [this] { palette_->CopySelected(); });
  // Uses the same test as CopySelected, so Copy is enabled just when it would put something on the
  // clipboard.
  OnUpdateCommand(kx::docview::ID_EDIT_COPY,
                  [this](kx::qt::CommandUi &ui) { ui.Enable(palette_->SelectedKind() >= 0); });
  OnUpdateCommand(kx::docview::ID_EDIT_CUT, [](kx::qt::CommandUi &ui) { ui.Enable(false); });
  OnUpdateCommand(kx::docview::ID_EDIT_PASTE, [](kx::qt::CommandUi &ui) { ui.Enable(false); });
  return TRUE;
}

}  // namespace forge::shell
