#pragma once
// The one way a message reaches the user: the window installs a sink that puts the text into
// its status line. Console runs have no sink, and messages go nowhere.
#include <functional>
#include <string>

namespace korvel {

using MessageSink = std::function<void(const std::string&)>;

void SetMessageSink(MessageSink sink);
void ShowMessage(const std::string& text);

}  // namespace korvel
