// The binary archive: memory-file growth, primitive forms, bounds checks and
// the object forms of entities, contexts, PDUs and lists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/object_clone.h"
#include "core/snmp_context.h"
#include "core/snmp_entity.h"
#include "core/snmp_pdu.h"
#include "core/snmp_vbl.h"
#include "session/snmp_session.h"
#include "traps/kx_archive.h"

using namespace conduit;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Written(const CKxFile &file) {
  return Bytes(file.WrittenData(), file.WrittenData() + file.Size());
}

// A reading file over a copy of the bytes with their length prefix.
struct ReadFile {
  explicit ReadFile(const Bytes &payload, uint32_t claimed = UINT32_MAX) {
    uint32_t length = claimed == UINT32_MAX ? static_cast<uint32_t>(payload.size()) : claimed;
    buffer = static_cast<uint8_t *>(std::malloc(payload.size() + 4));
    for (int i = 0; i < 4; ++i) buffer[i] = static_cast<uint8_t>(length >> (8 * i));
    if (!payload.empty()) std::memcpy(buffer + 4, payload.data(), payload.size());
    file = std::make_unique<CKxFile>(buffer, payload.size() + 4, true);
  }
  uint8_t *buffer;
  std::unique_ptr<CKxFile> file;
};

std::string OutOfBoundsText(const std::function<void()> &read) {
  try {
    read();
  } catch (const CKXException &error) {
    return error.Text();
  }
  return "no exception";
}

}  // namespace

TEST(Archive, FileGrowsInSteps) {
  CKxFile file;
  CKxArchive archive(&file, CKxArchive::kStore);
  archive.WriteByte(1);
  EXPECT_EQ(file.Allocated(), 512u);
  CKxFile big;
  std::vector<uint8_t> frame(512, 7);
  big.Write(frame.data(), frame.size());
  EXPECT_EQ(big.Allocated(), 1024u);
  EXPECT_EQ(big.Size(), 512u);
}

TEST(Archive, PrimitiveForms) {
  CKxFile file;
  CKxArchive archive(&file, CKxArchive::kStore);
  smiUINT32 arcs[] = {1, 3};
  smiVALUE counter{};
  counter.syntax = SNMP_SYNTAX_CNTR64;
  counter.value.hNumber = smiCNTR64{1, 2};
  smiVALUE null{};
  null.syntax = SNMP_SYNTAX_NULL;
  archive.WriteUInt32(0x01020304).WriteText("").WriteOctets(smiOCTETS{0, nullptr}).WriteOid(smiOID{2, arcs});
  archive.WriteValue(counter).WriteValue(null);
  Bytes expected{4, 3, 2,  1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 3, 0,
                 0, 0, 70, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0, 0};
  EXPECT_EQ(Written(file), expected);

  ReadFile input(expected);
  CKxArchive reader(input.file.get(), CKxArchive::kLoad);
  EXPECT_EQ(reader.ReadUInt32(), 0x01020304u);
  char text[4];
  reader.ReadText(text, sizeof text);
  EXPECT_STREQ(text, "");
  smiOCTETS octets{};
  reader.ReadOctets(&octets);
  EXPECT_EQ(octets.len, 0u);
  smiOID oid{};
  reader.ReadOid(&oid);
  ASSERT_EQ(oid.len, 2u);
  EXPECT_EQ(oid.ptr[1], 3u);
  smiVALUE value{};
  reader.ReadValue(&value);
  EXPECT_EQ(value.value.hNumber.hipart, 1u);
  EXPECT_EQ(value.value.hNumber.lopart, 2u);
  reader.ReadValue(&value);
  EXPECT_EQ(value.syntax, static_cast<smiUINT32>(SNMP_SYNTAX_NULL));
  EXPECT_EQ(input.file->Remaining(), 0u);
}

TEST(Archive, ReadsPastTheEndThrow) {
  ReadFile three({1, 2, 3});
  CKxArchive reader(three.file.get(), CKxArchive::kLoad);
  EXPECT_EQ(OutOfBoundsText([&] { (void)reader.ReadUInt32(); }), "Out of bounds");

  ReadFile octets({9, 0, 0, 0, 1, 2});
  CKxArchive octetsReader(octets.file.get(), CKxArchive::kLoad);
  smiOCTETS out{};
  EXPECT_EQ(OutOfBoundsText([&] { octetsReader.ReadOctets(&out); }), "Out of bounds");

  ReadFile oid({0xFF, 0xFF, 0xFF, 0x3F, 1, 0, 0, 0});
  CKxArchive oidReader(oid.file.get(), CKxArchive::kLoad);
  smiOID outOid{};
  EXPECT_EQ(OutOfBoundsText([&] { oidReader.ReadOid(&outOid); }), "Out of bounds");

  ReadFile text({'a', 'b'});
  CKxArchive textReader(text.file.get(), CKxArchive::kLoad);
  char buffer[8];
  EXPECT_EQ(OutOfBoundsText([&] { textReader.ReadText(buffer, sizeof buffer); }), "Out of bounds");

  ReadFile tooLong({'a', 'b', 'c', 0});
  CKxArchive tooLongReader(tooLong.file.get(), CKxArchive::kLoad);
  EXPECT_EQ(OutOfBoundsText([&] { tooLongReader.ReadText(buffer, 3); }), "Out of bounds");

  // A length prefix that claims more than the buffer holds leaves nothing to read.
  ReadFile lying({1, 2, 3, 4}, 4000);
  CKxArchive lyingReader(lying.file.get(), CKxArchive::kLoad);
  EXPECT_EQ(lying.file->Remaining(), 0u);
  EXPECT_EQ(OutOfBoundsText([&] { (void)lyingReader.ReadByte(); }), "Out of bounds");
}

namespace {

class Packet : public CKxSerializable {
 public:
  Packet() : CKxSerializable(3) {}
  void Serialize(CKxArchive &archive) override {
    if (archive.IsStoring()) {
      archive.WriteUInt32(0x5468BFAC)
          .WriteUInt32(0)
          .WriteByte(kind)
          .WriteUInt32(version)
          .WriteText(text.c_str());
    } else {
      (void)archive.ReadUInt32();
      (void)archive.ReadUInt32();
      kind = archive.ReadByte();
      version = archive.ReadUInt32();
      char buffer[32];
      archive.ReadText(buffer, sizeof buffer);
      text = buffer;
    }
  }
  std::string text = "hello";
};

}  // namespace

TEST(Archive, SafeEntryPoints) {
  CKxFile file;
  CKxArchive archive(&file, CKxArchive::kStore);
  Packet packet;
  ASSERT_TRUE(StoreSafely(packet, archive));
  uint32_t length = 0;
  std::memcpy(&length, file.WrittenData() + 4, 4);
  EXPECT_EQ(length, file.Size() - 8);

  Bytes payload = Written(file);
  ReadFile input(payload);
  CKxArchive reader(input.file.get(), CKxArchive::kLoad);
  Packet loaded;
  loaded.text.clear();
  ASSERT_TRUE(LoadSafely(loaded, reader));
  EXPECT_EQ(loaded.text, "hello");
  payload.pop_back();  // the text's NUL is gone
  ReadFile cut(payload);
  CKxArchive cutReader(cut.file.get(), CKxArchive::kLoad);
  EXPECT_FALSE(LoadSafely(loaded, cutReader));
}

TEST(Archive, PduAndListRoundTrip) {
  Ref<CSnmpSession> session = MakeRef<CSnmpSession>();
  Ref<CSnmpVbl> list = session->NewVbl();
  smiUINT32 arcs[] = {1, 3, 6, 1, 2, 1, 1, 5, 0};
  smiOID name{9, arcs};
  uint8_t bytes[] = {'r', 't', 'r'};
  smiVALUE text{};
  text.syntax = SNMP_SYNTAX_OCTETS;
  text.value.string = smiOCTETS{3, bytes};
  int32_t code = 0;
  ASSERT_TRUE(list->SetEntry(0, &name, &text, &code));
  ASSERT_TRUE(list->SetEntry(0, &name, nullptr, &code));
  Ref<CSnmpPdu> pdu = session->NewPdu();
  ASSERT_TRUE(pdu->Init(SNMP_PDU_GETBULK, 77, 1, 20, list.get(), &code));
  uint8_t agent[] = {10, 0, 0, 9};
  pdu->SetAgentAddress(agent);
  pdu->SetTranslatedMark(1);

  CKxFile file;
  CKxArchive archive(&file, CKxArchive::kStore);
  archive.WritePdu(pdu.get());
  ReadFile input(Written(file));
  CKxArchive reader(input.file.get(), CKxArchive::kLoad);
  Ref<CSnmpPdu> copy = session->NewPdu();
  Ref<CSnmpVbl> copyList = session->NewVbl();
  reader.ReadPdu(copy.get(), copyList.get());
  EXPECT_EQ(copy->Type(), static_cast<uint32_t>(SNMP_PDU_GETBULK));
  EXPECT_EQ(copy->RequestId(), 77);
  EXPECT_EQ(copy->NonRepeaters(), 1);
  EXPECT_EQ(copy->MaxRepetitions(), 20);
  EXPECT_EQ(copy->TranslatedMark(), 1);
  EXPECT_EQ(std::memcmp(copy->AgentAddress(), agent, 4), 0);
  ASSERT_EQ(copyList->Count(), 2u);
  EXPECT_EQ(copyList->At(1)->Value().value.string.len, 3u);
  EXPECT_EQ(copyList->At(2)->Value().syntax, static_cast<smiUINT32>(SNMP_SYNTAX_NULL));
  EXPECT_EQ(input.file->Remaining(), 0u);
}

TEST(Archive, EntityAndContextForms) {
  ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  HSNMP_SESSION session = SnmpOpenEx(SNMPAPI_NOTIFY_THREAD | SNMPAPI_OPEN_NONE, 1, 0x400);
  ASSERT_NE(session, 0u);
  ASSERT_EQ(SnmpSetTranslateMode(2), SNMPAPI_SUCCESS);
  HSNMP_ENTITY entity = SnmpStrToEntity(session, "10.1.2.3");
  ASSERT_EQ(SnmpSetTranslateMode(1), SNMPAPI_SUCCESS);
  SnmpSetPort(entity, 1162);
  std::string user = "bob", key = "k3y", community = "ctx";
  smiOCTETS userOctets{3, reinterpret_cast<smiLPBYTE>(user.data())};
  smiOCTETS keyOctets{3, reinterpret_cast<smiLPBYTE>(key.data())};
  smiOCTETS nameOctets{3, reinterpret_cast<smiLPBYTE>(community.data())};
  smiOCTETS empty{0, nullptr};
  HSNMP_CONTEXT context = SnmpStrToContext(session, &nameOctets);
  ASSERT_EQ(SnmpSetContextParameters(context, &nameOctets, &empty, &userOctets, &empty, 3, 3, 3, 3, 2,
                                     &keyOctets, 3, &keyOctets),
            SNMPAPI_SUCCESS);

  CKxFile file;
  CKxArchive archive(&file, CKxArchive::kStore);
  CloneEntityIntoSession(archive, &entity, session);
  uint32_t version = 3;
  StoreOrCloneContext(archive, &context, &version, session, nullptr, nullptr);
  uint32_t v2 = 2;
  StoreOrCloneContext(archive, &context, &v2, session, nullptr, nullptr);
  size_t v2Form = 4 + 3 + 4;

  ReadFile input(Written(file));
  CKxArchive reader(input.file.get(), CKxArchive::kLoad);
  HSNMP_ENTITY clone = 0;
  CloneEntityIntoSession(reader, &clone, session);
  smiUINT32 port = 0, cloneVersion = 0, mode = 0;
  SnmpGetPort(clone, &port);
  SnmpGetProtocolVersion(clone, &cloneVersion);
  SnmpGetTranslateMode(&mode);
  EXPECT_EQ(port, 1162u);
  EXPECT_EQ(cloneVersion, 2u);
  EXPECT_EQ(mode, 1u);
  HSNMP_CONTEXT cloned = 0;
  uint32_t readVersion = 0;
  std::string engine = "\x80\x01";
  smiOCTETS engineOctets{2, reinterpret_cast<smiLPBYTE>(engine.data())};
  StoreOrCloneContext(reader, &cloned, &readVersion, session, &engineOctets, &engineOctets);
  EXPECT_EQ(readVersion, 3u);
  smiOCTETS securityName{}, contextEngineId{}, authKey{};
  smiUINT32 auth = 0;
  ASSERT_EQ(SnmpGetContextParameters(cloned, nullptr, &contextEngineId, &securityName, nullptr, nullptr,
                                     nullptr, nullptr, nullptr, &auth, &authKey, nullptr, nullptr),
            SNMPAPI_SUCCESS);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(securityName.ptr), securityName.len), "bob");
  EXPECT_EQ(contextEngineId.len, 2u);
  EXPECT_EQ(authKey.len, 3u);
  EXPECT_EQ(auth, 2u);
  for (smiOCTETS *octets : {&securityName, &contextEngineId, &authKey})
    SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, octets);
  EXPECT_EQ(input.file->Remaining(), v2Form);
  SnmpClose(session);
  SnmpCleanup();
}
