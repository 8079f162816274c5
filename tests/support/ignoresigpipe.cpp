// Built into every test program: like the programs (IgnoreBrokenPipes), a
// test ignores SIGPIPE, so that a write to an office it has just killed fails
// as an error the layer reports instead of ending the whole test run.
#include <csignal>

namespace {

[[maybe_unused]] const bool g_ignored = [] {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    return sigaction(SIGPIPE, &ignore, nullptr) == 0;
}();

} // namespace
