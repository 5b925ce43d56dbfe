// The front end's settings: defaults of an empty profile, a round trip of
// every value, the compiler path's fallback, the build record and the
// first-run copy of the installation template.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "build_fixture.h"
#include "loomcompiling/BuildSettings.h"

namespace {

using loom::CBuild;
using loom::CBuildSettings;
using loom::CProfile;
using loom::kSettingsSection;
using loomtest::BuildTest;
using loomtest::RecordingHost;

constexpr char kTemplateKey[] = "Software\\Korinex\\InstallTemplate\\Anvil";

// The installation template in the machine store, and the profile below it.
CProfile Template() {
  return CProfile(HKEY_LOCAL_MACHINE, kTemplateKey);
}
CProfile TemplateProfile() {
  return CProfile(HKEY_LOCAL_MACHINE, std::string(kTemplateKey) + "\\7.0");
}

class Settings : public BuildTest {};

TEST_F(Settings, EmptyProfileReadsEveryDefault) {
  CBuild &build = NewBuild();
  const CBuildSettings defaults;
  size_t count = 0;
  const loom::SettingsValue *table = loom::SettingsTable(&count);
  for (size_t i = 0; i < count; ++i) {
    const std::string name = table[i].name;
    SCOPED_TRACE(name);
    if (auto field = std::get_if<int CBuildSettings::*>(&table[i].field)) {
      EXPECT_EQ(build.settings.*(*field), defaults.*(*field));
    } else if (name == "Compiler Path") {
      EXPECT_EQ(build.settings.compilerPath, (ProgramFolder() / "anvil").string());
    } else if (name == "Help Path") {
      EXPECT_EQ(build.settings.helpPath, build.Paths().helpCandidates[0]);
    } else if (name == "User manual file") {
      EXPECT_EQ(build.settings.userManualFile, build.Paths().manualCandidates[0]);
    } else {
      const auto text = std::get<std::string CBuildSettings::*>(table[i].field);
      EXPECT_EQ(build.settings.*text, defaults.*text);
    }
  }
  EXPECT_EQ(build.settings.firstStart, 0);
  EXPECT_EQ(build.settings.numberOfErrors, "100");
  EXPECT_EQ(build.Paths().helpCandidates[0], (env_.Path("doc") / "Loom/index.html").string());
  EXPECT_EQ(build.Paths().manualCandidates[1], (env_.Root().parent_path() / "doc/Anvil.pdf").string());
  // The first start records the build.
  EXPECT_EQ(build.Profile().GetString("Current Build", ""), std::string(CBuild::kCurrentBuild));
  // The temporary folder is private to the run.
  struct stat st {};
  ASSERT_EQ(stat(build.Paths().temporaryFolder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // It goes with the build, with the run's files in it, whoever made the
  // build (here the next start replaces it).
  const std::string folder = build.Paths().temporaryFolder;
  std::ofstream(folder + "list.txt") << "a run's list\n";
  (void)NewBuild();
  EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
}

// Every value changed from its default survives a save and a new start.
TEST_F(Settings, EveryValueRoundTrips) {
  const std::string compiler = ScriptCompiler("mycompiler", "exit 0");
  CBuild &build = NewBuild();
  size_t count = 0;
  const loom::SettingsValue *table = loom::SettingsTable(&count);
  CBuildSettings wanted = build.settings;
  int n = 7;
  for (size_t i = 0; i < count; ++i) {
    if (auto field = std::get_if<int CBuildSettings::*>(&table[i].field)) {
      wanted.*(*field) = n++;
    } else {
      wanted.*std::get<std::string CBuildSettings::*>(table[i].field) = std::string("text ") + table[i].name;
    }
  }
  wanted.reuseCmd = 1;
  wanted.compilerPath = compiler;
  build.settings = wanted;
  ASSERT_TRUE(build.SaveSettings());
  EXPECT_EQ(host_.manualPath, wanted.userManualFile);
  build_.reset();

  CBuild &again = NewBuild();
  for (size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(table[i].name);
    const std::string name = table[i].name;
    if (auto field = std::get_if<int CBuildSettings::*>(&table[i].field)) {
      // "First Start" is written as 1; "Close save dialog" only by itself.
      const int expected = name == "First Start"         ? 1
                           : name == "Close save dialog" ? CBuildSettings().closeSaveDialog
                                                         : wanted.*(*field);
      EXPECT_EQ(again.settings.*(*field), expected);
    } else {
      const auto text = std::get<std::string CBuildSettings::*>(table[i].field);
      EXPECT_EQ(again.settings.*text, wanted.*text);
    }
  }
  again.settings.closeSaveDialog = 0;
  again.WriteCloseSaveDialog();
  build_.reset();
  EXPECT_EQ(NewBuild().settings.closeSaveDialog, 0);
}

TEST_F(Settings, ReuseCmdOffDeletesAdditionalParamAndMissingCompilerFallsBack) {
  CBuild &build = NewBuild();
  build.settings.additionalParam = "-x";
  build.settings.compilerPath = env_.Path("no/such/compiler").string();
  build.SaveSettings();
  EXPECT_EQ(build.Profile().GetString(kSettingsSection, "Compiler Path"),
            env_.Path("no/such/compiler").string());
  build_.reset();
  CBuild &second = NewBuild();
  EXPECT_EQ(second.settings.additionalParam, "-x");
  // A compiler path that names no file becomes the compiler beside the program.
  EXPECT_EQ(second.settings.compilerPath, (ProgramFolder() / "anvil").string());
  second.settings.reuseCmd = 0;
  second.SaveSettings();
  EXPECT_FALSE(second.Profile().GetString(kSettingsSection, "Additional Param").has_value());
  build_.reset();
  EXPECT_EQ(NewBuild().settings.additionalParam, "");
}

// Two copies of the front end on one profile, each with its own settings read
// at its start: a save writes what that copy changed and leaves what only the
// other one changed meanwhile; a value both changed is the last saver's.
TEST_F(Settings, ASaveKeepsWhatAnotherCopyStoredMeanwhile) {
  const CProfile profile;
  const auto load = [&profile] {
    CBuildSettings settings;
    settings.Load(profile, "/opt/anvil", "/doc/help", "/doc/manual");
    return settings;
  };
  CBuildSettings first = load();
  CBuildSettings second = load();
  first.runScan = 0;
  first.numberOfErrors = "7";
  first.warnDelete = 0;
  ASSERT_TRUE(first.Save(profile));  // the preferences applied in the first copy
  second.autoSave = 1;
  second.additionalParam = "-s";
  second.warnDelete = 2;
  ASSERT_TRUE(second.Save(profile));  // the second copy ends
  first.theme = 0;
  ASSERT_TRUE(first.Save(profile));  // then the first one
  const CBuildSettings stored = load();
  EXPECT_EQ(stored.runScan, 0);
  EXPECT_EQ(stored.numberOfErrors, "7");
  EXPECT_EQ(stored.autoSave, 1);
  EXPECT_EQ(stored.additionalParam, "-s");
  EXPECT_EQ(stored.theme, 0);
  EXPECT_EQ(stored.warnDelete, 2);
  EXPECT_EQ(stored.displayCmd, CBuildSettings().displayCmd);
  // A value this copy set back to what it read is its own change again.
  first.runScan = 1;
  ASSERT_TRUE(first.Save(profile));
  EXPECT_EQ(load().runScan, 1);
}

// The template is copied on the first start when its version differs from
// the profile's, never when equal or absent; what it lacks stays.
TEST_F(Settings, TemplateCopiedOnceWhenItsVersionDiffers) {
  struct Case {
    const char *name;
    const char *templateVersion;  // null: no template
    const char *profileVersion;   // null: none recorded
    bool copied;
  } cases[] = {
      {"differs", "7.1", "7.0", true},
      {"no version recorded", "7.1", nullptr, true},
      {"equal", "7.1", "7.1", false},
      {"no template", nullptr, nullptr, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    kxtest::TempEnvironment env;
    RecordingHost host;
    const CProfile profile;
    (void)profile.WriteString("Settings", "Number Of Errors", "7");
    (void)profile.WriteInt("Settings", "Theme", 3);  // the template lacks it
    (void)CProfile(HKEY_CURRENT_USER, "Software\\Korinex\\Anvil\\6.0").WriteString("Settings", "Old", "kept");
    if (c.profileVersion) (void)profile.WriteString("Current Version", "", c.profileVersion);
    if (c.templateVersion) {
      (void)Template().WriteString("Current Version", "", c.templateVersion);
      (void)TemplateProfile().WriteString(kSettingsSection, "Number Of Errors", "42");
    }
    {
      CBuild build(host);
      build.InitPaths((env.Path("bin") / "loom").string());
      build.LoadSettings();
      EXPECT_EQ(build.settings.numberOfErrors, c.copied ? "42" : "7");
      EXPECT_EQ(build.settings.theme, 3);
      EXPECT_TRUE(host.messages.empty());
    }
    EXPECT_EQ(profile.GetString("Current Version", "", "none"), c.copied           ? c.templateVersion
                                                                : c.profileVersion ? c.profileVersion
                                                                                   : "none");
    EXPECT_EQ(CProfile(HKEY_CURRENT_USER, "Software\\Korinex\\Anvil\\6.0").GetString("Settings", "Old", ""),
              "kept");
    // The next start copies nothing even when the template changed.
    if (c.templateVersion) (void)Template().WriteString("Current Version", "", "9.9");
    (void)profile.WriteString("Settings", "Number Of Errors", "8");
    CBuild build(host);
    build.InitPaths((env.Path("bin") / "loom").string());
    build.LoadSettings();
    EXPECT_EQ(build.settings.numberOfErrors, "8");
  }
}

TEST_F(Settings, FailingTemplateCopyWarnsOnceAndIsNotRetried) {
  (void)Template().WriteString("Current Version", "", "7.1");
  // Deeper than the copy goes: the copy reports failed keys.
  std::string deep = "7.0";
  for (int i = 0; i < 40; ++i) deep += "\\k";
  (void)Template().WriteString(deep, "v", "x");
  NewBuild();
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_TRUE(host_.messages[0].text.starts_with("Errors while copying registry template. Error code: "))
      << host_.messages[0].text;
  EXPECT_EQ(host_.messages[0].caption, "Error");
  EXPECT_EQ(host_.messages[0].icon, loom::MessageIcon::kWarning);
  EXPECT_FALSE(build_->Profile().GetString("Current Version", "").has_value());
  build_.reset();
  NewBuild();
  EXPECT_EQ(host_.messages.size(), 1u);
}

TEST_F(Settings, InstallTemplateDefaults) {
  const std::string file = env_.Path("installed.txt").string();
  std::ofstream(file) << "x";
  (void)TemplateProfile().WriteString(kSettingsSection, "Compiler Path", file);
  (void)TemplateProfile().WriteString(kSettingsSection, "Help Path", env_.Path("missing.html").string());
  (void)TemplateProfile().WriteString(kSettingsSection, "User manual file", file);
  EXPECT_EQ(CBuild::GetInstallTemplateDefault(loom::kTemplateCompilerPath), file);
  EXPECT_EQ(CBuild::GetInstallTemplateDefault(loom::kTemplateHelpPath), "");  // names no file
  EXPECT_EQ(CBuild::GetInstallTemplateDefault(loom::kTemplateUserManual), file);
  EXPECT_EQ(CBuild::GetInstallTemplateDefault(0), "");
  EXPECT_EQ(CBuild::GetInstallTemplateDefault(4), "");
}

}  // namespace
