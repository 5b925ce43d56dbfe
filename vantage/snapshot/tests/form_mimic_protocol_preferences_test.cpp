// The simulator's protocol preferences dialog: communities, the three
// users and the information it shows for the next run.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "conduit/conduit.h"
#include "security/UsmUser.h"
#include "snapshot/SimulatorEngineId.h"
#include "snapshotgui/FormMimicProtocolPreferences.h"
#include "vantagecontrols/KxCheckGroupBox.h"

TEST(SimulatorEngineId, ComputedAsTheSimulatorDoes) {
  const auto id = SimulatorEngineId("192.0.2.10", 1161, kSimulatorEngineIdIp);
  EXPECT_EQ(SimulatorEngineIdText(id), "80.00.7E.D9.01.C0.00.02.0A.04.89.01");
  EXPECT_EQ(SimulatorEngineIdText(SimulatorEngineId("192.0.2.10", 1161, kSimulatorEngineIdIp6)),
            "80.00.7E.D9.01.C0.00.02.0A.04.89.03");
  // Port 0 is the standard port.
  EXPECT_EQ(SimulatorEngineIdText(SimulatorEngineId("192.0.2.10", 0, kSimulatorEngineIdIp)),
            "80.00.7E.D9.01.C0.00.02.0A.00.A1.01");
}

TEST(FormMimicProtocolPreferences, CommunitiesUsersAndNextRun) {
  ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  int edits = 0;
  TMimicUserDialogs dialogs;
  dialogs.editUser = [&](QWidget *, TUsmUser &user) {
    ++edits;
    EXPECT_EQ(user.GetUserSecurityName(), "second");
    user.SetUserSecurityName("edited");
    return true;
  };
  TFormMimicProtocolPreferences d(nullptr, dialogs);
  d.sFProtocolReadCommunitySnmpv1 = "keepme";
  d.bFProtocolCommunityFilterSnmpv2c = true;
  d.sFProtocolReadCommunitySnmpv2c = "old";
  d.bFProtocolEnabledSnmpv3 = true;
  d.nFEngineBoots = 41;
  d.sFEngineIdBinding = "192.0.2.10";
  d.nFEngineIdPort = 1161;
  d.SettingsToControls();
  EXPECT_EQ(d.windowTitle(), "Mimic Protocol Preferences");
  // Three empty users; the next run's boots; the identifiers.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(d.LabelProfile(i)->text(), "Empty");
  EXPECT_EQ(d.LabelEngineBoots()->text(), "42");
  EXPECT_EQ(d.LabelEngineIdIp()->text(), "80.00.7E.D9.01.C0.00.02.0A.04.89.01");
  EXPECT_EQ(d.LabelEngineIdIp6()->text(), "80.00.7E.D9.01.C0.00.02.0A.04.89.03");
  // SNMPv1 without a filter: the box is disabled and names any community.
  EXPECT_FALSE(d.ComboBoxSnmpv1Community()->isEnabled());
  EXPECT_EQ(d.ComboBoxSnmpv1Community()->currentText(), "Any community");
  EXPECT_TRUE(d.ComboBoxSnmpv2cCommunity()->isEnabled());
  d.ComboBoxSnmpv2cCommunity()->setEditText("private");

  d.users[1]->SetUserSecurityName("second");
  d.ButtonEdit(1)->click();
  EXPECT_EQ(edits, 1);
  EXPECT_EQ(d.LabelProfile(1)->text(), "edited");
  EXPECT_EQ(d.users[1]->GetUserName(), kCustomUserMarker);
  EXPECT_EQ(d.LabelProfile(0)->text(), "Empty");
  EXPECT_EQ(d.users[0]->GetUserName(), "");
  // Without the users dialog, loading is not offered.
  EXPECT_FALSE(d.ButtonLoad(0)->isEnabled());

  d.OKBtn()->click();
  EXPECT_FALSE(d.bFProtocolCommunityFilterSnmpv1);
  EXPECT_EQ(d.sFProtocolReadCommunitySnmpv1, "keepme");
  EXPECT_TRUE(d.bFProtocolCommunityFilterSnmpv2c);
  EXPECT_EQ(d.sFProtocolReadCommunitySnmpv2c, "private");
}
