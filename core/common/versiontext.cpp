#include "common/versiontext.h"

std::string VersionText(std::string_view program, std::string_view version) {
    std::string text(program);
    text += ' ';
    text += version;
    text +=
        "\nCopyright (C) 2026 The Warblet developers\n"
        "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
        "This is free software: you are free to change and redistribute it.\n"
        "There is NO WARRANTY, to the extent permitted by law.\n";
    return text;
}
