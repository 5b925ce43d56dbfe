// `make screens`: the gallery program runs and writes a readable, non-empty
// picture of each window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testsupport/peers.h"
#include "testsupport/temp_env.h"

namespace {

namespace fs = std::filesystem;

// Runs the gallery program once as a child process and then judges it only by its exit status and
// by what it left in the output folder. The files are checked in two passes: the first opens
// whatever lies in the folder and checks its form, the second looks up each expected name as name
// plus ".png". The ASSERT checks end the test at the first bad file, while the name checks use
// EXPECT, so one run reports all the missing windows together.
TEST(ScreensTest, EveryWindowIsSavedAsAPicture) {
  // The output path comes from env, so env is declared first and stays in scope until the last
  // check has looked at the pictures.
  kxtest::TempEnvironment env;
  fs::path out = env.Path("screens");
  std::string stdoutText;
  // Every window of the suite, the corpus compiled first: minutes on a
  // loaded machine with the sanitizers on.
  int rc =
      kxtest::RunCommand({(kxtest::BinaryDir() / "kx_screens").string(), out.string()}, 540000, &stdoutText);
  // This has to come before the folder is read: directory_iterator throws if the folder does not
  // exist, and a failed run would otherwise be buried under a long list of missing names. The
  // captured output goes into the failure message.
  ASSERT_EQ(rc, 0) << stdoutText;
  int pictures = 0;
  // The iteration does not descend into subfolders and has no fixed order, so no check in the loop
  // may depend on which picture comes first.
  for (const auto &entry : fs::directory_iterator(out)) {
    // The extension includes the dot and its case counts: "TreeView.png" passes, "TreeView.PNG" or
    // a stray log file fails the test.
    ASSERT_EQ(entry.path().extension(), ".png") << entry.path();
    ++pictures;
    // The bound is strict: 1000 bytes fail, 1001 pass.
    ASSERT_GT(entry.file_size(), 1000u) << entry.path();
    // Binary mode keeps the bytes untranslated, which matters because the signature contains CR
    // and LF.
    std::ifstream file(entry.path(), std::ios::binary);
    // Zero-filled, so a file that cannot be opened or is shorter than eight bytes gives a plain
    // mismatch instead of a comparison with indeterminate bytes.
    char signature[8] = {};
    file.read(signature, 8);
    // Both strings are built with an explicit length because the array has no terminating null.
    // The literal is eight bytes: 0x89, the letters PNG, CR, LF, 0x1A, LF; the first hex escape
    // ends at "P", which is no hex digit.
    EXPECT_EQ(std::string(signature, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << entry.path();
  }
  // One name per line: each windowed area adds its own.
  // clang-format off
  for (const char *name : {
           "TAdvTaskDialog",
           "TAdvTaskDialog_OldFileFormat",
           "FindDialog",
           "OwnerDataListView",
           "TreeView",
           "StatusPanels",
           "InputBoxDialog",
           "MessageBox",
           "TFormSearchFilterDlg",
           "KxPopUpColorBox",
           "KxPopUpColorBox_CustomColor",
           "VantageControlsGallery",
           "TNotifyMessageDlg",
           "TSearchDlg",
           "CSourceViewWidget",
           "CSourceSplitterWnd",
           "TFormPreferences_General",
           "TFormPreferences_Ports",
           "TFormPreferences_QRColors",
           "TFormPreferences_IEEE",
           "TFormUrlDownload",
           "TFormGeneralReport_Ieee",
           "CSourceViewMfc_PrintPreview",
           "CSourceFindDialog_Find",
           "CSourceFindDialog_Replace",
           "CSourceDropLists",
           "CKxEdit",
           "CTipDlg",
           "NotesMainFrame",
           "NotesOptions",
           "NotesWizard",
           "CProgressDlg",
           "CKXFlatTabCtrl",
           "CKXFlatTabCtrl_Loom",
           "CKXSCBar",
           "VantageChartsGallery",
           "TFormGeneralReport",
           "TFormGeneralReportTxt",
           "SecureBar",
           "PollingControls",
           "TFormSessionsDlg",
           "CKXTreeView",
           "CPrintableTreeView",
           "CPrintableTreeView_Preview",
           "TFormPrintPreview",
           "TFormPrintProgress",
           "CArborView",
           "CArborView_Module",
           "CFindDlg",
           "CArborView_PrintPreview",
           "TFormMonitor",
           "TFormMonitor_LiveSearch",
           "TFormMonitorPropertiesDlg",
           "TFormMonitorPrintSetupDlg",
           "TFormMonitorPrintOptionsDlg",
           "TFormTimeProgressDlg",
           "TTipOfTheDay",
           "TTipOfTheDay_NotFound",
           "TFormAboutDialogEx2",
           "TFormAboutDialogEx2_Welcome",
           "TFormAboutDialogEx",
           "TFormSupport",
           "TNotificationConsole",
           "TNotificationConsole_Files",
           "TNotificationConsole_StatusReport",
           "TFormNotifyPropertiesDlg",
           "TPickUpPortTransportDialog",
           "TFormMimic",
           "TFormMimicProtocolPreferences",
           "TFormMimic_StatusReport",
           "TFormAgentSnapshotEx",
           "TFormAgentSnapshot",
           "TFormAgentSnapshotReport",
           "TFormAgentSnapshotPreferencesDlg",
           "TFormAgentSnapshotFileEditorDlg",
           "TFormUsmUsersDlg",
           "TFormSnmpSecurityPreferencesDlg",
           "TFormSnmpSecurityPreferencesTsmDlg",
           "TFormPasswordDlg",
           "TFormPasswordKeyDlg",
           "TFormGeneralReportTxt_Certificate",
           "TSessionSnmpV3Page",
           "TSessionTlsPage",
           "TFormSessionDlg_General",
           "TFormSessionDlg_SNMPv1",
           "TFormSessionDlg_SNMPv2c",
           "TFormSessionDlg_GetBulk",
           "TFormSessionDlg_Retransmits",
           "TFormSessionDlg_MIBModules",
           "TFormSnmpProtocolPreferencesDlg_SNMPv1",
           "TFormSnmpProtocolPreferencesDlg_USM",
           "TFormSnmpProtocolPreferencesDlg_TSM",
           "TFormSelectMibModules",
           "TZormVT32",
           "TZormVT32_Mib",
           "TZormVT32_Ping",
           "TSnmpStatisticsDlg",
           "TFormSplash",
           "TFormArborReport",
           "TFormWindowsDlg",
           "TFormVantagePrintSetupDlg",
           "TFormVantagePrintOptionsDlg",
           "TFormPrintPreview_QueryResults",
           "TFormPrintPreview_MibTree",
           "TFormPrintPreview_MibModules",
           "TFormPrintPreview_PingResults",
           "TFormSnmpMultiQuery",
           "TFormSnmpMultiSet",
           "TFormPromptForOid",
           "TFormMibSetEx",
           "TFormBookmarks",
           "TPromptForOidMiniDialog",
           "TSnmpTrapProtocolPreferencesDlg",
           "TFormNodeInfo",
           "TFormNodeInfo_Compliance",
           "TFormNodeInfo_Module",
           "TFormMibSet",
           "TPickUpValueDlg",
           "TPickUpValueBitsDlg",
           "TOidSelectDlg",
           "TOidSelectDlg_Traps",
           "TKxFindDialog",
           "TFormPromptInstanceDlg",
           "TFormTableQuery",
           "TFormTableIndex",
           "TFormDiscover",
           "TFormDiscoverMibModules",
           "TFormDiffieHellmanKeyGenDlg",
           "TFormRemoteUsmUsers",
           "TFormRemoteVacm",
           "TFormRemoteVacm_ViewTreeFamily",
           "TFormRemoteVacm_Access",
           "TFormRemoteVacm_SecurityToGroup",
           "TFormRemoteVacm_Apply",
           "TFormRemoteVacm_Finish",
           "TInfoForm",
           "TFormInfoProperties",
           "TFormStartStopConditionDlg",
           "TFormGraphProperties",
           "TGraphForm",
           "GraphLog",
           "CExportProgressDlg",
           "CExportSettingsDlg",
           "CExport2TreeDlg",
           "DynamicHtmlTree",
       })
    // clang-format on
    EXPECT_TRUE(fs::exists(out / (std::string(name) + ".png"))) << name;
  // An empty folder skips the loop above and leaves the count at 0, which fails here. It is only a
  // lower bound, so pictures missing from the name list are accepted.
  EXPECT_GE(pictures, 8);
}

// Starts the same program with no argument and expects it to refuse.
TEST(ScreensTest, WithoutAFolderItPrintsUsage) {
  std::string err;
  int rc = kxtest::RunCommand({(kxtest::BinaryDir() / "kx_screens").string()}, 60000, nullptr, &err);
  // The status must be exactly 2, so a run that ends with 1 does not pass as a usage error.
  EXPECT_EQ(rc, 2);
  // The search is case-sensitive: "usage" may stand anywhere in the text, but "Usage" alone does
  // not match.
  EXPECT_NE(err.find("usage"), std::string::npos);
}

}  // namespace
