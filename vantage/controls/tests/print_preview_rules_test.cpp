// The print preview's rules: zoom entries, the page edit, the progress
// text and the temporary PDF file names.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "vantagecontrols/PrintPreviewRules.h"

namespace {

// Checks the preview's rules as plain functions, without a window: fixed inputs go in and exact
// results are compared. Only the test of the temporary names touches the disk, in a folder of its
// own, and its steps build on the files left by the ones before.
TEST(PrintPreviewRulesTest, ZoomEntries) {
  std::vector<QString> captions;
  for (const auto &entry : PreviewZoomEntries()) captions.push_back(QString::fromLatin1(entry.caption));
  EXPECT_EQ(captions, (std::vector<QString>{"50%", "75%", "100%", "125%", "150%", "200%", "250%",
                                            "Page Width", "Whole Page"}));
  struct Case {
    int stored;
    std::optional<int> entry;
  } cases[] = {{100, 2}, {50, 0}, {250, 6}, {1, 7}, {2, 8}, {80, std::nullopt}, {0, std::nullopt}};
  // A percentage maps to the entry with that caption, while 1 and 2 stand for Page Width and Whole
  // Page at indexes 7 and 8. A value without an entry, such as 80, gives none.
  for (const auto &c : cases) EXPECT_EQ(PreviewZoomEntryIndex(c.stored), c.entry) << c.stored;
}

TEST(PrintPreviewRulesTest, PageEdit) {
  for (char c : std::string("0123456789")) EXPECT_TRUE(PageEditAccepts(QLatin1Char(c))) << c;
  for (char c : std::string("a-+ .\r\x1b")) EXPECT_FALSE(PageEditAccepts(QLatin1Char(c))) << int(c);
  // Character 8 is backspace, which must pass or typed digits could not be deleted.
  EXPECT_TRUE(PageEditAccepts(QChar(8)));
  struct Case {
    const char *text;
    std::optional<int> page;
  } cases[] = {{"", 1},
               {"0", 1},
               {"1", 1},
               {"2", 2},
               {"3", std::nullopt},
               {"12x", std::nullopt},
               {"-1", std::nullopt},
               {"99999999999", std::nullopt}};
  // The 2 is the number of pages. Empty text and 0 mean page 1; a page above the total, a sign, a
  // letter or a number too large for an int gives none.
  for (const auto &c : cases) EXPECT_EQ(PageFromEditText(QString::fromLatin1(c.text), 2), c.page) << c.text;
}

TEST(PrintPreviewRulesTest, ProgressText) {
  EXPECT_EQ(PrintProgressText(0, 2), QStringLiteral("Printing page 0 of 2 (0%)"));
  EXPECT_EQ(PrintProgressText(2, 2), QStringLiteral("Printing page 2 of 2 (100%)"));
  EXPECT_EQ(PrintProgressText(1, 3), QStringLiteral("Printing page 1 of 3 (33%)"));
  // No pages at all gives 0 and must not divide by zero.
  EXPECT_EQ(PrintProgressPercent(0, 0), 0);
}

TEST(PrintPreviewRulesTest, TemporaryPdfNames) {
  QTemporaryDir dir;
  const QDateTime now(QDate(2016, 3, 9), QTime(14, 5, 7, 42));
  EXPECT_EQ(TempPdfBaseName(now), QStringLiteral("VantagePdf__2016_03_09__14_05_07_042"));
  const auto first = CreateTempPdfFile(dir.path(), now);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->endsWith(QStringLiteral("/VantagePdf__2016_03_09__14_05_07_042.pdf")));
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(*first).constData(), &info), 0);
  // Only the owner may read or write the file.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // A second one in the same millisecond.
  const auto second = CreateTempPdfFile(dir.path(), now);
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->endsWith(QStringLiteral("_042__1.pdf")));
  // Every name up to 1000 taken: none, and nothing more is written.
  for (int n = 2; n <= 1000; ++n) {
    // The plain name and __1 exist already, so this loop uses up the remaining suffixes.
    QFile taken(QStringLiteral("%1/%2__%3.pdf").arg(dir.path(), TempPdfBaseName(now)).arg(n));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
  }
  const auto entries = QDir(dir.path()).entryList(QDir::Files).size();
  EXPECT_FALSE(CreateTempPdfFile(dir.path(), now));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), entries);
  // A folder that does not exist: none.
  EXPECT_FALSE(CreateTempPdfFile(dir.filePath(QStringLiteral("missing")), now));
}

}  // namespace
