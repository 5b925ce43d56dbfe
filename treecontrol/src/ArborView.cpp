// The view's life: construction, creation of the tree and its image list at
// the screen's resolution, the mouse and selection bindings, the run-time
// class, the print commands, and the dialog control CArborCtrl.
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTreeView>

#include "ArborImages.h"
#include "ArborInternal.h"
#include "PrintState.h"
#include "arbor/arbor.h"
#include "kxdocview/ClassRegistry.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/Notify.h"
#include "kxqt/DpiModel.h"
#include "kxui/Dpi.h"

namespace {

// The library's own resolution values, measured again at every creation.
kx::qt::DpiValues &ArborDpi() {
  // One copy serves every view: OnCreate overwrites it and ApplyDpiScalingStyle reads it back, so
  // the values in force are those of the latest creation.
  static kx::qt::DpiValues values;
  return values;
}

// Ends the chain of run-time classes, as its own base entry is null. classCArborView stores this
// function's address, not the record's, so the record is first built when someone asks for it.
const CArborRuntimeClass *TreeViewBase() {
  static const CArborRuntimeClass base = {"CTreeView", 0, 0xFFFF, nullptr, nullptr};
  return &base;
}

// Docview frames create the view by its class name.
KXDV_WINDOW_CLASS(CArborView);

}  // namespace

const CArborRuntimeClass CArborView::classCArborView = {"CArborView", static_cast<int>(sizeof(CArborView)),
                                                        0xFFFF, &CArborView::CreateObject, &TreeViewBase};

// Each string holds a short name and a longer description, split by the newline. An unknown id
// gives a null string.
QString ArborCommandPrompt(int id) {
  switch (id) {
    case ID_ARBOR_EXPAND:
      return QStringLiteral("Expand\nExpand MIB Node");
    case ID_ARBOR_COLLAPSE:
      return QStringLiteral("Collapse\nCollapse MIB Node");
    case ID_ARBOR_FIND:
      return QStringLiteral("Find\nFind Node in MIB Tree");
    case ID_ARBOR_FIND_NEXT:
      return QStringLiteral("Find Next\nFind Next Node in MIB Tree");
    default:
      return {};
  }
}

// The bitmaps must be registered before Create runs, because OnCreate loads strip 161 and fails
// without it.
CArborView::CArborView(QWidget *parent) : kx::docview::View(parent), m_model(new kx::qt::TreeModel) {
  arbor::RegisterArborImages();
  EnablePrintCommands();
  // A view made with a parent (by a frame) has its window at once.
  if (parent) (void)Create(parent, QRect(), 0);
}

CArborView::~CArborView() {
  UnloadAllModules();
  FreeBuffer();
  if (m_pTreeCtrl) {
    // The tree outlives this object's members for a moment: it tells us
    // nothing more.
    QObject::disconnect(m_pTreeCtrl->selectionModel(), nullptr, this, nullptr);
    // The tree was given the address of m_imageList, a member that is destroyed before the tree
    // is.
    m_pTreeCtrl->SetImageLists(nullptr);
    m_pTreeCtrl->removeEventFilter(this);
  }
}

const CArborRuntimeClass *CArborView::GetRuntimeClass() const {
  return &classCArborView;
}

const CArborRuntimeClass *CArborView::GetThisClass() {
  return &classCArborView;
}

// The new view has no parent, so it holds no tree until Create is called on it.
QWidget *CArborView::CreateObject() {
  return new CArborView;
}

// A set m_pTreeCtrl marks a created view: a further call returns FALSE before it touches parent,
// geometry or id. A null rect keeps the present geometry.
BOOL CArborView::Create(QWidget *parent, const QRect &rect, UINT id) {
  if (m_pTreeCtrl) return FALSE;
  if (parent && parentWidget() != parent) setParent(parent);
  if (!rect.isNull()) setGeometry(rect);
  kx::docview::SetControlId(this, static_cast<int>(id));
  if (OnCreate() != 0) return FALSE;
  if (parent) show();
  return TRUE;
}

int CArborView::OnCreate() {
  ArborDpi() = kx::qt::DpiValuesForScreen(kx::qt::LogicalScreenDpi(this));
  auto *tree = new kx::qt::TreeView(this);
  // Buttons, lines, lines at the root, the selection always shown.
  tree->setRootIsDecorated(true);
  tree->SetTreeModel(m_model.get());
  SetContent(tree);
  m_pTreeCtrl = tree;
  m_imageList = kx::qt::ImageList(16, 16);
  const QImage older = kx::qt::LoadBitmapResource(QStringLiteral("161"));
  if (older.isNull() || m_imageList.AddStrip(older, kx::ui::FirstStoredPixel(older)) < 0) return -1;
  ApplyDpiScalingStyle();
  tree->SetImageLists(&m_imageList);
  // A Qt view gets a new selection model when its model is set, so this connection has to follow
  // SetTreeModel.
  connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { OnSelchanged(); });
  // Qt delivers mouse events to the viewport of a scrolling view, so the filter sits there and not
  // on the tree.
  tree->viewport()->installEventFilter(this);
  return 0;
}

void CArborView::ApplyDpiScalingStyle() {
  const kx::qt::DpiValues dpi = ArborDpi();
  const int ids[] = {162, 163, 164};
  QImage strip = kx::qt::LoadBitmapResource(QString::number(ids[qBound(0, dpi.dpiClass, 2)]));
  // Scales the picture size from the class resolution to the target: 24 pixels with target 192 and
  // class 144 give 32.
  const int size = kx::qt::MulDiv(dpi.imageSize, dpi.targetDpi, dpi.classDpi);
  m_imageList = kx::qt::ImageList(size, size);
  if (!strip.isNull()) {
    // Read before stretching, while the corner pixel still holds the exact transparent colour.
    const QColor mask = kx::ui::FirstStoredPixel(strip);
    // Uses the same ratio as the size above, so the pictures fit the list's cells.
    if (dpi.classDpi < dpi.targetDpi) kx::ui::StretchBitmap(strip, dpi.targetDpi, dpi.classDpi, true);
    (void)m_imageList.AddStrip(strip, mask);
  }
  // Overlays belong to the list, which was just replaced, so they are set again on each call.
  m_imageList.SetOverlayImage(15, arbor::kOverlaySmallCross);
  m_imageList.SetOverlayImage(10, arbor::kOverlayLargeCross);
  m_imageList.SetOverlayImage(11, arbor::kOverlayExclamation);
  if (m_pTreeCtrl) m_pTreeCtrl->SetImageLists(&m_imageList);
}

bool CArborView::eventFilter(QObject *watched, QEvent *event) {
  if (m_pTreeCtrl && watched == m_pTreeCtrl->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() == Qt::RightButton) {
      // The position is relative to the viewport, the watched widget. The first argument is 0
      // whatever keys are held.
      OnRButtonDown(0, mouse->position().toPoint());
      // The control's own right-click handling does not run.
      return true;
    }
  }
  return kx::docview::View::eventFilter(watched, event);
}

// Replaces the whole set of flags instead of merging, and returns the old set so that a caller can
// restore it.
DWORD CArborView::SetPrintOptions(const DWORD &options) {
  const DWORD previous = m_dwPrintOptions;
  m_dwPrintOptions = options;
  return previous;
}

CArborCtrl::CArborCtrl() = default;

CArborCtrl::~CArborCtrl() = default;

// Puts the tree where a label with the given id stands, and takes over that id. The search covers
// nested children too, and the first match wins.
BOOL CArborCtrl::CreateFromStatic(UINT id, QWidget *parent) {
  if (!parent) return FALSE;
  QLabel *placeholder = nullptr;
  for (QLabel *label : parent->findChildren<QLabel *>()) {
    if (kx::docview::ControlId(label) == static_cast<int>(id)) {
      placeholder = label;
      break;
    }
  }
  if (!placeholder) return FALSE;
  // Must be taken before the label is deleted. Mapping matters for nested labels: one at (10, 20)
  // in a box at (5, 30) gives (15, 50).
  const QRect rect(placeholder->mapTo(parent, QPoint(0, 0)), placeholder->size());
  delete placeholder;
  return Create(parent, rect, id);
}

void CArborCtrl::OnDestroy() {}

int CArborCtrl::OnMouseActivate() {
  return 0;
}
