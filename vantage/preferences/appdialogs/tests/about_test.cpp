// The About box's texts and the About dialogs: the version line, the
// welcome mode and its start-up option, the picture dialog and the link.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "PreferencesTestSupport.h"
#include "appdialogs/AboutDialogs.h"
#include "preferences/PreferencesDlg.h"
#include "testsupport/temp_env.h"

namespace {

// Checks the About texts as plain strings first, then drives the real dialogs with simulated
// clicks and keys. The fixed probes make the expected strings exact, and a single test uses the
// system's own probes. The fixture builds the texts afresh for each test. ShowStartupWelcome and
// ShowAboutDialog block while their dialog is open, so a zero-delay timer queued before the call
// inspects the dialog and closes it from inside.
TIdentityProbes Probes(std::optional<std::string> version) {
  TIdentityProbes p;
  p.fileVersion = [version] { return version; };
  p.prettyName = [] { return std::optional<std::string>("Debian GNU/Linux 12 (bookworm)"); };
  p.kernelRelease = [] { return std::optional<std::string>("6.1.0-18-amd64"); };
  // Given in bytes: 16,650,432 times 1024 is 17,050,042,368, which does not fit in 32 bits, hence
  // the 64-bit operand. The label must come back to 16,650,432 KB.
  p.physicalMemory = [] { return uint64_t{16650432} * 1024; };
  return p;
}

TEST(AboutTexts, VersionSystemAndMemoryLines) {
  const TAboutTexts texts = BuildAboutTexts(Probes("14.0.0.5"));
  EXPECT_EQ(texts.LabelAppVersion, "Version 14.0.0.5 UR (64-bit)");
  EXPECT_EQ(texts.LabelAppName, "Korinex Vantage 2016");
  EXPECT_EQ(texts.LabelVersion, "Running on Debian GNU/Linux 12 (bookworm) (Build 6.1.0-18-amd64)");
  EXPECT_EQ(texts.LabelPhysMemory, "16,650,432 KB");
  EXPECT_EQ(texts.caption, "About " + texts.sVantageEditionName);
  EXPECT_EQ(texts.sVantageEditionNameMainFormCaption.find("2016"), std::string::npos);
  // An unreadable file version fills its place with a marker; the rest of the line stays as it is.
  EXPECT_EQ(BuildAboutTexts(Probes(std::nullopt)).LabelAppVersion, "Version <Not Available> UR (64-bit)");
  // Without a system name the kernel release is dropped as well: "6.1" appears nowhere in the
  // result.
  EXPECT_EQ(OperatingSystemLine(std::nullopt, "6.1"), "Version  <by app>");
  EXPECT_EQ(PrettyNameOf("NAME=x\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
            "Debian GNU/Linux 12 (bookworm)");
  // The real build's version line.
  const TAboutTexts real = BuildAboutTexts(SystemIdentityProbes());
  // Compares the major number alone, because the remaining parts differ from build to build.
  EXPECT_NE(real.LabelAppVersion.find("Version " + std::to_string(KX_TEST_VERSION_MAJOR) + "."),
            std::string::npos)
      << real.LabelAppVersion;
  EXPECT_EQ(real.LabelVersion.rfind("Running on ", 0), 0u) << real.LabelVersion;
}

class AboutDialogTest : public ::testing::Test {
 protected:
  kxtest::TempEnvironment env_;
  TAboutTexts texts_ = BuildAboutTexts(Probes("14.0.0.5"));
};

TEST_F(AboutDialogTest, HelpMenuDialogHasNoCheckBoxAndTheShorterHeight) {
  TFormAboutDialogEx2 about(nullptr, texts_);
  TFormAboutDialogEx2 welcome(nullptr, texts_);
  // Turned into the welcome form before either dialog is shown, so both heights below are final
  // layout heights.
  EXPECT_TRUE(welcome.SetStartupAboutDialog());
  about.show();
  welcome.show();
  EXPECT_FALSE(about.CheckBoxShowAtStartup->isVisible());
  EXPECT_EQ(about.ButtonOk->text(), "O&K");
  EXPECT_EQ(about.windowTitle().toStdString(), texts_.caption);
  EXPECT_EQ(about.LabelAppVersion->text(), "Version 14.0.0.5 UR (64-bit)");
  EXPECT_EQ(welcome.height() - about.height(), about.n_CHECKBOX_DIALOG_STRETCH_PIXEL);
  EXPECT_EQ(welcome.windowTitle(), "Welcome to Korinex Vantage");
  EXPECT_EQ(welcome.ButtonOk->text(), "&Continue");
  EXPECT_TRUE(welcome.CheckBoxShowAtStartup->isVisible());
  EXPECT_TRUE(welcome.CheckBoxShowAtStartup->isChecked());
  // QRect::bottom() is one less than the true lower edge, hence the + 1 on both sides. The button
  // ends 4 pixels above the lower edge of the check box.
  EXPECT_EQ(welcome.ButtonOk->geometry().bottom() + 1,
            welcome.CheckBoxShowAtStartup->geometry().bottom() + 1 - 4);
  EXPECT_LE(about.ButtonOk->geometry().bottom(), about.height());
}

// Leaving the welcome through "&Continue" with the box cleared turns the
// option off; Esc keeps it, whatever the box says.
TEST_F(AboutDialogTest, WelcomeOptionFollowsTheBoxOnlyThroughContinue) {
  preftest::TTestEnvironment environment;
  TPreferencesDlg settings(environment);
  const struct {
    const char *name;
    bool viaContinue;
    bool optionAfter;
  } cases[] = {{"Esc", false, true}, {"Continue", true, false}};
  for (const auto &c : cases) {
    // Both cases start with the option on, since the welcome does not appear at all when it is
    // off.
    settings.SetbAboutOnStartup(true);
    QTimer::singleShot(0, [&] {
      auto *dialog = dynamic_cast<TFormAboutDialogEx2 *>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      // The box is cleared in both cases, so the way of leaving is the one difference between
      // them.
      dialog->CheckBoxShowAtStartup->setChecked(false);
      if (c.viaContinue)
        QTest::mouseClick(dialog->ButtonOk, Qt::LeftButton);
      else
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    ShowStartupWelcome(nullptr, texts_, settings);
    EXPECT_EQ(settings.bAboutOnStartup(), c.optionAfter) << c.name;
  }
  bool shown = false;
  // With no dialog the call returns at once and the timer fires in the qWait below, while the
  // local it writes to still exists.
  QTimer::singleShot(0, [&] { shown = QApplication::activeModalWidget() != nullptr; });
  ShowStartupWelcome(nullptr, texts_, settings);  // the option is off now
  QTest::qWait(20);
  EXPECT_FALSE(shown);
}

TEST_F(AboutDialogTest, CtrlGivesTheBorderlessPictureDialogThatAClickCloses) {
  for (bool ctrl : {true, false}) {
    QString kind;
    bool frameless = false;
    QTimer::singleShot(0, [&] {
      QWidget *dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      kind = dialog->objectName();
      frameless = dialog->windowFlags().testFlag(Qt::FramelessWindowHint);
      // The type decides how to close: a click on a label ends the picture dialog, the Space key
      // ends the ordinary one.
      if (auto *picture = dynamic_cast<TFormAboutDialogEx *>(dialog)) {
        EXPECT_EQ(picture->LabelAppOtherStuff->text().toStdString(), texts_.LabelAppOtherStuff + " 2016");
        QTest::mouseClick(picture->LabelAppVersion, Qt::LeftButton);
      } else {
        QTest::keyClick(dialog, Qt::Key_Space);
      }
    });
    // Returns after the timer's lambda has closed the dialog, so kind and frameless are filled in
    // by the time they are compared.
    ShowAboutDialog(nullptr, texts_, ctrl);
    EXPECT_EQ(kind, ctrl ? "TFormAboutDialogEx" : "TFormAboutDialogEx2");
    EXPECT_EQ(frameless, ctrl);
  }
}

TEST_F(AboutDialogTest, LinkOpensOnlyWhenClicked) {
  std::vector<QString> opened;
  // The callback takes the place of opening a browser and records what would have been opened.
  TFormAboutDialogEx2 about(nullptr, texts_, [&](const QString &url) { opened.push_back(url); });
  about.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
  // Hovering alone must not open anything, so the list is checked between the move and the click.
  QTest::mouseMove(about.LabelUrl);
  EXPECT_TRUE(opened.empty());
  QTest::mouseClick(about.LabelUrl, Qt::LeftButton);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].toStdString(), MakerTexts().webAddress);
  EXPECT_EQ(about.LabelUrl->cursor().shape(), Qt::PointingHandCursor);
}

}  // namespace
