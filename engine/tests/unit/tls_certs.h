// Test certificates made with the openssl tool: an EC test authority with a
// server, a client and an expired certificate, and a second authority with a
// stranger; the client's key also in a file locked with a password.
#pragma once

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/peers.h"

namespace tlstest {

struct CertSet {
  std::filesystem::path dir;
  bool ok = false;
  std::string error;
  std::filesystem::path Path(const std::string &name) const { return dir / name; }
  std::string File(const std::string &name) const { return Path(name).string(); }
  std::string Text(const std::string &name) const {
    std::ifstream in(Path(name));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

inline bool Openssl(const std::vector<std::string> &args, std::string *error) {
  std::vector<std::string> argv{"openssl"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string out, err;
  int rc = kxtest::RunCommand(argv, 20000, &out, &err);
  if (rc != 0 && error) *error = "openssl " + args[0] + ": " + err;
  return rc == 0;
}

// Makes "<ca>.key/.crt" (self-signed) in dir.
inline bool MakeAuthority(const CertSet &s, const std::string &ca, std::string *error) {
  return Openssl({"ecparam", "-name", "prime256v1", "-genkey", "-noout", "-out", s.File(ca + ".key")},
                 error) &&
         Openssl({"req", "-new", "-x509", "-key", s.File(ca + ".key"), "-out", s.File(ca + ".crt"), "-days",
                  "30", "-subj", "/CN=" + ca},
                 error);
}

// Makes "<name>.key/.crt" signed by the authority, with the common name,
// valid for the days given (-1: it expired yesterday).
inline bool MakeLeaf(const CertSet &s, const std::string &ca, const std::string &name, std::string *error,
                     const std::string &days = "30") {
  return Openssl({"ecparam", "-name", "prime256v1", "-genkey", "-noout", "-out", s.File(name + ".key")},
                 error) &&
         Openssl({"req", "-new", "-key", s.File(name + ".key"), "-out", s.File(name + ".csr"), "-subj",
                  "/CN=" + name},
                 error) &&
         Openssl({"x509", "-req", "-in", s.File(name + ".csr"), "-CA", s.File(ca + ".crt"), "-CAkey",
                  s.File(ca + ".key"), "-CAcreateserial", "-out", s.File(name + ".crt"), "-days", days},
                 error) &&
         Openssl({"x509", "-in", s.File(name + ".crt"), "-outform", "DER", "-out", s.File(name + ".der")},
                 error);
}

// Removes the folder of the run's certificates when the process ends.
struct CertFolderCleanup {
  std::filesystem::path dir;
  ~CertFolderCleanup() {
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
};

// The certificates of the test run, made once.
inline const CertSet &Certificates() {
  static CertFolderCleanup cleanup;
  static CertSet set = [] {
    CertSet s;
    s.dir = std::filesystem::temp_directory_path() /
            ("kx-tls-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
    std::filesystem::create_directories(s.dir);
    s.ok = !kxtest::FindTool("openssl").empty() && MakeAuthority(s, "ca", &s.error) &&
           MakeLeaf(s, "ca", "server", &s.error) && MakeLeaf(s, "ca", "client", &s.error) &&
           MakeAuthority(s, "otherca", &s.error) && MakeLeaf(s, "otherca", "stranger", &s.error) &&
           MakeLeaf(s, "ca", "expired", &s.error, "-1") &&
           Openssl({"pkcs8", "-topk8", "-in", s.File("client.key"), "-out", s.File("client-locked.key"),
                    "-passout", "pass:locked-key"},
                   &s.error);
    return s;
  }();
  cleanup.dir = set.dir;
  return set;
}

// SHA-1 fingerprint as the engine writes it (upper-case hex, no colons).
inline std::string Sha1Fingerprint(const CertSet &s, const std::string &name) {
  std::string out, err;
  kxtest::RunCommand({"openssl", "x509", "-in", s.File(name + ".crt"), "-noout", "-fingerprint", "-sha1"},
                     20000, &out, &err);
  auto eq = out.find('=');
  std::string fp;
  for (size_t i = eq == std::string::npos ? 0 : eq + 1; i < out.size(); ++i)
    if (std::isxdigit(static_cast<unsigned char>(out[i]))) fp.push_back(out[i]);
  return fp;
}

}  // namespace tlstest
