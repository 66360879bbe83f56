/*
 * Routes each request by its parsed target. The three card addresses compose and encode a card
 * through the thread's CardRenderer. /samples, /samples/<name>, /healthz, /metrics and the page
 * files answer from HandlerSetup and static tables, and any other path gets a 404. Handle runs
 * Answer, which fills in the route name as it matches, then stamps that route and a nosniff header
 * on whatever came back. Card answers read the query parameters into a card request and check it.
 * With fixed ticks on a GET or HEAD, the answer is immutable and its ETag digests every input, so
 * a matching If-None-Match gets a 304 without rendering.
 */
#include "server/handler.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <optional>
#include <span>

#include "card/card_request.h"
#include "platform/tick_counter.h"
#include "server/page.h"
#include "server/query.h"

namespace server {
namespace {

// Cached for a year and marked immutable. Only answers whose ETag covers every input they are made
// from carry it.
constexpr std::string_view kImmutable = "public, max-age=31536000, immutable";
// The refusals of a body that holds no picture at all, as the canvas words them.
constexpr std::array<std::string_view, 2> kNoPicture = {"not a picture of a known kind", "empty file"};

// One card address: the path it answers, the format the encoder writes, and the Content-Type sent
// with the body.
struct CardRoute {
  std::string_view path;
  CardFormat format;
  std::string_view content_type;
};

constexpr std::array<CardRoute, 3> kCardRoutes = {{
    {"/card.jpg", CardFormat::Jpeg, "image/jpeg"},
    {"/card.png", CardFormat::Png, "image/png"},
    {"/card.bmp", CardFormat::Bmp, "image/bmp"},
}};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// HEAD is treated exactly as GET everywhere in this handler.
bool IsGet(const Request& request) { return request.method == "GET" || request.method == "HEAD"; }

// A 405 whose message and Allow header list the same methods, for example "GET, HEAD" on the
// non-card addresses.
Response WrongMethod(std::string_view allowed) {
  Response response = ErrorResponse(405, "this address answers " + std::string(allowed) + " only");
  response.Set("Allow", std::string(allowed));
  return response;
}

// A 128-bit digest for ETags: two FNV-1a runs from different starts. It only
// has to tell different inputs apart, not resist an attacker.
class Digest {
 public:
  // Each byte goes through both runs. The second run also folds its high bits down after every
  // byte, so the halves differ beyond their starting values.
  void Add(std::string_view bytes) {
    for (const char c : bytes) {
      a_ = (a_ ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
      b_ = (b_ ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
      b_ ^= b_ >> 29;
    }
    // The length ends each field, so that ("ab", "c") and ("a", "bc") differ.
    const std::string length = std::to_string(bytes.size()) + ";";
    for (const char c : length) a_ = (a_ ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    for (const char c : length) b_ = (b_ ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
  }
  void Add(std::span<const std::uint8_t> bytes) {
    Add(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  // Writes 32 hex digits, a_ first, each half zero-padded to 16. The 40-byte buffer leaves room
  // for the terminator.
  std::string Hex() const {
    char text[40];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(a_),
                  static_cast<unsigned long long>(b_));
    return text;
  }

 private:
  std::uint64_t a_ = 0xCBF29CE484222325ull;
  std::uint64_t b_ = 0x84222325CBF29CE4ull;
};

// Whether an If-None-Match list names `etag` (or is "*").
bool Matches(std::string_view if_none_match, std::string_view etag) {
  // Walks the comma-separated list item by item. With `W/"a", "b"` and etag `"b"`, the first item
  // becomes `"a"` after trimming and dropping W/, and the second matches. An empty header never
  // enters the loop and so matches nothing.
  while (!if_none_match.empty()) {
    const std::size_t comma = if_none_match.find(',');
    std::string_view item = if_none_match.substr(0, comma);
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
    if (item.starts_with("W/")) item.remove_prefix(2);  // weak comparison, as If-None-Match uses
    if (item == etag || item == "*") return true;
    if (comma == std::string_view::npos) break;
    if_none_match.remove_prefix(comma + 1);
  }
  return false;
}

// Lists every accepted name for the unknown-parameter message: text rows, then avatar, then option
// rows, comma-separated, in table order.
std::string ParameterNames() {
  std::string names;
  for (const card::CardTextRow& row : card::CardTextRows()) names += std::string(row.name) + ", ";
  names += "avatar";
  for (const card::CardOptionRow& row : card::CardOptionRows()) names += ", " + std::string(row.name);
  return names;
}

// POST takes the avatar from the body, GET and HEAD may name a sample, and any other method gets a
// 405. Each refusal returns at once with the first problem found, so later parameters are not
// read.
Response CardAnswer(const HandlerSetup& setup, const Request& request, const Target& target, const CardRoute& route,
                    CardRenderer* renderer) {
  const bool upload = request.method == "POST";
  if (!upload && !IsGet(request)) return WrongMethod("GET, HEAD, POST");
  // The parameters, each at most once, into the card request.
  card::CardRequest card_request;
  std::optional<std::string> avatar_name;
  // Holds the names already read. Each new name is compared with all of them, so a repeat anywhere
  // in the query is a 400.
  std::vector<std::string_view> seen;
  // Every option as given, in the table's order, for the ETag: a new option
  // changes the card's identity without a line here.
  std::vector<std::string_view> options(card::CardOptionRows().size());
  for (const auto& [name, value] : target.parameters) {
    for (std::string_view other : seen)
      if (other == name) return ErrorResponse(400, Quoted(name) + " is given twice");
    bool known = false;
    for (const card::CardTextRow& row : card::CardTextRows()) {
      if (row.name != name) continue;
      // Each text row stores through its member pointer, so this one loop fills whichever text
      // field the name belongs to.
      card_request.texts.*row.utf8 = value;
      known = true;
    }
    if (name == "avatar") {
      if (upload) return ErrorResponse(400, "avatar: a POST sends the avatar as its body, not by name");
      avatar_name = value;
      known = true;
    }
    if (const card::CardOptionRow* row = card::FindCardOption(name)) {
      if (auto refusal = row->read(value, card_request)) return ErrorResponse(400, name + ": " + *refusal);
      // The option's slot is its index in the table, taken from the row pointer's distance to the
      // table's start. Options never given stay empty views and still go into the digest.
      options[static_cast<std::size_t>(row - card::CardOptionRows().data())] = value;
      known = true;
    }
    if (!known)
      return ErrorResponse(400, "unknown parameter " + Quoted(name) + " (the parameters: " + ParameterNames() + ")");
    seen.push_back(name);
  }
  // CheckCardRequest turns the raw request into the inputs, ticks and scale used below. Its
  // refusal goes out word for word as a 400.
  card::CheckedCard card;
  if (auto refusal = card::CheckCardRequest(card_request, "", card)) return ErrorResponse(400, *refusal);

  std::optional<std::span<const std::uint8_t>> avatar;
  if (avatar_name) {
    // A named avatar must be one of the loaded samples. Without a sample set, every name is a 404.
    const Sample* sample = setup.samples ? setup.samples->Find(*avatar_name) : nullptr;
    if (!sample) return ErrorResponse(404, "avatar: no sample named " + Quoted(*avatar_name) + " (see /samples)");
    avatar = std::span<const std::uint8_t>(sample->bytes);
  } else if (upload) {
    // An upload's body is the avatar as it stands, empty or not; the span points into the
    // request's own body.
    avatar =
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(request.body.data()), request.body.size());
  }

  // Without ticks the counter is read as the window reads it, and the answer
  // names the address that gives this very card again. With them a GET's
  // card never changes: its ETag covers everything it is made from.
  const bool fixed = card.ticks.has_value();
  const std::uint32_t ticks = fixed ? *card.ticks : platform::SystemTicks().NowMilliseconds();
  // An upload is never cacheable, even with ticks: it gets no ETag and is sent with no-store.
  const bool cacheable = fixed && !upload;
  std::string etag;
  if (cacheable) {
    Digest digest;
    // Covers the server version, the route (so the JPEG and PNG of one card differ), each text's
    // gbk form, every option as given, and the avatar bytes. "sample" or "none" keeps an empty
    // avatar apart from no avatar, since both add zero bytes.
    digest.Add(setup.version);
    digest.Add(route.path);
    for (const card::CardTextRow& row : card::CardTextRows()) digest.Add(card.inputs.*row.gbk);
    for (const std::string_view option : options) digest.Add(option);
    digest.Add(avatar ? *avatar : std::span<const std::uint8_t>());
    digest.Add(avatar ? "sample" : "none");
    etag = "\"" + digest.Hex() + "\"";
    // A match gets a 304 with the same ETag and caching header but no body, before any rendering
    // is done.
    if (Matches(request.HeaderValue("If-None-Match"), etag)) {
      Response response;
      response.status = 304;
      response.Set("ETag", etag);
      response.Set("Cache-Control", std::string(kImmutable));
      return response;
    }
  }

  // Caching is settled before this check, so a thread without a renderer can still answer a 304.
  if (!renderer) return ErrorResponse(500, "no renderer on this thread");
  // The measured time spans both composing and encoding, and it is recorded even when encoding
  // fails.
  const auto start = std::chrono::steady_clock::now();
  if (const canvas::ErrorOr<void> composed = renderer->Compose(card.inputs, ticks, avatar, card.scale); !composed) {
    const std::string_view refusal = composed.Reason();
    // Compose fails only over the avatar, so on GET or HEAD the message names the sample asked
    // for. An upload's refusal is a 415 when it is one of kNoPicture's wordings, otherwise a 400.
    if (!upload) return ErrorResponse(400, "avatar " + Quoted(*avatar_name) + ": " + std::string(refusal));
    const bool no_picture = std::find(kNoPicture.begin(), kNoPicture.end(), refusal) != kNoPicture.end();
    if (no_picture && setup.metrics) setup.metrics->CountUploadRefused("not_a_picture");
    return ErrorResponse(no_picture ? 415 : 400, "avatar: " + std::string(refusal));
  }
  Response response;
  response.body = renderer->Encode(route.format);
  if (setup.metrics)
    setup.metrics->ObserveRender(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  // Encode returns an empty string on failure, which is reported here as running out of memory.
  if (response.body.empty()) return ErrorResponse(500, "cannot encode the card (out of memory)");
  response.Set("Content-Type", std::string(route.content_type));
  if (cacheable) {
    response.Set("ETag", etag);
    response.Set("Cache-Control", std::string(kImmutable));
  } else {
    response.Set("Cache-Control", "no-store");
    // Names the address of this exact card. For example, /card.png?nickname=a rendered at ticks
    // 12345 gives /card.png?nickname=a&ticks=12345, and with no query it gives
    // /card.png?ticks=12345.
    if (!fixed && !upload) {
      std::string location(route.path);
      location += "?";
      if (!target.raw_query.empty()) location += std::string(target.raw_query) + "&";
      location += "ticks=" + std::to_string(ticks);
      response.Set("Content-Location", location);
    }
  }
  return response;
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", b);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A JSON array of the sample names in the set's order, or [] with no samples. no-cache has clients
// revalidate before reusing it.
Response SampleList(const HandlerSetup& setup) {
  Response response;
  response.body = "[";
  if (setup.samples) {
    bool first = true;
    for (const Sample& sample : setup.samples->All()) {
      if (!first) response.body += ",";
      response.body += JsonString(sample.name);
      first = false;
    }
  }
  response.body += "]\n";
  response.Set("Content-Type", "application/json");
  response.Set("Cache-Control", "no-cache");
  return response;
}

// Matches paths in a fixed order and sets `route` before checking the method, so a 405 is still
// counted under its address. A target that fails to parse gets a 400 and leaves route as "other".
Response Answer(const HandlerSetup& setup, const Request& request, CardRenderer* renderer, std::string& route) {
  Target target;
  if (auto reason = ReadTarget(request.target, target)) return ErrorResponse(400, *reason);
  for (const CardRoute& card_route : kCardRoutes) {
    if (target.path != card_route.path) continue;
    route = card_route.path;
    return CardAnswer(setup, request, target, card_route, renderer);
  }
  if (target.path == "/samples") {
    route = "/samples";
    if (!IsGet(request)) return WrongMethod("GET, HEAD");
    return SampleList(setup);
  }
  if (target.path.starts_with("/samples/")) {
    route = "/samples/:name";
    if (!IsGet(request)) return WrongMethod("GET, HEAD");
    // Nine is the length of "/samples/", so "/samples/cat" looks up "cat".
    const std::string_view name = std::string_view(target.path).substr(9);
    const Sample* sample = setup.samples ? setup.samples->Find(name) : nullptr;
    if (!sample) return ErrorResponse(404, "no sample named " + Quoted(name) + " (see /samples)");
    Response response;
    response.body.assign(sample->bytes.begin(), sample->bytes.end());
    response.Set("Content-Type", sample->content_type);
    response.Set("Cache-Control", "public, max-age=3600");
    return response;
  }
  if (target.path == "/healthz") {
    route = "/healthz";
    if (!IsGet(request)) return WrongMethod("GET, HEAD");
    Response response;
    response.body = "ok\n";
    response.Set("Content-Type", "text/plain; charset=utf-8");
    response.Set("Cache-Control", "no-store");
    return response;
  }
  if (target.path == "/metrics") {
    route = "/metrics";
    if (!IsGet(request)) return WrongMethod("GET, HEAD");
    Response response;
    if (setup.metrics) response.body = setup.metrics->Text();
    response.Set("Content-Type", "text/plain; version=0.0.4; charset=utf-8");
    response.Set("Cache-Control", "no-store");
    return response;
  }
  // The site root serves /index.html, but keeps its own route name "/" apart from the other pages'
  // "/page".
  const std::string_view page_path = target.path == "/" ? std::string_view("/index.html") : target.path;
  for (const PageFile& file : PageFiles()) {
    if (file.path != page_path) continue;
    route = target.path == "/" ? "/" : "/page";
    if (!IsGet(request)) return WrongMethod("GET, HEAD");
    Response response;
    response.body.assign(file.bytes.begin(), file.bytes.end());
    response.Set("Content-Type", std::string(file.content_type));
    response.Set("Cache-Control", "no-cache");
    response.Set("Content-Security-Policy", std::string(kPagePolicy));
    return response;
  }
  return ErrorResponse(404, "nothing at " + Quoted(target.path));
}

}  // namespace

// Tells from the target alone whether Handle would send this request to a card address. A target
// ReadTarget refuses counts as not.
bool RendersCard(const Request& request) {
  Target target;
  if (ReadTarget(request.target, target)) return false;
  for (const CardRoute& route : kCardRoutes)
    if (target.path == route.path) return true;
  return false;
}

// Every answer, errors and 304s included, leaves with its route name and nosniff. The route stays
// "other" for unparsable targets and unknown paths.
Response Handle(const HandlerSetup& setup, const Request& request, CardRenderer* renderer) {
  std::string route = "other";
  Response response = Answer(setup, request, renderer, route);
  response.route = std::move(route);
  response.Set("X-Content-Type-Options", "nosniff");
  return response;
}

}  // namespace server
