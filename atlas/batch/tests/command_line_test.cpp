// Parsing Atlas's command line: switches, their values and the file argument.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "atlasbatch/CommandLine.h"

namespace {

using atlas::CAtlasCommandLineInfo;
using atlas::ParseAtlasCommandLine;

TEST(AtlasCommandLine, SwitchTable) {
  struct Case {
    std::vector<std::string> args;
    int format;
    std::string input;
    bool isFile;
    std::string folder;
    std::string fileName;
    bool batch;
  } cases[] = {
      {{"-e:XML", "-m:SNMPv2-MIB", "-o:out"}, 0, "SNMPv2-MIB", false, "out", "", true},
      {{"/e:xml", "/m:IF-MIB", "/o:out"}, 0, "IF-MIB", false, "out", "", true},
      // Switch letters are case-sensitive: "-E:" is no format switch.
      {{"-E:xml"}, -1, "", false, "", "", false},
      {{"-e:htmlrep", "-m:A"}, 5, "A", false, "", "", true},
      {{"-e:DHtml", "-e:yang"}, 7, "", false, "", "", true},
      // The later of "-f:" and "-m:" wins, with its file flag.
      {{"-f:/data/a.smidb", "-m:IF-MIB"}, -1, "IF-MIB", false, "", "", true},
      {{"-m:IF-MIB", "-f:/data/a.smidb"}, -1, "/data/a.smidb", true, "", "", true},
      // A quoted folder ending in a separator keeps it and loses the quote;
      // "m:" keeps its quote.
      {{"-o:C:\\out\\\"", "-m:X\""}, -1, "X\"", false, "C:\\out\\", "", true},
      // "/" starts a switch when the argument holds no other "/", or
      // when it is a value switch, whose value is a path.
      {{"/tmp/IF-MIB.SMIDB"}, -1, "", false, "", "/tmp/IF-MIB.SMIDB", false},
      {{"-o:/tmp/out/", "/e:txt"}, 6, "", false, "/tmp/out/", "", true},
      {{"/e:pdf", "/m:RFC1213-MIB", "/o:/tmp/out"}, 4, "RFC1213-MIB", false, "/tmp/out", "", true},
      {{"/f:/data/a.smidb", "/e:txt"}, 6, "/data/a.smidb", true, "", "", true},
      {{"/x:/tmp/a.mib"}, -1, "", false, "", "/x:/tmp/a.mib", false},
      {{"first.mib", "second.smidb"}, -1, "", false, "", "first.mib", false},
  };
  for (const Case &c : cases) {
    std::string line;
    for (const std::string &a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    CAtlasCommandLineInfo info = ParseAtlasCommandLine(c.args);
    EXPECT_EQ(info.format, c.format);
    EXPECT_EQ(info.input, c.input);
    EXPECT_EQ(info.inputIsFile, c.isFile);
    EXPECT_EQ(info.outputFolder, c.folder);
    EXPECT_EQ(info.fileName, c.fileName);
    EXPECT_EQ(info.IsBatch(), c.batch);
  }
}

TEST(AtlasCommandLine, UnknownFormatIsKeptForTheMessageAndLeavesTheCode) {
  CAtlasCommandLineInfo info = ParseAtlasCommandLine({"-e:xml", "-e:svg"});
  EXPECT_EQ(info.format, 0);
  EXPECT_EQ(info.unknownFormat, "svg");
  EXPECT_FALSE(ParseAtlasCommandLine({"-nologo"}).showSplash);
  EXPECT_TRUE(ParseAtlasCommandLine({"-x"}).showSplash);
}

}  // namespace
