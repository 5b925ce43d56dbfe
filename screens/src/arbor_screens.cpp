// The MIB tree control: every corpus module in one tree, one module in its
// own layout, the find dialog and a page of the print preview. The modules
// are compiled by anvil into a scratch folder registered for this process.
#include <stdlib.h>

#include <QComboBox>
#include <QPrinter>
#include <QTemporaryDir>
#include <filesystem>

#include "FindDlg.h"
#include "arbor/arbor.h"
#include "kxdocview/PrintPreview.h"
#include "kxqt/PrintJob.h"
#include "screens/Gallery.h"
#include "testsupport/run_program.h"

namespace fs = std::filesystem;

// Compiles the corpus once, into a folder of its own that this process
// registers its modules in; the names of the registered modules.
const std::vector<std::string> &screens::CorpusModules() {
  static std::vector<std::string> modules = [] {
    static QTemporaryDir scratch;
    const fs::path root = scratch.path().toStdString();
    for (const char *dir : {"shared", "machine"}) fs::create_directories(root / dir);
    setenv("KORINEX_SHARED_DIR", (root / "shared").c_str(), 1);
    setenv("KORINEX_MACHINE_DIR", (root / "machine").c_str(), 1);
    const fs::path anvil = fs::read_symlink("/proc/self/exe").parent_path() / "anvil";
    kxtest::CopyMibCorpus(root / "src");
    (void)kxtest::CompileWithAnvil(anvil.string(), root / "src", root / "out");
    (void)CArborView::InitializeStatic();
    std::vector<std::string> names;
    char name[256];
    if (VltEnumRegisteredModule(0, name, sizeof name)) {
      for (int i = 1; VltEnumRegisteredModule(i, name, sizeof name); ++i) names.push_back(name);
    }
    return names;
  }();
  return modules;
}

namespace {

kx::qt::TreeItem Child(kx::qt::TreeModel &model, kx::qt::TreeItem parent, const QString &text) {
  for (kx::qt::TreeItem c = model.FirstChild(parent); c != kx::qt::kTreeNone; c = model.NextSibling(c))
    if (model.Item(c)->text == text) return c;
  return kx::qt::kTreeNone;
}

// Opens the path of texts from the top.
void OpenPath(CArborView &view, const QStringList &path) {
  kx::qt::TreeModel &model = *view.GetTreeCtrl()->Model();
  kx::qt::TreeItem item = kx::qt::kTreeRoot;
  for (const QString &text : path) {
    item = Child(model, item, text);
    if (item == kx::qt::kTreeNone) return;
    view.GetTreeCtrl()->Expand(item);
  }
  view.GetTreeCtrl()->SelectItem(item);
}

std::unique_ptr<CArborView> CompleteTree() {
  auto view = std::make_unique<CArborView>();
  (void)view->Create(nullptr, QRect(0, 0, 420, 560), 0);
  (void)view->DisplayCompleteTree(1);
  (void)view->Init();
  const auto &modules = screens::CorpusModules();
  for (size_t i = 0; i < modules.size(); ++i)
    (void)view->AddModule(modules[i].c_str(), i + 1 == modules.size() ? 1 : 0, 1);
  return view;
}

// The print loop of a view, for the preview window.
class PreviewView : public CArborView {
 public:
  class Client : public kx::qt::PrintJobClient {
   public:
    explicit Client(PreviewView &view) : view_(view) {}
    void OnBeginPrinting(QPainter &p, kx::qt::PrintInfo &info) override { view_.OnBeginPrinting(p, info); }
    void OnPrepareDevice(QPainter &p, kx::qt::PrintInfo &info) override { view_.OnPrepareDC(p, &info); }
    void OnPrint(QPainter &p, kx::qt::PrintInfo &info) override { view_.OnPrint(p, info); }
    void OnEndPrinting(QPainter &p, kx::qt::PrintInfo &info) override { view_.OnEndPrinting(p, info); }

   private:
    PreviewView &view_;
  };
};

}  // namespace

KX_SCREEN(CArborView, 420, 560) {
  std::unique_ptr<CArborView> view = CompleteTree();
  OpenPath(*view, {"MIB Tree", "iso", "org", "dod", "internet", "mgmt", "mib-2", "system"});
  view->GetTreeCtrl()->scrollToTop();
  return view;
}

KX_SCREEN(CArborView_Module, 420, 560) {
  auto view = std::make_unique<CArborView>();
  (void)view->Create(nullptr, QRect(0, 0, 420, 560), 0);
  (void)view->Init();
  (void)screens::CorpusModules();
  (void)view->AddModule("SNMPv2-MIB", 1, 1);
  OpenPath(*view, {"SNMPv2-MIB", "MIB Tree", "system", "sysORTable", "sysOREntry"});
  OpenPath(*view, {"SNMPv2-MIB", "MIB Tree", "snmpMIB"});
  OpenPath(*view, {"SNMPv2-MIB", "Textual Conventions"});
  OpenPath(*view, {"SNMPv2-MIB", "MIB Tree", "system", "sysDescr"});
  return view;
}

KX_SCREEN(CFindDlg, 0, 0) {
  // The view the dialog serves goes with the dialog.
  auto *view = new CArborView;
  auto dialog = std::make_unique<CFindDlg>(*view, nullptr);
  view->setParent(dialog.get());
  view->hide();
  dialog->FindText()->setEditText(QStringLiteral("sysDescr"));
  dialog->FindText()->addItems({"sysDescr", "ifIndex", "1.3.6.1.2.1.1.1"});
  return dialog;
}

KX_SCREEN(CArborView_PrintPreview, 620, 760) {
  auto *view = new PreviewView;
  (void)view->Create(nullptr, QRect(0, 0, 420, 560), 0);
  (void)view->DisplayCompleteTree(1);
  (void)view->Init();
  (void)screens::CorpusModules();
  (void)view->AddModule("SNMPv2-MIB", 1, 1);
  OpenPath(*view, {"MIB Tree", "system", "sysORTable", "sysOREntry"});
  OpenPath(*view, {"MIB Tree", "snmp"});
  OpenPath(*view, {"Textual Conventions"});
  (void)view->SetPrintOptions(ARBOR_PRINT_TYPE | ARBOR_PRINT_OID | ARBOR_PRINT_SYNTAX);
  // The view, its print client and the printer go with the window.
  auto *client = new PreviewView::Client(*view);
  auto *printer = new QPrinter;
  printer->setPageSize(QPageSize(QPageSize::A4));
  auto preview =
      std::make_unique<kx::docview::PrintPreviewWindow>(*client, *printer, QStringLiteral("SNMPv2-MIB"));
  view->setParent(preview.get());
  view->hide();
  QObject::connect(preview.get(), &QObject::destroyed, [client, printer] {
    delete client;
    delete printer;
  });
  return preview;
}
