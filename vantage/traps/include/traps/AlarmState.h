// The alarm the notification console rings and the main window's status
// bar shows.
#pragma once

enum TAlarmState { TAS_NORMAL, TAS_RINGING, TAS_ACKNOWLEDGED };
