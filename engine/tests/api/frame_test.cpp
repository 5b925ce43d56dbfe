// Start-up, clean-up, modes, vendor information and last errors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "api_fixture.h"

namespace {

// Drives the engine's C interface at its edges: calls before start-up and after clean-up, mode
// limits, error texts and version records. Most checks come in pairs, a return value and then the
// error that the call left behind. Plain tests manage the engine's life themselves or need no
// engine, while those on StartedEngine use its running engine and session. The helper here fetches
// an error text into a local buffer, expects that same buffer back and returns a copy.
std::u16string WideDescription(SNMPAPI_STATUS code) {
  WCHAR buffer[512];
  EXPECT_EQ(SnmpGetErrorDescriptionW(code, buffer, 512), buffer);
  return buffer;
}

}  // namespace

// Needs the engine down on entry, so a test that ran earlier in the process must have cleaned up.
TEST(Frame, CallsBeforeStartupFailWith18) {
  smiUINT32 mode = 0;
  EXPECT_EQ(SnmpGetTranslateMode(&mode), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_NOT_INITIALIZED);
  EXPECT_EQ(SnmpCleanup(), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_NOT_INITIALIZED);
  EXPECT_EQ(KxSnmpDebugOutputHandles(), SNMPAPI_FAILURE);
  // The debug level, like the vendor information below, is available without a start-up.
  EXPECT_EQ(KxSnmpDebugSetLevel(3), SNMPAPI_SUCCESS);
  EXPECT_EQ(KxSnmpAllocateDescriptorMemory(4), nullptr);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_NOT_INITIALIZED);
  smiVENDORINFO info{};
  EXPECT_EQ(SnmpGetVendorInfo(&info), SNMPAPI_SUCCESS);
  EXPECT_STREQ(info.vendorVersionId, "8.00  Build 810 ");
  EXPECT_STREQ(info.vendorVersionDate, "Jul 26 2016");
  EXPECT_EQ(info.vendorEnterprise, 32473u);  // the suite's one enterprise number
  // Callers share this record with the library in binary form, so its size must not drift.
  EXPECT_EQ(sizeof info, 196u);
}

TEST(Frame, StartupTwiceReportsTheSameValues) {
  // Starting values differ from the expected results, so an output left unwritten shows up.
  smiUINT32 major = 0, minor = 9, level = 0, translate = 9, retransmit = 9;
  ASSERT_EQ(SnmpStartup(&major, &minor, &level, &translate, &retransmit), SNMPAPI_SUCCESS);
  EXPECT_EQ(major, 4u);
  EXPECT_EQ(minor, 0u);
  EXPECT_EQ(level, 4u);
  EXPECT_EQ(translate, 1u);
  EXPECT_EQ(retransmit, 1u);
  smiUINT32 again = 0;
  ASSERT_EQ(SnmpStartup(&again, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  EXPECT_EQ(again, 4u);
  EXPECT_EQ(SnmpCleanup(), SNMPAPI_SUCCESS);
  // Start-ups are not counted: one clean-up ends the engine after two of them, and the next one
  // fails.
  EXPECT_EQ(SnmpCleanup(), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_NOT_INITIALIZED);
  // A later start-up starts the engine afresh.
  ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  EXPECT_EQ(SnmpCleanup(), SNMPAPI_SUCCESS);
}

TEST_F(StartedEngine, ModesRefuseValuesOutOfRange) {
  smiUINT32 mode = 0;
  EXPECT_EQ(SnmpSetTranslateMode(4), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_MODE_INVALID);
  ASSERT_EQ(SnmpGetTranslateMode(&mode), SNMPAPI_SUCCESS);
  EXPECT_EQ(mode, 1u);
  EXPECT_EQ(SnmpSetTranslateMode(3), SNMPAPI_SUCCESS);
  ASSERT_EQ(SnmpGetTranslateMode(&mode), SNMPAPI_SUCCESS);
  EXPECT_EQ(mode, 3u);
  // Puts back the mode that start-up reports.
  EXPECT_EQ(SnmpSetTranslateMode(1), SNMPAPI_SUCCESS);
  EXPECT_EQ(SnmpSetRetransmitMode(2), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_MODE_INVALID);
  EXPECT_EQ(SnmpSetRetransmitMode(0), SNMPAPI_SUCCESS);
  ASSERT_EQ(SnmpGetRetransmitMode(&mode), SNMPAPI_SUCCESS);
  EXPECT_EQ(mode, 0u);
  EXPECT_EQ(SnmpSetRetransmitMode(1), SNMPAPI_SUCCESS);
}

TEST_F(StartedEngine, TranslateModeExSetsTheEntityVersionAndRefusesModeZero) {
  HSNMP_ENTITY entity = SnmpStrToEntity(session_, "10.0.0.1");
  ASSERT_NE(entity, 0u);
  // The mode given here becomes the entity's own protocol version: 2 goes in and 2 is read back.
  EXPECT_EQ(SnmpSetTranslateModeEx(entity, 2), SNMPAPI_SUCCESS);
  smiUINT32 version = 0;
  ASSERT_EQ(SnmpGetProtocolVersion(entity, &version), SNMPAPI_SUCCESS);
  EXPECT_EQ(version, 2u);
  EXPECT_EQ(SnmpSetTranslateModeEx(entity, 0), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_MODE_INVALID);
  // A refused mode leaves the earlier version in place.
  ASSERT_EQ(SnmpGetProtocolVersion(entity, &version), SNMPAPI_SUCCESS);
  EXPECT_EQ(version, 2u);
  EXPECT_EQ(SnmpSetTranslateModeEx(entity, 4), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_MODE_INVALID);
  // A handle that names no entity is reported as a session error.
  EXPECT_EQ(SnmpSetTranslateModeEx(entity + 1, 1), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_SESSION_INVALID);
}

TEST_F(StartedEngine, SessionKeepsItsErrorWhileAnotherThreadSucceeds) {
  // The low 16 bits of the handle carry the session, so the failure is recorded for that session
  // as well as for the calling thread.
  EXPECT_EQ(SnmpFreePdu((0x7777u << 16) | session_), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_PDU_INVALID);
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_PDU_INVALID);
  std::thread other([] {
    smiUINT32 mode = 0;
    EXPECT_EQ(SnmpGetTranslateMode(&mode), SNMPAPI_SUCCESS);
    // Session 0 asks for the calling thread's own error, which the failure on the main thread has
    // not touched.
    EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_NOERROR);
  });
  other.join();
  EXPECT_EQ(SnmpGetLastError(session_), SNMPAPI_PDU_INVALID);
  // An unknown session reads the thread's error.
  EXPECT_EQ(SnmpGetLastError(0xFFFF), SNMPAPI_PDU_INVALID);
}

TEST(Frame, ErrorDescriptions) {
  EXPECT_EQ(WideDescription(108), u"[108] No response before timeout");
  EXPECT_EQ(WideDescription(110), u"[110] Bad error specified");
  EXPECT_EQ(WideDescription(1), u"[1] No error");
  // An unknown code keeps its own number but borrows the text of code 110.
  EXPECT_EQ(WideDescription(444), u"[444] Bad error specified");
  char narrow[256];
  EXPECT_EQ(SnmpGetErrorDescription(18, narrow, sizeof narrow), narrow);
  EXPECT_STREQ(narrow, "[18] SnmpStartup failed/not called");
  // A short buffer gets the cut text, terminated inside the buffer.
  char small[8];
  std::memset(small, 'x', sizeof small);
  // A size of 6 leaves five characters and the terminator: "[1099" fills indexes 0 to 4, the null
  // goes to 5, and index 6 keeps its 'x'.
  EXPECT_EQ(SnmpGetErrorDescription(1099, small, 6), small);
  EXPECT_STREQ(small, "[1099");
  EXPECT_EQ(small[6], 'x');
  EXPECT_EQ(SnmpGetErrorDescriptionW(1, nullptr, 10), nullptr);
  WCHAR wide[4];
  EXPECT_EQ(SnmpGetErrorDescriptionW(1, wide, 0), nullptr);
}

TEST(Frame, VendorInformationWide) {
  smiVENDORINFOW wide{};
  ASSERT_EQ(SnmpGetVendorInfoW(&wide), SNMPAPI_SUCCESS);
  EXPECT_EQ(std::u16string(wide.vendorVersionId), u"8.00  Build 810 ");
  EXPECT_EQ(std::u16string(wide.vendorVersionDate), u"Jul 26 2016");
  EXPECT_EQ(wide.vendorEnterprise, 32473u);
  EXPECT_EQ(SnmpGetVendorInfo(nullptr), SNMPAPI_FAILURE);
  EXPECT_EQ(SnmpGetLastError(0), SNMPAPI_INPUT_EXCEPTION);
}

TEST(Frame, DllGetVersionFillsOnlyTheKnownRecord) {
  DLLVERSIONINFO info{};
  // The caller states the record's size first, as the call decides by it whether to fill the
  // record.
  info.cbSize = sizeof info;
  EXPECT_EQ(DllGetVersion(&info), 0u);
  EXPECT_EQ(info.dwMajorVersion, 8u);
  EXPECT_EQ(info.dwMinorVersion, 0u);
  EXPECT_EQ(info.dwBuildNumber, 810u);
  EXPECT_EQ(info.dwPlatformID, 1u);
  // Six DWORDs make 24 bytes, one DWORD more than DLLVERSIONINFO; the call must return 1 and leave
  // the sevens alone.
  struct {
    DWORD cbSize;
    DWORD fields[5];
  } larger{24, {7, 7, 7, 7, 7}};
  EXPECT_EQ(DllGetVersion(reinterpret_cast<DLLVERSIONINFO *>(&larger)), 1u);
  EXPECT_EQ(larger.fields[0], 7u);
}
