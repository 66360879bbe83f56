#pragma once
// The server's answers: a plain function from a request to a response. It
// holds no socket and keeps nothing between requests; tests and the fuzzer
// call it directly, and the session code only carries bytes to and from it.
#include <string>
#include <string_view>

#include "server/card_renderer.h"
#include "server/exchange.h"
#include "server/metrics.h"
#include "server/samples.h"

namespace server {

struct HandlerSetup {
  const SampleShelf* samples = nullptr;
  Metrics* metrics = nullptr;
  std::string version;  // goes into every ETag, so a new program gives new ones
};

// Whether answering `request` renders a card: those go to a worker thread;
// the rest are answered where they arrive.
bool RendersCard(const Request& request);

// The answer to one request. `renderer` is the calling thread's own, needed
// only when RendersCard(request) (nullptr will do otherwise).
Response Handle(const HandlerSetup& setup, const Request& request, CardRenderer* renderer);

}  // namespace server
