// Old file-format notices on loading and saving.
#include <gtest/gtest.h>

#include <QCommandLinkButton>
#include <QLabel>
#include <QTest>

#include "dialog_driver.h"
#include "old_format_check.h"
#include "platform/registry.h"
#include "testsupport/temp_env.h"
#include "vantagegui/OldFileFormats.h"

namespace {

// Case and a leading dot do not matter, but the extension has to match as a whole: apfx is not
// found through apf. A lone dot is treated like an empty extension.
TEST(OldFormatTableTest, ExtensionsMatchWithoutCaseAndDot) {
  EXPECT_STREQ(FindOldFileFormat("VTM")->currentExtension, "vtmx");
  EXPECT_STREQ(FindOldFileFormat(".apf")->currentExtension, "apfx");
  EXPECT_EQ(FindOldFileFormat("apfx"), nullptr);
  EXPECT_EQ(FindOldFileFormat(""), nullptr);
  EXPECT_EQ(FindOldFileFormat("."), nullptr);
}

// LoadNotice decides in two ways at once: the notice says what to show, and mayLoad whether
// loading goes on. An error stops it, while an information lets it continue.
TEST(OldFormatLoadTest, NoticesOnLoading) {
  bool mayLoad = true;
  TOldFormatNotice notice = LoadNotice("VTM", &mayLoad);
  EXPECT_FALSE(mayLoad);
  EXPECT_EQ(notice.kind, TOldFormatNotice::Error);
  EXPECT_EQ(notice.caption, "Error");
  // The extension was passed in capitals but is shown in small letters.
  EXPECT_EQ(notice.instruction, "File format (vtm) is not supported on 64-bit Korinex Vantage.");
  EXPECT_EQ(notice.text,
            "File format Vantage Monitor File (*.vtm) is not supported on 64-bit Korinex Vantage. For file "
            "conversion "
            "to new file format Vantage Monitor File XML (*.vtmx) use either current 32-bit version of "
            "Korinex Vantage "
            "or Korinex Vantage 2010 (version 12).");
  // mayLoad is still false from the call before, so the true below shows that it is written on
  // success too.
  notice = LoadNotice("apf", &mayLoad);
  EXPECT_TRUE(mayLoad);
  EXPECT_EQ(notice.kind, TOldFormatNotice::Information);
  EXPECT_EQ(notice.caption, "Information");
  EXPECT_EQ(notice.instruction,
            "File format (apf) will not be supported in future versions of Korinex Vantage.");
  EXPECT_EQ(notice.text,
            "File format Agent Profiles File (*.apf) is old and will not be supported in future versions of "
            "Korinex "
            "Vantage. To convert to a new file format Agent Profiles File XML (*.apfx) use Save and select a "
            "new file "
            "format.");
  EXPECT_EQ(LoadNotice("apfx", &mayLoad).kind, TOldFormatNotice::None);
  EXPECT_TRUE(mayLoad);
}

// Of the old formats, mqs and asf are refused, while apf and qcs lead to a question. A current or
// unknown extension gives no notice, and with the check off the apf file gives none either. The
// last row shows that case and the dot are ignored here as well.
TEST(OldFormatSaveTest, DecisionsOnSaving) {
  struct Case {
    QString file, current;
    bool enabled;
    TOldFormatNotice::Kind kind;
  } cases[] = {
      {"x.apfx", "apfx", true, TOldFormatNotice::None},
      {"x.apf", "apfx", true, TOldFormatNotice::SaveQuestion},
      {"x.mqs", "mqsx", true, TOldFormatNotice::Error},
      {"x.asf", "asfx", true, TOldFormatNotice::Error},
      {"x.qcs", "qcsx", true, TOldFormatNotice::SaveQuestion},
      {"x.txt", "apfx", true, TOldFormatNotice::None},
      {"x.apf", "apfx", false, TOldFormatNotice::None},
      {"x.APF", ".apfx", true, TOldFormatNotice::SaveQuestion},
  };
  for (const auto &c : cases)
    EXPECT_EQ(SaveNotice(c.file, c.current, c.enabled).kind, c.kind) << c.file.toStdString();
  EXPECT_EQ(
      SaveNotice("x.mqs", "mqsx", true).text,
      "File format Vantage Query Set File (*.mqs) is not supported on 64-bit Korinex Vantage. Use new file "
      "format Vantage Query Set File XML (*.mqsx) instead.");
}

// The texts are compared letter for letter, so a change of wording has to be made here too. In a
// button's text the part before the first line break is the heading of the command link, and the
// rest is its explanation.
TEST(OldFormatSaveTest, TheQuestionAndItsCommandLinks) {
  auto spec = SaveQuestionSpec(*FindOldFileFormat("apf"));
  EXPECT_EQ(spec.title, "Save Using Old File Format?");
  EXPECT_EQ(spec.icon, kx::qt::TaskIcon::Warning);
  EXPECT_EQ(spec.mainInstruction, "You are about to save a file in old file format.");
  EXPECT_EQ(
      spec.content,
      "You are about to save a file in old file format \"Agent Profiles File (*.apf)\", which will not be "
      "supported in future versions of Korinex Vantage. Would you like to use current file format \"Agent "
      "Profiles File XML (*.apfx)\" instead?");
  // Fatal on purpose: the lines below index both buttons.
  ASSERT_EQ(spec.buttons.size(), 2u);
  EXPECT_EQ(spec.buttons[0].id, 100);
  EXPECT_EQ(
      spec.buttons[0].text,
      "Current file format\nSave file in current file format: \"Agent Profiles File XML (*.apfx)\"? \n\nFile "
      "extesion will be changed from \"apf\" to \"apfx\".");
  EXPECT_EQ(spec.buttons[1].id, 101);
  EXPECT_EQ(spec.buttons[1].text,
            "Old file format\nSave file in old file format: \"Agent Profiles File (*.apf)\"?");
  // Enter picks the current format, so keeping the old one takes a deliberate click.
  EXPECT_EQ(spec.defaultButton, 100);
  EXPECT_EQ(spec.commonButtons, kx::qt::TaskButtonCancel);
}

class OldFormatDialogTest : public ::testing::Test {
 protected:
  // The framework builds a new fixture object for each test, so each one runs in an environment of
  // its own.
  kxtest::TempEnvironment env_;
};

// Has to be called before the code that opens the dialog, since that code does not return until
// the dialog is closed. The id is captured by value because the function runs after this one has
// returned. The cast relies on the modal window being a TaskDialog.
void ClickLink(int id) {
  kxtest::WhenModalShown([id](QWidget *w) {
    QTest::mouseClick(static_cast<kx::qt::TaskDialog *>(w)->Button(id), Qt::LeftButton);
  });
}

// The name is passed by reference and is part of the answer. Button 100 changes its extension to
// the current one, 101 leaves it, and Cancel returns false with the name untouched.
TEST_F(OldFormatDialogTest, SavingAnOldFileAsksAndMayChangeTheName) {
  QString name = "x.apf";
  ClickLink(100);
  EXPECT_TRUE(ConfirmSaveOldFileFormat(nullptr, name, "apfx"));
  EXPECT_EQ(name, "x.apfx");
  name = "x.apf";
  ClickLink(101);
  EXPECT_TRUE(ConfirmSaveOldFileFormat(nullptr, name, "apfx"));
  EXPECT_EQ(name, "x.apf");
  ClickLink(kx::qt::IDCANCEL);
  EXPECT_FALSE(ConfirmSaveOldFileFormat(nullptr, name, "apfx"));
  EXPECT_EQ(name, "x.apf");
}

TEST_F(OldFormatDialogTest, RefusedFormatsShowAnErrorAndNewFormatsNothing) {
  QString name = "x.mqs";
  QString title;
  // The title is read while the dialog is still open, then Escape closes it.
  kxtest::WhenModalShown([&](QWidget *w) {
    title = w->windowTitle();
    QTest::keyClick(w, Qt::Key_Escape);
  });
  EXPECT_FALSE(ConfirmSaveOldFileFormat(nullptr, name, "mqsx"));
  EXPECT_EQ(title, "Error");
  name = "x.apfx";
  // No answer is prepared here, so a dialog would find nobody to close it.
  EXPECT_TRUE(ConfirmSaveOldFileFormat(nullptr, name, "apfx"));
}

TEST_F(OldFormatDialogTest, WithThePreferenceOffSavingAsksNothing) {
  // With the check off, an old extension is saved under its own name and no dialog has to be
  // answered.
  vantagetest::SetOldFormatCheck(false);
  QString name = "x.apf";
  EXPECT_TRUE(ConfirmSaveOldFileFormat(nullptr, name, "apfx"));
  EXPECT_EQ(name, "x.apf");
}

TEST_F(OldFormatDialogTest, LoadingShowsTheNoticeAndDecides) {
  QString title;
  auto closeWithOk = [&](QWidget *w) {
    title = w->windowTitle();
    QTest::mouseClick(static_cast<kx::qt::TaskDialog *>(w)->Button(kx::qt::IDOK), Qt::LeftButton);
  };
  // Prepared again before each dialog that is expected. The last call, for the current format, has
  // none because nothing should open.
  kxtest::WhenModalShown(closeWithOk);
  // OK merely closes the notice. Whether loading goes on depends on the format: the same click
  // gives false for VTM and true for apf.
  EXPECT_FALSE(WarnOldFileFormat(nullptr, "x.VTM", "VTM"));
  EXPECT_EQ(title, "Error");
  kxtest::WhenModalShown(closeWithOk);
  EXPECT_TRUE(WarnOldFileFormat(nullptr, "x.apf", "apf"));
  EXPECT_EQ(title, "Information");
  EXPECT_TRUE(WarnOldFileFormat(nullptr, "x.apfx", "apfx"));
}

}  // namespace
