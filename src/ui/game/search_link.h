#pragma once
// The window's one line to the engine's search: the engine's search service, shared by the game
// being played and the window's jobs (Analyse Game). The service answers on the search thread;
// here its reports and answers come out as signals on this object's thread. Every asker takes its
// ids from NewId, so that ids never collide, and ignores what carries an id it did not give out.
#include <QObject>
#include <atomic>
#include <cstdint>

#include "search/search_report.h"
#include "search/search_service.h"

namespace korvel {

struct Engine;

class SearchLink : public QObject {
  Q_OBJECT
 public:
  explicit SearchLink(Engine& engine, QObject* parent = nullptr);
  // Detaches from the service (nothing more is delivered) and stops what runs; never waits.
  ~SearchLink() override;

  Engine& engine() const { return engine_; }
  SearchService& service() { return service_; }
  // A request id no asker of this link has had before. Any thread.
  std::uint64_t NewId();

 Q_SIGNALS:
  void Reported(const SearchReport& report);
  void Answered(const SearchAnswer& answer);

 private:
  Engine& engine_;
  SearchService service_;
  std::atomic<std::uint64_t> lastId_{0};
};

}  // namespace korvel
