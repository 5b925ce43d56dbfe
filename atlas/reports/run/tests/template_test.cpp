// The report template's schemes: the stored bytes written out by hand, the
// reader's tolerance of short, foreign and cut values, the scheme operations
// and the two label tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "atlasreports/DocWizardTemplate.h"

namespace {

using atlas::CDocWCustomInfo;
using atlas::CDocWizardTemplate;

// Builds the 128-byte block that starts stored scheme data. The text takes bytes 0 to 26, the
// version byte sits at offset 27 and the padding fills 28 to 127. The defaults give the block the
// writer must produce, and the parameters let a test vary what the reader should ignore.
std::string Header(char version = 1, char padding = 0) {
  std::string block(128, padding);
  const std::string text = "Atlas DocWizard Scheme File";
  block.replace(0, text.size(), text);
  block[text.size()] = version;
  return block;
}

// Lowest byte first, whatever the host's byte order. The cast to unsigned keeps the shift free of
// sign bits, so -3 becomes FD FF FF FF.
std::string I32(int32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xff);
  return bytes;
}

// Lowest byte first: 300 gives 2C 01. The braces make a string of these two characters;
// parentheses would pick the count-and-character constructor.
std::string U16(uint16_t value) { return std::string{static_cast<char>(value & 0xff), static_cast<char>(value >> 8)}; }

// Stands in for the settings store, keeping values in a map keyed by section, backslash and entry,
// so tests can plant a value or inspect one directly.
class MemoryStore : public atlas::ReportSettingsStore {
 public:
  std::map<std::string, std::string> values;
  // While set, writes fail before touching the map, so an earlier value survives.
  bool refuse = false;
  std::vector<std::string> errors;

  std::optional<std::string> ReadBinary(const std::string &section, const std::string &entry) override {
    const auto it = values.find(section + "\\" + entry);
    // A missing value is nullopt, distinct from a value that exists with no bytes; the round-trip
    // test covers both.
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  bool WriteBinary(const std::string &section, const std::string &entry, std::string_view bytes) override {
    if (refuse) return false;
    values[section + "\\" + entry] = std::string(bytes);
    return true;
  }
  void ShowError(const std::string &text) override { errors.push_back(text); }
};

std::vector<std::string> Names(const CDocWizardTemplate &report) {
  std::vector<std::string> names;
  for (const auto &scheme : report.m_arrSchemes) names.push_back(scheme.m_strName);
  return names;
}

TEST(ReportSchemeData, WritesTheStoredLayoutByteForByteAndReadsItBack) {
  CDocWizardTemplate report;
  const std::string medium(300, 'm');   // 0xFF and a 16-bit length
  // 0xFFFE would fit in 16 bits, but as a 16-bit length it is the mark of a wide-character name
  // (see the "16-bit name" case below), so this is the shortest name that needs the 32-bit form.
  const std::string large(0xFFFE, 'L');  // 0xFF, 0xFFFF and a 32-bit length
  report.m_arrSchemes.push_back({"Short", {{3, {9, 7, 10}}, {4, {24}}}});
  report.m_arrSchemes.push_back({medium, {}});
  report.m_arrSchemes.push_back({large, {{1, {4}}}});

  std::string expected = Header() + I32(3);
  // After the name come the entry count and, for each entry, a 32-bit kind, a 16-bit code count
  // and the 32-bit codes. This scheme takes 38 bytes: 6 for the name, 4 for the count, 18 for the
  // entry with three codes and 10 for the entry with one.
  expected += std::string("\x05Short") + I32(2) + I32(3) + U16(3) + I32(9) + I32(7) + I32(10) + I32(4) + U16(1) +
              I32(24);
  expected += "\xff" + U16(300) + medium + I32(0);
  expected += "\xff" + U16(0xFFFF) + I32(0xFFFE) + large + I32(1) + I32(1) + U16(1) + I32(4);
  const std::string written = report.WriteSchemeData();
  // 66032 bytes are expected: 128 + 4 + 38 + 307 + 65555. A wrong length ends the test here,
  // before the contents are compared.
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_EQ(written, expected);

  CDocWizardTemplate read;
  read.ReadSchemeData(written);
  EXPECT_EQ(Names(read), (std::vector<std::string>{"Short", medium, large}));
  ASSERT_EQ(read.m_arrSchemes[0].m_arrEntries.size(), 2u);
  EXPECT_EQ(read.m_arrSchemes[0].m_arrEntries[0], (CDocWCustomInfo{3, {9, 7, 10}}));
  EXPECT_EQ(read.WriteSchemeData(), written);
}

TEST(ReportSchemeData, ReaderToleratesShortForeignAndCutValues) {
  // One complete 20-byte scheme. The literal is split because A is a hex digit: "\x01A" would be
  // the single byte 0x1A.
  const std::string one = "\x01" "A" + I32(1) + I32(5) + U16(2) + I32(24) + I32(9);
  // NAMES lists the schemes that survive reading DATA. The header is judged by its 27-byte text,
  // so one changed letter yields nothing while another version or padding is accepted. A scheme
  // cut short is dropped whole, and the complete ones before it stay: B announces two entries but
  // ends after its first kind, leaving A. The 0xFFFF code count has a single code behind it, so C
  // is dropped too. The wide name is given with its length of 6 because its zero bytes would
  // otherwise end the literal.
  struct Case {
    const char *what;
    std::string data;
    std::vector<std::string> names;
  } cases[] = {
      {"header only", Header() , {}},
      {"shorter than the header", Header().substr(0, 60), {}},
      {"foreign header text", std::string("Atlas DocWizard Scheme Filx") + Header().substr(27) + I32(1) + one, {}},
      {"another version byte", Header(7) + I32(1) + one, {"A"}},
      {"non-zero padding", Header(1, 'x') + I32(1) + one, {"A"}},
      {"no schemes", Header() + I32(0), {}},
      {"negative count", Header() + I32(-3) + one, {}},
      {"ends inside the second scheme", Header() + I32(3) + one + "\x01" "B" + I32(2) + I32(3), {"A"}},
      {"ends inside a name", Header() + I32(2) + one + "\x09" "Bro", {"A"}},
      {"count claims more codes than there are", Header() + I32(1) + "\x01" "C" + I32(1) + I32(3) + U16(0xFFFF) +
                                                      I32(0x7fffffff), {}},
      {"16-bit name", Header() + I32(1) + "\xff\xfe\xff\x03" + std::string("A\0b\0C\0", 6) + I32(0), {"AbC"}},
  };
  for (const Case &c : cases) {
    CDocWizardTemplate report;
    report.ReadSchemeData(c.data);
    EXPECT_EQ(Names(report), c.names) << c.what;
  }
  // Reading appends to what is there.
  CDocWizardTemplate report;
  report.m_arrSchemes.push_back({"Kept", {}});
  report.ReadSchemeData(Header() + I32(1) + one);
  EXPECT_EQ(Names(report), (std::vector<std::string>{"Kept", "A"}));
  // The codes keep their stored order, 24 before 9, and are not sorted.
  EXPECT_EQ(report.m_arrSchemes[1].m_arrEntries[0], (CDocWCustomInfo{5, {24, 9}}));
}

TEST(ReportSchemes, SaveReplacesTheExactNameAtTheEndAndKeepsCaseVariants) {
  CDocWizardTemplate report;
  report.m_arrNodeProperties = {{3, {9, 7}}};
  EXPECT_EQ(report.SaveScheme("Alpha"), 1);
  EXPECT_EQ(report.SaveScheme("Beta"), 1);
  report.m_arrNodeProperties = {{4, {24}}, {1, {4, 8}}};
  // Saving under an existing name removes the old scheme and appends the new one, so Alpha moves
  // behind Beta instead of keeping its place.
  EXPECT_EQ(report.SaveScheme("Alpha"), 1);
  EXPECT_EQ(Names(report), (std::vector<std::string>{"Beta", "Alpha"}));
  EXPECT_EQ(report.m_arrSchemes[1].m_arrEntries, report.m_arrNodeProperties);
  EXPECT_EQ(report.SaveScheme("alpha"), 1);
  EXPECT_EQ(Names(report), (std::vector<std::string>{"Beta", "Alpha", "alpha"}));
  EXPECT_EQ(report.SaveScheme(""), 0);
  EXPECT_EQ(report.m_arrSchemes.size(), 3u);

  // An empty selection can still be saved: the scheme is stored with an entry count of 0 and comes
  // back by name, unlike an empty name, which is refused with 0.
  report.ClearNodeProperties();
  EXPECT_EQ(report.SaveScheme("Nothing"), 1);
  CDocWizardTemplate read;
  read.ReadSchemeData(report.WriteSchemeData());
  ASSERT_EQ(read.m_arrSchemes.size(), 4u);
  EXPECT_EQ(read.m_arrSchemes[3].m_strName, "Nothing");
  EXPECT_TRUE(read.m_arrSchemes[3].m_arrEntries.empty());

  // Deleting matches case exactly as saving does, so ALPHA finds neither Alpha nor alpha.
  EXPECT_EQ(report.DeleteScheme("ALPHA"), 0);
  EXPECT_EQ(report.DeleteScheme("Alpha"), 1);
  EXPECT_EQ(Names(report), (std::vector<std::string>{"Beta", "alpha", "Nothing"}));
}

TEST(ReportSchemes, LabelTablesAndTheFullSelection) {
  std::string text = "unchanged";
  // Kinds run from 1 to 12. A code outside them returns 0 and leaves the caller's text alone, so
  // the result has to be checked before the text is used.
  EXPECT_EQ(CDocWizardTemplate::GetDefinitionKindName(0, text), 0);
  EXPECT_EQ(CDocWizardTemplate::GetDefinitionKindName(13, text), 0);
  EXPECT_EQ(text, "unchanged");
  EXPECT_EQ(CDocWizardTemplate::GetDefinitionKindName(8, text), 1);
  EXPECT_EQ(text, "OBJECT-IDENTIFIER");
  EXPECT_EQ(CDocWizardTemplate::GetDefinitionKindName(12, text), 1);
  EXPECT_EQ(text, "TYPE-ASSIGNMENT");

  text = "unchanged";
  // Property codes have gaps: 14 has no label although larger codes such as 24 and 26 do.
  EXPECT_EQ(CDocWizardTemplate::GetNodePropertyLabel(14, text), 0);
  EXPECT_EQ(text, "unchanged");
  EXPECT_EQ(CDocWizardTemplate::GetNodePropertyLabel(24, text), 1);
  EXPECT_EQ(text, "Objects");
  EXPECT_EQ(CDocWizardTemplate::GetNodePropertyLabel(26, text), 1);
  EXPECT_EQ(text, "Int. value");

  CDocWizardTemplate report;
  // Both entries must be replaced, not merged: kind 8 is absent from the full selection although
  // it has a name, and kind 3 goes from one property to thirteen.
  report.m_arrNodeProperties = {{8, {}}, {3, {7}}};
  report.SelectAllNodeProperties();
  std::vector<int32_t> kinds;
  for (const CDocWCustomInfo &entry : report.m_arrNodeProperties) kinds.push_back(entry.m_nKind);
  // The order is part of the result and is not numeric: 10 follows 5, and 12 comes before 9. The
  // indexes 2 and 8 used below therefore mean kinds 3 and 12.
  EXPECT_EQ(kinds, (std::vector<int32_t>{1, 2, 3, 4, 5, 10, 6, 7, 12, 9, 11}));
  EXPECT_EQ(report.m_arrNodeProperties[2].m_arrProperties,
            (std::vector<int32_t>{51, 11, 12, 13, 52, 19, 20, 9, 21, 22, 23, 10, 7}));
  EXPECT_EQ(report.m_arrNodeProperties[8].m_arrProperties, (std::vector<int32_t>{51, 11, 12, 13}));
}

TEST(ReportSchemes, SettingsStoreRoundTripAndARefusedWrite) {
  MemoryStore store;
  CDocWizardTemplate empty;
  empty.LoadFromRegistry(store);  // no value: nothing
  EXPECT_TRUE(empty.m_arrSchemes.empty());
  // A value without bytes is shorter than the header and loads as no schemes, just like a missing
  // one.
  store.values["Settings\\Report Scheme"] = "";
  empty.LoadFromRegistry(store);
  EXPECT_TRUE(empty.m_arrSchemes.empty());

  CDocWizardTemplate first;
  first.m_arrNodeProperties = {{11, {51, 15}}};
  first.SaveScheme("TCs");
  EXPECT_TRUE(first.SaveToRegistry(store));
  // A copy, so that the last check can compare the store with what it held before the refused
  // write.
  const std::string stored = store.values["Settings\\Report Scheme"];
  EXPECT_EQ(stored, first.WriteSchemeData());

  CDocWizardTemplate second;
  second.LoadFromRegistry(store);
  EXPECT_EQ(Names(second), (std::vector<std::string>{"TCs"}));
  second.SaveScheme("More");
  store.refuse = true;
  // A refused write must return false, show exactly one error and leave the earlier value in
  // place.
  EXPECT_FALSE(second.SaveToRegistry(store));
  EXPECT_EQ(store.errors, (std::vector<std::string>{"Error writing to the file."}));
  EXPECT_EQ(store.values["Settings\\Report Scheme"], stored);
}

}  // namespace
