// TestCertificates: certificate authorities and server certificates for the TLS tests, made
// with the openssl command in a folder of the test's (EC P-256 keys, valid two days).
#pragma once

#include <string>

namespace test {

struct KeyPair {
    std::string certificate, key; ///< PEM files
};

/// A certificate authority named `name` in `folder`; false when openssl failed.
bool makeAuthority(const std::string& folder, const std::string& name, KeyPair& out);
/// A server certificate `name` in `folder`, signed by `authority`, for `names` (subjectAltName
/// entries: "DNS:localhost,IP:127.0.0.1"); false when openssl failed.
bool makeServerCertificate(const std::string& folder, const std::string& name,
                           const KeyPair& authority, const std::string& names, KeyPair& out);

} // namespace test
