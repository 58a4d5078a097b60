#include "update/updateconfig.h"

#include "storage/xmlfile.h"

#include <charconv>

namespace {

// The publisher's signing key (its public half), as the build names it.
constexpr std::string_view PublisherKeyHex = QUORVEL_PUBLISHER_KEY;

// A missing element yields an empty string, so absent and empty look the same to the caller.
std::string Child(const pugi::xml_node &root, const char *name)
{
    return root.child(name).text().as_string();
}

} // namespace

TPublicKey PublisherPublicKey()
{
    TPublicKey key{};
    FromHex(PublisherKeyHex, key.data(), key.size());
    return key;
}

namespace {

TUpdateConfig ReadConfigFile(const std::filesystem::path &file, std::string &reason)
{
    TUpdateConfig config;
    config.publicKey = PublisherPublicKey();
    pugi::xml_document document;
    if (!XmlFile::ReadDocument(file, 64 * 1024, document, reason))
        return config;
    const pugi::xml_node root = document.child("UpdateAccount");
    if (!root) {
        reason = "no UpdateAccount element";
        return config;
    }
    TUpdateAccount account;
    account.host = Child(root, "UpdateServerHost");
    account.user = Child(root, "UpdateUserName");
    account.password = Child(root, "UpdatePassword");
    if (const std::string port = Child(root, "UpdateServerPort"); !port.empty()) {
        const auto [end, error] =
            std::from_chars(port.data(), port.data() + port.size(), account.port);
        if (error != std::errc() || end != port.data() + port.size() || account.port < 1 ||
            account.port > 65535) {
            reason = "bad UpdateServerPort";
            return config;
        }
    }
    if (const std::string key = Child(root, "UpdatePublicKey"); !key.empty()) {
        if (!FromHex(key, config.publicKey.data(), config.publicKey.size())) {
            reason = "bad UpdatePublicKey";
            config.publicKey = PublisherPublicKey();
            return config;
        }
    }
    if (const std::string tls = Child(root, "RequireTls"); !tls.empty()) {
        if (tls == "True" || tls == "true" || tls == "1")
            account.requireTls = true;
        else if (!(tls == "False" || tls == "false" || tls == "0")) {
            reason = "bad RequireTls";
            return config;
        }
    }
    // A host with characters outside a host name would change the URL.
    for (const char c : account.host)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':')) {
            reason = "bad UpdateServerHost";
            return config;
        }
    config.account = std::move(account);
    return config;
}

} // namespace

TUpdateConfig ReadUpdateConfig(const std::filesystem::path &file, std::string &reason)
{
    TUpdateConfig config = ReadConfigFile(file, reason);
    if (config.account.host.empty())
        config.problem = reason.empty() ? std::string("no UpdateServerHost") : reason;
    return config;
}
