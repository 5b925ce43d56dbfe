// The sample program in a fresh folder and registry for each test: its
// application object and a shown main frame.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <memory>

#include "kxdocview/ChildFrame.h"
#include "kxdocview/CommandIds.h"
#include "notes.h"
#include "testsupport/temp_env.h"

namespace notes_test {

// Runs deferred deletions and pending events.
inline void Flush() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
}

class NotesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    app = std::make_unique<notes::NotesApp>();
    frame = app->CreateMainFrame();
    frame->show();
    frame->activateWindow();
    QApplication::processEvents();
  }

  void TearDown() override {
    delete frame;
    frame = nullptr;
    Flush();
    app.reset();
    Flush();
  }

  // A new note through File > New: its document and its view.
  notes::NoteDocument *NewNote() {
    EXPECT_TRUE(frame->ExecuteCommand(kx::docview::ID_FILE_NEW));
    QApplication::processEvents();
    return dynamic_cast<notes::NoteDocument *>(frame->GetActiveDocument());
  }
  notes::NoteView *ActiveNoteView() const { return dynamic_cast<notes::NoteView *>(frame->GetActiveView()); }
  QString ActiveTitle() const {
    auto *child = frame->MDIGetActive();
    return child ? child->windowTitle() : QString();
  }

  kxtest::TempEnvironment env;
  std::unique_ptr<notes::NotesApp> app;
  notes::NotesMainFrame *frame = nullptr;
};

}  // namespace notes_test
