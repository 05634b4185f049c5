/*
 * Keeps one replaceable sink behind a mutex, so threads can set it and send messages concurrently.
 */
#include "platform/show_message.h"

#include <mutex>

namespace korvel {
namespace {

std::mutex sinkLock;
MessageSink& Sink() {
  static MessageSink sink;
  return sink;
}

}  // namespace

void SetMessageSink(MessageSink sink) {
  std::lock_guard<std::mutex> guard(sinkLock);
  Sink() = std::move(sink);
}

void ShowMessage(const std::string& text) {
  MessageSink sink;
  {
    std::lock_guard<std::mutex> guard(sinkLock);
    sink = Sink();
  }
  // Runs on the copy after unlocking, so a sink may itself call SetMessageSink without deadlock.
  if (sink) sink(text);
}

}  // namespace korvel
