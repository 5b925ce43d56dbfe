// TLS and DTLS contexts and connections: settings, peer judgement by
// authority and fingerprint, the confirmation of unknown peers, the protocol
// floor, the DTLS cookie exchange, and handshakes with the openssl tool.
#include "transport/tls_context.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "tls_certs.h"
#include "transport/tls_connection.h"

namespace ks = korinex::kxwsock6;
using ks::TlsStep;

namespace {

// These steps form a macro because ASSERT_TRUE returns only from the function it stands in, so a
// helper function could not stop the test. It comes first in a test, since the paths from C() name
// usable files only once the set was made without error.
#define REQUIRE_CERTS()                                                       \
  do {                                                                        \
    KXTEST_REQUIRE_TOOL("openssl");                                           \
    ASSERT_TRUE(tlstest::Certificates().ok) << tlstest::Certificates().error; \
  } while (0)

// With the three standard streams as pipes, the openssl child neither reads the test runner's
// input nor mixes its text into the runner's output.
kx::ProcessOptions Quiet() {
  kx::ProcessOptions o;
  o.pipeStdin = o.pipeStdout = o.pipeStderr = true;
  return o;
}

const tlstest::CertSet &C() {
  return tlstest::Certificates();
}

// Settings that work as they stand: certificate and key come from the same name, and the formats
// keep their defaults. The trusted authority is "ca" whatever the name, so Local(kind, "stranger")
// presents a certificate that its own authorities would not vouch for.
ks::TlsSettings Local(uint32_t kind, const std::string &name, bool authorities = true) {
  ks::TlsSettings s;
  s.kind = kind;
  s.hasCertificate = true;
  s.certificate = C().File(name + ".crt");
  s.hasKey = true;
  s.key = C().File(name + ".key");
  if (authorities) {
    s.hasAuthorities = true;
    s.authorities = C().File("ca.crt");
  }
  return s;
}

// A manager's context that trusts the authority and has accepted the test
// agent's certificate: a chain alone does not make an agent known.
auto ManagerContext(uint32_t kind) {
  auto client = ks::CKXWTlsContext::Create(Local(kind, "client"));
  // A failed Create is handed on as null for the caller to assert. EXPECT is used here because
  // ASSERT needs a function that returns void.
  if (client) {
    EXPECT_TRUE(client->AddItem(tlstest::Sha1Fingerprint(C(), "server"), ks::kTlsItemFingerprint));
  }
  return client;
}

// Both sides begin as kWant, which counts as unsettled, so a side that has not moved yet cannot
// end the exchange early.
struct Pair {
  TlsStep client = TlsStep::kWant;
  TlsStep server = TlsStep::kWant;
};

// Moves records between two connections until both have settled.
Pair Pump(ks::TlsConnection &client, ks::TlsConnection &server) {
  Pair p;
  // The client has to move first: this call produces the hello that the first round carries to the
  // server.
  p.client = client.Handshake();
  // The bound turns a handshake that makes no progress into a kWant result that the caller's check
  // reports, instead of an endless loop.
  for (int i = 0; i < 20; ++i) {
    auto out = client.TakeOutput();
    server.Feed(out.data(), out.size());
    p.server = server.Handshake();
    auto back = server.TakeOutput();
    client.Feed(back.data(), back.size());
    p.client = client.Handshake();
    // Settled steps are not enough to stop, as the client may still hold records such as a last
    // alert; another round delivers them. The server needs no such check, because its output was
    // fed to the client within the same round.
    if (p.client != TlsStep::kWant && p.server != TlsStep::kWant && !client.HasOutput()) break;
  }
  return p;
}

TEST(TlsContext, LocalCertificateWithoutKeyIsNotCreated) {
  REQUIRE_CERTS();
  auto s = Local(ks::kProtoTls, "client");
  // The path in key stays set, so this shows that a cleared hasKey counts as no key.
  s.hasKey = false;
  EXPECT_FALSE(ks::CKXWTlsContext::Create(s));
  s.hasKey = true;
  // The server's key is made by the same commands as the client's and is well formed, so the
  // mismatch with the certificate is what must fail.
  s.key = C().File("server.key");  // a key that does not belong to it
  EXPECT_FALSE(ks::CKXWTlsContext::Create(s));
}

// A key file locked with a password opens with that password only; without
// one the context is not made (and nothing asks for a pass phrase).
TEST(TlsContext, ALockedKeyFileNeedsItsPassword) {
  REQUIRE_CERTS();
  auto s = Local(ks::kProtoTls, "client");
  s.key = C().File("client-locked.key");
  for (const char *password : {"", "wrong"}) {
    s.password = password;
    EXPECT_FALSE(ks::CKXWTlsContext::Create(s)) << password;
  }
  // The settings are otherwise those refused above, so the password alone makes the difference. It
  // has to equal the one Certificates() gives to pkcs8 when it writes the locked file.
  s.password = "locked-key";
  EXPECT_TRUE(ks::CKXWTlsContext::Create(s));
}

// The cases start from settings that Local makes usable and change the part under test, so a false
// result points at that part. The exception is the bare case, which starts from nothing.
TEST(TlsContext, SettingsTable) {
  REQUIRE_CERTS();
  struct Case {
    const char *what;
    ks::TlsSettings settings;
    bool made;
  };
  // Only the certificate changes to DER; the key remains a PEM file, so the two formats have to be
  // handled independently.
  auto der = Local(ks::kProtoTls, "client");
  der.certificate = C().File("client.der");
  der.certificateFormat = ks::kTlsDerFile;
  auto text = Local(ks::kProtoDtls, "client");
  text.certificate = C().Text("client.crt");
  text.certificateFormat = ks::kTlsPemText;
  text.key = C().Text("client.key");
  text.keyFormat = ks::kTlsPemText;
  // Two certificates one after the other in a single text must be taken as a list of authorities.
  text.authorities = C().Text("ca.crt") + C().Text("otherca.crt");
  text.authoritiesKind = ks::kTlsAuthoritiesText;
  auto folder = Local(ks::kProtoTls, "client");
  // This is the whole certificate folder, where ca.crt lies among keys, signing requests and DER
  // files; their presence must not make the creation fail.
  folder.authorities = C().dir.string();
  folder.authoritiesKind = ks::kTlsAuthoritiesFolder;
  auto emptyText = Local(ks::kProtoTls, "client");
  // Text that holds no certificate has to be an error. Otherwise a mistyped setting would give a
  // context whose configured authorities are silently empty.
  emptyText.authorities = "no certificate here";
  emptyText.authoritiesKind = ks::kTlsAuthoritiesText;
  auto missing = Local(ks::kProtoTls, "client");
  missing.authorities = C().File("nothing.crt");
  auto badKind = Local(ks::kProtoUdp, "client");
  auto seed = Local(ks::kProtoTls, "client");
  seed.seedFile = C().File("no-seed-file");
  // A context without certificate, key or authorities is still valid.
  ks::TlsSettings bare;
  const Case cases[] = {
      {"PEM files", Local(ks::kProtoTls, "client"), true},
      {"DER certificate", der, true},
      {"PEM texts", text, true},
      {"authorities folder", folder, true},
      {"authorities text without certificates", emptyText, false},
      {"missing authorities file", missing, false},
      {"not a secure protocol", badKind, false},
      {"unreadable seed file", seed, false},
      {"nothing configured", bare, true},
  };
  for (const auto &c : cases) EXPECT_EQ(bool(ks::CKXWTlsContext::Create(c.settings)), c.made) << c.what;
}

TEST(TlsContext, CertificateTexts) {
  REQUIRE_CERTS();
  auto client = ManagerContext(ks::kProtoTls);
  // The server gets no fingerprint of the client, yet it must reach kReady below: on the accepting
  // side a chain to the configured authority is enough, unlike on the client's side, where
  // ManagerContext has to add one.
  auto server = ks::CKXWTlsContext::Create(Local(ks::kProtoTls, "server"));
  ASSERT_TRUE(client && server);
  auto c = ks::TlsConnection::Make(client, false);
  auto s = ks::TlsConnection::Make(server, true);
  Pair p = Pump(*c, *s);
  ASSERT_EQ(p.client, TlsStep::kReady);
  ASSERT_EQ(p.server, TlsStep::kReady);
  // An ECDSA-signed certificate is fingerprinted with SHA-1.
  const auto &info = c->PeerInfo();
  EXPECT_EQ(info.algorithm, "sha1");
  EXPECT_EQ(info.fingerprint, tlstest::Sha1Fingerprint(C(), "server"));
  EXPECT_EQ(info.issuer, "/CN=ca");
  EXPECT_FALSE(info.validFrom.empty());
  // OpenSSL prints certificate times with a closing GMT, so finding it shows that a formatted date
  // arrived and not just some text.
  EXPECT_NE(info.validTo.find("GMT"), std::string::npos);
  EXPECT_EQ(s->PeerCommonName(), "client");
  EXPECT_EQ(c->PeerCommonName(), "server");
  // Data both ways.
  const std::string hello = "hello over tls";
  // Write puts the encrypted record into the connection's output and sends nothing itself; the
  // test carries it to the other side by hand.
  ASSERT_TRUE(c->Write(reinterpret_cast<const uint8_t *>(hello.data()), hello.size()));
  auto rec = c->TakeOutput();
  s->Feed(rec.data(), rec.size());
  std::vector<uint8_t> plain;
  EXPECT_EQ(s->Read(plain), TlsStep::kReady);
  EXPECT_EQ(std::string(plain.begin(), plain.end()), hello);
}

// How the client judges the server by the trust configured on its side.
TEST(TlsContext, PeerJudgementTable) {
  REQUIRE_CERTS();
  struct Case {
    const char *what;
    const char *serverName;
    bool authorities;
    std::string fingerprint;  // accepted on the client's side, "" none
    TlsStep client;
  };
  std::string serverFp = tlstest::Sha1Fingerprint(C(), "server");
  // Sha1Fingerprint gives upper-case digits, so this copy checks that the comparison ignores case.
  std::string lower = serverFp;
  for (char &ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // An accepted fingerprint decides first: a match passes even for a foreign authority, and a
  // mismatch refuses even when the chain verifies. Without one, a failed chain to configured
  // authorities is refused, and what remains is held for confirmation. Thus "stranger" with
  // authorities gives kRefused without a fingerprint and kReady with its own. Expiry refuses in
  // either case.
  const Case cases[] = {
      {"chain to the configured authority, fingerprint accepted", "server", true, serverFp, TlsStep::kReady},
      {"chain to the configured authority alone: confirmation", "server", true, "", TlsStep::kConfirm},
      {"certificate from another authority", "stranger", true, "", TlsStep::kRefused},
      {"accepted fingerprint given in lower case", "server", false, lower, TlsStep::kReady},
      {"fingerprint of a self-chosen peer, another authority", "stranger", true,
       tlstest::Sha1Fingerprint(C(), "stranger"), TlsStep::kReady},
      {"fingerprint mismatch", "stranger", false, serverFp, TlsStep::kRefused},
      {"fingerprint mismatch though the chain verifies", "server", true,
       tlstest::Sha1Fingerprint(C(), "stranger"), TlsStep::kRefused},
      {"no trust: confirmation", "server", false, "", TlsStep::kConfirm},
      // An accepted fingerprint does not make an expired certificate good,
      // with or without the authority that issued it.
      {"expired, fingerprint accepted, chain to the authority", "expired", true,
       tlstest::Sha1Fingerprint(C(), "expired"), TlsStep::kRefused},
      {"expired, fingerprint accepted, no authority", "expired", false,
       tlstest::Sha1Fingerprint(C(), "expired"), TlsStep::kRefused},
  };
  // The map takes its value type from what Create returns. One context per server name serves the
  // whole table, since the cases vary only the client's trust.
  std::map<std::string, decltype(ks::CKXWTlsContext::Create(ks::TlsSettings{}))> servers;
  for (const char *name : {"server", "stranger", "expired"}) {
    auto server = ks::CKXWTlsContext::Create(Local(ks::kProtoTls, name, false));
    ASSERT_TRUE(server) << name;
    // The servers have no authorities and accept the client by its fingerprint, so their own
    // judgement does not disturb the client's result that the table checks.
    ASSERT_TRUE(server->AddItem(tlstest::Sha1Fingerprint(C(), "client"), ks::kTlsItemFingerprint));
    servers[name] = server;
  }
  for (const auto &c : cases) {
    auto clientSettings = Local(ks::kProtoTls, "client", c.authorities);
    // A fresh context for each case keeps a fingerprint added for one case from counting in the
    // next.
    auto client = ks::CKXWTlsContext::Create(clientSettings);
    ASSERT_TRUE(client) << c.what;
    if (!c.fingerprint.empty()) {
      ASSERT_TRUE(client->AddItem(c.fingerprint, ks::kTlsItemFingerprint));
    }
    auto cc = ks::TlsConnection::Make(client, false);
    auto sc = ks::TlsConnection::Make(servers.at(c.serverName), true);
    Pair p = Pump(*cc, *sc);
    EXPECT_EQ(p.client, c.client) << c.what;
    // A refused or unconfirmed peer never gets application data.
    if (c.client != TlsStep::kReady) {
      EXPECT_FALSE(cc->Write(reinterpret_cast<const uint8_t *>("x"), 1)) << c.what;
    }
    if (c.client == TlsStep::kRefused) {
      // The server cannot finish without the client's last handshake message, which a refusing
      // client does not send.
      EXPECT_NE(p.server, TlsStep::kReady) << c.what;
    }
    // The certificate's texts must be there even after a refusal, so that an application can show
    // whom it was talking to.
    EXPECT_FALSE(cc->PeerInfo().fingerprint.empty()) << c.what;
  }
}

TEST(TlsContext, ServerRefusesClientWithoutCertificateOrFromAnotherAuthority) {
  REQUIRE_CERTS();
  auto server = ks::CKXWTlsContext::Create(Local(ks::kProtoTls, "server"));
  // This client trusts the server's authority but has no certificate of its own to present.
  ks::TlsSettings bare;
  bare.hasAuthorities = true;
  bare.authorities = C().File("ca.crt");
  auto anonymous = ks::CKXWTlsContext::Create(bare);
  auto stranger = ks::CKXWTlsContext::Create(Local(ks::kProtoTls, "stranger"));
  ASSERT_TRUE(server && anonymous && stranger);
  for (auto *ctx : {&anonymous, &stranger}) {
    auto c = ks::TlsConnection::Make(*ctx, false);
    auto s = ks::TlsConnection::Make(server, true);
    Pair p = Pump(*c, *s);
    // Either ending is accepted, because a missing certificate and an unacceptable one may stop
    // the handshake at different points. The client's step is not checked: under TLS 1.3 a client
    // can finish before the server has judged its certificate.
    EXPECT_TRUE(p.server == TlsStep::kRefused || p.server == TlsStep::kFailed);
    std::vector<uint8_t> plain;
    EXPECT_NE(s->Read(plain), TlsStep::kReady);
  }
}

TEST(TlsContext, ProtocolsBelowTls12AreRefused) {
  REQUIRE_CERTS();
  auto server = ks::CKXWTlsContext::Create(Local(ks::kProtoTls, "server"));
  ASSERT_TRUE(server);
  // A client of OpenSSL's own that offers TLS 1.1 at most.
  SSL_CTX *old = SSL_CTX_new(TLS_client_method());
  ASSERT_NE(old, nullptr);
  // At higher security levels newer OpenSSL releases do not offer TLS 1.1, and then no hello would
  // be produced to feed to the server.
  SSL_CTX_set_security_level(old, 0);
  SSL_CTX_set_min_proto_version(old, TLS1_VERSION);
  SSL_CTX_set_max_proto_version(old, TLS1_1_VERSION);
  SSL *ssl = SSL_new(old);
  BIO *in = BIO_new(BIO_s_mem());
  BIO *out = BIO_new(BIO_s_mem());
  // The SSL object takes over both memory BIOs here, so SSL_free releases them and they are not
  // freed separately.
  SSL_set_bio(ssl, in, out);
  SSL_set_connect_state(ssl);
  (void)SSL_do_handshake(ssl);
  // The pending count sizes the buffer to the whole hello. As the server then sees a complete
  // message, kFailed below is its answer to the version and not to a cut-off record.
  std::vector<uint8_t> hello(BIO_ctrl_pending(out));
  ASSERT_FALSE(hello.empty());
  BIO_read(out, hello.data(), static_cast<int>(hello.size()));
  auto s = ks::TlsConnection::Make(server, true);
  s->Feed(hello.data(), hello.size());
  EXPECT_EQ(s->Handshake(), TlsStep::kFailed);
  SSL_free(ssl);
  SSL_CTX_free(old);
}

TEST(TlsContext, GarbageFailsTheHandshake) {
  REQUIRE_CERTS();
  auto server = ks::CKXWTlsContext::Create(Local(ks::kProtoTls, "server"));
  auto s = ks::TlsConnection::Make(server, true);
  // The first byte is a letter and no TLS record type, so the handshake must fail at once and not
  // wait for more input.
  const std::string junk = "GET / HTTP/1.0\r\n\r\nnot a tls record at all";
  s->Feed(reinterpret_cast<const uint8_t *>(junk.data()), junk.size());
  EXPECT_EQ(s->Handshake(), TlsStep::kFailed);
}

TEST(TlsContext, DtlsCookieExchangeBeforeAnyState) {
  REQUIRE_CERTS();
  auto client = ManagerContext(ks::kProtoDtls);
  auto server = ks::CKXWTlsContext::Create(Local(ks::kProtoDtls, "server"));
  ASSERT_TRUE(client && server);
  ks::DtlsCookieGate gate(server);
  ks::SockAddr source{};
  // Only family and port are filled in. The two addresses differ in the port alone, 40000 against
  // 40001, which is the smallest change the cookie has to notice.
  source.sin6_family = AF_INET;
  source.sin6_port = htons(40000);
  ks::SockAddr other = source;
  other.sin6_port = htons(40001);

  auto c = ks::TlsConnection::Make(client, false);
  ASSERT_EQ(c->Handshake(), TlsStep::kWant);
  auto hello = c->TakeOutput();
  std::vector<uint8_t> reply;
  // The first ClientHello only gets a cookie back; garbage gets nothing.
  EXPECT_FALSE(gate.Offer(source, hello.data(), hello.size(), &reply));
  ASSERT_FALSE(reply.empty());
  // The value 0x16 is the record type of a handshake message, so the junk looks right in its first
  // byte and wrong from the version field on.
  std::vector<uint8_t> junk(200, 0x16), none;
  EXPECT_FALSE(gate.Offer(source, junk.data(), junk.size(), &none));
  c->Feed(reply.data(), reply.size());
  ASSERT_EQ(c->Handshake(), TlsStep::kWant);
  auto hello2 = c->TakeOutput();
  // The cookie is bound to the source address.
  EXPECT_FALSE(gate.Offer(other, hello2.data(), hello2.size(), &none));
  // The same hello was just turned down for the other address; that attempt must not use up the
  // cookie for the rightful source.
  auto s = gate.Offer(source, hello2.data(), hello2.size(), &none);
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->IsServer());
  // The adopted connection finishes the handshake.
  Pair p;
  // The server moves first, since the connection returned by the gate already holds the second
  // hello and nothing has to be fed to it again.
  for (int i = 0; i < 20; ++i) {
    p.server = s->Handshake();
    auto out = s->TakeOutput();
    c->Feed(out.data(), out.size());
    p.client = c->Handshake();
    auto back = c->TakeOutput();
    s->Feed(back.data(), back.size());
    if (p.client == TlsStep::kReady && p.server == TlsStep::kReady) break;
  }
  EXPECT_EQ(p.client, TlsStep::kReady);
  EXPECT_EQ(p.server, TlsStep::kReady) << s->LastDetail() << " / " << c->LastDetail();
  EXPECT_EQ(c->Protocol(), "DTLSv1.2");
  EXPECT_EQ(s->PeerCommonName(), "client");
}

// Connects to 127.0.0.1:port and drives the connection over the socket.
TlsStep HandshakeOverSocket(ks::TlsConnection &conn, int port, int *sockOut) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // One limit of ten seconds covers both the connection attempts and the handshake.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The openssl process may not be listening yet, so a refused connection is tried again every 50
  // ms. Each try takes a new socket, because the state of one whose connect failed is not
  // reliable.
  while (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::close(fd);
      return TlsStep::kFailed;
    }
    ::close(fd);
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  *sockOut = fd;
  TlsStep step = conn.Handshake();
  while (step == TlsStep::kWant && std::chrono::steady_clock::now() < deadline) {
    // Pending output goes out before the wait; otherwise both sides could sit waiting for each
    // other.
    auto out = conn.TakeOutput();
    if (!out.empty() && ::send(fd, out.data(), out.size(), MSG_NOSIGNAL) < 0) return TlsStep::kFailed;
    // The short wait of 200 ms lets the loop look at the deadline again even when the peer stays
    // silent.
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 200) > 0) {
      uint8_t buf[4096];
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return TlsStep::kClosed;
      conn.Feed(buf, static_cast<size_t>(n));
    }
    step = conn.Handshake();
  }
  // The step that settles the handshake can leave records behind, such as the client's last
  // message or an alert, and the peer would not learn the outcome without them.
  auto out = conn.TakeOutput();
  if (!out.empty()) (void)::send(fd, out.data(), out.size(), MSG_NOSIGNAL);
  return step;
}

TEST(TlsContext, HandshakeWithOpensslServer) {
  REQUIRE_CERTS();
  int port = kxtest::FreeLoopbackPort();
  kx::Process server;
  // The option -Verify makes the server demand a client certificate, -rev sends each received line
  // back reversed, and -naccept 1 ends the server after one connection.
  ASSERT_TRUE(server.Start(kxtest::FindTool("openssl"),
                           {"s_server", "-accept", "127.0.0.1:" + std::to_string(port), "-cert",
                            C().File("server.crt"), "-key", C().File("server.key"), "-CAfile",
                            C().File("ca.crt"), "-Verify", "2", "-rev", "-naccept", "1", "-quiet"},
                           Quiet()));
  auto client = ManagerContext(ks::kProtoTls);
  ASSERT_TRUE(client);
  auto c = ks::TlsConnection::Make(client, false);
  int fd = -1;
  ASSERT_EQ(HandshakeOverSocket(*c, port, &fd), TlsStep::kReady);
  EXPECT_TRUE(c->Protocol() == "TLSv1.3" || c->Protocol() == "TLSv1.2") << c->Protocol();
  // The newline is needed because the server reverses line by line: "abc" and a newline come back
  // as "cba" and a newline, the four bytes awaited below.
  const std::string line = "abc\n";
  ASSERT_TRUE(c->Write(reinterpret_cast<const uint8_t *>(line.data()), line.size()));
  auto rec = c->TakeOutput();
  ASSERT_GT(::send(fd, rec.data(), rec.size(), MSG_NOSIGNAL), 0);
  std::vector<uint8_t> plain;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (plain.size() < 4 && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 200) <= 0) continue;
    uint8_t buf[4096];
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    // What arrives may be a session ticket or part of a record and give no plain text yet, so the
    // loop goes by the size of plain and not by the number of reads.
    c->Feed(buf, static_cast<size_t>(n));
    (void)c->Read(plain);
    auto more = c->TakeOutput();  // session tickets and the like need no answer
    (void)more;
  }
  EXPECT_EQ(std::string(plain.begin(), plain.end()), "cba\n");
  ::close(fd);
  server.Kill(SIGTERM);
  server.Wait(5000);
}

TEST(TlsContext, OpensslServerFromAnotherAuthorityIsRefused) {
  REQUIRE_CERTS();
  int port = kxtest::FreeLoopbackPort();
  kx::Process server;
  // This server is not told to ask for a client certificate, so a refusal can only come from the
  // client's judgement of the server.
  ASSERT_TRUE(
      server.Start(kxtest::FindTool("openssl"),
                   {"s_server", "-accept", "127.0.0.1:" + std::to_string(port), "-cert",
                    C().File("stranger.crt"), "-key", C().File("stranger.key"), "-naccept", "1", "-quiet"},
                   Quiet()));
  // No fingerprint is added: with authorities configured, a chain that does not lead to them must
  // end in kRefused, not in kConfirm.
  auto client = ks::CKXWTlsContext::Create(Local(ks::kProtoTls, "client"));
  auto c = ks::TlsConnection::Make(client, false);
  int fd = -1;
  EXPECT_EQ(HandshakeOverSocket(*c, port, &fd), TlsStep::kRefused);
  EXPECT_EQ(c->PeerInfo().issuer, "/CN=otherca");
  // The descriptor is still -1 when no connection came about within the deadline.
  if (fd >= 0) ::close(fd);
  server.Kill(SIGTERM);
  server.Wait(5000);
}

}  // namespace
