// The database writer: an empty module byte for byte, the header flags,
// record order of a table and its row, default values at and above 2^31, and
// the descriptions -Od leaves out.
#include "smidb_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>

#include "anvil.h"
#include "parser.h"
#include "save_step.h"
#include "smidb/smidb_format.h"
#include "test_output.h"
#include "testsupport/temp_env.h"

namespace fs = std::filesystem;

namespace {

// Stores V with the lowest byte first, so 0x0301 becomes 01 03 00 00. It overwrites bytes that
// exist already and never grows the vector, so B must hold at least AT + 4 bytes.
void Put32(std::vector<uint8_t> &b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(SmidbWriter, EmptyModuleIsHeaderAndEnd) {
  // The banner spells out the creation time, so the time zone is fixed before the database is
  // built. Otherwise the expected text would depend on the machine's zone.
  setenv("TZ", "UTC", 1);
  tzset();
  anvil::CStartupOptions options;
  anvil::SaveContext ctx;
  ctx.options = &options;
  // Three days lead to Jan 04, 3600 seconds to one o'clock, and 61 seconds add one minute and one
  // second.
  ctx.now = 86400 * 3 + 3600 + 61;  // Sun Jan 04 01:01:01 1970
  anvil::CMibModule module("EMPTY-MIB");
  module.checksum = 0xCBF43926;
  std::vector<uint8_t> actual;
  ASSERT_TRUE(anvil::BuildDatabase(ctx, module, actual));

  const std::string banner =
      "SMI module database created with Korinex Anvil 2016 Version 10.00 Build 1010 (64-bit) Module "
      "'EMPTY-MIB'. "
      "Version 3. Created Sun Jan 04 01:01:01 1970\n.";
  // The fixed part of the header takes 184 bytes. Slots that are not set below are expected to be
  // zero, and the texts are appended after it, so the banner starts at offset 184.
  std::vector<uint8_t> expected(184, 0);
  // Appends T with a closing NUL and fills two header fields: its offset at SLOT and its length,
  // NUL included, at SLOT + 4. The offset is the size before the append, so the calls must come in
  // the order in which the texts lie in the database.
  auto text = [&](size_t slot, const std::string &t) {
    Put32(expected, slot, static_cast<uint32_t>(expected.size()));
    Put32(expected, slot + 4, static_cast<uint32_t>(t.size() + 1));
    expected.insert(expected.end(), t.begin(), t.end());
    expected.push_back(0);
  };
  Put32(expected, 0, 0x20586B20);
  Put32(expected, 4, 0x0301);
  Put32(expected, 16, 3);
  Put32(expected, 20, static_cast<uint32_t>(ctx.now));
  text(24, banner);
  text(32, "EMPTY-MIB");
  text(40, "None");
  Put32(expected, 52, 0x55555555);
  Put32(expected, 72, 0xCBF43926);
  Put32(expected, 92, 0xFFFFFFFF);
  Put32(expected, 104, 0xAAAAAAAA);
  // This is the offset at which the closing record starts. It has to be taken after the last text
  // and before the end bytes are appended, or it would point to the wrong place.
  Put32(expected, 8, static_cast<uint32_t>(expected.size()));
  // The first four bytes are the same marker that opens the header, 0x20586B20 with its lowest
  // byte first. The ten bytes not listed are zero.
  const uint8_t end[16] = {0x20, 0x6B, 0x58, 0x20, 0x02, 0x01};
  expected.insert(expected.end(), end, end + 16);
  EXPECT_EQ(actual, expected);
}

// The header flags tell readers which options shaped the database: bit 1
// for descriptions left out (-Od), bit 2 for the global SEQUENCEs (-Os).
TEST(SmidbWriter, HeaderFlagsFollowTheSaveOptions) {
  // The flags are the values of the bits counted from 0: bit 1 gives 2, bit 2 gives 4, and both
  // together give 6.
  struct Case {
    bool noDescriptions, saveSequences;
    uint32_t flags;
  } cases[] = {{false, false, 0}, {true, false, 2}, {false, true, 4}, {true, true, 6}};
  for (const auto &c : cases) {
    anvil::CStartupOptions options;
    options.noDescriptions = c.noDescriptions;
    options.saveSequences = c.saveSequences;
    anvil::SaveContext ctx;
    ctx.options = &options;
    anvil::CMibModule module("EMPTY-MIB");
    std::vector<uint8_t> db;
    ASSERT_TRUE(anvil::BuildDatabase(ctx, module, db));
    // The header is the first record, so it is read at offset 0. The whole flags word is compared,
    // so the bits for the SMI version must be clear as well; the module is empty and tells no
    // version.
    smidb::RecordView header(db.data(), db.size(), 0);
    ASSERT_TRUE(header.Valid());
    ASSERT_EQ(header.Kind(), smidb::kModuleHeader);
    EXPECT_EQ(header.U32(smidb::module_header::kFlags), c.flags)
        << "-Od " << c.noDescriptions << " -Os " << c.saveSequences;
  }
}

TEST(SmidbWriter, DatabasePaths) {
  kxtest::TempEnvironment env;
  std::string cwd = fs::current_path().string();
  anvil::CStartupOptions options;
  options.inputName = env.Path("src/x.mib").string();
  anvil::SaveContext ctx;
  ctx.options = &options;
  // Without a name the module's name is used. A name with an extension is kept, while "out" and
  // "out." both become out.smidb. The count of databases saved so far goes before the extension:
  // nothing for 0, then out1 and out2, so that later databases do not replace the first.
  struct Case {
    bool nextToSource;
    const char *name;
    uint32_t saved;
    std::string expected;
  } cases[] = {
      {false, nullptr, 0, cwd + "/IF-MIB.smidb"},
      {true, nullptr, 0, env.Path("src").string() + "/IF-MIB.smidb"},
      {false, "out.db", 0, cwd + "/out.db"},
      {false, "out", 0, cwd + "/out.smidb"},
      {false, "out.", 0, cwd + "/out.smidb"},
      {false, "out", 1, cwd + "/out1.smidb"},
      {false, "out", 2, cwd + "/out2.smidb"},
  };
  fs::create_directories(env.Path("src"));
  for (const auto &c : cases) {
    // The context holds a pointer to these options, so changing them here is enough for the next
    // call to see the new value.
    options.saveNextToSource = c.nextToSource;
    ctx.savedCount = c.saved;
    std::string path;
    // A null name must not reach the Text constructor as a string; it is passed as an empty Text,
    // which stands for no name given.
    ASSERT_TRUE(anvil::MakeDatabasePath(ctx, c.name ? anvil::Text(c.name) : anvil::Text(), "IF-MIB", path));
    EXPECT_EQ(path, c.expected) << (c.name ? c.name : "(none)");
  }
}

// The list code is set for list elements only and the text for objects and OID values only. Other
// kinds keep 0 and an empty text.
struct Record {
  uint32_t kind, list;
  std::string text;
};

// Reads the records in chain order, starting at offset 0 and following each record's Next offset
// until it is 0.
std::vector<Record> Records(const std::vector<uint8_t> &db) {
  std::vector<Record> out;
  uint64_t at = 0;
  for (;;) {
    smidb::RecordView r(db.data(), db.size(), at);
    EXPECT_TRUE(r.Valid());
    // EXPECT_TRUE notes a failure but goes on, so the loop must leave here itself before it reads
    // fields of an invalid record.
    if (!r.Valid()) break;
    Record rec{r.Kind(), 0, ""};
    if (r.Kind() == smidb::kListElement) rec.list = r.U32(smidb::list_element::kListCode);
    // Both kinds have their name at offset 16, so one call serves for the two.
    if (r.Kind() == smidb::kObjectType || r.Kind() == smidb::kOidValue) rec.text = std::string(*r.Text(16));
    out.push_back(rec);
    if (r.Next() == 0) {
      // The last record is 16 bytes long and must end exactly where the database ends, so nothing
      // may follow it.
      EXPECT_EQ(r.Offset() + 16, db.size());
      break;
    }
    at = r.Next();
  }
  return out;
}

TEST(SmidbWriter, TableAndRowAreEachFollowedByTheMembers) {
  kxtest::TempEnvironment env;
  CapturedOutput out;
  const std::string path = env.Path("t.mib").string();
  FILE *f = fopen(path.c_str(), "w");
  fputs(
      "T-MIB DEFINITIONS ::= BEGIN\n"
      "t OBJECT IDENTIFIER ::= { iso 9 }\n"
      "xTable OBJECT-TYPE SYNTAX SEQUENCE OF XEntry ACCESS not-accessible STATUS mandatory ::= { t 1 }\n"
      "xEntry OBJECT-TYPE SYNTAX XEntry ACCESS not-accessible STATUS mandatory INDEX { xA } ::= { xTable 1 "
      "}\n"
      "XEntry ::= SEQUENCE { xA INTEGER, xB Counter }\n"
      "xA OBJECT-TYPE SYNTAX INTEGER ACCESS read-only STATUS mandatory DEFVAL { 2147483648 } ::= { xEntry 1 "
      "}\n"
      "xB OBJECT-TYPE SYNTAX Counter ACCESS read-only STATUS mandatory DEFVAL { 4294967295 } ::= { xEntry 2 "
      "}\n"
      "END\n",
      f);
  // Closing the file writes out the buffered text. The compiler opens the module by its path, so
  // this must come before CompileStep.
  fclose(f);
  anvil::CStartupOptions options;
  anvil::CAnvil driver;
  options.inputName = path;
  // The steps depend on each other: Initialize takes the options, CompileStep fills the module
  // list that Find searches, and the database is built before Cleanup runs.
  ASSERT_TRUE(driver.Initialize(options));
  ASSERT_TRUE(driver.CompileStep()) << out.text;
  anvil::CMibModule *m = anvil::CModuleList::Instance().Find("T-MIB");
  ASSERT_TRUE(m);
  anvil::SaveContext ctx;
  ctx.options = &options;
  std::vector<uint8_t> db;
  ASSERT_TRUE(anvil::BuildDatabase(ctx, *m, db));
  std::vector<Record> recs = Records(db);
  // Flattens the records into one line so that the order can be checked with a single comparison.
  // A list element becomes L and its list code, any other record its kind and name. Strings are
  // left out, as their number and place do not matter here.
  std::string shape;
  for (const auto &r : recs) {
    if (r.kind == smidb::kString) continue;
    shape += r.kind == smidb::kListElement ? "L" + std::to_string(r.list) : std::to_string(r.kind) + r.text;
    shape += ' ';
  }
  // The header (1) comes first and the end record (2) last, with the OID values (3) and objects
  // (4) between them. The table and the row each carry two L52 elements, one for each of xA and
  // xB; the row has its single INDEX entry, L21, before them. Each column is followed by L23 for
  // its DEFVAL.
  EXPECT_EQ(shape, "1 3iso 3t 4xTable L52 L52 4xEntry L21 L52 L52 4xA L23 4xB L23 2 ");
  // The default values keep their full value.
  std::vector<std::string> texts;
  // Defaults are stored as decimal text in string records. 2147483648 is 2^31, one more than a
  // signed 32-bit integer can hold, and 4294967295 is 2^32 - 1, which would turn into -1 in one.
  // Finding both texts shows that neither was cut on the way.
  for (uint64_t at = 0;;) {
    smidb::RecordView r(db.data(), db.size(), at);
    if (r.Kind() == smidb::kString) texts.push_back(std::string(*r.Text(smidb::string_rec::kText)));
    if (!r.Next()) break;
    at = r.Next();
  }
  EXPECT_NE(std::find(texts.begin(), texts.end(), "2147483648"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "4294967295"), texts.end());
  driver.Cleanup();
}

}  // namespace

namespace {

// Compiles SOURCE (one module, MODULE) and builds its database.
std::vector<uint8_t> CompiledDatabase(const std::string &source, const std::string &module,
                                      bool noDescriptions = false) {
  // The source file lives in a temporary environment that ends with this call. The database is
  // returned by value and does not depend on it.
  kxtest::TempEnvironment env;
  CapturedOutput out;
  const std::string path = env.Path("m.mib").string();
  FILE *f = fopen(path.c_str(), "w");
  fputs(source.c_str(), f);
  fclose(f);
  anvil::CStartupOptions options;
  anvil::CAnvil driver;
  options.inputName = path;
  options.noDescriptions = noDescriptions;
  std::vector<uint8_t> db;
  // The checks are EXPECT and not ASSERT because ASSERT can only be used in functions that return
  // void. After a failure the function goes on and may return an empty database, so callers check
  // Valid before they read a record.
  EXPECT_TRUE(driver.Initialize(options));
  EXPECT_TRUE(driver.CompileStep()) << out.text;
  anvil::SaveContext ctx;
  ctx.options = &options;
  // Find gives null for a module that was not compiled. That is reported with the compiler's
  // output, and the driver is still cleaned up below.
  if (anvil::CMibModule *m = anvil::CModuleList::Instance().Find(module)) {
    EXPECT_TRUE(anvil::BuildDatabase(ctx, *m, db));
  } else {
    ADD_FAILURE() << module << " not compiled: " << out.text;
  }
  driver.Cleanup();
  return db;
}

// The syntax code of every OBJECT-TYPE by name.
std::map<std::string, uint32_t> ObjectSyntaxCodes(const std::vector<uint8_t> &db) {
  // Follows the Next chain like Records, but stops quietly at an invalid record. The map then
  // lacks the names that come later.
  std::map<std::string, uint32_t> codes;
  for (uint64_t at = 0;;) {
    smidb::RecordView r(db.data(), db.size(), at);
    if (!r.Valid()) break;
    if (r.Kind() == smidb::kObjectType)
      codes[std::string(*r.Text(smidb::object::kName))] = r.U32(smidb::object::kSyntax);
    if (!r.Next()) break;
    at = r.Next();
  }
  return codes;
}

// Every reader takes 48 (SEQUENCE) as the syntax of a conceptual table and
// row, and bits 4 and 5 of the header flags as the SMI version the module
// conforms to (neither when the module does not tell).
TEST(SmidbWriter, TablesAndRowsAreSequencesAndTheHeaderTellsTheSmiVersion) {
  // The text is a printf format with three %s, one for each STATUS, so any other percent sign in
  // it would have to be doubled.
  const std::string table =
      "xTable OBJECT-TYPE SYNTAX SEQUENCE OF XEntry ACCESS not-accessible STATUS %s ::= { t 1 }\n"
      "xEntry OBJECT-TYPE SYNTAX XEntry ACCESS not-accessible STATUS %s INDEX { xA } ::= { xTable 1 }\n"
      "XEntry ::= SEQUENCE { xA INTEGER }\n"
      "xA OBJECT-TYPE SYNTAX INTEGER ACCESS read-only STATUS %s ::= { xEntry 1 }\n"
      "END\n";
  auto module = [&table](const std::string &name, const std::string &imports, const char *status) {
    // The 64 spare bytes hold what the status words add, plus the closing NUL. "mandatory" has 9
    // letters in place of the 2 of %s, so three of them add 21 bytes. Words of up to 23 letters
    // would fit.
    std::string body(table.size() + 64, '\0');
    // snprintf returns the length without the NUL, and the resize cuts off the unused rest, which
    // would otherwise put NUL bytes into the source.
    body.resize(
        static_cast<size_t>(snprintf(body.data(), body.size(), table.c_str(), status, status, status)));
    return name + " DEFINITIONS ::= BEGIN\n" + imports + "t OBJECT IDENTIFIER ::= { iso 9 }\n" + body;
  };
  // The imports decide the version. V1-MIB and NONE-MIB have the same status and the same ACCESS
  // clauses, yet only the one that imports from RFC-1212 gets a version flag.
  struct Case {
    std::string name, imports;
    const char *status;
    uint32_t versionFlags;
  } cases[] = {
      {"V1-MIB", "IMPORTS OBJECT-TYPE FROM RFC-1212;\n", "mandatory", smidb::module_header::kFlagSmiV1},
      {"V2-MIB", "IMPORTS OBJECT-TYPE FROM SNMPv2-SMI;\n", "current", smidb::module_header::kFlagSmiV2},
      {"NONE-MIB", "", "mandatory", 0},
  };
  for (const auto &c : cases) {
    std::vector<uint8_t> db = CompiledDatabase(module(c.name, c.imports, c.status), c.name);
    smidb::RecordView header(db.data(), db.size(), 0);
    ASSERT_TRUE(header.Valid()) << c.name;
    // The mask keeps only the two version bits, so other header flags cannot disturb the
    // comparison.
    EXPECT_EQ(header.U32(smidb::module_header::kFlags) &
                  (smidb::module_header::kFlagSmiV1 | smidb::module_header::kFlagSmiV2),
              c.versionFlags)
        << c.name;
    std::map<std::string, uint32_t> codes = ObjectSyntaxCodes(db);
    // For a name that is not in the map, operator[] adds it with 0. A missing table or row
    // therefore fails the comparison with 48 and does not pass unnoticed.
    EXPECT_EQ(codes["xTable"], smidb::kSyntaxSequence) << c.name;
    EXPECT_EQ(codes["xEntry"], smidb::kSyntaxSequence) << c.name;
    EXPECT_EQ(codes["xA"], smidb::kSyntaxInteger) << c.name;
  }
}

// -Od leaves out every DESCRIPTION, those of a compliance's GROUP and OBJECT
// clauses and of a capability's VARIATIONs too, and keeps the REVISIONs'.
TEST(SmidbWriter, WithoutDescriptionsOnlyTheRevisionsKeepTheirTexts) {
  // Each description has its own text, so a search tells exactly which one was kept or left out.
  const std::string source =
      "D-MIB DEFINITIONS ::= BEGIN\n"
      "dMib MODULE-IDENTITY LAST-UPDATED \"202601010000Z\" ORGANIZATION \"o\" CONTACT-INFO \"c\"\n"
      "  DESCRIPTION \"text-module\" REVISION \"202601010000Z\" DESCRIPTION \"text-revision\"\n"
      "  ::= { iso 9 }\n"
      "dValue OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS read-write STATUS current\n"
      "  DESCRIPTION \"text-object\" ::= { dMib 1 }\n"
      "dGroup OBJECT-GROUP OBJECTS { dValue } STATUS current DESCRIPTION \"text-group\" ::= { dMib 2 }\n"
      "dCompliance MODULE-COMPLIANCE STATUS current DESCRIPTION \"text-compliance\"\n"
      "  MODULE MANDATORY-GROUPS { dGroup }\n"
      "  GROUP dGroup DESCRIPTION \"text-clause-group\"\n"
      "  OBJECT dValue MIN-ACCESS read-only DESCRIPTION \"text-clause-object\"\n"
      "  ::= { dMib 3 }\n"
      "dCaps AGENT-CAPABILITIES PRODUCT-RELEASE \"r\" STATUS current DESCRIPTION \"text-caps\"\n"
      "  SUPPORTS D-MIB INCLUDES { dGroup }\n"
      "  VARIATION dValue ACCESS read-only DESCRIPTION \"text-variation\"\n"
      "  ::= { dMib 4 }\n"
      "END\n";
  const char *texts[] = {"text-module",       "text-object",        "text-group", "text-compliance",
                         "text-clause-group", "text-clause-object", "text-caps",  "text-variation"};
  // The run with descriptions is needed as well: it shows that each text does reach the database,
  // without which its absence under -Od would prove nothing.
  for (bool noDescriptions : {false, true}) {
    std::vector<uint8_t> db = CompiledDatabase(source, "D-MIB", noDescriptions);
    // The search covers the raw bytes and not the decoded records, so a text that no record refers
    // to any more would be found too.
    const std::string bytes(db.begin(), db.end());
    EXPECT_NE(bytes.find("text-revision"), std::string::npos) << "-Od " << noDescriptions;
    // Presence must be the reverse of the option: found without -Od, not found with it.
    for (const char *t : texts)
      EXPECT_EQ(bytes.find(t) == std::string::npos, noDescriptions) << t << " -Od " << noDescriptions;
  }
}

// A VARIATION that refines only the written values keeps its WRITE-SYNTAX:
// the type name and the bounds reach the database.
TEST(SmidbWriter, VariationWithOnlyAWriteSyntaxKeepsIt) {
  // The object allows 0..9 and the VARIATION narrows only the written values to 1..5. The two
  // ranges differ, so bounds taken from the object by mistake would show.
  const std::string source =
      "W-MIB DEFINITIONS ::= BEGIN\n"
      "wMib MODULE-IDENTITY LAST-UPDATED \"202601010000Z\" ORGANIZATION \"o\" CONTACT-INFO \"c\"\n"
      "  DESCRIPTION \"d\" ::= { iso 9 }\n"
      "wValue OBJECT-TYPE SYNTAX INTEGER (0..9) MAX-ACCESS read-write STATUS current\n"
      "  DESCRIPTION \"v\" ::= { wMib 1 }\n"
      "wCaps AGENT-CAPABILITIES PRODUCT-RELEASE \"r\" STATUS current DESCRIPTION \"c\"\n"
      "  SUPPORTS W-MIB INCLUDES { wMib }\n"
      "  VARIATION wValue WRITE-SYNTAX INTEGER (1..5) DESCRIPTION \"w\"\n"
      "  ::= { wMib 2 }\n"
      "END\n";
  std::vector<uint8_t> db = CompiledDatabase(source, "W-MIB");
  int variations = 0;
  bool writeBounds = false;
  for (uint64_t at = 0;;) {
    smidb::RecordView r(db.data(), db.size(), at);
    if (!r.Valid()) break;
    if (r.Kind() == smidb::kVariation) {
      ++variations;
      // 0xFFFFFFFF in a name field means that there is no name. The plain syntax must have none,
      // as the VARIATION gives no SYNTAX, while the write syntax must have one.
      EXPECT_EQ(r.U32(smidb::variation::kSyntaxName), 0xFFFFFFFFu);
      EXPECT_NE(r.U32(smidb::variation::kWriteSyntaxName), 0xFFFFFFFFu);
      EXPECT_EQ(r.U32(smidb::variation::kWriteSyntax), static_cast<uint32_t>(smidb::kSyntaxInteger));
    }
    if (r.Kind() == smidb::kListElement && r.U32(smidb::list_element::kListCode) == smidb::kListWriteRanges)
      writeBounds = r.U32(smidb::list_element::kFirst) == 1 && r.U32(smidb::list_element::kSecond) == 5;
    if (!r.Next()) break;
    at = r.Next();
  }
  // The checks inside the loop run only if a variation is found. The count makes sure that they
  // ran, and that they ran once.
  EXPECT_EQ(variations, 1);
  EXPECT_TRUE(writeBounds);
}

// The objects of a module named by SUPPORTS need not be imported: a
// VARIATION's DEFVAL whose object the compiler cannot look up is kept as
// written, and its DESCRIPTION and the variations after it are not lost.
TEST(SmidbWriter, VariationDefaultsOfAModuleNotLoadedAreKept) {
  // Two ways of failing to look up an object are covered: someMtu and its neighbours belong to a
  // module that is not loaded, and vNotThere is missing from V-MIB itself. A resolvable variation,
  // vValue, comes last to show that reading went on after them.
  const std::string source =
      "V-MIB DEFINITIONS ::= BEGIN\n"
      "vMib MODULE-IDENTITY LAST-UPDATED \"202601010000Z\" ORGANIZATION \"o\" CONTACT-INFO \"c\"\n"
      "  DESCRIPTION \"d\" ::= { iso 9 }\n"
      "vValue OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS read-write STATUS current\n"
      "  DESCRIPTION \"v\" ::= { vMib 1 }\n"
      "vCaps AGENT-CAPABILITIES PRODUCT-RELEASE \"r\" STATUS current DESCRIPTION \"c\"\n"
      "  SUPPORTS NOT-LOADED-MIB INCLUDES { someGroup }\n"
      "  VARIATION someMtu ACCESS read-only DEFVAL { 1517 } DESCRIPTION \"text-mtu\"\n"
      "  VARIATION someFlags DEFVAL { { bitOn, bitOff } } DESCRIPTION \"text-flags\"\n"
      "  VARIATION someType DEFVAL { { 1 3 6 77 } } DESCRIPTION \"text-type\"\n"
      "  VARIATION someName DESCRIPTION \"text-name\"\n"
      "  SUPPORTS V-MIB INCLUDES { vMib }\n"
      "  VARIATION vNotThere DEFVAL { 'abcd'H } DESCRIPTION \"text-not-there\"\n"
      "  VARIATION vValue ACCESS read-only DESCRIPTION \"text-value\"\n"
      "  ::= { vMib 2 }\n"
      "END\n";
  std::vector<uint8_t> db = CompiledDatabase(source, "V-MIB");
  const std::string bytes(db.begin(), db.end());
  // The defaults are expected in their stored form: the bit names joined by a comma without a
  // blank, the OID 1 3 6 77 with dots, and the hex string without its quotes and H.
  for (const char *t : {"text-mtu", "text-flags", "text-type", "text-name", "text-not-there", "text-value",
                        "1517", "bitOn,bitOff", "1.3.6.77", "abcd"})
    EXPECT_NE(bytes.find(t), std::string::npos) << t;
  int variations = 0;
  int defaults = 0;
  for (uint64_t at = 0;;) {
    smidb::RecordView r(db.data(), db.size(), at);
    if (!r.Valid()) break;
    if (r.Kind() == smidb::kVariation) ++variations;
    // Each DEFVAL gives one list element, even the one with two bit names. Of the six variations,
    // someName and vValue have no default, which leaves four.
    if (r.Kind() == smidb::kListElement && r.U32(smidb::list_element::kListCode) == smidb::kListDefVal)
      ++defaults;
    if (!r.Next()) break;
    at = r.Next();
  }
  EXPECT_EQ(variations, 6);
  EXPECT_EQ(defaults, 4);
}

}  // namespace

namespace {

// The defining module's name of every OID-value record, as name@module.
std::vector<std::string> OidValueModules(const std::vector<uint8_t> &db) {
  // Collects the strings in the order of their records, because an OID value names its module by
  // its position in that order, starting at 0. A string must come before the OID value that uses
  // it to be found here.
  std::vector<std::string> strings, out;
  for (uint64_t at = 0;;) {
    smidb::RecordView r(db.data(), db.size(), at);
    if (!r.Valid()) break;
    if (r.Kind() == smidb::kString) strings.push_back(std::string(*r.Text(smidb::string_rec::kText)));
    if (r.Kind() == smidb::kOidValue) {
      const uint32_t index = r.U32(smidb::oid_value::kModule);
      // An index beyond the strings read so far gives "?" and does not read outside the vector.
      // The name then shows up in a failure as, for example, b@?.
      out.push_back(std::string(*r.Text(smidb::oid_value::kName)) + "@" +
                    (index < strings.size() ? strings[index] : std::string("?")));
    }
    if (!r.Next()) break;
    at = r.Next();
  }
  return out;
}

// A module whose first own node shares its OID with an imported node: the
// walk that finds the root OID stops at that node, and the string table must
// still hold the module's name for it.
TEST(SmidbWriter, AModulesFirstNodeAtAnImportedNodesOidNamesItsModule) {
  // Both modules are in one source, with A-MIB first, and only the database of B-MIB is built. The
  // nodes a and b both stand at iso 9, that is 1.9.
  const std::vector<uint8_t> db = CompiledDatabase(
      "A-MIB DEFINITIONS ::= BEGIN\n"
      "a OBJECT IDENTIFIER ::= { iso 9 }\n"
      "END\n"
      "B-MIB DEFINITIONS ::= BEGIN\n"
      "IMPORTS a FROM A-MIB;\n"
      "b OBJECT IDENTIFIER ::= { iso 9 }\n"
      "END\n",
      "B-MIB");
  const std::vector<std::string> nodes = OidValueModules(db);
  // The imported node must still name A-MIB, although it shares its OID with a node of B-MIB. Only
  // the presence of the two entries is checked, not their order or what else the database holds.
  EXPECT_NE(std::find(nodes.begin(), nodes.end(), "a@A-MIB"), nodes.end());
  EXPECT_NE(std::find(nodes.begin(), nodes.end(), "b@B-MIB"), nodes.end()) << ::testing::PrintToString(nodes);
}

}  // namespace
