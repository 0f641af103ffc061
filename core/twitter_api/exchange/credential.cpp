#include "twitter_api/exchange/credential.h"

#include "twitter_api/conversions/base64.h"

namespace twitter_api {
namespace {

// The two pieces of "name:password", split at the first ":", or none when there is no ":".
struct Pieces {
    std::string accountName;
    std::string password;
};

Pieces Split(const std::string& credential) {
    const std::string text = Base64Decode(credential);
    const auto colon = text.find(':');
    if (colon == std::string::npos) {
        return {};
    }
    return {text.substr(0, colon), text.substr(colon + 1)};
}

}  // namespace

std::string GetAccountName(const std::string& credential) {
    return Split(credential).accountName;
}

std::string GetPassword(const std::string& credential) {
    return Split(credential).password;
}

std::string MakeCredential(const std::string& accountName, const std::string& password) {
    return Base64Encode(accountName + ":" + password);
}

}  // namespace twitter_api
