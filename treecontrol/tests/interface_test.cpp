// The exported interface: every listed member resolves by its mangled name
// and nothing else is exported; a host derives its view inside a docview
// frame and puts the control on a dialog; the print commands are bound.
#include <cxxabi.h>
#include <dlfcn.h>

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

#include "arbor_fixture.h"
#include "dialog_driver.h"
#include "kxdocview/ChildFrame.h"
#include "kxdocview/ClassRegistry.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/DocTemplate.h"
#include "kxdocview/Document.h"
#include "kxdocview/MdiFrame.h"
#include "kxdocview/Notify.h"

namespace {

using namespace arbortest;
using kx::qt::kTreeNone;

std::string LibraryPath() {
  Dl_info info{};
  EXPECT_NE(dladdr(reinterpret_cast<void *>(&CArborView::InitializeStatic), &info), 0);
  return info.dli_fname ? info.dli_fname : "";
}

TEST(Interface, EveryListedMemberResolvesAndNothingElseIsExported) {
  void *library = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  std::set<std::string> listed;
  for (const ArborExport &e : kArborExports) {
    EXPECT_NE(dlsym(library, e.symbol), nullptr) << e.member << " " << e.symbol;
    listed.insert(e.symbol);
  }
  EXPECT_GE(listed.size(), 90u);
  dlclose(library);
  // The dynamic symbol table holds the two classes only.
  const std::string nm = kxtest::RunProgram({"/usr/bin/nm", "-D", "--defined-only", LibraryPath()}).text;
  std::istringstream in(nm);
  std::string line;
  int symbols = 0;
  while (std::getline(in, line)) {
    // "address type name"; lower-case types are local.
    std::istringstream fields(line);
    std::string address, type, symbol;
    fields >> address >> type >> symbol;
    if (type.empty() || std::islower(static_cast<unsigned char>(type[0]))) continue;
    int status = 0;
    char *demangled = abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status);
    const std::string text = demangled ? demangled : symbol;
    free(demangled);
    const bool ours = text.find("CArborView") != std::string::npos ||
                      text.find("CArborCtrl") != std::string::npos ||
                      text.rfind("ArborCommandPrompt", 0) == 0;
    EXPECT_TRUE(ours) << text;
    ++symbols;
  }
  EXPECT_GT(symbols, 90);
}

TEST(Interface, RunTimeClassNamesTheViewAndItsBase) {
  const CArborRuntimeClass *c = CArborView::GetThisClass();
  EXPECT_STREQ(c->m_lpszClassName, "CArborView");
  EXPECT_EQ(c->m_wSchema, 0xFFFFu);
  EXPECT_STREQ(c->m_pfnGetBaseClass()->m_lpszClassName, "CTreeView");
  CArborCtrl ctrl;
  EXPECT_EQ(ctrl.GetRuntimeClass(), c);
  std::unique_ptr<QWidget> made(c->m_pfnCreateObject());
  EXPECT_NE(dynamic_cast<CArborView *>(made.get()), nullptr);
  EXPECT_TRUE(kx::docview::IsWindowClassRegistered("CArborView"));
}

// A host's view: it counts rebuilds and remembers the node it was told of.
class HostView : public CArborView {
 public:
  explicit HostView(QWidget *parent = nullptr) : CArborView(parent) {
    (void)DisplayCompleteTree(1);
    (void)Init();
  }
  BOOL UpdateTv() override {
    ++rebuilds;
    return CArborView::UpdateTv();
  }
  hVltNode SelectionChanged() override {
    told = CArborView::SelectionChanged();
    return told;
  }
  int rebuilds = 0;
  hVltNode told = nullptr;
};

class HostDocument : public kx::docview::Document {};

class HostFrame : public kx::docview::ChildFrame {
 public:
  explicit HostFrame(QWidget *parent = nullptr) : kx::docview::ChildFrame(parent) {}
};

TEST(Interface, DerivedViewLivesInADocviewFrame) {
  kx::docview::RegisterDocumentClass("ArborHostDocument", [] { return std::make_unique<HostDocument>(); });
  kx::docview::RegisterWindowClass("ArborHostFrame", [](QWidget *p) { return new HostFrame(p); });
  kx::docview::RegisterWindowClass("ArborHostView", [](QWidget *p) { return new HostView(p); });
  auto *app = kx::docview::Application::Instance();
  ASSERT_NE(app, nullptr);
  app->AddDocTemplate(std::make_unique<kx::docview::DocTemplate>(
      "\nMib\nMib\n\n\nArbor.Document\nMib", "ArborHostDocument", "ArborHostFrame", "ArborHostView"));
  auto frame = std::make_unique<kx::docview::MdiFrame>(*app);
  app->SetMainFrame(frame.get());
  frame->resize(700, 500);
  frame->show();
  ASSERT_NE(app->DocTemplates().back()->OpenDocumentFile(QString()), nullptr);
  QApplication::processEvents();
  auto *view = dynamic_cast<HostView *>(frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->GetTreeCtrl(), nullptr);
  ASSERT_TRUE(view->AddModule("SNMPv2-MIB", 1, 1));
  EXPECT_EQ(view->rebuilds, 1);
  kx::qt::TreeItem sysDescr = FindItem(ModelOf(*view), "sysDescr");
  view->GetTreeCtrl()->SelectItem(sysDescr);
  char name[64] = "";
  DWORD length = sizeof name;
  ASSERT_TRUE(VltGetNodeString(view->told, VLT_ITEM_NAME, &length, name));
  EXPECT_STREQ(name, "sysDescr");

  // Print without dialog goes to the application's printer, here a file.
  QTemporaryDir scratch;
  const QString pdf = scratch.filePath("direct.pdf");
  app->Printer().setOutputFormat(QPrinter::PdfFormat);
  app->Printer().setOutputFileName(pdf);
  EXPECT_TRUE(frame->ExecuteCommand(kx::docview::ID_FILE_PRINT_DIRECT));
  EXPECT_GT(QFile(pdf).size(), 500);
  // Print asks first; preview shows its window.
  bool asked = false, previewed = false;
  kxtest::WhenModalShown([&](QWidget *dialog) {
    asked = true;
    static_cast<QDialog *>(dialog)->reject();
  });
  EXPECT_TRUE(frame->ExecuteCommand(kx::docview::ID_FILE_PRINT));
  kxtest::WhenModalShown([&](QWidget *window) {
    previewed = true;
    window->close();
  });
  EXPECT_TRUE(frame->ExecuteCommand(kx::docview::ID_FILE_PRINT_PREVIEW));
  EXPECT_TRUE(asked);
  EXPECT_TRUE(previewed);
  app->CloseAllDocuments();
  app->SetMainFrame(nullptr);
  frame.reset();
  QApplication::processEvents();
  EXPECT_EQ(CArborView::Static_FindInList("SNMPv2-MIB"), nullptr);
}

// A dialog holding the control as a member, placed over a static control.
class HostDialog : public QDialog {
 public:
  HostDialog() {
    resize(400, 300);
    auto *placeholder = new QLabel("tree goes here", this);
    placeholder->setGeometry(20, 30, 300, 200);
    kx::docview::SetControlId(placeholder, 1200);
    auto *ok = new QPushButton("OK", this);
    ok->setGeometry(330, 30, 60, 24);
  }
  CArborCtrl tree;
};

TEST(Interface, ControlOnADialogReplacesTheStaticAndSurvivesClicks) {
  auto dialog = std::make_unique<HostDialog>();
  EXPECT_FALSE(dialog->tree.CreateFromStatic(4711, dialog.get()));
  EXPECT_EQ(dialog->tree.GetTreeCtrl(), nullptr);
  EXPECT_EQ(dialog->findChildren<QLabel *>().size(), 1);
  ASSERT_TRUE(dialog->tree.CreateFromStatic(1200, dialog.get()));
  EXPECT_EQ(dialog->findChildren<QLabel *>().size(), 0);
  EXPECT_EQ(dialog->tree.geometry(), QRect(20, 30, 300, 200));
  EXPECT_EQ(kx::docview::ControlId(&dialog->tree), 1200);
  (void)dialog->tree.DisplayCompleteTree(1);
  (void)dialog->tree.SetDrawTypes(0x601);
  (void)dialog->tree.Init();
  ASSERT_TRUE(dialog->tree.AddModule("SNMPv2-MIB", 1, 1));
  dialog->show();
  QApplication::processEvents();
  QWidget *viewport = dialog->tree.GetTreeCtrl()->viewport();
  QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(30, 10));
  QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(30, 10));
  QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(30, 30));
  QApplication::processEvents();
  EXPECT_NE(dialog->tree.GetTreeCtrl()->CurrentItem(), kTreeNone);
  dialog.reset();
  EXPECT_EQ(CArborView::Static_FindInList("SNMPv2-MIB"), nullptr);
}

}  // namespace
