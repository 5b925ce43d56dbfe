// Conduit, the suite's SNMP engine: its exported WinSNMP interface (types,
// constants, functions) and the table of export ordinals.
#pragma once

#include "platform/types.h"

// ---------------------------------------------------------------------------
// Scalar and handle types
// ---------------------------------------------------------------------------
typedef int32_t smiINT;
// Same underlying type as smiINT, so the compiler treats smiLPINT and smiLPINT32 as one type and
// overloads cannot tell them apart.
typedef int32_t smiINT32;
typedef uint32_t smiUINT32;
typedef uint16_t smiUINT16;
typedef uint8_t smiBYTE;
typedef smiINT *smiLPINT;
typedef smiINT32 *smiLPINT32;
typedef smiUINT32 *smiLPUINT32;
typedef smiUINT16 *smiLPUINT16;
typedef smiBYTE *smiLPBYTE;
// SNMP time ticks are hundredths of a second: 500 is five seconds, and the 32-bit count wraps
// after about 497 days.
typedef smiUINT32 smiTIMETICKS;
typedef smiTIMETICKS *smiLPTIMETICKS;
typedef void *smiLPOPAQUE;

// Handles are 32-bit numbers: a session handle is the session's number; any
// other handle is the object's number x 65536 + the session's number.
typedef uint32_t HSNMP_SESSION;
// The handle types are all plain uint32_t, so a context passed where an entity belongs compiles
// silently. Object 3 of session 2 has the handle 3 x 65536 + 2 = 196610 (0x00030002). The low 16
// bits give the session back, which lets calls such as SnmpFreeEntity do without a session
// parameter.
typedef uint32_t HSNMP_ENTITY;
typedef uint32_t HSNMP_CONTEXT;
typedef uint32_t HSNMP_PDU;
typedef uint32_t HSNMP_VBL;
typedef HSNMP_SESSION *LPHSNMP_SESSION;
typedef HSNMP_ENTITY *LPHSNMP_ENTITY;
typedef HSNMP_CONTEXT *LPHSNMP_CONTEXT;
typedef HSNMP_PDU *LPHSNMP_PDU;
typedef HSNMP_VBL *LPHSNMP_VBL;

// Carries several kinds of value: success or failure from functions such as SnmpClose, an error
// code from SnmpGetLastError, and the state passed to SnmpListen. Read it by the function at hand,
// since 0 is both SNMPAPI_FAILURE and SNMPAPI_NOERROR.
typedef smiUINT32 SNMPAPI_STATUS;

// ---------------------------------------------------------------------------
// Descriptors
// ---------------------------------------------------------------------------
typedef struct {
  // Length in bytes. It alone marks the end of the data: a zero byte may occur inside and no
  // terminator is implied, so C string functions do not fit.
  smiUINT32 len;
  smiLPBYTE ptr;
} smiOCTETS, *smiLPOCTETS;
// The const covers len and ptr but not the bytes behind ptr, which the type still lets a callee
// write.
typedef const smiOCTETS *smiLPCOCTETS;

typedef struct {
  smiUINT32 len;
  smiLPUINT32 ptr;
} smiOID, *smiLPOID;
typedef const smiOID *smiLPCOID;

typedef struct {
  // The value is hipart x 2^32 + lopart, so 1 and 2 make 4294967298. The high half comes first in
  // memory, hence the struct cannot be read as a uint64_t on a little-endian machine; combine the
  // halves by arithmetic.
  smiUINT32 hipart;
  smiUINT32 lopart;
} smiCNTR64, *smiLPCNTR64;

typedef struct {
  // Tells which union member holds the value. It must be set before the value is handed over and
  // checked before one is read, because a wrong choice would take a plain number for a length and
  // a pointer.
  smiUINT32 syntax;
  union {
    smiINT sNumber;
    // Holds the unsigned 32-bit syntaxes: counter, gauge and time ticks.
    smiUINT32 uNumber;
    smiCNTR64 hNumber;
    // Holds the syntaxes made of bytes: octet strings, IP addresses, opaque data and NSAP
    // addresses. The bytes lie outside this struct, so copying an smiVALUE copies the pointer and
    // both copies then share one buffer.
    smiOCTETS string;
    smiOID oid;
    // Placeholder for the syntaxes without a value, which are null and the three exceptions from
    // SNMP_SYNTAX_NOSUCHOBJECT on.
    smiBYTE empty;
  } value;
} smiVALUE, *smiLPVALUE;
typedef const smiVALUE *smiLPCVALUE;

// Base size of the vendor texts. Name and contact get 64 characters and version and date 32 each,
// terminator included, so changing it moves vendorEnterprise and breaks programs already built
// against the records.
#define MAXVENDORINFO 32
typedef struct {
  CHAR vendorName[MAXVENDORINFO * 2];
  CHAR vendorContact[MAXVENDORINFO * 2];
  CHAR vendorVersionId[MAXVENDORINFO];
  CHAR vendorVersionDate[MAXVENDORINFO];
  smiUINT32 vendorEnterprise;
} smiVENDORINFO, *smiLPVENDORINFO;

typedef struct {
  // The array sizes count characters, not bytes. The record is therefore larger than smiVENDORINFO
  // and the two cannot stand in for each other.
  WCHAR vendorName[MAXVENDORINFO * 2];
  WCHAR vendorContact[MAXVENDORINFO * 2];
  WCHAR vendorVersionId[MAXVENDORINFO];
  WCHAR vendorVersionDate[MAXVENDORINFO];
  smiUINT32 vendorEnterprise;
} smiVENDORINFOW, *smiLPVENDORINFOW;

// The version record of DllGetVersion (20 bytes).
typedef struct {
  // By the convention of DllGetVersion the caller stores the size of the record here before the
  // call. Five 32-bit fields make the 20 bytes, so DWORD has to stay 32 bits wide on 64-bit
  // platforms too.
  DWORD cbSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformID;
} DLLVERSIONINFO;

// The function type given to SnmpCreateSession and SnmpCreateSessionEx. lpClientData brings back
// the pointer supplied there, so what it points to must live as long as the session can still
// call.
typedef SNMPAPI_STATUS(CALLBACK *SNMPAPI_CALLBACK)(HSNMP_SESSION hSession, HWND hWnd, UINT wMsg,
                                                   WPARAM wParam, LPARAM lParam, LPVOID lpClientData);

// Traffic monitor: a hook handle and the callbacks that KxSnmpMonitor hands
// out. A hook notifies by window message (kind 1), thread message (kind 2) or
// by calling a KXSNMP_MONITOR_NOTIFY function (kind 4) once per recorded
// message; the program then takes the oldest message with the get-data call.
typedef LPVOID HSNMP_MONITOR;
// The three kinds have the same values as SNMPAPI_NOTIFY_WINDOW, SNMPAPI_NOTIFY_THREAD and
// SNMPAPI_NOTIFY_CALLBACK; keep the two sets in step.
#define KXSNMP_MONITOR_WINDOW 1
#define KXSNMP_MONITOR_THREAD 2
#define KXSNMP_MONITOR_CALLBACK 4
// Directions of a recorded message.
#define KXSNMP_MONITOR_SENT 1
#define KXSNMP_MONITOR_RECEIVED 2
// 5 is binary 0101 and 9 is 1001, so both share bit 0 with KXSNMP_MONITOR_SENT. A comparison with
// 1 finds first transmissions alone, while a test of that bit also finds these two.
#define KXSNMP_MONITOR_RETRANSMITTED 5
#define KXSNMP_MONITOR_GIVEN_UP 9
// target has the width of a pointer because its meaning follows the kind of hook: a window, a
// thread or a function. A 32-bit type would cut off an address in a 64-bit process.
typedef SNMPAPI_STATUS(CALLBACK *KXSNMP_MONITOR_NOTIFY)(HSNMP_MONITOR hMonitor, DWORD_PTR target, UINT wMsg,
                                                        WPARAM wParam, LPARAM lParam, LPVOID userData);
// Returns the hook handle that the destroy, session, pause and get-data callbacks take as their
// first argument.
typedef HSNMP_MONITOR(CALLBACK *KXSNMP_MONITOR_CREATE)(smiUINT32 kind, DWORD_PTR target, UINT wMsg,
                                                       HSNMP_SESSION hSession);
typedef SNMPAPI_STATUS(CALLBACK *KXSNMP_MONITOR_DESTROY)(HSNMP_MONITOR hMonitor);
typedef SNMPAPI_STATUS(CALLBACK *KXSNMP_MONITOR_SESSION)(HSNMP_MONITOR hMonitor, HSNMP_SESSION hSession);
typedef SNMPAPI_STATUS(CALLBACK *KXSNMP_MONITOR_PAUSE)(HSNMP_MONITOR hMonitor, smiUINT32 pause);
// The fields of one recorded message, in order. Octet strings and the OID
// are filled from the engine heap and freed with SnmpFreeDescriptor.
#define KXSNMP_MONITOR_DATA_HEAD                                                                      \
  HSNMP_MONITOR hMonitor, smiLPUINT32 timeStamp, smiLPOCTETS message, smiLPOCTETS encryptedPdu,       \
      smiLPOCTETS decryptedPdu, smiLPUINT32 decryptedPduOffset, smiLPUINT32 authPrivError,            \
      smiLPOCTETS community, smiLPUINT32 direction, smiLPUINT32 protocolVersion, smiLPUINT32 pduType, \
      smiLPUINT32 transportType
// Kept apart from the head so that the extended get-data type can put the transport domain between
// the two. Many neighbours have the same pointer type, so arguments swapped by mistake still
// compile; count positions when adding or moving one. A change here alters both function types and
// thus the binary interface.
#define KXSNMP_MONITOR_DATA_TAIL                                                                             \
  smiLPOCTETS destinationAddress, smiLPINT32 destinationPort, smiLPOCTETS sourceAddress,                     \
      smiLPINT32 sourcePort, smiLPUINT32 securityModel, smiLPUINT32 securityLevel,                           \
      smiLPUINT32 localEngineBoots, smiLPUINT32 localEngineTime, smiLPUINT32 remoteEngineBoots,              \
      smiLPUINT32 remoteEngineTime, smiLPOCTETS contextName, smiLPOCTETS contextEngineId,                    \
      smiLPOCTETS securityName, smiLPOCTETS securityEngineId, smiLPOCTETS localSecurityEngineId,             \
      smiLPUINT32 authProtocol, smiLPOCTETS authKey, smiLPOCTETS localizedAuthKey, smiLPUINT32 privProtocol, \
      smiLPOCTETS privKey, smiLPOCTETS localizedPrivKey, smiLPBYTE v1Trap, smiLPBYTE retransmission,         \
      smiLPUINT32 requestId, smiLPUINT32 messageId, smiLPUINT32 errorStatus, smiLPUINT32 errorIndex,         \
      smiLPUINT32 nonRepeaters, smiLPUINT32 maxRepetitions, smiLPUINT32 genericTrap,                         \
      smiLPUINT32 specificTrap, smiLPUINT32 trapTimeStamp, smiLPOID enterprise, smiLPOCTETS agentAddress,    \
      smiLPUINT32 milliseconds, smiLPUINT32 reserved2, smiLPOCTETS reserved3
typedef SNMPAPI_STATUS(CALLBACK *KXSNMP_MONITOR_GET_DATA)(KXSNMP_MONITOR_DATA_HEAD, KXSNMP_MONITOR_DATA_TAIL);
// Same list with transportDomain inserted as the 13th argument, after transportType and before
// destinationAddress. The later arguments therefore sit one place further on than in the plain
// form, and a pointer to one form must not be called as the other.
typedef SNMPAPI_STATUS(CALLBACK *KXSNMP_MONITOR_GET_DATA_EX)(KXSNMP_MONITOR_DATA_HEAD,
                                                             smiLPUINT32 transportDomain,
                                                             KXSNMP_MONITOR_DATA_TAIL);

// ---------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------
#define SNMPAPI_FAILURE 0
// With failure as 0, a status can be tested like a boolean. The reason for a failure is not in the
// status; it comes from SnmpGetLastError.
#define SNMPAPI_SUCCESS 1

// Syntaxes (also the BER tags of the encoded values).
#define SNMP_SYNTAX_INT 2
// An alias with the same value, so a switch that lists both names does not compile. The same goes
// for SNMP_SYNTAX_UINT32 and SNMP_SYNTAX_GAUGE32.
#define SNMP_SYNTAX_INT32 SNMP_SYNTAX_INT
#define SNMP_SYNTAX_OCTETS 4
#define SNMP_SYNTAX_NULL 5
#define SNMP_SYNTAX_OID 6
// From here to 70 the values are BER application tags, 0x40 plus the type number:
// SNMP_SYNTAX_CNTR64 is 0x40 + 6 = 70. They go onto the wire as they are and cannot be renumbered.
#define SNMP_SYNTAX_IPADDR 64
#define SNMP_SYNTAX_CNTR32 65
#define SNMP_SYNTAX_GAUGE32 66
#define SNMP_SYNTAX_UINT32 SNMP_SYNTAX_GAUGE32
#define SNMP_SYNTAX_TIMETICKS 67
#define SNMP_SYNTAX_OPAQUE 68
#define SNMP_SYNTAX_NSAPADDR 69
// The one syntax that uses hNumber. SNMPv1 has no 64-bit counter, so such a value needs version 2
// or 3.
#define SNMP_SYNTAX_CNTR64 70
// This and the next two are the SNMPv2 exceptions, context tags 0x80 to 0x82. They stand in a
// response in place of a value, so a reader has to look at the syntax of each variable even when
// the error status is zero.
#define SNMP_SYNTAX_NOSUCHOBJECT 128
#define SNMP_SYNTAX_NOSUCHINSTANCE 129
#define SNMP_SYNTAX_ENDOFMIBVIEW 130

// PDU types.
#define SNMP_PDU_GET 0xA0
// PDU types are constructed context tags, 0xA0 plus the PDU number, so GETNEXT is 0xA0 + 1. They
// are above 127 and would turn negative in a signed byte; keep them in an smiINT.
#define SNMP_PDU_GETNEXT 0xA1
#define SNMP_PDU_RESPONSE 0xA2
#define SNMP_PDU_SET 0xA3
// The version 1 trap has a layout of its own, with enterprise, agent address and trap numbers in
// place of request ID and error fields. Those are reached through SnmpSetV1TrapPduData and
// SnmpGetV1TrapPduData.
#define SNMP_PDU_V1TRAP 0xA4
// In this PDU the two places that otherwise hold error status and error index carry non-repeaters
// and max-repetitions.
#define SNMP_PDU_GETBULK 0xA5
#define SNMP_PDU_INFORM 0xA6
#define SNMP_PDU_TRAP 0xA7
#define SNMP_PDU_REPORT 0xA8

// Translate and retransmit modes.
#define SNMPAPI_TRANSLATED 0
// In the untranslated modes entity strings are literal transport addresses instead of names to
// look up, and the number gives the SNMP version.
#define SNMPAPI_UNTRANSLATED_V1 1
#define SNMPAPI_UNTRANSLATED_V2 2
#define SNMPAPI_UNTRANSLATED_V3 3
#define SNMPAPI_OFF 0
// On and off have the same numbers as SNMPAPI_SUCCESS and SNMPAPI_FAILURE but are inputs, not
// results.
#define SNMPAPI_ON 1

// Open flags of SnmpOpenEx and SnmpCreateSessionEx.
#define SNMPAPI_NOTIFY_WINDOW 0x1
// Each flag is a bit of its own, to be joined with OR: thread notification over IPv4 and IPv6 is
// 0x2 + 0x100 + 0x200 = 0x302. The notify bit also settles how the target argument is to be read.
#define SNMPAPI_NOTIFY_THREAD 0x2
#define SNMPAPI_NOTIFY_CALLBACK 0x4
#define SNMPAPI_USE_SYSTEM_SNMPAPI 0x8
#define SNMPAPI_OPEN_IPV4 0x100
#define SNMPAPI_OPEN_IPV6 0x200
#define SNMPAPI_OPEN_IPX 0x400
#define SNMPAPI_OPEN_NONE 0x1000

// Error codes (SnmpGetLastError).
#define SNMPAPI_NOERROR 0
// The numbering skips 1, the value of SNMPAPI_SUCCESS, so no error code here can pass for a
// success status.
#define SNMPAPI_ALLOC_ERROR 2
#define SNMPAPI_CONTEXT_INVALID 3
#define SNMPAPI_CONTEXT_UNKNOWN 4
#define SNMPAPI_ENTITY_INVALID 5
#define SNMPAPI_ENTITY_UNKNOWN 6
#define SNMPAPI_INDEX_INVALID 7
#define SNMPAPI_NOOP 8
#define SNMPAPI_OID_INVALID 9
#define SNMPAPI_OPERATION_INVALID 10
// Reported when a caller's buffer is too small for the text, as with the size argument of
// SnmpEntityToStr.
#define SNMPAPI_OUTPUT_TRUNCATED 11
#define SNMPAPI_PDU_INVALID 12
#define SNMPAPI_SESSION_INVALID 13
#define SNMPAPI_SYNTAX_INVALID 14
#define SNMPAPI_VBL_INVALID 15
#define SNMPAPI_MODE_INVALID 16
#define SNMPAPI_SIZE_INVALID 17
#define SNMPAPI_NOT_INITIALIZED 18
#define SNMPAPI_MESSAGE_INVALID 19
#define SNMPAPI_HWND_INVALID 20
#define SNMPAPI_AUTH_ERROR 21
#define SNMPAPI_PRIV_ERROR 22
#define SNMPAPI_UNKNOWN_ENGINEID 23
#define SNMPAPI_UNSUPPORTED_SECLEVEL 24
// In SNMPv3 a message is timely when its boots match and its time is at most 150 seconds off. The
// boots and times kept for remote engines serve this comparison.
#define SNMPAPI_NOT_IN_TIME_WINDOW 25
#define SNMPAPI_OTHER_ERROR 99
// Codes 100 to 111 and 199 concern the transport layer. Add new transport codes inside that range,
// so that programs testing for the range still recognise them.
#define SNMPAPI_TL_NOT_INITIALIZED 100
#define SNMPAPI_TL_NOT_SUPPORTED 101
#define SNMPAPI_TL_NOT_AVAILABLE 102
#define SNMPAPI_TL_RESOURCE_ERROR 103
#define SNMPAPI_TL_UNDELIVERABLE 104
#define SNMPAPI_TL_SRC_INVALID 105
#define SNMPAPI_TL_INVALID_PARAM 106
#define SNMPAPI_TL_IN_USE 107
#define SNMPAPI_TL_TIMEOUT 108
#define SNMPAPI_TL_PDU_TOO_BIG 109
#define SNMPAPI_TL_CERT_CONFIRM 110
// A TLS peer's certificate was refused outright: not the one accepted for
// the peer, not from a trusted authority, expired or faulty.
#define SNMPAPI_TL_CERT_REFUSED 111
#define SNMPAPI_TL_OTHER 199
#define SNMPAPI_SESSION_TYPE_INVALID 1001
#define SNMPAPI_BAD_SESSION_SIGNATURE 1010
#define SNMPAPI_BAD_ENTITY_SIGNATURE 1011
#define SNMPAPI_BAD_CONTEXT_SIGNATURE 1012
#define SNMPAPI_BAD_VB_SIGNATURE 1013
#define SNMPAPI_BAD_VBL_SIGNATURE 1014
#define SNMPAPI_RFC1157VBL_INVALID 1020
#define SNMPAPI_RFC1157VB_INVALID 1021
#define SNMPAPI_SYSTEM_SNMPAPI_NOT_INIT 1022
#define SNMPAPI_SYSTEM_MGMTAPI_NOT_INIT 1023
#define SNMPAPI_VBL_SYNC_ERROR 1024
#define SNMPAPI_DESCRIPTOR_INVALID 1030
#define SNMPAPI_TLS_ERROR 1098
#define SNMPAPI_INPUT_EXCEPTION 1099
// Codes without a text of their own.
#define SNMPAPI_CONTEXT_OUTPUT_NULL 79
#define SNMPAPI_RECV_OUTPUT_FAULT 444
#define SNMPAPI_GENERIC_TRAP_INVALID 2055

// ---------------------------------------------------------------------------
// Exported functions
// ---------------------------------------------------------------------------
#ifdef __cplusplus
extern "C" {
#endif
#pragma GCC visibility push(default)

DWORD DllGetVersion(DLLVERSIONINFO *info);

SNMPAPI_STATUS SnmpGetTranslateMode(smiLPUINT32 nTranslateMode);
// Takes no handle, whereas SnmpSetTranslateModeEx names one entity.
SNMPAPI_STATUS SnmpSetTranslateMode(smiUINT32 nTranslateMode);
SNMPAPI_STATUS SnmpGetRetransmitMode(smiLPUINT32 nRetransmitMode);
SNMPAPI_STATUS SnmpSetRetransmitMode(smiUINT32 nRetransmitMode);
// Policy is the value the program asked for and actual is the engine's own figure. SnmpSetTimeout
// accepts just the first; the same split holds for SnmpGetRetry and SnmpSetRetry.
SNMPAPI_STATUS SnmpGetTimeout(HSNMP_ENTITY hEntity, smiLPTIMETICKS nPolicyTimeout,
                              smiLPTIMETICKS nActualTimeout);
SNMPAPI_STATUS SnmpSetTimeout(HSNMP_ENTITY hEntity, smiTIMETICKS nPolicyTimeout);
SNMPAPI_STATUS SnmpGetRetry(HSNMP_ENTITY hEntity, smiLPUINT32 nPolicyRetry, smiLPUINT32 nActualRetry);
SNMPAPI_STATUS SnmpSetRetry(HSNMP_ENTITY hEntity, smiUINT32 nPolicyRetry);
SNMPAPI_STATUS SnmpGetVendorInfo(smiLPVENDORINFO vendorInfo);
SNMPAPI_STATUS SnmpSetTranslateModeEx(HSNMP_ENTITY hEntity, smiUINT32 nTranslateMode);
// Has to come before the other WinSNMP calls, which otherwise fail with SNMPAPI_NOT_INITIALIZED,
// and is paired with SnmpCleanup. The arguments are outputs through which the engine reports its
// version, level and default modes.
SNMPAPI_STATUS SnmpStartup(smiLPUINT32 nMajorVersion, smiLPUINT32 nMinorVersion, smiLPUINT32 nLevel,
                           smiLPUINT32 nTranslateMode, smiLPUINT32 nRetransmitMode);
SNMPAPI_STATUS SnmpCleanup(void);
// Returns the session handle, or SNMPAPI_FAILURE (0) when no session could be opened. The window
// gets wMsg when something is waiting, and the program then calls SnmpRecvMsg.
HSNMP_SESSION SnmpOpen(HWND hWnd, UINT wMsg);
SNMPAPI_STATUS SnmpClose(HSNMP_SESSION session);
// Works asynchronously: success means that the request was accepted, not that it was answered. The
// answer or a timeout arrives later as a notification of the session, to be matched by request ID.
SNMPAPI_STATUS SnmpSendMsg(HSNMP_SESSION session, HSNMP_ENTITY srcEntity, HSNMP_ENTITY dstEntity,
                           HSNMP_CONTEXT context, HSNMP_PDU pdu);
// Source and destination are those of the received message, so for a reply the source is the agent
// that was asked. The handles returned belong to the caller, who frees them one by one or with the
// session.
SNMPAPI_STATUS SnmpRecvMsg(HSNMP_SESSION session, LPHSNMP_ENTITY srcEntity, LPHSNMP_ENTITY dstEntity,
                           LPHSNMP_CONTEXT context, LPHSNMP_PDU pdu);
SNMPAPI_STATUS SnmpRegister(HSNMP_SESSION session, HSNMP_ENTITY srcEntity, HSNMP_ENTITY dstEntity,
                            HSNMP_CONTEXT context, smiLPCOID notification, smiUINT32 state);
HSNMP_SESSION SnmpCreateSession(HWND hWnd, UINT wMsg, SNMPAPI_CALLBACK fCallBack, LPVOID lpClientData);
// lStatus is typed as a status but takes SNMPAPI_ON or SNMPAPI_OFF.
SNMPAPI_STATUS SnmpListen(HSNMP_ENTITY hEntity, SNMPAPI_STATUS lStatus);
// reqId is the request_id of the PDU that was sent, which is why a program needs distinct IDs for
// the requests it has outstanding.
SNMPAPI_STATUS SnmpCancelMsg(HSNMP_SESSION session, smiINT32 reqId);
HSNMP_ENTITY SnmpStrToEntity(HSNMP_SESSION session, LPCSTR string);
// size counts characters, including room for the terminating zero.
SNMPAPI_STATUS SnmpEntityToStr(HSNMP_ENTITY entity, smiUINT32 size, LPSTR string);
SNMPAPI_STATUS SnmpFreeEntity(HSNMP_ENTITY entity);
SNMPAPI_STATUS SnmpSetPort(HSNMP_ENTITY hEntity, UINT nPort);
SNMPAPI_STATUS SnmpSetEngineBoots(HSNMP_ENTITY hEntity, smiUINT32 nEngineBoots);
SNMPAPI_STATUS SnmpAddContextToEntity(HSNMP_ENTITY hEntity, HSNMP_CONTEXT hContext);
SNMPAPI_STATUS SnmpRemoveContextFromEntity(HSNMP_ENTITY hEntity, HSNMP_CONTEXT hContext);
// The wide form further down takes the same arguments in the same order. Three pairs of text and
// number follow one another here, so check positions when calling: the compiler will not notice
// two swapped texts.
SNMPAPI_STATUS KxSnmpSetTlsData(HSNMP_ENTITY hEntity, smiINT32 transportDomain, LPCSTR localCertificate,
                                LPCSTR privateKeyPassword, smiINT32 certificateFormat, LPCSTR privateKey,
                                smiINT32 privateKeyFormat, LPCSTR trustedAuthorities,
                                smiINT32 authoritiesKind, smiLPCOCTETS engineId);
SNMPAPI_STATUS KxSnmpSetTlsPeer(HSNMP_ENTITY hEntity, LPCSTR peer, smiINT32 kind);
// The string comes as a descriptor and not as C text, since a community name is an octet string
// and may hold zero bytes.
HSNMP_CONTEXT SnmpStrToContext(HSNMP_SESSION session, smiLPCOCTETS string);
// The bytes are allocated by the engine and go back through SnmpFreeDescriptor with
// SNMP_SYNTAX_OCTETS, not through free.
SNMPAPI_STATUS SnmpContextToStr(HSNMP_CONTEXT context, smiLPOCTETS string);
SNMPAPI_STATUS SnmpFreeContext(HSNMP_CONTEXT context);
SNMPAPI_STATUS SnmpGetContextParameters(HSNMP_CONTEXT context, smiLPOCTETS contextName,
                                        smiLPOCTETS contextEngineId, smiLPOCTETS securityName,
                                        smiLPOCTETS securityEngineId, smiLPUINT32 securityModel,
                                        smiLPUINT32 firstCompanionLevel, smiLPUINT32 secondCompanionLevel,
                                        smiLPUINT32 securityLevel, smiLPUINT32 authProtocol,
                                        smiLPOCTETS authKey, smiLPUINT32 privProtocol, smiLPOCTETS privKey);
// Same order as in SnmpGetContextParameters, but the numbers are passed by value and so cannot be
// left out. To change one parameter, read the present ones first and hand them back with it.
SNMPAPI_STATUS SnmpSetContextParameters(HSNMP_CONTEXT context, smiLPCOCTETS contextName,
                                        smiLPCOCTETS contextEngineId, smiLPCOCTETS securityName,
                                        smiLPCOCTETS securityEngineId, smiUINT32 securityModel,
                                        smiUINT32 firstCompanionLevel, smiUINT32 secondCompanionLevel,
                                        smiUINT32 securityLevel, smiUINT32 authProtocol, smiLPCOCTETS authKey,
                                        smiUINT32 privProtocol, smiLPCOCTETS privKey);
// For SNMP_PDU_GETBULK, error_status and error_index are the places for non-repeaters and
// max-repetitions.
HSNMP_PDU SnmpCreatePdu(HSNMP_SESSION session, smiINT PDU_type, smiINT32 request_id, smiINT error_status,
                        smiINT error_index, HSNMP_VBL varbindlist);
SNMPAPI_STATUS SnmpGetPduData(HSNMP_PDU PDU, smiLPINT PDU_type, smiLPINT32 request_id, smiLPINT error_status,
                              smiLPINT error_index, LPHSNMP_VBL varbindlist);
// Each field comes by pointer, so that a null can mean "leave this one as it is", which a number
// passed by value could not express.
SNMPAPI_STATUS SnmpSetPduData(HSNMP_PDU PDU, const smiINT *PDU_type, const smiINT32 *request_id,
                              const smiINT *non_repeaters, const smiINT *max_repetitions,
                              const HSNMP_VBL *varbindlist);
// The session argument decides who owns the copy, so a PDU can be carried over to another session.
// SnmpDuplicateVbl works alike.
HSNMP_PDU SnmpDuplicatePdu(HSNMP_SESSION session, HSNMP_PDU PDU);
SNMPAPI_STATUS SnmpFreePdu(HSNMP_PDU PDU);
HSNMP_VBL SnmpCreateVbl(HSNMP_SESSION session, smiLPCOID name, smiLPCVALUE value);
HSNMP_VBL SnmpDuplicateVbl(HSNMP_SESSION session, HSNMP_VBL vbl);
SNMPAPI_STATUS SnmpFreeVbl(HSNMP_VBL vbl);
// Variables are numbered from 1, so a loop runs from 1 up to and including this count.
smiUINT32 SnmpCountVbl(HSNMP_VBL vbl);
// The name, and a value made of bytes or sub-identifiers, are returned in engine memory. Free both
// with SnmpFreeDescriptor after use, or a loop over a long list leaks on each turn.
SNMPAPI_STATUS SnmpGetVb(HSNMP_VBL vbl, smiUINT32 index, smiLPOID name, smiLPVALUE value);
// Index 0 appends a variable; an index from 1 to the count replaces that one.
SNMPAPI_STATUS SnmpSetVb(HSNMP_VBL vbl, smiUINT32 index, smiLPCOID name, smiLPCVALUE value);
// The variables behind the deleted one move up: after deleting 1 of 3, the former 2 and 3 are 1
// and 2. Delete several from the end backwards.
SNMPAPI_STATUS SnmpDeleteVb(HSNMP_VBL vbl, smiUINT32 index);
// The untyped pointer is read as the syntax says: an smiOID for SNMP_SYNTAX_OID, an smiOCTETS for
// the byte syntaxes. Passing the syntax the value came with keeps the two in agreement.
SNMPAPI_STATUS SnmpFreeDescriptor(smiUINT32 syntax, smiLPOPAQUE descriptor);
// Builds the message bytes without sending them. The buffer behind msgBufDesc is the engine's and
// is freed as an octet string.
SNMPAPI_STATUS SnmpEncodeMsg(HSNMP_SESSION session, HSNMP_ENTITY srcEntity, HSNMP_ENTITY dstEntity,
                             HSNMP_CONTEXT context, HSNMP_PDU pdu, smiLPOCTETS msgBufDesc);
SNMPAPI_STATUS SnmpDecodeMsg(HSNMP_SESSION session, LPHSNMP_ENTITY srcEntity, LPHSNMP_ENTITY dstEntity,
                             LPHSNMP_CONTEXT context, LPHSNMP_PDU pdu, smiLPCOCTETS msgBufDesc);
SNMPAPI_STATUS SnmpStrToOid(LPCSTR string, smiLPOID dstOID);
SNMPAPI_STATUS SnmpOidToStr(smiLPCOID srcOID, smiUINT32 size, LPSTR string);
SNMPAPI_STATUS SnmpOidCopy(smiLPCOID srcOID, smiLPOID dstOID);
// The order comes back through result (negative, zero or positive) because the return value is the
// status. A maxlen above 0 compares that many sub-identifiers at most, which tests for a common
// prefix; 0 compares the whole OIDs.
SNMPAPI_STATUS SnmpOidCompare(smiLPCOID xOID, smiLPCOID yOID, smiUINT32 maxlen, smiLPINT result);
SNMPAPI_STATUS SnmpPasswordToKey(LPCSTR password, smiUINT32 algorithm, smiLPOCTETS key);
LPSTR SnmpGetErrorDescription(SNMPAPI_STATUS code, LPSTR buffer, smiUINT32 size);
LPWSTR SnmpGetErrorDescriptionW(SNMPAPI_STATUS code, LPWSTR buffer, smiUINT32 size);
// Takes the password with a length, so unlike the C string form it can carry zero bytes.
SNMPAPI_STATUS SnmpPasswordToKeyEx(smiLPCOCTETS password, smiUINT32 algorithm, smiLPOCTETS key);
SNMPAPI_STATUS SnmpGetLastError(HSNMP_SESSION session);
HSNMP_SESSION SnmpOpenEx(DWORD flags, DWORD_PTR target, UINT wMsg);
SNMPAPI_STATUS SnmpSetSockOpt(HSNMP_SESSION session, smiUINT32 endpointKind, int level, int option,
                              const char *value, int length);
// As with getsockopt, length goes both ways: the room in value on entry, the bytes stored on
// return. The set call takes it by value.
SNMPAPI_STATUS SnmpGetSockOpt(HSNMP_SESSION session, smiUINT32 endpointKind, int level, int option,
                              char *value, int *length);
SNMPAPI_STATUS SnmpSelectTransportInterface(HSNMP_SESSION session, smiUINT32 endpointKind,
                                            LPCSTR interfaceText);
HSNMP_SESSION SnmpCreateSessionEx(DWORD flags, DWORD_PTR target, UINT wMsg, SNMPAPI_CALLBACK fCallBack,
                                  LPVOID lpClientData);
SNMPAPI_STATUS SnmpGetCounterVal(HSNMP_SESSION session, smiLPCOID counter, smiLPUINT32 value);
SNMPAPI_STATUS SnmpSetCounterVal(HSNMP_SESSION session, smiLPCOID counter, smiUINT32 value);
SNMPAPI_STATUS KxSnmpRegister(HSNMP_SESSION session, smiLPBYTE options);
SNMPAPI_STATUS SnmpListenEx(HSNMP_ENTITY hEntity, SNMPAPI_STATUS lStatus, LPCSTR interfaceText);
SNMPAPI_STATUS SnmpGetPort(HSNMP_ENTITY hEntity, smiLPUINT32 nPort);
SNMPAPI_STATUS SnmpGetTransport(HSNMP_ENTITY hEntity, smiLPUINT16 nTransport);
SNMPAPI_STATUS SnmpGetProtocolVersion(HSNMP_ENTITY hEntity, smiLPUINT32 nVersion);
SNMPAPI_STATUS SnmpGetEngineData(HSNMP_ENTITY hEntity, smiLPOCTETS engineId, smiLPUINT32 engineBoots,
                                 smiLPUINT32 engineTime, smiLPUINT32 maxMessageSize);
SNMPAPI_STATUS SnmpGetTransportEx(HSNMP_ENTITY hEntity, smiLPUINT32 nKind, smiLPUINT32 nDomain);
SNMPAPI_STATUS SnmpSetTransportDomain(HSNMP_ENTITY hEntity, smiUINT32 nDomain);
// The numbers come by pointer as in SnmpSetPduData, whereas the get call below uses them as
// outputs.
SNMPAPI_STATUS SnmpSetV1TrapPduData(HSNMP_PDU PDU, smiLPCOID enterprise, smiLPCOCTETS agentAddress,
                                    const smiINT32 *genericTrap, const smiINT32 *specificTrap,
                                    const smiTIMETICKS *timeStamp);
SNMPAPI_STATUS SnmpGetV1TrapPduData(HSNMP_PDU PDU, smiLPOID enterprise, smiLPOCTETS agentAddress,
                                    smiLPINT32 genericTrap, smiLPINT32 specificTrap,
                                    smiLPTIMETICKS timeStamp);
LPVOID KxSnmpAllocateDescriptorMemory(smiUINT32 size);
// Looks the peer up by address and port, not by a session or entity handle. Each of the five texts
// is a buffer followed by a pointer to its length; keep the pairs together when calling.
SNMPAPI_STATUS KxSnmpGetTlsPeerCertInfo(LPCSTR peerAddress, smiINT32 peerPort, LPSTR issuer,
                                        smiLPUINT32 issuerLen, LPSTR fingerprint, smiLPUINT32 fingerprintLen,
                                        LPSTR fingerprintAlgorithm, smiLPUINT32 fingerprintAlgorithmLen,
                                        LPSTR validFrom, smiLPUINT32 validFromLen, LPSTR validTo,
                                        smiLPUINT32 validToLen);
HSNMP_VBL KxSnmpConvertMsRfc1157VblToWinSnmpVbl(HSNMP_SESSION session, LPVOID systemVbl);
// Has two channels for errors: the return value for the call itself, and errorStatus with
// errorIndex for the variable at fault.
SNMPAPI_STATUS KxSnmpConvertWinSnmpVblToMsRfc1157Vbl(HSNMP_SESSION session, HSNMP_VBL vbl, LPVOID systemVbl,
                                                     smiLPINT32 errorStatus, smiLPINT32 errorIndex);
SNMPAPI_STATUS KxSnmpSynchronizeWinSnmpVblToMsRfc1157Vbl(HSNMP_SESSION session, HSNMP_VBL vbl,
                                                         LPVOID systemVbl, smiLPINT32 errorStatus,
                                                         smiLPINT32 errorIndex);
SNMPAPI_STATUS KxSnmpDebugOutputHandles(void);
SNMPAPI_STATUS KxSnmpDebugSetLevel(smiUINT32 level);
SNMPAPI_STATUS KxSnmpCountersMonitor(LPVOID *engineCounters, LPVOID *securityCounters,
                                     LPVOID *trafficCounters);
// Each block is preceded by its size, which tells the engine how much room the caller has
// provided.
SNMPAPI_STATUS KxSnmpGetSessionMonitorCounters(HSNMP_SESSION session, smiUINT32 firstSize, LPVOID firstBlock,
                                               smiUINT32 secondSize, LPVOID secondBlock, smiUINT32 thirdSize,
                                               LPVOID thirdBlock);
// Stores the seven monitor callbacks (create, destroy, add session, remove
// session, pause, get data, get data with the transport domain) and null
// through the three reserved pointers.
SNMPAPI_STATUS KxSnmpMonitor(LPVOID *create, LPVOID *destroy, LPVOID *addSession, LPVOID *removeSession,
                             LPVOID *pause, LPVOID *getData, LPVOID *getDataEx, LPVOID *reserved1,
                             LPVOID *reserved2, LPVOID *reserved3);
SNMPAPI_STATUS KxSnmpResetEngineBootsTime(smiLPCOCTETS engineId);
// From here on come wide-character twins of functions declared above. Handles, descriptors and
// numbers are the same in both forms; just the text arguments differ.
HSNMP_ENTITY SnmpStrToEntityW(HSNMP_SESSION session, LPCWSTR string);
SNMPAPI_STATUS SnmpEntityToStrW(HSNMP_ENTITY entity, smiUINT32 size, LPWSTR string);
SNMPAPI_STATUS SnmpStrToOidW(LPCWSTR string, smiLPOID dstOID);
SNMPAPI_STATUS SnmpOidToStrW(smiLPCOID srcOID, smiUINT32 size, LPWSTR string);
SNMPAPI_STATUS SnmpSelectTransportInterfaceW(HSNMP_SESSION session, smiUINT32 endpointKind,
                                             LPCWSTR interfaceText);
SNMPAPI_STATUS SnmpPasswordToKeyW(LPCWSTR password, smiUINT32 algorithm, smiLPOCTETS key);
SNMPAPI_STATUS SnmpGetVendorInfoW(smiLPVENDORINFOW vendorInfo);
SNMPAPI_STATUS KxSnmpSetTlsDataW(HSNMP_ENTITY hEntity, smiINT32 transportDomain, LPCWSTR localCertificate,
                                 LPCWSTR privateKeyPassword, smiINT32 certificateFormat, LPCWSTR privateKey,
                                 smiINT32 privateKeyFormat, LPCWSTR trustedAuthorities,
                                 smiINT32 authoritiesKind, smiLPCOCTETS engineId);
SNMPAPI_STATUS KxSnmpSetTlsPeerW(HSNMP_ENTITY hEntity, LPCWSTR peer, smiINT32 kind);
SNMPAPI_STATUS KxSnmpGetTlsPeerCertInfoW(LPCWSTR peerAddress, smiINT32 peerPort, LPWSTR issuer,
                                         smiLPUINT32 issuerLen, LPWSTR fingerprint,
                                         smiLPUINT32 fingerprintLen, LPWSTR fingerprintAlgorithm,
                                         smiLPUINT32 fingerprintAlgorithmLen, LPWSTR validFrom,
                                         smiLPUINT32 validFromLen, LPWSTR validTo, smiLPUINT32 validToLen);

#pragma GCC visibility pop
#ifdef __cplusplus
}  // extern "C"

// ---------------------------------------------------------------------------
// Export ordinals. Other deliverables bind to the library by these numbers;
// on ELF they are data, and every name resolves by name.
// ---------------------------------------------------------------------------
struct ConduitOrdinal {
  // Part of the binary interface: once a program is bound to a number, that number must keep
  // naming the same function.
  unsigned ordinal;
  const char *name;
};

// Sorted by number, with gaps that new exports can fill. The names are plain strings that the
// compiler does not compare with the declarations, so a renamed or added function has to be
// changed here by hand as well. Being inline constexpr, the table is one object shared by all the
// sources that include it.
inline constexpr ConduitOrdinal kConduitOrdinals[] = {
    {1, "DllGetVersion"},
    {100, "SnmpGetTranslateMode"},
    {101, "SnmpSetTranslateMode"},
    {102, "SnmpGetRetransmitMode"},
    {103, "SnmpSetRetransmitMode"},
    {104, "SnmpGetTimeout"},
    {105, "SnmpSetTimeout"},
    {106, "SnmpGetRetry"},
    {107, "SnmpSetRetry"},
    {120, "SnmpGetVendorInfo"},
    {121, "SnmpSetTranslateModeEx"},
    {200, "SnmpStartup"},
    {201, "SnmpCleanup"},
    {202, "SnmpOpen"},
    {203, "SnmpClose"},
    {204, "SnmpSendMsg"},
    {205, "SnmpRecvMsg"},
    {206, "SnmpRegister"},
    {220, "SnmpCreateSession"},
    {221, "SnmpListen"},
    {222, "SnmpCancelMsg"},
    {300, "SnmpStrToEntity"},
    {301, "SnmpEntityToStr"},
    {302, "SnmpFreeEntity"},
    {320, "SnmpSetPort"},
    {330, "SnmpSetEngineBoots"},
    {331, "SnmpAddContextToEntity"},
    {332, "SnmpRemoveContextFromEntity"},
    {333, "KxSnmpSetTlsData"},
    {334, "KxSnmpSetTlsPeer"},
    {400, "SnmpStrToContext"},
    {401, "SnmpContextToStr"},
    {402, "SnmpFreeContext"},
    {430, "SnmpGetContextParameters"},
    {431, "SnmpSetContextParameters"},
    {500, "SnmpCreatePdu"},
    {501, "SnmpGetPduData"},
    {502, "SnmpSetPduData"},
    {503, "SnmpDuplicatePdu"},
    {504, "SnmpFreePdu"},
    {600, "SnmpCreateVbl"},
    {601, "SnmpDuplicateVbl"},
    {602, "SnmpFreeVbl"},
    {603, "SnmpCountVbl"},
    {604, "SnmpGetVb"},
    {605, "SnmpSetVb"},
    {606, "SnmpDeleteVb"},
    {900, "SnmpFreeDescriptor"},
    {901, "SnmpEncodeMsg"},
    {902, "SnmpDecodeMsg"},
    {903, "SnmpStrToOid"},
    {904, "SnmpOidToStr"},
    {905, "SnmpOidCopy"},
    {906, "SnmpOidCompare"},
    {930, "SnmpPasswordToKey"},
    {931, "SnmpGetErrorDescription"},
    {932, "SnmpGetErrorDescriptionW"},
    {933, "SnmpPasswordToKeyEx"},
    {999, "SnmpGetLastError"},
    {1200, "SnmpOpenEx"},
    {1201, "SnmpSetSockOpt"},
    {1202, "SnmpGetSockOpt"},
    {1203, "SnmpSelectTransportInterface"},
    {1204, "SnmpCreateSessionEx"},
    {1230, "SnmpGetCounterVal"},
    {1231, "SnmpSetCounterVal"},
    {1251, "KxSnmpRegister"},
    {1260, "SnmpListenEx"},
    {1300, "SnmpGetPort"},
    {1301, "SnmpGetTransport"},
    {1302, "SnmpGetProtocolVersion"},
    {1303, "SnmpGetEngineData"},
    {1304, "SnmpGetTransportEx"},
    {1305, "SnmpSetTransportDomain"},
    {1500, "SnmpSetV1TrapPduData"},
    {1501, "SnmpGetV1TrapPduData"},
    {1900, "KxSnmpAllocateDescriptorMemory"},
    {1901, "KxSnmpGetTlsPeerCertInfo"},
    {2000, "KxSnmpConvertMsRfc1157VblToWinSnmpVbl"},
    {2001, "KxSnmpConvertWinSnmpVblToMsRfc1157Vbl"},
    {2002, "KxSnmpSynchronizeWinSnmpVblToMsRfc1157Vbl"},
    {2100, "KxSnmpDebugOutputHandles"},
    {2101, "KxSnmpDebugSetLevel"},
    {2200, "KxSnmpCountersMonitor"},
    {2201, "KxSnmpGetSessionMonitorCounters"},
    {2210, "KxSnmpMonitor"},
    {2220, "KxSnmpResetEngineBootsTime"},
    {7000, "SnmpStrToEntityW"},
    {7001, "SnmpEntityToStrW"},
    {7002, "SnmpStrToOidW"},
    {7003, "SnmpOidToStrW"},
    {7004, "SnmpSelectTransportInterfaceW"},
    {7005, "SnmpPasswordToKeyW"},
    {7006, "SnmpGetVendorInfoW"},
    {7007, "KxSnmpSetTlsDataW"},
    {7008, "KxSnmpSetTlsPeerW"},
    {7009, "KxSnmpGetTlsPeerCertInfoW"},
};

// The name of the export with this ordinal, or null.
inline const char *ConduitExportName(unsigned ordinal) {
  // Scans from the start and stops at the first match, so numbers have to be unique: a second
  // entry with the same one would never be found. 300 gives SnmpStrToEntity.
  for (const ConduitOrdinal &entry : kConduitOrdinals)
    if (entry.ordinal == ordinal) return entry.name;
  // Reached for numbers in the gaps, such as 108, so callers must test the result before using it
  // as text.
  return nullptr;
}
#endif  // __cplusplus
