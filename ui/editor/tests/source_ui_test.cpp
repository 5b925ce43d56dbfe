// The document's question and messages, and a view's failed command, as
// message boxes of the Qt adapter.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <filesystem>
#include <fstream>

#include "dialog_driver.h"
#include "editor/SourceQtUi.h"
#include "editor/SourceViewWidget.h"
#include "editortest/MibTestDoc.h"
#include "kxqt/TaskDialog.h"
#include "testsupport/temp_env.h"

using namespace kx::editor;

using editortest::MibTestDoc;

namespace {

// Filled in by the callback that Answer installs. `seen` stays false when no task dialog came up,
// which tells that case apart from a box with empty content.
struct Shown {
  QString content;
  kx::qt::TaskIcon icon = kx::qt::TaskIcon::None;
  bool seen = false;
};

// Answers the next message box with the button id and records what it showed.
void Answer(Shown &shown, int button) {
  // The lambda holds `shown` by reference, so the caller's object must outlive the box. Arm it
  // before the call that opens the box.
  kxtest::WhenModalShown([&shown, button](QWidget *modal) {
    auto *dialog = dynamic_cast<kx::qt::TaskDialog *>(modal);
    if (!dialog) return;
    shown.seen = true;
    shown.content = dialog->Spec().content;
    shown.icon = dialog->Spec().icon;
    // The click comes last because it can end the dialog whose Spec is read above.
    if (QAbstractButton *b = dialog->Button(button)) b->click();
  });
}

TEST(SourceQtUi, WrapQuestionAndFileErrorAreMessageBoxes) {
  kxtest::TempEnvironment env;
  std::filesystem::path path = env.Path("long.mib");
  // The temporary stream closes at the end of the statement, so all 1500 characters, one line over
  // the 1024 limit, are on disk before the open.
  std::ofstream(path, std::ios::binary) << std::string(1500, 'x');
  CSourceQtUi ui;
  SetSourceUi(&ui);
  for (int button : {kx::qt::IDOK, kx::qt::IDCANCEL}) {
    Shown shown;
    Answer(shown, button);
    MibTestDoc doc;
    EXPECT_EQ(doc.OnOpenDocument(path.c_str()), button == kx::qt::IDOK);
    ASSERT_TRUE(shown.seen);
    EXPECT_EQ(shown.content.toStdString(), kWrapLongLinesText);
    EXPECT_EQ(shown.icon, kx::qt::TaskIcon::Information);
  }
  // The explicit length 3 keeps the NUL and the b; a plain literal would end after "a".
  std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string("a\0b", 3);
  Shown shown;
  Answer(shown, kx::qt::IDOK);
  MibTestDoc doc;
  EXPECT_FALSE(doc.OnOpenDocument(path.c_str()));
  EXPECT_EQ(shown.content, "File error.");
  // `ui` is a local, so its pointer is withdrawn before it goes out of scope.
  SetSourceUi(nullptr);
}

TEST(SourceQtUi, FailedCommandWithoutHostShowsAnErrorBox) {
  MibTestDoc doc;
  doc.SetText("text");
  doc.readOnly = 1;
  CSourceViewWidget view;
  view.SetDocument(&doc);
  Shown shown;
  Answer(shown, kx::qt::IDOK);
  view.HandleChar('x');
  ASSERT_TRUE(shown.seen);
  EXPECT_EQ(shown.content, "Command failed. Document is read-only.");
  EXPECT_EQ(shown.icon, kx::qt::TaskIcon::Error);
}

}  // namespace
