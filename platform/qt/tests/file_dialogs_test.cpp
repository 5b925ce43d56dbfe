// Open and save dialogs from the programs' filter strings and flags.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "dialog_driver.h"
#include "kxqt/FileDialogs.h"
#include "kxqt/TaskDialog.h"

namespace {

using namespace kx::qt;

// Empty files of these names in DIR.
void CreateFiles(const QTemporaryDir &dir, const QStringList &names) {
  // A failed ASSERT_TRUE leaves only this helper: the failure is recorded and the calling test
  // goes on. A name may include a folder, as "other/there.mib" does, but that folder must exist
  // first, since opening a file makes none.
  for (const QString &name : names) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
  }
}

// Answers a question box Yes; false when it has no such button.
bool ClickYes(QWidget *box) {
  // Button text carries an ampersand before its shortcut letter, so "&Yes" is compared as "Yes".
  for (auto *button : box->findChildren<QAbstractButton *>())
    if (button->text().remove('&') == "Yes") {
      // The click is queued so that the caller's callback returns before the box starts to close.
      QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
      return true;
    }
  return false;
}

// In the third case the bracketed part of the description gives way to the real patterns, the
// blank after the semicolon goes, and the closing bar adds no filter. "*.*" turns into "*", which
// also matches names without a dot.
TEST(FileFilterTest, FilterStringsBecomeNameFilters) {
  struct Case {
    QString filter;
    QStringList names;
  } cases[] = {
      {"Agent Profiles File XML (*.apfx)|*.apfx|All Files (*.*)|*.*",
       {"Agent Profiles File XML (*.apfx)", "All Files (*)"}},
      {"Text|*.txt;*.log", {"Text (*.txt *.log)"}},
      {"MIB files (*.mib)|*.mib; *.my|", {"MIB files (*.mib *.my)"}},
      // A last description without patterns is dropped.
      {"Snapshots|*.asfx|Dangling", {"Snapshots (*.asfx)"}},
      {"", {}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(QtNameFilters(ParseFileFilter(c.filter)), c.names) << c.filter.toStdString();
}

// One dialog is configured four times over, so each setting checked here has to replace what the
// call before it left behind.
TEST(FileFilterTest, DialogTakesFiltersIndexAndSuffix) {
  QFileDialog dialog;
  FileDialogRequest request;
  request.save = true;
  request.filter = "XML (*.vtgx)|*.vtgx|Old (*.vtg)|*.vtg";
  // The index counts from one, so 2 selects the second pair, "Old (*.vtg)".
  request.filterIndex = 2;
  request.defaultExt = "vtgx";
  request.flags = OFN_OVERWRITEPROMPT;
  ConfigureFileDialog(dialog, request);
  EXPECT_EQ(dialog.nameFilters(), (QStringList{"XML (*.vtgx)", "Old (*.vtg)"}));
  EXPECT_EQ(dialog.selectedNameFilter(), "Old (*.vtg)");
  EXPECT_EQ(dialog.defaultSuffix(), "vtgx");
  EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
  EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
  // The option was just switched off by the prompt flag; without the flag it must be switched on
  // again.
  request.flags = 0;
  ConfigureFileDialog(dialog, request);
  EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
  FileDialogRequest open;
  open.flags = OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST;
  ConfigureFileDialog(dialog, open);
  EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
  // Dropping only the multi-select flag must bring the same dialog back to a single file.
  open.flags = OFN_FILEMUSTEXIST;
  ConfigureFileDialog(dialog, open);
  EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
}

TEST(FileFilterTest, CheckedNamesAddTheDefaultExtensionAndHonourMustExist) {
  QTemporaryDir dir;
  CreateFiles(dir, {"here.apfx"});
  FileDialogRequest request;
  request.defaultExt = "apfx";
  // "new" has no extension and gets one, while "keep.txt" keeps its own. Neither file exists,
  // which matters only once a flag asks for it.
  EXPECT_EQ(CheckedFileNames({dir.filePath("new")}, request), QStringList{dir.filePath("new.apfx")});
  EXPECT_EQ(CheckedFileNames({dir.filePath("keep.txt")}, request), QStringList{dir.filePath("keep.txt")});
  request.flags = OFN_FILEMUSTEXIST;
  // The extension is added before the disk is looked at: there is no "here", but "here.apfx"
  // exists.
  EXPECT_EQ(CheckedFileNames({dir.filePath("here")}, request), QStringList{dir.filePath("here.apfx")});
  EXPECT_TRUE(CheckedFileNames({dir.filePath("missing")}, request).isEmpty());
  // This flag asks for the folder, and "nofolder" was never made, so the name is dropped and the
  // list is empty.
  request.flags = OFN_PATHMUSTEXIST;
  EXPECT_TRUE(CheckedFileNames({dir.filePath("nofolder/x")}, request).isEmpty());
}

// Types a name into the dialog and accepts it.
void Choose(QWidget *w, const QString &name) {
  // A modal widget of another kind, such as a message box, casts to null and fails here before
  // anything is typed.
  auto *dialog = qobject_cast<QFileDialog *>(w);
  ASSERT_NE(dialog, nullptr);
  // Qt's own widget dialog gives its name field this object name; a native system dialog has no
  // such child.
  auto *edit = dialog->findChild<QLineEdit *>("fileNameEdit");
  ASSERT_NE(edit, nullptr);
  edit->setText(name);
  // Accepting may open a question with an event loop of its own. Queued, it runs after the
  // caller's callback has returned, so a watch set up right after Choose is already in place.
  QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
}

TEST(FileDialogTest, SaveAsksBeforeOverwritingAndAddsTheExtension) {
  QTemporaryDir dir;
  CreateFiles(dir, {"profiles.apfx"});
  FileDialogRequest request;
  request.save = true;
  request.initialDir = dir.path();
  request.filter = "Agent Profiles File XML (*.apfx)|*.apfx";
  request.defaultExt = "apfx";
  request.flags = OFN_OVERWRITEPROMPT;
  bool asked = false;
  // RunFileDialog blocks until the dialog ends, so the answers have to be arranged before it is
  // called. The locals captured by reference outlive that call.
  kxtest::WhenModalShown([&](QWidget *w) {
    Choose(w, "profiles");
    kxtest::WhenModalShown(
        [&](QWidget *box) {
          asked = true;
          ClickYes(box);  // Qt's own question: "Yes" replaces the file
        },
        10000, w);
  });
  FileDialogResult result = RunFileDialog(nullptr, request);
  EXPECT_TRUE(asked);
  ASSERT_TRUE(result.ok);
  // The typed "profiles" exists only as "profiles.apfx", so being asked shows that the extension
  // was added before the overwrite check.
  EXPECT_EQ(result.files, QStringList{dir.filePath("profiles.apfx")});
  EXPECT_EQ(result.filterIndex, 1);
}

// A double quote is an ordinary character of a file name: the name is taken
// whole (Qt's dialog alone cut it at the quote and chose another file).
TEST(FileDialogTest, ANameWithADoubleQuoteIsTakenWhole) {
  QTemporaryDir dir;
  // These names need a file system that allows a double quote, which those of Windows do not.
  CreateFiles(dir, {"old \"one\".frgx", "q\"uote.mib"});
  // The first typed name has no extension, so it gains ".frgx" and meets no existing file, hence
  // no question. The second is already on disk, so saving to it must ask. The third is only
  // opened, so nothing is asked.
  struct Case {
    const char *what;
    bool save;
    QString typed;
    QString chosen;
    bool asked;
  } cases[] = {
      {"save, new name in the shown folder", true, "my doc 'x\"", dir.filePath("my doc 'x\".frgx"), false},
      {"save, full path of an existing file", true, dir.filePath("old \"one\".frgx"),
       dir.filePath("old \"one\".frgx"), true},
      {"open an existing file", false, "q\"uote.mib", dir.filePath("q\"uote.mib"), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    FileDialogRequest request;
    request.save = c.save;
    request.initialDir = dir.path();
    request.defaultExt = c.save ? "frgx" : "";
    request.flags = c.save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST;
    // Any box over the file dialog is answered (Yes, else closed) and
    // counted; the watch ends with the case.
    bool asked = false;
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&asked] {
      QWidget *box = QApplication::activeModalWidget();
      // While no question is up, the file dialog itself is the active modal widget; it must not be
      // counted or clicked.
      if (box == nullptr || qobject_cast<QFileDialog *>(box) != nullptr) return;
      asked = true;
      // A box without a Yes button is closed, as RunFileDialog could not return while it stayed
      // open. It still counts as asked.
      if (!ClickYes(box)) QMetaObject::invokeMethod(box, "close", Qt::QueuedConnection);
    });
    answering.start(10);
    kxtest::WhenModalShown([&](QWidget *w) { Choose(w, c.typed); });
    FileDialogResult result = RunFileDialog(nullptr, request);
    answering.stop();
    ASSERT_TRUE(result.ok);
    // Joining with a bar shows a name wrongly split in two as two parts in the failure message.
    EXPECT_EQ(result.files.join('|').toStdString(), c.chosen.toStdString());
    EXPECT_EQ(asked, c.asked);
  }
}

// A folder of the shown one typed by its name is entered, and the name then
// typed is saved there (the folder's name was saved as a file beside it).
TEST(FileDialogTest, AFolderTypedByItsNameIsEntered) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub dir"));
  FileDialogRequest request;
  request.save = true;
  request.initialDir = dir.path();
  request.defaultExt = "frgx";
  // Both sides of the later comparison go through absolutePath, so a difference in spelling, such
  // as a closing slash, does not matter.
  const QString sub = QDir(dir.filePath("sub dir")).absolutePath();
  kxtest::WhenModalShown([&](QWidget *w) {
    Choose(w, "sub dir");
    // Entering a folder leaves the same dialog open, so the sign to wait for is its changed
    // directory, not a new window. Until that equals the subfolder the finder returns null and
    // "doc" is not typed. The QPointer turns null if the dialog is destroyed meanwhile.
    kxtest::WhenShown(
        [shown = QPointer<QWidget>(w), sub]() -> QWidget * {
          auto *dialog = qobject_cast<QFileDialog *>(shown.data());
          return dialog && QDir(dialog->directory()).absolutePath() == sub ? dialog : nullptr;
        },
        [](QWidget *dialog) { Choose(dialog, "doc"); }, 10000);
  });
  FileDialogResult result = RunFileDialog(nullptr, request);
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.files.join('|').toStdString(), QDir(sub).filePath("doc.frgx").toStdString());
  // "sub dir" has no extension, so treating it as a file name would give "sub dir.frgx" in the
  // outer folder.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("sub dir.frgx")));
}

TEST(FileDialogTest, CancelChoosesNothing) {
  FileDialogRequest request;
  // Queued, the reject runs from the event loop after this callback has returned.
  kxtest::WhenModalShown([](QWidget *w) { QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection); });
  FileDialogResult result = RunFileDialog(nullptr, request);
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.files.isEmpty());
}

TEST(FileDialogTest, MultiSelectReturnsEveryChosenFile) {
  QTemporaryDir dir;
  CreateFiles(dir, {"a.mib", "b.mib"});
  FileDialogRequest request;
  request.initialDir = dir.path();
  request.filter = "MIB files|*.mib";
  request.flags = OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST;
  // With several files allowed, quotes do separate names, unlike in the single-file cases above:
  // this text means two files.
  kxtest::WhenModalShown([](QWidget *w) { Choose(w, "\"a.mib\" \"b.mib\""); });
  FileDialogResult result = RunFileDialog(nullptr, request);
  ASSERT_TRUE(result.ok);
  // The order of the chosen files is not part of what is checked, so they are sorted first.
  QStringList files = result.files;
  files.sort();
  EXPECT_EQ(files, (QStringList{dir.filePath("a.mib"), dir.filePath("b.mib")}));
}

// The name a test chooses reaches the dialog whether its name field has the
// focus already or not, in the folder the dialog shows or another.
TEST(FileDialogTest, TypedFileNameIsChosenWhateverHasTheFocus) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("other"));
  CreateFiles(dir, {"here.mib", "other/there.mib"});
  struct Case {
    const char *what;
    bool focused;
    QString chosen;
  } cases[] = {
      {"unfocused, shown folder", false, dir.filePath("here.mib")},
      {"focused, shown folder", true, dir.filePath("here.mib")},
      {"focused, other folder", true, dir.filePath("other/there.mib")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    QFileDialog dialog;
    FileDialogRequest request;
    request.initialDir = dir.path();
    ConfigureFileDialog(dialog, request);
    // The dialog is shown without a blocking loop, so the test can look at its selection before
    // accepting it.
    dialog.show();
    auto *name = dialog.findChild<QLineEdit *>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    if (c.focused) {
      dialog.activateWindow();
      name->setFocus();
      // Focus arrives through window events after activation, so it is waited for, up to five
      // seconds.
      ASSERT_TRUE(QTest::qWaitFor([name] { return name->hasFocus(); }, 5000));
    } else {
      // Showing a dialog may itself give the name field the focus, so it is taken away explicitly.
      name->clearFocus();
      ASSERT_FALSE(name->hasFocus());
    }
    kxtest::TypeFileName(&dialog, c.chosen);
    EXPECT_EQ(dialog.selectedFiles().join('|').toStdString(), c.chosen.toStdString());
    // QFileDialog's accept is protected and is therefore called by name. In the same thread the
    // call is direct, so the result can be read on the next line.
    QMetaObject::invokeMethod(&dialog, "accept");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
}

}  // namespace
