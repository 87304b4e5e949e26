#pragma once

// For a program whose standard output another program reads (a sweep piped into
// head): once that reader has gone, SIGPIPE ends the program at once and quietly, with
// the status a shell gives a program the signal ended, 128 + SIGPIPE. A write to
// anything else whose reader went away (a socket, a pipe the script opened) fails with
// EPIPE instead, as it does with the signal ignored. Call it before anything else of
// the program's (the socket library among them) sets the signal's action.
void EndWhenOutputReaderLeaves();
