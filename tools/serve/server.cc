#include "tools/serve/server.h"

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <ctime>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "tools/serve/request_policy.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace tools::serve {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using namespace std::chrono_literals;

// A request must arrive whole this soon after the connection opens (or the
// last answer went out): a connection that sends nothing frees its slot.
constexpr auto kRequestTime = 10s;
// How long an answer may take to leave.
constexpr auto kAnswerTime = 30s;
// How often the files are looked at, and how often a quiet event stream
// is written to, so that a page that went away frees its slot.
constexpr auto kPollEvery = 50ms;
constexpr auto kKeepAliveEvery = 15s;

// "2026-12-12T12:23:09Z".
std::string utc_now() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
#ifdef _WIN32
  gmtime_s(&parts, &now);
#else
  gmtime_r(&now, &parts);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

class EventStream;

// What every connection shares: the state, its version, the open event
// streams and the count of connections. Touched on the server's thread only.
struct Hub {
  unsigned short port = 0;
  std::shared_ptr<const std::string> page;
  std::shared_ptr<const std::string> state;
  uint64_t version = 0;
  size_t connections = 0;
  std::list<std::weak_ptr<EventStream>> streams;

  void publish(const std::string& state_json);
};

// Holds one of the hub's connection slots for as long as it lives.
class Slot {
 public:
  explicit Slot(Hub& hub) : hub_(&hub) { ++hub_->connections; }
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;
  ~Slot() { --hub_->connections; }

 private:
  Hub* hub_;
};

// The headers every answer carries: nothing is cached, nothing is sniffed,
// no other site may frame the page; and no CORS header at all.
template <class Message>
void common_headers(Message& message) {
  message.set(http::field::server, "scenarioc");
  message.set(http::field::cache_control, "no-store");
  message.set("X-Content-Type-Options", "nosniff");
  message.set("X-Frame-Options", "DENY");
  message.set("Referrer-Policy", "no-referrer");
}

class EventStream : public std::enable_shared_from_this<EventStream> {
 public:
  EventStream(beast::tcp_stream stream, std::unique_ptr<Slot> slot)
      : stream_(std::move(stream)), slot_(std::move(slot)) {}

  void start(uint64_t version) {
    stream_.expires_never();
    pending_ =
        "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-store\r\n"
        "X-Content-Type-Options: nosniff\r\nConnection: keep-alive\r\n\r\n"
        "retry: 1000\n" +
        event(version);
    write();
    // Nothing more is read from the page; a read ends when it goes away.
    auto self = shared_from_this();
    stream_.socket().async_read_some(net::buffer(discard_),
                                     [self](beast::error_code, size_t) { self->close(); });
  }

  void push(uint64_t version) {
    pending_ += event(version);
    write();
  }
  void keep_alive() {
    pending_ += ": still here\n\n";
    write();
  }
  bool open() const { return open_; }
  void close() {
    if (!open_) return;
    open_ = false;
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.socket().close(ignored);
  }

 private:
  static std::string event(uint64_t version) { return "data: " + std::to_string(version) + "\n\n"; }
  void write() {
    if (writing_ || !open_ || pending_.empty()) return;
    writing_ = true;
    sending_ = std::move(pending_);
    pending_.clear();
    stream_.expires_after(kAnswerTime);
    auto self = shared_from_this();
    net::async_write(stream_, net::buffer(sending_), [self](beast::error_code error, size_t) {
      self->writing_ = false;
      self->stream_.expires_never();
      if (error) return self->close();
      self->write();
    });
  }

  beast::tcp_stream stream_;
  std::unique_ptr<Slot> slot_;
  std::string pending_, sending_;
  char discard_[256];
  bool writing_ = false;
  bool open_ = true;
};

void Hub::publish(const std::string& state_json) {
  ++version;
  state = std::make_shared<const std::string>("{\"version\":" + std::to_string(version) +
                                              ",\"updated\":\"" + utc_now() +
                                              "\",\"state\":" + state_json + "}");
  for (auto it = streams.begin(); it != streams.end();) {
    auto stream = it->lock();
    if (!stream || !stream->open()) {
      it = streams.erase(it);
      continue;
    }
    stream->push(version);
    ++it;
  }
}

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, Hub& hub)
      : stream_(std::move(socket)), hub_(hub), slot_(std::make_unique<Slot>(hub)) {}

  void start() { read(); }

 private:
  void read() {
    parser_.emplace();
    parser_->header_limit(kLargestHeader);
    stream_.expires_after(kRequestTime);
    auto self = shared_from_this();
    http::async_read_header(stream_, buffer_, *parser_,
                            [self](beast::error_code error, size_t) { self->on_header(error); });
  }

  void on_header(beast::error_code error) {
    if (error == http::error::header_limit || error == http::error::buffer_overflow)
      return refuse(431);
    // A connection that ended or timed out is closed; a request that does
    // not parse is told so.
    if (error == http::error::end_of_stream || error == net::error::operation_aborted ||
        error == beast::error::timeout || error == net::error::eof ||
        error == net::error::connection_reset)
      return close();
    if (error) return refuse(400);
    const auto& request = parser_->get();
    // A request that would carry a body is answered and the connection
    // closed, so that no body is ever read.
    const bool has_body =
        parser_->chunked() || (parser_->content_length() && *parser_->content_length() > 0);
    const auto view = [](beast::string_view v) { return std::string_view(v.data(), v.size()); };
    const Verdict verdict = judge_request(view(request.method_string()), view(request.target()),
                                          view(request[http::field::host]), hub_.port);
    if (verdict.status != 200) return refuse(verdict.status);
    if (has_body) return refuse(400);
    keep_alive_ = request.keep_alive();
    switch (verdict.resource) {
      case Resource::kPage:
        return answer(hub_.page, "text/html; charset=utf-8", true);
      case Resource::kState:
        return answer(hub_.state, "application/json", false);
      case Resource::kEvents:
        return events();
    }
  }

  void events() {
    // Streams whose page went away are let go here too, so that the list
    // stays as short as the open streams however often pages reconnect.
    hub_.streams.remove_if([](const std::weak_ptr<EventStream>& s) {
      auto stream = s.lock();
      return !stream || !stream->open();
    });
    if (hub_.streams.size() >= kMostEventStreams) return refuse(503);
    auto stream = std::make_shared<EventStream>(std::move(stream_), std::move(slot_));
    hub_.streams.push_back(stream);
    stream->start(hub_.version);
  }

  void answer(std::shared_ptr<const std::string> body, const char* type, bool page) {
    body_ = std::move(body);
    auto response = std::make_shared<http::response<http::span_body<const char>>>(
        http::status::ok, parser_->get().version());
    common_headers(*response);
    response->set(http::field::content_type, type);
    if (page)
      response->set("Content-Security-Policy",
                    "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
                    "connect-src 'self'; img-src data:; base-uri 'none'; form-action 'none'; "
                    "frame-ancestors 'none'");
    response->body() = http::span_body<const char>::value_type(body_->data(), body_->size());
    response->keep_alive(keep_alive_);
    response->prepare_payload();
    send(response, !keep_alive_);
  }

  void refuse(int status) {
    auto response =
        std::make_shared<http::response<http::string_body>>(static_cast<http::status>(status), 11);
    common_headers(*response);
    response->set(http::field::content_type, "text/plain; charset=utf-8");
    response->body() = std::to_string(status) + " " +
                       std::string(http::obsolete_reason(static_cast<http::status>(status))) + "\n";
    if (status == 405) response->set(http::field::allow, "GET");
    response->keep_alive(false);
    response->prepare_payload();
    send(response, true);
  }

  template <class Response>
  void send(std::shared_ptr<Response> response, bool then_close) {
    stream_.expires_after(kAnswerTime);
    auto self = shared_from_this();
    http::async_write(stream_, *response,
                      [self, response, then_close](beast::error_code error, size_t) {
                        self->body_.reset();
                        if (error || then_close) return self->close();
                        self->read();
                      });
  }

  void close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.close();
  }

  beast::tcp_stream stream_;
  Hub& hub_;
  std::unique_ptr<Slot> slot_;
  beast::flat_buffer buffer_{kLargestHeader + 1024};
  std::optional<http::request_parser<http::empty_body>> parser_;
  std::shared_ptr<const std::string> body_;
  bool keep_alive_ = false;
};

class Listener : public std::enable_shared_from_this<Listener> {
 public:
  Listener(tcp::acceptor acceptor, Hub& hub) : acceptor_(std::move(acceptor)), hub_(hub) {}

  void accept() {
    auto self = shared_from_this();
    acceptor_.async_accept([self](beast::error_code error, tcp::socket socket) {
      if (error == net::error::operation_aborted) return;
      if (!error) {
        // Over the bound, a connection is closed at once: a flood
        // costs a slot nothing, and the server answers afterwards.
        if (self->hub_.connections >= kMostConnections) {
          beast::error_code ignored;
          socket.close(ignored);
        } else {
          std::make_shared<Session>(std::move(socket), self->hub_)->start();
        }
      }
      self->accept();
    });
  }
  void stop() {
    beast::error_code ignored;
    acceptor_.close(ignored);
  }

 private:
  tcp::acceptor acceptor_;
  Hub& hub_;
};

// Looks at the files every poll and makes the state anew when they changed;
// its own thread, so that a long compile never holds up an answer.
class Watcher {
 public:
  Watcher(const ServeOptions& options, net::io_context& io, Hub& hub)
      : options_(options), io_(io), hub_(hub) {}

  // The first state, made before the server listens.
  std::string first_state() {
    shown_ = previous_ = look_at(options_.files);
    return make(decide(Snapshot{}, shown_, shown_));
  }

  void start() {
    thread_ = std::thread([this] { run(); });
  }
  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::string make(WatchDecision decision) {
    if (decision == WatchDecision::kMissing) {
      std::vector<std::string> gone;
      for (size_t i = 0; i < shown_.size(); ++i)
        if (!shown_[i].exists && !shown_[i].optional) gone.push_back(options_.files[i].path);
      return options_.state.missing(gone);
    }
    return options_.state.load();
  }

  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!wake_.wait_for(lock, kPollEvery, [this] { return stopping_; })) {
      lock.unlock();
      const Snapshot now = look_at(options_.files);
      const WatchDecision decision = decide(shown_, previous_, now);
      previous_ = now;
      if (decision == WatchDecision::kReload || decision == WatchDecision::kMissing) {
        // What is read is at least as new as `now`: a save that lands while
        // it is read changes the files again, and is read on the next poll.
        shown_ = now;
        std::string state = make(decision);
        if (options_.log)
          options_.log(decision == WatchDecision::kMissing ? "a file is missing" : "reloaded");
        net::post(io_, [hub = &hub_, state = std::move(state)] { hub->publish(state); });
      }
      lock.lock();
    }
  }

  const ServeOptions& options_;
  net::io_context& io_;
  Hub& hub_;
  Snapshot shown_, previous_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
};

#ifdef _WIN32
// Closing the console window ends the process once this handler returns;
// it asks the server to stop and gives it a moment to do so.
std::atomic<net::io_context*> console_io{nullptr};
BOOL WINAPI on_console_event(DWORD event) {
  if (event == CTRL_CLOSE_EVENT || event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ||
      event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    if (net::io_context* io = console_io.load()) io->stop();
    if (event == CTRL_CLOSE_EVENT) Sleep(500);
    return TRUE;
  }
  return FALSE;
}
#endif

}  // namespace

std::string run_server(const ServeOptions& options) {
  // The hub outlives the context: handlers the context still holds when it
  // is destroyed give their connection slots back to it.
  Hub hub;
  net::io_context io{1};
  hub.page = std::make_shared<const std::string>(options.page);

  tcp::acceptor acceptor(io);
  beast::error_code error;
  const tcp::endpoint endpoint(net::ip::make_address_v4("127.0.0.1"), options.port);
  acceptor.open(endpoint.protocol(), error);
  if (!error) acceptor.bind(endpoint, error);
  if (!error) acceptor.listen(net::socket_base::max_listen_connections, error);
  if (error)
    return "cannot listen on 127.0.0.1:" + std::to_string(options.port) + ": " + error.message();
  hub.port = acceptor.local_endpoint().port();

  Watcher watcher(options, io, hub);
  hub.publish(watcher.first_state());

  auto listener = std::make_shared<Listener>(std::move(acceptor), hub);
  listener->accept();

  net::signal_set signals(io, SIGINT, SIGTERM);
#ifdef _WIN32
  signals.add(SIGBREAK);
  console_io = &io;
  SetConsoleCtrlHandler(on_console_event, TRUE);
#endif
  signals.async_wait([&](beast::error_code, int) {
    listener->stop();
    io.stop();
  });
  // Quiet event streams are written to now and then: one whose page went
  // away fails the write and frees its slot.
  net::steady_timer keep_alive(io);
  std::function<void()> tick = [&] {
    keep_alive.expires_after(kKeepAliveEvery);
    keep_alive.async_wait([&](beast::error_code e) {
      if (e) return;
      for (const auto& s : hub.streams)
        if (auto stream = s.lock(); stream && stream->open()) stream->keep_alive();
      tick();
    });
  };
  tick();

  if (options.listening) options.listening("http://127.0.0.1:" + std::to_string(hub.port) + "/");
  watcher.start();
  io.run();
  watcher.stop();
#ifdef _WIN32
  console_io = nullptr;
#endif
  return {};
}

}  // namespace tools::serve
