/*
 * Hands the command-line words and the board window's opener to RunEntry.
 */
#include "commands/dispatch.h"
#include "ui/window/window_entry.h"

int main(int argc, char** argv) { return korvel::RunEntry({argv + 1, argv + argc}, korvel::RunBoardWindow); }
