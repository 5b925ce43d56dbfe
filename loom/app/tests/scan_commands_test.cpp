// The scan commands through their dialog, with the real anvil: Scan For
// Source Files registers the sources anvil finds, Scan For Database Files
// registers compiled corpus databases (or only checks them with "Register
// files" off), and Batch Compile reads its options from the dialog.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <fstream>

#include "dialog_driver.h"
#include "loom_fixture.h"
#include "loomapp/MainCommands.h"
#include "loomdialogs/DialogSupport.h"
#include "vault/vault.h"

namespace {

using namespace loom;
using loomtest::PumpUntil;
namespace fs = std::filesystem;

class LoomScanCommands : public loomtest::LoomTest {
 protected:
  // Answers the scan dialog with a folder and the register box, then runs the command.
  void RunScan(int id, const std::string &folder, bool registerFiles) {
    kxtest::WhenModalShown([folder, registerFiles](QWidget *dialog) {
      Control<QComboBox>(dialog, 1055)->setEditText(QString::fromStdString(folder));
      if (auto *box = Control<QCheckBox>(dialog, 1047); box->isChecked() != registerFiles) box->click();
      Control<QPushButton>(dialog, kIdOk)->click();
    });
    Frame().UpdateCommands();
    ASSERT_TRUE(Frame().ExecuteCommand(id)) << id;
    PumpUntil([] { return false; }, 50);
  }
  static std::string Registered(const char *module, int item) {
    const int32_t index = PrismFindMibModule(module);
    if (index < 0) return "<none>";
    char text[4096] = {};
    if (!PrismEnumMibModule(index, item, text, sizeof text - 1, nullptr)) return "";
    return text;
  }
};

TEST_F(LoomScanCommands, ScanForSourceFilesRegistersWhatAnvilFinds) {
  ASSERT_GT(kxtest::CopyMibCorpus(env_.Path("all")), 20u);
  fs::create_directories(env_.Path("scan/sub"));
  fs::copy_file(env_.Path("all/SNMP-TARGET-MIB.mib"), env_.Path("scan/sub/SNMP-TARGET-MIB.mib"));
  Start({});
  ASSERT_EQ(Registered("SNMP-TARGET-MIB", ROSTER_ITEM_NAME), "<none>");
  (void)Frame().Build().Profile().WriteInt(kSettingsSection, "ScanSourceFilesIncludeSubfolders", 1);
  RunScan(ID_SCAN_SOURCES, env_.Path("scan").string(), true);
  ASSERT_TRUE(WaitReady());
  (void)PrismMibReInit();
  EXPECT_EQ(Registered("SNMP-TARGET-MIB", ROSTER_ITEM_SOURCE_PATH), env_.Path("scan/sub/SNMP-TARGET-MIB.mib"))
      << OutputText().toStdString();
}

TEST_F(LoomScanCommands, ScanForDatabaseFilesRegistersEachDatabase) {
  ASSERT_GT(kxtest::CopyMibCorpus(env_.Path("src")), 20u);
  kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), env_.Path("src"), env_.Path("db"));
  ASSERT_TRUE(fs::exists(env_.Path("db/SNMPv2-MIB.smidb")));
  Start({});
  // Forget the compile's registrations: the scan is to make them again.
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(env_.Path("db")))
    if (entry.path().extension() == ".smidb") names.push_back(entry.path().stem().string());
  for (const std::string &name : names)
    (void)PrismUnregisterMibModule(name.c_str(), ROSTER_REMOVE_MODULE, nullptr);
  (void)PrismWriteToRegistry();

  // "Register files" off checks the files and registers nothing.
  RunScan(ID_SCAN_DATABASES, env_.Path("db").string(), false);
  EXPECT_EQ(Registered("SNMPv2-MIB", ROSTER_ITEM_NAME), "<none>");
  EXPECT_EQ(StatusText(), "Ready");
  EXPECT_TRUE(Frame().IsReady());

  RunScan(ID_SCAN_DATABASES, env_.Path("db").string(), true);
  (void)PrismMibReInit();
  EXPECT_EQ(Registered("SNMPv2-MIB", ROSTER_ITEM_DATABASE_PATH), env_.Path("db/SNMPv2-MIB.smidb").string());
  // The root OID is the database's own.
  const std::string load = "SmiFile:" + env_.Path("db/SNMPv2-MIB.smidb").string();
  ASSERT_TRUE(VltLoadModule(load.c_str()));
  VltModuleInfo info{};
  info.dwSize = 1300;
  ASSERT_TRUE(VltGetModuleInfo(load.c_str(), &info));
  (void)VltUnloadModule(load.c_str());
  EXPECT_EQ(Registered("SNMPv2-MIB", ROSTER_ITEM_ROOT_OID), info.rootOid);
  EXPECT_EQ(Registered("SNMP-TARGET-MIB", ROSTER_ITEM_DATABASE_PATH),
            env_.Path("db/SNMP-TARGET-MIB.smidb").string());
  EXPECT_EQ(Frame().Build().Profile().GetString(kSettingsSection, "ScanDatabaseFilesPath", ""),
            env_.Path("db").string());
}

// Registrations that cannot be written (a file where the registrations
// folder was: not writable even for the superuser) are said, not passed over.
TEST_F(LoomScanCommands, ScanForDatabaseFilesSaysWhenTheRegistrationsCannotBeWritten) {
  ASSERT_GT(kxtest::CopyMibCorpus(env_.Path("src")), 20u);
  kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), env_.Path("src"), env_.Path("db"));
  Start({});
  for (const auto &entry : fs::directory_iterator(env_.Path("db")))
    if (entry.path().extension() == ".smidb")
      (void)PrismUnregisterMibModule(entry.path().stem().string().c_str(), ROSTER_REMOVE_MODULE, nullptr);
  ASSERT_TRUE(PrismWriteToRegistry());
  fs::path folder;
  for (const auto &entry : fs::recursive_directory_iterator(env_.Root()))
    if (entry.path().filename() == "Module Registrations") folder = entry.path();
  ASSERT_FALSE(folder.empty());
  fs::remove_all(folder);
  { std::ofstream(folder) << "not a folder"; }

  auto error = std::make_shared<QString>();
  kxtest::WhenModalShown([folder = env_.Path("db").string(), error](QWidget *dialog) {
    Control<QComboBox>(dialog, 1055)->setEditText(QString::fromStdString(folder));
    if (auto *box = Control<QCheckBox>(dialog, 1047); !box->isChecked()) box->click();
    Control<QPushButton>(dialog, kIdOk)->click();
    kxtest::WhenModalShown([error](QWidget *box) {
      for (QLabel *label : box->findChildren<QLabel *>()) *error += label->text();
      box->close();
    });
  });
  Frame().UpdateCommands();
  ASSERT_TRUE(Frame().ExecuteCommand(ID_SCAN_DATABASES));
  ASSERT_TRUE(PumpUntil([&] { return !error->isEmpty(); }, 60000));
  EXPECT_EQ(*error, "Cannot save MIB module information to registry");
}

}  // namespace
