/*
 * Lets a test drive the dispatcher as if it were a plain function. A request is built from JSON or
 * raw bytes and handed to call, which waits for its reply, while events sent in the meantime
 * collect in the host until take_events removes them. The host's mutex guards the event list and
 * the raise counter, since jobs may report from other threads.
 */
#pragma once
// A Host that records what the jobs send, and a blocking call through the
// dispatcher.
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vnk_lib/commands.hpp"

namespace vnk_lib::testing {

class RecordingHost : public Host {
 public:
  void emit(const std::string& event, const std::string& payload) override {
    std::lock_guard lock(mutex);
    events.emplace_back(event, payload);
  }
  void raise_main_window() override {
    std::lock_guard lock(mutex);
    ++raised;
  }
  std::optional<std::string> downloads_dir() override { return downloads; }

  std::vector<std::pair<std::string, std::string>> take_events() {
    std::lock_guard lock(mutex);
    return std::exchange(events, {});
  }

  // Hold this when reading events or raised directly while jobs may still be running. downloads is
  // read without it, so set that before dispatching.
  std::mutex mutex;
  std::vector<std::pair<std::string, std::string>> events;
  int raised = 0;
  std::optional<std::string> downloads;
};

inline Request json_request(std::string command, Json args = Json::object()) {
  return Request{std::move(command), std::move(args), {}};
}

inline Request raw_request(std::string command, Bytes body,
                           std::vector<std::pair<std::string, std::string>> headers = {}) {
  return Request{std::move(command), std::move(body), std::move(headers)};
}

// Dispatches and waits for the one reply; nullopt when the name is unknown.
inline std::optional<Reply> call(Dispatcher& d, Request r) {
  // Shared between this function and the callback, so the promise lives as long as either needs
  // it. It can be fulfilled once; a second reply would make set_value throw.
  auto promise = std::make_shared<std::promise<Reply>>();
  auto future = promise->get_future();
  // A false result has to return before the wait below, because no reply would ever arrive to end
  // it.
  if (!d.dispatch(std::move(r), [promise](Reply reply) { promise->set_value(std::move(reply)); })) {
    return std::nullopt;
  }
  return future.get();
}

}  // namespace vnk_lib::testing
