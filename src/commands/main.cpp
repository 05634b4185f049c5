#include "commands/dispatch.h"

int main(int argc, char** argv) { return korvel::RunEntry({argv + 1, argv + argc}); }
