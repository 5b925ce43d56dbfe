// Opening a compiled module through the program's open road: the import
// and the filling of the tree go a slice at a time behind the progress
// window with the event loop turning, end with the document and tree that
// the import in one go gives, and stand firm against input and closing.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dialog_driver.h"
#include "forge_files_test_util.h"
#include "forge_program_fixture.h"
#include "forgefiles/ModuleImport.h"
#include "forgefiles/XmlDocument.h"
#include "forgesmall/SmallDialogs.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/ForgeFrame.h"
#include "forgeshell/ForgeView.h"
#include "forgeshell/ImportSlices.h"
#include "forgeshell/MainFrame.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/StatusBar.h"
#include "kxqt/TreeModel.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"
#include "vault/vault.h"

namespace forge::shell {
namespace {

namespace fs = std::filesystem;

constexpr int kGroups = 4, kPerGroup = 60;

// A module of its own: a MODULE-IDENTITY, a textual convention and a type
// assignment that its scalars use, and groups of scalars.
std::string SlicedModule() {
  std::string m =
      "SLICED-TEST-MIB DEFINITIONS ::= BEGIN\n"
      "IMPORTS MODULE-IDENTITY, OBJECT-TYPE, Integer32, enterprises FROM SNMPv2-SMI\n"
      "        TEXTUAL-CONVENTION FROM SNMPv2-TC;\n"
      "slicedTest MODULE-IDENTITY LAST-UPDATED \"202601010000Z\" ORGANIZATION \"Org\"\n"
      "    CONTACT-INFO \"Contact\" DESCRIPTION \"Sliced.\" ::= { enterprises 99981 }\n"
      "SlicedLevel ::= TEXTUAL-CONVENTION STATUS current DESCRIPTION \"A level.\"\n"
      "    SYNTAX INTEGER { low(1), high(2) }\n"
      "SlicedCount ::= Integer32 (0..100)\n";
  for (int g = 1; g <= kGroups; ++g) {
    const std::string group = "slicedGroup" + std::to_string(g);
    m += group + " OBJECT IDENTIFIER ::= { slicedTest " + std::to_string(g) + " }\n";
    for (int i = 1; i <= kPerGroup; ++i)
      m += "sliced" + std::to_string(g) + "x" + std::to_string(i) + " OBJECT-TYPE SYNTAX " +
           (i % 2 == 0 ? "SlicedLevel" : "SlicedCount") +
           " MAX-ACCESS read-only STATUS current\n    DESCRIPTION \"Value " + std::to_string(i) +
           ".\" ::= { " + group + " " + std::to_string(i) + " }\n";
  }
  return m + "END\n";
}


dialogs::CProgressDlg *ShownProgress() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *p = dynamic_cast<dialogs::CProgressDlg *>(w); p != nullptr && p->isVisible()) return p;
  return nullptr;
}

// What the tree control shows, row by row in pre-order: text, images,
// overlay, colour, expansion; and the current row.
std::vector<std::string> Shown(ForgeView &view) {
  std::vector<std::string> rows;
  kx::qt::TreeModel &model = *view.Model();
  std::function<void(kx::qt::TreeItem, int)> walk = [&](kx::qt::TreeItem parent, int depth) {
    for (kx::qt::TreeItem at = model.FirstChild(parent); at != kx::qt::kTreeNone; at = model.NextSibling(at)) {
      const kx::qt::TreeItemData *d = model.Item(at);
      rows.push_back(std::to_string(depth) + " " + d->text.toStdString() + " " + std::to_string(d->image) + "/" +
                     std::to_string(d->selectedImage) + "/" + std::to_string(d->overlay) + " " +
                     (d->textColor.isValid() ? d->textColor.name().toStdString() : "-") +
                     (view.Tree()->IsExpanded(at) ? " +" : "") +
                     (view.Tree()->CurrentItem() == at ? " *" : ""));
      walk(at, depth + 1);
    }
  };
  walk(kx::qt::kTreeRoot, 0);
  return rows;
}

class ForgeSlicedImport : public forgetest::ForgeProgramTest {
 protected:
  static void SetUpTestSuite() {
    env_ = new kxtest::TempEnvironment;
    const fs::path src = env_->Path("src");
    forgetest::CopyCorpusModules(src, {"SNMPv2-SMI.mib", "SNMPv2-TC.mib", "SNMPv2-CONF.mib", "RFC1155-SMI.mib",
                                       "RFC-1212.mib", "RFC-1215.mib", "RFC1213-MIB.mib"});
    forgetest::WriteFile(src / "SLICED-TEST-MIB.mib", SlicedModule());
    // Nothing tells its SMI version, so its import asks; big enough for the
    // import to take many slices.
    std::string undecided =
        "SLICED-UNDECIDED-MIB DEFINITIONS ::= BEGIN\n"
        "IMPORTS enterprises FROM RFC1155-SMI;\n"
        "slicedUndecided OBJECT IDENTIFIER ::= { enterprises 99989 }\n";
    for (int i = 1; i <= 150; ++i)
      undecided += "slicedUndecided" + std::to_string(i) + " OBJECT IDENTIFIER ::= { slicedUndecided " +
                   std::to_string(i) + " }\n";
    forgetest::WriteFile(src / "SLICED-UNDECIDED-MIB.mib", undecided + "END\n");
    output_ = new std::string(
        kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), src, env_->Path("out")));
  }
  static void TearDownTestSuite() {
    delete output_;
    delete env_;
  }
  static QString Database(const std::string &module) {
    return QString::fromStdString((env_->Path("out") / (module + ".smidb")).string());
  }

  void SetUp() override {
    ASSERT_TRUE(fs::exists(Database("SLICED-TEST-MIB").toStdString())) << *output_;
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    QApplication::processEvents();
    // Every slice a single step: the turns of the event loop are counted,
    // not timed.
    SetImportSliceLength(std::chrono::milliseconds(0));
    MessageBoxQuestions::SetAnswerer(&told);
  }
  void TearDown() override {
    MessageBoxQuestions::SetAnswerer(nullptr);
    SetImportSliceLength(std::chrono::milliseconds(20));
    StopProgram();
    VltUnloadAllModules();
  }

  // The memory form (or the indented form of a file) of the module imported
  // in one go, with the same answers.
  static std::string ImportedInOneGo(const QString &database, int answer, bool indented = false) {
    const std::string load = "SmiFile:" + database.toStdString();
    EXPECT_TRUE(VltLoadModule(load.c_str()));
    PolicyQuestions questions(AlwaysAnswer(answer));
    CForgeDoc doc(&questions);
    ModuleImporter importer(doc);
    EXPECT_EQ(importer.ImportModule(load), 1);
    std::string bytes;
    EXPECT_TRUE(WriteDocumentXmlBytes(doc, &bytes, indented));
    VltUnloadModule(load.c_str());
    return bytes;
  }

  static kxtest::TempEnvironment *env_;
  static std::string *output_;
  PolicyQuestions told;
};
kxtest::TempEnvironment *ForgeSlicedImport::env_ = nullptr;
std::string *ForgeSlicedImport::output_ = nullptr;

// The open turns the event loop at every step behind the progress window,
// fills the tree a part at a time, and ends with the document, tree, title
// and modified state of the import in one go.
TEST_F(ForgeSlicedImport, TheOpenTurnsTheLoopAndEndsAsTheImportInOneGo) {
  int ticks = 0, ticksWithProgress = 0, partlyFilled = 0, runningSeen = 0;
  QString progressText;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    ++ticks;
    if (ImportInSlicesRunning()) ++runningSeen;
    if (dialogs::CProgressDlg *progress = ShownProgress()) {
      ++ticksWithProgress;
      if (progressText.isEmpty()) progressText = progress->Text();
      EXPECT_LE(progress->Bar()->value(), progress->Bar()->maximum());
    }
    // While the tree control fills, it holds part of the tree.
    for (kx::docview::Document *d : app->AllDocuments())
      if (auto *doc = dynamic_cast<ForgeDocument *>(d); doc != nullptr && !doc->Views().empty())
        if (auto *view = dynamic_cast<ForgeView *>(doc->Views().front()); view != nullptr && view->MirrorHeld()) {
          const int shown = view->Model()->Count();
          if (shown > 10 && static_cast<size_t>(shown) < doc->Model().GetTreeView()->GetCount()) ++partlyFilled;
        }
  });
  ticker.start(0);
  auto *doc = dynamic_cast<ForgeDocument *>(app->OpenDocumentFile(Database("SLICED-TEST-MIB")));
  ticker.stop();
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(told.Asked().empty()) << told.Asked().front().text;
  EXPECT_FALSE(doc->IsModified());
  EXPECT_FALSE(doc->Model().IsModified());

  // A turn of the loop for every object at least, the progress window on
  // show throughout; it is gone afterwards and the input flows again.
  EXPECT_GE(ticks, kGroups * (kPerGroup + 1));
  EXPECT_GE(ticksWithProgress, kGroups * (kPerGroup + 1));
  EXPECT_EQ(progressText, QStringLiteral("Importing SLICED-TEST-MIB.smidb..."));
  EXPECT_GE(runningSeen, kGroups * kPerGroup);
  EXPECT_GT(partlyFilled, 10);
  EXPECT_EQ(ShownProgress(), nullptr);
  EXPECT_FALSE(ImportInSlicesRunning());

  // The document: the saved file as from the import in one go.
  const fs::path saved = env_->Path("sliced.frgx");
  ASSERT_TRUE(doc->OnSaveDocument(QString::fromStdString(saved.string())));
  EXPECT_EQ(forgetest::ReadFile(saved), ImportedInOneGo(Database("SLICED-TEST-MIB"), kAnswerYes, true));
  // Title, version and modified state.
  EXPECT_EQ(doc->Model().GetTitle(), "SLICED-TEST-MIB");
  EXPECT_EQ(doc->Model().GetSmiVersion(), kSmiV2);
  EXPECT_EQ(app->AllDocuments().size(), 1u);

  // The tree control: as a full refill shows it.
  auto *view = dynamic_cast<ForgeView *>(doc->Views().front());
  ASSERT_NE(view, nullptr);
  Flush();
  const std::vector<std::string> sliced = Shown(*view);
  EXPECT_EQ(sliced.size(), doc->Model().GetTreeView()->GetCount());
  view->OnUpdate(nullptr, 0, nullptr);
  Flush();
  EXPECT_EQ(sliced, Shown(*view));
}

// File Open of a compiled module: the window is titled with the module's
// name, the status bar is back on "Ready" afterwards, and the save question
// of the changed document names the program, not its profile.
TEST_F(ForgeSlicedImport, FileOpenTitlesTheModuleAndTheSaveQuestionReadsForge) {
  const QString database = Database("SLICED-TEST-MIB");
  kxtest::WhenModalShown([&](QWidget *window) {
    auto *dialog = qobject_cast<QFileDialog *>(window);
    ASSERT_NE(dialog, nullptr);
    kxtest::TypeFileName(dialog, database);
    QMetaObject::invokeMethod(dialog, "accept");
  });
  ASSERT_TRUE(frame->ExecuteCommand(kx::docview::ID_FILE_OPEN));
  Flush();
  ASSERT_EQ(Documents().size(), 1u);
  ForgeDocument *doc = Documents().front();
  EXPECT_EQ(doc->GetTitle(), QStringLiteral("SLICED-TEST-MIB"));
  auto *child = dynamic_cast<ForgeFrame *>(frame->MDIGetActive());
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(child->windowTitle().startsWith(QStringLiteral("SLICED-TEST-MIB"))) << child->windowTitle().toStdString();
  EXPECT_EQ(frame->GetStatusBar()->GetPaneText(0), QStringLiteral("Ready"));

  doc->SetModifiedFlag(true);
  QString caption, text;
  kxtest::WhenModalShown([&](QWidget *window) {
    caption = window->windowTitle();
    for (QLabel *label : window->findChildren<QLabel *>()) text += label->text();
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
      if (button->text().remove(QLatin1Char('&')) == QStringLiteral("No")) {
        button->click();
        return;
      }
  });
  EXPECT_TRUE(doc->SaveModified());
  EXPECT_EQ(caption, QStringLiteral("Forge"));
  EXPECT_TRUE(text.contains(QStringLiteral("SLICED-TEST-MIB"))) << text.toStdString();
}

// A fresh open is not modified; the saved file and questions of a module
// that asks (its version) match the import in one go.
TEST_F(ForgeSlicedImport, AModuleThatAsksEndsAsTheImportInOneGo) {
  told.SetPolicy(AlwaysAnswer(kAnswerYes));
  ForgeDocument *doc = app->OpenCompiledModule(Database("SLICED-UNDECIDED-MIB"));
  ASSERT_NE(doc, nullptr);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_FALSE(doc->Model().IsModified());
  const std::vector<Question> asked = told.Asked();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.front().text.rfind("Could not determine the SMI version of SLICED-UNDECIDED-MIB", 0), 0u);
  EXPECT_EQ(doc->Model().GetSmiVersion(), kSmiV2);
  std::string bytes;
  ASSERT_TRUE(WriteDocumentXmlBytes(doc->Model(), &bytes));
  EXPECT_EQ(bytes, ImportedInOneGo(Database("SLICED-UNDECIDED-MIB"), kAnswerYes));
}

// RFC1213-MIB tells its SMI version by its imports: it opens unasked, as
// SMIv1 with its SMIv1 types, as the import in one go gives it.
TEST_F(ForgeSlicedImport, AnSmiV1ModuleOpensUnaskedWithItsTypes) {
  told.SetPolicy(AlwaysAnswer(kAnswerCancel));
  ForgeDocument *doc = app->OpenCompiledModule(Database("RFC1213-MIB"));
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(told.Asked().empty()) << told.Asked().front().text;
  EXPECT_EQ(doc->Model().GetSmiVersion(), kSmiV1);
  const ComponentTree &tree = *doc->Model().GetTreeView();
  const auto *octets = ComponentAs<CObjectTypeComponent>(tree.GetTreeItemComponent(tree.FindItemByName("ifInOctets")));
  ASSERT_NE(octets, nullptr);
  ASSERT_NE(octets->GetSyntax(), nullptr);
  EXPECT_EQ(octets->GetSyntax()->TypeName(), "Counter");
  std::string bytes;
  ASSERT_TRUE(WriteDocumentXmlBytes(doc->Model(), &bytes));
  EXPECT_EQ(bytes, ImportedInOneGo(Database("RFC1213-MIB"), kAnswerCancel));
}

// The version question in its own dialog; every other question Yes.
class VersionInItsDialog : public ForgeQuestions {
 public:
  int Ask(const Question &question) override {
    if (question.caption != "SMI Version") return kAnswerYes;
    MessageBoxQuestions::SetAnswerer(nullptr);
    const int answer = MessageBoxQuestions().Ask(question);
    MessageBoxQuestions::SetAnswerer(this);
    return answer;
  }
};

// While the import runs, the user's input to the main window waits and its
// windows refuse to close; a question of the import still takes its click.
TEST_F(ForgeSlicedImport, InputWaitsAndWindowsStayOpenWhileTheImportRuns) {
  VersionInItsDialog versionDialog;
  MessageBoxQuestions::SetAnswerer(&versionDialog);
  // The version question of a module that cannot tell: its SMIv1 button
  // clicked with the mouse.
  kxtest::WhenModalShown(
      [](QWidget *box) {
        for (QAbstractButton *button : box->findChildren<QAbstractButton *>())
          if (button->text().remove(QLatin1Char('&')) == QStringLiteral("SMIv1")) QTest::mouseClick(button, Qt::LeftButton);
      },
      20000);
  bool tried = false, frameClosed = true, childClosed = true;
  int keysTaken = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    if (tried || ShownProgress() == nullptr || app->AllDocuments().empty()) return;
    auto *doc = dynamic_cast<ForgeDocument *>(app->AllDocuments().front());
    if (doc == nullptr || doc->Views().empty() || doc->Model().GetTreeView()->GetCount() < 50) return;
    tried = true;
    frameClosed = frame->close();
    auto *child = doc->Views().front()->GetParentFrame();
    childClosed = child == nullptr || child->close();
    // Keys at the main window (Ctrl+W among them) reach none of it.
    struct KeyCounter : QObject {
      int *taken;
      explicit KeyCounter(int *t) : taken(t) {}
      bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::KeyPress) ++*taken;
        return false;
      }
    } counter(&keysTaken);
    frame->installEventFilter(&counter);
    QTest::keyClick(frame, Qt::Key_W, Qt::ControlModifier);
    QTest::keyClick(frame, Qt::Key_Delete);
    frame->removeEventFilter(&counter);
  });
  ticker.start(0);
  ForgeDocument *doc = app->OpenCompiledModule(Database("SLICED-UNDECIDED-MIB"));
  ticker.stop();
  ASSERT_TRUE(tried);
  EXPECT_FALSE(frameClosed);
  EXPECT_FALSE(childClosed);
  EXPECT_EQ(keysTaken, 0);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->Model().GetSmiVersion(), kSmiV1);
  EXPECT_EQ(app->AllDocuments().size(), 1u);
  EXPECT_TRUE(frame->isVisible());
  // Afterwards the main window takes its input again.
  Flush();
  EXPECT_FALSE(ImportInSlicesRunning());
}

// A document closed while its import runs ends the import: no document, no
// window of it, nothing left half built, and the input flows again.
TEST_F(ForgeSlicedImport, ClosingTheDocumentMidImportLeavesNothing) {
  bool closed = false;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    if (closed || app->AllDocuments().empty()) return;
    auto *doc = dynamic_cast<ForgeDocument *>(app->AllDocuments().front());
    if (doc == nullptr || doc->Model().GetTreeView()->GetCount() < 100) return;
    closed = true;
    doc->SetModifiedFlag(false);
    doc->OnCloseDocument();
  });
  ticker.start(0);
  ForgeDocument *doc = app->OpenCompiledModule(Database("SLICED-TEST-MIB"));
  ticker.stop();
  ASSERT_TRUE(closed);
  EXPECT_EQ(doc, nullptr);
  Flush();
  EXPECT_TRUE(app->AllDocuments().empty());
  EXPECT_EQ(ShownProgress(), nullptr);
  EXPECT_FALSE(ImportInSlicesRunning());
  // The module the open loaded is unloaded again.
  VltModuleInfo info{};
  info.dwSize = 1300;
  const std::string load = "SmiFile:" + Database("SLICED-TEST-MIB").toStdString();
  EXPECT_FALSE(VltGetModuleInfo(load.c_str(), &info));
  // The next open goes through whole.
  ForgeDocument *again = app->OpenCompiledModule(Database("SLICED-TEST-MIB"));
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->Model().GetTreeView()->FindItemByName("sliced4x60"), kNoItem);
}

}  // namespace
}  // namespace forge::shell
