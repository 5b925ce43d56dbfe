// Vantage's log view, strip chart and activity graph in one gallery window:
// a packet dump with coloured runs and a selection, a performance chart of
// three series with grids, and three activity graphs of the statistics
// window; the two general report windows.
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>
#include <cmath>

#include "screens/Gallery.h"
#include "vantagecontrols/FormGeneralReport.h"
#include "vantagecontrols/KxDynChart3.h"
#include "vantagecontrols/KxHeartMachine.h"
#include "vantagecontrols/QLogView.h"

namespace {

// Builds three windows filled with sample data, so that no agent or file is needed. The helpers
// return controls without a parent; TitledBox puts one into a group box, whose layout makes the
// control its child, and the window's grid does the same with the boxes, so the returned window
// owns them all. The log view pulls its lines through a callback when it needs them, while the
// charts get their points pushed in beforehand. The two reports are filled item by item, in the
// order the items are to appear.
QGroupBox *TitledBox(const char *title, QWidget *inner) {
  auto *box = new QGroupBox(QString::fromLatin1(title));
  auto *layout = new QVBoxLayout(box);
  layout->addWidget(inner);
  return box;
}

// A hex dump as the packet monitor shows it: offset in grey, bytes in
// blue, the ASCII column in green, one tagged field in bold red on yellow.
TLogView *MakeLogView() {
  auto *view = new TLogView;
  view->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 9));
  // A line is computed from its index alone, so the view may ask for lines in any order and more
  // than once.
  view->OnGetLine = [](int index, QString &line, TLineStyles &styles) {
    // The literal is split after \x00 because a hex escape takes in all hex digits that follow;
    // joined, the "0" that starts the second part would become part of the escape.
    static const char kPacket[] =
        "0\x82\x00\x2f\x02\x01\x01\x04\x06public\xa0\x22\x02\x04\x12\x34\x56\x78\x02\x01\x00\x02\x01\x00"
        "0\x14\x30\x12\x06\x08+\x06\x01\x02\x01\x01\x01\x00\x05\x00sysDescr.0 request from 127.0.0.1:161";
    QString hex, ascii;
    for (int i = 0; i < 16; ++i) {
      const auto byte = static_cast<unsigned char>(kPacket[(index * 16 + i) % (sizeof kPacket - 1)]);
      hex += QStringLiteral("%1 ").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
      ascii += byte >= 0x20 && byte < 0x7F ? QChar(byte) : QLatin1Char('.');
    }
    // Four offset digits and two spaces put the hex bytes at column 6; 16 bytes of three
    // characters and one space put the ASCII part at column 55. The styles below rely on both
    // columns. Upper case is applied before the ASCII part is inserted, which keeps its own case.
    line = QStringLiteral("%1  %2 %3").arg(index * 16, 4, 16, QLatin1Char('0')).toUpper().arg(hex, ascii);
    styles.Count = 3;
    // The last number is the column where a run starts. Colours hold red in the low byte, so
    // 0x800000 is blue.
    styles.Items[0] = {0x808080, 0xFFFFFF, 0, 0};
    styles.Items[1] = {0x800000, 0xFFFFFF, 0, 6};
    styles.Items[2] = {0x008000, 0xFFFFFF, 0, 55};
    // The tagged field starts at column 18, which is byte (18 - 6) / 3 = 4 of the line, and ends
    // before byte 8 at column 30. The ASCII run therefore moves from item 2 to item 4.
    if (index == 1) {
      styles.Count = 5;
      styles.Items[2] = {0x0000FF, 0x80FFFF, kLogBold, 18};
      styles.Items[3] = {0x800000, 0xFFFFFF, 0, 30};
      styles.Items[4] = {0x008000, 0xFFFFFF, 0, 55};
    }
  };
  view->SetLineCount(40);
  view->SetSelection(3, 6, 5, 22, false);
  return view;
}

TKxDynChart3 *MakeStripChart() {
  auto *chart = new TKxDynChart3;
  chart->SetBkgndColor(0xFFFFFF);
  chart->SetFrameColor(0x808080);
  chart->SetFrameBackgndColor(0xFAFAFA);
  chart->SetGridColor(0xC0C0C0);
  chart->SetLocatorColor(0x0000C0);
  chart->SetGridX(true);
  chart->SetGridY(true);
  chart->SetTickCountX(10);
  chart->SetTickCountY(10);
  chart->WriteScaleTypeX(5);
  chart->WriteScaleTypeY(6);
  chart->SetRangeX(0, 120);
  chart->SetRangeY(0, 5000);
  chart->AddDataDesc(1, QStringLiteral("ifInOctets.1"), 2, 0xC06000, lsSolid, true);
  chart->AddDataDesc(2, QStringLiteral("ifOutOctets.1"), 2, 0x0080FF, lsSolid, true);
  chart->AddDataDesc(3, QStringLiteral("ifInErrors.1"), 1, 0x008000, lsDash, true);
  for (int i = 0; i < 64; ++i) {
    // The curves stay inside the 0 to 5000 range: the first runs between 1000 and 4000, the second
    // between 600 and 1840. The third uses integer division to hold 300, 450 and 600 for eight
    // points each.
    const double values[] = {2500 + 1500 * std::sin(i / 6.0), 1200 + 600 * std::cos(i / 4.0) + 10 * (i % 5),
                             300.0 + 150 * ((i / 8) % 3)};
    chart->AddData(values, 3, 2);
  }
  return chart;
}

TKxHeartMachine *MakeGraph(const std::vector<QString> &series, int scale) {
  auto *graph = new TKxHeartMachine;
  graph->SetHGridCount(4);
  graph->SetHGridTickCount(10);
  graph->SetHTickCount(100);
  graph->setMinimumSize(200, 90);
  for (size_t s = 0; s < series.size(); ++s) graph->AddPoint(static_cast<int>(s), 0, series[s]);
  // Adding 1 to the sine keeps values from going below zero, and dividing by 1 + s flattens the
  // later series. With scale 400, point 0 is 400 for series 0 and 371 for series 1.
  for (int i = 0; i < 100; ++i)
    for (size_t s = 0; s < series.size(); ++s)
      graph->AddPoint(
          static_cast<int>(s),
          static_cast<int>(scale * (1 + std::sin(i / (5.0 + s) + s)) / (1 + s) + (i * 7 + s * 3) % 5),
          series[s]);
  return graph;
}

}  // namespace

KX_SCREEN(VantageChartsGallery, 1000, 720) {
  auto window = std::make_unique<QWidget>();
  window->setWindowTitle("Vantage log view and charts");
  auto *grid = new QGridLayout(window.get());
  grid->addWidget(TitledBox("Log view: packet dump with coloured runs and a selection", MakeLogView()), 0, 0,
                  1, 2);
  grid->addWidget(TitledBox("Strip chart: three series, grids, locator", MakeStripChart()), 1, 0, 1, 2);
  // TitledBox takes a single widget, so the three graphs share a container.
  auto *graphs = new QWidget;
  auto *graphRow = new QGridLayout(graphs);
  graphRow->addWidget(MakeGraph({"In", "Out"}, 400), 0, 0);
  graphRow->addWidget(MakeGraph({"In", "Out"}, 40), 0, 1);
  graphRow->addWidget(MakeGraph({"Get", "GetNext", "Set", "Trap", "Response"}, 30), 0, 2);
  grid->addWidget(TitledBox("Activity graphs", graphs), 2, 0, 1, 2);
  grid->setRowStretch(0, 3);
  grid->setRowStretch(1, 4);
  grid->setRowStretch(2, 2);
  return window;
}

KX_SCREEN(TFormGeneralReport, 526, 368) {
  auto report = std::make_unique<TFormGeneralReport>();
  report->setWindowTitle(QStringLiteral("Discovery Log"));
  report->SetNewColumnNames(QStringLiteral("Agent"), QStringLiteral("Result"), QStringLiteral("Details"));
  const char *const rows[][3] = {
      {"127.0.0.1", "Responded", "SNMPv2c, sysName core-router-1"},
      {"127.0.0.2", "Responded", "SNMPv3 (shauser), sysName edge-switch-4"},
      {"127.0.0.3", "Timeout", "No answer after 2 retries"},
      {"127.0.0.4", "Responded", "SNMPv1, sysName printer-2nd-floor"},
      {"127.0.0.5", "Refused", "ICMP port unreachable"},
      {"127.0.0.6", "Responded", "SNMPv2c, sysName ups-rack-7"},
      {"127.0.0.7", "Timeout", "No answer after 2 retries"},
      {"127.0.0.8", "Responded", "SNMPv2c, sysName nas-backup"},
  };
  for (const auto &row : rows)
    report->AddItem(QString::fromLatin1(row[0]), QString::fromLatin1(row[1]), QString::fromLatin1(row[2]));
  return report;
}

KX_SCREEN(TFormGeneralReportTxt, 526, 368) {
  auto report = std::make_unique<TFormGeneralReportTxt>();
  report->setWindowTitle(QStringLiteral("Certificate Properties"));
  // Labels are padded to 19 characters so that the values line up in a fixed-width font.
  const char *const lines[][2] = {
      {"Version:           ", "3"},
      {"Serial number:     ", "4A:1F:09:C2:77:30:5B:E1"},
      {"Signature:         ", "sha256WithRSAEncryption"},
      {"Issuer:            ", "CN=Korinex Test CA, O=Korinex"},
      {"Valid from:        ", "2026-01-01 00:00:00"},
      {"Valid to:          ", "2028-01-01 00:00:00"},
      {"Subject:           ", "CN=agent.example.net"},
  };
  for (const auto &line : lines)
    report->AddItem(QString::fromLatin1(line[0]), QString::fromLatin1(line[1]), {}, 0);
  report->AddItem({}, {}, {}, 0);
  report->AddItem(QStringLiteral("Extensions:"), {}, {}, 0);
  report->AddItem(QStringLiteral("Key usage:       "), QStringLiteral("Digital Signature"), {}, 2);
  report->AddItem(QStringLiteral("Basic constraints:"), QStringLiteral("CA:FALSE"), {}, 2);
  return report;
}
