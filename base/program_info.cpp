/*
 * Answers a command line that is exactly --help or -h with the usage text, or --version with the
 * name and version, before anything else runs.
 */
#include "base/program_info.h"

#include <string_view>

bool answer_info_request(int argc, char** argv, const ProgramInfo& info, std::FILE* out) {
    if (argc != 2) return false;
    const std::string_view a = argv[1];
    if (a == "--help" || a == "-h") {
        std::fputs(info.usage, out);
        return true;
    }
    if (a == "--version") {
        std::fprintf(out, "%s %s\n", info.name, info.version);
        return true;
    }
    return false;
}
