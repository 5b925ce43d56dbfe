// The main frame's keys: the first key of each command on its routed action,
// the later keys of a command on hidden actions that run it as a menu does.
#include <gtest/gtest.h>

#include <QAction>

#include "kxdocview/Application.h"
#include "kxdocview/MdiFrame.h"
#include "kxui/Accelerators.h"
#include "testsupport/temp_env.h"

namespace {

const std::vector<kx::ui::Accelerator> &CopyAndSaveKeys() {
  static const std::vector<kx::ui::Accelerator> kKeys = {
      {QKeySequence(Qt::CTRL | Qt::Key_C), 101},
      {QKeySequence(Qt::CTRL | Qt::Key_S), 102},
      {QKeySequence(Qt::CTRL | Qt::Key_Insert), 101},
  };
  return kKeys;
}

// The frame's own actions that take KEYS.
std::vector<QAction *> FrameActionsFor(const QWidget &frame, const QKeySequence &keys) {
  std::vector<QAction *> found;
  for (QAction *action : frame.actions())
    if (action->shortcut() == keys) found.push_back(action);
  return found;
}

class FrameAccelerators : public ::testing::Test {
 protected:
  kxtest::TempEnvironment env;
  kx::docview::Application app{QStringLiteral("Korinex"), QStringLiteral("UiTest")};
  kx::docview::MdiFrame frame{app};
};

TEST_F(FrameAccelerators, FirstKeyOfACommandOrNone) {
  EXPECT_EQ(kx::ui::FirstAccelerator(CopyAndSaveKeys(), 101), QKeySequence(Qt::CTRL | Qt::Key_C));
  EXPECT_EQ(kx::ui::FirstAccelerator(CopyAndSaveKeys(), 102), QKeySequence(Qt::CTRL | Qt::Key_S));
  EXPECT_TRUE(kx::ui::FirstAccelerator(CopyAndSaveKeys(), 103).isEmpty());
  EXPECT_TRUE(kx::ui::FirstAccelerator({}, 101).isEmpty());
}

TEST_F(FrameAccelerators, EveryCommandIsRoutedWithItsFirstKey) {
  kx::ui::MapAccelerators(frame, CopyAndSaveKeys());
  EXPECT_TRUE(frame.Commands().Contains(101));
  EXPECT_TRUE(frame.Commands().Contains(102));
  EXPECT_EQ(frame.Commands().Shortcut(101), QKeySequence(Qt::CTRL | Qt::Key_C));
  EXPECT_EQ(frame.Commands().Shortcut(102), QKeySequence(Qt::CTRL | Qt::Key_S));
  // Each key is taken by one action of the frame, or Qt finds it ambiguous.
  for (const kx::ui::Accelerator &key : CopyAndSaveKeys())
    EXPECT_EQ(FrameActionsFor(frame, key.keys).size(), 1u) << key.keys.toString().toStdString();
}

TEST_F(FrameAccelerators, ASecondKeyRunsTheCommandOnlyWhileItIsEnabled) {
  int runs = 0;
  bool enabled = true;
  frame.OnCommand(101, [&runs] { ++runs; });
  frame.OnUpdateCommand(101, [&enabled](kx::qt::CommandUi &ui) { ui.Enable(enabled); });
  kx::ui::MapAccelerators(frame, CopyAndSaveKeys());
  const std::vector<QAction *> second = FrameActionsFor(frame, QKeySequence(Qt::CTRL | Qt::Key_Insert));
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second.front()->shortcutContext(), Qt::WindowShortcut);
  second.front()->trigger();
  EXPECT_EQ(runs, 1);
  enabled = false;
  second.front()->trigger();
  EXPECT_EQ(runs, 1);
}

}  // namespace
