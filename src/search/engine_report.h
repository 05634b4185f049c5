#pragma once
// The few lines that say what the engine runs with: database, book, nets, threads and the
// search parameters read from the file.
#include <string>

namespace korvel {

struct Engine;

std::string EngineReport(const Engine& engine);

}  // namespace korvel
