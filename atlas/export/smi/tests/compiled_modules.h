// What the exporter tests share: the corpus and the fixture modules compiled
// once by anvil (comments kept) into a temporary environment, and a shell
// command's output for the libsmi and xmllint checks.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "testsupport/run_program.h"
#include "testsupport/source_tree.h"
#include "testsupport/temp_env.h"
#include "vault/vault.h"

namespace exporttest {

namespace fs = std::filesystem;

class CompiledModules : public ::testing::Environment {
 public:
  // FIXTURES: source-tree folders whose modules join the corpus.
  explicit CompiledModules(std::initializer_list<const char *> fixtures)
      : fixtures_(fixtures.begin(), fixtures.end()) {}
  void SetUp() override {
    env_ = std::make_unique<kxtest::TempEnvironment>();
    fs::path src = env_->Path("src");
    corpus_ = kxtest::CopyMibCorpus(src);
    for (const std::string &folder : fixtures_)
      for (const auto &entry : fs::directory_iterator(kxtest::SourcePath(folder)))
        fs::copy_file(entry.path(), src / entry.path().filename(), fs::copy_options::overwrite_existing);
    kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), src, env_->Path("out"), "-Ok");
  }
  void TearDown() override {
    VltUnloadAllModules();
    env_.reset();
  }
  static fs::path Path(const std::string &relative) { return env_->Path(relative); }
  static size_t Corpus() { return corpus_; }

 private:
  std::vector<std::string> fixtures_;
  static inline std::unique_ptr<kxtest::TempEnvironment> env_;
  static inline size_t corpus_ = 0;
};

// Runs a shell command line and gives its standard output and error.
inline std::string Capture(const std::string &command) {
  std::string output;
  if (FILE *pipe = popen((command + " 2>&1").c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
  }
  return output;
}

}  // namespace exporttest
