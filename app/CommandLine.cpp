/*
 * Scans argv for a help or version request, so that main can print the answer and exit before any
 * display is needed; every other argument is left for the GUI start.
 */
#include "app/CommandLine.h"

#include <cstring>

namespace CommandLine {

std::optional<Answer> answerWithoutDisplay(int argc, const char *const *argv)
{
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i];
        // A "--" ends the scan: arguments after it are never taken as options.
        if (std::strcmp(a, "--") == 0)
            break;
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0
            || std::strcmp(a, "-help") == 0) {
            // The first matching argument decides, so "-v -h" prints the version and "-h -v" the
            // help; both answers exit with status 0.
            return Answer { 0,
                "Usage: tessival [Qt options]\n"
                "Choose Chinese newspapers and periodicals from the catalogue and draw up a\n"
                "subscription order (interface in Simplified Chinese).\n"
                "\n"
                "Tessival works on the database ortiwen.gdb in the working directory; the\n"
                "desktop menu starts it through tessival-start, which runs it in ~/Tessival.\n"
                "\n"
                "Options:\n"
                "  -h, --help     Show this text and exit.\n"
                "  -v, --version  Show the version and exit.\n"
                "Qt's own options (-platform, -style, -reverse, ...) are accepted too.\n" };
        }
        if (std::strcmp(a, "--version") == 0 || std::strcmp(a, "-v") == 0
            || std::strcmp(a, "-version") == 0)
            return Answer { 0, std::string("tessival ") + TESSIVAL_VERSION + "\n" };
    }
    return std::nullopt;
}

} // namespace CommandLine
