#include "commands/dispatch.h"

int main(int argc, char** argv) { return korvel::RunEntry(korvel::CommandTail(argc, argv)); }
