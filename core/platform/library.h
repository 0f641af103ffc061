#pragma once

#include <string>
#include <string_view>

namespace platform {

// A shared library opened while the program runs, for what only some sessions use: a program that
// never needs it does not pay for loading it at start-up. It stays loaded until the program ends,
// since a library may have registered work for the program's exit.
class SharedLibrary {
  public:
    // Opens the library by its file name, searched for as the system searches for any library.
    // Throws Exception "Cannot load '...': ..." when it cannot be opened.
    explicit SharedLibrary(const std::string& fileName);

    // The file name of version majorVersion of the library called name on this system, e.g.
    // "libssl.so.3" for ssl and 3.
    static std::string FileName(std::string_view name, int majorVersion);

    // The address of one of its exported names. Throws Exception "'...' has no '...'" when there
    // is none by that name.
    void* Address(const std::string& name) const;

  private:
    std::string mFileName;
    void* mHandle;
};

}  // namespace platform
