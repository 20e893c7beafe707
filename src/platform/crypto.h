// The handset's cryptographic service: the MD5 hash, and the data-protection
// facility that seals short secrets so that only this program on this
// handset can read them back.
//
// Protection uses AES-256-GCM with a random key of the handset, kept in
// "protect.key" in the device folder (created on first use, mode 0600). A
// protected text is "p1:" followed by base64 of nonce, cipher text and tag;
// anything without that prefix is a plain text. Both run on OpenSSL.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::crypto {

// MD5 (RFC 1321) of the bytes, as 32 lowercase hexadecimal digits.
std::string md5Hex(std::string_view bytes);

inline constexpr std::string_view kProtectedPrefix = "p1:";

// True when the text carries the protected form's prefix.
bool isProtected(std::string_view text);

// Seals the text. Nothing when no key can be had or the cipher fails.
std::optional<std::string> protect(std::string_view plain);

// Opens a protected text; a plain text is handed back as it stands.
// Nothing when a protected text cannot be opened (other key, damaged).
std::optional<std::string> unprotect(std::string_view stored);

// The key file in use: "protect.key" in the device folder unless a test
// set another path (an empty path goes back to the device folder).
std::string keyFile();
void setKeyFile(std::string path);

}  // namespace platform::crypto
