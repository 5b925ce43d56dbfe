// The TLS public-key database: for each agent endpoint (address text and
// port), the fingerprint of the TLS or DTLS certificate the user accepted,
// so that later requests tell the engine which peer certificate to expect.
// One object per run, owned by the main window, kept in one XML file per
// user. Queries on the engine thread and the window thread use it at the
// same time, so every operation takes the object's lock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "common/KxString.h"
#include "common/RBTree.h"

class TTlsPublicKeysDatabase {
 public:
  TTlsPublicKeysDatabase();
  ~TTlsPublicKeysDatabase();
  TTlsPublicKeysDatabase(const TTlsPublicKeysDatabase &) = delete;
  TTlsPublicKeysDatabase &operator=(const TTlsPublicKeysDatabase &) = delete;

  // Replaces the content by the file's entries (an empty name: the default
  // file). False, leaving the database empty, when the file is missing or
  // not a database.
  bool LoadFromFileXml(const std::string &sFileName);
  // True when the last load found a file that is no readable database (cut
  // short, not XML, another kind or version): its entries are not in memory,
  // and the next save would write over them.
  [[nodiscard]] bool bLoadedFileDamaged() const;
  // Writes the persistent entries when an entry was added during the run;
  // true without writing otherwise.
  bool SaveToFileXml(const std::string &sFileName);
  [[nodiscard]] int32_t GetTlsPublicKeysCount() const;
  // Records an accepted fingerprint, replacing the endpoint's entry; kept in
  // the file when bSaveFingerprint is set. True.
  bool AddAcceptedFingerprint(const std::string &sAddress, int32_t nPort, const std::string &sFqdn,
                              const std::string &sFingerprint, const std::string &sFingerprintAlgorithm,
                              bool bSaveFingerprint, const std::string &sPublicKey);
  // The endpoint's fingerprint (and its algorithm), empty when none.
  [[nodiscard]] std::string FindAcceptedFingerprint(const std::string &sAddress, int32_t nPort) const;
  [[nodiscard]] std::string FindAcceptedFingerprint(const std::string &sAddress, int32_t nPort,
                                                    std::string &sFingerprintAlgorithm) const;
  // The same for an entry kept in the file only: what an agent profile
  // may take into its own file. A fingerprint accepted for the program's
  // run alone stays out of every file.
  [[nodiscard]] std::string FindSavedFingerprint(const std::string &sAddress, int32_t nPort,
                                                 std::string &sFingerprintAlgorithm) const;
  bool DeleteAcceptedFingerprint(const std::string &sAddress, int32_t nPort);

  [[nodiscard]] const std::string &sXmlFileName() const { return sFXmlFileName; }
  [[nodiscard]] bool bModified() const;

 private:
  static std::string Key(const std::string &address, int32_t port);
  TKxString *FindLocked(const std::string &key) const;
  std::string FindFingerprint(const std::string &sAddress, int32_t nPort, bool savedOnly,
                              std::string &sFingerprintAlgorithm) const;

  std::string sFXmlFileName;
  mutable std::mutex lock_;
  bool bFModified = false;
  bool bFLoadedFileDamaged = false;
  std::unique_ptr<TObjectRBTree<TKxString>> FTlsPublicKeysMap;
};
