// The security indicator of the status bars.
#include "querygui/SecureBar.h"

#include <QPainter>
#include <QPalette>
#include <QWidget>

#include "vantagegui/DpiScaling.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/VantageImages.h"

namespace {

// Keeps what a status bar shows about an SNMP session, namely its protocol version, transport and
// security level, and paints it into two panels. The setters store the state, and those that take
// a StatusBar also ask it to repaint. The painting methods choose the icon from the state but draw
// the version and transport texts as they were last stored, so a text has to be set before the
// repaint that shows it. The SetAllAndUpdateEx overload with a security model folds transport and
// model into one transport value and hands over to the shorter overload, which sets both texts.
QString VersionText(int version) {
  switch (version) {
    case SPV_SNMPv1:
      return QStringLiteral("SNMPv1");
    case SPV_SNMPv2c:
      return QStringLiteral("SNMPv2c");
    case SPV_SNMPv3:
      return QStringLiteral("SNMPv3");
    default:
      return QStringLiteral("Bad protocol version");
  }
}

}  // namespace

// The text colour is taken once, here, while the panel background is read from the status bar's
// palette at each paint. Without an owner, light grey and black stand in.
TSecureBar::TSecureBar(QWidget *AOwner)
    : FBackgroundColor(AOwner ? AOwner->palette().color(QPalette::Button) : QColor(Qt::lightGray)),
      FFontColor(AOwner ? AOwner->palette().color(QPalette::WindowText) : QColor(Qt::black)) {
  ApplyDpiScalingStyle();
}

bool TSecureBar::ApplyDpiScalingStyle() {
  RegisterVantageImages();
  const QString name = kx::qt::FamilyResourceName(QStringLiteral("SECURITY_IMAGE_LIST_MODERN"), DpiClass);
  (void)LoadImageListFromResource(ImageListSecurity_, name, 0x008080);
  // The rescaling is done for class 2 alone and has to come before the height is read, because
  // SecurityUpdate centres the icon and indents the text by that size.
  if (DpiClass == 2) RescaleImageListForDpi(ImageListSecurity_);
  // The icons are taken to be square, so the height serves as the width too.
  FBHeight = FBWidth = ImageListSecurity_.Height();
  return true;
}

void TSecureBar::Repaint(QWidget *StatusBar) {
  if (StatusBar) StatusBar->repaint();
}

void TSecureBar::SetSecurityLevel(TSecurityLevel Value) {
  // An unchanged level returns before the transport is touched; a changed one puts the transport
  // back to plain UDP.
  if (Value == dwFSecurityLevel) return;
  dwFSecurityLevel = Value;
  dwFSnmpProtocolTransport = SPT_UDP;  // the text stays
}

void TSecureBar::SetSecurityLevelAndUpdate(TSecurityLevel Value, QWidget *StatusBar) {
  if (Value == dwFSecurityLevel) return;
  SetSecurityLevel(Value);
  Repaint(StatusBar);
}

void TSecureBar::SetWinSnmpSecurityLevel(int Value) {
  // 2 gives slAuth, 3 gives slAuthPriv, and any other number, such as 1 or 7, gives slNone.
  SetSecurityLevel(Value == 2 ? slAuth : (Value == 3 ? slAuthPriv : slNone));
}

void TSecureBar::SetProtocolVersion(int Value) {
  if (Value == dwFSnmpProtocolVersion) return;
  dwFSnmpProtocolVersion = static_cast<TSnmpProtocolVersion>(Value);
  sFProtocolVersion = VersionText(Value);
}

void TSecureBar::SetProtocolTransport(TSnmpProtocolTransport Value) {
  dwFSnmpProtocolTransport = Value;
}

void TSecureBar::SetAll(TSnmpProtocolVersion ProtocolVersion, TSecurityLevel SecurityLevel) {
  SetProtocolVersion(ProtocolVersion);
  SetSecurityLevel(SecurityLevel);
}

void TSecureBar::SetAllAndUpdate(TSnmpProtocolVersion ProtocolVersion, TSecurityLevel SecurityLevel,
                                 QWidget *StatusBar) {
  if (ProtocolVersion == dwFSnmpProtocolVersion && SecurityLevel == dwFSecurityLevel) return;
  dwFSecurityLevel = SecurityLevel;
  dwFSnmpProtocolTransport = SPT_UDP;
  dwFSnmpProtocolVersion = ProtocolVersion;
  sFProtocolVersion = VersionText(ProtocolVersion);
  Repaint(StatusBar);
}

void TSecureBar::SetTransportText() {
  switch (dwFSnmpProtocolTransport) {
    case SPT_UDP:
      sFProtocolTransport = QStringLiteral("IP/UDP");
      break;
    case SPT_TCP:
      sFProtocolTransport = QStringLiteral("IP/TCP");
      break;
    case SPT_UDP_DTLS:
      sFProtocolTransport = QStringLiteral("IP/DTLS");
      break;
    case SPT_TCP_TLS:
      sFProtocolTransport = QStringLiteral("IP/TLS");
      break;
    default:
      sFProtocolTransport.clear();
      break;
  }
}

void TSecureBar::SetAllAndUpdateEx(TSnmpProtocolVersion ProtocolVersion,
                                   TSnmpProtocolTransport ProtocolTransport, TSecurityLevel SecurityLevel,
                                   QWidget *StatusBar) {
  // All three values have to match for the early return, so a change of transport alone still
  // renews the texts and repaints.
  if (ProtocolVersion == dwFSnmpProtocolVersion && ProtocolTransport == dwFSnmpProtocolTransport &&
      SecurityLevel == dwFSecurityLevel)
    return;
  dwFSnmpProtocolVersion = ProtocolVersion;
  dwFSnmpProtocolTransport = ProtocolTransport;
  dwFSecurityLevel = SecurityLevel;
  sFProtocolVersion = VersionText(ProtocolVersion);
  SetTransportText();
  Repaint(StatusBar);
}

void TSecureBar::SetAllAndUpdateEx(TSnmpProtocolVersion ProtocolVersion, TTransportProtocol ProtocolTransport,
                                   TSecurityModel SecurityModel, TSecurityLevel SecurityLevel,
                                   QWidget *StatusBar) {
  // A transport other than UDP or TCP leaves the panel as it was, without a repaint.
  if (ProtocolTransport != tpUdp && ProtocolTransport != tpTcp) return;
  const bool tcp = ProtocolTransport == tpTcp;
  TSnmpProtocolTransport transport = tcp ? SPT_TCP : SPT_UDP;
  // The security model counts for SNMPv3 alone. SNMPv3 over TCP with smTsm becomes SPT_TCP_TLS and
  // reads IP/TLS, with smUsm it stays SPT_TCP and reads IP/TCP. SNMPv1 over UDP reads IP/UDP
  // whatever the model.
  if (ProtocolVersion == SPV_SNMPv3) {
    if (SecurityModel == smTsm)
      transport = tcp ? SPT_TCP_TLS : SPT_UDP_DTLS;
    else if (SecurityModel != smNone && SecurityModel != smUsm)
      return;
  }
  // A profile switched from SNMPv3 to a community version keeps its user's
  // level; community messages carry no security, so the panel shows none.
  SetAllAndUpdateEx(ProtocolVersion, transport, ProtocolVersion == SPV_SNMPv3 ? SecurityLevel : slNone,
                    StatusBar);
}

void TSecureBar::Reset(QWidget *StatusBar) {
  dwFSecurityLevel = slNone;
  Repaint(StatusBar);
}

int TSecureBar::SecurityIconIndex() const {
  // The secured transport is tested before the level, so SNMPv3 over DTLS shows kIconTransport
  // even at slAuthPriv.
  if (dwFSnmpProtocolVersion == SPV_SNMPv3 &&
      (dwFSnmpProtocolTransport == SPT_UDP_DTLS || dwFSnmpProtocolTransport == SPT_TCP_TLS))
    return kIconTransport;
  switch (dwFSecurityLevel) {
    case slAuth:
      return kIconAuth;
    case slAuthPriv:
      return kIconAuthPriv;
    default:
      return kIconNone;
  }
}

void TSecureBar::SecurityUpdate(QWidget *StatusBar, QPainter &Canvas, const QRect &Rect) {
  FOwnerComponent = StatusBar;
  // The fill comes first because the overload called next draws on top of it. A null StatusBar
  // skips the fill and the panel is drawn over what is there.
  if (StatusBar) Canvas.fillRect(Rect, StatusBar->palette().color(QPalette::Window));
  SecurityUpdate(Canvas, Rect);
}

void TSecureBar::TransportUpdate(QWidget *StatusBar, QPainter &Canvas, const QRect &Rect) {
  FOwnerComponent = StatusBar;
  if (StatusBar) Canvas.fillRect(Rect, StatusBar->palette().color(QPalette::Window));
  TransportUpdate(Canvas, Rect);
}

void TSecureBar::SecurityUpdate(QPainter &Canvas, const QRect &Rect) const {
  QRect r = Rect.adjusted(1, 1, -1, -1);
  // The icon is centred by height: in a panel 22 high the inner rectangle is 20 high, and a 16
  // high icon starts 2 below its top.
  ImageListSecurity_.Draw(Canvas, SecurityIconIndex(),
                          QPoint(r.left(), r.top() + (r.height() - FBHeight) / 2));
  // Moving the left edge keeps the right one, so the text gets the width that the icon and the gap
  // leave over.
  r.setLeft(r.left() + FBWidth + ScaleForDpi(5));
  Canvas.save();
  Canvas.setPen(FFontColor);
  Canvas.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, sFProtocolVersion);
  Canvas.restore();
}

void TSecureBar::TransportUpdate(QPainter &Canvas, const QRect &Rect) const {
  const QRect r = Rect.adjusted(1, 1, -1, -1);
  Canvas.save();
  Canvas.setPen(FFontColor);
  Canvas.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, sFProtocolTransport);
  Canvas.restore();
}
