#pragma once
// The developer tool's commands; each takes the arguments after its own word.
#include <string>
#include <vector>

namespace korvel::tool {

using Args = std::vector<std::string>;

int RunPerft(const Args& args);
int RunDivide(const Args& args);
int RunPdnReport(const Args& args);
int RunBootstrapNets(const Args& args);
int RunBuildWld(const Args& args);
int RunProbe(const Args& args);
int RunBuildDtw(const Args& args);
int RunEngineProtocol(const Args& args);
int RunLevels(const Args& args);
int RunFindShots(const Args& args);
int RunMatch(const Args& args);
int RunBuildBook(const Args& args);
int RunAnnotate(const Args& args);
int RunLearnBook(const Args& args);
int RunFindPosition(const Args& args);
// probe --dtw <folder> <FEN>, reached through RunProbe.
int RunProbeDtw(const Args& args);

}  // namespace korvel::tool
