// What the compare tests share: the corpus with each side's fixture
// revisions compiled by anvil, and a pair of revisions loaded for one test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "smidb/smidb_format.h"
#include "testsupport/run_program.h"
#include "testsupport/source_tree.h"
#include "testsupport/temp_env.h"
#include "vault/vault.h"

namespace comparetest {

namespace fs = std::filesystem;

// The corpus and one side's fixture revisions, compiled into "out-left" and
// "out-right": the same module names in two databases each.
class RevisionPairs : public ::testing::Environment {
 public:
  void SetUp() override {
    env_ = std::make_unique<kxtest::TempEnvironment>();
    for (const char *side : {"left", "right"}) {
      fs::path src = env_->Path(std::string("src-") + side);
      kxtest::CopyMibCorpus(src);
      for (const auto &entry :
           fs::directory_iterator(kxtest::SourcePath(std::string("atlas/compare/engine/tests/data/") + side)))
        fs::copy_file(entry.path(), src / entry.path().filename(), fs::copy_options::overwrite_existing);
      kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), src,
                               env_->Path(std::string("out-") + side), "-Ok");
    }
    GiveIdentityAReference(LoadName("right", "KX-COMPARE-IDENT-MIB").substr(8));
  }
  void TearDown() override {
    VltUnloadAllModules();
    env_.reset();
  }
  static fs::path Path(const std::string &relative) { return env_->Path(relative); }
  static std::string LoadName(const char *side, const std::string &module) {
    return "SmiFile:" + (env_->Path(std::string("out-") + side) / (module + ".smidb")).string();
  }

 private:
  // SMIv2 has no REFERENCE clause in a MODULE-IDENTITY, yet the database
  // record has a slot for one that other writers may fill. The compiled
  // identity's REFERENCE slot is pointed at its own ORGANIZATION text, so the
  // record stays the same size and the database reads as one that carries
  // the reference "Example".
  static void GiveIdentityAReference(const std::string &path) {
    std::vector<uint8_t> bytes;
    {
      std::ifstream in(path, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    smidb::ChainReader chain(bytes.data(), bytes.size());
    smidb::RecordView record(nullptr, 0, 0);
    bool patched = false;
    while (chain.Next(&record)) {
      if (record.Kind() != smidb::kModuleIdentity) continue;
      uint8_t *fixed = bytes.data() + record.Offset();
      smidb::PutU32(fixed + 44, smidb::GetU32(fixed + 60));
      smidb::PutU32(fixed + 48, smidb::GetU32(fixed + 64));
      patched = true;
    }
    ASSERT_TRUE(patched) << path;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
    ASSERT_FALSE(smidb::CheckDatabaseFile(path).has_value()) << path;
  }

  static inline std::unique_ptr<kxtest::TempEnvironment> env_;
};

// Loads both revisions of MODULE for one test and unloads them after.
class LoadedPair {
 public:
  explicit LoadedPair(const std::string &module)
      : left_(RevisionPairs::LoadName("left", module)), right_(RevisionPairs::LoadName("right", module)) {
    loaded_ = VltLoadModule(left_.c_str()) && VltLoadModule(right_.c_str());
  }
  ~LoadedPair() {
    VltUnloadModule(left_.c_str());
    VltUnloadModule(right_.c_str());
  }
  bool Loaded() const { return loaded_; }
  const std::string &Left() const { return left_; }
  const std::string &Right() const { return right_; }

 private:
  std::string left_, right_;
  bool loaded_ = false;
};

}  // namespace comparetest
