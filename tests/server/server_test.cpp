// showcard-server through real sockets: a real process on a loopback port.
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>

#include "canvas/formats/decode_picture.h"
#include "server_process.h"

namespace {

namespace http = boost::beast::http;
using server_test::Answer;
using server_test::Client;
using server_test::Fetch;
using server_test::ReadFile;
using server_test::ServerProcess;
using Headers = std::vector<std::pair<std::string, std::string>>;

// Reads a sample by the same name the server's /samples list uses, from the folder given at build
// time, so expected bodies and uploads are the sample's exact bytes.
std::string Sample(const std::string& name) { return ReadFile(std::string(SHOWCARD_SAMPLES) + "/" + name); }

// showcard-cli's output for these arguments (file written into the work folder).
std::string RenderWithCli(std::vector<std::string> arguments, const std::string& output_name) {
  // Each call with the same output_name overwrites one file in the work folder, so the file is
  // read back before the next render with that name.
  const std::string output = std::string(SHOWCARD_TEST_WORK) + "/" + output_name;
  std::vector<std::string> args = {SHOWCARD_CLI, "render"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  args.push_back(output);
  std::vector<char*> argv;
  // argv points into args, which must stay alive until posix_spawn returns; data() gives the
  // writable char* that posix_spawn's argument list takes.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // The CLI gets the test's own environment; a spawn that fails gives an empty string, as a failed
  // render does.
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return {};
  int status = 0;
  waitpid(pid, &status, 0);
  // A crash or a nonzero exit returns empty instead of reading the output file, which may still
  // hold the previous case's card.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return ReadFile(output);
}

// Decodes to RGB so PNG answers are checked by pixels rather than bytes; a file that does not
// decode gives an empty vector, which callers assert against.
std::vector<std::uint8_t> Pixels(const std::string& file) {
  const auto picture =
      canvas::DecodePicture(canvas::ByteSpan(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()));
  if (!picture) return {};
  return picture->rgb;
}

// One server process serves every ServerTest test. It is started before the first and stopped
// after the last, so its log and metrics carry over between tests. Tests that need other flags, or
// that signal the server, start their own ServerProcess.
class ServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<ServerProcess>(); }
  static void TearDownTestSuite() { server_.reset(); }
  static unsigned short Port() { return server_->port(); }
  static std::unique_ptr<ServerProcess> server_;
};
std::unique_ptr<ServerProcess> ServerTest::server_;

// Every route and every refusal the handler gives, with the words it gives.
TEST_F(ServerTest, RoutesAndTheirRefusals) {
  // body is sent as the request body. status is compared with result_int(). An empty answer leaves
  // the body unchecked, as for "/" and "/metrics".
  struct Case {
    http::verb method;
    std::string target;
    std::string body;
    unsigned status;
    std::string content_type;
    std::string answer;  // the whole body when not empty
  };
  // Percent escapes are decoded before lookup: %2F becomes "/" and the decoded name is echoed, yet
  // it is still a 404. The qq case has 15 digits at one GBK byte each, over the box's 10. In
  // "a+b%0Ac" the "+" is a space, so the break is byte 4 of "a b\nc". In "nickname=%G1" the "%" is
  // byte 10 of the query. 4294967296 is one past the largest value. An unknown or empty upload
  // gives 415, while a known kind that is damaged gives 400.
  const Case cases[] = {
      {http::verb::get, "/healthz", "", 200, "text/plain; charset=utf-8", "ok\n"},
      {http::verb::get, "/samples", "", 200, "application/json",
       "[\"01.jpg\",\"02.jpg\",\"03.bmp\",\"04.bmp\",\"05.jpg\",\"06.gif\",\"07.gif\",\"08.png\"]\n"},
      {http::verb::get, "/samples/06.gif", "", 200, "image/gif", Sample("06.gif")},
      {http::verb::get, "/samples/nope.jpg", "", 404, "text/plain; charset=utf-8",
       "no sample named \"nope.jpg\" (see /samples)\n"},
      // A sample is a name in the list, never a path.
      {http::verb::get, "/samples/..%2F..%2FCMakeLists.txt", "", 404, "text/plain; charset=utf-8",
       "no sample named \"../../CMakeLists.txt\" (see /samples)\n"},
      {http::verb::get, "/card.jpg?avatar=..%2FQQshow%2F01.jpg&ticks=1", "", 404, "text/plain; charset=utf-8",
       "avatar: no sample named \"../QQshow/01.jpg\" (see /samples)\n"},
      {http::verb::get, "/nothing", "", 404, "text/plain; charset=utf-8", "nothing at \"/nothing\"\n"},
      {http::verb::get, "/", "", 200, "text/html; charset=utf-8", ""},
      {http::verb::get, "/metrics", "", 200, "text/plain; version=0.0.4; charset=utf-8", ""},
      {http::verb::post, "/healthz", "x", 405, "text/plain; charset=utf-8", "this address answers GET, HEAD only\n"},
      {http::verb::delete_, "/card.jpg", "", 405, "text/plain; charset=utf-8",
       "this address answers GET, HEAD, POST only\n"},
      {http::verb::put, "/samples", "", 405, "text/plain; charset=utf-8", "this address answers GET, HEAD only\n"},
      // Texts and options, refused in the command line's words.
      {http::verb::get, "/card.jpg?nickname=Zo%C3%AB", "", 400, "text/plain; charset=utf-8",
       "nickname: \"ë\" (U+00EB) has no GBK form\n"},
      {http::verb::get, "/card.png?nickname=%E4%B8%80%E4%BA%8C%E4%B8%89%E5%9B%9B%E4%BA%94%E5%85%AD%E4%B8%83", "", 400,
       "text/plain; charset=utf-8", "nickname: 14 bytes in GBK, more than the 12 the window's box holds\n"},
      {http::verb::get, "/card.png?qq=123456789012345", "", 400, "text/plain; charset=utf-8",
       "qq: 15 bytes in GBK, more than the 10 the window's box holds\n"},
      {http::verb::get, "/card.bmp?signature=%FF", "", 400, "text/plain; charset=utf-8",
       "signature: not valid UTF-8 at byte 1\n"},
      {http::verb::get, "/card.jpg?signature=a+b%0Ac", "", 400, "text/plain; charset=utf-8",
       "signature: a line break at byte 4, where the window's box holds one line\n"},
      {http::verb::get, "/card.jpg?ticks=nope", "", 400, "text/plain; charset=utf-8",
       "ticks: \"nope\" is not a whole number from 0 to 4294967295\n"},
      {http::verb::get, "/card.jpg?ticks=4294967296", "", 400, "text/plain; charset=utf-8",
       "ticks: \"4294967296\" is not a whole number from 0 to 4294967295\n"},
      {http::verb::get, "/card.jpg?fit=squash", "", 400, "text/plain; charset=utf-8",
       "fit: \"squash\" is neither stretch nor crop\n"},
      {http::verb::get, "/card.jpg?ticks=1&ticks=2", "", 400, "text/plain; charset=utf-8",
       "\"ticks\" is given twice\n"},
      {http::verb::get, "/card.jpg?colour=red", "", 400, "text/plain; charset=utf-8",
       "unknown parameter \"colour\" (the parameters: nickname, qq, signature, impression, avatar, ticks, fit, "
       "scale)\n"},
      {http::verb::get, "/card.jpg?nickname=%G1", "", 400, "text/plain; charset=utf-8",
       "bad percent escape in the query at byte 10\n"},
      {http::verb::post, "/card.png?avatar=01.jpg", "x", 400, "text/plain; charset=utf-8",
       "avatar: a POST sends the avatar as its body, not by name\n"},
      {http::verb::post, "/card.png?ticks=1", "nickname,qq\n", 415, "text/plain; charset=utf-8",
       "avatar: not a picture of a known kind\n"},
      {http::verb::post, "/card.png?ticks=1", "", 415, "text/plain; charset=utf-8", "avatar: empty file\n"},
      // A picture of a known kind, damaged: the decoder's reason.
      {http::verb::post, "/card.jpg?ticks=1", std::string("GIF89a\x10\x00\x10\x00", 10), 400,
       "text/plain; charset=utf-8", "avatar: GIF: file too short\n"},
  };
  // Fetch opens a fresh connection per case, so a refusal that closes its connection cannot affect
  // the next case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const Answer answer = Fetch(Port(), c.method, c.target, c.body);
    EXPECT_EQ(answer.result_int(), c.status);
    EXPECT_EQ(answer[http::field::content_type], c.content_type);
    // Every answer carries nosniff, refusals and pictures alike.
    EXPECT_EQ(answer["X-Content-Type-Options"], "nosniff");
    if (!c.answer.empty()) {
      EXPECT_EQ(answer.body(), c.answer);
    }
    // For a 405, only the Allow header's presence is checked; the methods it lists are checked
    // through the body text.
    if (c.status == 405) {
      EXPECT_FALSE(answer[http::field::allow].empty());
    }
  }
}

// The .jpg is showcard-cli's file byte for byte; .bmp too; .png has its pixels.
TEST_F(ServerTest, CardsAreTheCommandLinesCards) {
  // query is the server's form and cli the command line's form of one card. An avatar is named in
  // the query but given as a full path to the CLI. "nickname=" is matched by "--nickname=", an
  // explicitly empty nickname. Ticks 0 and 4294967295 are the two ends of the range.
  struct Case {
    std::string query;
    std::vector<std::string> cli;
  };
  const Case cases[] = {
      {"ticks=4242", {"--ticks", "4242"}},
      {"nickname=%E5%B0%8F%E6%98%8E&qq=12345&impression=%E7%88%B1%E7%AC%91%E3%80%81%E7%88%B1%E6%97%85%E8%A1%8C"
       "&avatar=01.jpg&ticks=4242",
       {"--nickname", "小明", "--qq", "12345", "--impression", "爱笑、爱旅行", "--avatar",
        std::string(SHOWCARD_SAMPLES) + "/01.jpg", "--ticks", "4242"}},
      {"signature=a+b%2Cc&avatar=06.gif&ticks=0",
       {"--signature", "a b,c", "--avatar", std::string(SHOWCARD_SAMPLES) + "/06.gif", "--ticks", "0"}},
      {"nickname=&avatar=08.png&ticks=4294967295",
       {"--nickname=", "--avatar", std::string(SHOWCARD_SAMPLES) + "/08.png", "--ticks", "4294967295"}},
      {"avatar=03.bmp&fit=crop&ticks=12",
       {"--avatar", std::string(SHOWCARD_SAMPLES) + "/03.bmp", "--fit", "crop", "--ticks", "12"}},
      {"avatar=01.jpg&scale=3&ticks=12",
       {"--avatar", std::string(SHOWCARD_SAMPLES) + "/01.jpg", "--scale", "3", "--ticks", "12"}},
      {"scale=2&ticks=5", {"--scale", "2", "--ticks", "5"}},
  };
  // Each case fetches all three formats, and each one is rendered again by the CLI into its own
  // file name.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const Answer jpg = Fetch(Port(), http::verb::get, "/card.jpg?" + c.query);
    ASSERT_EQ(jpg.result_int(), 200u);
    EXPECT_EQ(jpg[http::field::content_type], "image/jpeg");
    const std::string cli_jpg = RenderWithCli(c.cli, "cli.jpg");
    // A failed CLI render stops this case here instead of showing up as a picture mismatch.
    ASSERT_FALSE(cli_jpg.empty());
    // Using == inside EXPECT_TRUE reports only true or false, so a mismatch does not print both
    // whole files.
    EXPECT_TRUE(jpg.body() == cli_jpg);
    const Answer bmp = Fetch(Port(), http::verb::get, "/card.bmp?" + c.query);
    // The BMP's status is not checked separately: an error body cannot equal the CLI's file.
    EXPECT_TRUE(bmp.body() == RenderWithCli(c.cli, "cli.bmp"));
    const Answer png = Fetch(Port(), http::verb::get, "/card.png?" + c.query);
    EXPECT_EQ(png[http::field::content_type], "image/png");
    const std::vector<std::uint8_t> pixels = Pixels(png.body());
    ASSERT_FALSE(pixels.empty());
    // The two PNG files may differ in bytes, but their decoded pixels must be equal.
    EXPECT_TRUE(pixels == Pixels(RenderWithCli(c.cli, "cli.png")));
  }
}

// An uploaded avatar of any kind the program reads draws as the same file
// named on the command line does.
TEST_F(ServerTest, UploadedAvatars) {
  // There is one sample of each kind the program reads: JPEG, BMP, GIF and PNG.
  for (const std::string name : {"01.jpg", "03.bmp", "07.gif", "08.png"}) {
    SCOPED_TRACE(name);
    // The file goes as the POST body, with no avatar in the query; naming one there is refused, as
    // RoutesAndTheirRefusals shows.
    const Answer answer = Fetch(Port(), http::verb::post, "/card.jpg?nickname=up&ticks=9", Sample(name));
    ASSERT_EQ(answer.result_int(), 200u);
    EXPECT_TRUE(answer.body() == RenderWithCli({"--nickname", "up", "--avatar",
                                                std::string(SHOWCARD_SAMPLES) + "/" + name, "--ticks", "9"},
                                               "upload.jpg"));
    // An upload is answered no-store even though ticks are given, unlike a named avatar with ticks
    // in TicksAndCaching.
    EXPECT_EQ(answer[http::field::cache_control], "no-store");
  }
}

// Without ticks the answer names the address of this very card; with them
// it is cacheable for good, with an ETag that a later request can match.
TEST_F(ServerTest, TicksAndCaching) {
  // With no ticks given, the server picks them. Content-Location repeats the query as sent and
  // adds the ticks it used.
  const Answer picked = Fetch(Port(), http::verb::get, "/card.jpg?avatar=02.jpg&impression=a%E3%80%81b%E3%80%81c");
  ASSERT_EQ(picked.result_int(), 200u);
  EXPECT_EQ(picked[http::field::cache_control], "no-store");
  EXPECT_TRUE(picked[http::field::etag].empty());
  const std::string location(picked[http::field::content_location]);
  // Only the prefix is fixed, because the ticks value is the server's choice.
  ASSERT_TRUE(location.starts_with("/card.jpg?avatar=02.jpg&impression=a%E3%80%81b%E3%80%81c&ticks=")) << location;
  // Asking again with those ticks must give the same bytes, because the ticks were the only thing
  // left to vary.
  const Answer again = Fetch(Port(), http::verb::get, location);
  EXPECT_TRUE(again.body() == picked.body());
  EXPECT_EQ(again[http::field::cache_control], "public, max-age=31536000, immutable");
  const std::string etag(again[http::field::etag]);
  // An ETag is 34 characters: 32 between two quotes. The opening quote also shows it is not a weak
  // ETag.
  ASSERT_EQ(etag.size(), 34u);
  EXPECT_EQ(etag.front(), '"');

  struct Case {
    std::string target;
    std::string if_none_match;
    unsigned status;
    bool same_card;
  };
  // A match anywhere in a list, the weak form W/ and "*" all give 304. A non-matching tag gives
  // 200 with the same card's ETag. In "/card.png" + location.substr(9), 9 is the length of
  // "/card.jpg", so only the format changes. location + "0" appends a digit to the ticks value,
  // which makes another number.
  const Case cases[] = {
      {location, etag, 304, true},
      {location, "\"other\", " + etag, 304, true},
      {location, "W/" + etag, 304, true},
      {location, "*", 304, true},
      {location, "\"other\"", 200, true},
      {"/card.png" + location.substr(9), etag, 200, false},  // another format is another card
      {location + "&fit=crop", etag, 200, false},            // another fit too
      {location + "0", etag, 200, false},                    // other ticks too
  };
  // Keeping one connection also shows that a 304 without a body leaves the connection usable for
  // the next request.
  Client client(Port());  // all on one kept-alive connection
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target + " " + c.if_none_match);
    const Answer answer = client.Send(http::verb::get, c.target, {}, {{"If-None-Match", c.if_none_match}});
    EXPECT_EQ(answer.result_int(), c.status);
    // same_card compares the answer's ETag with the first one, whatever the status.
    EXPECT_EQ(answer[http::field::etag] == etag, c.same_card);
    if (c.status == 304) {
      EXPECT_TRUE(answer.body().empty());
    }
  }
  // A HEAD request without If-None-Match still reports the same ETag.
  const Answer head = client.Send(http::verb::head, location);
  EXPECT_EQ(head.result_int(), 200u);
  EXPECT_EQ(head[http::field::etag], etag);
}

// Counters are shared with the earlier tests on this server, so only the presence of each line is
// checked, or that its value is not zero.
TEST_F(ServerTest, MetricsCountWhatHappened) {
  Fetch(Port(), http::verb::get, "/healthz");
  Fetch(Port(), http::verb::post, "/card.png?ticks=1", "not a picture");
  const std::string metrics = Fetch(Port(), http::verb::get, "/metrics").body();
  EXPECT_NE(metrics.find("showcard_http_requests_total{route=\"/healthz\",code=\"200\"} "), std::string::npos);
  EXPECT_NE(metrics.find("showcard_uploads_refused_total{reason=\"not_a_picture\"} "), std::string::npos);
  // Matching "} 0" fails only when the value is exactly zero, since a count has no leading zero; a
  // value of 1 or 10 does not contain it.
  EXPECT_EQ(metrics.find("showcard_uploads_refused_total{reason=\"not_a_picture\"} 0"), std::string::npos);
  EXPECT_NE(metrics.find("showcard_render_seconds_bucket{le=\"+Inf\"} "), std::string::npos);
  EXPECT_NE(metrics.find("showcard_http_response_bytes_total "), std::string::npos);
}

// The log is polled up to 100 times at 20 ms, about 2 s, because the line is written only after
// the answer has gone out.
TEST_F(ServerTest, OneAccessLogLinePerRequest) {
  Fetch(Port(), http::verb::get, "/samples/01.jpg?log%0Aline");
  // The line is written once the answer has gone out.
  std::string log;
  for (int i = 0; i < 100 && log.find("?log%0Aline") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    log = server_->Log();
  }
  EXPECT_NE(log.find("127.0.0.1:"), std::string::npos) << log;
  // The line holds the client's address, then the method, the target as sent with %0A still
  // escaped, and the status.
  EXPECT_NE(log.find(" GET /samples/01.jpg?log%0Aline 200 4273 "), std::string::npos) << log;
  // A control character in the target stays inside its line.
  Client raw(Port());
  // The request is sent raw so that the byte 0x01 reaches the server inside the target.
  raw.SendRaw("GET /nothing\x01x HTTP/1.1\r\nHost: x\r\n\r\n");
  raw.ReadAnswer();
  // The loop waits until "/nothing" appears at all, so the check below runs against a log that
  // holds this request's line.
  for (int i = 0; i < 100 && log.find("/nothing") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    log = server_->Log();
  }
  // Only the raw byte's absence right after "/nothing" is checked, not the form it is written in.
  EXPECT_EQ(log.find("/nothing\x01"), std::string::npos) << log;
}

// The limits, each against a server started with a small one.
// Answers that fill the socket's buffers (3x bitmaps, over a MiB each, asked
// for six at once by a client that waits before reading) arrive whole and in
// order: the write that stops short goes on when the client reads.
TEST_F(ServerTest, AnswersToAClientThatReadsLateArriveWhole) {
  const std::string target = "/card.bmp?avatar=01.jpg&ticks=9&scale=3";
  // The reference answer comes on its own connection and must be over a MB, so that six of them
  // exceed what the socket buffers hold.
  const Answer expected = Fetch(Port(), http::verb::get, target);
  ASSERT_EQ(expected.result_int(), 200u);
  ASSERT_GT(expected.body().size(), 1000000u);
  Client client(Port());
  std::string requests;
  // All six requests are pipelined in one write before any answer is read.
  for (int i = 0; i < 6; ++i) requests += "GET " + target + " HTTP/1.1\r\nHost: x\r\n\r\n";
  client.SendRaw(requests);
  // While the client waits, the server's writes fill the buffers and stop short.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  for (int i = 0; i < 6; ++i) {
    const Answer answer = client.ReadAnswer();
    EXPECT_EQ(answer.result_int(), 200u);
    EXPECT_TRUE(answer.body() == expected.body()) << "answer " << i << " differs";
  }
}

// This test starts its own server with a 1 KiB limit, which is 1024 bytes, as the message shows.
TEST(ServerLimits, BodyOverTheLimitIsRefusedBeforeItIsRead) {
  ServerProcess server({"--max-body", "1KiB"});
  Client client(server.port());
  // Only the head is sent: the answer must come without the body.
  client.SendRaw("POST /card.png?ticks=1 HTTP/1.1\r\nHost: x\r\nContent-Length: 5000000\r\n\r\n");
  // The answer arrives although no body bytes were sent, so the refusal is based on Content-Length
  // alone.
  const Answer answer = client.ReadAnswer();
  EXPECT_EQ(answer.result_int(), 413u);
  EXPECT_EQ(answer.body(), "the body is over the limit of 1024 bytes\n");

  // A chunked body is counted as it comes.
  Client chunked(server.port());
  chunked.SendRaw("POST /card.png?ticks=1 HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n");
  // Each chunk is 0x200, that is 512 bytes. After two chunks the total is exactly 1024. The third
  // brings it to 1536, which is over the limit.
  for (int i = 0; i < 3; ++i) chunked.SendRaw("200\r\n" + std::string(512, 'x') + "\r\n");
  EXPECT_EQ(chunked.ReadAnswer().result_int(), 413u);

  // At the limit it is read.
  const Answer small = Fetch(server.port(), http::verb::post, "/card.png?ticks=1", Sample("04.bmp").substr(0, 1024));
  // Exactly 1024 bytes of a BMP is a cut-off file, so it is read and refused for another reason;
  // only "not 413" is checked.
  EXPECT_NE(small.result_int(), 413u);
  const std::string metrics = Fetch(server.port(), http::verb::get, "/metrics").body();
  // The two 413s above are counted on this fresh server, so the exact count of 2 holds.
  EXPECT_NE(metrics.find("showcard_uploads_refused_total{reason=\"too_large\"} 2"), std::string::npos) << metrics;
}

// The server runs with its default limits. A 70000-byte header is refused and a 60000-byte one
// passes, so the default lies between them.
TEST(ServerLimits, HeadersOverTheLimit) {
  ServerProcess server;
  Client client(server.port());
  client.SendRaw("GET /healthz HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(70000, 'a') + "\r\n\r\n");
  EXPECT_EQ(client.ReadAnswer().result_int(), 431u);
  // Below it, fine.
  EXPECT_EQ(Fetch(server.port(), http::verb::get, "/healthz", {}, {{"X-Big", std::string(60000, 'a')}}).result_int(),
            200u);
}

// With a cap of 2, the third connection is closed, while the second stays open and still answers
// afterwards.
TEST(ServerLimits, ConnectionsOverTheCapAreClosed) {
  ServerProcess server({"--max-connections", "2"});
  Client first(server.port());
  Client second(server.port());
  EXPECT_EQ(first.Send(http::verb::get, "/healthz").result_int(), 200u);
  Client third(server.port());
  EXPECT_TRUE(third.ClosedWithin(std::chrono::seconds(5)));
  EXPECT_EQ(second.Send(http::verb::get, "/healthz").result_int(), 200u);
}

// A client that sends its request a byte at a time is dropped once the
// header timeout has passed, and many of them hold up no one else.
TEST(ServerLimits, SlowClientsAreDroppedAndDelayNoOne) {
  // A thousand connections need more descriptors than the usual soft limit.
  rlimit limit{};
  // The soft limit is raised to at least the smaller of the hard limit and 4096. The count leaves
  // 100 descriptors spare: with a hard limit of 1024, for example, 924 clients.
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = std::max<rlim_t>(limit.rlim_cur, std::min<rlim_t>(limit.rlim_max, 4096));
  setrlimit(RLIMIT_NOFILE, &limit);
  const int count = limit.rlim_cur >= 1100 ? 1000 : static_cast<int>(limit.rlim_cur) - 100;
  // The limit is raised before the server is started. A header timeout of 1 second applies to
  // every connection below.
  ServerProcess server({"--header-timeout", "1"});
  std::vector<std::unique_ptr<Client>> slow;
  for (int i = 0; i < count; ++i) {
    slow.push_back(std::make_unique<Client>(server.port()));
    // One byte starts each request's head, which is never finished.
    slow.back()->SendRaw("G");
  }
  // A whole card is still rendered and answered while all those connections wait.
  EXPECT_EQ(Fetch(server.port(), http::verb::get, "/card.jpg?ticks=1&avatar=01.jpg").result_int(), 200u);
  Client trickle(server.port());
  const std::string request = "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n";
  bool dropped = false;
  // Each byte is followed by up to 100 ms of waiting, so the whole request takes over 3 s, well
  // past the 1 s timeout.
  for (std::size_t i = 0; i < request.size() && !dropped; ++i) {
    boost::system::error_code error;
    boost::asio::write(trickle.socket(), boost::asio::buffer(&request[i], 1), error);
    // A failed write and a closed connection both count as dropped.
    dropped = error || trickle.ClosedWithin(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(dropped) << "a 36-byte request at 10 bytes a second was still read after 1 s";
  // Every slow connection must also be closed within 5 s.
  for (auto& client : slow) EXPECT_TRUE(client->ClosedWithin(std::chrono::seconds(5)));
}

// SIGTERM: a request in flight is answered, the server accepts no more and
// ends with status 0.
TEST(ServerShutdown, FinishesTheRequestInFlight) {
  // This test uses its own server because the server gets signalled.
  ServerProcess server;
  Client idle(server.port());
  // After this answer, idle is a kept-alive connection with nothing in flight, and it is expected
  // to close on SIGTERM.
  EXPECT_EQ(idle.Send(http::verb::get, "/healthz").result_int(), 200u);
  Client busy(server.port());
  const std::string avatar = Sample("03.bmp");
  // Only part of the body is sent, so a request is in flight when the signal comes.
  busy.SendRaw("POST /card.jpg?ticks=3 HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(avatar.size()) +
               "\r\n\r\n" + avatar.substr(0, 1000));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  kill(server.pid(), SIGTERM);
  EXPECT_TRUE(idle.ClosedWithin(std::chrono::seconds(5)));
  // The rest of the body arrives after SIGTERM, and the request is still read and answered.
  busy.SendRaw(avatar.substr(1000));
  const Answer answer = busy.ReadAnswer();
  EXPECT_EQ(answer.result_int(), 200u);
  // The answer says the connection will close.
  EXPECT_FALSE(answer.keep_alive());
  // Signal 0 delivers nothing, so this only waits for the exit that SIGTERM began.
  EXPECT_EQ(server.SignalAndWait(0, std::chrono::seconds(10)), 0);
  // Connecting afterwards fails, because nothing listens on the port any more.
  EXPECT_THROW(Client{server.port()}, boost::system::system_error);
}

}  // namespace
