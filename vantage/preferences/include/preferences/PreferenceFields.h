// Every setting of the settings store, by field name, and the name of the
// property under which the rest of the program reads it.
//
// KX_PREFERENCE_FIELDS lists (type, field, property) once: it declares the
// fields of TPreferenceFields and the properties of TPreferencesDlg. The
// defaults and the registry values live in the groups' descriptor tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/StaticEnums.h"
#include "preferences/PreferenceTypes.h"

// Fourteen query-result colour items: X(suffix).
#define KX_QUERY_RESULTS_COLOR_ITEMS(X)                                                                      \
  X(Marker)                                                                                                  \
  X(Number)                                                                                                  \
  X(Oid)                                                                                                     \
  X(Syntax)                                                                                                  \
  X(Value) X(Extended) X(Error) X(NormalText) X(TransportInfo) X(Operation) X(ProtocolInfo) X(ImportantText) \
      X(InformationalText) X(Module)

#define KX_QUERY_RESULTS_COLOR_FIELDS(suffix)                                  \
  X(TColor, nFQueryResultsColor##suffix, nQueryResultsColor##suffix)           \
  X(TFontStyles, nFQueryResultsStyle##suffix, nQueryResultsStyle##suffix)      \
  X(TColor, nFQueryResultsLocalColor##suffix, nQueryResultsLocalColor##suffix) \
  X(TFontStyles, nFQueryResultsLocalStyle##suffix, nQueryResultsLocalStyle##suffix)

// clang-format off
#define KX_PREFERENCE_FIELDS(X)                                                                          \
  /* General */                                                                                          \
  X(int32_t, nFMaxDropDownListSize, nMaxDropDownListSize)                                                \
  X(bool, bFWarnBeforeClearDropDown, bWarnBeforeClearDropDown)                                           \
  X(bool, bFShowTipsOnStartup, bShowTipsOnStartup)                                                       \
  X(bool, bFAutoContactOnStartup, bAutoContactOnStartup)                                                 \
  X(bool, bFAboutOnStartup, bAboutOnStartup)                                                             \
  X(bool, bFMenuImages, bMenuImages)                                                                     \
  X(bool, bFSplashOnStartup, bSplashOnStartup)                                                           \
  X(std::string, sFCompilerFile, sCompilerFile)                                                          \
  X(std::string, sFHelpFile, sHelpFile)                                                                  \
  X(std::string, sFUsersGuideFile, sUsersGuideFile)                                                      \
  X(bool, bFExitConfirmation, bExitConfirmation)                                                         \
  X(bool, bFUseAlternateLineColorInLists, bUseAlternateLineColorInLists)                                 \
  X(TColor, nFAlternateLineColorInLists, nAlternateLineColorInLists)                                     \
  X(bool, bFDisplayWatermarkInLists, bDisplayWatermarkInLists)                                           \
  X(bool, bFSpecificContactOid, bSpecificContactOid)                                                     \
  X(std::string, sFSpecificContactOid, sSpecificContactOid)                                              \
  X(uint32_t, nFSpecificContactOperation, nSpecificContactOperation)                                     \
  X(bool, bFSupportDetailedMemory, bSupportDetailedMemory)                                               \
  X(bool, bFEnableAuthPrivKeyEditing, bEnableAuthPrivKeyEditing)                                         \
  X(bool, bFCheckOldFileFormatNotification, bCheckOldFileFormatNotification)                             \
  /* DateTime */                                                                                         \
  X(bool, bFGeneralDateTimeEnableCustomFormat, bGeneralDateTimeEnableCustomFormat)                       \
  X(std::string, sFGeneralDateTimeShortDateFormat, sGeneralDateTimeShortDateFormat)                      \
  X(std::string, sFGeneralDateTimeLongDateFormat, sGeneralDateTimeLongDateFormat)                        \
  X(std::string, sFGeneralDateTimeShortTimeFormat, sGeneralDateTimeShortTimeFormat)                      \
  X(std::string, sFGeneralDateTimeLongTimeFormat, sGeneralDateTimeLongTimeFormat)                        \
  /* CheckForUpdates (the last-check time has a setter of its own) */                                    \
  X(bool, bFGeneralCheckForUpdatesNoCheck, bGeneralCheckForUpdatesNoCheck)                               \
  X(bool, bFGeneralCheckForUpdatesCheckOncePerDay, bGeneralCheckForUpdatesCheckOncePerDay)               \
  X(bool, bFGeneralCheckForUpdatesCheckEveryNDays, bGeneralCheckForUpdatesCheckEveryNDays)               \
  X(int32_t, nFGeneralCheckForUpdatesCheckEveryNDays, nGeneralCheckForUpdatesCheckEveryNDays)            \
  X(bool, bFGeneralCheckForUpdatesFirstUse, bGeneralCheckForUpdatesFirstUse)                             \
  X(bool, bFGeneralCheckForUpdatesPermitted, bGeneralCheckForUpdatesPermitted)                           \
  X(std::string, sFGeneralCheckForUpdatesAlternateServer, sGeneralCheckForUpdatesAlternateServer)        \
  X(bool, bFGeneralCheckForUpdatesAlternateServerEnabled, bGeneralCheckForUpdatesAlternateServerEnabled) \
  /* VisualThemes */                                                                                     \
  X(TVantageVisualStyle, nFGeneralVisualThemesVantageVisualStyle, nGeneralVisualThemesVantageVisualStyle) \
  X(bool, bFGeneralVisualThemesVantageFlatSpeedButtonsRegistry,                                          \
    bGeneralVisualThemesVantageFlatSpeedButtonsRegistry)                                                 \
  X(bool, bFGeneralVisualThemesVantageFlatSpeedButtons, bGeneralVisualThemesVantageFlatSpeedButtons)     \
  X(int64_t, nFGeneralVisualThemesVantageVisualStyleMaxColors,                                           \
    nGeneralVisualThemesVantageVisualStyleMaxColors)                                                     \
  /* Vista */                                                                                            \
  X(bool, bFIsWindowsVista, bIsWindowsVista)                                                             \
  X(TVantageVistaTreeViewStyle, nFGeneralVistaTreeViewStyle, nGeneralVistaTreeViewStyle)                 \
  X(TVantageVistaListViewStyle, nFGeneralVistaListViewStyle, nGeneralVistaListViewStyle)                 \
  X(bool, bFGeneralVistaDefaultUiFont, bGeneralVistaDefaultUiFont)                                       \
  /* Lists */                                                                                            \
  X(bool, bFGeneralListsAutoSelect, bGeneralListsAutoSelect)                                             \
  X(int32_t, nFGeneralListsAutoSelectTime, nGeneralListsAutoSelectTime)                                  \
  /* Transport */                                                                                        \
  X(bool, bFTransportInstalledIp, bTransportInstalledIp)                                                 \
  X(bool, bFTransportInstalledIp6, bTransportInstalledIp6)                                               \
  X(bool, bFTransportInstalledIpx, bTransportInstalledIpx)                                               \
  X(bool, bFTransportAvailableIp, bTransportAvailableIp)                                                 \
  X(bool, bFTransportAvailableIp6, bTransportAvailableIp6)                                               \
  X(bool, bFTransportAvailableIpx, bTransportAvailableIpx)                                               \
  X(std::string, sFTransportBindingInterfaceIp, sTransportBindingInterfaceIp)                            \
  X(std::string, sFTransportBindingInterfaceIp6, sTransportBindingInterfaceIp6)                          \
  X(std::string, sFTransportBindingInterfaceIpx, sTransportBindingInterfaceIpx)                          \
  /* AgentProfiles */                                                                                    \
  X(bool, bFShowSessionsOnStartup, bShowSessionsOnStartup)                                               \
  X(bool, bFGeneralAgentProfilesRetrieveAgentStatusAtShow, bGeneralAgentProfilesRetrieveAgentStatusAtShow) \
  X(bool, bFUserArrangedTree, bUserArrangedTree)                                                         \
  X(bool, bFAgentProfilesSaveVantage2010CompatibleFormat, bAgentProfilesSaveVantage2010CompatibleFormat) \
  X(bool, bFPasswordTlsDisplayInAgentPreferences, bPasswordTlsDisplayInAgentPreferences)                 \
  X(TVantagePasswordEncoding, nFVantagePasswordEncoding, nVantagePasswordEncoding)                       \
  /* Query */                                                                                            \
  X(bool, bFWalkAll, bWalkAll)                                                                           \
  X(bool, bFWalkOnArborDblClick, bWalkOnArborDblClick)                                                   \
  X(bool, bFLogProtocolInfo, bLogProtocolInfo)                                                           \
  X(bool, bFLogProtocolInfoEx, bLogProtocolInfoEx)                                                       \
  X(bool, bFLogProtocolOperation, bLogProtocolOperation)                                                 \
  X(bool, bFLogProtocolSecurityKeys, bLogProtocolSecurityKeys)                                           \
  X(bool, bFLogNumbering, bLogNumbering)                                                                 \
  X(bool, bFLogTimes, bLogTimes)                                                                         \
  X(bool, bFResolveBindingName, bResolvebindingName)                                                     \
  X(bool, bFResolveBindingValue, bResolvebindingValue)                                                   \
  X(bool, bFLogBindingValueSyntax, bLogBindingValueSyntax)                                               \
  X(bool, bFResultsAutoToggle, bResultsAutoToggle)                                                       \
  X(bool, bFClearOldQueryResults, bClearOldQueryResults)                                                 \
  X(bool, bFLogValuePrintExtendedInfo, bLogValuePrintExtendedInfo)                                       \
  X(bool, bFLogSyntaxMibComplianceErrors, bLogSyntaxMibComplianceErrors)                                 \
  X(bool, bFLogValuePhysAddressVendorCode, bLogValuePhysAddressVendorCode)                               \
  X(int32_t, nFQueryResultsMaxLines, nQueryResultsMaxLines)                                              \
  /* QueryResultsColors */                                                                               \
  X(std::string, sFQueryResultsColorSchemeDirectory, sQueryResultsColorSchemeDirectory)                  \
  X(std::string, sFQueryResultsColorSchemeFileName, sQueryResultsColorSchemeFileName)                    \
  KX_QUERY_RESULTS_COLOR_ITEMS(KX_QUERY_RESULTS_COLOR_FIELDS)                                            \
  /* Set */                                                                                              \
  X(bool, bFSetAutoRefresh, bSetAutoRefresh)                                                             \
  /* Info */                                                                                             \
  X(bool, bFInfoConfirmClearOIDs, bInfoConfirmClearOIDs)                                                 \
  X(std::string, sFLogFileDirectory, sLogFileDirectory)                                                  \
  X(bool, bFPollInfoForms, bPollInfoForms)                                                               \
  X(bool, bFLogInfoForms, bLogInfoForms)                                                                 \
  X(bool, bFInfoRunWithLowPriority, bInfoRunWithLowPriority)                                             \
  /* Discovery */                                                                                        \
  X(bool, bFSpecificDiscoveryOid, bSpecificDiscoveryOid)                                                 \
  X(std::string, sFSpecificDiscoveryOid, sSpecificDiscoveryOid)                                          \
  X(uint32_t, nFSpecificDiscoveryOperation, nSpecificDiscoveryOperation)                                 \
  X(bool, bFDiscoveryAddDevicesFailedSnmpv3Synchronization, bDiscoveryAddDevicesFailedSnmpv3Synchronization) \
  X(bool, bFDiscoveryAddDevicesWithSameAddressAndDifferentParameters,                                    \
    bDiscoveryAddDevicesWithSameAddressAndDifferentParameters)                                           \
  X(bool, bFDiscoveryLogEnabled, bDiscoveryLogEnabled)                                                   \
  X(int32_t, nFDiscoveryLogLevel, nDiscoveryLogLevel)                                                    \
  /* MultipleVariableBindings */                                                                         \
  X(bool, bFMultipleVariableBindingsLoadAskBindingsOnly, bMultipleVariableBindingsLoadAskBindingsOnly)   \
  /* Format */                                                                                           \
  X(uint32_t, nFResolveOidMode, nResolveOidMode)                                                         \
  X(int32_t, nFResolveExactNumber, nResolveExactNumber)                                                  \
  X(int32_t, nFResolveDepthLevel, nResolveDepthLevel)                                                    \
  X(bool, bFResolveOidIncludeNumbers, bResolvedOidsIncludeNumbers)                                       \
  X(bool, bFResolveOidIncludeSize, bResolveOidsIncludeSize)                                              \
  X(uint32_t, nFResolveSyntaxMode, nResolveSyntaxMode)                                                   \
  X(bool, bFResolveValueThroughMib, bResolveValueThroughMib)                                             \
  X(bool, bFResolveValueThroughTextualConvention, bResolveValueThroughTextualConvention)                 \
  X(bool, bFResolveValueThroughDisplayHint, bResolveValueThroughDisplayHint)                             \
  X(bool, bFResolveValueUseOidFormatting, bResolveValueUseOidFormatting)                                 \
  X(uint32_t, nFResolveOctetsMode, nResolveOctetsMode)                                                   \
  X(uint32_t, nFResolveNonPrintableMode, nResolveNonPrintableMode)                                       \
  X(std::string, sFResolveNonPrintableMarker, sResolveNonPrintableMarker)                                \
  /* FormatOpaque */                                                                                     \
  X(bool, bFFormatOpaqueResolveAsn1Contents, bFormatOpaqueResolveAsn1Contents)                           \
  X(TFloatFormat, nFFormatOpaqueSingleStyle, nFormatOpaqueSingleStyle)                                   \
  X(int32_t, nFFormatOpaqueSingleDigits, nFormatOpaqueSingleDigits)                                      \
  X(int32_t, nFFormatOpaqueSinglePrecision, nFormatOpaqueSinglePrecision)                                \
  X(TFloatFormat, nFFormatOpaqueDoubleStyle, nFormatOpaqueDoubleStyle)                                   \
  X(int32_t, nFFormatOpaqueDoubleDigits, nFormatOpaqueDoubleDigits)                                      \
  X(int32_t, nFFormatOpaqueDoublePrecision, nFormatOpaqueDoublePrecision)                                \
  /* FormatDisplayHint (the derived decimal point has a getter of its own) */                            \
  X(bool, bFFormatDisplayHintSetDecimalPointChar, bFormatDisplayHintSetDecimalPointChar)                 \
  X(std::string, sFFormatDisplayHintDecimalPointChar_Local, sFormatDisplayHintDecimalPointChar_Local)    \
  /* Table */                                                                                            \
  X(bool, bFTableGridLines, bTableGridLines)                                                             \
  X(bool, bFTablePrintInstanceAsText, bTablePrintInstanceAsText)                                         \
  X(bool, bFTableSmartInstanceAsText, bTableSmartInstanceAsText)                                         \
  X(bool, bFTableObjectsIncludeNumbers, bTableObjectsIncludeNumbers)                                     \
  X(bool, bFTableMarkIndexes, bTableMarkIndexes)                                                         \
  X(bool, bFTableMarkImplied, bTableMarkImplied)                                                         \
  X(bool, bFTableMirror, bTableMirror)                                                                   \
  X(bool, bFPollTableForms, bPollTableForms)                                                             \
  X(bool, bFTableRestorePollAfterEdit, bTableRestorePollAfterEdit)                                       \
  X(bool, bFTableSmartPoll, bTableSmartPoll)                                                             \
  X(bool, bFTableExtendedValueInformation, bTableExtendedValueInformation)                               \
  /* TableEdit */                                                                                        \
  X(bool, bFTableEditAutoExpandComboBoxes, bTableEditAutoExpandComboBoxes)                               \
  X(bool, bFTableEditAutoExpandHistoryComboBoxes, bTableEditAutoExpandHistoryComboBoxes)                 \
  X(bool, bFTableEditAddRowUseDefval, bTableEditAddRowUseDefval)                                         \
  X(TColor, nFTableEditColorWritableObject, nTableEditColorWritableObject)                               \
  X(TColor, nFTableEditColorCreatableObject, nTableEditColorCreatableObject)                             \
  X(TColor, nFTableEditColorEditObject, nTableEditColorEditObject)                                       \
  X(TColor, nFTableEditColorAddRowBackground, nTableEditColorAddRowBackground)                           \
  X(TColor, nFTableEditColorErrorCommitText, nTableEditColorErrorCommitText)                             \
  X(TColor, nFTableEditColorErrorCommitBackground, nTableEditColorErrorCommitBackground)                 \
  /* AgentSnapshot */                                                                                    \
  X(bool, bFAgentSnapshotOrphanIsDifference, bAgentSnapshotOrphanIsDifference)                           \
  X(bool, bFAgentSnapshotAutoBrowseLeft, bAgentSnapshotAutoBrowseLeft)                                   \
  X(bool, bFAgentSnapshotAutoBrowseLastSession, bAgentSnapshotAutoBrowseLastSession)                     \
  /* Monitor */                                                                                          \
  X(bool, bFMonitorStartRecordingAtStartup, bMonitorStartRecordingAtStartup)                             \
  X(bool, bFMonitorColorOutgoingMessages, bMonitorColorOutgoingMessages)                                 \
  X(TColor, nFMonitorColorOutgoingMessages, nMonitorColorOutgoingMessages)                               \
  X(bool, bFMonitorColorIncommingMessages, bMonitorColorIncommingMessages)                               \
  X(TColor, nFMonitorColorIncommingMessages, nMonitorColorIncommingMessages)                             \
  X(bool, bFMonitorColorOutgoingRetransmits, bMonitorColorOutgoingRetransmits)                           \
  X(TColor, nFMonitorColorOutgoingRetransmits, nMonitorColorOutgoingRetransmits)                         \
  X(bool, bFMonitorColorOutgoingTimeouts, bMonitorColorOutgoingTimeouts)                                 \
  X(TColor, nFMonitorColorOutgoingTimeouts, nMonitorColorOutgoingTimeouts)                               \
  X(bool, bFMonitorColorUseQueryResultsColors, bMonitorColorUseQueryResultsColors)                       \
  /* MonitorWindows */                                                                                   \
  X(bool, bFMonitorTraceQueryResults, bMonitorTraceQueryResults)                                         \
  X(bool, bFMonitorTraceSetWindows, bMonitorTraceSetWindows)                                             \
  X(bool, bFMonitorTraceInfoWindows, bMonitorTraceInfoWindows)                                           \
  X(bool, bFMonitorTraceTableWindows, bMonitorTraceTableWindows)                                         \
  X(bool, bFMonitorTraceMultipleVariableBindingsWindows, bMonitorTraceMultipleVariableBindingsWindows)   \
  X(bool, bFMonitorTraceDiscoveryWindows, bMonitorTraceDiscoveryWindows)                                 \
  X(bool, bFMonitorTracePerformanceGraphWindows, bMonitorTracePerformanceGraphWindows)                   \
  X(bool, bFMonitorTraceScanAgentsForMibsWindows, bMonitorTraceScanAgentsForMibsWindows)                 \
  X(bool, bFMonitorTracePromptForOidWindows, bMonitorTracePromptForOidWindows)                           \
  X(bool, bFMonitorTraceIndexTableDiscoveryWindows, bMonitorTraceIndexTableDiscoveryWindows)             \
  X(bool, bFMonitorTraceNotifyWindows, bMonitorTraceNotifyWindows)                                       \
  X(bool, bFMonitorTraceAgentSnapshotWindows, bMonitorTraceAgentSnapshotWindows)                         \
  X(bool, bFMonitorTraceAgentSnapshotExWindows, bMonitorTraceAgentSnapshotExWindows)                     \
  X(bool, bFMonitorTraceAgentUsmUsersWindows, bMonitorTraceAgentUsmUsersWindows)                         \
  X(bool, bFMonitorTraceAgentVacmWindows, bMonitorTraceAgentVacmWindows)                                 \
  X(bool, bFMonitorTraceAgentProfilesWindows, bMonitorTraceAgentProfilesWindows)                         \
  X(bool, bFMonitorTraceMultipleOperationsWindows, bMonitorTraceMultipleOperationsWindows)               \
  /* Dinvale */                                                                                          \
  X(bool, bFPopUpDinvale, bPopUpDinvale)                                                                 \
  X(bool, bFBeepDinvale, bBeepDinvale)                                                                   \
  X(bool, bFDinvaleDisableNotifications, bDinvaleDisableNotifications)                                   \
  X(bool, bFDinvaleVerifyTrapOperation, bDinvaleVerifyTrapOperation)                                     \
  X(bool, bFDinvaleFilterVerifyTrap, bDinvaleFilterVerifyTrap)                                           \
  X(bool, bFDinvaleMapSnmpV1TrapsThroughEnterprise, bDinvaleMapSnmpV1TrapsThroughEnterprise)             \
  X(bool, bFDinvaleStopRecordingOnLowMemory, bDinvaleStopRecordingOnLowMemory)                           \
  X(int32_t, nFDinvaleStopRecordingOnLowMemoryLimit, nDinvaleStopRecordingOnLowMemoryLimit)              \
  X(int32_t, nFDinvaleMaxNotifications, nDinvaleMaxNotifications)                                        \
  X(bool, bFDinvaleMonitorStartRecordingAtStartup, bDinvaleMonitorStartRecordingAtStartup)               \
  X(bool, bFDinvaleColorSnmpV1Traps, bDinvaleColorSnmpV1Traps)                                           \
  X(TColor, nFDinvaleColorSnmpV1Traps, nDinvaleColorSnmpV1Traps)                                         \
  X(bool, bFDinvaleColorSnmpV2cTraps, bDinvaleColorSnmpV2cTraps)                                         \
  X(TColor, nFDinvaleColorSnmpV2cTraps, nDinvaleColorSnmpV2cTraps)                                       \
  X(bool, bFDinvaleColorSnmpV3Traps, bDinvaleColorSnmpV3Traps)                                           \
  X(TColor, nFDinvaleColorSnmpV3Traps, nDinvaleColorSnmpV3Traps)                                         \
  X(bool, bFDinvaleColorSnmpV2cInforms, bDinvaleColorSnmpV2cInforms)                                     \
  X(TColor, nFDinvaleColorSnmpV2cInforms, nDinvaleColorSnmpV2cInforms)                                   \
  X(bool, bFDinvaleColorSnmpV3Informs, bDinvaleColorSnmpV3Informs)                                       \
  X(TColor, nFDinvaleColorSnmpV3Informs, nDinvaleColorSnmpV3Informs)                                     \
  X(bool, bFDinvaleColorInvalidFormat, bDinvaleColorInvalidFormat)                                       \
  X(TColor, nFDinvaleColorInvalidFormat, nDinvaleColorInvalidFormat)                                     \
  X(bool, bFDinvaleColorUseQueryResultsColors, bDinvaleColorUseQueryResultsColors)                       \
  /* DinvaleUsers */                                                                                     \
  X(std::string, sFDinvaleUserProfileName, sDinvaleUserProfileName)                                      \
  X(bool, bFDinvaleSnmpV3UserSelected, bDinvaleSnmpV3UserSelected)                                       \
  X(uint32_t, dwFSnmpTrapEngineBoots, dwSnmpEngineBoots)                                                 \
  /* DinvalePorts */                                                                                     \
  X(int32_t, nFDefaultPortDataIp, nDefaultPortDataIp)                                                    \
  X(int32_t, nFDefaultPortDataIp6, nDefaultPortDataIp6)                                                  \
  X(int32_t, nFDefaultPortDataIpx, nDefaultPortDataIpx)                                                  \
  /* Tree */                                                                                             \
  X(bool, bFMibFullExpandOnChange, bMibFullExpandOnChange)                                               \
  X(bool, bFMibFocusSelectionOnExpand, bMibFocusSelectionOnExpand)                                       \
  X(bool, bFShowMibIcons, bShowMibIcons)                                                                 \
  X(bool, bFMibShowSnmpV1Traps, bMibShowSnmpV1Traps)                                                     \
  X(bool, bFMibShowTextualConventions, bMibShowTextualConventions)                                       \
  X(bool, bFMibShowTypeAssignments, bMibShowTypeAssignments)                                             \
  X(bool, bFArborShowNameWithOid, bArborShowNameWithOid)                                                 \
  X(bool, bFArborShowNameWithLastOidNumber, bArborShowNameWithLastOidNumber)                             \
  X(bool, bFArborShowOids, bArborShowOids)                                                               \
  X(bool, bFArborShowNameWithAccess, bArborShowNameWithAccess)                                           \
  X(bool, bFArborShowNameWithLastOidNumberAndAccess, bArborShowNameWithLastOidNumberAndAccess)           \
  X(bool, bFArborOpenAtOid, bArborOpenAtOid)                                                             \
  X(std::string, sFArborOpenAtOid, sArborOpenAtOid)                                                      \
  X(bool, bFArborOpenAtOidExpand, bArborOpenAtOidExpand)                                                 \
  X(bool, bFLogAutoMibLookup, bLogAutoMibLookup)                                                         \
  X(bool, bFLogAutoMibLookupNotify, bLogAutoMibLookupNotify)                                             \
  X(bool, bFLogAutoMibLookupLoadFirstOnly, bLogAutoMibLookupLoadFirstOnly)                               \
  X(bool, bFLogAutoMibLookupLoadPartlyResolved, bLogAutoMibLookupLoadPartlyResolved)                     \
  /* TreeColors */                                                                                       \
  X(bool, bFArborColorsGroupBoxEnabled, bArborColorsGroupBoxEnabled)                                     \
  X(TColor, nFArborColorsReadOnly, nArborColorsReadOnly)                                                 \
  X(bool, bFArborColorsReadOnly, bArborColorsReadOnly)                                                   \
  X(TColor, nFArborColorsReadWrite, nArborColorsReadWrite)                                               \
  X(bool, bFArborColorsReadWrite, bArborColorsReadWrite)                                                 \
  X(TColor, nFArborColorsReadCreate, nArborColorsReadCreate)                                             \
  X(bool, bFArborColorsReadCreate, bArborColorsReadCreate)                                               \
  X(TColor, nFArborColorsWriteOnly, nArborColorsWriteOnly)                                               \
  X(bool, bFArborColorsWriteOnly, bArborColorsWriteOnly)                                                 \
  X(TColor, nFArborColorsNotAccessible, nArborColorsNotAccessible)                                       \
  X(bool, bFArborColorsNotAccessible, bArborColorsNotAccessible)                                         \
  X(TColor, nFArborColorsNotImplemented, nArborColorsNotImplemented)                                     \
  X(bool, bFArborColorsNotImplemented, bArborColorsNotImplemented)                                       \
  X(TColor, nFArborColorsAccessibleForNotify, nArborColorsAccessibleForNotify)                           \
  X(bool, bFArborColorsAccessibleForNotify, bArborColorsAccessibleForNotify)                             \
  /* NodeInfo (the two fonts are objects of their own) */                                                \
  X(bool, bFMibNodeInfoCustomFonts, bMibNodeInfoCustomFonts)                                             \
  X(bool, bFMibNodeInfoFirstTabPositionOverrideEnabled, bMibNodeInfoFirstTabPositionOverrideEnabled)     \
  X(int32_t, nFMibNodeInfoFirstTabPositionInTwips, nMibNodeInfoFirstTabPositionInTwips)                  \
  /* IeeeAssignedNumbers, IanaAssignedNumbers */                                                         \
  X(std::string, sFUrlIeeeAssignedNumbersOui24, sUrlIeeeAssignedNumbersOui24)                            \
  X(std::string, sFUrlIeeeAssignedNumbersOui36, sUrlIeeeAssignedNumbersOui36)                            \
  X(std::string, sFUrlIeeeAssignedNumbersIab36, sUrlIeeeAssignedNumbersIab36)                            \
  X(std::string, sFUrlIanaAssignedNumbersSmiPrivateEnterprideNumbers,                                    \
    sUrlIanaAssignedNumbersSmiPrivateEnterprideNumbers)
// clang-format on

// The settings' fields. The descriptor tables reach them; the rest of the
// program reads them through TPreferencesDlg's properties.
struct TPreferenceFields {
#define X(type, field, property) type field{};
  KX_PREFERENCE_FIELDS(X)
#undef X
  // Fields with a property of their own (below the table).
  double nFGeneralCheckForUpdatesLastCheckAt = 0;   // "CheckTime", written by its setter only
  std::string sFFormatDisplayHintDecimalPointChar;  // the locale's, derived at every read
  // The fonts and their dialog copies.
  TPreferenceFont FLogFont;
  TPreferenceFont FTmpLogFont;
  TPreferenceFont FMibNodeInfoVariableFont;
  TPreferenceFont FTmpMibNodeInfoVariableFont;
  TPreferenceFont FMibNodeInfoFixedFont;
  TPreferenceFont FTmpMibNodeInfoFixedFont;
  // Every port the notification console listens on, the two defaults first.
  std::vector<TPortWord> FDinvalePorts;
};
