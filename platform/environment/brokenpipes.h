#pragma once

// Makes a write to a pipe or socket whose reader has gone fail with EPIPE
// instead of ending the process with SIGPIPE. The office is reached through
// such a socket; when it dies (killed, crashed, replaced) the next write to
// it must come back as an error that the spreadsheet layer reports, not end
// the clerk's program. Call once, first thing in main(); process-wide, and
// inherited by the programs started from this one.
void IgnoreBrokenPipes();
