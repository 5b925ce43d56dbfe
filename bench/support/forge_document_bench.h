// What the Forge window benchmarks share: the program started with folders
// of the benchmark's own, and a shown document shaped as the tree control
// benchmark's module (a MODULE-IDENTITY, 100 OBJECT IDENTIFIERs and 19,900
// scalars below them), measured in GUI-thread CPU time.
#pragma once

#include <stdlib.h>
#include <time.h>

#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "conduit/conduit.h"
#include "forgemodel/ComponentFactory.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/ForgeView.h"
#include "forgeshell/MainFrame.h"

namespace forgebench {

namespace fs = std::filesystem;
using namespace forge;
using namespace forge::shell;

inline constexpr int kGroups = 100, kPerGroup = 199;

inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Folders of the benchmark's own, the engine started as the program starts
// it (OIDs are numbered through it), and the program with its main window.
struct Workspace {
  Workspace() {
    smiUINT32 major = 0, minor = 0, level = 0, translate = 0, retransmit = 0;
    if (SnmpStartup(&major, &minor, &level, &translate, &retransmit) != SNMPAPI_SUCCESS) std::abort();
    std::string pattern = (fs::temp_directory_path() / "bench-forge-XXXXXX").string();
    root = mkdtemp(pattern.data());
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR", "KORINEX_SHARED_DIR", "KORINEX_MACHINE_DIR", "HOME"}) {
      const fs::path folder = root / name;
      fs::create_directories(folder);
      fs::permissions(folder, fs::perms::owner_all);
      setenv(name, folder.c_str(), 1);
    }
    app = new CForgeApp;
    // No modal new-module wizard once the splash closes.
    (void)app->WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Run Create New Mib Module Wizard At Startup"), 0);
    frame = app->InitInstance();
    app->SetSkipNextNew(false);
  }
  ~Workspace() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  ForgeView *NewView() {
    ForgeDocument *doc = frame->NewDocument(kSmiV2);
    QApplication::processEvents();
    return doc != nullptr ? dynamic_cast<ForgeView *>(frame->GetActiveView()) : nullptr;
  }
  void CloseAll() {
    for (kx::docview::Document *doc : app->AllDocuments()) doc->SetModifiedFlag(false);
    frame->CloseAllChildren(false);
    QApplication::processEvents();
  }
  fs::path root;
  CForgeApp *app = nullptr;
  CMainFrame *frame = nullptr;
};

inline Workspace &TheWorkspace() {
  static Workspace *workspace = new Workspace;
  return *workspace;
}

inline void RunUntilIdle(ForgeView *view) {
  do QApplication::processEvents(QEventLoop::AllEvents, 10);
  while (view->SelectionTimer()->isActive());
}

// Groups [from, to) of the module: an OBJECT IDENTIFIER each under the
// MODULE-IDENTITY with its scalars; false when a numbering failed.
inline bool Fill(forge::TreeEditor &editor, ItemId identity, int from, int to) {
  ComponentTree &tree = editor.Tree();
  bool ok = true;
  auto insert = [&](int kind, const std::string &name, ItemId parent) {
    std::unique_ptr<CComponentNode> c = editor.CreateDefaultComponent(kind, kCreationDefined);
    c->SetName(name.c_str());
    ItemId item = tree.InsertComponent(std::move(c), parent, kInsertLast, true, true, false).item;
    if (item == kNoItem || !tree.RenumberItem(item, false, true, -1)) ok = false;
    return item;
  };
  for (int g = from; g < to; ++g) {
    ItemId group = insert(kKindOidNode, "benchGroup" + std::to_string(g + 1), identity);
    for (int i = 1; i <= kPerGroup; ++i)
      insert(kKindScalar, "benchScalar" + std::to_string(g + 1) + "x" + std::to_string(i), group);
  }
  return ok;
}

inline forge::ItemId Identity(forge::TreeEditor &editor) {
  ComponentTree &tree = editor.Tree();
  return editor.DropPaletteKind(kKindModuleIdentity, tree.GetRootItem(), kDropInto);
}

}  // namespace forgebench
