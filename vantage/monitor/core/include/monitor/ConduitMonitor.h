// ConduitMonitor: the process-wide binding of the engine's traffic-monitor
// operations (handed out by KxSnmpMonitor) and of the protocol decoder's
// export decodePacketEx. The rest of the packet monitor reaches both only
// through these functions; each answers 0, false or null while its facility
// is missing, so capture, list and hex dump work without the decoder.
#pragma once

#include "conduit/conduit.h"
#include "sieve/sieve.h"

// The engine hook handle.
using HMONITORHOOK = HSNMP_MONITOR;

// Fills the seven operation slots from KxSnmpMonitor; false (the slots as
// the engine left them, the bound flag unchanged) when it fails.
bool BindMonitorInterface();
// Loads the decoder by absolute path (the program's folder, then the
// install's library folder; never a search path or the current folder) and
// binds decodePacketEx by name. A second call after success loads nothing.
bool LoadProtocolDecoder();
// Unloads the decoder; always true.
bool UnloadProtocolDecoder();
// Decodes through the bound export; false without calling when the decoder
// is not loaded. Exceptions from the decoder pass to the caller.
bool DecodePacket(DecodePacketExParams *params);
// Whether the decoder is loaded and its export bound.
[[nodiscard]] bool IsProtocolDecoderLoaded();
// The loaded decoder library (also when its export was missing), or null.
[[nodiscard]] HMODULE ProtocolDecoderLibrary();

// The forwarders: 0 (null) without calling anything while the interface is
// not bound or the slot is empty.
HMONITORHOOK CreateMonitorHook(UINT kind, DWORD_PTR target, UINT message, HSNMP_SESSION session);
SNMPAPI_STATUS DestroyMonitorHook(HMONITORHOOK hook);
SNMPAPI_STATUS AddMonitoredSession(HMONITORHOOK hook, HSNMP_SESSION session);
SNMPAPI_STATUS RemoveMonitoredSession(HMONITORHOOK hook, HSNMP_SESSION session);
SNMPAPI_STATUS SetMonitorPaused(HMONITORHOOK hook, UINT paused);
// The engine's get-data call with the transport domain, forwarded as is.
SNMPAPI_STATUS GetMonitorPacketEx(KXSNMP_MONITOR_DATA_HEAD, smiLPUINT32 transportDomain,
                                  KXSNMP_MONITOR_DATA_TAIL);

// The decoder's file name ("libsieve.so"); tests point it at another library.
void SetProtocolDecoderFileName(const char *fileName);
// The module's end-of-program step: clears both flags, the handle, the
// entry and the slots without unloading the library.
void FinalizeConduitMonitor();
