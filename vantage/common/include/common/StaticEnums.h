// The enumerations the manager's settings, agent profiles and queries
// store as small integers; apart from the engine types so that modules
// without the engine can use them too.
#pragma once

// Settings and files hold these as their ordinals (the first member is 0):
// the order of the members is part of the stored formats.
enum TVantageVisualStyle { vtvsClassic, vtvsModernXp };
enum TVantageVistaTreeViewStyle { vttvsClassic, vttvsModernVista, vttvsModernVistaWithLines };
enum TVantageVistaListViewStyle { vtlvsClassic, vtlvsModernVista };
enum TSnmpProtocolVersion { SPV_SNMPv1, SPV_SNMPv2c, SPV_SNMPv3 };
enum TComboBoxSnmpProtocolVersion { CB_PV_SNMPv1, CB_PV_SNMPv2c, CB_PV_SNMPv3_USM, CB_PV_SNMPv3_TSM };
enum TSnmpProtocolTransport { SPT_UDP, SPT_TCP, SPT_UDP_DTLS, SPT_TCP_TLS };
enum TTransportProtocol { tpNone, tpUdp, tpTcp };
enum TSecurityLevel { slNone, slAuth, slAuthPriv };
enum TAuthProtocol { apNone, apHmacMd5, apHmacSha };
enum TPrivProtocol { ppNone, ppCbcDes, ppCfbAes128 };
enum TSecurityModel { smNone, smUsm, smTsm };
enum TTlsCertFormat { tcfUnknown, tcfPemFile, tcfAsnFile, tcfPemBuffer };
enum TTlsKeyFormat { tkfUnknown, tkfPemFile, tkfAsnFile, tkfPemBuffer };
enum TTlsCaFormat { tcafUnknown, tcafPemFile, tcafFolder, tcafPemBuffer };
enum TStopOidType { sotEndOfMibView, sotSubTree, sotOid };
enum TPollingState { PS_DISABLED, PS_UP, PS_DOWN, PS_WRONG_SYNTAX };
enum TVantagePasswordEncoding { vpePlain, vpeEncrypted };
