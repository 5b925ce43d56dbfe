// Forge and the compiler: forge -s turns a compiled module into a new
// document, and Run Korinex Anvil starts the front end with an argument
// vector.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "dialog_driver.h"
#include "forge_files_test_util.h"
#include "forgemodel/BrokenMibInfo.h"
#include "forgeshell/ForgeCommands.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/MainFrame.h"
#include "kxdocview/StatusBar.h"
#include "kxqt/Commands.h"
#include "kxqt/StatusPanels.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"
#include "vault/vault.h"

namespace forge::shell {
namespace {

// forge -s opens a compiled module as a new document, as does the result of
// a compile to a document, which also ends the status bar's busy animation.
TEST(ForgeCompiledModule, DashSTurnsTheModuleIntoANewDocument) {
  kxtest::TempEnvironment env;
  const std::filesystem::path src = env.Path("src"), out = env.Path("out");
  forgetest::CopyCorpusModules(src, {"SNMPv2-SMI.mib", "SNMPv2-TC.mib", "SNMPv2-CONF.mib"});
  forgetest::WriteFile(src / "SHELL-TEST-MIB.mib",
                       "SHELL-TEST-MIB DEFINITIONS ::= BEGIN\n"
                       "IMPORTS enterprises FROM SNMPv2-SMI;\n"
                       "shellTest OBJECT IDENTIFIER ::= { enterprises 99990 }\n"
                       "shellValue OBJECT IDENTIFIER ::= { shellTest 3 }\n"
                       "END\n");
  const std::string output = kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), src, out);
  std::filesystem::path database;
  for (const auto &entry : std::filesystem::directory_iterator(out))
    if (entry.path().filename().string().rfind("SHELL-TEST-MIB", 0) == 0) database = entry.path();
  ASSERT_FALSE(database.empty()) << output;

  {
    CForgeApp app;
    // No modal new-module wizard once the splash closes.
    ASSERT_TRUE(app.WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Run Create New Mib Module Wizard At Startup"), 0));
    CMainFrame *frame = app.InitInstance();
    PolicyQuestions told;
    MessageBoxQuestions::SetAnswerer(&told);
    app.ProcessForgeCommandLine(
        {QStringLiteral("x.frgx"), QStringLiteral("-s"), QString::fromStdString(database.string())});
    MessageBoxQuestions::SetAnswerer(nullptr);
    // The file name came first, the flag set the kind: x.frgx is taken as
    // the compiled module and fails; the database itself opens.
    EXPECT_TRUE(app.AllDocuments().empty());
    ASSERT_EQ(told.Asked().size(), 1u);
    EXPECT_EQ(told.Asked()[0].text, "Could not load Vault database file 'x.frgx'.");
    EXPECT_EQ(told.Asked()[0].caption, "Error");
    auto asked = std::make_shared<QString>();
    kxtest::WhenModalShown(
        [asked](QWidget *box) {
          for (QLabel *label : box->findChildren<QLabel *>()) *asked += label->text();
          // The version dialog's SMIv2 button.
          for (QAbstractButton *button : box->findChildren<QAbstractButton *>())
            if (button->text().remove(QLatin1Char('&')) == QStringLiteral("SMIv2")) button->click();
        },
        20000);
    app.ProcessForgeCommandLine({QStringLiteral("-s"), QString::fromStdString(database.string())});
    ASSERT_EQ(app.AllDocuments().size(), 1u) << asked->toStdString();
    // Nothing tells the version (no SMIv2 construct, no import of the
    // SMI's own items): it is asked for in the version dialog.
    EXPECT_TRUE(asked->contains(QStringLiteral("Could not determine the SMI version of SHELL-TEST-MIB")))
        << asked->toStdString();
    auto *doc = dynamic_cast<ForgeDocument *>(app.AllDocuments().front());
    ASSERT_NE(doc, nullptr);
    const ComponentTree &tree = *doc->Model().GetTreeView();
    EXPECT_EQ(doc->Model().GetSmiVersion(), kSmiV2);
    ItemId value = tree.FindItemByName("shellValue");
    ASSERT_NE(value, kNoItem);
    EXPECT_STREQ(tree.GetTreeItemComponent(value)->GetOidString(), "1.3.6.1.4.1.99990.3");
    doc->SetModifiedFlag(false);
    doc->OnCloseDocument();
    QApplication::processEvents();

    // A compile to a new document: the busy animation runs in the status
    // bar until the result comes; the compiled file becomes a document with
    // the run's broken-module record and is deleted.
    frame->StartBusyAnimation();
    kx::docview::StatusBar *bar = frame->GetStatusBar();
    ASSERT_EQ(bar->PaneCount(), 6);
    EXPECT_EQ(bar->GetPaneText(4), QStringLiteral("Compiling... "));
    EXPECT_TRUE(frame->IsBusyAnimating());
    const QImage before = bar->Panels()->grab(bar->Panels()->PanelRect(5)).toImage();
    QTRY_VERIFY_WITH_TIMEOUT(bar->Panels()->grab(bar->Panels()->PanelRect(5)).toImage() != before, 5000);
    const std::filesystem::path compiled = env.Root() / "compiled.smidb";
    std::filesystem::copy_file(database, compiled);
    auto record = std::make_unique<CompilerRunRecord>();
    record->compiledFile = QString::fromStdString(compiled.string());
    record->broken = std::make_unique<CBrokenMibInfo>();
    record->broken->AddTypeAssignment(std::make_unique<CTypeAssignmentPdu>("Missing", 0));
    // The module has no MODULE-IDENTITY: its version is asked again.
    kxtest::WhenModalShown(
        [](QWidget *box) {
          for (QAbstractButton *button : box->findChildren<QAbstractButton *>())
            if (button->text().remove(QLatin1Char('&')) == QStringLiteral("SMIv2")) button->click();
        },
        20000);
    ASSERT_TRUE(frame->OnCompilerResult(CMainFrame::kCompiledToDocument, true, std::move(record)));
    EXPECT_FALSE(frame->IsBusyAnimating());
    EXPECT_EQ(bar->PaneCount(), 4);
    EXPECT_FALSE(std::filesystem::exists(compiled));
    ASSERT_EQ(app.AllDocuments().size(), 1u);
    auto *compiledDoc = dynamic_cast<ForgeDocument *>(app.AllDocuments().front());
    ASSERT_NE(compiledDoc, nullptr);
    EXPECT_NE(compiledDoc->Model().GetTreeView()->FindItemByName("shellValue"), kNoItem);
    ASSERT_NE(compiledDoc->Model().GetBrokenInfo(), nullptr);
    EXPECT_EQ(compiledDoc->Model().GetBrokenInfo()->IsBrokenType("Missing"), 1);
    compiledDoc->SetModifiedFlag(false);

    // A failed run and a run for import only stop the animation.
    for (int message : {CMainFrame::kCompiledToDocument, CMainFrame::kCompiledForImport}) {
      frame->StartBusyAnimation();
      std::filesystem::copy_file(database, compiled);
      record = std::make_unique<CompilerRunRecord>();
      record->compiledFile = QString::fromStdString(compiled.string());
      EXPECT_TRUE(
          frame->OnCompilerResult(message, message == CMainFrame::kCompiledForImport, std::move(record)));
      EXPECT_FALSE(frame->IsBusyAnimating());
      EXPECT_EQ(app.AllDocuments().size(), 1u);
      std::filesystem::remove(compiled);
    }
    EXPECT_FALSE(frame->OnCompilerResult(1912, true, nullptr));
    delete frame;
    QApplication::processEvents();
    app.ExitInstance();
  }
  VltUnloadAllModules();
}

// A compiled SMIv1 module opens as SMIv1 with its traps in number order and
// unmodified, by its traps or by its imports; a module that cannot tell its
// version asks, and Cancel leaves no document.
TEST(ForgeCompiledModule, VersionTrapsAndQuestionsOfTheImport) {
  kxtest::TempEnvironment env;
  const std::filesystem::path src = env.Path("src"), out = env.Path("out");
  forgetest::CopyCorpusModules(src, {"RFC1155-SMI.mib", "RFC-1212.mib", "RFC-1215.mib", "RFC1213-MIB.mib",
                                     "STANDARD-MIB.mib"});
  // Nothing tells its version: neither traps, nor SMIv2 constructs, nor an
  // import of the SMI's own items.
  forgetest::WriteFile(src / "RUNS-UNDECIDED-MIB.mib",
                       "RUNS-UNDECIDED-MIB DEFINITIONS ::= BEGIN\n"
                       "IMPORTS enterprises FROM RFC1155-SMI;\n"
                       "runsUndecided OBJECT IDENTIFIER ::= { enterprises 99987 }\n"
                       "END\n");
  const std::string output = kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), src, out);
  const auto database = [&](const std::string &module) { return QString::fromStdString((out / (module + ".smidb")).string()); };
  ASSERT_TRUE(std::filesystem::exists(out / "STANDARD-MIB.smidb")) << output;
  CForgeApp app;
  // No modal new-module wizard once the splash closes.
  ASSERT_TRUE(app.WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Run Create New Mib Module Wizard At Startup"), 0));
  CMainFrame *frame = app.InitInstance();
  PolicyQuestions told;
  MessageBoxQuestions::SetAnswerer(&told);

  ForgeDocument *standard = app.OpenCompiledModule(database("STANDARD-MIB"));
  ASSERT_NE(standard, nullptr);
  EXPECT_TRUE(told.Asked().empty()) << told.Asked().front().text;
  EXPECT_EQ(standard->Model().GetSmiVersion(), kSmiV1);
  EXPECT_FALSE(standard->IsModified());
  const ComponentTree &tree = *standard->Model().GetTreeView();
  std::vector<int> numbers;
  for (ItemId trap = tree.GetFirstChild(tree.GetTrapFolder()); trap != kNoItem; trap = tree.GetNextSibling(trap))
    if (const CComponentNode *c = tree.GetTreeItemComponent(trap)) numbers.push_back(c->GetSubId());
  EXPECT_GE(numbers.size(), 2u);
  EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));

  // RFC1213-MIB has no traps either: its imports from RFC1155-SMI and
  // RFC-1212 tell SMIv1, and nothing is asked.
  told.SetPolicy(AlwaysAnswer(kAnswerCancel));
  ForgeDocument *v1 = app.OpenCompiledModule(database("RFC1213-MIB"));
  ASSERT_NE(v1, nullptr);
  EXPECT_TRUE(told.Asked().empty()) << told.Asked().front().text;
  EXPECT_EQ(v1->Model().GetSmiVersion(), kSmiV1);
  EXPECT_FALSE(v1->IsModified());
  EXPECT_EQ(app.AllDocuments().size(), 2u);

  told.Forget();
  EXPECT_EQ(app.OpenCompiledModule(database("RUNS-UNDECIDED-MIB")), nullptr);
  ASSERT_EQ(told.Asked().size(), 1u);
  EXPECT_EQ(told.Asked()[0].text.rfind("Could not determine the SMI version of RUNS-UNDECIDED-MIB", 0), 0u);
  EXPECT_EQ(app.AllDocuments().size(), 2u);

  MessageBoxQuestions::SetAnswerer(nullptr);
  for (kx::docview::Document *doc : app.AllDocuments()) doc->SetModifiedFlag(false);
  delete frame;
  QApplication::processEvents();
  app.ExitInstance();
  VltUnloadAllModules();
}

// Run is enabled only while the compiler path names a file; the front end
// gets each argument whole, blanks and double quotes included.
TEST(ForgeCompilerRun, TheFrontEndGetsAnArgumentVector) {
  kxtest::TempEnvironment env;
  const std::filesystem::path folder = env.Path("front end");
  std::filesystem::create_directories(folder);
  const std::filesystem::path stub = folder / "loom stub", seen = folder / "seen";
  std::ofstream(stub) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" << seen.string() << ".part\"\nmv \""
                      << seen.string() << ".part\" \"" << seen.string() << "\"\n";
  std::filesystem::permissions(stub, std::filesystem::perms::owner_all);

  CForgeApp app;
  // No modal new-module wizard once the splash closes.
  ASSERT_TRUE(app.WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Run Create New Mib Module Wizard At Startup"), 0));
  CMainFrame *frame = app.InitInstance();
  auto enabled = [frame] {
    frame->UpdateCommands();
    return frame->Commands().Actions(ID_RUN_ANVIL).front()->isEnabled();
  };
  ASSERT_TRUE(app.WriteProfileString(QStringLiteral("Settings"), QStringLiteral("Compiler Path"),
                                     QString::fromStdString((folder / "missing").string())));
  EXPECT_FALSE(enabled());
  ASSERT_TRUE(app.WriteProfileString(QStringLiteral("Settings"), QStringLiteral("Compiler Path"),
                                     QString::fromStdString(stub.string())));
  EXPECT_TRUE(enabled());
  const QString file = QStringLiteral("/tmp/a b\"c.my");
  ASSERT_TRUE(frame->RunCompilerFrontEnd({QStringLiteral("-e"), file}));
  for (int i = 0; i < 500 && !std::filesystem::exists(seen); ++i) QThread::msleep(10);
  std::ifstream in(seen);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "2|-e|" + file.toStdString() + "|");
  delete frame;
  app.ExitInstance();
}

}  // namespace
}  // namespace forge::shell
