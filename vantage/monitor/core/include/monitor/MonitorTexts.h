// The texts a captured packet shows in the packet list: its 22 columns in
// display order, their header captions, settings names and defaults, and
// the direction, version, type and transport texts the dumps share.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "monitor/MonitorHookData.h"

// The list's columns in display order; also the live search's bits 0-21.
enum TMonitorColumn : int {
  mcNo,
  mcDirection,
  mcDate,
  mcTime,
  mcVersion,
  mcType,
  mcSourceAddress,
  mcSourcePort,
  mcDestinationAddress,
  mcDestinationPort,
  mcTransport,
  mcCommunity,
  mcRequestId,
  mcMessageId,
  mcErrorStatus,
  mcErrorIndex,
  mcNonRepeaters,
  mcMaxRepetitions,
  mcGenericTrap,
  mcSpecificTrap,
  mcSize,
  mcData,
  kMonitorColumnCount
};

// One column: its header, the value names of its show flag and width under
// the window's settings ("ShowDirection", "ShowDirectionWidth"), its default,
// and its check box caption in the options dialog.
struct TMonitorColumnInfo {
  const char *header;
  const char *settingName;
  bool shownByDefault;
  const char *optionCaption;
};
[[nodiscard]] const TMonitorColumnInfo &MonitorColumnInfo(int column);

// The column texts of one packet ("No" stays empty: the window numbers rows).
using TMonitorColumnTexts = std::array<std::string, kMonitorColumnCount>;
bool MonitorHookDataToString(const TMonitorHookData &packet, TMonitorColumnTexts &texts);
// The text of one column of a packet, the same as MonitorHookDataToString's,
// into text (its buffer is reused: testing many packets allocates little).
void MonitorColumnText(const TMonitorHookData &packet, int column, std::string &text);

[[nodiscard]] std::string MonitorDirectionText(int direction);
[[nodiscard]] std::string MonitorVersionText(int version);
[[nodiscard]] std::string MonitorPacketTypeText(int pduType);
[[nodiscard]] std::string MonitorTransportText(int tlType, int tlDomain);
// The capture time's date and time in the program's formats, with the
// milliseconds when nFReserved1 carries them; both empty for time 0.
void MonitorDateTimeTexts(uint32_t dateTime, int32_t reserved1, std::string &date, std::string &time);
// The first 16 bytes dotted in upper-case hex with " (hex)", "... " before
// "(hex)" when the message is longer.
[[nodiscard]] std::string MonitorDataText(const smiOCTETS &packet);
// Printable octets as text, otherwise dotted hex with " (hex)".
[[nodiscard]] std::string MonitorOctetsText(const smiOCTETS &octets);

// The image of the main window's action list for a PDU type (-1: none).
[[nodiscard]] int MonitorPacketTypeImage(int pduType);
