// The security indicator: the transport and icon tables, texts, and when
// the status bar is repainted.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include "kxqt/StatusPanels.h"
#include "querygui/SecureBar.h"

namespace {

// A status bar that counts its paints.
class CountingBar : public kx::qt::StatusPanels {
 public:
  // Public, so that a test can set it back to 0 once the paints caused by showing the bar are
  // over.
  int paints = 0;

 protected:
  // Counts the event and then paints as usual, so the panels are really drawn.
  void paintEvent(QPaintEvent *event) override {
    ++paints;
    kx::qt::StatusPanels::paintEvent(event);
  }
};

// The security model matters for SNMPv3 only: tpUdp with smTsm gives SPT_UDP under SNMPv2c but
// SPT_UDP_DTLS under SNMPv3.
TEST(SecureBar, ProfileTransportAndModelGiveTheTransport) {
  struct Case {
    TSnmpProtocolVersion version;
    TTransportProtocol transport;
    TSecurityModel model;
    TSnmpProtocolTransport result;
    const char *text;
  } cases[] = {
      {SPV_SNMPv2c, tpUdp, smTsm, SPT_UDP, "IP/UDP"}, {SPV_SNMPv1, tpTcp, smNone, SPT_TCP, "IP/TCP"},
      {SPV_SNMPv3, tpUdp, smUsm, SPT_UDP, "IP/UDP"},  {SPV_SNMPv3, tpUdp, smTsm, SPT_UDP_DTLS, "IP/DTLS"},
      {SPV_SNMPv3, tpTcp, smNone, SPT_TCP, "IP/TCP"}, {SPV_SNMPv3, tpTcp, smTsm, SPT_TCP_TLS, "IP/TLS"},
  };
  for (const Case &c : cases) {
    TSecureBar bar;
    bar.SetAllAndUpdateEx(c.version, c.transport, c.model, slAuth, nullptr);
    EXPECT_EQ(bar.dwSnmpProtocolTransport(), c.result);
    EXPECT_EQ(bar.sProtocolTransport().toStdString(), c.text);
  }
  TSecureBar bar;
  // A new bar has the level slNone, so slAuth would show up here if the call had taken any of its
  // arguments.
  bar.SetAllAndUpdateEx(SPV_SNMPv3, tpNone, smUsm, slAuth, nullptr);
  EXPECT_EQ(bar.dwSecurityLevel(), slNone);  // tpNone changes nothing
  // The model value 7 has the same effect: although tpUdp is usable, the whole call is dropped and
  // the level stays.
  bar.SetAllAndUpdateEx(SPV_SNMPv3, tpUdp, static_cast<TSecurityModel>(7), slAuth, nullptr);
  EXPECT_EQ(bar.dwSecurityLevel(), slNone);
}

// A profile keeps the level of its SNMPv3 user when it is switched to
// SNMPv1 or SNMPv2c; community messages have no security, and the panel
// says so.
TEST(SecureBar, ProfileLevelCountsForSnmpv3Only) {
  struct Case {
    TSnmpProtocolVersion version;
    TTransportProtocol transport;
    TSecurityModel model;
    TSecurityLevel level;
    int icon;
  } cases[] = {
      {SPV_SNMPv2c, tpTcp, smUsm, slAuthPriv, 0},
      {SPV_SNMPv1, tpUdp, smUsm, slAuth, 0},
      {SPV_SNMPv3, tpTcp, smUsm, slAuthPriv, 2},
      {SPV_SNMPv3, tpUdp, smUsm, slAuth, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.version);
    TSecureBar bar;
    // Puts the bar at encrypted SNMPv3 first, so an expected icon of 0 has to come from the second
    // call and cannot be left over from a new bar.
    bar.SetAllAndUpdateEx(SPV_SNMPv3, SPT_UDP, slAuthPriv, nullptr);
    bar.SetAllAndUpdateEx(c.version, c.transport, c.model, c.level, nullptr);
    EXPECT_EQ(bar.SecurityIconIndex(), c.icon);
  }
}

// Under SNMPv3, TLS and DTLS give icon 3 whatever the level, even slNone. In the other cases the
// level picks the icon: 0 for slNone, 1 for slAuth, 2 for slAuthPriv. SNMPv2c with SPT_TCP_TLS
// gets 0, so the transport alone is not enough.
TEST(SecureBar, IconFollowsTheLevelExceptUnderTransportSecurity) {
  struct Case {
    TSnmpProtocolVersion version;
    TSnmpProtocolTransport transport;
    TSecurityLevel level;
    int icon;
  } cases[] = {
      {SPV_SNMPv3, SPT_TCP_TLS, slAuthPriv, 3}, {SPV_SNMPv3, SPT_UDP_DTLS, slNone, 3},
      {SPV_SNMPv2c, SPT_TCP_TLS, slNone, 0},    {SPV_SNMPv3, SPT_UDP, slAuth, 1},
      {SPV_SNMPv3, SPT_TCP, slAuthPriv, 2},
  };
  for (const Case &c : cases) {
    TSecureBar bar;
    bar.SetAllAndUpdateEx(c.version, c.transport, c.level, nullptr);
    EXPECT_EQ(bar.SecurityIconIndex(), c.icon);
  }
  // A new level after TLS: the icon follows the level, the text stays "IP/TLS".
  TSecureBar bar;
  bar.SetAllAndUpdateEx(SPV_SNMPv3, SPT_TCP_TLS, slAuthPriv, nullptr);
  // Replaces icon 3 by the one for slAuth. To get the transport icon, the full setter has to be
  // the last call.
  bar.SetSecurityLevel(slAuth);
  EXPECT_EQ(bar.SecurityIconIndex(), 1);
  EXPECT_EQ(bar.sProtocolTransport(), "IP/TLS");
}

TEST(SecureBar, TextsOfVersionsAndLevels) {
  TSecureBar bar;
  EXPECT_EQ(bar.sProtocolVersion(), "SNMPv1");
  EXPECT_EQ(bar.sProtocolTransport(), "IP/UDP");
  // An unknown version is accepted and only shows in the text.
  bar.SetProtocolVersion(9);
  EXPECT_EQ(bar.sProtocolVersion(), "Bad protocol version");
  // All rounds share one bar. The value 1 comes right after slAuthPriv, so slNone there is a real
  // change and not the starting state.
  for (auto [engine, level] :
       {std::pair{2, slAuth}, std::pair{3, slAuthPriv}, std::pair{1, slNone}, std::pair{0, slNone}}) {
    bar.SetWinSnmpSecurityLevel(engine);
    EXPECT_EQ(bar.dwSecurityLevel(), level);
  }
  // The highest icon index used is 3, so the list needs at least four images.
  EXPECT_EQ(bar.ImageListSecurity().Count() >= 4, true);
}

TEST(SecureBar, RepaintsOnlyOnAChange) {
  CountingBar status;
  status.SetPanels({120, 80});
  status.resize(220, 22);
  status.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&status));
  TSecureBar bar(&status);
  // Showing the window has painted it already; only paints from here on count.
  status.paints = 0;
  bar.SetAllAndUpdateEx(SPV_SNMPv3, SPT_UDP, slAuthPriv, &status);
  // No events are processed between the call and this check, so the paint has to happen inside the
  // call. A paint merely scheduled for later would leave the count at 0.
  EXPECT_EQ(status.paints, 1);
  bar.SetAllAndUpdateEx(SPV_SNMPv3, SPT_UDP, slAuthPriv, &status);
  bar.SetAllAndUpdate(SPV_SNMPv3, slAuthPriv, &status);
  bar.SetSecurityLevelAndUpdate(slAuthPriv, &status);
  // Three calls through three different setters, each with the values already held, add no paint.
  EXPECT_EQ(status.paints, 1);
  bar.Reset(&status);
  EXPECT_EQ(status.paints, 2);
  EXPECT_EQ(bar.dwSecurityLevel(), slNone);
}

TEST(SecureBar, PaintsTheIconAndTheVersion) {
  TSecureBar bar;
  bar.SetAllAndUpdateEx(SPV_SNMPv3, SPT_UDP, slAuthPriv, nullptr);
  QImage image(120, 22, QImage::Format_ARGB32);
  // Any pixel that is no longer white was drawn by the bar.
  image.fill(Qt::white);
  {
    QPainter p(&image);
    bar.SecurityUpdate(p, QRect(0, 0, 120, 22));
  }
  // The icon occupies the left square; the text begins after it.
  bool iconDrawn = false, textDrawn = false;
  // Columns 1 to 16 are searched for the icon and 24 to 119 for the text. The columns between are
  // left out, so a small shift of either does not matter.
  for (int y = 0; y < 22; ++y) {
    for (int x = 1; x < 17; ++x) iconDrawn = iconDrawn || image.pixel(x, y) != qRgb(255, 255, 255);
    for (int x = 24; x < 120; ++x) textDrawn = textDrawn || image.pixel(x, y) != qRgb(255, 255, 255);
  }
  EXPECT_TRUE(iconDrawn);
  EXPECT_TRUE(textDrawn);
}

}  // namespace
