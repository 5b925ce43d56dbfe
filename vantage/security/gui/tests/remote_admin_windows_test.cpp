// The remote administration windows: the Diffie-Hellman key generator.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "common/RegistryIniFile.h"
#include "common/StaticTypes.h"
#include "conduit/conduit.h"
#include "quill/quill.h"
#include "security/DiffieHellmanKeys.h"
#include "securitygui/DiffieHellmanKeyGenDialog.h"
#include "testsupport/temp_env.h"

namespace {

// Drives the dialog through its widgets and checks the shown text against DhOctetsText and the
// format number kept in the settings. That number counts from 1 and the combo box index from 0, so
// format 9 is index 8. Each dialog lives in an inner block, and the setting is read back once it
// is hidden and destroyed.
constexpr char kDhSection[] = "Preferences\\DiffieHellmanKeyGen";

class DiffieHellmanDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    QuillInit();
    InitGlobalParameters();
  }
  void TearDown() override {
    QuillCleanup();
    SnmpCleanup();
  }
  // The fallback of -1 matches no expected format, so a value that was never stored fails the
  // comparison.
  static int StoredFormat() {
    return TRegistryIniFile::VantageSettings().ReadInteger(kDhSection, "Format", -1);
  }
  // Built before SetUp and destroyed after TearDown, so it spans the whole set-up and clean-up.
  kxtest::TempEnvironment env_;
};

TEST_F(DiffieHellmanDialogTest, ShowingGeneratesAPairInTheRememberedFormat) {
  ASSERT_TRUE(TRegistryIniFile::VantageSettings().WriteInteger(kDhSection, "Format", 9));
  {
    TFormDiffieHellmanKeyGenDlg dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Diffie-Hellman Key Generator");
    ASSERT_EQ(dialog.ComboBoxFormat->count(), 10);
    EXPECT_EQ(dialog.ComboBoxFormat->currentText(), "(dec) 12 13 14 ...");
    ASSERT_EQ(dialog.RandomValue().size(), 128u);
    EXPECT_EQ(dialog.MemoRandom->toPlainText().toStdString(), DhOctetsText(9, dialog.RandomValue()));
    EXPECT_EQ(dialog.MemoPublic->toPlainText().toStdString(), DhOctetsText(9, dialog.PublicValue()));
    EXPECT_TRUE(dialog.MemoRandom->isReadOnly());

    // Another format renders the same pair again; "Generate new" makes a new one.
    const auto random = dialog.RandomValue();
    dialog.ComboBoxFormat->setCurrentIndex(7);
    // Called directly, so the check does not depend on which combo box signal reaches the handler.
    dialog.ComboBoxFormatChange();
    EXPECT_EQ(dialog.RandomValue(), random);
    const QString hex = dialog.MemoPublic->toPlainText();
    EXPECT_TRUE(hex.startsWith("0x"));
    // 128 octets at two digits each, plus "0x", make 258 characters; leading zeros must therefore
    // be kept.
    EXPECT_EQ(hex.size(), 2 + 256);
    dialog.ButtonGenerate->click();
    EXPECT_NE(dialog.RandomValue(), random);

    dialog.ButtonCopyToClipboard->click();
    // Index 7 is format 8, and the copy must hold the newly generated pair, not the first one.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              "Manager random\r\n" + DhOctetsText(8, dialog.RandomValue()) + "\r\n\r\nPublic\r\n" +
                  DhOctetsText(8, dialog.PublicValue()) + "\r\n\r\n");
    dialog.ButtonClose->click();
    EXPECT_FALSE(dialog.isVisible());
  }
  EXPECT_EQ(StoredFormat(), 8);
}

TEST_F(DiffieHellmanDialogTest, AStoredFormatOutsideTheListSelectsTheFirstAndStoresOne) {
  // The list holds formats 1 to 10, so 0 and 11 are the nearest values outside it.
  for (int stored : {0, 11}) {
    ASSERT_TRUE(TRegistryIniFile::VantageSettings().WriteInteger(kDhSection, "Format", stored));
    {
      TFormDiffieHellmanKeyGenDlg dialog;
      dialog.show();
      EXPECT_EQ(dialog.ComboBoxFormat->currentIndex(), 0);
      EXPECT_EQ(dialog.MemoRandom->toPlainText().toStdString(), DhOctetsText(1, dialog.RandomValue()));
      dialog.hide();
    }
    // Nothing was chosen in the dialog, so showing and hiding it is enough to replace the bad
    // number with 1.
    EXPECT_EQ(StoredFormat(), 1) << stored;
  }
}

}  // namespace
