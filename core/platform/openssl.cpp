#include "platform/openssl.h"

#include <string>

#include "platform/library.h"
#include "platform/stream.h"

namespace platform {
namespace {

OpenSslFunctions LoadFunctions() {
    try {
        // The major version whose interface the headers declare; libssl brings libcrypto.
        const SharedLibrary library(SharedLibrary::FileName("ssl", OPENSSL_VERSION_MAJOR));
        OpenSslFunctions functions;
#define WARBLET_OPENSSL_LOAD(name) \
    functions.name = reinterpret_cast<decltype(functions.name)>(library.Address(#name));
        WARBLET_OPENSSL_FUNCTIONS(WARBLET_OPENSSL_LOAD)
#undef WARBLET_OPENSSL_LOAD
        return functions;
    } catch (const Exception& failure) {
        throw NetworkError(std::string("Cannot set up TLS: ") + failure.what());
    }
}

}  // namespace

const OpenSslFunctions& OpenSsl() {
    // A failed load throws out of the initialisation, so the next caller tries again.
    static const OpenSslFunctions functions = LoadFunctions();
    return functions;
}

}  // namespace platform
