#include "ui/game/search_link.h"

#include <QMetaObject>

namespace korvel {

SearchLink::SearchLink(Engine& engine, QObject* parent) : QObject(parent), engine_(engine), service_(engine) {
  setObjectName("SearchLink");
  // The sinks run on the search thread and only post: the search never waits on this thread.
  service_.SetListener(
      [this](const SearchReport& report) {
        QMetaObject::invokeMethod(
            this, [this, report] { Q_EMIT Reported(report); }, Qt::QueuedConnection);
      },
      [this](const SearchAnswer& answer) {
        QMetaObject::invokeMethod(
            this, [this, answer] { Q_EMIT Answered(answer); }, Qt::QueuedConnection);
      });
}

SearchLink::~SearchLink() {
  service_.Detach();
  service_.Stop();
}

std::uint64_t SearchLink::NewId() { return ++lastId_; }

}  // namespace korvel
