// The crypto library's SHA-1, MD5, AES-CFB128 and DES and its SNMPv3
// password-to-key derivation beside OpenSSL's on the same buffers, as a new
// user's OpenSSL runs them (with the processor's AES and SHA instructions
// where it has them, as the library uses them too). Each benchmark runs the
// two in turns, a batch of the same work each (the library's, OpenSSL's, the
// library's, ...), and reports the median of the pairs' ratios of their
// times, library / OpenSSL (above 1: the library is slower), with its spread.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <benchmark/benchmark.h>
#include <openssl/des.h>
#include <openssl/evp.h>
#include <openssl/md5.h>
#include <openssl/sha.h>

#include <chrono>
#include <string>
#include <vector>

#include "crypto/crypto.h"
#include "peer_compare.h"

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

// One unit of each algorithm's work, by either side.
void Sha1Suite() {
  uint8_t d[20];
  Sha1Context h;
  h.Update(Buffer().data(), kBufferSize);
  h.Final(d);
  benchmark::DoNotOptimize(d);
}

void Sha1OpenSsl() {
  uint8_t d[20];
  SHA1(Buffer().data(), kBufferSize, d);
  benchmark::DoNotOptimize(d);
}

void Md5Suite() {
  uint8_t d[16];
  Md5Context h;
  h.Update(Buffer().data(), kBufferSize);
  h.Final(d);
  benchmark::DoNotOptimize(d);
}

void Md5OpenSsl() {
  uint8_t d[16];
  MD5(Buffer().data(), kBufferSize, d);
  benchmark::DoNotOptimize(d);
}

const uint8_t kKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

std::vector<uint8_t> &Output() {
  static std::vector<uint8_t> out(kBufferSize);
  return out;
}

void AesCfbSuite() {
  AesKeySchedule schedule;
  (void)schedule.Set(kKey, 16);
  uint8_t iv[16] = {};
  AesCfb128(schedule, iv, Buffer().data(), Output().data(), kBufferSize, false);
  benchmark::DoNotOptimize(Output().data());
}

void AesCfbOpenSsl() {
  static EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
  uint8_t iv[16] = {};
  int n = 0;
  EVP_EncryptInit_ex(ctx, EVP_aes_128_cfb128(), nullptr, kKey, iv);
  EVP_EncryptUpdate(ctx, Output().data(), &n, Buffer().data(), int(kBufferSize));
  benchmark::DoNotOptimize(Output().data());
}

void DesSuite() {
  DesKeySchedule schedule;
  schedule.Set(kKey);
  for (size_t i = 0; i < kBufferSize; i += 8) schedule.Encrypt(Buffer().data() + i, Output().data() + i);
  benchmark::DoNotOptimize(Output().data());
}

void DesOpenSsl() {
  DES_key_schedule schedule;
  DES_set_key_unchecked(reinterpret_cast<const_DES_cblock *>(const_cast<uint8_t *>(kKey)), &schedule);
  for (size_t i = 0; i < kBufferSize; i += 8)
    DES_ecb_encrypt(reinterpret_cast<const_DES_cblock *>(const_cast<uint8_t *>(Buffer().data() + i)),
                    reinterpret_cast<DES_cblock *>(Output().data() + i), &schedule, DES_ENCRYPT);
  benchmark::DoNotOptimize(Output().data());
}

const char kPassword[] = "maplesyrup";

void PasswordToKeySuite() {
  uint8_t key[20];
  PasswordToKeyDigest<Sha1Context>(reinterpret_cast<const uint8_t *>(kPassword), sizeof kPassword - 1, key);
  benchmark::DoNotOptimize(key);
}

void PasswordToKeyOpenSsl() {
  uint8_t key[20];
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

constexpr int kPairs = 11;

// Seconds that count units of work take.
double Time(void (*work)(), int count) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The library's work and OpenSSL's in turns, batches of count units each;
// the rate of the library's work as items (units) per second, bytes when
// perUnitBytes is not 0.
void Pairs(benchmark::State &state, const char *name, void (*suite)(), void (*openssl)(), int count,
           int64_t perUnitBytes) {
  kxbench::PairedRatio time(std::string(name) + ", time per batch", "ms", 1e3);
  for (auto _ : state) {
    const double ours = Time(suite, count);
    const double peer = Time(openssl, count);
    state.SetIterationTime(ours);
    time.Add(ours, peer);
  }
  time.Report(state);
  const int64_t units = int64_t(state.iterations()) * count;
  if (perUnitBytes > 0)
    state.SetBytesProcessed(units * perUnitBytes);
  else
    state.SetItemsProcessed(units);
}

void BM_Sha1(benchmark::State &state) {
  Pairs(state, "SHA-1 of 64 KiB", Sha1Suite, Sha1OpenSsl, 200, kBufferSize);
}
void BM_Md5(benchmark::State &state) {
  Pairs(state, "MD5 of 64 KiB", Md5Suite, Md5OpenSsl, 200, kBufferSize);
}
void BM_AesCfb(benchmark::State &state) {
  Pairs(state, "AES-128-CFB of 64 KiB", AesCfbSuite, AesCfbOpenSsl, 100, kBufferSize);
}
void BM_Des(benchmark::State &state) {
  Pairs(state, "DES of 64 KiB", DesSuite, DesOpenSsl, 20, kBufferSize);
}
void BM_PasswordToKey(benchmark::State &state) {
  Pairs(state, "SHA-1 password to key", PasswordToKeySuite, PasswordToKeyOpenSsl, 10, 0);
}

BENCHMARK(BM_Sha1)->Iterations(kPairs)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Md5)->Iterations(kPairs)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AesCfb)->Iterations(kPairs)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Des)->Iterations(kPairs)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasswordToKey)->Iterations(kPairs)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  return kxbench::RunWithSummary(argc, argv);
}
