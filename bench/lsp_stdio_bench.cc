// The language server as an editor meets it: `scenarioc lsp` started as its
// own process, spoken to over its framed stdin and stdout, with full-text
// changes as most editors send them. For each case it measures, per message,
// the wall time from sending it to reading the diagnostics of that version,
// and the server process's own CPU time (its CPU clock read before and after).
// Linux only: the server's CPU clock comes from clock_getcpuclockid.
//
//     lsp_stdio_bench [SCENARIOC] [ROUNDS]
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/scenario_generator.h"
#include "builtin_texts/writers.h"
#include "platform/cp1252.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The server process and its two pipes.
class ServerProcess {
 public:
  // Two pipes: the child maps the read end of one onto its stdin and the write end of the other
  // onto its stdout, closes the ends it does not use and runs the program with the single argument
  // lsp, exiting with 127 if that fails. The parent closes the child's ends so that end of file
  // can reach either side, keeps the other two as in_ and out_, and takes the child's CPU clock
  // for cpu_ms.
  explicit ServerProcess(const std::string& program) {
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) fail("pipe");
    pid_ = fork();
    if (pid_ < 0) fail("fork");
    if (pid_ == 0) {
      dup2(to_child[0], 0);
      dup2(from_child[1], 1);
      close(to_child[1]);
      close(from_child[0]);
      execl(program.c_str(), program.c_str(), "lsp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    in_ = to_child[1];
    out_ = from_child[0];
    if (clock_getcpuclockid(pid_, &cpu_clock_) != 0) fail("clock_getcpuclockid");
  }
  // Closing in_ first gives the server end of file on its stdin; SIGTERM follows, and waitpid
  // reaps the child.
  ~ServerProcess() {
    close(in_);
    close(out_);
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

  // Frames the body as the language server protocol does, with its length in bytes in a
  // Content-Length header; the loop resends the rest after a partial write.
  void send(const json& message) {
    const std::string body = message.dump();
    const std::string framed = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    for (size_t done = 0; done < framed.size();) {
      const ssize_t n = write(in_, framed.data() + done, framed.size() - done);
      if (n <= 0) fail("write to the server");
      done += static_cast<size_t>(n);
    }
  }

  // Reads byte by byte up to the blank line that ends the header, then exactly Content-Length
  // bytes of body. The 16 skips the text Content-Length and its colon and space; std::stoul stops
  // at the CR, so a header of Content-Length: 52 and CRLF CRLF gives 52.
  json receive() {
    std::string header;
    while (header.size() < 4 || header.compare(header.size() - 4, 4, "\r\n\r\n") != 0)
      header += next_byte();
    const size_t at = header.find("Content-Length: ");
    if (at == std::string::npos) fail("a message without Content-Length");
    const size_t length = std::stoul(header.substr(at + 16));
    std::string body;
    body.reserve(length);
    while (body.size() < length) body += next_byte();
    return json::parse(body);
  }

  // Reads until the diagnostics of `uri` at `version` arrive; returns their count.
  size_t diagnostics_of(const std::string& uri, int version) {
    // Responses, other notifications and the diagnostics of other documents or versions are read
    // and dropped; a diagnostics message without a version reads as -1 and never matches. The loop
    // blocks until the matching message arrives.
    for (;;) {
      json m = receive();
      if (m.value("method", "") != "textDocument/publishDiagnostics") continue;
      const json& p = m["params"];
      if (p["uri"] == uri && p.value("version", -1) == version) return p["diagnostics"].size();
    }
  }

  // The server's consumed CPU time in milliseconds; callers take the difference of two readings.
  double cpu_ms() const {
    timespec t{};
    clock_gettime(cpu_clock_, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
  }

 private:
  [[noreturn]] static void fail(const std::string& what) {
    std::cerr << "lsp_stdio_bench: " << what << " failed" << std::endl;
    std::exit(2);
  }
  // Refills the 64 KiB buffer once it is used up; end of file or an error from read ends the
  // program through fail.
  char next_byte() {
    if (pos_ == end_) {
      const ssize_t n = read(out_, buffer_, sizeof buffer_);
      if (n <= 0) fail("read from the server");
      pos_ = 0;
      end_ = static_cast<size_t>(n);
    }
    return buffer_[pos_++];
  }

  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  clockid_t cpu_clock_{};
  char buffer_[1 << 16];
  size_t pos_ = 0, end_ = 0;
};

// Takes v by value to sort a copy; for an even count it picks the upper middle, so four values
// give the third smallest, and an empty list gives 0.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Per-round wall and server CPU times in milliseconds, plus the diagnostic count of the last
// round.
struct Figures {
  std::vector<double> wall, cpu;
  size_t diagnostics = 0;
};

// One row of a Markdown table; the goal is judged against the median CPU time, not the wall time.
void print(const std::string& name, const Figures& f, double goal_ms) {
  const double cpu = median(f.cpu);
  std::printf("| %s | %.1f ms | %.1f ms | %zu | %.0f ms | %s |\n", name.c_str(), median(f.wall),
              cpu, f.diagnostics, goal_ms, cpu <= goal_ms ? "met" : "NOT MET");
}

// platform::to_cp1252 returns a status that is true on failure, so a text it cannot encode ends
// the program with exit status 2.
std::string write_cp1252(const fs::path& path, const std::string& utf8) {
  std::string bytes;
  if (platform::to_cp1252(utf8, &bytes)) {
    std::cerr << "lsp_stdio_bench: a source that is not Windows-1252" << std::endl;
    std::exit(2);
  }
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

// Every byte except letters, digits and /-._~ is percent-escaped, so a space becomes %20; the
// server must echo this exact string for diagnostics_of to match it.
std::string uri_of(const fs::path& path) {
  std::string uri = "file://";
  for (unsigned char c : path.string()) {
    if (std::isalnum(c) || std::strchr("/-._~", c)) {
      uri += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      uri += escaped;
    }
  }
  return uri;
}

// One scenario: each source in turn is the open buffer (the other is read
// from the disk) and gets `rounds` full-text changes; then the line source
// is opened `rounds` times afresh.
void measure(const std::string& program, const std::string& name, const std::string& line,
             const std::string& train, int rounds, double change_goal, double open_goal) {
  // Both sources are written before any server starts, because the buffer not open is read from
  // the disk.
  const fs::path folder =
      fs::temp_directory_path() / ("lsp_stdio_bench_" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path line_path = folder / (std::string(builtin_texts::kScenarioName) + "_linea.txt");
  const fs::path train_path = folder / (std::string(builtin_texts::kScenarioName) + "_" +
                                        builtin_texts::kTrainNumber + "-.txt");
  write_cp1252(line_path, line);
  write_cp1252(train_path, train);

  // Each source gets its own server process, so one case's state cannot carry into the other.
  for (const auto& [label, path, text] : {std::tuple{"line source", line_path, line},
                                          std::tuple{"train source", train_path, train}}) {
    ServerProcess server(program);
    server.send(
        {{"jsonrpc", "2.0"},
         {"id", 1},
         {"method", "initialize"},
         {"params",
          {{"processId", nullptr}, {"rootUri", nullptr}, {"capabilities", json::object()}}}});
    // The first message with an id is the answer to initialize; anything sent before it is
    // skipped.
    while (!server.receive().contains("id")) {
    }
    server.send({{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", json::object()}});
    const std::string uri = uri_of(path);
    server.send({{"jsonrpc", "2.0"},
                 {"method", "textDocument/didOpen"},
                 {"params",
                  {{"textDocument",
                    {{"uri", uri}, {"languageId", "scenario"}, {"version", 1}, {"text", text}}}}}});
    // Waiting for version 1 keeps the work of the first open out of the measured changes.
    server.diagnostics_of(uri, 1);
    // The server must find the pair and read it to its end: the last entry's
    // first number made a letter is a fault.
    std::string broken = text;
    // rfind of a comma and two blanks finds the last such entry, and rfind of the newline before
    // it gives that line's start (npos plus one gives 0 at the text's start). The first digit
    // after that line's first comma becomes x: velocita,   990000 becomes velocita,   x90000.
    const size_t last_entry = broken.rfind('\n', broken.rfind(",  ")) + 1;
    broken[broken.find_first_of("0123456789", broken.find(',', last_entry))] = 'x';
    server.send({{"jsonrpc", "2.0"},
                 {"method", "textDocument/didChange"},
                 {"params",
                  {{"textDocument", {{"uri", uri}, {"version", 2}}},
                   {"contentChanges", json::array({{{"text", broken}}})}}}});
    // A server that reports no fault here is not reading the whole pair, so its timings are not
    // printed.
    if (server.diagnostics_of(uri, 2) == 0) {
      std::cerr << "lsp_stdio_bench: the server found no fault in a broken number" << std::endl;
      std::exit(2);
    }
    // Two texts in turn, as typing a blank and taking it back.
    const std::string texts[2] = {text + " ", text};
    Figures f;
    for (int i = 0; i < rounds; ++i) {
      const int version = i + 3;
      const json change = {{"jsonrpc", "2.0"},
                           {"method", "textDocument/didChange"},
                           {"params",
                            {{"textDocument", {{"uri", uri}, {"version", version}}},
                             {"contentChanges", json::array({{{"text", texts[i % 2]}}})}}}};
      // CPU is read just before sending and after the diagnostics arrive, so the difference is the
      // server's CPU for this message; the wall time also includes the pipe transfer.
      const double cpu0 = server.cpu_ms();
      const auto t0 = std::chrono::steady_clock::now();
      server.send(change);
      f.diagnostics = server.diagnostics_of(uri, version);
      f.wall.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      f.cpu.push_back(server.cpu_ms() - cpu0);
    }
    print(name + ", a change of the " + label, f, change_goal);

    // Only the line source is also timed on a fresh open.
    if (std::string(label) != "line source") continue;
    Figures opened;
    for (int i = 0; i < rounds; ++i) {
      // Versions from 1000 stay clear of those of the changes, 3 to rounds + 2, while rounds is
      // below 998, so an earlier message cannot be taken for this one.
      const int version = 1000 + i;
      // The close is sent before the clocks start, so only the open is measured.
      server.send({{"jsonrpc", "2.0"},
                   {"method", "textDocument/didClose"},
                   {"params", {{"textDocument", {{"uri", uri}}}}}});
      const double cpu0 = server.cpu_ms();
      const auto t0 = std::chrono::steady_clock::now();
      server.send(
          {{"jsonrpc", "2.0"},
           {"method", "textDocument/didOpen"},
           {"params",
            {{"textDocument",
              {{"uri", uri}, {"languageId", "scenario"}, {"version", version}, {"text", text}}}}}});
      opened.diagnostics = server.diagnostics_of(uri, version);
      opened.wall.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      opened.cpu.push_back(server.cpu_ms() - cpu0);
    }
    print(name + ", opening the line source", opened, open_goal);
  }
  fs::remove_all(folder);
}

}  // namespace

int main(int argc, char** argv) {
  // SCENARIOC_PATH is the build's default program; a ROUNDS that is not a number reads as 0
  // through std::atoi, which leaves every median at 0.
  const std::string program = argc > 1 ? argv[1] : SCENARIOC_PATH;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 20;
  std::printf("| case (median of %d) | wall | server CPU | diagnostics | goal (CPU) | |\n", rounds);
  std::printf("|---|---|---|---|---|---|\n");
  // The goals are CPU milliseconds for a change and for an open: 5 and 5 for the built-in
  // scenario, 50 and 100 for the longest line.
  measure(program, "built-in scenario", bench::given_line_source(), bench::given_train_source(),
          rounds, 5, 5);
  measure(program, "maximum line (1,000,000 m)", bench::maximum_line_source(),
          bench::maximum_train_source(), rounds, 50, 100);
  return 0;
}
