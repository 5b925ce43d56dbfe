// How files and later starts reach Forge: the command line, the record a
// later start hands over and the running Forge acting on it, the file
// classes and the four roads, and the folders File Open and Import remember.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QTest>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "dialog_driver.h"
#include "forge_files_test_util.h"
#include "forge_program_fixture.h"
#include "forgefiles/LegacyDocument.h"
#include "forgefiles/XmlDocument.h"
#include "forgeshell/ForgeCommands.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/InstanceMessage.h"
#include "forgeshell/MainFrame.h"
#include "forgeshell/OpenRoad.h"
#include "forgeshell/Preferences.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/CommandLine.h"
#include "kxqt/Commands.h"
#include "kxqt/MessagePump.h"
#include "platform/messages.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace forge::shell {
namespace {

namespace fs = std::filesystem;

QString QPath(const fs::path &path) { return QString::fromStdString(path.string()); }

TEST(ForgeCommandLine, OneTableOfForms) {
  struct Case {
    QStringList arguments;
    int kind;
    QString file;
  } cases[] = {
      {{}, 0, {}},
      {{"a.frgx"}, 2, "a.frgx"},
      {{"-o", "a.frgx"}, 2, "a.frgx"},
      {{"/o", "a.frgx"}, 2, "a.frgx"},
      {{"-open", "a.frgx"}, 2, "a.frgx"},
      {{"-s", "m.smidb"}, 1, "m.smidb"},
      {{"/s", "m.smidb"}, 1, "m.smidb"},
      // A later flag overrides the kind the file name set.
      {{"m.smidb", "-s"}, 1, "m.smidb"},
      {{"-s"}, 1, {}},
      // Other flags, an upper-case letter among them, are ignored.
      {{"-x", "-S", "-O", "a.frg"}, 2, "a.frg"},
      {{"-p", "a.frgx", "b.frgx"}, 2, "a.frgx"},
  };
  for (const Case &c : cases) {
    CForgeCmdLineInfo info;
    kx::docview::ParseCommandLine(c.arguments, info);
    EXPECT_EQ(info.kind, c.kind) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(info.fileName, c.file) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(info.shellCommand, kx::docview::CommandLineInfo::FileNew);
  }
}

// The three length forms of the file name, and data that is no whole
// record changes nothing.
TEST(ForgeInstanceMessage, LengthFormsAndBadData) {
  struct Form {
    size_t length;
    std::string prefix;  // the bytes after the kind
  } forms[] = {
      {0, std::string("\x00", 1)},
      {254, "\xFE"},
      {255, std::string("\xFF\xFF\x00", 3)},
      {0xFFFD, "\xFF\xFD\xFF"},
      {0xFFFE, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
      {70000, std::string("\xFF\xFF\xFF\x70\x11\x01\x00", 7)},
  };
  for (const Form &form : forms) {
    const std::string name(form.length, 'n');
    const std::string record = EncodeInstanceMessage(2, name);
    ASSERT_EQ(record.size(), 4 + form.prefix.size() + form.length) << form.length;
    EXPECT_EQ(record.substr(0, 4), std::string("\x02\x00\x00\x00", 4));
    EXPECT_EQ(record.substr(4, form.prefix.size()), form.prefix) << form.length;
    int32_t kind = -1;
    std::string file;
    ASSERT_TRUE(DecodeInstanceMessage(record.data(), record.size(), &kind, &file)) << form.length;
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(file, name);
  }
  const std::string good = EncodeInstanceMessage(1, "m.smidb");
  const std::string bad[] = {
      good.substr(0, good.size() - 1),                 // name cut short
      good + "x",                                      // bytes after the record
      good.substr(0, 3),                               // no whole kind
      EncodeInstanceMessage(3, "m.smidb"),             // no such kind
      EncodeInstanceMessage(-1, "m.smidb"),            // nor this
      std::string("\x01\x00\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 11),  // 2 GB announced
      std::string("\x01\x00\x00\x00\xFF\x10", 6),      // 16-bit length cut
  };
  for (const std::string &data : bad) {
    int32_t kind = 7;
    std::string file = "kept";
    EXPECT_FALSE(DecodeInstanceMessage(data.data(), data.size(), &kind, &file));
    EXPECT_EQ(kind, 7);
    EXPECT_EQ(file, "kept");
  }
  int32_t kind = 7;
  std::string file;
  EXPECT_FALSE(DecodeInstanceMessage(nullptr, 0, &kind, &file));
}

class ForgeOpenRoad : public forgetest::ForgeProgramTest {
 protected:
  static void SetUpTestSuite() { pump_ = new kx::qt::MessagePump; }
  static void TearDownTestSuite() {
    delete pump_;
    pump_ = nullptr;
  }
  void SetUp() override {
    // The splash as a user sees it; no modal new-module wizard once it closes.
    ASSERT_NO_FATAL_FAILURE(StartProgram(/*splash=*/true));
    MessageBoxQuestions::SetAnswerer(&told);
    QApplication::processEvents();
  }
  void TearDown() override {
    MessageBoxQuestions::SetAnswerer(nullptr);
    StopProgram();
  }
  // A document with one named node, saved as XML.
  fs::path SavedDocument(const std::string &name) {
    CForgeDoc doc;
    forgetest::Add<CComponentNode>(doc, doc.GetTreeView()->GetRootItem(), kKindOidNode, "roadNode");
    const fs::path path = env.Path(name);
    fs::create_directories(path.parent_path());
    EXPECT_EQ(SaveDocumentXml(doc, path.string()), 1);
    return path;
  }
  // Runs a later start of the forge program while this one serves its
  // instance window; its exit code.
  // A later start of the program, from folder when one is given.
  int LaterStart(const std::vector<std::string> &arguments, const fs::path &folder = {}) {
    std::vector<std::string> argv = {(kxtest::BinaryDir() / "forge").string()};
    if (!folder.empty())
      argv.insert(argv.begin(), {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", folder.string()});
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::atomic<bool> done{false};
    kxtest::ProgramOutput output;
    std::thread start([&] {
      output = kxtest::RunProgram(argv);
      done = true;
    });
    while (!done) QApplication::processEvents(QEventLoop::AllEvents, 20);
    start.join();
    // The record is acted on after the later start had its answer.
    Flush();
    return output.exitCode;
  }

  bool Running() {
    std::atomic<int> running{-1};
    std::thread ask([&] { running = CForgeApp::InstanceRunning() ? 1 : 0; });
    (void)QTest::qWaitFor([&] { return running.load() >= 0; }, 20000);
    ask.join();
    return running == 1;
  }

  kxtest::TempEnvironment env;
  PolicyQuestions told;
  static kx::qt::MessagePump *pump_;
};
kx::qt::MessagePump *ForgeOpenRoad::pump_ = nullptr;

TEST_F(ForgeOpenRoad, ClassesByExtensionAndFirstBytes) {
  const fs::path legacy = env.Path("legacy.FRGX"), xmlFrg = env.Path("xml.frg"), tiny = env.Path("tiny.my"),
                 compiled = env.Path("module.bin"), binary = env.Path("binary.frg"), source = env.Path("a.mib");
  forgetest::WriteFile(legacy, std::string(kLegacyHeaderText) + "\x08 rest");
  forgetest::WriteFile(xmlFrg, "<?xml version=\"1.0\"?><forge_doc/>");
  forgetest::WriteFile(tiny, "abc");
  forgetest::WriteFile(compiled, std::string(" kX ") + std::string(40, '\0'));
  forgetest::WriteFile(binary, std::string(kLegacyHeaderText) + "\x08");
  forgetest::WriteFile(source, "A-MIB DEFINITIONS ::= BEGIN END\n");
  const std::pair<fs::path, int> cases[] = {{legacy, kFileXmlDocument},   {xmlFrg, kFileSource},
                                            {tiny, kFileSource},          {compiled, kFileCompiledModule},
                                            {binary, kFileLegacyDocument}, {source, kFileSource}};
  for (const auto &[path, expected] : cases) EXPECT_EQ(ClassifyFile(QPath(path), frame), expected) << path;
  EXPECT_TRUE(told.Asked().empty());

  // A folder cannot be read as a file.
  fs::create_directories(env.Path("folder.mib"));
  EXPECT_EQ(ClassifyFile(QPath(env.Path("folder.mib")), frame), kFileUnreadable);
  ASSERT_EQ(told.Asked().size(), 1u);
  EXPECT_EQ(told.Asked()[0].text, "Unable to open " + env.Path("folder.mib").string() + ".");
  EXPECT_EQ(told.Asked()[0].caption, "Error.");
  EXPECT_EQ(app->OpenDocumentFile(QPath(env.Path("folder.mib"))), nullptr);
  // Nor a named pipe nobody writes (the open waited for a writer, the
  // window frozen), nor a device without end.
  const fs::path pipe = env.Path("pipe.frgx");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const fs::path &special : {pipe, fs::path("/dev/zero")}) {
    told.Forget();
    EXPECT_EQ(ClassifyFile(QPath(special), frame), kFileUnreadable) << special;
    ASSERT_EQ(told.Asked().size(), 1u) << special;
    EXPECT_EQ(told.Asked()[0].text, "Unable to open " + special.string() + ".");
  }

  told.Forget();
  EXPECT_EQ(app->OpenDocumentFile(QPath(env.Path("gone.frgx"))), nullptr);
  ASSERT_EQ(told.Asked().size(), 1u);
  EXPECT_EQ(told.Asked()[0].text, env.Path("gone.frgx").string() + " was not found.");
  EXPECT_EQ(told.Asked()[0].caption, "File not found.");
  EXPECT_TRUE(Documents().empty());

  // SMI source, a ".frg" holding XML included, goes to the compiler.
  std::vector<std::pair<QString, int>> compiled_;
  app->SetSourceHandler([&](const QString &path, int mode) { compiled_.emplace_back(path, mode); });
  EXPECT_EQ(app->OpenDocumentFile(QPath(xmlFrg)), nullptr);
  ASSERT_EQ(compiled_.size(), 1u);
  EXPECT_EQ(compiled_[0], std::make_pair(QPath(xmlFrg), 0));
  EXPECT_TRUE(Documents().empty());
}

TEST_F(ForgeOpenRoad, AFileOpenAlreadyIsBroughtForward) {
  const fs::path xml = SavedDocument("docs/road.frgx");
  auto *first = dynamic_cast<ForgeDocument *>(app->OpenDocumentFile(QPath(xml)));
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first->Model().GetTreeView()->FindItemByName("roadNode"), kNoItem);
  EXPECT_FALSE(first->IsModified());
  // Opened again (File Open, the recent files, a later start's hand-off):
  // the same document, which saves to its file.
  ASSERT_EQ(dynamic_cast<ForgeDocument *>(app->OpenDocumentFile(QPath(xml))), first);
  EXPECT_EQ(Documents().size(), 1u);
  first->SetModifiedFlag(true);
  EXPECT_TRUE(first->DoSave(first->GetPathName(), true));

  // A binary document in a folder whose name holds ".frg": only the file's
  // extension changes; opened again it is the converted document.
  CForgeDoc source;
  forgetest::Add<CComponentNode>(source, source.GetTreeView()->GetRootItem(), kKindOidNode, "legacyNode");
  std::string bytes;
  ASSERT_EQ(WriteLegacyDocumentBytes(source, &bytes), 1);
  const fs::path legacy = env.Path("old.frg.d/module.frg");
  fs::create_directories(legacy.parent_path());
  forgetest::WriteFile(legacy, bytes);
  auto *fromLegacy = dynamic_cast<ForgeDocument *>(app->OpenDocumentFile(QPath(legacy)));
  ASSERT_NE(fromLegacy, nullptr);
  EXPECT_EQ(fromLegacy->GetPathName(), QPath(env.Path("old.frg.d/module.frgx")));
  EXPECT_NE(fromLegacy->Model().GetTreeView()->FindItemByName("legacyNode"), kNoItem);
  EXPECT_EQ(dynamic_cast<ForgeDocument *>(app->OpenDocumentFile(QPath(legacy))), fromLegacy);
  EXPECT_EQ(Documents().size(), 2u);

  // A damaged binary document leaves no document behind.
  forgetest::WriteFile(env.Path("bad.frg"), bytes.substr(0, bytes.size() / 2));
  EXPECT_EQ(app->OpenDocumentFile(QPath(env.Path("bad.frg"))), nullptr);
  EXPECT_EQ(Documents().size(), 2u);
  // One of a version no reader knows says so in a warning box captioned "Error".
  forgetest::WriteFile(env.Path("v9.frg"), std::string(kLegacyHeaderText) + std::string("\x09\0\0\0", 4) +
                                               std::string(512, '\0'));
  const size_t before = told.Asked().size();
  EXPECT_EQ(app->OpenDocumentFile(QPath(env.Path("v9.frg"))), nullptr);
  EXPECT_EQ(Documents().size(), 2u);
  ASSERT_EQ(told.Asked().size(), before + 1);
  EXPECT_EQ(told.Asked().back().text, "Incorrect Forge file version.");
  EXPECT_EQ(told.Asked().back().caption, "Error");
  EXPECT_EQ(told.Asked().back().icon, QuestionIcon::kWarning);
}

// A binary document takes the ".frgx" name beside it. A file of that name
// that is there already is another document (or an earlier conversion,
// edited since): the first save asks before replacing it, and No keeps it.
TEST_F(ForgeOpenRoad, AConvertedDocumentAsksBeforeReplacingAFileOfItsName) {
  CForgeDoc source;
  forgetest::Add<CComponentNode>(source, source.GetTreeView()->GetRootItem(), kKindOidNode, "legacyNode");
  std::string bytes;
  ASSERT_EQ(WriteLegacyDocumentBytes(source, &bytes), 1);
  const fs::path taken = env.Path("taken.frg"), takenXml = env.Path("taken.frgx"),
                 free = env.Path("free.frg");
  forgetest::WriteFile(taken, bytes);
  forgetest::WriteFile(free, bytes);
  const std::string other = "<other>work of another document</other>";
  forgetest::WriteFile(takenXml, other);
  auto *doc = dynamic_cast<ForgeDocument *>(app->OpenDocumentFile(QPath(taken)));
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->GetPathName(), QPath(takenXml));

  told.Forget();
  told.SetPolicy(AlwaysAnswer(kAnswerNo));
  EXPECT_FALSE(doc->DoFileSave());
  ASSERT_EQ(told.Asked().size(), 1u);
  EXPECT_EQ(told.Asked().front().text, takenXml.string() + " already exists.\nDo you want to replace it?");
  EXPECT_EQ(told.Asked().front().buttons, QuestionButtons::kYesNo);
  EXPECT_EQ(forgetest::ReadFile(takenXml), other);

  told.SetPolicy(AlwaysAnswer(kAnswerYes));
  EXPECT_TRUE(doc->DoFileSave());
  EXPECT_NE(forgetest::ReadFile(takenXml).find("legacyNode"), std::string::npos);
  // The file is the document's own now: later saves ask nothing.
  told.Forget();
  EXPECT_TRUE(doc->DoFileSave());
  EXPECT_TRUE(told.Asked().empty());

  // No file of the new name: nothing to ask.
  auto *freeDoc = dynamic_cast<ForgeDocument *>(app->OpenDocumentFile(QPath(free)));
  ASSERT_NE(freeDoc, nullptr);
  EXPECT_TRUE(freeDoc->DoFileSave());
  EXPECT_TRUE(told.Asked().empty());
  EXPECT_TRUE(fs::exists(env.Path("free.frgx")));
  told.SetPolicy(nullptr);
}

TEST_F(ForgeOpenRoad, OpenAndImportRememberTheirFolders) {
  const QString compiledFolder = app->InitialFolder(kOpenFolderSetting);
  EXPECT_TRUE(compiledFolder.endsWith(QStringLiteral("SMI Modules/MIB Modules/SMIDB"))) << compiledFolder.toStdString();
  EXPECT_EQ(app->InitialFolder(kImportFolderSetting), compiledFolder);

  const fs::path xml = SavedDocument("open here/road.frgx");
  kxtest::WhenModalShown([&](QWidget *window) {
    auto *dialog = qobject_cast<QFileDialog *>(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(QDir(dialog->directory()).absolutePath(), QDir(compiledFolder).absolutePath());
    kxtest::TypeFileName(dialog, QPath(xml));
    QMetaObject::invokeMethod(dialog, "accept");
  });
  ASSERT_TRUE(frame->ExecuteCommand(kx::docview::ID_FILE_OPEN));
  Flush();
  ASSERT_EQ(Documents().size(), 1u);
  EXPECT_EQ(app->GetProfileString(QStringLiteral("Settings"), QStringLiteral("Open Path")),
            QPath(env.Path("open here")));
  EXPECT_EQ(app->InitialFolder(kOpenFolderSetting), QPath(env.Path("open here")));

  // Import: a compiled database goes to a database window, anything else to
  // the compiler for import.
  std::vector<std::pair<QString, bool>> shown;
  std::vector<std::pair<QString, int>> compiled;
  app->SetDatabaseWindowHandler([&](const QString &path, bool temporary) {
    shown.emplace_back(path, temporary);
    return 1;
  });
  app->SetSourceHandler([&](const QString &path, int mode) { compiled.emplace_back(path, mode); });
  const fs::path database = env.Path("import here/module.smidb"), source = env.Path("import here/A-MIB.my");
  fs::create_directories(database.parent_path());
  forgetest::WriteFile(database, std::string(" kX ") + std::string(40, '\0'));
  forgetest::WriteFile(source, "A-MIB DEFINITIONS ::= BEGIN END\n");
  // And a file that cannot be read goes nowhere once that is said.
  const fs::path pipe = env.Path("import here/PIPE-MIB.my");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  told.Forget();
  for (const fs::path &chosen : {database, source, pipe}) {
    kxtest::WhenModalShown([&](QWidget *window) {
      auto *dialog = qobject_cast<QFileDialog *>(window);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Import"));
      kxtest::TypeFileName(dialog, QPath(chosen));
      QMetaObject::invokeMethod(dialog, "accept");
    });
    ASSERT_TRUE(frame->ExecuteCommand(ID_FILE_IMPORT));
    Flush();
  }
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], std::make_pair(QPath(database), false));
  ASSERT_EQ(compiled.size(), 1u);
  EXPECT_EQ(compiled[0], std::make_pair(QPath(source), 1));
  ASSERT_EQ(told.Asked().size(), 1u);
  EXPECT_EQ(told.Asked()[0].text, "Unable to open " + pipe.string() + ".");
  EXPECT_EQ(app->GetProfileString(QStringLiteral("Settings"), QStringLiteral("Import Path")),
            QPath(env.Path("import here")));
}

// While an older revision is shown the document is read-only: Save and
// Save As wait for the current state.
TEST_F(ForgeOpenRoad, SaveWaitsForTheCurrentRevision) {
  ForgeDocument *doc = frame->NewDocument(kSmiV2);
  ASSERT_NE(doc, nullptr);
  auto enabled = [this](int command) {
    frame->UpdateCommands();
    return frame->Commands().Actions(command).front()->isEnabled();
  };
  ComponentTree &tree = *doc->Model().GetTreeView();
  tree.SetRevisionNumbers(3, 1);
  EXPECT_FALSE(enabled(kx::docview::ID_FILE_SAVE));
  EXPECT_FALSE(enabled(kx::docview::ID_FILE_SAVE_AS));
  tree.SetRevisionNumbers(3, 3);
  EXPECT_TRUE(enabled(kx::docview::ID_FILE_SAVE));
  EXPECT_TRUE(enabled(kx::docview::ID_FILE_SAVE_AS));
}

// A start whose runtime folder cannot be used (here a path below a file)
// takes the private one below /tmp, where no other Forge is: it runs on its
// own (it ended with status 0, unseen, as if it had handed over).
TEST_F(ForgeOpenRoad, AStartThatLaterStartsCannotReachRunsOnItsOwn) {
  const fs::path file = env.Path("a-file");
  std::ofstream(file) << "not a folder";
  const char *was = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved = was != nullptr ? was : "";
  setenv("XDG_RUNTIME_DIR", (file / "run").c_str(), 1);
  EXPECT_TRUE(app->CheckSingleInstance({}));
  if (was != nullptr)
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  else
    unsetenv("XDG_RUNTIME_DIR");
}

// A later start hands its command line to the running Forge and ends with
// status 0: without a file the running one only comes to the front; a
// document opens there; -s without a file reports the empty database name.
TEST_F(ForgeOpenRoad, LaterStartsHandOverTheirCommandLine) {
  ASSERT_TRUE(app->CheckSingleInstance({}));
  // Asked from another thread: this one serves the instance window.
  EXPECT_TRUE(Running());
  EXPECT_EQ(LaterStart({}), 0);
  EXPECT_TRUE(Documents().empty());
  EXPECT_TRUE(told.Asked().empty());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  // A dialog that holds the program stays the window in front.
  {
    QDialog holding(frame);
    holding.setModal(true);
    holding.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&holding));
    frame->activateWindow();
    EXPECT_EQ(LaterStart({}), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &holding; }, 5000));
  }

  const fs::path xml = SavedDocument("handed over.frgx");
  EXPECT_EQ(LaterStart({xml.string()}), 0);
  ASSERT_EQ(Documents().size(), 1u);
  EXPECT_EQ(Documents()[0]->GetPathName(), QPath(xml));
  // A name relative to the later start's own folder opens that file.
  const fs::path relative = SavedDocument("relative.frgx");
  ASSERT_NE(fs::current_path(), relative.parent_path());
  EXPECT_EQ(LaterStart({"relative.frgx"}, relative.parent_path()), 0);
  ASSERT_EQ(Documents().size(), 2u);
  EXPECT_EQ(Documents()[1]->GetPathName(), QPath(relative));
  EXPECT_TRUE(told.Asked().empty());
  Documents()[1]->OnCloseDocument();
  ASSERT_EQ(Documents().size(), 1u);

  EXPECT_EQ(LaterStart({"-s"}), 0);
  ASSERT_EQ(told.Asked().size(), 1u);
  EXPECT_EQ(told.Asked()[0].text, "Could not load Vault database file ''.");
  EXPECT_EQ(Documents().size(), 1u);

  // Undecodable records, and records of kinds nobody handles, change nothing.
  std::vector<std::string> received;
  app->SetCompilerRecordHandler(
      [&](const void *data, size_t size) { received.emplace_back(static_cast<const char *>(data), size); });
  std::atomic<int> sent{0};
  std::thread sender([&] {
    const std::string record = EncodeInstanceMessage(2, xml.string());
    sent += KxCopyDataSend(kForgeInstanceClass, kInstanceCommandLine, record.data(), record.size() - 1);
    sent += KxCopyDataSend(kForgeInstanceClass, 9, record.data(), record.size());
    sent += KxCopyDataSend(kForgeInstanceClass, kInstanceCompilerRecord, "pdu", 3);
  });
  while (sent.load() < 3 && !QTest::qWaitFor([&] { return sent.load() == 3; }, 50)) {
  }
  sender.join();
  Flush();
  EXPECT_EQ(Documents().size(), 1u);
  EXPECT_EQ(told.Asked().size(), 1u);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], "pdu");
  app->StopSingleInstance();
  EXPECT_FALSE(Running());
}

}  // namespace
}  // namespace forge::shell
