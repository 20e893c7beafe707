#include "platform/crypto.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <mutex>

#include "platform/device.h"

namespace platform::crypto {
namespace {

constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;
// Bound on what is sealed or opened: credentials are a few dozen bytes.
constexpr std::size_t kMaxPlainBytes = 64u << 10;
// Bound the sealed bytes to the same domain: the tag says which facility and
// version wrote them.
constexpr unsigned char kAssociated[] = "lexora-protect-v1";

using Key = std::array<unsigned char, kKeyBytes>;

std::mutex gMutex;
std::string gKeyFile;        // guarded by gMutex; empty: the device folder
std::string gCachedPath;     // the file the cached key came from
Key gCachedKey{};
bool gHaveKey = false;

std::string keyFileLocked() {
  return gKeyFile.empty() ? device::deviceFolder() + "/protect.key" : gKeyFile;
}

// Reads exactly one key from an open file.
bool readKey(int fd, Key& key) {
  std::size_t got = 0;
  while (got < key.size()) {
    ssize_t n = ::read(fd, key.data() + got, key.size() - got);
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  unsigned char extra;
  return ::read(fd, &extra, 1) == 0;  // a longer file is not a key of ours
}

// Creates the key file with a fresh random key, readable by the owner only.
// When another process created it first, reads that one instead. A file
// that exists but holds no valid key is left alone: replacing it would make
// every value sealed with it unreadable for good.
bool loadOrCreateKey(const std::string& path, Key& key) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    bool ok = RAND_bytes(key.data(), static_cast<int>(key.size())) == 1 &&
              ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) &&
              ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) ::unlink(path.c_str());
    return ok;
  }
  fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = readKey(fd, key);
  ::close(fd);
  return ok;
}

bool currentKey(Key& key) {
  std::lock_guard<std::mutex> guard(gMutex);
  std::string path = keyFileLocked();
  if (!gHaveKey || gCachedPath != path) {
    OPENSSL_cleanse(gCachedKey.data(), gCachedKey.size());
    gHaveKey = loadOrCreateKey(path, gCachedKey);
    gCachedPath = path;
  }
  if (gHaveKey) key = gCachedKey;
  return gHaveKey;
}

std::string base64Encode(const unsigned char* data, std::size_t n) {
  std::string out(4 * ((n + 2) / 3), '\0');
  int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(n));
  out.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
  return out;
}

// Strict base64 (no line breaks, padding only at the end).
std::optional<std::string> base64Decode(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  std::string out(text.size() / 4 * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  std::size_t pad = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
  out.resize(static_cast<std::size_t>(n) - pad);
  return out;
}

// One AES-256-GCM pass; `seal` encrypts and writes the tag, otherwise the
// tag is checked. False on any cipher error or a tag mismatch.
bool runGcm(bool seal, const Key& key, const unsigned char* nonce, const unsigned char* in,
            std::size_t n, unsigned char* out, unsigned char* tag) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  if (!ctx) return false;
  int len = 0;
  bool ok = EVP_CipherInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr, seal ? 1 : 0) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1 &&
            EVP_CipherInit_ex(ctx, nullptr, nullptr, key.data(), nonce, seal ? 1 : 0) == 1 &&
            EVP_CipherUpdate(ctx, nullptr, &len, kAssociated, sizeof kAssociated - 1) == 1 &&
            (n == 0 || EVP_CipherUpdate(ctx, out, &len, in, static_cast<int>(n)) == 1);
  if (ok && !seal) ok = EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagBytes, tag) == 1;
  ok = ok && EVP_CipherFinal_ex(ctx, out + n, &len) == 1;
  if (ok && seal) ok = EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagBytes, tag) == 1;
  EVP_CIPHER_CTX_free(ctx);
  return ok;
}

}  // namespace

// Hashes with OpenSSL's MD5 through the EVP interface.
std::string md5Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr) != 1) return {};
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (unsigned i = 0; i < size; ++i) {
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 15]);
  }
  return out;
}

bool isProtected(std::string_view text) { return text.starts_with(kProtectedPrefix); }

// Seals with a fresh random nonce; the stored form is prefix + base64 of
// nonce || cipher text || tag.
std::optional<std::string> protect(std::string_view plain) {
  if (plain.size() > kMaxPlainBytes) return std::nullopt;
  Key key;
  if (!currentKey(key)) return std::nullopt;
  std::string sealed(kNonceBytes + plain.size() + kTagBytes, '\0');
  auto* bytes = reinterpret_cast<unsigned char*>(sealed.data());
  bool ok = RAND_bytes(bytes, kNonceBytes) == 1 &&
            runGcm(true, key, bytes, reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                   bytes + kNonceBytes, bytes + kNonceBytes + plain.size());
  OPENSSL_cleanse(key.data(), key.size());
  if (!ok) return std::nullopt;
  return std::string(kProtectedPrefix) + base64Encode(bytes, sealed.size());
}

std::optional<std::string> unprotect(std::string_view stored) {
  if (!isProtected(stored)) return std::string(stored);
  stored.remove_prefix(kProtectedPrefix.size());
  if (stored.size() > 2 * kMaxPlainBytes) return std::nullopt;
  auto sealed = base64Decode(stored);
  if (!sealed || sealed->size() < kNonceBytes + kTagBytes) return std::nullopt;
  Key key;
  if (!currentKey(key)) return std::nullopt;
  std::size_t n = sealed->size() - kNonceBytes - kTagBytes;
  auto* bytes = reinterpret_cast<unsigned char*>(sealed->data());
  std::string plain(n, '\0');
  bool ok = runGcm(false, key, bytes, bytes + kNonceBytes, n,
                   reinterpret_cast<unsigned char*>(plain.data()), bytes + kNonceBytes + n);
  OPENSSL_cleanse(key.data(), key.size());
  if (!ok) {
    OPENSSL_cleanse(plain.data(), plain.size());
    return std::nullopt;
  }
  return plain;
}

std::string keyFile() {
  std::lock_guard<std::mutex> guard(gMutex);
  return keyFileLocked();
}

void setKeyFile(std::string path) {
  std::lock_guard<std::mutex> guard(gMutex);
  gKeyFile = std::move(path);
}

}  // namespace platform::crypto
