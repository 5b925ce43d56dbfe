// The tests' environment: the offscreen application, a docview application
// object for the profile, and the modules compiled once per process.
#include "arbor_fixture.h"

#include <QFont>
#include <QStyleFactory>
#include <cstdlib>
#include <iostream>

namespace arbortest {
namespace {

ArborEnvironment *gEnvironment = nullptr;

void WriteFile(const fs::path &path, const std::string &text) {
  std::ofstream out(path);
  out << text;
}

}  // namespace

// Valid only once SetUp has run, since the pointer is set there.
ArborEnvironment &ArborEnvironment::Get() {
  return *gEnvironment;
}

void ArborEnvironment::SetUp() {
  gEnvironment = this;
  // Must be set before QApplication is constructed, because Qt chooses its platform plugin at that
  // point.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // QApplication keeps referring to argc and argv for its whole life, so they are static rather
  // than locals of this function.
  static int argc = 1;
  static char name[] = "arbor_tests";
  static char *argv[] = {name, nullptr};
  static QApplication *qtApp = new QApplication(argc, argv);
  (void)qtApp;
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  QApplication::setFont(QFont("DejaVu Sans", 9));

  env_ = std::make_unique<kxtest::TempEnvironment>();
  app_ = std::make_unique<kx::docview::Application>("Korinex", "ArborTests");
  const fs::path src = SourceDir();
  fs::create_directories(src);
  for (const std::string &folder : kxtest::MibCorpusFolders()) {
    for (const char *module : kCorpusSubset) {
      for (const char *ext : {".mib", ".txt"}) {
        fs::path from = fs::path(folder) / (std::string(module) + ext);
        // With skip_existing, the first corpus folder that has a module wins over later ones.
        if (fs::exists(from)) fs::copy_file(from, src / from.filename(), fs::copy_options::skip_existing);
      }
    }
  }
  WriteFile(src / "ARBOR-TEST-MIB.mib", kTestMib);
  WriteFile(src / "ARBOR-LONG-MIB.mib", LongNameMib());
  WriteFile(src / "ARBOR-TWIN-MIB.mib", kTwinMib);
  // The two trap modules share the name alphaTrap, and the first lists its traps out of
  // alphabetical order, so both merging and sorting have something to work on.
  WriteFile(src / "ARBOR-TRAP-MIB.mib",
            TrapMib("ARBOR-TRAP-MIB", 99978, {"zetaTrap", "alphaTrap", "midTrap"}));
  WriteFile(src / "ARBOR-TRAP2-MIB.mib", TrapMib("ARBOR-TRAP2-MIB", 99979, {"alphaTrap", "betaTrap"}));
  const std::string anvil = (kxtest::BinaryDir() / "anvil").string();
  output_ = kxtest::CompileWithAnvil(anvil, src, DatabaseDir());
  // Comes after the compile step, so the database files have been written by then.
  ASSERT_TRUE(CArborView::InitializeStatic());
}

// Undoes SetUp in reverse: the view's static list, then the application object, then the temporary
// environment.
void ArborEnvironment::TearDown() {
  CArborView::Static_DestroyList();
  app_.reset();
  env_.reset();
}

// Compares names without regard to case; an empty path means no database was found.
fs::path ArborEnvironment::DatabaseOf(const std::string &module) const {
  if (!fs::is_directory(DatabaseDir())) return {};
  for (const auto &entry : fs::directory_iterator(DatabaseDir())) {
    std::string stem = entry.path().stem().string();
    if (entry.path().extension() == ".smidb" && strcasecmp(stem.c_str(), module.c_str()) == 0)
      return entry.path();
  }
  return {};
}

// GoogleTest takes ownership of the environment and deletes it, so it is not freed here.
[[maybe_unused]] auto *const gRegistered = ::testing::AddGlobalTestEnvironment(new ArborEnvironment);

}  // namespace arbortest
