// Real regional settings for tests: locales compiled once per run with
// localedef into a private folder and put in force through LOCPATH and
// LC_ALL for the life of a scope (the machine needs none installed).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "testsupport/peers.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define KX_LOCALE_LEAKS_IGNORED 1
#endif

namespace kxtest {

class CompiledLocale {
 public:
  // name is "de_DE.UTF-8" and the like: the source locale, then the charset.
  explicit CompiledLocale(const std::string &name) {
#ifdef KX_LOCALE_LEAKS_IGNORED
    // glibc's newlocale keeps the search list it builds from LOCPATH and
    // never frees it; those bytes are the C library's, not the code's under test.
    __lsan_disable();
#endif
    Save("LOCPATH", locpath_);
    Save("LC_ALL", lcAll_);
    const std::filesystem::path folder = Folder();
    if (!std::filesystem::exists(folder / name)) {
      const size_t dot = name.find('.');
      std::string out;
      kxtest::RunCommand(
          {"localedef", "-i", name.substr(0, dot), "-f", name.substr(dot + 1), (folder / name).string()},
          60000, &out, &out);
    }
    ok_ = std::filesystem::exists(folder / name);
    setenv("LOCPATH", folder.c_str(), 1);
    setenv("LC_ALL", name.c_str(), 1);
  }
  ~CompiledLocale() {
    Restore("LOCPATH", locpath_);
    Restore("LC_ALL", lcAll_);
#ifdef KX_LOCALE_LEAKS_IGNORED
    __lsan_enable();
#endif
  }
  CompiledLocale(const CompiledLocale &) = delete;
  CompiledLocale &operator=(const CompiledLocale &) = delete;
  bool Ok() const {
    return ok_;
  }

 private:
  struct Saved {
    bool set = false;
    std::string value;
  };
  static void Save(const char *name, Saved &saved) {
    const char *value = getenv(name);
    saved.set = value != nullptr;
    if (value) saved.value = value;
  }
  static void Restore(const char *name, const Saved &saved) {
    if (saved.set)
      setenv(name, saved.value.c_str(), 1);
    else
      unsetenv(name);
  }
  // One folder for the whole run, removed at its end.
  static std::filesystem::path Folder() {
    struct Holder {
      std::filesystem::path path;
      Holder() {
        std::string templ = (std::filesystem::temp_directory_path() / "kx-locales-XXXXXX").string();
        if (mkdtemp(templ.data())) path = templ;
      }
      ~Holder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
      }
    };
    static Holder holder;
    return holder.path;
  }

  Saved locpath_, lcAll_;
  bool ok_ = false;
};

}  // namespace kxtest
