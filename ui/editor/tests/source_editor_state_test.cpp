// The state the source views of one application share: which one is
// current while applications (or test fixtures) make and drop theirs, and
// that settings stay with the state they were made on.
#include <gtest/gtest.h>

#include <memory>

#include "editor/SourceEditorState.h"

using namespace kx::editor;

namespace {

TEST(SourceEditorState, NewestAliveIsCurrentAndSettingsStayWithTheirOwner) {
  CSourceEditorState &fallback = CSourceEditorState::Current();
  {
    CSourceEditorState application;
    EXPECT_EQ(&CSourceEditorState::Current(), &application);
    application.SetOption(MarginShown | TabsAsSpaces, true);
    application.SetOverwriteMode(true);
    application.Find().findOnly = 1;
    {
      CSourceEditorState nested;
      EXPECT_EQ(&CSourceEditorState::Current(), &nested);
      EXPECT_FALSE(nested.IsOptionSet(MarginShown | TabsAsSpaces));
      EXPECT_FALSE(nested.OverwriteMode());
      EXPECT_EQ(nested.Find().findOnly, 0);
    }
    EXPECT_EQ(&CSourceEditorState::Current(), &application);
    EXPECT_TRUE(application.IsOptionSet(TabsAsSpaces));
    application.SetOption(TabsAsSpaces, false);
    EXPECT_TRUE(application.IsOptionSet(MarginShown));
    EXPECT_FALSE(application.IsOptionSet(TabsAsSpaces));
  }
  EXPECT_EQ(&CSourceEditorState::Current(), &fallback);
  EXPECT_FALSE(fallback.IsOptionSet(MarginShown));
  EXPECT_FALSE(fallback.OverwriteMode());
}

// A state dropped while a newer one is current leaves no dangling link: when
// the newer one goes, the one before both is current again.
TEST(SourceEditorState, DroppedOutOfOrder) {
  CSourceEditorState &fallback = CSourceEditorState::Current();
  auto older = std::make_unique<CSourceEditorState>();
  auto newer = std::make_unique<CSourceEditorState>();
  older.reset();
  EXPECT_EQ(&CSourceEditorState::Current(), newer.get());
  newer.reset();
  EXPECT_EQ(&CSourceEditorState::Current(), &fallback);
}

}  // namespace
