// What the tests of the MIB helpers share: one temporary environment per
// test program with the real-module corpus and the project's rendering
// fixture (KX-RENDER-TEST-MIB) compiled by anvil and registered, the engine
// started, preferences and main-window services the tests set, engine
// values built from texts, and a small walker of an agent.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/MibServices.h"
#include "common/StaticFunctions.h"
#include "common/StaticTypes.h"
#include "common/UnloadedMibResolving.h"
#include "conduit/conduit.h"
#include "manager.h"
#include "quill/quill.h"
#include "testsupport/peers.h"
#include "testsupport/run_program.h"
#include "testsupport/source_tree.h"
#include "testsupport/temp_env.h"
#include "vault/vault.h"

namespace mibtest {

namespace fs = std::filesystem;

// The fixture module's source, beside this header.
inline fs::path FixtureSource() {
  return kxtest::SourcePath("vantage/common/tests/mib/KX-RENDER-TEST-MIB.txt");
}

// A text of 5,000 characters (words and blanks), for descriptions longer
// than the database's first read.
inline std::string LongText() {
  std::string text;
  for (int i = 0; text.size() < 5000; ++i) text += "Part " + std::to_string(i) + " of a long description. ";
  return text.substr(0, 4999) + ".";
}

// A module with a 5,000-character DESCRIPTION on an object and on a revision,
// and an ORGANIZATION in the 8-bit form of older modules (Latin-1).
inline std::string LongTextModule() {
  return "KX-LONG-TEXT-MIB DEFINITIONS ::= BEGIN\n"
         "IMPORTS MODULE-IDENTITY, OBJECT-TYPE, Integer32, enterprises FROM SNMPv2-SMI;\n"
         "kxLongTextMIB MODULE-IDENTITY\n"
         "    LAST-UPDATED \"202601010000Z\"\n"
         "    ORGANIZATION \"Korinex R\xE9seau\"\n"
         "    CONTACT-INFO \"Korinex test suite\"\n"
         "    DESCRIPTION \"Long texts.\"\n"
         "    REVISION \"202601010000Z\"\n"
         "    DESCRIPTION \"" +
         LongText() +
         "\"\n"
         "    ::= { enterprises 32473 98 }\n"
         "kxLongText OBJECT-TYPE\n"
         "    SYNTAX Integer32\n"
         "    MAX-ACCESS read-only\n"
         "    STATUS current\n"
         "    DESCRIPTION \"" +
         LongText() +
         "\"\n"
         "    ::= { kxLongTextMIB 1 }\n"
         "END\n";
}

// Preferences a test sets; every value starts as a fresh installation has it.
class TTestPreferences : public IMibPreferences {
 public:
  int syntaxMode = 3;
  bool throughConvention = true;
  bool bitsLabels = true;
  bool opaqueFloats = true;
  bool extendedInfo = true;
  bool arborNumbers = false;
  bool displayHints = true;
  std::string decimalPoint = ".";
  int octetsMode = 1;
  int nonPrintableMode = 2;
  std::string marker = ".";
  bool autoLookup = true;
  bool notify = true;
  bool loadFirstOnly = true;
  bool loadPartly = true;
  TFloatStyle singleStyle = fsGeneral;
  int singlePrecision = 7, singleDigits = 2;

  int ResolveSyntaxMode() const override { return syntaxMode; }
  bool ResolveValueThroughTextualConvention() const override { return throughConvention; }
  bool ResolveBindingValue() const override { return bitsLabels; }
  bool FormatOpaqueResolveAsn1Contents() const override { return opaqueFloats; }
  bool LogValuePrintExtendedInfo() const override { return extendedInfo; }
  bool ArborShowNameWithLastOidNumber() const override { return arborNumbers; }
  bool ResolveValueThroughDisplayHint() const override { return displayHints; }
  std::string FormatDisplayHintDecimalPointChar() const override { return decimalPoint; }
  int ResolveOctetsMode() const override { return octetsMode; }
  int ResolveNonPrintableMode() const override { return nonPrintableMode; }
  std::string ResolveNonPrintableMarker() const override { return marker; }
  TFloatStyle FormatOpaqueSingleStyle() const override { return singleStyle; }
  int FormatOpaqueSinglePrecision() const override { return singlePrecision; }
  int FormatOpaqueSingleDigits() const override { return singleDigits; }
  bool LogAutoMibLookup() const override { return autoLookup; }
  bool LogAutoMibLookupNotify() const override { return notify; }
  void SetLogAutoMibLookupNotify(bool on) override { notify = on; }
  bool LogAutoMibLookupLoadFirstOnly() const override { return loadFirstOnly; }
  bool LogAutoMibLookupLoadPartlyResolved() const override { return loadPartly; }
};

// The main window as the helpers see it: a log of what they wrote (role
// marks around module names) and the module lists of the database.
class TTestMainWindow : public IMibMainWindow {
 public:
  std::string log;
  int refreshes = 0;
  TUnloadedMibResolving *resolver = nullptr;
  TInetAddressTypeData *inetTable = nullptr;

  void MyCWrite2(const std::string &text, TResultsRole role) override {
    log += role == TResultsRole::Module ? "<" + text + ">" : text;
  }
  void MyCWriteLn2(const std::string &text, TResultsRole role) override {
    MyCWrite2(text, role);
    log += "\n";
  }
  TUnloadedMibResolving *UMibRes() override { return resolver; }
  TInetAddressTypeData *InetAddressTypeData() override { return inetTable; }

 protected:
  void RefreshModuleLists() override {
    ++refreshes;
    IMibMainWindow::RefreshModuleLists();
  }
};

// The compiled corpus, the engine and the installed services of the program.
class TMibEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    env_ = std::make_unique<kxtest::TempEnvironment>();
    smiUINT32 major, minor, level, translate, retransmit;
    ASSERT_EQ(SnmpStartup(&major, &minor, &level, &translate, &retransmit), SNMPAPI_SUCCESS);
    ASSERT_TRUE(QuillInit());
    InitGlobalParameters();
    const std::string anvil = (kxtest::BinaryDir() / "anvil").string();
    ASSERT_TRUE(fs::exists(anvil));
    corpusPresent_ = !kxtest::MibCorpusFolders().empty();
    kxtest::CopyMibCorpus(env_->Path("src"));
    fs::copy_file(FixtureSource(), env_->Path("src") / FixtureSource().filename(),
                  fs::copy_options::overwrite_existing);
    std::ofstream(env_->Path("src") / "KX-LONG-TEXT-MIB.txt") << LongTextModule();
    anvilOutput_ = kxtest::CompileWithAnvil(anvil, env_->Path("src"), env_->Path("out"));
  }
  void TearDown() override {
    VltUnloadAllModules();
    SnmpCleanup();
    env_.reset();
  }
  static bool CorpusPresent() { return corpusPresent_; }
  static fs::path Path(const std::string &relative) { return env_->Path(relative); }
  static const std::string &AnvilOutput() { return anvilOutput_; }

 private:
  static inline std::unique_ptr<kxtest::TempEnvironment> env_;
  static inline bool corpusPresent_ = false;
  static inline std::string anvilOutput_;
};

// The environment of every program that includes this header: set up once.
inline ::testing::Environment *const kMibEnvironment =
    ::testing::AddGlobalTestEnvironment(new TMibEnvironment);

// The engine has no count of starts: the first SnmpCleanup of any user (a
// test that runs the whole program and shuts it down) stops it for the
// process. Every test starts with it running, as the environment left it.
class TEngineKeeper : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo &) override {
    smiUINT32 major, minor, level, translate, retransmit;
    (void)SnmpStartup(&major, &minor, &level, &translate, &retransmit);
  }
};
inline const bool kEngineKept =
    (::testing::UnitTest::GetInstance()->listeners().Append(new TEngineKeeper), true);

// Fails in CI, skips elsewhere, when the MIB corpus is not installed.
#define MIBTEST_REQUIRE_CORPUS()                                                          \
  do {                                                                                    \
    if (!::mibtest::TMibEnvironment::CorpusPresent()) {                                   \
      if (getenv("CI") && std::string(getenv("CI")) == "true") FAIL() << "no MIB corpus"; \
      GTEST_SKIP() << "the MIB corpus (erlang-snmp, snmp-mibs) is not installed";         \
    }                                                                                     \
  } while (0)

// Loads exactly these modules (after unloading all).
inline void LoadOnly(const std::vector<std::string> &modules) {
  VltUnloadAllModules();
  for (const std::string &m : modules) ASSERT_TRUE(VltLoadModule(m.c_str())) << m << " " << VltGetLastError();
}

// Every registered module, loaded.
inline void LoadAll() {
  VltUnloadAllModules();
  char name[256];
  if (!VltEnumRegisteredModule(0, name, sizeof name)) return;
  for (int i = 1; VltEnumRegisteredModule(i, name, sizeof name); ++i) (void)VltLoadModule(name);
}

// A test's preferences and main window, installed for its duration.
class MibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMibPreferences(&prefs);
    SetMibMainWindow(&mainWindow);
  }
  void TearDown() override {
    SetMibPreferences(nullptr);
    SetMibMainWindow(nullptr);
    SetMibResolvingUi(nullptr);
  }
  TTestPreferences prefs;
  TTestMainWindow mainWindow;
};

// An engine OID parsed from a dotted text, freed with the object.
class Oid {
 public:
  explicit Oid(const std::string &text) {
    if (SnmpStrToOid(text.c_str(), &oid_) != SNMPAPI_SUCCESS) oid_ = {0, nullptr};
  }
  explicit Oid(const std::vector<smiUINT32> &arcs) {
    arcs_ = arcs;
    oid_ = {static_cast<smiUINT32>(arcs_.size()), arcs_.empty() ? nullptr : arcs_.data()};
  }
  ~Oid() {
    if (arcs_.empty()) FreeOid(&oid_);
  }
  Oid(const Oid &) = delete;
  Oid &operator=(const Oid &) = delete;
  const smiOID &operator*() const { return oid_; }
  const smiOID *operator->() const { return &oid_; }

 private:
  smiOID oid_{0, nullptr};
  std::vector<smiUINT32> arcs_;
};

// Engine values that point into memory the object keeps.
class Value {
 public:
  static Value Int(int32_t n) {
    Value v(SNMP_SYNTAX_INT);
    v.value_.value.sNumber = n;
    return v;
  }
  static Value Unsigned(smiUINT32 syntax, uint32_t n) {
    Value v(syntax);
    v.value_.value.uNumber = n;
    return v;
  }
  static Value Counter64(uint64_t n) {
    Value v(SNMP_SYNTAX_CNTR64);
    v.value_.value.hNumber = {static_cast<smiUINT32>(n >> 32), static_cast<smiUINT32>(n)};
    return v;
  }
  static Value Octets(smiUINT32 syntax, std::vector<uint8_t> bytes) {
    Value v(syntax);
    v.bytes_ = std::move(bytes);
    v.value_.value.string = {static_cast<smiUINT32>(v.bytes_.size()),
                             v.bytes_.empty() ? nullptr : v.bytes_.data()};
    return v;
  }
  static Value Text(const std::string &text) {
    return Octets(SNMP_SYNTAX_OCTETS, std::vector<uint8_t>(text.begin(), text.end()));
  }
  static Value ObjectId(std::vector<smiUINT32> arcs) {
    Value v(SNMP_SYNTAX_OID);
    v.arcs_ = std::move(arcs);
    v.value_.value.oid = {static_cast<smiUINT32>(v.arcs_.size()), v.arcs_.empty() ? nullptr : v.arcs_.data()};
    return v;
  }
  static Value Of(smiUINT32 syntax) { return Value(syntax); }

  Value(Value &&other) noexcept
      : value_(other.value_), bytes_(std::move(other.bytes_)), arcs_(std::move(other.arcs_)) {
    if (IsOctetSyntax(value_.syntax)) value_.value.string.ptr = bytes_.empty() ? nullptr : bytes_.data();
    if (value_.syntax == SNMP_SYNTAX_OID) value_.value.oid.ptr = arcs_.empty() ? nullptr : arcs_.data();
  }
  const smiVALUE &operator*() const { return value_; }

 private:
  explicit Value(smiUINT32 syntax) { value_.syntax = syntax; }
  smiVALUE value_{};
  std::vector<uint8_t> bytes_;
  std::vector<smiUINT32> arcs_;
};

// One binding received from an agent, owned in engine memory.
struct TReceived {
  smiOID oid{0, nullptr};
  smiVALUE value{};
  TReceived() = default;
  TReceived(TReceived &&o) noexcept : oid(o.oid), value(o.value) {
    o.oid = {0, nullptr};
    o.value = {};
  }
  TReceived(const TReceived &) = delete;
  ~TReceived() { FreeOidAndValue(&oid, &value); }
};

// Walks the agent's subtree with GetNext (SNMPv2c, community public).
inline std::vector<TReceived> Walk(int port, const std::vector<smiUINT32> &root, size_t limit = 5000) {
  std::vector<TReceived> out;
  nettest::Manager manager(nettest::Notice::kThread);
  HSNMP_ENTITY self = manager.Entity("127.0.0.1", 0, SNMPAPI_UNTRANSLATED_V2);
  HSNMP_ENTITY agent = manager.Entity("127.0.0.1", static_cast<uint16_t>(port), SNMPAPI_UNTRANSLATED_V2);
  HSNMP_CONTEXT community = manager.Community("public");
  std::vector<smiUINT32> next = root;
  while (out.size() < limit) {
    if (manager.Send(self, agent, community, SNMP_PDU_GETNEXT, {next}) != SNMPAPI_SUCCESS) break;
    WPARAM w;
    LPARAM l;
    if (!manager.WaitNotice(&w, &l) || w != 0) break;
    HSNMP_ENTITY src = 0, dst = 0;
    HSNMP_CONTEXT ctx = 0;
    HSNMP_PDU pdu = 0;
    if (SnmpRecvMsg(manager.Session(), &src, &dst, &ctx, &pdu) != SNMPAPI_SUCCESS) break;
    HSNMP_VBL vbl = 0;
    smiINT type = 0, status = 0, index = 0;
    smiINT32 id = 0;
    SnmpGetPduData(pdu, &type, &id, &status, &index, &vbl);
    TReceived r;
    const bool got = status == 0 && SnmpGetVb(vbl, 1, &r.oid, &r.value) == SNMPAPI_SUCCESS;
    SnmpFreeVbl(vbl);
    SnmpFreePdu(pdu);
    SnmpFreeContext(ctx);
    SnmpFreeEntity(src);
    if (dst != self) SnmpFreeEntity(dst);
    if (!got || r.value.syntax == SNMP_SYNTAX_ENDOFMIBVIEW || r.oid.len < root.size() ||
        !std::equal(root.begin(), root.end(), r.oid.ptr)) {
      break;
    }
    next.assign(r.oid.ptr, r.oid.ptr + r.oid.len);
    out.push_back(std::move(r));
  }
  SnmpFreeContext(community);
  SnmpFreeEntity(agent);
  SnmpFreeEntity(self);
  return out;
}

inline std::vector<smiUINT32> Arcs(const std::string &dotted) {
  std::vector<smiUINT32> arcs;
  size_t pos = dotted[0] == '.' ? 1 : 0;
  while (pos < dotted.size()) {
    size_t end = dotted.find('.', pos);
    if (end == std::string::npos) end = dotted.size();
    arcs.push_back(static_cast<smiUINT32>(std::stoul(dotted.substr(pos, end - pos))));
    pos = end + 1;
  }
  return arcs;
}

}  // namespace mibtest
