// A generated module of 20,000 OBJECT-TYPEs and its revision with every
// hundredth DESCRIPTION edited: the large pair the compare benchmarks load.
#pragma once

#include <string>

namespace kxbench {

inline std::string GeneratedCompareModule(bool edited) {
  std::string text =
      "KX-GENERATED-MIB DEFINITIONS ::= BEGIN\n"
      "IMPORTS MODULE-IDENTITY, OBJECT-TYPE, Integer32, enterprises FROM SNMPv2-SMI;\n"
      "kxGenerated MODULE-IDENTITY LAST-UPDATED \"202601010000Z\" ORGANIZATION \"x\" CONTACT-INFO \"x\"\n"
      "    DESCRIPTION \"Generated.\" ::= { enterprises 99990 }\n";
  for (int i = 1; i <= 20000; ++i) {
    std::string n = std::to_string(i);
    text += "kxValue" + n + " OBJECT-TYPE SYNTAX Integer32 MAX-ACCESS read-only STATUS current\n" +
            "    DESCRIPTION \"Value " + n + (edited && i % 100 == 0 ? " edited" : "") + ".\" ::= { kxGenerated " +
            n + " }\n";
  }
  return text + "END\n";
}

}  // namespace kxbench
