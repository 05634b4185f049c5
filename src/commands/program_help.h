#pragma once
// What `--help` and `--version` print, for korvel and korvel-tool alike.
#include <string>

namespace korvel {

// The title, the training generation of the built-in nets and the bench signature, one per line;
// `program` heads the first line when it is not the board program itself ("korvel-tool").
std::string VersionText(const char* program = nullptr);

// korvel's usage: the window, the seven command words, the environment, settings and data.
std::string EntryUsageText();

}  // namespace korvel
