// The standard streams as a command-line tool's files: the bytes of a CSV or a PDF read or
// written through "-" are those of the file, and the messages the same bytes, on every system.
#pragma once

namespace StandardStreams {

// Makes stdin, stdout and stderr carry bytes unchanged. Windows' C runtime opens them in text
// mode, which writes a line feed as CR LF (a PDF on stdout would come out damaged) and reads
// CR LF as a line feed; POSIX streams carry bytes already.
void carryBytes();

} // namespace StandardStreams
