#include "commands/savenets.h"

#include <cstdio>

#include "commands/console_engine.h"
#include "commands/console_output.h"
#include "nn/nets_file.h"
#include "platform/console.h"
#include "search/engine.h"

namespace korvel {

int RunSaveNets(const std::vector<std::string>& arguments) {
  AttachConsoleOutput();
  if (arguments.empty()) {
    PrintOut("usage : savenets <out.knn>\n");
    return CommandFailed();
  }
  if (!PrepareConsoleEngine("", 32)) {  // it has said which nets are missing
    return CommandFailed();
  }
  const std::string& path = arguments[0];
  if (!WriteNetsFile(engine.nets, path)) {
    PrintOut(
        "Can't save the nets to %s : they need to be loaded, "
        "and in the form the nets file holds (see checkersNN)\n",
        path.c_str());
    return CommandFailed();
  }
  PrintOut("saved %d nets to %s\n", engine.nets.Size(), path.c_str());
  std::fflush(stdout);
  return 0;
}

}  // namespace korvel
