// Throughput of the crypto library's SHA-1, MD5, AES-CFB128 and DES against
// OpenSSL's on the same buffers, and SNMPv3 password-to-key derivations per
// second; after the runs the suite-to-OpenSSL ratios are printed (above 1
// the suite is faster). OPENSSL_ia32cap=0:0 in the environment makes OpenSSL
// use its portable code paths instead of AES-NI and SHA extensions.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <benchmark/benchmark.h>
#include <openssl/des.h>
#include <openssl/evp.h>
#include <openssl/md5.h>
#include <openssl/sha.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "crypto/crypto.h"

using namespace korinexcrypt;

namespace {

constexpr size_t kBufferSize = 64 * 1024;

const std::vector<uint8_t> &Buffer() {
  static const std::vector<uint8_t> buffer = [] {
    std::vector<uint8_t> b(kBufferSize);
    for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(i * 131 + 7);
    return b;
  }();
  return buffer;
}

void SetBytes(benchmark::State &state) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBufferSize));
}

void Sha1Suite(benchmark::State &state) {
  uint8_t d[20];
  for (auto _ : state) {
    Sha1Context h;
    h.Update(Buffer().data(), kBufferSize);
    h.Final(d);
    benchmark::DoNotOptimize(d);
  }
  SetBytes(state);
}

void Sha1OpenSsl(benchmark::State &state) {
  uint8_t d[20];
  for (auto _ : state) {
    SHA1(Buffer().data(), kBufferSize, d);
    benchmark::DoNotOptimize(d);
  }
  SetBytes(state);
}

void Md5Suite(benchmark::State &state) {
  uint8_t d[16];
  for (auto _ : state) {
    Md5Context h;
    h.Update(Buffer().data(), kBufferSize);
    h.Final(d);
    benchmark::DoNotOptimize(d);
  }
  SetBytes(state);
}

void Md5OpenSsl(benchmark::State &state) {
  uint8_t d[16];
  for (auto _ : state) {
    MD5(Buffer().data(), kBufferSize, d);
    benchmark::DoNotOptimize(d);
  }
  SetBytes(state);
}

const uint8_t kKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

void AesCfbSuite(benchmark::State &state) {
  std::vector<uint8_t> out(kBufferSize);
  for (auto _ : state) {
    AesKeySchedule schedule;
    (void)schedule.Set(kKey, 16);
    uint8_t iv[16] = {};
    AesCfb128(schedule, iv, Buffer().data(), out.data(), kBufferSize, false);
    benchmark::DoNotOptimize(out.data());
  }
  SetBytes(state);
}

void AesCfbOpenSsl(benchmark::State &state) {
  std::vector<uint8_t> out(kBufferSize);
  EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
  for (auto _ : state) {
    uint8_t iv[16] = {};
    int n = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_128_cfb128(), nullptr, kKey, iv);
    EVP_EncryptUpdate(ctx, out.data(), &n, Buffer().data(), int(kBufferSize));
    benchmark::DoNotOptimize(out.data());
  }
  EVP_CIPHER_CTX_free(ctx);
  SetBytes(state);
}

void DesSuite(benchmark::State &state) {
  std::vector<uint8_t> out(kBufferSize);
  for (auto _ : state) {
    DesKeySchedule schedule;
    schedule.Set(kKey);
    for (size_t i = 0; i < kBufferSize; i += 8) schedule.Encrypt(Buffer().data() + i, out.data() + i);
    benchmark::DoNotOptimize(out.data());
  }
  SetBytes(state);
}

void DesOpenSsl(benchmark::State &state) {
  std::vector<uint8_t> out(kBufferSize);
  for (auto _ : state) {
    DES_key_schedule schedule;
    DES_set_key_unchecked(reinterpret_cast<const_DES_cblock *>(const_cast<uint8_t *>(kKey)), &schedule);
    for (size_t i = 0; i < kBufferSize; i += 8)
      DES_ecb_encrypt(reinterpret_cast<const_DES_cblock *>(const_cast<uint8_t *>(Buffer().data() + i)),
                      reinterpret_cast<DES_cblock *>(out.data() + i), &schedule, DES_ENCRYPT);
    benchmark::DoNotOptimize(out.data());
  }
  SetBytes(state);
}

const char kPassword[] = "maplesyrup";

void PasswordToKeySuite(benchmark::State &state) {
  uint8_t key[20];
  for (auto _ : state) {
    PasswordToKeyDigest<Sha1Context>(reinterpret_cast<const uint8_t *>(kPassword), sizeof kPassword - 1, key);
    benchmark::DoNotOptimize(key);
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}

void PasswordToKeyOpenSsl(benchmark::State &state) {
  uint8_t key[20];
  for (auto _ : state) {
    SHA_CTX ctx;
    SHA1_Init(&ctx);
    uint8_t block[64];
    size_t k = 0;
    for (size_t count = 0; count < 1048576; count += 64) {
      for (auto &b : block) {
        b = uint8_t(kPassword[k]);
        k = (k + 1) % (sizeof kPassword - 1);
      }
      SHA1_Update(&ctx, block, 64);
    }
    SHA1_Final(key, &ctx);
    benchmark::DoNotOptimize(key);
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}

BENCHMARK(Sha1Suite);
BENCHMARK(Sha1OpenSsl);
BENCHMARK(Md5Suite);
BENCHMARK(Md5OpenSsl);
BENCHMARK(AesCfbSuite);
BENCHMARK(AesCfbOpenSsl);
BENCHMARK(DesSuite);
BENCHMARK(DesOpenSsl);
BENCHMARK(PasswordToKeySuite);
BENCHMARK(PasswordToKeyOpenSsl);

// Console output as usual, plus the rates kept for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
      const auto bytes = run.counters.find("bytes_per_second");
      const auto items = run.counters.find("items_per_second");
      if (bytes != run.counters.end())
        rates[run.benchmark_name()] = bytes->second;
      else if (items != run.counters.end())
        rates[run.benchmark_name()] = items->second;
    }
  }
  std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%-14s %14s %14s %8s\n", "algorithm", "suite", "OpenSSL", "ratio");
  for (const char *name : {"Sha1", "Md5", "AesCfb", "Des", "PasswordToKey"}) {
    const auto suite = reporter.rates.find(std::string(name) + "Suite");
    const auto openssl = reporter.rates.find(std::string(name) + "OpenSsl");
    if (suite == reporter.rates.end() || openssl == reporter.rates.end()) continue;
    const bool perSecond = std::string(name) == "PasswordToKey";
    const double scale = perSecond ? 1.0 : 1.0 / (1024.0 * 1024.0);
    std::printf("%-14s %10.1f %s %10.1f %s %8.2f\n", name, suite->second * scale, perSecond ? "/s  " : "MB/s",
                openssl->second * scale, perSecond ? "/s  " : "MB/s", suite->second / openssl->second);
  }
  benchmark::Shutdown();
  return 0;
}
