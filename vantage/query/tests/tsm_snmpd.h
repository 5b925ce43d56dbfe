// net-snmp's agent serving the transport security model over DTLS on
// loopback with the test certificates (client certificate "client" as the
// security name, authPriv), and net-snmp's snmpget run against it with the
// same certificate store and OpenSSL settings.
#pragma once

#include <sys/stat.h>

#include <cctype>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "query_fixture.h"
#include "tls_certs.h"

// Construction builds a complete agent folder (certificate store, openssl.cnf, snmpd.conf) and
// launches the daemon on it; Get runs the command-line client against that same folder, and
// destruction stops the daemon. Both programs receive the two variables from Environment(), which
// is how they come to share one store and one OpenSSL setup. A failed launch is only recorded, so
// Started() is to be checked before Get. The folder must outlive the object.
extern char **environ;

namespace qtest {

class TsmSnmpd {
 public:
  // Writes the agent's folder below dir and starts snmpd on a free port.
  explicit TsmSnmpd(const std::filesystem::path &dir) : dir_(dir), port_(kxtest::FreeLoopbackPort()) {
    namespace fs = std::filesystem;
    const auto &c = tlstest::Certificates();
    fs::create_directories(dir_ / "tls" / "certs");
    fs::create_directories(dir_ / "tls" / "private");
    fs::create_directories(dir_ / "tls" / "ca-certs");
    // net-snmp looks certificates up by file name without the extension, so these names are what
    // "localCert server" and "localCert=client" refer to. copy_file throws when the target exists,
    // so each instance needs a fresh dir.
    fs::copy_file(c.Path("server.crt"), dir_ / "tls/certs/server.crt");
    fs::copy_file(c.Path("client.crt"), dir_ / "tls/certs/client.crt");
    fs::copy_file(c.Path("server.key"), dir_ / "tls/private/server.key");
    fs::copy_file(c.Path("client.key"), dir_ / "tls/private/client.key");
    fs::copy_file(c.Path("ca.crt"), dir_ / "tls/ca-certs/ca.crt");
    ::chmod((dir_ / "tls/private/server.key").c_str(), 0600);
    ::chmod((dir_ / "tls/private/client.key").c_str(), 0600);
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before snmpd starts; the same holds for snmpd.conf.
    std::ofstream(dir_ / "openssl.cnf")
        << "openssl_conf = c\n[c]\nssl_conf = s\n[s]\nsystem_default = d\n[d]\n"
           "MinProtocol = TLSv1\nCipherString = DEFAULT@SECLEVEL=0\n";
    // certSecName maps a certificate, named by its fingerprint, to a security name; --cn takes the
    // common name, which has to come out as the "client" that rouser admits.
    std::ofstream(dir_ / "snmpd.conf")
        << "agentAddress dtlsudp:127.0.0.1:" << port_ << "\n[snmp] localCert server\n[snmp] trustCert ca\n"
        << "certSecName 9 " << Sha256("client") << " --cn\n"
        << "certSecName 10 " << Sha256("ca") << " --cn\n"
        << "rouser -s tsm client authpriv\n";
    kx::ProcessOptions options;
    for (char **e = environ; *e; ++e) options.environment.emplace_back(*e);
    for (const std::string &e : Environment()) options.environment.push_back(e);
    options.pipeStdout = options.pipeStderr = true;
    // -f keeps snmpd in the foreground, so the started process is the daemon itself and the
    // destructor's signals reach it. -C with -c limits the configuration to the file written
    // above.
    started_ = snmpd_.Start(kxtest::FindTool("snmpd"),
                            {"-f", "-I", "-smux", "-Lf", (dir_ / "snmpd.log").string(), "-C", "-c",
                             (dir_ / "snmpd.conf").string(), "-p", (dir_ / "snmpd.pid").string(),
                             "--persistentDir=" + (dir_ / "persist").string()},
                            options);
  }
  ~TsmSnmpd() {
    if (!started_) return;
    snmpd_.Kill(SIGTERM);
    // Teardown can block for up to ten seconds: five after SIGTERM and five more after SIGKILL.
    if (!snmpd_.Wait(5000)) {
      snmpd_.Kill(SIGKILL);
      (void)snmpd_.Wait(5000);
    }
  }
  TsmSnmpd(const TsmSnmpd &) = delete;
  TsmSnmpd &operator=(const TsmSnmpd &) = delete;

  [[nodiscard]] bool Started() const { return started_; }
  [[nodiscard]] int Port() const { return port_; }

  // net-snmp's own Get over DTLS with the client certificate; its output parsed.
  [[nodiscard]] Bindings Get(const std::string &oid) const {
    // Running through env sets the variables for this one command and leaves the test process's
    // own environment alone.
    std::vector<std::string> argv = {"env"};
    for (const std::string &e : Environment()) argv.push_back(e);
    for (const char *a : {"snmpget", "-On", "-Ox", "-Ot", "-Oe", "-r", "1", "-t", "3", "-v3", "-T",
                          "localCert=client", "-T", "peerCert=server", "-T", "trustCert=ca"})
      argv.emplace_back(a);
    argv.push_back("dtlsudp:127.0.0.1:" + std::to_string(port_));
    argv.push_back(oid);
    return NetSnmp(argv);
  }

 private:
  [[nodiscard]] std::vector<std::string> Environment() const {
    return {"OPENSSL_CONF=" + (dir_ / "openssl.cnf").string(), "SNMPCONFPATH=" + dir_.string()};
  }
  static std::string Sha256(const std::string &name) {
    std::string out;
    kxtest::RunCommand({"openssl", "x509", "-in", tlstest::Certificates().File(name + ".crt"), "-noout",
                        "-fingerprint", "-sha256"},
                       20000, &out);
    std::string fp;
    // Scanning starts behind '=' because the label before it contains hex digits too; "=AB:0C"
    // gives "ab0c".
    for (size_t i = out.find('=') + 1; i < out.size(); ++i)
      if (std::isxdigit(static_cast<unsigned char>(out[i])))
        fp.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(out[i]))));
    return fp;
  }

  std::filesystem::path dir_;
  int port_;
  kx::Process snmpd_;
  bool started_ = false;
};

}  // namespace qtest
