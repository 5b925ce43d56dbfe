// What every window of the manager shares without owning: the enumerations
// that settings, agent profiles and queries store as ordinals, the records
// of one info-window query entry and of one received binding, and the one
// record of application folders and start-up flags.
#pragma once

#include <memory>
#include <string>

#include "common/StaticEnums.h"
#include "common/StringList.h"
#include "conduit/conduit.h"

constexpr DWORD kQueryEntrySignature = 0x134E1FAA;
constexpr DWORD kSnmpTableEntrySignature = 0x1984FFAA;

// Kinds of query entries.
enum : DWORD {
  kQuerySingleObject = 1,
  kQueryTree = 2,
  kQuerySubtree = 3,
  kQueryRange = 4,
  kQueryTableIndexes = 5,
  kQueryIndexesRange = 6,
};

// One entry of an info-window query list; one heap record per entry, made,
// copied and freed by the query-entry routines. The OIDs are engine memory.
struct TQueryEntry {
  DWORD m_dwSignature = 0;
  DWORD m_dwOperation = 0;
  smiOID m_StartOid{0, nullptr};
  smiOID m_StopOid{0, nullptr};
  std::string m_sIndexPrefix;
  std::unique_ptr<TStringList> m_Indexes;
};
using PQueryEntry = TQueryEntry *;

// One received binding as the query engine hands it to a window, and one
// cell of the table window. The item owns the engine descriptors of its OID
// and values.
struct TSnmpTableEntryDescriptor {
  DWORD m_dwSignature = 0;
  smiOID m_Oid{0, nullptr};
  smiVALUE m_Value{};
  DWORD m_dwErrorStatus = 0;
  bool m_bWritable = false;
  bool m_bEditChanged = false;
  smiVALUE m_EditValue{};
  void *m_EditItem = nullptr;
  int32_t m_nEditSubItem = 0;
  int32_t m_nRowGroupIndex = 0;
  bool m_bCheckedForCommit = false;
  bool m_bCommitStarted = false;
  bool m_bCommitSuccess = false;
  int32_t m_nCommitError = 0;
  int32_t m_nEditComboBoxDropDownType = 0;
};
using PSnmpTableEntryDescriptor = TSnmpTableEntryDescriptor *;

// The application's folders and start-up flags. Paths never end in a
// folder delimiter; an unknown folder stays empty.
struct TGlobalParameters {
  bool bSwitchAutoContact = false;
  std::string szApplicationCurrentuserRootPath;
  std::string szApplicationLocalMachineRootPath;
  std::string szApplicationLocalMachineSmiModulesRootPath;
  std::string szVantageUsmDatabaseFilePathXml;
  std::string szVantageDinvaleUsmDatabaseFilePathXml;
  std::string szMibGroupsFilePath;
  std::string szVantageLogPath;
  std::string szVantageInfoPath;
  std::string szVantageAgentProfilesPath;
  std::string szVantageCachePath;
  std::string szVantageMyDocumentsPath;
  std::string szApplicationCurrentUserMyDocumentsRootPath;
  std::string szVantageTlsCertificationAuthorityFolderPath;
  std::string szVantageGeneralPath;
  std::string szStartupAgentProfileFile;
  bool bTopDownMemoryAllocations_x64 = false;
  bool bUpgrade_v12_to_v13 = false;
  std::string szApplicationCurrentuserRootPath_OldV12;
};

// The one record of the run: filled once by InitGlobalParameters before any
// window opens, only read afterwards.
extern TGlobalParameters GlobalParameters;

// Fills GlobalParameters: the roots, the data folders below them (created
// when missing) and the upgrade flag, which is set only when the user root
// had no "Usm" folder before this start. Folder failures are not reported;
// the fields of a folder that cannot be had stay empty.
void InitGlobalParameters();

// Sets bTopDownMemoryAllocations_x64 from where a small allocation lands
// (at or above 4 GiB: the process allocates from the top).
void DetectTopDownAllocations();
