// The older binary document: hand-built files of versions 2 to 8 with every
// string form, the wide marker, dates, the broken-module object and the end
// marker; versions out of range, truncated and lying records; placement and
// counts after a load; the stored form read back; the names of the save road.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "forge_files_test_util.h"
#include "forgefiles/LegacyDocument.h"
#include "forgefiles/XmlDocument.h"
#include "forgemodel/AgentCapabilitiesComponent.h"
#include "forgemodel/BrokenMibInfo.h"
#include "forgemodel/GroupComponents.h"
#include "forgemodel/ModuleComplianceComponent.h"
#include "forgemodel/ModuleIdentityComponent.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/TypeComponents.h"
#include "forgewriter/SmiWriter.h"
#include "testsupport/fed_fifo.h"
#include "testsupport/temp_env.h"

namespace forge {
namespace {

// Writes the class library's archive forms.
struct Bytes {
  // Everything written so far. The file builders also assign and extend it directly, for the raw
  // header text and for names that carry no Str prefix, so an offset here is an offset in the
  // finished file.
  std::string out;
  void U8(uint8_t v) { out.push_back(static_cast<char>(v)); }
  // Low byte first, whatever the byte order of the machine: 300, which is 0x012C, goes out as 2C
  // 01. U32 is two of these with the low half first, so 0x00767912 becomes 12 79 76 00.
  void U16(uint16_t v) {
    U8(v & 0xFF);
    U8(v >> 8);
  }
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  // The bits are taken with memcpy, since reading a double through an integer pointer is
  // undefined. The low half goes first, which gives eight bytes in the same order as the integers.
  void F64(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    U32(static_cast<uint32_t>(bits));
    U32(static_cast<uint32_t>(bits >> 32));
  }
  // The prefix grows with the length: 254 is the single byte FE, 255 is FF FF 00 and 70000 is FF
  // FF FF 70 11 01 00. The 16-bit form stops at 0xFFFD, because in that place 0xFFFE is the wide
  // marker and 0xFFFF announces a 32-bit length. A text of 0xFFFE bytes therefore already takes
  // the seven-byte prefix.
  void Length(size_t n) {
    if (n < 255) {
      U8(static_cast<uint8_t>(n));
    } else if (n < 0xFFFE) {
      U8(0xFF);
      U16(static_cast<uint16_t>(n));
    } else {
      U8(0xFF);
      U16(0xFFFF);
      U32(static_cast<uint32_t>(n));
    }
  }
  void Str(const std::string &s) {
    Length(s.size());
    out += s;
  }
  // The wide form: the marker, the length in 16-bit units, then the units.
  void Wide(const std::u16string &s) {
    // The count that follows the marker is in units, not bytes: a text of 11 units is FF FE FF,
    // then 0B, then 22 bytes.
    U8(0xFF);
    U16(0xFFFE);
    Length(s.size());
    for (char16_t c : s) U16(c);
  }
  // Twelve bytes in all: the status as a 32-bit number, then the date's value as a double.
  void Date(const COleDateTime &d) {
    U32(static_cast<uint32_t>(d.GetStatus()));
    F64(d.GetValue());
  }
};

// Stands where the signature of a next record would be. The builders write no count of components,
// so this value is what ends the run of records.
constexpr uint32_t kEndMarker = 0x00767912;

// The record start: signature, kind, creation type, form view, indent, sub-identifier.
void RecordHead(Bytes &b, int kind, int indent, int subId, int version, const std::string &name,
                const std::string &oid, const std::string &above = "", const std::string &below = "") {
  // The fields carry no names or tags, so their order and widths are the format: one field too
  // many or too few shifts whatever follows it.
  b.U32(CComponentNode::kSignature);
  b.U32(static_cast<uint32_t>(kind));
  b.U32(0);
  b.U32(255);
  b.U32(static_cast<uint32_t>(indent));
  // The root passes -1 here, which the cast turns into FF FF FF FF.
  b.U32(static_cast<uint32_t>(subId));
  b.Str("");
  b.Str(name);
  b.Str(oid);
  b.Str(above);
  // For versions 2 and 3 the argument is dropped altogether. Even an empty string would cost a 00
  // byte and put the rest of the record out of step.
  if (version >= 4) b.Str(below);
  // The start revision number and the count of revision copies. With a count of zero no copy
  // follows; NestedCopiesFile writes the same two fields with a count of one.
  if (version >= 6) {
    b.U16(0);
    b.U32(0);
  }
  if (version >= 7) b.U8(0);
}

// At 300 bytes this takes the middle prefix form, FF 2C 01, between the one-byte form of the short
// names and the 32-bit form of the 70000-byte description.
const std::string kLong300(300, 'm');

// A document file of the version: a root, an OID node, a scalar and a
// MODULE-IDENTITY, with each field the version carries.
std::string LegacyFile(int version) {
  Bytes b;
  b.out = kLegacyHeaderText;
  b.U32(static_cast<uint32_t>(version));
  b.U32(0);
  // The header is a block of 128 bytes: the text, the version and the flags, with zeros up to the
  // end. What follows starts at offset 128 whatever the version.
  b.out.resize(128, '\0');
  if (version >= 7) {
    // A 1 says that an object follows; IndentFile writes 0 for none. The object opens in the
    // archive's way for a class met for the first time: the tag FFFF, a schema number, then the
    // class name behind a 16-bit length, here 14.
    b.U32(1);
    b.U16(0xFFFF);
    b.U16(1);
    b.U16(14);
    b.out += "CBrokenMibInfo";
    b.U32(1);
    // Within the object a string has a plain 32-bit length instead of the Str form. The 24 covers
    // the word "class" and its space as well as the 18 letters of the name.
    b.U32(24);
    b.out += "class CTypeAssignmentPdu";
    b.U32(1);
    b.U32(4);
    b.out += "Lost";
    b.U32(0x1A2B);
    b.U32(0xBABEFACE);
  }
  if (version >= 8) b.Str("pfx");
  RecordHead(b, kKindRoot, 0, -1, version, "", "");
  b.U32(1);  // SMIv2
  RecordHead(b, kKindOidNode, 1, 9, version, "base", "1.3.6.1.4.1.9", "above", "below");
  RecordHead(b, kKindScalar, 2, 1, version, "value", "1.3.6.1.4.1.9.1");
  b.U32(kAccessReadOnly);
  b.U32(kStatusCurrent);
  b.U32(kDefValString);
  b.Str("");
  // The flag read back by GetDefValEmpty. It comes right after the DEFVAL text, which is empty
  // here, and versions before 5 go straight on to the description.
  if (version >= 5) b.U32(1);
  b.Wide(u"Wide \u00e9 text");
  b.Str(kLong300);
  b.U32(0);
  b.U32(0);
  if (version >= 3) b.Str("seconds");
  b.U32(0);
  b.U32(1);  // a SYNTAX follows
  // The base type is stored as its place in the SMIv2 type list. Looking it up keeps the file in
  // step with that list, while the type's name is written beside it.
  b.U32(static_cast<uint32_t>(FindTypeIndex(BaseTypeList(kSmiV2), "OCTET STRING")));
  b.U32(kSyntaxRange);
  b.Str("OCTET STRING");
  b.U32(0);
  // One range follows, with the bounds 0 and 255.
  b.U32(1);
  b.U32(0);
  b.U32(255);
  RecordHead(b, kKindModuleIdentity, 2, 2, version, "mi", "1.3.6.1.4.1.9.2");
  b.Date(COleDateTime(2020, 2, 3, 4, 5, 0));
  b.Str("contact");
  // Too long for a 16-bit length, so this is the string that brings the 32-bit prefix into the
  // file.
  b.Str(std::string(70000, 'd'));
  b.Str("org");
  b.U32(1);
  b.Date(COleDateTime(2019, 1, 1, 0, 0, 0));
  b.Str("first");
  b.U32(kEndMarker);
  b.U32(0);  // no defined types
  // The revision data closes the file from version 6 on. The tests read one record and the next
  // revision number 3 out of it; the other builders end with a single zero instead, and their
  // files load too.
  if (version >= 6) {
    b.U32(1);
    b.U16(3);
    b.U32(1);
    b.Date(COleDateTime(2021, 5, 6, 7, 8, 9));
    b.Str("rev");
    b.Str("r3");
    b.U16(3);
  }
  return b.out;
}

TEST(LegacyDocument, EachVersionLoadsExactlyItsFields) {
  // Version 2 lacks the optional fields, and 5 to 8 add them step by step. A field read from a
  // version that does not carry it, or skipped in one that does, would throw off the records
  // behind it, so the later checks also guard the earlier fields.
  for (int version : {2, 5, 6, 7, 8}) {
    SCOPED_TRACE(version);
    CForgeDoc doc;
    std::string message;
    ASSERT_EQ(ReadLegacyDocumentBytes(doc, LegacyFile(version), "x.frg", &message), 1) << message;
    EXPECT_EQ(doc.GetFileVersion(), version);
    EXPECT_EQ(doc.GetSmiVersion(), kSmiV2);
    const ComponentTree &tree = *doc.GetTreeView();
    // The file holds no parent links, just indents: "value" at 2 comes after "base" at 1 and so
    // hangs under it.
    EXPECT_EQ(tree.GetParent(tree.FindItemByName("value")), tree.FindItemByName("base"));
    const auto *value =
        ComponentAs<CObjectTypeComponent>(tree.GetTreeItemComponent(tree.FindItemByName("value")));
    ASSERT_NE(value, nullptr);
    // The wide string comes out as UTF-8: the unit 00E9 has become the two bytes C3 A9.
    EXPECT_STREQ(value->GetDescription(), "Wide \xc3\xa9 text");
    EXPECT_EQ(std::string(value->GetReference()), kLong300);
    EXPECT_EQ(value->GetSyntax()->GetRange(0)->GetUpper(), 255);
    EXPECT_EQ(value->GetDefValEmpty(), version >= 5 ? 1 : 0);
    // EXPECT_STREQ tells null from an empty string, so a version without the field must leave it
    // unset rather than set to "".
    EXPECT_STREQ(value->GetUnits(), version >= 3 ? "seconds" : nullptr);
    const auto *base = tree.GetTreeItemComponent(tree.FindItemByName("base"));
    EXPECT_STREQ(base->GetCommentBelow(), version >= 4 ? "below" : nullptr);
    const auto *mi =
        ComponentAs<CModuleIdentityComponent>(tree.GetTreeItemComponent(tree.FindItemByName("mi")));
    EXPECT_EQ(mi->GetLastUpdated(), COleDateTime(2020, 2, 3, 4, 5, 0));
    EXPECT_EQ(std::string(mi->GetDescription()).size(), 70000u);
    EXPECT_EQ(mi->GetRevisionItemCount(), 1);
    EXPECT_EQ(tree.GetNextRevisionNumber(), version >= 6 ? 3 : 0);
    EXPECT_EQ(tree.RevisionRecords().size(), version >= 6 ? 1u : 0u);
    EXPECT_EQ(doc.GetBrokenInfo() != nullptr, version >= 7);
    EXPECT_EQ(tree.GetInvalidFolder() != kNoItem, version >= 7);
    EXPECT_EQ(doc.GetNamePrefix(), version >= 8 ? "pfx" : "");
  }
}

// The document of LegacyFile built through the model, with the fields the
// version carries (the broken-module record aside: it blocks nothing here).
void BuildLikeLegacy(CForgeDoc &doc, int version) {
  doc.SetSmiVersion(kSmiV2);
  ComponentTree &tree = *doc.GetTreeView();
  tree.GetRootComponent()->SetModuleName("");  // the file's root record names no module
  // The raw pointer is taken before the move, since the tree owns the component afterwards. It
  // stays usable for setting fields as long as the document keeps the component.
  auto add = [&](ItemId parent, int kind, const char *name, const char *oid) {
    auto made = CreateComponent(kind, kCreationDefined, kFormViewFromKind);
    made->SetName(name);
    made->SetOidString(oid);
    CComponentNode *raw = made.get();
    ItemId item = tree.InsertComponent(std::move(made), parent, kInsertLast, false, true, true).item;
    return std::make_pair(raw, item);
  };
  auto [base, baseItem] = add(tree.GetRootItem(), kKindOidNode, "base", "1.3.6.1.4.1.9");
  base->SetCommentAbove("above");
  if (version >= 4) base->SetCommentBelow("below");
  auto *value =
      ComponentAs<CObjectTypeComponent>(add(baseItem, kKindScalar, "value", "1.3.6.1.4.1.9.1").first);
  value->SetAccess(kAccessReadOnly);
  value->SetStatus(kStatusCurrent);
  // The third argument matches the flag that LegacyFile writes from version 5 on; older files lack
  // it and are expected to load as 0.
  value->SetDefVal("", kDefValString, version >= 5 ? 1 : 0);
  value->SetDescription("Wide \xc3\xa9 text");
  value->SetReference(kLong300.c_str());
  if (version >= 3) value->SetUnits("seconds");
  auto syntax = std::make_unique<CSyntax>();
  syntax->Set(FindTypeIndex(doc.GetTypeList(), "OCTET STRING"), kSyntaxRange, "OCTET STRING");
  syntax->AddRange(0, 255);
  value->SetSyntax(std::move(syntax));
  auto *mi = ComponentAs<CModuleIdentityComponent>(
      add(baseItem, kKindModuleIdentity, "mi", "1.3.6.1.4.1.9.2").first);
  mi->SetLastUpdated(COleDateTime(2020, 2, 3, 4, 5, 0));
  mi->SetContactInfo("contact");
  mi->SetDescription(std::string(70000, 'd').c_str());
  mi->SetOrganization("org");
  auto revision = std::make_unique<CRevisionItem>();
  revision->SetDate(COleDateTime(2019, 1, 1, 0, 0, 0));
  revision->SetDescription("first");
  mi->AddRevisionItem(std::move(revision));
}

// Exports with a fixed clock, so that two exports made at different moments can be compared as
// text. The result is checked with EXPECT because a fatal ASSERT needs a function that returns
// void.
std::string Smi(CForgeDoc &doc) {
  SmiWriter writer(doc, ForgeOptions(), false);
  writer.SetClock(1709618828);
  std::string text;
  EXPECT_EQ(writer.GenerateSource(&text), 1);
  return text;
}

TEST(LegacyDocument, ExportsTheSmiOfTheSameDocumentBuiltThroughTheModel) {
  for (int version : {2, 5, 6, 8}) {
    SCOPED_TRACE(version);
    CForgeDoc loaded;
    std::string message;
    ASSERT_EQ(ReadLegacyDocumentBytes(loaded, LegacyFile(version), "x.frg", &message), 1) << message;
    CForgeDoc built;
    BuildLikeLegacy(built, version);
    std::string a = Smi(loaded), b = Smi(built);
    // The form of mismatch with both ends given stops at the end of the shorter text. If one
    // export is the beginning of the other, the sizes are what tells them apart.
    size_t at = std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
    EXPECT_EQ(a.size(), b.size());
    // A failure shows 120 characters from 40 before the first difference, so a difference at 100
    // prints 60 to 179. The start never lies past the end of either text, as substr requires.
    EXPECT_EQ(at, a.size()) << a.substr(at > 40 ? at - 40 : 0, 120) << "\n----\n"
                            << b.substr(at > 40 ? at - 40 : 0, 120);
  }
}

TEST(LegacyDocument, LoadedDocumentSavesAsXmlAndReadsBackTheSame) {
  kxtest::TempEnvironment env;
  std::filesystem::path frg = env.Path("model.frg");
  // Version 8 is used because it is the one that carries the name prefix, which is checked again
  // after the XML round trip.
  forgetest::WriteFile(frg, LegacyFile(8));
  CForgeDoc doc;
  std::string message;
  ASSERT_EQ(LoadLegacyDocument(doc, frg.string(), &message), 1) << message;
  std::string xml = XmlPathOfLegacyPath(frg.string());
  EXPECT_EQ(xml, env.Path("model.frgx").string());
  ASSERT_EQ(SaveDocument(doc, xml, &message), 1);
  CForgeDoc reopened;
  ASSERT_EQ(LoadDocumentXml(reopened, xml), 1);
  const ComponentTree &tree = *reopened.GetTreeView();
  const auto *value =
      ComponentAs<CObjectTypeComponent>(tree.GetTreeItemComponent(tree.FindItemByName("value")));
  ASSERT_NE(value, nullptr);
  EXPECT_STREQ(value->GetDescription(), "Wide \xc3\xa9 text");
  EXPECT_EQ(reopened.GetNamePrefix(), "pfx");
  // Just the ending of the last path part changes; folders whose names hold ".frg" stay as they
  // are, and so does a file with another ending.
  EXPECT_EQ(XmlPathOfLegacyPath("/a.frg/b.frg.d/model.frg"), "/a.frg/b.frg.d/model.frgx");
  EXPECT_EQ(XmlPathOfLegacyPath("/a.frg/notes.txt"), "/a.frg/notes.txt");
}

// A name given to open may be a FIFO, a device or a folder: each is
// refused with the load's message, neither waited on nor read without end.
TEST(LegacyDocument, LoadRefusesWhatIsNoRegularFile) {
  kxtest::TempEnvironment env;
  const std::string bytes = LegacyFile(8);

  // A FIFO fed a whole good document.
  const std::string fifo = env.Path("fed.frg").string();
  CForgeDoc fromFifo;
  std::string message;
  // Starts at a value that is not the expected 0, so the check below can be met by the load's own
  // result alone.
  int loaded = -1;
  {
    // The good document in the FIFO means that the refusal must come from the kind of file and not
    // from its bytes. The inner block ends the feeder before the results are checked.
    kxtest::FedFifo fed(fifo, bytes);
    ASSERT_TRUE(fed.Made());
    loaded = LoadLegacyDocument(fromFifo, fifo, &message);
  }
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(message, "Could not properly load Forge document file '" + fifo + "'.");

  // /dev/zero can be opened but has no end, and the empty name gives the environment's folder
  // itself.
  for (const std::string &path : {std::string("/dev/zero"), env.Path("").string()}) {
    CForgeDoc doc;
    std::string why;
    EXPECT_EQ(LoadLegacyDocument(doc, path, &why), 0) << path;
    EXPECT_EQ(why, "Could not properly load Forge document file '" + path + "'.");
  }
}

TEST(LegacyDocument, UpperCaseLegacyNameSavesBesideTheOldFile) {
  // A file from a Windows machine is often named in capitals; saving the
  // converted document over it would put XML in a ".FRG" file, which the
  // open road then takes for a module source.
  struct Case {
    const char *legacy, *xml;
  } cases[] = {
      {"/w/MODEL.FRG", "/w/MODEL.frgx"}, {"/w/Model.Frg", "/w/Model.frgx"}, {"/w/m.frg", "/w/m.frgx"}};
  for (const Case &c : cases) EXPECT_EQ(XmlPathOfLegacyPath(c.legacy), c.xml) << c.legacy;
  // A name that already has the XML ending is kept, capitals included, and gets no second x.
  EXPECT_EQ(XmlPathOfLegacyPath("/w/MODEL.FRGX"), "/w/MODEL.FRGX");
  EXPECT_EQ(XmlPathOfLegacyPath("/w/MODEL.TXT"), "/w/MODEL.TXT");
}

TEST(LegacyDocument, BadVersionsTruncationAndLyingCounts) {
  std::string message;
  for (int version : {1, 9}) {
    std::string bytes = LegacyFile(8);
    // This is the low byte of the version, right behind the header text. The other three bytes are
    // zero, so the file now claims version 1 or 9 while its body is still a good version 8 one.
    bytes[std::strlen(kLegacyHeaderText)] = static_cast<char>(version);
    CForgeDoc doc;
    EXPECT_EQ(ReadLegacyDocumentBytes(doc, bytes, "v.frg", &message), 0);
    EXPECT_EQ(message, "Incorrect Forge file version.");
    // The refusal comes before any component reaches the tree.
    EXPECT_EQ(doc.GetTreeView()->FindItemByName("value"), kNoItem);
  }
  std::string whole = LegacyFile(8);
  // Cut inside the scalar's record.
  size_t cut = whole.find("seconds");
  CForgeDoc truncated;
  // The cut leaves "sec" behind a prefix that promises seven bytes. The path in the message is the
  // name handed to the reader; no such file has to exist.
  EXPECT_EQ(ReadLegacyDocumentBytes(truncated, whole.substr(0, cut + 3), "/data/t.frg", &message), 0);
  EXPECT_EQ(message, "Could not properly load Forge document file '/data/t.frg'.");

  // A string claiming more bytes than the file holds fails instead of reading on.
  std::string lying = whole;
  // The length byte is searched for together with the text, so the position found is that of the
  // prefix and not of the first letter.
  size_t at = lying.find(std::string("\x07seconds"));
  ASSERT_NE(at, std::string::npos);
  lying[at] = static_cast<char>(0xFF);
  // Together with the FF just set, the string now starts with FF FF FF FF FF FF 7F: the 32-bit
  // form with a length of 0x7FFFFFFF, about two thousand million bytes.
  lying.insert(at + 1, std::string("\xFF\xFF\xFF\xFF\xFF\x7F", 6));
  CForgeDoc lied;
  EXPECT_EQ(ReadLegacyDocumentBytes(lied, lying, "l.frg", &message), 0);
  EXPECT_EQ(message, "Could not properly load Forge document file 'l.frg'.");

  // No header text or too short: not a binary document, no message.
  CForgeDoc other;
  // The message still holds the text of the load before, so finding it empty shows that the reader
  // clears it. A result of 0 without a message is how a caller tells "not this format" from a
  // damaged document.
  EXPECT_EQ(ReadLegacyDocumentBytes(other, "<forge_doc/>", "o.frg", &message), 0);
  EXPECT_EQ(message, "");
}

// A version 6 file of the root and an OID node whose revision copy holds a
// copy of its own, and so on, depth records deep.
std::string NestedCopiesFile(int depth) {
  Bytes b;
  b.out = kLegacyHeaderText;
  b.U32(6);
  b.U32(0);
  b.out.resize(128, '\0');
  RecordHead(b, kKindRoot, 0, -1, 6, "", "");
  b.U32(kSmiV2);
  // One whole record up to its count of copies. A copy is itself such a record, written right
  // behind that count and its own revision number, and nothing marks where it ends.
  auto node = [&b](uint32_t copies) {
    b.U32(CComponentNode::kSignature);
    b.U32(kKindOidNode);
    b.U32(0);
    b.U32(255);
    b.U32(1);  // indent
    b.U32(9);  // sub-identifier
    b.Str("");
    b.Str("base");
    b.Str("1.3.6.1.4.1.9");
    b.Str("");
    b.Str("");
    b.U16(1);  // start revision number
    b.U32(copies);
  };
  // For depth 2 this gives node(1), 1, node(1), 1 and then the innermost node(0), so three records
  // lie inside each other. A level takes 54 bytes.
  for (int i = 0; i < depth; ++i) {
    node(1);
    b.U16(1);  // the copy's revision number
  }
  node(0);
  b.U32(kEndMarker);
  b.U32(0);
  b.U32(0);
  return b.out;
}

// Copies in copies are read back as far as a written file could hold them;
// a damaged file that nests them without end fails its load, not the program.
TEST(LegacyDocument, RevisionCopiesNestedWithoutEndFailTheLoad) {
  std::string message;
  CForgeDoc shallow;
  // Two levels must load, and the checks below follow them down through GetRevision(1) twice. This
  // keeps the limit on nesting from being set so low that real copies are lost.
  ASSERT_EQ(ReadLegacyDocumentBytes(shallow, NestedCopiesFile(2), "s.frg", &message), 1) << message;
  const ComponentTree &tree = *shallow.GetTreeView();
  const CComponentNode *base = tree.GetTreeItemComponent(tree.FindItemByName("base"));
  ASSERT_NE(base, nullptr);
  ASSERT_NE(base->GetRevision(1), nullptr);
  EXPECT_NE(base->GetRevision(1)->GetRevision(1), nullptr);

  CForgeDoc deep;
  // At 54 bytes a level the file is nearly 11 million bytes long and well formed throughout; its
  // depth is the one thing wrong with it.
  EXPECT_EQ(ReadLegacyDocumentBytes(deep, NestedCopiesFile(200000), "d.frg", &message), 0);
  EXPECT_EQ(message, "Could not properly load Forge document file 'd.frg'.");
}

// A file of the root, an OID node and a scalar whose indents are given.
std::string IndentFile(bool withRoot, int nodeIndent, int scalarIndent) {
  Bytes b;
  b.out = kLegacyHeaderText;
  b.U32(8);
  b.U32(0);
  b.out.resize(128, '\0');
  // From version 8 on both this mark and the prefix string behind it are present even when there
  // is nothing to say, so they are written as 0 and "".
  b.U32(0);  // no broken-module object
  b.Str("");
  // Without the root record the file also says nothing about its SMI version, since that number
  // follows the root's fields.
  if (withRoot) {
    RecordHead(b, kKindRoot, 0, -1, 8, "", "");
    b.U32(kSmiV1);
  }
  RecordHead(b, kKindOidNode, nodeIndent, 9, 8, "base", "1.3.6.1.4.1.9");
  RecordHead(b, kKindScalar, scalarIndent, 1, 8, "value", "1.3.6.1.4.1.9.1");
  // From here the scalar's fields follow in the order of LegacyFile, empty or zero, down to the
  // missing SYNTAX. They must still be complete, or the end marker would be read as one of them.
  for (int i = 0; i < 3; ++i) b.U32(0);  // access, status, DEFVAL type
  b.Str("");
  b.U32(0);
  b.Str("");
  b.Str("");
  b.U32(0);
  b.U32(0);
  b.Str("");
  b.U32(0);  // no INDEX names
  b.U32(0);  // no SYNTAX
  b.U32(kEndMarker);
  b.U32(0);
  b.U32(0);
  return b.out;
}

TEST(LegacyDocument, ComponentWithoutParentByItsIndentLandsUnderTheRoot) {
  struct Case {
    const char *what;
    bool withRoot;
    int nodeIndent, scalarIndent;
    bool scalarUnderNode;
  };
  // A node at indent 0 is level with the root record and a scalar below 0 is above it, so neither
  // finds a parent by indent. INT32_MIN is there because subtracting from it or negating it
  // overflows an int. Without a root record the node falls to the root that the document has of
  // its own.
  const Case cases[] = {
      {"indent 0 after the root", true, 0, 2, true},
      {"negative indent", true, 1, -3, false},
      {"the most negative indent", true, 1, INT32_MIN, false},
      {"no root record before the first", false, 1, 2, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    CForgeDoc doc;
    std::string message;
    ASSERT_EQ(
        ReadLegacyDocumentBytes(doc, IndentFile(c.withRoot, c.nodeIndent, c.scalarIndent), "i.frg", &message),
        1)
        << message;
    const ComponentTree &tree = *doc.GetTreeView();
    EXPECT_EQ(tree.GetParent(tree.FindItemByName("base")), tree.GetRootItem());
    EXPECT_EQ(tree.GetParent(tree.FindItemByName("value")),
              c.scalarUnderNode ? tree.FindItemByName("base") : tree.GetRootItem());
    // Nothing hangs at the top level beside the folders.
    for (ItemId top = tree.GetFirstChild(kNoItem); top != kNoItem; top = tree.GetNextSibling(top)) {
      // Going through the siblings from kNoItem visits the top level, where a component placed
      // without a parent would show up.
      const CComponentNode *component = tree.GetTreeItemComponent(top);
      ASSERT_NE(component, nullptr);
      EXPECT_TRUE(component->GetKind() == kKindRoot || IsFolderKind(component->GetKind()))
          << component->GetName();
    }
    // Both components reach the export.
    std::string smi = Smi(doc);
    EXPECT_NE(smi.find("base"), std::string::npos);
    EXPECT_NE(smi.find("value OBJECT-TYPE"), std::string::npos) << smi;
  }
}

TEST(LegacyDocument, BothReadersContinueDefaultNamesAfterTheNodes) {
  // Three nodes under the MIB tree (the trap and the textual convention are
  // no nodes), whichever form the document is read from.
  CForgeDoc doc;
  doc.SetSmiVersion(kSmiV1);
  ComponentTree &tree = *doc.GetTreeView();
  ItemId base = kNoItem;
  forgetest::Add<CComponentNode>(doc, tree.GetRootItem(), kKindOidNode, "base", &base);
  forgetest::Add<CObjectTypeComponent>(doc, base, kKindScalar, "one");
  forgetest::Add<CObjectTypeComponent>(doc, base, kKindScalar, "two");
  forgetest::Add<CTrapComponent>(doc, tree.GetTrapFolder(), kKindTrap, "event");
  // Both texts are made from the one document, so a difference between the two loads can come from
  // the writers and readers alone.
  std::string binary, xml;
  ASSERT_EQ(WriteLegacyDocumentBytes(doc, &binary), 1);
  ASSERT_EQ(WriteDocumentXmlBytes(doc, &xml), 1);
  CForgeDoc fromBinary, fromXml;
  std::string message;
  ASSERT_EQ(ReadLegacyDocumentBytes(fromBinary, binary, "c.frg", &message), 1) << message;
  ASSERT_EQ(ReadDocumentXmlBytes(fromXml, xml), 1);
  // The count of 3 is "base", "one" and "two".
  for (CForgeDoc *loaded : {&fromBinary, &fromXml}) {
    EXPECT_EQ(loaded->GetTreeView()->GetNodeCount(), 3);
    EXPECT_EQ(loaded->GetTreeView()->GetDefaultNameCounter(), 3);
  }
}

// A document with a component of every kind the version allows, revision
// copies and records, a broken-module record and an unlinked node, defined
// types, a name prefix, the converted mark, and texts at every length prefix.
void BuildEveryKind(CForgeDoc &doc, int version) {
  using forgetest::Add;
  doc.SetSmiVersion(version);
  doc.SetNamePrefix("acme");
  doc.SetFlags(CForgeDoc::kFlagConvertedToSmiV2);
  auto broken = std::make_unique<CBrokenMibInfo>();
  broken->AddTypeAssignment(std::make_unique<CTypeAssignmentPdu>("LostType", 7));
  doc.SetBrokenInfo(std::move(broken));
  ComponentTree &tree = *doc.GetTreeView();
  // The invalid type folder and the unlinked folder are used as parents further down, so they have
  // to be made first.
  tree.CreateInvalidFolders(true);
  CArborComponent *root = tree.GetRootComponent();
  root->SetModuleName("ACME-MIB");
  // The lengths 254, 255, 0xFFFD and 0xFFFE lie on both sides of the two limits of the length
  // prefix. A different letter for each lets StoredFormReadsBackAsTheSameDocument find every one
  // of them in the bytes.
  root->SetCommentAbove(std::string(254, 'a').c_str());
  root->SetCommentBelow(std::string(255, 'b').c_str());
  // The OID is set before the insert, while the component is still held here; afterwards the tree
  // owns it and the returned pointer merely refers to it.
  auto placed = [&](ItemId parent, int kind, const char *name, const char *oid, ItemId *item = nullptr) {
    std::unique_ptr<CComponentNode> made = forgetest::Made(kind, name);
    made->SetOidString(oid);
    return forgetest::Insert<CComponentNode>(doc, parent, std::move(made), item);
  };
  // Just the range and enum kinds get contents. The bounds -5 and 70000 need a sign and more than
  // 16 bits, so a reader that narrows them or drops the sign is noticed.
  auto syntax = [](int base, int kind, const char *name) {
    auto s = std::make_unique<CSyntax>();
    s->Set(base, kind, name);
    if (kind == kSyntaxRange) s->AddRange(-5, 70000);
    if (kind == kSyntaxEnum) {
      s->AddEnum("up", 1);
      s->AddEnum("down", 2);
    }
    return s;
  };
  ItemId acme = kNoItem, table = kNoItem, row = kNoItem;
  CComponentNode *node = placed(tree.GetRootItem(), kKindOidNode, "acme", "1.3.6.1.4.1.9999", &acme);
  node->SetCommentAbove(std::string(0xFFFD, 'c').c_str());
  node->SetCommentBelow(std::string(0xFFFE, 'd').c_str());
  auto *identity = ComponentAs<CModuleIdentityComponent>(
      placed(acme, kKindModuleIdentity, "acmeMib", "1.3.6.1.4.1.9999.1"));
  identity->SetLastUpdated(COleDateTime(2024, 2, 29, 13, 5, 9));
  identity->SetContactInfo("Contact \xc3\xa9");
  identity->SetOrganization("Org");
  identity->SetDescription(std::string(70000, 'e').c_str());
  auto revision = std::make_unique<CRevisionItem>();
  revision->SetDate(COleDateTime(1999, 12, 31, 0, 0, 0));
  revision->SetDescription("First.");
  identity->AddRevisionItem(std::move(revision));
  auto *scalar =
      ComponentAs<CObjectTypeComponent>(placed(acme, kKindScalar, "acmeLevel", "1.3.6.1.4.1.9999.2"));
  scalar->SetAccess(kAccessReadWrite);
  scalar->SetStatus(version == kSmiV2 ? kStatusCurrent : kStatusMandatory);
  scalar->SetDefVal("", kDefValString, 1);
  // The line break, the quotes and the tab have to come through the binary form unchanged, and are
  // then compared in their XML and SMI forms.
  scalar->SetDescription("line one\r\nline \"two\"\ttabbed");
  scalar->SetReference("RFC 1");
  scalar->SetUnits("seconds");
  scalar->SetSyntax(syntax(0, kSyntaxRange, "INTEGER"));
  // The order matters: the description is changed before each SaveRevision, so that the copies for
  // 2 and 5 and the present state differ, and a copy mixed up with another shows in the
  // comparison.
  scalar->SetRevisionNumber(2);
  scalar->SetDescription("at two");
  scalar->SaveRevision(2);
  scalar->SetDescription("at five");
  scalar->SaveRevision(5);
  scalar->SetDescription("now");
  placed(acme, kKindTable, "acmeTable", "1.3.6.1.4.1.9999.3", &table);
  auto *entry =
      ComponentAs<CObjectTypeComponent>(placed(table, kKindRow, "acmeEntry", "1.3.6.1.4.1.9999.3.1", &row));
  entry->InsertIndex("acmeIndex", -1);
  entry->InsertIndex("acmeName", -1);
  entry->SetImplied(1);
  auto *column =
      ComponentAs<CObjectTypeComponent>(placed(row, kKindColumn, "acmeIndex", "1.3.6.1.4.1.9999.3.1.1"));
  column->SetSyntax(syntax(0, kSyntaxEnum, "INTEGER"));
  column->SetDefVal("up", kDefValName, 0);
  auto *group =
      ComponentAs<CGroupComponent>(placed(acme, kKindObjectGroup, "acmeGroup", "1.3.6.1.4.1.9999.4"));
  group->AddObject("acmeLevel");
  group->AddObject("acmeIndex");
  auto *identityNode =
      ComponentAs<CDescribedComponent>(placed(acme, kKindObjectIdentity, "acmeId", "1.3.6.1.4.1.9999.5"));
  identityNode->SetStatus(kStatusCurrent);
  identityNode->SetDescription("An identity.");
  auto *event = ComponentAs<CNotificationTypeComponent>(
      placed(acme, kKindNotificationType, "acmeEvent", "1.3.6.1.4.1.9999.6"));
  event->AddObject("acmeLevel");
  ComponentAs<CGroupComponent>(placed(acme, kKindNotificationGroup, "acmeEvents", "1.3.6.1.4.1.9999.7"))
      ->AddObject("acmeEvent");
  auto *caps = ComponentAs<CAgentCapabilitiesComponent>(
      placed(acme, kKindAgentCapabilities, "acmeCaps", "1.3.6.1.4.1.9999.8"));
  caps->SetProductRelease("r1");
  // The deepest nesting in the document: a variation with two syntaxes of its own inside a module
  // item inside the capabilities. Each part is filled before it is moved into its owner.
  auto supports = std::make_unique<CACModuleItem>();
  supports->SetModuleName("IF-MIB");
  supports->AddInclude("ifGeneralGroup");
  auto variation = std::make_unique<CACVariationItem>();
  variation->SetName("ifAdminStatus");
  variation->SetAccess(kAccessReadOnly);
  variation->SetDefVal("1 3 6 1", kDefValOid, 0);
  variation->SetSyntax(syntax(0, kSyntaxEnum, "INTEGER"));
  variation->SetWriteSyntax(syntax(1, kSyntaxRange, "OCTET STRING"));
  variation->AddCreationRequirement("ifIndex");
  supports->AddVariation(std::move(variation));
  caps->AddModule(std::move(supports));
  auto *compliance = ComponentAs<CModuleComplianceComponent>(
      placed(acme, kKindModuleCompliance, "acmeCompliance", "1.3.6.1.4.1.9999.9"));
  auto clause = std::make_unique<CMCModuleItem>();
  clause->AddMandatoryGroup("acmeGroup");
  // One item of each type goes into the clause, both with an access and a syntax, so the two are
  // stored with the same fields filled.
  for (int type : {CMCGroupItem::kObject, CMCGroupItem::kGroup}) {
    auto item = std::make_unique<CMCGroupItem>();
    item->SetItemType(type);
    item->SetName(type == CMCGroupItem::kObject ? "acmeLevel" : "acmeEvents");
    item->SetMinAccess(kAccessReadOnly);
    item->SetSyntax(syntax(0, kSyntaxRange, "INTEGER"));
    clause->AddGroupItem(std::move(item));
  }
  compliance->AddModule(std::move(clause));
  // Traps and textual conventions are each built for one SMI version, so it takes both versions to
  // cover the two.
  if (version == kSmiV1) {
    auto *trap = Add<CTrapComponent>(doc, tree.GetTrapFolder(), kKindTrap, "acmeTrap");
    trap->SetEnterprise("acme");
    trap->SetSubId(3);
    trap->AddObject("acmeLevel");
  } else {
    auto *tc = Add<CTextualConventionComponent>(doc, tree.GetTcFolder(), kKindTextualConvention, "AcmeState");
    tc->SetDisplayHint("d");
    tc->SetStatus(kStatusCurrent);
    tc->SetSyntax(syntax(0, kSyntaxEnum, "INTEGER"));
  }
  Add<CTypeAssignmentComponent>(doc, tree.GetTaFolder(), kKindTypeAssignment, "AcmeAddress")
      ->SetSyntax(syntax(1, kSyntaxRange, "OCTET STRING"));
  // The component has the same name as the record put into the broken info above; the record holds
  // the name and this holds the type.
  Add<CTypeAssignmentComponent>(doc, tree.GetInvalidTypeFolder(), kKindInvalidType, "LostType")
      ->SetSyntax(syntax(1, kSyntaxSimple, "OCTET STRING"));
  std::unique_ptr<CComponentNode> stray = forgetest::Made(kKindOidNode, "strayNode");
  stray->SetOidString("8.1");
  stray->SetFlags(CComponentNode::kFlagUnlinked);
  forgetest::Insert<CComponentNode>(doc, tree.GetUnlinkedFolder(), std::move(stray), nullptr);
  // The numbers 2 and 5 are those of the scalar's saved copies. They also serve as the day, so the
  // records differ in date, name and number.
  for (uint16_t number : {2, 5}) {
    auto record = std::make_unique<CRevisionControlItem>();
    record->SetDate(COleDateTime(2020, 1, number, 10, 0, 0));
    record->SetDescription("revision");
    record->SetName(("r" + std::to_string(number)).c_str());
    record->SetNumber(number);
    tree.AddRevisionRecord(std::move(record));
  }
  tree.SetRevisionNumbers(6, 6);
  tree.SetModifiedAfterRevision(true);
}

// The XML text serves as a comparison of whole documents: two that write the same XML agree in
// whatever that form stores.
std::string XmlOf(CForgeDoc &doc) {
  std::string xml;
  EXPECT_EQ(WriteDocumentXmlBytes(doc, &xml), 1);
  return xml;
}

TEST(LegacyDocument, StoredFormReadsBackAsTheSameDocument) {
  for (int version : {kSmiV1, kSmiV2}) {
    SCOPED_TRACE(version);
    CForgeDoc doc;
    BuildEveryKind(doc, version);
    std::string bytes;
    ASSERT_EQ(WriteLegacyDocumentBytes(doc, &bytes), 1);
    // The header: the text, format version 8 and the converted mark.
    EXPECT_EQ(bytes.compare(0, std::strlen(kLegacyHeaderText), kLegacyHeaderText), 0);
    // The length is given because the literal holds zero bytes and would otherwise end at the
    // first one. The header text takes the first 18 bytes, so the version lies at 18 and the flags
    // at 22.
    EXPECT_EQ(bytes.substr(18, 8), std::string("\x08\0\0\0\x01\0\0\0", 8));
    // Each length prefix form, just below and at its limit.
    const std::pair<std::string, std::string> prefixes[] = {
        {std::string("\xFE", 1), std::string(254, 'a')},
        {std::string("\xFF\xFF\x00", 3), std::string(255, 'b')},
        {std::string("\xFF\xFD\xFF", 3), std::string(0xFFFD, 'c')},
        {std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7), std::string(0xFFFE, 'd')},
    };
    // Prefix and text are searched for as one piece, so the right text behind a wrong length form
    // is not accepted. For 0xFFFE a 16-bit form would give FF FE FF, which is the wide marker.
    for (const auto &[prefix, text] : prefixes)
      EXPECT_NE(bytes.find(prefix + text), std::string::npos) << text.size();

    CForgeDoc loaded;
    std::string message;
    ASSERT_EQ(ReadLegacyDocumentBytes(loaded, bytes, "every.frg", &message), 1) << message;
    EXPECT_EQ(loaded.GetFileVersion(), 8);
    std::string want = XmlOf(doc), got = XmlOf(loaded);
    size_t at = std::mismatch(want.begin(), want.end(), got.begin(), got.end()).first - want.begin();
    EXPECT_EQ(got, want) << "first difference at " << at << ":\n"
                         << want.substr(at > 60 ? at - 60 : 0, 160) << "\n----\n"
                         << got.substr(at > 60 ? at - 60 : 0, 160);
    const ComponentTree &tree = *loaded.GetTreeView();
    // The folder of a component is checked on its own, along with the export, after the XML texts
    // have been compared.
    EXPECT_EQ(tree.GetParent(tree.FindItemByName("strayNode")), tree.GetUnlinkedFolder());
    EXPECT_EQ(tree.GetParent(tree.FindItemByName("LostType")), tree.GetInvalidTypeFolder());
    EXPECT_EQ(Smi(loaded), Smi(doc));
  }
}

// The older form may hold the compiler's unlinked-node records beside the
// broken types: only the broken types are kept by name, so the document
// saved from it opens again (an unlinked record there fails the load).
TEST(LegacyDocument, AnUnlinkedRecordIsDroppedAndTheSavedDocumentOpensAgain) {
  CForgeDoc doc;
  BuildEveryKind(doc, kSmiV2);
  // The record is added beside the component "strayNode", which already hangs in the unlinked
  // folder. The test follows what becomes of each of the two.
  doc.BrokenInfo()->AddTypeAssignment(std::make_unique<CUnlinkedPdu>("strayNode", 8));
  std::string bytes, message;
  ASSERT_EQ(WriteLegacyDocumentBytes(doc, &bytes), 1);
  // Makes sure that the record really is in the bytes; if the writer left it out, the checks on
  // its absence after the load would prove nothing.
  ASSERT_NE(bytes.find("class CUnlinkedPdu"), std::string::npos);
  CForgeDoc loaded;
  ASSERT_EQ(ReadLegacyDocumentBytes(loaded, bytes, "stray.frg", &message), 1) << message;
  const CBrokenMibInfo &broken = *loaded.GetBrokenInfo();
  EXPECT_EQ(broken.IsBrokenType("LostType"), 1);
  EXPECT_EQ(broken.IsBrokenType("strayNode"), 0);
  EXPECT_EQ(broken.GetRecordCount(), 1);
  const ComponentTree &tree = *loaded.GetTreeView();
  // Dropping the record leaves the component of that name in its folder.
  EXPECT_EQ(tree.GetParent(tree.FindItemByName("strayNode")), tree.GetUnlinkedFolder());
  std::string xml = XmlOf(loaded);
  CForgeDoc reopened;
  ASSERT_EQ(ReadDocumentXmlBytes(reopened, xml), 1) << xml.substr(0, 600);
  EXPECT_EQ(reopened.GetBrokenInfo()->GetRecordCount(), 1);
}

TEST(LegacyDocument, SaveRoadNamesAndFailures) {
  // The name is cut at the first ';' or '#' before the ending is added, while a space within it
  // stays.
  EXPECT_EQ(ProposedSaveName("My MIB;1"), "My MIB.frgx");
  EXPECT_EQ(ProposedSaveName("A#b"), "A.frgx");
  EXPECT_EQ(ProposedSaveName("Plain"), "Plain.frgx");
  kxtest::TempEnvironment env;
  CForgeDoc doc;
  doc.SetSmiVersion(kSmiV2);
  std::string message;
  // The folder "no" does not exist, so the save must fail with its message rather than make the
  // folder.
  std::string missing = env.Path("no/such.frgx").string();
  EXPECT_EQ(SaveDocument(doc, missing, &message), 0);
  EXPECT_EQ(message, "Could not save Forge document file '" + missing + "'.");
}

}  // namespace
}  // namespace forge
