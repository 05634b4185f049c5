#pragma once

namespace korvel {

// Makes standard output visible before a console command prints: keep it when it is a valid
// file, pipe or terminal; else reopen it on the controlling terminal (with a newline so output
// starts below the prompt); else write into "bench.txt" in the current folder.
void AttachConsoleOutput();

}  // namespace korvel
