// The language server as an editor for the sources: quick fixes that carry
// out what a message says, semantic tokens that show what the compiler took
// each field for, and a conflict between the two sources shown in both.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/lsp_session.h"
#include "tests/support/scenario_sources.h"
#include "tools/lsp/edits.h"

namespace {

using nlohmann::json;
using testing_support::find;
using testing_support::given_line;
using testing_support::given_train;
using testing_support::Session;
using testing_support::source_text;

tools::lsp::Position position_of(const json& p) {
  return {p.at("line").get<int>(), p.at("character").get<int>()};
}

// The text under a code action's edits of one document (UTF-16 positions,
// the client's default).
std::string applied(const std::string& text, const json& action, const std::string& uri) {
  tools::lsp::EditedText edited(text, tools::lsp::PositionEncoding::kUtf16);
  const json& edits = action.at("edit").at("changes").at(uri);
  // From the last to the first, so that each range is still where it was.
  for (auto e = edits.rbegin(); e != edits.rend(); ++e)
    edited.replace(position_of((*e)["range"]["start"]), position_of((*e)["range"]["end"]),
                   (*e)["newText"].get<std::string>());
  return edited.text();
}

struct FixCase {
  const char* name;
  bool train;  // in the train source, else the line source
  std::vector<std::string> lines;
  const char* message;  // a part of the diagnostic's message
  const char* title;    // of the one quick fix offered
  const char* fixed;    // a line the fixed source holds
  friend void PrintTo(const FixCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<std::string> train_with(std::string_view entry) {
  return testing_support::train_source_with({entry});
}
std::vector<std::string> line_with(std::string_view entry) {
  return testing_support::line_source_with({entry});
}

class QuickFix : public Session, public testing::WithParamInterface<FixCase> {};

// The fix is offered on the diagnostic, applied, and the source compiled
// again: that diagnostic is gone and nothing else is said.
TEST_P(QuickFix, ClearsItsDiagnosticAndAddsNoOther) {
  const FixCase& c = GetParam();
  const std::string other = c.train ? line_path() : train_path();
  on_disk(other, c.train ? given_line() : given_train());
  initialize();
  const std::string p = c.train ? train_path() : line_path();
  const std::string text = source_text(c.lines);
  const json d = diagnostics_for(open(p, text), uri(p));
  ASSERT_EQ(d.size(), 1u) << d.dump(1);
  EXPECT_NE(d[0]["message"].get<std::string>().find(c.message), std::string::npos) << d.dump(1);

  const json reply = request("textDocument/codeAction", {{"textDocument", {{"uri", uri(p)}}},
                                                         {"range", d[0]["range"]},
                                                         {"context", {{"diagnostics", d}}}});
  const json& actions = reply["result"];
  ASSERT_EQ(actions.size(), 1u) << reply.dump(1);
  EXPECT_EQ(actions[0]["title"], c.title);
  EXPECT_EQ(actions[0]["kind"], "quickfix");
  EXPECT_EQ(actions[0]["diagnostics"], json::array({d[0]}));

  const std::string fixed = applied(text, actions[0], uri(p));
  EXPECT_NE(fixed.find(std::string(c.fixed) + "\r\n"), std::string::npos) << fixed;
  EXPECT_EQ(diagnostics_for(change(p, fixed, 2), uri(p)), json::array());
}

INSTANTIATE_TEST_SUITE_P(
    Messages, QuickFix,
    testing::Values(
        FixCase{"missing_comma", true, train_with("velocita 34000, 30"),
                "put a comma between the keyword and its first value",
                "put a comma after the keyword", "velocita, 34000, 30"},
        FixCase{"tab_for_a_comma", true, train_with("velocita\t34000, 30"),
                "a tab separates the keyword from its values", "put a comma after the keyword",
                "velocita,34000, 30"},
        FixCase{"keyword_slip", false, line_with("pendnza, 34500, 0"), "did you mean 'pendenza'?",
                "write 'pendenza'", "pendenza, 34500, 0"},
        // In the train source a warning; in the line source a fault, whose
        // note names the field.
        FixCase{"misspelt_header_of_the_train_source", true,
                testing_support::replacing(given_train(), "[generale]", "  [generle]"),
                "write '[generale]'", "write '[generale]'", "  [generale]"},
        FixCase{"misspelt_header_of_the_line_source", false,
                testing_support::replacing(given_line(), "[generale]", "[Generali]"),
                "no [generale] section (status 102)", "write '[generale]'", "[generale]"},
        FixCase{"decimal_comma", true, train_with("velocita, 34000, 30,5"),
                "numbers are whole, with no decimal comma", "write 30: numbers are whole",
                "velocita, 34000, 30"},
        FixCase{"decimal_point", true, train_with("velocita, 34000, 30.5"),
                "numbers are whole, with no decimal point", "write 30: numbers are whole",
                "velocita, 34000, 30"},
        FixCase{"hash_comment", true, train_with("# una nota"), "'#' does not make a comment",
                "make it a comment: '-' for '#'", "- una nota"},
        FixCase{"tunnel_type", false, line_with("montagna,   30400,  30500,  2"),
                "stored as 3, not 2", "write 3", "montagna,   30400,  30500,  3"},
        FixCase{"comment_past_its_comma", true, train_with("- vedi nota, e poi altro"),
                "a comment ends at its comma", "leave out the comma", "- vedi nota  e poi altro"}),
    testing_support::CaseName());

// Where the message leaves the fix to the author, none is offered.
TEST_F(Session, NoQuickFixWhereTheIntentIsUnclear) {
  on_disk(train_path(), given_train());
  initialize();
  // Two tunnels that overlap: one of the two, or both, are wrong.
  const std::string line = source_text(line_with("montagna,   30320,  30500,  2"));
  const json d = diagnostics_for(open(line_path(), line), uri(line_path()));
  ASSERT_EQ(d.size(), 1u) << d.dump(1);
  EXPECT_NE(d[0]["message"].get<std::string>().find("make one tunnel of the two"),
            std::string::npos);
  const json reply =
      request("textDocument/codeAction", {{"textDocument", {{"uri", uri(line_path())}}},
                                          {"range", d[0]["range"]},
                                          {"context", {{"diagnostics", d}}}});
  EXPECT_EQ(reply["result"], json::array()) << reply.dump(1);
}

// A client that asks for refactorings only gets no quick fix, and a range
// away from the diagnostic gets none either.
TEST_F(Session, QuickFixesFollowTheKindsAndTheRangeAskedFor) {
  on_disk(line_path(), given_line());
  initialize();
  const std::string text = source_text(train_with("velocita, 34000, 30.5"));
  const json d = diagnostics_for(open(train_path(), text), uri(train_path()));
  ASSERT_EQ(d.size(), 1u) << d.dump(1);
  auto ask = [&](json range, json context) {
    return request("textDocument/codeAction", {{"textDocument", {{"uri", uri(train_path())}}},
                                               {"range", range},
                                               {"context", context}})["result"];
  };
  EXPECT_EQ(ask(d[0]["range"], {{"diagnostics", d}}).size(), 1u);
  EXPECT_EQ(ask(d[0]["range"], {{"diagnostics", d}, {"only", {"refactor"}}}), json::array());
  EXPECT_EQ(ask(range(0, 0, 1), {{"diagnostics", json::array()}}), json::array());
}

// The tokens of one line, decoded: {character, length, type, modifiers}.
using Tokens = std::vector<std::vector<int>>;
Tokens tokens_on_line(const json& data, int wanted) {
  Tokens out;
  int line = 0, character = 0;
  for (size_t i = 0; i + 4 < data.size(); i += 5) {
    const int delta_line = data[i].get<int>();
    line += delta_line;
    character = delta_line ? data[i + 1].get<int>() : character + data[i + 1].get<int>();
    if (line == wanted)
      out.push_back(
          {character, data[i + 2].get<int>(), data[i + 3].get<int>(), data[i + 4].get<int>()});
  }
  return out;
}

constexpr int kKeyword = 0, kNumber = 1, kComment = 2, kString = 3;
constexpr int kReadAsEntry = 1;

struct TokenCase {
  const char* name;
  bool train;
  const char* entry;  // added to the built-in source
  Tokens tokens;
  friend void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }
};

class SemanticTokens : public Session, public testing::WithParamInterface<TokenCase> {};

TEST_P(SemanticTokens, ShowWhatTheCompilerTookEachFieldFor) {
  const TokenCase& c = GetParam();
  on_disk(c.train ? line_path() : train_path(), c.train ? given_line() : given_train());
  initialize();
  const std::string p = c.train ? train_path() : line_path();
  const std::string text = source_text(c.train ? train_with(c.entry) : line_with(c.entry));
  open(p, text);
  const int line = find(text, c.entry).first;
  const json full =
      request("textDocument/semanticTokens/full", {{"textDocument", {{"uri", uri(p)}}}});
  EXPECT_EQ(tokens_on_line(full["result"]["data"], line), c.tokens) << c.entry;
  // The tokens of a range are those of the whole that meet it.
  const json part = request("textDocument/semanticTokens/range",
                            {{"textDocument", {{"uri", uri(p)}}}, {"range", range(line, 0, 200)}});
  EXPECT_EQ(tokens_on_line(part["result"]["data"], line), c.tokens) << part.dump();
  EXPECT_EQ(part["result"]["data"].size(), 5 * c.tokens.size()) << part.dump();
}

INSTANTIATE_TEST_SUITE_P(
    CommentRule, SemanticTokens,
    testing::Values(
        TokenCase{"an_entry",
                  true,
                  "velocita,   20000,    80",
                  {{0, 8, kKeyword, 0}, {12, 5, kNumber, 0}, {22, 2, kNumber, 0}}},
        // Two comment fields in a row are passed over; the third is read,
        // and it holds a keyword.
        TokenCase{"third_comment_read_as_entry",
                  true,
                  "- a, - b, - velocita, 20000, 80",
                  {{0, 3, kComment, 0},
                   {5, 3, kComment, 0},
                   {10, 10, kKeyword, kReadAsEntry},
                   {22, 5, kNumber, 0},
                   {29, 2, kNumber, 0}}},
        // A note without '-' that holds a keyword is that entry.
        TokenCase{"note_read_as_entry",
                  false,
                  "attenzione alla pendenza del ponte vecchio, 1350, -3",
                  {{0, 42, kKeyword, kReadAsEntry}, {44, 4, kNumber, 0}, {50, 2, kNumber, 0}}},
        TokenCase{"a_board_text",
                  false,
                  "cartello_indicatore,  31000,   (PONTE)",
                  {{0, 19, kKeyword, 0}, {22, 5, kNumber, 0}, {31, 7, kString, 0}}}),
    testing_support::CaseName());

// An edit in the line source that makes the train source's signal a
// conflict shows in both buffers, each linking to the other.
TEST_F(Session, AConflictBetweenTheSourcesIsShownInBoth) {
  on_disk(line_path(), given_line());
  on_disk(train_path(), given_train());
  initialize();
  const std::string train = source_text(given_train());
  open(train_path(), train);
  open(line_path(), source_text(given_line()));
  const std::string line = source_text(line_with("cartello indicatore, 1500, (X)"));
  const std::vector<json> sent = change(line_path(), line, 2);
  const json in_line = diagnostics_for(sent, uri(line_path()));
  const json in_train = diagnostics_for(sent, uri(train_path()));
  ASSERT_EQ(in_train.size(), 1u) << in_train.dump(1);
  ASSERT_EQ(in_line.size(), 1u) << in_line.dump(1);
  EXPECT_EQ(in_line[0]["message"], in_train[0]["message"]);
  EXPECT_EQ(in_line[0]["code"], 16);
  // Each at its own entry, linking to the other's.
  const json& board = in_line[0]["range"];
  const json& signal = in_train[0]["range"];
  EXPECT_EQ(board["start"]["line"], find(line, "cartello indicatore, 1500").first);
  EXPECT_EQ(signal["start"]["line"], find(train, "segnale,    1500").first);
  EXPECT_EQ(in_line[0]["relatedInformation"][0]["location"],
            (json{{"uri", uri(train_path())}, {"range", signal}}));
  EXPECT_EQ(in_train[0]["relatedInformation"][0]["location"]["uri"], uri(line_path()));
  EXPECT_EQ(in_train[0]["relatedInformation"][0]["location"]["range"]["start"]["line"],
            board["start"]["line"]);

  // The edit undone: both clear.
  const std::vector<json> undone = change(line_path(), source_text(given_line()), 3);
  EXPECT_EQ(diagnostics_for(undone, uri(line_path())), json::array());
  EXPECT_EQ(diagnostics_for(undone, uri(train_path())), json::array());
}

}  // namespace
