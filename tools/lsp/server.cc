/*
 * Runs the language server: serve reads framed bodies and passes each one to handle, which checks
 * the caps and the JSON shape, then routes the message to request or notification. Requests before
 * initialize get an error, and after shutdown every request is refused while notifications other
 * than exit are ignored. Document notifications update the DocumentStore and call refresh, which
 * compiles each scenario of the affected folder once, records in open_ which compile answers for
 * each open source, and publishes diagnostics. Request handlers find their compile through
 * answering and answer from it; a document that is not an open source gets an empty answer rather
 * than an error. Every outgoing message goes through send to the callback given at construction.
 */
#include "tools/lsp/server.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string_view>

#include "tools/lsp/code_actions.h"
#include "tools/lsp/edits.h"
#include "tools/lsp/features.h"
#include "tools/lsp/hover.h"
#include "tools/lsp/message_limits.h"
#include "tools/lsp/message_reader.h"
#include "tools/lsp/semantic_tokens.h"

namespace tools::lsp {
namespace {

using model::FileKind;
using nlohmann::json;

// JSON-RPC's and the protocol's error codes.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kInternalError = -32603;
constexpr int kServerNotInitialized = -32002;

// The sync kind announced in initialize: the client sends whole texts on change.
constexpr int kFullSync = 1;

// A request id is a number or a string.
bool valid_id(const json& id) { return id.is_number_integer() || id.is_string(); }

// The document a request is about. Its position is read only once the
// document is known to be open: a request on any other gets the empty answer
// whatever else its params hold.
TextDocumentIdentifier document_of(const json& params) {
  // Throws a nlohmann exception when textDocument is missing or has the wrong shape; handle turns
  // that into an InvalidParams error.
  return params.at("textDocument").get<TextDocumentIdentifier>();
}
Position position_of(const json& params) { return params.at("position").get<Position>(); }

}  // namespace

// The shared_ptr keeps the compile alive for as long as the Locator that refers to it, even if
// refresh replaces the entry in open_ meanwhile.
struct Server::Answering {
  std::shared_ptr<const ScenarioCompile> compile;
  FileKind file;
  Locator locator;
};

Server::Server(platform::Env& disk, ListFolder list_folder,
               std::function<void(const std::string&)> send)
    : disk_(disk), list_folder_(std::move(list_folder)), send_(std::move(send)) {}

void Server::send(const json& message) {
  // Replaced, not thrown on: a file name in a message may hold any bytes.
  send_(message.dump(-1, ' ', false, json::error_handler_t::replace));
}

void Server::respond(const json& id, json result) {
  send({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

void Server::respond_error(const json& id, int code, const std::string& message) {
  send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

void Server::bad_header(const std::string& why) {
  respond_error(nullptr, kParseError, "unreadable message header: " + why);
}

void Server::handle(const std::string& body) {
  // Checked before the parse builds anything: a deep or huge message would
  // cost many times its size.
  if (std::optional<std::string> passed = beyond_caps(body)) {
    respond_error(nullptr, kInvalidRequest, "refused: " + *passed);
    return;
  }
  // With exceptions turned off, a parse failure yields a discarded value instead of throwing.
  json message = json::parse(body, nullptr, false);
  if (message.is_discarded()) {
    respond_error(nullptr, kParseError, "the message is not JSON");
    return;
  }
  if (!message.is_object()) {
    respond_error(nullptr, kInvalidRequest, "a message must be a JSON object");
    return;
  }
  const auto method = message.find("method");
  const auto id = message.find("id");
  if (method == message.end()) {
    // A response to a request of ours (we send none) is dropped; anything
    // else is not a message.
    if (id != message.end() && (message.contains("result") || message.contains("error"))) return;
    // The id is echoed back only when it is a valid one; otherwise the error carries a null id.
    respond_error(id != message.end() && valid_id(*id) ? *id : json(nullptr), kInvalidRequest,
                  "a message without a method");
    return;
  }
  if (!method->is_string() || (id != message.end() && !valid_id(*id))) {
    respond_error(id != message.end() && valid_id(*id) ? *id : json(nullptr), kInvalidRequest,
                  "the method must be a string and the id a number or a string");
    return;
  }
  // Missing params read as an empty object, so a handler's at() throws json::out_of_range and the
  // request is answered with InvalidParams.
  static const json kNoParams = json::object();
  const auto params = message.find("params");
  const json& p = params == message.end() ? kNoParams : *params;
  try {
    // Having an id, not the method's name, makes a message a request, so an id sent with a
    // notification's method gets MethodNotFound.
    if (id != message.end())
      request(*id, method->get<std::string>(), p);
    else
      notification(method->get<std::string>(), p);
  } catch (const json::exception& e) {
    // Parameters of the wrong shape: a request is told, a notification dropped.
    if (id != message.end())
      respond_error(*id, kInvalidParams, std::string("bad params: ") + e.what());
  } catch (const std::exception& e) {
    // Nothing else is expected (memory running out); the server goes on.
    if (id != message.end()) respond_error(*id, kInternalError, e.what());
  }
}

void Server::request(const json& id, const std::string& method, const json& params) {
  // Once shutdown has been received, every request is refused, initialize included.
  if (shutdown_) {
    respond_error(id, kInvalidRequest, "the server is shutting down");
    return;
  }
  if (method == "initialize") {
    if (initialized_) {
      respond_error(id, kInvalidRequest, "initialize was already received");
      return;
    }
    // initialized_ is set only after the answer is sent, so an initialize with params of the wrong
    // shape throws and leaves the server uninitialized.
    respond(id, initialize(params));
    initialized_ = true;
    return;
  }
  if (!initialized_) {
    respond_error(id, kServerNotInitialized, "initialize must come first");
    return;
  }
  // Each handler returns the result to respond with; a json exception from its params reaches the
  // catch in handle.
  static const std::map<std::string, RequestHandler, std::less<>> kRequests = {
      {"shutdown", &Server::on_shutdown},
      {"textDocument/documentSymbol", &Server::on_document_symbol},
      {"textDocument/definition", &Server::on_definition},
      {"textDocument/hover", &Server::on_hover},
      {"textDocument/completion", &Server::on_completion},
      {"textDocument/semanticTokens/full", &Server::on_semantic_tokens},
      {"textDocument/semanticTokens/range", &Server::on_semantic_tokens_range},
      {"textDocument/codeAction", &Server::on_code_action},
  };
  if (const auto handler = kRequests.find(method); handler != kRequests.end()) {
    respond(id, (this->*handler->second)(params));
    return;
  }
  respond_error(id, kMethodNotFound, "unknown method: " + method);
}

void Server::notification(const std::string& method, const json& params) {
  // exit is taken in any state, before initialize and after shutdown alike; exit_code tells the
  // two cases apart.
  if (method == "exit") {
    exited_ = true;
    return;
  }
  // Document notifications before initialize or after shutdown are dropped, so those documents are
  // never stored.
  if (!initialized_ || shutdown_) return;
  static const std::map<std::string, NotificationHandler, std::less<>> kNotifications = {
      {"textDocument/didOpen", &Server::did_open},
      {"textDocument/didChange", &Server::did_change},
      {"textDocument/didSave", &Server::did_save},
      {"textDocument/didClose", &Server::did_close},
  };
  if (const auto handler = kNotifications.find(method); handler != kNotifications.end())
    (this->*handler->second)(params);
  // Every other notification ($/cancelRequest, initialized, ...) needs no answer.
}

json Server::initialize(const json& params) {
  const InitializeParams client = read_initialize_params(params);
  // Remembered for completion, which passes it on when building items.
  snippets_ = client.snippetSupport;
  // The first encoding of the client's list that the server knows; UTF-16
  // when it offers none.
  for (const std::string& name : client.positionEncodings) {
    if (name == "utf-8")
      encoding_ = PositionEncoding::kUtf8;
    else if (name == "utf-32")
      encoding_ = PositionEncoding::kUtf32;
    else if (name == "utf-16")
      encoding_ = PositionEncoding::kUtf16;
    else
      continue;
    // The loop stops only on a known name; for example, the list ["ucs-2", "utf-32", "utf-8"]
    // picks UTF-32.
    break;
  }
  return {{"capabilities",
           {{"positionEncoding", encoding_name(encoding_)},
            {"textDocumentSync",
             {{"openClose", true}, {"change", kFullSync}, {"save", {{"includeText", false}}}}},
            {"hoverProvider", true},
            {"completionProvider", {{"resolveProvider", false}}},
            {"documentSymbolProvider", true},
            {"definitionProvider", true},
            {"semanticTokensProvider",
             {{"legend", semantic_tokens_legend()}, {"full", true}, {"range", true}}},
            {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}}}},
          {"serverInfo", {{"name", "scenarioc"}}}};
}

json Server::on_shutdown(const json&) {
  shutdown_ = true;
  return nullptr;
}

json Server::on_document_symbol(const json& params) {
  // A document missing from open_ (closed, not a source, or without a scenario) gets an empty
  // array instead of an error.
  std::optional<Answering> a = answering(document_of(params));
  return a ? document_symbols(a->locator, a->file) : json::array();
}

json Server::on_definition(const json& params) {
  std::optional<Answering> a = answering(document_of(params));
  return a ? definition(a->locator, a->file, position_of(params)) : json::array();
}

json Server::on_hover(const json& params) {
  std::optional<Answering> a = answering(document_of(params));
  return a ? hover(a->locator, a->file, position_of(params)) : json(nullptr);
}

json Server::on_completion(const json& params) {
  std::optional<Answering> a = answering(document_of(params));
  // Completion needs only the file kind and the snippet setting, not the position or the compile.
  return a ? completion(a->file, snippets_) : json::array();
}

json Server::on_semantic_tokens(const json& params) {
  std::optional<Answering> a = answering(document_of(params));
  return a ? semantic_tokens(a->locator, a->file) : json(nullptr);
}

json Server::on_semantic_tokens_range(const json& params) {
  std::optional<Answering> a = answering(document_of(params));
  // The range is read only once the document is known to be open, so a malformed range on any
  // other document is not an error.
  if (!a) return nullptr;
  const Range range = params.at("range").get<Range>();
  return semantic_tokens(a->locator, a->file, TokenRange{range.start, range.end});
}

json Server::on_code_action(const json& params) {
  std::optional<Answering> a = answering(document_of(params));
  if (!a) return json::array();
  const Range range = params.at("range").get<Range>();
  // A client that asks only for other kinds of action gets none.
  const json* only = nullptr;
  if (auto context = params.find("context"); context != params.end() && context->is_object())
    if (auto o = context->find("only"); o != context->end() && o->is_array()) only = &*o;
  // A kind given as the empty string counts as a match too, just as quickfix does.
  if (only && std::none_of(only->begin(), only->end(), [](const json& kind) {
        return kind == "quickfix" ||
               (kind.is_string() && kind.get_ref<const std::string&>().empty());
      }))
    return json::array();
  return code_actions(a->locator, a->file, range.start, range.end);
}

void Server::did_open(const json& params) {
  DidOpenTextDocumentParams open = params.get<DidOpenTextDocumentParams>();
  // When the client gives no version, the version is 0.
  const Document& d = documents_.open(open.textDocument.uri, std::move(open.textDocument.text),
                                      open.textDocument.version.value_or(0));
  // A document with no local path, or whose name is no source kind, gets an empty diagnostics list
  // and no compile, so it stays out of open_.
  if (d.path.empty() || !model::source_kind(split_path(d.path).name)) {
    publish({d.uri, d.version, json::array()});  // not a source: nothing to say
    return;
  }
  // The whole folder is refreshed because the other open sources of this scenario read this buffer
  // instead of the disk.
  refresh(split_path(d.path).folder);
}

void Server::did_change(const json& params) {
  DidChangeTextDocumentParams change = params.get<DidChangeTextDocumentParams>();
  const std::string& uri = change.textDocument.uri;
  const Document* d = documents_.find(uri);
  if (!d) return;
  // Whole texts replace the buffer without a copy of the old one; ranged
  // edits (the server asks for whole texts) are applied to a copy held in
  // blocks, so that none copies the whole text.
  std::string text;
  std::optional<EditedText> edited;
  bool from_old = true;
  // Events apply in order: a whole text discards every edit before it, and ranged edits after it
  // work on that text. For example, [ranged, whole T, ranged] gives T with the last edit applied.
  for (TextDocumentContentChangeEvent& event : change.contentChanges) {
    if (!event.range) {
      text = std::move(event.text);
      edited.reset();
      from_old = false;
      continue;
    }
    // The first ranged edit starts from the stored text unless a whole text came before it.
    if (!edited) edited.emplace(from_old ? d->text : text, encoding_), from_old = false;
    edited->replace(event.range->start, event.range->end, event.text);
  }
  // An empty contentChanges leaves the document, its version and its diagnostics untouched.
  if (from_old) return;  // no change at all
  if (edited) text = edited->text();
  // Without a version, the document keeps its old one.
  const int version = change.textDocument.version.value_or(d->version);
  documents_.change(uri, std::move(text), version);
  // The document is looked up again after change instead of reusing the pointer taken before it.
  d = documents_.find(uri);
  if (!d->path.empty() && model::source_kind(split_path(d->path).name))
    refresh(split_path(d->path).folder);
}

void Server::did_save(const json& params) {
  // The buffer is what the compile reads; a save changes what the other
  // sources of the folder read from the disk only for closed files.
  const Document* d = documents_.find(params.get<TextDocumentParams>().textDocument.uri);
  // Any document with a path refreshes its folder; refresh itself passes over the ones that are
  // not sources.
  if (d && !d->path.empty()) refresh(split_path(d->path).folder);
}

void Server::did_close(const json& params) {
  const std::string uri = params.get<TextDocumentParams>().textDocument.uri;
  const Document* d = documents_.find(uri);
  if (!d) return;
  // The path is copied before close, and d is not used afterwards.
  const std::string path = d->path;
  documents_.close(uri);
  open_.erase(uri);
  // The closed document's diagnostics are cleared with an empty list.
  publish({uri, -1, json::array()});
  // The folder's remaining sources are compiled again, since they now read this file from the disk
  // instead of from the buffer.
  if (!path.empty() && model::source_kind(split_path(path).name)) refresh(split_path(path).folder);
}

void Server::refresh(const std::string& folder) {
  const Sources sources{documents_, disk_, list_folder_};
  // One compile per scenario key, so open sources of the same scenario share a single compile.
  std::map<ScenarioKey, std::shared_ptr<const ScenarioCompile>> compiles;
  for (const Document* d : documents_.all()) {
    if (d->path.empty()) continue;
    const SplitPath split = split_path(d->path);
    const std::optional<FileKind> kind = model::source_kind(split.name);
    if (split.folder != folder || !kind) continue;
    const std::optional<ScenarioKey> key = scenario_of(d->path, sources);
    if (!key) continue;
    auto& compile = compiles[*key];
    if (!compile) {
      compile = std::make_shared<ScenarioCompile>(compile_scenario(*key, sources));
    }
    // Replaces any earlier entry; the old compile is freed once no Answering still holds it.
    open_[d->uri] = Open{compile, *kind};
  }
  // This second pass publishes for each open source of the folder only; documents in other folders
  // keep the diagnostics they had.
  for (const Document* d : documents_.all()) {
    auto it = open_.find(d->uri);
    if (it == open_.end() || split_path(d->path).folder != folder) continue;
    const ScenarioCompile& c = *it->second.compile;
    // Files that are open in the editor resolve to the editor's URI, and all others to a URI built
    // from their path.
    const Locator locator(c, encoding_, [&](FileKind file) {
      const Document* mine = documents_.find_path(c.source(file).path);
      return mine ? mine->uri : uri_of_path(c.source(file).path);
    });
    publish({d->uri, d->version, diagnostics(locator, it->second.file)});
  }
}

void Server::publish(PublishDiagnosticsParams params) {
  send({{"jsonrpc", "2.0"},
        {"method", "textDocument/publishDiagnostics"},
        {"params", std::move(params)}});
}

std::optional<Server::Answering> Server::answering(const TextDocumentIdentifier& document) {
  auto it = open_.find(document.uri);
  if (it == open_.end()) return std::nullopt;
  std::shared_ptr<const ScenarioCompile> c = it->second.compile;
  const ScenarioCompile& compile = *c;
  // The lambda captures c by value, so the compile lives as long as the Locator does, even after
  // open_ changes.
  return Answering{c, it->second.file, Locator(compile, encoding_, [this, c](FileKind file) {
                     const Document* mine = documents_.find_path(c->source(file).path);
                     return mine ? mine->uri : uri_of_path(c->source(file).path);
                   })};
}

int serve(std::istream& in, std::ostream& out, platform::Env& disk, ListFolder list_folder) {
  Server server(disk, std::move(list_folder),
                [&out](const std::string& body) { write_message(out, body); });
  MessageReader reader(in);
  while (!server.exited()) {
    // A bad header is answered with a parse error and the loop goes on to the next frame.
    Frame frame = reader.next();
    if (frame.kind == Frame::Kind::kEnd) return 1;  // the client went away without exit
    if (frame.kind == Frame::Kind::kBadHeader)
      server.bad_header(frame.body);
    else
      server.handle(frame.body);
  }
  // Reached only after exit: 0 if shutdown came first, 1 otherwise.
  return server.exit_code();
}

}  // namespace tools::lsp
