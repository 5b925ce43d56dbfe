// Every export of the ordinal table resolves by name in the shared library.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <set>

#include "conduit/conduit.h"

// Looks into the shared library from outside, through dlsym, to check both what it exports and
// what it hides. RTLD_NOLOAD yields a handle only if the library is already in the process, and
// dlclose gives back the reference that dlopen took.
TEST(Exports, EveryOrdinalNameResolves) {
  void *library = dlopen("libconduit.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr) << dlerror();
  std::set<unsigned> ordinals;
  std::set<std::string> names;
  for (const ConduitOrdinal &entry : kConduitOrdinals) {
    EXPECT_NE(dlsym(library, entry.name), nullptr) << entry.name;
    EXPECT_TRUE(ordinals.insert(entry.ordinal).second) << entry.ordinal;
    EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
  }
  EXPECT_EQ(ordinals.size(), 97u);
  // Equal addresses show that the lookup reaches the same library the test is linked against.
  EXPECT_EQ(dlsym(library, "SnmpStartup"), reinterpret_cast<void *>(&SnmpStartup));
  EXPECT_STREQ(ConduitExportName(7009), "KxSnmpGetTlsPeerCertInfoW");
  EXPECT_EQ(ConduitExportName(2), nullptr);
  dlclose(library);
}

TEST(Exports, InternalSymbolsStayHidden) {
  void *library = dlopen("libconduit.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(dlsym(library, "_ZN7conduit22DecodeCommunityMessageEPKhmiPNS_16CommunityMessageEPi"), nullptr);
  dlclose(library);
}
