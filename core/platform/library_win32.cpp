/*
 * Opens DLLs with LoadLibraryA and resolves exports with GetProcAddress, with the same messages as
 * on POSIX except that the reason is the numeric system error code.
 */
#include <windows.h>

#include "common/errors.h"
#include "platform/library.h"

namespace platform {

SharedLibrary::SharedLibrary(const std::string& fileName)
    : mFileName(fileName), mHandle(::LoadLibraryA(fileName.c_str())) {
    if (mHandle == nullptr) {
        throw Exception("Cannot load '" + fileName + "': error " +
                        std::to_string(::GetLastError()));
    }
}

// As OpenSSL names its libraries: "libssl-3-x64.dll", or "libssl-3.dll" for 32 bits.
std::string SharedLibrary::FileName(std::string_view name, int majorVersion) {
    // sizeof(void*) is 8 only in a 64-bit build, which alone adds the "-x64" part.
    const std::string bits = sizeof(void*) == 8 ? "-x64" : "";
    return "lib" + std::string(name) + "-" + std::to_string(majorVersion) + bits + ".dll";
}

void* SharedLibrary::Address(const std::string& name) const {
    const FARPROC address = ::GetProcAddress(static_cast<HMODULE>(mHandle), name.c_str());
    if (address == nullptr) {
        throw Exception("'" + mFileName + "' has no '" + name + "'");
    }
    // FARPROC is a function pointer type; it leaves as void* for the shared interface, and
    // openssl.cpp casts it back to each function's own type.
    return reinterpret_cast<void*>(address);
}

}  // namespace platform
