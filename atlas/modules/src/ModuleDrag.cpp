// Module names in the program's drag data.
#include "atlasmodules/ModuleDrag.h"

#include <QDrag>
#include <QWidget>
#include <cstring>

#include "atlasmodules/ModuleCommands.h"
#include "kxui/DragObject.h"

namespace atlas {

namespace {

// The name a live block holds, read no further than the block's size.
bool NameOfBlock(HGLOBAL block, std::string *name) {
  // GlobalSize gives 0 for a handle it cannot use, so such a block is refused before it is locked.
  const SIZE_T size = GlobalSize(block);
  if (size == 0) return false;
  const auto *text = static_cast<const char *>(GlobalLock(block));
  if (!text) return false;
  // strnlen stops at the terminator or at the end of the block, whichever comes first. The 7 bytes
  // requested for "IF-MIB" give back 6 characters.
  name->assign(text, strnlen(text, size));
  (void)GlobalUnlock(block);
  return true;
}

HGLOBAL BlockOf(uint64_t value) {
  return reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(value));
}

}  // namespace

// Builds a chain with one item per name, whose value1 carries the handle of a global block holding
// the text. On failure the blocks made so far and the chain are freed, and the result is null.
std::unique_ptr<QMimeData> MakeModuleDragData(const std::vector<std::string> &names) {
  kx::ui::CDragObject drag;
  if (!drag.Create(kDragModules, 0, 0, nullptr)) return nullptr;
  std::vector<HGLOBAL> blocks;
  auto fail = [&] {
    for (HGLOBAL block : blocks) (void)GlobalFree(block);
    drag.Free();
    return nullptr;
  };
  for (const std::string &name : names) {
    HGLOBAL block = GlobalAlloc(GHND, name.size() + 1);
    if (!block) return fail();
    auto *text = static_cast<char *>(GlobalLock(block));
    std::memcpy(text, name.c_str(), name.size() + 1);
    (void)GlobalUnlock(block);
    // The block is recorded before AddItem runs, so that fail() frees it too when the item cannot
    // be added.
    blocks.push_back(block);
    if (!drag.AddItem(reinterpret_cast<uintptr_t>(block), 0)) return fail();
  }
  return kx::ui::CDragObject::MakeMimeData(drag.Detach());
}

std::vector<std::string> ModuleNamesFromDrag(const QMimeData *data) {
  HGLOBAL header = kx::ui::CDragObject::HandleFromMimeData(data);
  if (!header) return {};
  kx::ui::CDragObject drag;
  std::vector<std::string> names;
  // A drag of another kind gives an empty result, because its value1 need not be the handle of a
  // name block.
  if (drag.Attach(header) && drag.Kind() == kDragModules) {
    while (const kx::ui::DragItem *item = drag.GetNextItem()) {
      std::string name;
      if (!NameOfBlock(BlockOf(item->value1), &name)) return {};
      names.push_back(std::move(name));
    }
  }
  // The data stays with the drag source.
  (void)drag.Detach();
  return names;
}

// The name blocks go before the chain, because the chain's items hold the handles needed to free
// them. The header must not be used afterwards.
void FreeModuleDragData(HGLOBAL header) {
  kx::ui::CDragObject drag;
  if (drag.Attach(header)) {
    while (const kx::ui::DragItem *item = drag.GetNextItem()) (void)GlobalFree(BlockOf(item->value1));
  }
  drag.Free();
}

void RunModuleDrag(QWidget *source, const std::vector<std::string> &names, const QPixmap &picture) {
  std::unique_ptr<QMimeData> data = MakeModuleDragData(names);
  if (!data) return;
  // The header is fetched before release() hands the data to the QDrag, because it is needed again
  // after exec returns, when the local pointer is empty.
  HGLOBAL header = kx::ui::CDragObject::HandleFromMimeData(data.get());
  auto *drag = new QDrag(source);
  drag->setMimeData(data.release());
  if (!picture.isNull()) drag->setPixmap(picture);
  // Every name block goes with the chain when nothing took the drop.
  if (drag->exec(Qt::CopyAction) == Qt::IgnoreAction) FreeModuleDragData(header);
}

}  // namespace atlas
