// A small agent for the transport security model's tests: an engine
// session whose listening entity answers Gets of sysDescr.0 over TLS with
// the test certificates' server certificate.
#pragma once

#include <mutex>

#include "query_fixture.h"
#include "tls_certs.h"

namespace qtest {

inline constexpr char kSysDescr[] = "secure agent";

// A small agent: an engine session whose listening entity answers Gets of
// sysDescr.0 over TLS.
class SecureAgent {
 public:
  // domain 3 listens over TLS, 4 over DTLS.
  explicit SecureAgent(int port, smiUINT32 domain = 3) : session_(nettest::Notice::kCallback) {
    const auto &c = tlstest::Certificates();
    entity_ = session_.Entity("127.0.0.1", static_cast<uint16_t>(port), 3, domain);
    session_.listener = entity_;
    EXPECT_EQ(KxSnmpSetTlsData(entity_, domain, c.File("server.crt").c_str(), nullptr, 1,
                               c.File("server.key").c_str(), 1, c.File("ca.crt").c_str(), 1, nullptr),
              SNMPAPI_SUCCESS);
    session_.onCallback = [this](WPARAM w, LPARAM) {
      if (w == 0) Serve();
    };
  }
  ~SecureAgent() {
    SnmpListen(entity_, SNMPAPI_OFF);
    session_.onCallback = nullptr;
  }
  bool Listen() { return SnmpListen(entity_, SNMPAPI_ON) == SNMPAPI_SUCCESS; }

 private:
  void Serve() {
    std::lock_guard<std::mutex> g(lock_);
    HSNMP_SESSION s = session_.Session();
    HSNMP_ENTITY src = 0, dst = 0;
    HSNMP_CONTEXT ctx = 0;
    HSNMP_PDU pdu = 0;
    if (SnmpRecvMsg(s, &src, &dst, &ctx, &pdu) != SNMPAPI_SUCCESS) return;
    smiINT32 id = 0;
    HSNMP_VBL in = 0;
    SnmpGetPduData(pdu, nullptr, &id, nullptr, nullptr, &in);
    HSNMP_VBL out = SnmpCreateVbl(s, nullptr, nullptr);
    Oid sysDescr(".1.3.6.1.2.1.1.1.0");
    smiOID oid = sysDescr.Get();
    smiVALUE value{};
    value.syntax = SNMP_SYNTAX_OCTETS;
    value.value.string = {sizeof kSysDescr - 1, reinterpret_cast<smiLPBYTE>(const_cast<char *>(kSysDescr))};
    SnmpSetVb(out, 0, &oid, &value);
    HSNMP_PDU response = SnmpCreatePdu(s, SNMP_PDU_RESPONSE, id, 0, 0, out);
    SnmpSendMsg(s, dst, src, ctx, response);
    SnmpFreePdu(response);
    SnmpFreeVbl(out);
    SnmpFreePdu(pdu);
    SnmpFreeContext(ctx);
    SnmpFreeEntity(src);
  }

  nettest::Manager session_;
  HSNMP_ENTITY entity_ = 0;
  std::mutex lock_;
};

}  // namespace qtest
