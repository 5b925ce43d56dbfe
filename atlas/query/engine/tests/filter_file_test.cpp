// The ".aqx" filter file against hand-built bytes: the exact layout of a
// version-2 file, the version-1 form, and damaged files of every sort.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>

#include "atlasquery/QueryFilter.h"
#include "atlasquery/QueryRun.h"
#include "testsupport/compiled_locale.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/temp_env.h"

namespace {

using atlas::CMibQueryFilter;
using atlas::CMibQueryFilterContainer;
using atlas::CMibQueryFilterData;

// A little-endian byte builder for the expected files.
struct Bytes {
  // Every writer appends here and returns the builder, so the order of the chained calls is the
  // order of the bytes in the file.
  std::string b;
  Bytes &U8(int v) {
    // The cast keeps only the low eight bits, so a value over 255 has to be split before it gets
    // here, as U16 does with its masks.
    b += static_cast<char>(v);
    return *this;
  }
  // Low byte first: 0x8001 goes out as 01 80. U32 builds on this and sends its low half first, so
  // 0x7FFFFFFF becomes FF FF FF 7F.
  Bytes &U16(unsigned v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
  Bytes &U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  Bytes &Str(const std::string &s) {
    // The length takes a single byte and 0xFF in that place introduces the longer string forms, so
    // this writer is good for texts of up to 254 bytes. The tests write the longer forms by hand.
    U8(static_cast<int>(s.size()));
    b += s;
    return *this;
  }
  Bytes &Header(int version) {
    // The header has a fixed size of 128 bytes, zero filled. The signature is copied without its
    // terminator, 17 characters at offsets 0 to 16, and the version byte follows at offset 17.
    std::string h(128, '\0');
    std::memcpy(h.data(), "Atlas Filter File", 17);
    h[17] = static_cast<char>(version);
    b += h;
    return *this;
  }
  Bytes &Element(bool first, uint32_t attribute, int kind, int itemType, int matchCase, int wholeWord,
                 const std::string &text, std::initializer_list<uint32_t> values, int op, bool withOp = true) {
    // Only the first element of the whole file spells out its class, with the name's length of 19
    // in front of it; each later one carries the two-byte tag 0x8001. FIRST therefore counts per
    // file, not per filter. The comma joins the name to the same branch, so the if needs no
    // braces.
    if (first) U16(0xFFFF).U16(1).U16(19), b += "CMibQueryFilterData";
    else U16(0x8001);
    U32(attribute).U32(static_cast<uint32_t>(kind)).U32(static_cast<uint32_t>(itemType));
    U32(static_cast<uint32_t>(matchCase)).U32(static_cast<uint32_t>(wholeWord)).Str(text);
    // The count is written even for an empty list, so an element without values or operator ends
    // in four zero bytes. DamagedFiles relies on that when it overwrites the last four bytes.
    U32(static_cast<uint32_t>(values.size()));
    for (uint32_t v : values) U32(v);
    // The operator is the last field and the only difference between the element forms of the two
    // versions: without it an element is four bytes shorter.
    if (withOp) U32(static_cast<uint32_t>(op));
    return *this;
  }
};

// The query the hand-built file holds: two filters, a custom scope with a
// registered name and a file entry.
Bytes TwoFilterFile(int version) {
  const bool op = version >= 2;
  Bytes f;
  // After the header come the expression, the scope (1 is kCustom), a two-byte module count with
  // its names, and a four-byte filter count.
  f.Header(version).Str("$Filter_0 & !$Filter_1").U32(1).U16(2).Str("IF-MIB").Str("SmiFile:/db/kx.smidb").U32(2);
  // A filter is its name, a four-byte element count and the elements. Those left at their defaults
  // are written out too, with attribute 2 and zeros elsewhere.
  f.Str("Filter_0").U32(5);
  f.Element(true, 2, 0, 3, 0, 0, "", {}, 0, op);
  f.Element(false, 9, 3, 0, 0, 0, "", {4, 5}, 0, op);
  f.Element(false, 2, 0, 0, 0, 0, "", {}, 0, op);
  f.Element(false, 2, 0, 0, 0, 0, "", {}, 0, op);
  f.Element(false, 2, 0, 0, 0, 0, "", {}, 0, op);
  f.Str("Filter_1").U32(5);
  // FIRST stays false although this opens a new filter, because Filter_0 has already introduced
  // the class.
  f.Element(false, 2, 0, -1, 0, 0, "", {}, 0, op);
  // The text as typed and its 32-bit value are both stored: "-1" goes with 0xFFFFFFFF. Operator 1
  // is kOpLess, which a version-1 file has no room for.
  f.Element(false, 26, 1, 0, 0, 0, "-1", {0xFFFFFFFFu}, version >= 2 ? 1 : 0, op);
  f.Element(false, 7, 0, 0, 1, 1, "if,Index", {}, 0, op);
  f.Element(false, 2, 0, 0, 0, 0, "", {}, 0, op);
  f.Element(false, 2, 0, 0, 0, 0, "", {}, 0, op);
  return f;
}

// The same query as TwoFilterFile(2), built through the objects. The two must be changed together,
// since the byte-exact test compares them. Fields not set here rely on the defaults of a new
// filter, which has five elements.
std::unique_ptr<CMibQueryFilterContainer> BuildTwoFilterQuery() {
  auto query = std::make_unique<CMibQueryFilterContainer>();
  query->expression = "$Filter_0 & !$Filter_1";
  query->scope = CMibQueryFilterContainer::kCustom;
  query->modules = {"IF-MIB", "SmiFile:/db/kx.smidb"};
  auto *first = new CMibQueryFilter;
  first->SetName("Filter_0");
  first->Element(0)->itemType = 3;
  first->Element(1)->attribute = 9;
  first->Element(1)->valueKind = atlas::kValueSet;
  first->Element(1)->values = {4, 5};
  auto *second = new CMibQueryFilter;
  second->SetName("Filter_1");
  second->Element(0)->itemType = -1;
  second->Element(1)->attribute = 26;
  second->Element(1)->valueKind = atlas::kValueNumber;
  second->Element(1)->values = {0xFFFFFFFFu};
  second->Element(1)->op = atlas::kOpLess;
  second->Element(1)->text = "-1";
  second->Element(2)->attribute = 7;
  second->Element(2)->matchCase = 1;
  second->Element(2)->wholeWord = 1;
  second->Element(2)->text = "if,Index";
  EXPECT_TRUE(query->AddFilter(first));
  EXPECT_TRUE(query->AddFilter(second));
  return query;
}

TEST(FilterFile, VersionTwoRoundTripIsByteExact) {
  auto query = BuildTwoFilterQuery();
  const std::string want = TwoFilterFile(2).b;
  // An ASSERT, because the rest of the test reads these bytes back and compares against them.
  ASSERT_EQ(query->SaveToBytes(), want);

  CMibQueryFilterContainer read;
  int version = 0;
  ASSERT_EQ(read.LoadFromBytes(want, &version), 1);
  EXPECT_EQ(version, 2);
  EXPECT_EQ(read.expression, query->expression);
  EXPECT_EQ(read.scope, 1);
  EXPECT_EQ(read.modules, query->modules);
  ASSERT_EQ(read.GetFilterCount(), 2);
  auto wantFilters = query->Filters();
  auto gotFilters = read.Filters();
  for (size_t f = 0; f < 2; ++f) {
    EXPECT_STREQ(gotFilters[f]->GetName(), wantFilters[f]->GetName());
    ASSERT_EQ(gotFilters[f]->ElementCount(), 5);
    // Streaming f and i names the failing pair without a separator: "12" is element 2 of filter 1.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(*gotFilters[f]->Element(i), *wantFilters[f]->Element(i)) << f << i;
  }
  EXPECT_EQ(read.SaveToBytes(), want);
  EXPECT_TRUE(read.SetExpression(read.expression.c_str()));
}

TEST(FilterFile, EmptyQueryAndVersionOne) {
  CMibQueryFilterContainer empty;
  const std::string bytes = empty.SaveToBytes();
  // 128 header bytes, 1 for the empty expression's length, 4 for the scope, 2 for the module count
  // and 4 for the filter count make 139.
  EXPECT_EQ(bytes.size(), 139u);
  EXPECT_EQ(bytes, Bytes().Header(2).Str("").U32(0).U16(0).U32(0).b);

  // A version-1 file has no operators; it loads with operator 0 and saves
  // as version 2.
  CMibQueryFilterContainer old;
  int version = 0;
  ASSERT_EQ(old.LoadFromBytes(TwoFilterFile(1).b, &version), 1);
  EXPECT_EQ(version, 1);
  for (CMibQueryFilter *filter : old.Filters())
    for (int i = 0; i < filter->ElementCount(); ++i) EXPECT_EQ(filter->Element(i)->op, 0);
  Bytes upgraded = TwoFilterFile(2);
  // Filter_1's "<" was not in the old file.
  auto query = BuildTwoFilterQuery();
  // The operator is cleared in the expected query, so that the comparison below holds for all the
  // other fields that the old file did carry.
  query->Filters()[1]->Element(1)->op = 0;
  EXPECT_EQ(old.SaveToBytes(), query->SaveToBytes());
  // The first 18 bytes are the 17 of the signature and the version byte, so this pins the saved
  // version to 2.
  EXPECT_EQ(old.SaveToBytes().substr(0, 18), upgraded.b.substr(0, 18));
}

TEST(FilterFile, Utf16StringsReadAsUtf8) {
  // "$é" as a UTF-16 string: 0xFF, 0xFFFE, a length in units, the units.
  Bytes f;
  f.Header(2).U8(0xFF).U16(0xFFFE).U8(2).U16('$').U16(0xE9).U32(0).U16(1);
  // The length counts UTF-16 units, not characters: "M" and the surrogate pair D83D DE00 make 3
  // units. The pair is the one character U+1F600, which must come out as the four bytes F0 9F 98
  // 80 and not as two separate three-byte sequences.
  f.U8(0xFF).U16(0xFFFE).U8(3).U16('M').U16(0xD83D).U16(0xDE00).U32(0);
  CMibQueryFilterContainer query;
  ASSERT_EQ(query.LoadFromBytes(f.b), 1);
  EXPECT_EQ(query.expression, "$\xC3\xA9");
  ASSERT_EQ(query.modules.size(), 1u);
  EXPECT_EQ(query.modules[0], "M\xF0\x9F\x98\x80");
}

TEST(FilterFile, DamagedFiles) {
  const std::string good = TwoFilterFile(2).b;
  struct Case {
    const char *what;
    std::string bytes;
    int answer;  // 1 read, 0 not a filter file, -1 damaged
  };
  std::string otherHeader = good;
  otherHeader[0] = 'a';
  std::string wrongClass = good;
  // The replacement is also 19 characters long, so the length prefix and all later offsets still
  // fit and only the name itself is wrong.
  wrongClass.replace(wrongClass.find("CMibQueryFilterData"), 19, "CMibQueryFilterDatb");
  // Filter count far beyond the file's end.
  std::string hugeFilters = Bytes().Header(2).Str("").U32(0).U16(0).U32(0x7FFFFFFF).b;
  // 0xFFFF in the two-byte count announces a 32-bit count behind it, here 0x7FFFFFFF.
  std::string hugeModules = Bytes().Header(2).Str("").U32(0).U16(0xFFFF).U32(0x7FFFFFFF).b;
  std::string hugeValues = Bytes().Header(2).Str("").U32(0).U16(0).U32(1).Str("f").U32(1).b;
  hugeValues += Bytes().Element(true, 9, 3, 0, 0, 0, "", {}, 0, false).b;
  // The element was built without its operator, so the last four bytes are its value count of 0.
  // They become 0x7FFFFFFF in little-endian order, with no values behind them.
  hugeValues.replace(hugeValues.size() - 4, 4, std::string("\xFF\xFF\xFF\x7F", 4));
  // The string length escapes twice: 0xFF leads to a two-byte length, and 0xFFFF there leads to a
  // four-byte one.
  std::string longString = Bytes().Header(2).U8(0xFF).U16(0xFFFF).U32(0x7FFFFFFF).b;
  std::string objectReference = Bytes().Header(2).Str("").U32(0).U16(0).U32(1).Str("f").U32(1).U16(0x8001).b;
  // The border between the answers 0 and -1 lies right behind the header. Exactly 128 bytes is
  // still no filter file, while byte 129, the expression's length of 22 with no characters after
  // it, makes the file a damaged one. Cutting 3 bytes off the end leaves one byte of the last
  // operator.
  const Case cases[] = {
      {"header only, 128 bytes", good.substr(0, 128), 0},
      {"short", good.substr(0, 60), 0},
      {"another header", otherHeader, 0},
      {"truncated in a filter", good.substr(0, good.size() - 3), -1},
      {"truncated after the header", good.substr(0, 129), -1},
      {"another class name", wrongClass, -1},
      {"filter count beyond the end", hugeFilters, -1},
      {"module count beyond the end", hugeModules, -1},
      {"value count beyond the end", hugeValues, -1},
      {"string longer than the file", longString, -1},
      {"class reference before its class", objectReference, -1},
      {"whole", good, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    CMibQueryFilterContainer query;
    int answer;
    // Damage arrives as an exception, which is mapped to -1 so that one table can hold all three
    // outcomes. The text is checked as well, since it is the message LoadFilterFile gives for a
    // cut file.
    try {
      answer = query.LoadFromBytes(c.bytes);
    } catch (const atlas::FilterFileError &error) {
      EXPECT_STREQ(error.what(), "Error reading from file.");
      answer = -1;
    }
    EXPECT_EQ(answer, c.answer);
  }
}

TEST(FilterFile, ElementCountsOtherThanFive) {
  // Two elements: the chain stops where the file does.
  Bytes f;
  f.Header(2).Str("$short & $long").U32(0).U16(0).U32(2).Str("short").U32(2);
  f.Element(true, 2, 0, -1, 0, 0, "", {}, 0);
  f.Element(false, 21, 2, 0, 0, 0, "", {}, 0);  // a list with nothing after it
  f.Str("long").U32(6);
  // All six pass false: the filter "short" has already introduced the class.
  for (int i = 0; i < 6; ++i) f.Element(false, 2, 0, -1, 0, 0, "", {}, 0);
  CMibQueryFilterContainer query;
  ASSERT_EQ(query.LoadFromBytes(f.b), 1);
  auto filters = query.Filters();
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0]->ElementCount(), 2);
  EXPECT_EQ(filters[0]->Element(2), nullptr);
  EXPECT_EQ(filters[1]->ElementCount(), 6);
  // Saving gives back the counts of 2 and 6, so filters are neither padded nor cut to five
  // elements on the way.
  EXPECT_EQ(query.SaveToBytes(), f.b);
}

// Every element object after the first refers to its class by the same
// two-byte tag, however many the file holds: a query of 7000 filters (35000
// elements, past the 32766 objects that small object tags number) saved
// without complaint and then would not load ("Error reading from file.").
TEST(FilterFile, AQueryOfManyFiltersReadsBack) {
  CMibQueryFilterContainer query;
  query.expression = "$F0 | $F6999";
  for (int i = 0; i < 7000; ++i) {
    auto *filter = new CMibQueryFilter;
    filter->SetName(("F" + std::to_string(i)).c_str());
    // Each filter gets its own text, so a reader that lost its place among the elements would show
    // up in the last filter's "6999".
    filter->Element(1)->text = std::to_string(i);
    ASSERT_TRUE(query.AddFilter(filter));
  }
  const std::string bytes = query.SaveToBytes();
  CMibQueryFilterContainer back;
  ASSERT_EQ(back.LoadFromBytes(bytes), 1);
  const auto filters = back.Filters();
  ASSERT_EQ(filters.size(), 7000u);
  EXPECT_STREQ(filters.back()->GetName(), "F6999");
  EXPECT_EQ(filters.back()->Element(1)->text, "6999");
  EXPECT_EQ(back.SaveToBytes(), bytes);
}

TEST(FilterFile, LoadAndSaveThroughFiles) {
  kxtest::TempEnvironment env;
  const std::string path = env.Path("q.aqx").string();
  auto query = BuildTwoFilterQuery();
  std::string message;
  ASSERT_TRUE(atlas::SaveFilterFile(*query, path, message)) << message;
  auto read = atlas::LoadFilterFile(path, message);
  ASSERT_NE(read, nullptr) << message;
  EXPECT_EQ(read->GetFilterCount(), 2);

  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // the load opens it. It has the length of a header but not the signature.
  std::ofstream(env.Path("short.aqx"), std::ios::binary) << std::string(128, 'x');
  EXPECT_EQ(atlas::LoadFilterFile(env.Path("short.aqx").string(), message), nullptr);
  EXPECT_EQ(message, "Invalid file type.");
  // The header is intact, so the load gets past the type check; the cut at 200 falls inside the
  // four-byte element count of Filter_0, which starts at offset 198.
  std::ofstream(env.Path("cut.aqx"), std::ios::binary) << TwoFilterFile(2).b.substr(0, 200);
  EXPECT_EQ(atlas::LoadFilterFile(env.Path("cut.aqx").string(), message), nullptr);
  EXPECT_EQ(message, "Error reading from file.");
  EXPECT_FALSE(atlas::SaveFilterFile(*query, env.Path("no/such/dir/q.aqx").string(), message));
  EXPECT_EQ(message, "Error opening file for writing.");
}

// A name that leads to no regular file (a named pipe no one writes to, a
// link to a device that never ends, a folder) cannot be opened: the load
// answers at once.
TEST(FilterFile, NameOfNoRegularFileCannotBeOpened) {
  kxtest::TempEnvironment env;
  const std::string fifo = env.Path("pipe.aqx").string();
  // Opening a pipe for reading normally blocks until someone opens it for writing, which is why
  // the loads below run on a thread of their own with a time limit.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string device = env.Path("zero.aqx").string();
  std::filesystem::create_symlink("/dev/zero", device);
  const std::string folder = env.Path("folder.aqx").string();
  std::filesystem::create_directory(folder);
  for (const std::string &name : {fifo, device, folder}) {
    // The thread writes to this string by reference. It is declared before the future, whose
    // destructor waits for the thread, so it outlives the load.
    std::string message;
    auto load =
        std::async(std::launch::async, [&] { return atlas::LoadFilterFile(name, message) != nullptr; });
    if (load.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      ADD_FAILURE() << name << ": the load waits";
      // A writer that comes and goes lets a waiting open of the pipe return.
      const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (writer >= 0) close(writer);
    }
    EXPECT_FALSE(load.get()) << name;
    EXPECT_EQ(message, "Error opening file for reading.") << name;
  }
}

// A save that fails part way (here a file-size limit, as a full disk would)
// leaves the file it was to replace as it was, and says the write failed.
TEST(FilterFile, FailedSavesKeepTheOldFiles) {
  kxtest::TempEnvironment env;
  const std::string filter = env.Path("q.aqx").string(), csv = env.Path("rows.csv").string();
  auto query = BuildTwoFilterQuery();
  std::string message;
  ASSERT_TRUE(atlas::SaveFilterFile(*query, filter, message)) << message;
  ASSERT_TRUE(atlas::SaveCsv(csv, "sysDescr, 1.3.6.1.2.1.1.1, SNMPv2-MIB\r\n", message)) << message;
  const auto bytes = [](const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string oldFilter = bytes(filter), oldCsv = bytes(csv);
  // The callback reports through its return value, one point for each save that failed with the
  // right message, and the EXPECTs on the result stay outside it.
  const int failures = kxtest::InChildWithFileSizeLimit(16, [&] {
    std::string said;
    int failed = 0;
    // SaveCsv picks its message after the failure: a folder that can be written to gives this
    // text, any other gives "Error opening file for writing."
    if (!atlas::SaveCsv(csv, std::string(100000, 'x'), said) && said == "Error writing to the file.")
      ++failed;
    // Cleared so that the second check cannot pass on the message the first save left behind.
    said.clear();
    if (!atlas::SaveFilterFile(*query, filter, said) && said == "Error writing to the file.") ++failed;
    return failed;
  });
  EXPECT_EQ(failures, 2);
  EXPECT_EQ(bytes(filter), oldFilter);
  EXPECT_EQ(bytes(csv), oldCsv);
}

TEST(FilterNames, RenameReplacesWholeReferencesOnly) {
  struct Case {
    const char *expression, *from, *to, *want;
  };
  // A reference is "$" and the whole name: Filter_10 and Filter_1a are other names, and Filter_1
  // without "$" is no reference. An empty old name changes nothing.
  const Case cases[] = {
      {"$Filter_10 & $Filter_1", "Filter_1", "Size", "$Filter_10 & $Size"},
      {"$Filter_1|!$Filter_1", "Filter_1", "Size", "$Size|!$Size"},
      {"($Filter_1)", "Filter_1", "x", "($x)"},
      {"$Filter_1a & Filter_1", "Filter_1", "x", "$Filter_1a & Filter_1"},
      {"$a", "", "x", "$a"},
  };
  for (const Case &c : cases) EXPECT_EQ(atlas::RenameReferences(c.expression, c.from, c.to), c.want) << c.expression;
}

// A byte beyond ASCII ends a reference, as the expression's scanner reads
// it, under a single-byte locale too, where the C library takes it for a
// letter (the reference was left with its old name there).
TEST(FilterNames, RenameEndsAReferenceAtAByteBeyondAsciiUnderASingleByteLocale) {
  // Copied into a string, because a later setlocale call may overwrite the text the returned
  // pointer leads to.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  kxtest::CompiledLocale latin1("de_DE.ISO-8859-1");
  ASSERT_TRUE(latin1.Ok());
  ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
  // In ISO 8859-1 the byte E9 is a letter, so a scan using the C library's classification would
  // read a longer name here and leave the reference alone.
  const std::string latin = atlas::RenameReferences("$Filter_1\xE9 & $Filter_1", "Filter_1", "x");
  const std::string utf8 = atlas::RenameReferences("($Filter_1\xC3\xAA)", "Filter_1", "x");
  // Restored before the results are checked, so a failed check cannot leave the locale set for
  // later tests.
  std::setlocale(LC_ALL, before.c_str());
  EXPECT_EQ(latin, "$x\xE9 & $x");
  EXPECT_EQ(utf8, "($x\xC3\xAA)");
}

TEST(FilterNumbers, TypedNumbersBeyondThirtyTwoBitsAreHeldAtTheEnd) {
  struct Case {
    const char *typed;
    uint32_t want;
  };
  // Values from 0 to 4294967295 are kept and larger ones stop at 0xFFFFFFFF. Negative ones keep
  // their 32-bit pattern down to -2147483648, which is 0x80000000, and lower ones stop there. So
  // "-1" and "4294967295" give the same value. Leading blanks are skipped, reading ends at the
  // first non-digit, and text without a number gives 0.
  const Case cases[] = {
      {"255", 255u},
      {"  42abc", 42u},
      {"abc", 0u},
      {"", 0u},
      {"-1", 0xFFFFFFFFu},
      {"4294967295", 0xFFFFFFFFu},
      {"3000000000", 3000000000u},
      {"4294967296", 0xFFFFFFFFu},
      {"5000000000", 0xFFFFFFFFu},
      {"99999999999999999999999", 0xFFFFFFFFu},
      {"-2147483648", 0x80000000u},
      {"-5000000000", 0x80000000u},
  };
  for (const Case &c : cases) EXPECT_EQ(atlas::QueryNumberValue(c.typed), c.want) << c.typed;
}

}  // namespace
