/*
 * Tests platform::SharedLibrary on POSIX: calling an exported function through the address it
 * returns, and the exact text of the Exception raised when a library or a name is absent.
 */
#include "platform/library.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "common/errors.h"

namespace {

using platform::SharedLibrary;

TEST(SharedLibrary, GivesTheAddressOfAnExportedName) {
    const SharedLibrary library(SharedLibrary::FileName("c", 6));
    // Called rather than compared: a sanitizer's build has its own strlen in front of libc's.
    const auto length = reinterpret_cast<size_t (*)(const char*)>(library.Address("strlen"));
    // "warblet" has seven characters, so a working strlen returns 7.
    EXPECT_EQ(length("warblet"), 7u);
}

TEST(SharedLibrary, NamesWhatItCannotFind) {
    try {
        // The temporary exists only for its constructor, which must throw.
        SharedLibrary("libwarblet-absent.so.1");
        FAIL() << "an absent library loaded";
    } catch (const Exception& failure) {
        EXPECT_STREQ(failure.what(),
                     "Cannot load 'libwarblet-absent.so.1': cannot open shared object file: No "
                     "such file or directory");
    }
    const SharedLibrary library("libc.so.6");
    try {
        library.Address("warblet_absent");
        FAIL() << "an absent name was found";
    } catch (const Exception& failure) {
        // The message names the library by the file name it was opened with.
        EXPECT_STREQ(failure.what(), "'libc.so.6' has no 'warblet_absent'");
    }
}

}  // namespace
