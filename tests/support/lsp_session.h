// A scripted session against the language server, the disk held in memory
// and checked to be used only as the server may: what the tests of the
// server and of its editing features share.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/mem_env.h"
#include "tests/support/scenario_sources.h"
#include "tools/lsp/documents.h"
#include "tools/lsp/server.h"

namespace testing_support {

using nlohmann::json;

// The built-in sources, line by line.
std::vector<std::string> given_line();
std::vector<std::string> given_train();

// The line of `text` (0-based) that holds `needle` (its last occurrence with
// `last`), and where.
std::pair<int, int> find(const std::string& text, const std::string& needle, bool last = false);

// The disk as the server may use it: it asks whether a file is there and
// reads regular files of a bounded size. Any other call (an unbounded read,
// a write, a lock) is recorded and refused.
class ReadOnlyBoundedDisk final : public platform::Env {
 public:
  explicit ReadOnlyBoundedDisk(platform::Env& base) : base_(base) {}
  std::vector<std::string> refused;

  platform::Status find_file(const std::string& p, platform::FileFound* f) override {
    return base_.find_file(p, f);
  }
  platform::Status read_regular_file(const std::string& p, size_t l, std::string* c) override {
    return base_.read_regular_file(p, l, c);
  }
  platform::Status read_file(const std::string& p, std::string*) override {
    return refuse("read without a bound", p);
  }
  platform::Status new_writable_file(const std::string& p,
                                     std::unique_ptr<platform::WritableFile>*) override {
    return refuse("write", p);
  }
  platform::Status new_temporary_file(const std::string& t, std::string*,
                                      std::unique_ptr<platform::WritableFile>*) override {
    return refuse("create", t);
  }
  platform::Status rename_file(const std::string& a, const std::string&) override {
    return refuse("rename", a);
  }
  platform::Status delete_file(const std::string& p) override { return refuse("delete", p); }
  platform::Status sync_folder(const std::string& f) override { return refuse("sync", f); }
  platform::Status try_lock_folder(const std::string& f,
                                   std::unique_ptr<platform::FolderLock>*) override {
    return refuse("lock", f);
  }
  platform::Status folder_identity(const std::string& f, std::string*) override {
    return refuse("identify", f);
  }

 private:
  platform::Status refuse(const std::string& what, const std::string& path) {
    refused.push_back(what + " " + path);
    return platform::Error{what, path, "not the language server's to do"};
  }
  platform::Env& base_;
};

class Session : public testing::Test {
 protected:
  Session()
      : server_(
            checked_disk_, [this](const std::string& folder) { return listing(folder); },
            [this](const std::string& body) { sent_.push_back(json::parse(body)); }) {}

  std::string path(const char* name) const { return folder_ + platform::kSeparator + name; }
  std::string line_path() const { return path("Fiumicino Aeroporto_Roma_linea.txt"); }
  std::string train_path() const { return path("Fiumicino Aeroporto_Roma_3291-.txt"); }
  std::string uri(const std::string& p) const { return tools::lsp::uri_of_path(p); }

  std::vector<std::string> listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& [p, bytes] : disk_.files()) {
      const auto split = tools::lsp::split_path(p);
      if (split.folder == folder) names.push_back(split.name);
    }
    return names;
  }

  void on_disk(const std::string& p, const std::vector<std::string>& lines) {
    ASSERT_FALSE(testing_support::write_source(disk_, p, lines));
  }

  // Sends one message; returns what the server sent back.
  std::vector<json> send(const json& message) {
    sent_.clear();
    server_.handle(message.dump());
    return sent_;
  }
  json request(const std::string& method, json params) {
    const std::vector<json> replies =
        send({{"jsonrpc", "2.0"}, {"id", ++id_}, {"method", method}, {"params", params}});
    EXPECT_EQ(replies.size(), 1u);
    if (replies.empty()) return nullptr;
    EXPECT_EQ(replies.back()["id"], id_);
    return replies.back();
  }
  std::vector<json> notify(const std::string& method, json params) {
    return send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
  }
  void initialize(json capabilities = json::object()) {
    const json reply = request("initialize", {{"capabilities", capabilities}});
    ASSERT_TRUE(reply.contains("result")) << reply.dump();
    notify("initialized", json::object());
  }
  // The diagnostics published for `uri` by the messages of one step.
  static json diagnostics_for(const std::vector<json>& messages, const std::string& uri) {
    json found = nullptr;
    for (const json& m : messages)
      if (m.value("method", "") == "textDocument/publishDiagnostics" && m["params"]["uri"] == uri)
        found = m["params"]["diagnostics"];
    return found;
  }
  std::vector<json> open(const std::string& p, const std::string& text, int version = 1) {
    return notify(
        "textDocument/didOpen",
        {{"textDocument",
          {{"uri", uri(p)}, {"languageId", "scenario"}, {"version", version}, {"text", text}}}});
  }
  std::vector<json> change(const std::string& p, const std::string& text, int version) {
    return notify("textDocument/didChange",
                  {{"textDocument", {{"uri", uri(p)}, {"version", version}}},
                   {"contentChanges", json::array({{{"text", text}}})}});
  }
  json at(const std::string& p, int line, int character) {
    return {{"textDocument", {{"uri", uri(p)}}},
            {"position", {{"line", line}, {"character", character}}}};
  }
  static json range(int line, int start, int end) {
    return {{"start", {{"line", line}, {"character", start}}},
            {"end", {{"line", line}, {"character", end}}}};
  }

  void TearDown() override { EXPECT_EQ(checked_disk_.refused, std::vector<std::string>{}); }

  platform::MemEnv disk_;
  ReadOnlyBoundedDisk checked_disk_{disk_};
  std::string folder_ = std::string(1, platform::kSeparator) + "scenari";
  tools::lsp::Server server_;
  std::vector<json> sent_;
  int id_ = 0;
};

}  // namespace testing_support
