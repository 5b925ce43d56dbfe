// The security indicator behind two status-bar panels of every window that
// queries an agent: the security panel shows an icon for the security in
// force (none, authentication, authentication and privacy, transport
// security) and the protocol version; the transport panel shows the
// transport ("IP/UDP", "IP/TCP", "IP/DTLS", "IP/TLS"). The window sets the
// values from its profile and from every message received, and paints the
// panels from its status bar's drawing of them.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include "common/StaticEnums.h"
#include "kxqt/ImageList.h"

class QPainter;
class QWidget;

class TSecureBar {
 public:
  // The icons of the security panel.
  enum : int { kIconNone = 0, kIconAuth = 1, kIconAuthPriv = 2, kIconTransport = 3 };

  explicit TSecureBar(QWidget *AOwner = nullptr);

  // Loads the icons of the program's DPI class; true.
  bool ApplyDpiScalingStyle();

  [[nodiscard]] TSecurityLevel dwSecurityLevel() const { return dwFSecurityLevel; }
  [[nodiscard]] TSnmpProtocolVersion dwSnmpProtocolVersion() const { return dwFSnmpProtocolVersion; }
  [[nodiscard]] TSnmpProtocolTransport dwSnmpProtocolTransport() const { return dwFSnmpProtocolTransport; }
  void SetdwSnmpProtocolTransport(TSnmpProtocolTransport value) { dwFSnmpProtocolTransport = value; }
  [[nodiscard]] const QString &sProtocolVersion() const { return sFProtocolVersion; }
  [[nodiscard]] const QString &sProtocolTransport() const { return sFProtocolTransport; }

  void SetSecurityLevel(TSecurityLevel Value);
  void SetSecurityLevelAndUpdate(TSecurityLevel Value, QWidget *StatusBar);
  // The engine's level numbers: 2 authNoPriv, 3 authPriv, any other none.
  void SetWinSnmpSecurityLevel(int Value);
  void SetProtocolVersion(int Value);
  void SetProtocolTransport(TSnmpProtocolTransport Value);
  void SetAll(TSnmpProtocolVersion ProtocolVersion, TSecurityLevel SecurityLevel);
  void SetAllAndUpdate(TSnmpProtocolVersion ProtocolVersion, TSecurityLevel SecurityLevel,
                       QWidget *StatusBar);
  // What a received message says.
  void SetAllAndUpdateEx(TSnmpProtocolVersion ProtocolVersion, TSnmpProtocolTransport ProtocolTransport,
                         TSecurityLevel SecurityLevel, QWidget *StatusBar);
  // What a profile says: its transport and security model give the transport.
  void SetAllAndUpdateEx(TSnmpProtocolVersion ProtocolVersion, TTransportProtocol ProtocolTransport,
                         TSecurityModel SecurityModel, TSecurityLevel SecurityLevel, QWidget *StatusBar);
  void SetBackgroundColor(const QColor &Value) { FBackgroundColor = Value; }
  void SetFontColor(const QColor &Value) { FFontColor = Value; }
  void Reset(QWidget *StatusBar);

  // The icon the security panel shows now.
  [[nodiscard]] int SecurityIconIndex() const;
  // Paint a panel: its background, then its contents into Rect.
  void SecurityUpdate(QWidget *StatusBar, QPainter &Canvas, const QRect &Rect);
  void TransportUpdate(QWidget *StatusBar, QPainter &Canvas, const QRect &Rect);
  // Only the contents.
  void SecurityUpdate(QPainter &Canvas, const QRect &Rect) const;
  void TransportUpdate(QPainter &Canvas, const QRect &Rect) const;

  [[nodiscard]] const kx::qt::ImageList &ImageListSecurity() const { return ImageListSecurity_; }

  QColor FBackgroundColor;
  QColor FFontColor;
  bool bFInStatusBar = true;
  bool bStringEllipsisAvailable = true;
  int FBHeight = 16;
  int FBWidth = 16;
  QWidget *FOwnerComponent = nullptr;

 private:
  static void Repaint(QWidget *StatusBar);
  void SetTransportText();

  TSnmpProtocolVersion dwFSnmpProtocolVersion = SPV_SNMPv1;
  QString sFProtocolVersion = QStringLiteral("SNMPv1");
  TSnmpProtocolTransport dwFSnmpProtocolTransport = SPT_UDP;
  QString sFProtocolTransport = QStringLiteral("IP/UDP");
  TSecurityLevel dwFSecurityLevel = slNone;
  kx::qt::ImageList ImageListSecurity_;
};
