#pragma once

#include <optional>
#include <string>

// The options that tessival answers before it opens a window: --help and --version
// need no display, so they are read from argv before the GUI application exists.
namespace CommandLine {

struct Answer
{
    int status;
    std::string text; // for standard output
};

// The answer to --help (-h) or --version (-v) when argv asks for one; nothing when
// the program is to start (other arguments are left to Qt).
std::optional<Answer> answerWithoutDisplay(int argc, const char *const *argv);

} // namespace CommandLine
