#pragma once

#include <string>

namespace twitter_api {

// The account name and password held in a credential (Base64 of "name:password", as sent after
// "Authorization: Basic "): the decoded text split at its first ":" (an account name has none; a
// password may), or both empty when it has none.
std::string GetAccountName(const std::string& credential);
std::string GetPassword(const std::string& credential);

// Base64 of name, ":" and password.
std::string MakeCredential(const std::string& accountName, const std::string& password);

}  // namespace twitter_api
