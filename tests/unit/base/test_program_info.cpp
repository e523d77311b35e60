// --help and --version are answered only when they are the whole command line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/program_info.h"

// Each case runs answer_info_request on an argv led by the program name, captures its output in
// memory, and checks both the return value and the exact text.
TEST(ProgramInfo, AnswersHelpAndVersionAloneAndLeavesPicturesAlone) {
    const ProgramInfo info{"pelto", "1.2.3", "usage: pelto [PICTURE]\n"};
    struct Case {
        std::vector<std::string> args;
        bool answered;
        std::string printed;
    } cases[] = {
        {{"--help"}, true, "usage: pelto [PICTURE]\n"},
        {{"-h"}, true, "usage: pelto [PICTURE]\n"},
        {{"--version"}, true, "pelto 1.2.3\n"},
        {{}, false, ""},
        {{"./--help"}, false, ""},
        {{"photo.jpg"}, false, ""},
        // The game's command line is one picture path, blanks included.
        {{"--help", "me.jpg"}, false, ""},
        {{"--versions"}, false, ""},
    };
    for (const Case& c : cases) {
        // The program name comes first, so an empty case gives argc 1; the pointers borrow from
        // c.args.
        std::vector<char*> argv{const_cast<char*>("pelto")};
        for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
        char* buf = nullptr;
        size_t len = 0;
        std::FILE* out = open_memstream(&buf, &len);
        const bool answered = answer_info_request(int(argv.size()), argv.data(), info, out);
        // buf and len hold the output only once the stream is closed, so they are read after this.
        std::fclose(out);
        const std::string printed(buf, len);
        std::free(buf);
        // Labels a failing case by its first argument.
        const std::string what = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(answered, c.answered) << what;
        EXPECT_EQ(printed, c.printed) << what;
    }
}
