// Picture export: each format by name, each file recognised by `file` and
// the GIF read back by Qt with the chart's colours.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <filesystem>
#include <string>
#include <vector>

#include "graphgui/GraphPicture.h"
#include "platform/folders.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/peers.h"

namespace {

QImage Chart() {
  QImage image(120, 80, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setPen(QPen(Qt::red, 2));
  p.drawLine(0, 70, 119, 10);
  p.setPen(QPen(Qt::blue, 1));
  p.drawLine(0, 40, 119, 40);
  return image;
}

TEST(GraphPicture, FormatsByNameAreWhatFileSays) {
  KXTEST_REQUIRE_TOOL("file");
  QTemporaryDir folder;
  const auto at = [&](const char *name) { return std::filesystem::path(folder.path().toStdString()) / name; };
  const std::pair<const char *, const char *> cases[] = {
      {"chart.PNG", "PNG image"}, {"chart.jpeg", "JPEG image"}, {"chart.gif", "GIF image"},
      {"chart.bmp", "PC bitmap"}, {"chart.tif", "PC bitmap"},   {"chart", "PC bitmap"},
  };
  for (const auto &[name, kind] : cases) {
    const std::string path = at(name).string();
    ASSERT_TRUE(SaveGraphPicture(Chart(), path)) << name;
    std::string out;
    ASSERT_EQ(kxtest::RunCommand({"file", "-b", path}, 20000, &out), 0);
    EXPECT_NE(out.find(kind), std::string::npos) << name << ": " << out;
  }
  const QImage gif(QString::fromStdString(at("chart.gif").string()));
  ASSERT_FALSE(gif.isNull());
  EXPECT_EQ(gif.size(), QSize(120, 80));
  EXPECT_EQ(QColor(gif.pixel(60, 40)), QColor(Qt::blue));
  EXPECT_EQ(QColor(gif.pixel(5, 5)), QColor(Qt::white));
  EXPECT_FALSE(SaveGraphPicture(Chart(), at("no/such/folder/chart.gif").string()));
}

// A save that fails part way (a full disk: here a file-size limit that stops
// the write after 64 bytes) leaves the earlier picture of that name as it
// was, in every format, and nothing beside it.
TEST(GraphPicture, FailedSaveKeepsTheEarlierPicture) {
  QTemporaryDir folder;
  const std::filesystem::path dir(folder.path().toStdString());
  QImage wide(300, 200, QImage::Format_RGB32);
  wide.fill(Qt::green);
  for (const char *name : {"chart.png", "chart.jpg", "chart.gif", "chart.bmp"}) {
    const std::string path = (dir / name).string();
    ASSERT_TRUE(SaveGraphPicture(wide, path)) << name;
    std::string before;
    ASSERT_TRUE(kx::ReadFileBytes(path, before));
    ASSERT_GT(before.size(), 64u) << name;
    EXPECT_EQ(kxtest::InChildWithFileSizeLimit(64, [&] { return SaveGraphPicture(Chart(), path) ? 1 : 0; }),
              0)
        << name;
    std::string after;
    ASSERT_TRUE(kx::ReadFileBytes(path, after));
    EXPECT_TRUE(after == before) << name << ": " << after.size() << " bytes instead of " << before.size();
    std::vector<std::string> entries;
    for (const auto &entry : std::filesystem::directory_iterator(dir))
      entries.push_back(entry.path().filename());
    EXPECT_EQ(entries.size(), 1u) << name;
    std::filesystem::remove(path);
  }
}

}  // namespace
