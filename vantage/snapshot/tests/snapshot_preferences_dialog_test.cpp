// The walk range dialog of the snapshot windows: what its controls show.
#include <gtest/gtest.h>

#include <QImage>
#include <QToolButton>

#include "kxqt/ImageList.h"
#include "snapshotgui/FormAgentSnapshotPreferences.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/VantageImages.h"

namespace {

// Both "Select OID from MIB Tree" buttons show the select-OID picture of the
// shared button images, the one the Set dialog and the query dialogs show.
TEST(SnapshotPreferencesDialog, OidPickersShowTheSelectOidPicture) {
  TFormAgentSnapshotPreferencesDlg dialog;
  RegisterVantageImages();
  kx::qt::ImageList buttons(16, 16);
  ASSERT_TRUE(LoadImageListFromResource(buttons, "BUTTONS_IMAGE_LIST_MODERN", 0x808080));
  const QImage want = buttons.Icon(13).pixmap(16, 16).toImage();
  int pickers = 0;
  for (QToolButton *button : dialog.findChildren<QToolButton *>()) {
    if (button->toolTip() != "Select OID from MIB Tree") continue;
    ++pickers;
    EXPECT_EQ(button->icon().pixmap(16, 16).toImage(), want);
  }
  EXPECT_EQ(pickers, 2);
}

}  // namespace
