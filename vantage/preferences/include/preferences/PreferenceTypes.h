// The value types of the settings store: colours, font styles and fonts,
// the float formats of Opaque values, the query-result colour items and the
// notification port word.
#pragma once

#include <cstdint>
#include <string>

// A colour: 0x00BBGGRR for an explicit colour, or a system colour reference
// 0xFF000000 + index. The store keeps and writes it as a signed 32-bit value.
using TColor = int32_t;

constexpr TColor kSystemColorBase = static_cast<TColor>(0xFF000000u);
// The highest system colour index (the menu bar).
constexpr int kLastSystemColorIndex = 30;
constexpr TColor clWindowText = kSystemColorBase + 8;
constexpr TColor clNavy = 0x800000;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clGreen = 0x008000;
constexpr TColor clGray = 0x808080;
constexpr TColor clPurple = 0x800080;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clWhite = 0xFFFFFF;

// True for an explicit colour and for a reference to a known system colour.
[[nodiscard]] bool IsValidColor(int64_t value);

// A font style set as its 4-bit mask.
using TFontStyles = uint8_t;
constexpr TFontStyles fsBold = 1;
constexpr TFontStyles fsItalic = 2;
constexpr TFontStyles fsUnderline = 4;
constexpr TFontStyles fsStrikeOut = 8;
constexpr TFontStyles kFontStylesMask = 15;

// A font as the store keeps it: name, size in points (a negative size is a
// height in pixels) and colour.
struct TPreferenceFont {
  std::string Name;
  int32_t Size = 0;
  TColor Color = clWindowText;
  bool operator==(const TPreferenceFont &) const = default;
};

// The formats of floating-point text (style of the conversion), by ordinal.
enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// The kinds of query-result text that have a colour and a style of their own.
enum TQueryResultsColorsItems {
  qrciNone,
  qrciMarker,
  qrciNumber,
  qrciOid,
  qrciSyntax,
  qrciValue,
  qrciExtended,
  qrciError,
  qrciNormalText,
  qrciTransportInfo,
  qrciOperation,
  qrciProtocolInfo,
  qrciImportantText,
  qrciInformationalText,
  qrciModule
};
constexpr int kQueryResultsColorsItemCount = 14;

// One listening port of the notification console: port in bits 0-23,
// transport in bits 24-25, then the default, not-installed, verified,
// failed and disabled flags.
using TPortWord = uint32_t;
constexpr TPortWord kPortNumberMask = 0x00FFFFFF;
constexpr TPortWord kPortTransportMask = 0x03000000;
constexpr int kPortTransportShift = 24;
constexpr TPortWord kPortDefault = 0x04000000;
constexpr TPortWord kPortNotInstalled = 0x08000000;
constexpr TPortWord kPortVerified = 0x10000000;
constexpr TPortWord kPortFailed = 0x20000000;
constexpr TPortWord kPortDisabled = 0x40000000;
// AND with this clears the status bits (27 to 30, the disabled bit too).
constexpr TPortWord kPortClearStatus = 0x87FFFFFF;
constexpr TPortWord kPortTransportIp = 0x01000000;
constexpr TPortWord kPortTransportIpx = 0x02000000;
constexpr TPortWord kPortTransportIp6 = 0x03000000;
constexpr TPortWord kDefaultPortWordIp = 0x050000A2;
constexpr TPortWord kDefaultPortWordIp6 = 0x070000A2;
constexpr TPortWord kDefaultPortWordIpx = 0x06009010;

[[nodiscard]] constexpr int PortTransport(TPortWord word) {
  return static_cast<int>((word & kPortTransportMask) >> kPortTransportShift);
}
