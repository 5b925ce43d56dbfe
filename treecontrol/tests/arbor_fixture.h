// What the tree control's tests share: one temporary environment per test
// process in which anvil compiled a few real modules of the corpus and the
// tests' own small modules, the engine started, and the application object
// whose profile keeps the find history.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "arbor/arbor.h"
#include "kxdocview/Application.h"
#include "kxqt/TreeModel.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace arbortest {

namespace fs = std::filesystem;

// An SMIv2 module with one object of every kind, two textual conventions
// defined in reverse alphabetical order and a type assignment.
inline const char *const kTestMib = R"(ARBOR-TEST-MIB DEFINITIONS ::= BEGIN
IMPORTS
    MODULE-IDENTITY, OBJECT-TYPE, NOTIFICATION-TYPE, OBJECT-IDENTITY,
    Integer32, enterprises FROM SNMPv2-SMI
    TEXTUAL-CONVENTION, DisplayString FROM SNMPv2-TC
    OBJECT-GROUP, NOTIFICATION-GROUP, MODULE-COMPLIANCE FROM SNMPv2-CONF;

arborTestMIB MODULE-IDENTITY
    LAST-UPDATED "202601010000Z"
    ORGANIZATION "Korinex"
    CONTACT-INFO "tests"
    DESCRIPTION "The tree control's test module."
    ::= { enterprises 32473 }

ZetaLevel ::= TEXTUAL-CONVENTION
    STATUS current
    DESCRIPTION "A level."
    SYNTAX Integer32 (0..10)

AlphaCode ::= TEXTUAL-CONVENTION
    STATUS current
    DESCRIPTION "A code."
    SYNTAX OCTET STRING (SIZE (0..4))

ZetaBlob ::= OCTET STRING (SIZE (0..8))

AlphaBlob ::= OCTET STRING (SIZE (0..2))

arborObjects OBJECT IDENTIFIER ::= { arborTestMIB 1 }

arborScalar OBJECT-TYPE
    SYNTAX ZetaLevel
    MAX-ACCESS read-only
    STATUS current
    DESCRIPTION "The level of the test; if the value is missing, zero."
    REFERENCE "The tests."
    ::= { arborObjects 1 }

arborTable OBJECT-TYPE
    SYNTAX SEQUENCE OF ArborEntry
    MAX-ACCESS not-accessible
    STATUS current
    DESCRIPTION "A table."
    ::= { arborObjects 2 }

arborEntry OBJECT-TYPE
    SYNTAX ArborEntry
    MAX-ACCESS not-accessible
    STATUS current
    DESCRIPTION "A row."
    INDEX { arborIndex }
    ::= { arborTable 1 }

ArborEntry ::= SEQUENCE { arborIndex Integer32, arborName DisplayString }

arborIndex OBJECT-TYPE
    SYNTAX Integer32 (1..100)
    MAX-ACCESS not-accessible
    STATUS current
    DESCRIPTION "The index; ifwords do not count."
    ::= { arborEntry 1 }

arborName OBJECT-TYPE
    SYNTAX DisplayString
    MAX-ACCESS read-only
    STATUS current
    DESCRIPTION "The name."
    ::= { arborEntry 2 }

arborNotifications OBJECT IDENTIFIER ::= { arborTestMIB 2 }

arborEvent NOTIFICATION-TYPE
    OBJECTS { arborScalar }
    STATUS current
    DESCRIPTION "An event."
    ::= { arborNotifications 1 }

arborConformance OBJECT IDENTIFIER ::= { arborTestMIB 3 }

arborGroup OBJECT-GROUP
    OBJECTS { arborScalar, arborName }
    STATUS current
    DESCRIPTION "The objects."
    ::= { arborConformance 1 }

arborEventGroup NOTIFICATION-GROUP
    NOTIFICATIONS { arborEvent }
    STATUS current
    DESCRIPTION "The events."
    ::= { arborConformance 2 }

arborCompliance MODULE-COMPLIANCE
    STATUS current
    DESCRIPTION "Everything."
    MODULE
        MANDATORY-GROUPS { arborGroup, arborEventGroup }
    ::= { arborConformance 3 }

arborIdentity OBJECT-IDENTITY
    STATUS current
    DESCRIPTION "An identity."
    ::= { arborTestMIB 5 }

END
)";

// An object whose name is longer than the usual 64 characters (the
// compiler accepts it): the tree shows it whole.
inline const std::string kLongName = "arborLong" + std::string(111, 'N');
inline std::string LongNameMib() {
  return "ARBOR-LONG-MIB DEFINITIONS ::= BEGIN\nIMPORTS\n"
         "    MODULE-IDENTITY, OBJECT-TYPE, Integer32, enterprises FROM SNMPv2-SMI;\n"
         "arborLongMIB MODULE-IDENTITY\n    LAST-UPDATED \"202601010000Z\"\n"
         "    ORGANIZATION \"Korinex\"\n    CONTACT-INFO \"tests\"\n"
         "    DESCRIPTION \"Long names.\"\n    ::= { enterprises 32474 }\n" +
         kLongName +
         " OBJECT-TYPE\n    SYNTAX Integer32\n    MAX-ACCESS read-only\n    STATUS current\n"
         "    DESCRIPTION \"A long name.\"\n    ::= { arborLongMIB 1 }\nEND\n";
}

// ARBOR-TEST-MIB's first OIDs under other names: its module identity,
// arborObjects and arborScalar.
inline const char *const kTwinMib = R"(ARBOR-TWIN-MIB DEFINITIONS ::= BEGIN
IMPORTS OBJECT-TYPE, Integer32, enterprises FROM SNMPv2-SMI;
twinRoot OBJECT IDENTIFIER ::= { enterprises 32473 }
twinObjects OBJECT IDENTIFIER ::= { twinRoot 1 }
twinScalar OBJECT-TYPE
    SYNTAX Integer32
    MAX-ACCESS read-only
    STATUS current
    DESCRIPTION "The same object under another name."
    ::= { twinObjects 1 }
END
)";

// Two SMIv1 modules with traps; both define alphaTrap.
inline std::string TrapMib(const std::string &name, int arc, const std::vector<std::string> &traps) {
  std::string text = name +
                     " DEFINITIONS ::= BEGIN\nIMPORTS enterprises FROM RFC1155-SMI\n"
                     "    OBJECT-TYPE FROM RFC-1212\n    TRAP-TYPE FROM RFC-1215;\n";
  const std::string base = "v1Base" + std::to_string(arc);
  text += base + " OBJECT IDENTIFIER ::= { enterprises " + std::to_string(arc) + " }\n";
  text += base +
          "Value OBJECT-TYPE\n    SYNTAX INTEGER\n    ACCESS read-only\n    STATUS mandatory\n"
          "    DESCRIPTION \"A value.\"\n    ::= { " +
          base + " 1 }\n";
  int number = 1;
  for (const std::string &trap : traps) {
    text += trap + " TRAP-TYPE\n    ENTERPRISE " + base + "\n    VARIABLES { " + base +
            "Value }\n    DESCRIPTION \"A trap.\"\n    ::= " + std::to_string(number++) + "\n";
  }
  return text + "END\n";
}

// The corpus modules the unit tests use, and what they import.
inline const char *const kCorpusSubset[] = {
    "SNMPv2-SMI",  "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB",
    "RFC1155-SMI", "RFC-1212",  "RFC-1215",    "RFC1213-MIB",
};

class ArborEnvironment : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;

  static ArborEnvironment &Get();
  fs::path SourceDir() const { return env_->Path("src"); }
  fs::path DatabaseDir() const { return env_->Path("out"); }
  std::string CompilerOutput() const { return output_; }
  // The compiled database of a module (its ".smidb" file), or an empty path.
  fs::path DatabaseOf(const std::string &module) const;

 private:
  std::unique_ptr<kxtest::TempEnvironment> env_;
  std::unique_ptr<kx::docview::Application> app_;
  std::string output_;
};

// A created view standing alone (no frame), with the layout and draw types.
inline std::unique_ptr<CArborView> MakeView(int complete, DWORD drawTypes = ARBOR_DRAW_ALL) {
  auto view = std::make_unique<CArborView>();
  EXPECT_TRUE(view->Create(nullptr, QRect(0, 0, 400, 600), 0));
  (void)view->DisplayCompleteTree(complete);
  (void)view->SetDrawTypes(drawTypes);
  (void)view->Init();
  return view;
}

// The texts of an item's children.
inline QStringList ChildTexts(const kx::qt::TreeModel &model, kx::qt::TreeItem item) {
  QStringList texts;
  for (kx::qt::TreeItem c = model.FirstChild(item); c != kx::qt::kTreeNone; c = model.NextSibling(c))
    texts << model.Item(c)->text;
  return texts;
}

// The first item with the text, in pre-order, or none.
inline kx::qt::TreeItem FindItem(const kx::qt::TreeModel &model, const QString &text,
                                 kx::qt::TreeItem from = kx::qt::kTreeRoot) {
  for (kx::qt::TreeItem c = model.FirstChild(from); c != kx::qt::kTreeNone; c = model.NextSibling(c)) {
    if (model.Item(c)->text == text) return c;
    if (kx::qt::TreeItem found = FindItem(model, text, c); found != kx::qt::kTreeNone) return found;
  }
  return kx::qt::kTreeNone;
}

inline kx::qt::TreeModel &ModelOf(CArborView &view) {
  return *view.GetTreeCtrl()->Model();
}

}  // namespace arbortest
