/*
 * Opens libraries through the POSIX dynamic loader and resolves their exported names, turning each
 * failure into an Exception that quotes the file and, where there is one, the loader's reason.
 */
#include <dlfcn.h>

#include "common/errors.h"
#include "platform/library.h"

namespace platform {
namespace {

// dlerror's text without the file name it starts with, which the messages quote themselves.
std::string LoaderReason(const std::string& fileName) {
    const char* text = ::dlerror();
    // dlerror returns null when no error has been recorded since its last call, hence the fallback
    // text.
    std::string reason = text != nullptr ? text : "no reason given";
    const std::string prefix = fileName + ": ";
    return reason.starts_with(prefix) ? reason.substr(prefix.size()) : reason;
}

}  // namespace

SharedLibrary::SharedLibrary(const std::string& fileName)
    : mFileName(fileName), mHandle(::dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (mHandle == nullptr) {
        throw Exception("Cannot load '" + fileName + "': " + LoaderReason(fileName));
    }
}

std::string SharedLibrary::FileName(std::string_view name, int majorVersion) {
    return "lib" + std::string(name) + ".so." + std::to_string(majorVersion);
}

void* SharedLibrary::Address(const std::string& name) const {
    void* address = ::dlsym(mHandle, name.c_str());
    if (address == nullptr) {
        throw Exception("'" + mFileName + "' has no '" + name + "'");
    }
    return address;
}

}  // namespace platform
