#include "commands/savenets.h"

#include <cstdio>

#include "commands/console_engine.h"
#include "commands/console_output.h"
#include "nn/nets_file.h"
#include "platform/console.h"
#include "platform/replacing_file.h"
#include "search/engine.h"

namespace korvel {

int RunSaveNets(const std::vector<std::string>& arguments) {
  AttachConsoleOutput();
  if (arguments.size() != 1) {
    PrintOut("usage : savenets <out.knn>\n");
    return CommandFailed();
  }
  if (!PrepareConsoleEngine("", 32)) {  // it has said which nets are missing
    return CommandFailed();
  }
  const std::string& path = arguments[0];
  const auto bytes = EncodeNetsFile(engine.nets);
  if (!bytes) {
    PrintOut(
        "Can't save the nets to %s : they need to be loaded, "
        "and in the form the nets file holds (see checkersNN)\n",
        path.c_str());
    return CommandFailed();
  }
  // Through a file beside the target that replaces it only when complete: a full disk or an
  // unwritable folder leaves a previous nets file as it was, and a device given as the output is
  // written in place, never removed.
  if (!WriteWholeFile(path, bytes->data(), bytes->size())) {
    PrintOut("Can't write %s\n", path.c_str());
    return CommandFailed();
  }
  PrintOut("saved %d nets to %s\n", engine.nets.Size(), path.c_str());
  std::fflush(stdout);
  return 0;
}

}  // namespace korvel
