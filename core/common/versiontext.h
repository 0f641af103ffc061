#pragma once

#include <string>
#include <string_view>

// What --version prints, as GNU programs print it: the program and its version, the copyright,
// and the licence in one line, ending with a line break.
std::string VersionText(std::string_view program, std::string_view version);
