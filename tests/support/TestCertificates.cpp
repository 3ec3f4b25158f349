/*
 * Makes short-lived key pairs for TLS tests by running the openssl command-line tool. An authority
 * comes first, self-signed, and its files then sign the server certificates. Both functions set
 * `out` only after every command has succeeded.
 */
#include "support/TestCertificates.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace test {

namespace {

bool sh(const std::string& command) {
    // The tool's output is discarded, so a caller learns only whether it exited with 0; a missing
    // openssl counts as failure too.
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

bool makeAuthority(const std::string& folder, const std::string& name, KeyPair& out) {
    std::filesystem::create_directories(folder);
    const std::string base = folder + "/" + name;
    if (!sh("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
            "-subj '/CN=Velvane test " +
            name +
            "' -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign "
            "-keyout '" +
            base + ".key' -out '" + base + ".pem'"))
        return false;
    out = {base + ".pem", base + ".key"};
    return true;
}

bool makeServerCertificate(const std::string& folder, const std::string& name,
                           const KeyPair& authority, const std::string& names, KeyPair& out) {
    std::filesystem::create_directories(folder);
    const std::string base = folder + "/" + name;
    std::ofstream(base + ".ext") << "subjectAltName=" << names
                                 << "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n";
    // The request must exist before it can be signed; || skips the signing when making it failed.
    if (!sh("openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "
            "/CN=" +
            name + " -keyout '" + base + ".key' -out '" + base + ".csr'") ||
        !sh("openssl x509 -req -days 2 -in '" + base + ".csr' -CA '" + authority.certificate +
            "' -CAkey '" + authority.key + "' -CAcreateserial -extfile '" + base + ".ext' -out '" +
            base + ".pem'"))
        return false;
    out = {base + ".pem", base + ".key"};
    return true;
}

} // namespace test
