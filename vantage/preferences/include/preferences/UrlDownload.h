// The transfer of one web address into a local file over HTTP or HTTPS, with
// progress reports and a cancel flag: what the download window drives.
//
// Only http and https addresses are fetched; a redirect is followed only to
// the same host (at most maxRedirects times); the transfer fails when no data
// arrives for idleTimeoutMs, when the body would exceed maxBytes or when it
// ends before its announced length. The body is written to a temporary file
// beside the target and renamed over it only when complete, so an earlier
// file stays as it was after any failure.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct TUrlDownloadLimits {
  int connectTimeoutMs = 30000;
  int idleTimeoutMs = 30000;
  uint64_t maxBytes = 64ull * 1024 * 1024;
  int maxRedirects = 5;
  // Certificates of further authorities trusted for HTTPS (PEM file); empty:
  // the system's store alone.
  std::string caFile;
};

// The stages a transfer reports, by ordinal.
enum TUrlDownloadStatus {
  dsFindingResource,
  dsConnecting,
  dsRedirecting,
  dsBeginDownloadData,
  dsDownloadingData,
  dsEndDownloadData
};

// Called on every piece of data and at least every 100 ms while waiting:
// bytes received, bytes expected (0 when unknown), stage, a text for the
// stage; setting cancel ends the transfer as a failure.
using TUrlDownloadProgress =
    std::function<void(uint64_t progress, uint64_t progressMax, TUrlDownloadStatus status,
                       const std::string &statusText, bool &cancel)>;

// A web address split into its parts; port 0 stands for the scheme's.
struct TDownloadUrl {
  bool https = false;
  std::string host;  // an IPv6 literal without its brackets
  uint16_t port = 0;
  std::string target;  // path and query, at least "/"
  [[nodiscard]] uint16_t EffectivePort() const { return port ? port : (https ? 443 : 80); }
};

// Reads an absolute http or https address; nullopt for any other text
// (other schemes, user information, blanks or control characters, a bad port).
[[nodiscard]] std::optional<TDownloadUrl> ParseDownloadUrl(const std::string &url);

struct TUrlDownloadResult {
  bool succeeded = false;
  std::string errorMessage;  // why it failed
  uint64_t bytes = 0;
};

// Fetches url into fileName. Runs on the calling thread and returns when the
// transfer has ended.
[[nodiscard]] TUrlDownloadResult ExecuteUrlDownload(const std::string &url, const std::string &fileName,
                                                    const TUrlDownloadLimits &limits,
                                                    const TUrlDownloadProgress &progress);
