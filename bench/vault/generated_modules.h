// The generated SMIv2 modules the Vault benchmarks load beside the corpus.
#pragma once

#include <string>

namespace kxbench {

// One generated SMIv2 module: a module identity, 20 scalars, a table whose row
// has 25 columns, and a notification; about 50 objects.
inline std::string GeneratedModule(int n) {
  // ASN.1 wants value names to start in lower case and type names in upper case, so the row object
  // and its type differ only there: n = 7 gives gen7Entry and Gen7Entry.
  std::string p = "gen" + std::to_string(n);
  std::string entry = "Gen" + std::to_string(n) + "Entry";
  std::string m = "GEN-MIB-" + std::to_string(n) + " DEFINITIONS ::= BEGIN\n";
  m += "IMPORTS MODULE-IDENTITY, OBJECT-TYPE, NOTIFICATION-TYPE, Integer32, Counter32, enterprises\n";
  m += "    FROM SNMPv2-SMI\n    DisplayString FROM SNMPv2-TC;\n";
  m += p + "Mib MODULE-IDENTITY LAST-UPDATED \"202601010000Z\" ORGANIZATION \"Korinex\"\n";
  m += "    CONTACT-INFO \"bench\" DESCRIPTION \"Generated module " + std::to_string(n) + ".\"\n";
  // The last arc is n, so modules built with different n sit in separate subtrees and can be
  // loaded together.
  m += "    ::= { enterprises 32473 100 " + std::to_string(n) + " }\n";
  m += p + "Objects OBJECT IDENTIFIER ::= { " + p + "Mib 1 }\n";
  // Scalars take arcs 1 to 20 under the Objects node; the table below is fixed at 21, so a longer
  // loop would collide with it.
  for (int k = 1; k <= 20; ++k) {
    m += p + "Scalar" + std::to_string(k) + " OBJECT-TYPE SYNTAX Integer32 (0..1000) MAX-ACCESS read-only\n";
    m += "    STATUS current DESCRIPTION \"Scalar " + std::to_string(k) + ".\" ::= { " + p + "Objects " +
         std::to_string(k) + " }\n";
  }
  m += p + "Table OBJECT-TYPE SYNTAX SEQUENCE OF " + entry + " MAX-ACCESS not-accessible\n";
  m += "    STATUS current DESCRIPTION \"A table.\" ::= { " + p + "Objects 21 }\n";
  m += p + "Entry OBJECT-TYPE SYNTAX " + entry + " MAX-ACCESS not-accessible\n";
  m += "    STATUS current DESCRIPTION \"A row.\" INDEX { " + p + "Index } ::= { " + p + "Table 1 }\n";
  m += entry + " ::= SEQUENCE { " + p + "Index Integer32";
  // The parity test must stay the same as in the column definitions below, or the SEQUENCE and the
  // columns would disagree on types: Column1 is a DisplayString, Column2 a Counter32.
  for (int k = 1; k <= 25; ++k)
    m += ", " + p + "Column" + std::to_string(k) + (k % 2 ? " DisplayString" : " Counter32");
  m += " }\n";
  m += p + "Index OBJECT-TYPE SYNTAX Integer32 (1..65535) MAX-ACCESS not-accessible\n";
  m += "    STATUS current DESCRIPTION \"The index.\" ::= { " + p + "Entry 1 }\n";
  // The index holds arc 1 of the row, so column k goes to k + 1: Column1 at 2, Column25 at 26.
  for (int k = 1; k <= 25; ++k) {
    m += p + "Column" + std::to_string(k) + " OBJECT-TYPE SYNTAX " + (k % 2 ? "DisplayString" : "Counter32");
    m += " MAX-ACCESS read-only\n    STATUS current DESCRIPTION \"Column " + std::to_string(k) +
         ".\" ::= { " + p + "Entry " + std::to_string(k + 1) + " }\n";
  }
  // The notification refers to Scalar1, so the scalar loop must make at least one.
  m += p + "Event NOTIFICATION-TYPE OBJECTS { " + p + "Scalar1 } STATUS current\n";
  m += "    DESCRIPTION \"An event.\" ::= { " + p + "Mib 2 }\n";
  m += "END\n";
  return m;
}

}  // namespace kxbench
