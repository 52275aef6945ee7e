// The field reference against the compiler it describes and the document
// that prints it.
#include "compiler/field_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "compiler/compile.h"
#include "compiler/keyword_fields.h"
#include "compiler/warnings.h"
#include "job/sources.h"
#include "model/status_codes.h"
#include "tests/support/tool_folder.h"
#include "tools/cli/exit_status.h"
#include "tools/cli/field_reference_text.h"

namespace {

using compiler::EntryKind;
using compiler::KeywordReference;
using compiler::Section;
using model::FileKind;

// Compiles sources that hold `text` (lines ended by CR LF) where the keywords
// of `section` are read: after the general part's first entry, the line
// length, in the feature part, or in the train source.
compiler::CompileResult compile_in(Section section, const std::string& text,
                                   bool build_plan = true) {
  // Every line source starts with a general part holding a 35000 m line length, so each compile
  // has a valid length; kinds_read skips the first entry of the record for that reason.
  std::string line = "[generale]\r\nlunghezza percorso, 35000\r\n";
  std::string train = "[generale]\r\n";
  // The text goes in one of three places: right after the train's [generale], after the length
  // line, or after [curve]. Every part is then closed by [fine], so the text is the last thing its
  // part reads.
  if (section == Section::kTrain) train += text + "\r\n";
  if (section == Section::kGeneral) line += text + "\r\n";
  line += "[curve]\r\n";
  if (section == Section::kFeatures) line += text + "\r\n";
  line += "[fine]\r\n";
  train += "[fine]\r\n";

  compiler::CompileOptions options;
  // Only the oddity case "curve_passed_over_without_plan" turns the line file off, to show what is
  // read when no plan is built.
  options.build_line_file = build_plan;
  return compiler::compile_sources(job::decoded_sources("/r", "Prova", "1", line, train), options);
}

// A folder whose sources hold the example line where its keyword belongs.
compiler::CompileResult compile_example(const KeywordReference& r) {
  // The example is copied into a std::string because compile_in appends to it.
  return compile_in(r.section, std::string(r.example));
}

// The kinds of the entries read from the source of `section`, but the line
// length every line source here starts with.
std::vector<EntryKind> kinds_read(const compiler::CompileResult& result, Section section) {
  // Train sections are read from the train source; both the general and the feature parts come
  // from the line source.
  const FileKind file = section == Section::kTrain ? FileKind::kTrainSource : FileKind::kLineSource;
  std::vector<EntryKind> kinds;
  const auto& entries = result.record.entries();
  // For the line source the loop starts at index 1, relying on entries[0] being the length written
  // by compile_in. The train source starts at 0.
  for (size_t i = file == FileKind::kLineSource ? 1 : 0; i < entries.size(); ++i)
    if (entries[i].keyword_at.file == file) kinds.push_back(entries[i].kind);
  return kinds;
}

// Only ASCII a to z change; any other byte, such as the one in the accented speed case, passes
// through as it is.
std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// Each example is read as its own keyword, with exactly the fields the
// reference lists, and compiles without a fault.
TEST(FieldReference, EveryExampleReadsAsItsKeywordWithTheListedFields) {
  for (const KeywordReference& r : compiler::keyword_references()) {
    SCOPED_TRACE(std::string(r.example));
    const compiler::CompileResult result = compile_example(r);
    // A status of 0 is the compile without a fault that every example must reach.
    EXPECT_EQ(result.status, 0);
    int found = 0;
    for (const compiler::SourceEntry& e : result.record.entries()) {
      // Only entries of the reference's kind that come from the reference's own file are counted.
      if (e.kind != r.kind || e.keyword_at.file != r.file) continue;
      // For the line-length reference, the first one-field entry holding 35000 is the one
      // compile_in adds. It is skipped unless the example itself contains "35000", in which case
      // both are counted and found may reach 2.
      if (r.kind == EntryKind::kLineLength && found == 0 && e.fields.size() == 1 &&
          e.numbers[0] == 35000 && std::string(r.example).find("35000") == std::string::npos)
        continue;  // the length every example source starts with
      ++found;
      // The field count read must equal the count the reference lists, so an extra or missing
      // field in either fails here.
      EXPECT_EQ(e.fields.size(), r.fields.size());
    }
    EXPECT_GE(found, 1);
    // The address comparison requires reference_for to return this very table row. As a result, no
    // two references can share a kind, or one of them fails.
    EXPECT_EQ(&compiler::reference_for(r.kind), &r);
  }
}

TEST(FieldReference, TheFormatDocumentPrintsTheTableAsItIs) {
  // The file is read in binary so line ends reach the comparison unchanged. A missing file yields
  // an empty string, and the asserts below then stop the test.
  std::ifstream in(std::string(PROJECT_SOURCE_DIR) + "/docs/format.md", std::ios::binary);
  const std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string begin = "<!-- field reference: begin -->\n";
  const std::string end = "<!-- field reference: end -->";
  // The compared text runs from just after the begin marker and its newline up to the start of the
  // end marker. For example, with begin found at 10 (31 characters) and end at 100, the substring
  // starts at 41 and is 59 characters long.
  const size_t from = doc.find(begin);
  const size_t to = doc.find(end);
  // These asserts end the test before substr can be given npos-based offsets.
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  EXPECT_EQ(doc.substr(from + begin.size(), to - from - begin.size()),
            tools::cli::reference_markdown())
      << "run 'scenarioc explain --markdown' and put its output between the markers";
}

// Returns the whole file of that name under docs/, or an empty string if it cannot be opened.
std::string document(const char* name) {
  std::ifstream in(std::string(PROJECT_SOURCE_DIR) + "/docs/" + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The documents' own prose states each limit as the table writes it.
TEST(FieldReference, TheDocumentsStateEachLimitAsTheTableHasIt) {
  using std::to_string;
  // Each phrase is built from the constant itself, so changing a limit without changing the prose
  // makes the matching case fail.
  struct Case {
    const char* document;
    std::string says;
  };
  const Case cases[] = {
      {"format.md", "(p + " + to_string(compiler::kRangeMargin) + ") / 50 ≤ `cell_last`"},
      {"format.md", "(p + " + to_string(compiler::kStationRangeMargin) + ") / 50 ≤ `cell_last`"},
      {"format.md", "line length in metres, 0 to " + to_string(compiler::kLongestLine) + "."},
      {"format.md", "line length above " + to_string(compiler::kLongestLine) + " m"},
      {"format.md", "a curve beyond metre " + to_string(compiler::kLastCurveMetre)},
      {"format.md", "a signal at p (at least " + to_string(compiler::kSignalMinimum) + " m)"},
      {"format.md", "a signal before " + to_string(compiler::kSignalMinimum) + " m"},
      {"format.md",
       "each must start at least " + to_string(compiler::kStationGap) + " m after the end"},
      {"format.md", "less than " + to_string(compiler::kStationGap) + " m after the previous one"},
      {"format.md", "end after metre " + to_string(compiler::kStationEndAfter) + " (status 24)"},
      {"format.md", "ending at or before metre " + to_string(compiler::kStationEndAfter)},
      {"promises.md", "signal before " + to_string(compiler::kSignalMinimum) + " m"},
  };
  namespace status = model::status;
  // The status messages must carry the same numbers as the constants, checked by a plain substring
  // search.
  EXPECT_NE(status::info(status::kStationsTooClose).text.find(to_string(compiler::kStationGap)),
            std::string::npos);
  EXPECT_NE(status::info(status::kLineTooLong).text.find(to_string(compiler::kLongestLine)),
            std::string::npos);
  EXPECT_NE(status::info(status::kBadCurve).text.find(to_string(compiler::kLastCurveMetre)),
            std::string::npos);
  // For this status the number must also be preceded by "metre ", matching the prose form used in
  // format.md.
  EXPECT_NE(status::info(status::kStationTooEarly)
                .text.find("metre " + to_string(compiler::kStationEndAfter)),
            std::string::npos);
  for (const Case& c : cases) {
    const std::string text = document(c.document);
    // Prose may break a line anywhere a blank stands.
    std::string flat = text;
    // Only newline characters become blanks, so a phrase broken by a single line wrap is still
    // found.
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    EXPECT_NE(flat.find(c.says), std::string::npos) << c.document << ": " << c.says;
  }
}

// The headers the formats know are those of the table: the built-in
// sources' own, in any letter case, and no other.
TEST(FieldReference, KnownSectionHeadersAreTheTables) {
  struct Case {
    const char* field;
    bool known;
  };
  // The cases show that surrounding blanks and letter case are ignored, that both brackets are
  // required, and that a near word such as "[segnale]" is not a header.
  for (const Case& c : {Case{"[codici]", true}, Case{" [Segnali] ", true}, Case{"[fine]", true},
                        Case{"[marcatori]", false}, Case{"[segnale]", false}, Case{"[curve", false},
                        Case{"curve", false}})
    EXPECT_EQ(compiler::is_known_section_header(c.field), c.known) << c.field;
  // Each file kind lists its headers in table order, joined by ", " with " and " before the last.
  EXPECT_EQ(compiler::known_section_header_list(FileKind::kLineSource),
            "[generale], [curve], [pendenze], [montagne], [cartelli], [indicazioni] and [fine]");
  EXPECT_EQ(compiler::known_section_header_list(FileKind::kTrainSource),
            "[generale], [aderenze], [vel_limite], [stazioni], [rallentamenti], [segnali], "
            "[codici] and [fine]");
}

TEST(Explain, ListsTheSectionHeadersAndTheLimits) {
  // The words "headers" and "sections", and any known header in any case with blanks around it,
  // all print the same header text and exit normally.
  for (const char* word : {"headers", "sections", "[codici]", " [SEGNALI] "}) {
    const testing_support::ToolOutcome r = testing_support::run_scenarioc({"explain", word});
    EXPECT_EQ(r.status, tools::cli::kExitOk) << word;
    EXPECT_EQ(r.out, tools::cli::section_headers_text()) << word;
  }
  const std::string headers = tools::cli::section_headers_text();
  // The text holds both a line per header naming its source and a line per source listing its
  // headers.
  EXPECT_NE(headers.find("  [codici] (train source): "), std::string::npos) << headers;
  EXPECT_NE(headers.find("  train source: [generale], [aderenze], [vel_limite], [stazioni], "
                         "[rallentamenti], [segnali], [codici] and [fine]\n"),
            std::string::npos)
      << headers;

  const testing_support::ToolOutcome limits = testing_support::run_scenarioc({"explain", "limits"});
  EXPECT_EQ(limits.status, tools::cli::kExitOk);
  // Limit lines are indented by two blanks and start with the value. Where a limit belongs to a
  // status, its number is given in brackets.
  EXPECT_NE(limits.out.find("  325: the first position of a signal"), std::string::npos)
      << limits.out;
  EXPECT_NE(limits.out.find("  350: the least distance from the end of a station to the start "
                            "of the next (status 22)\n"),
            std::string::npos)
      << limits.out;

  // A bracketed word that is not a header is refused as a header, not looked up as a keyword. That
  // is why the hint points to "explain headers" instead of "explain".
  const testing_support::ToolOutcome unknown =
      testing_support::run_scenarioc({"explain", "[marcatori]"});
  // A refusal exits with kExitPlatform, prints nothing on standard output and puts the whole
  // message on standard error.
  EXPECT_EQ(unknown.status, tools::cli::kExitPlatform);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err,
            "scenarioc: '[marcatori]' is not a section header the formats know\n"
            "Run 'scenarioc explain headers' for the list.\n");
}

// Field ranges that state a limit are built from it.
TEST(FieldReference, RangesStateTheLimitsTheyAreBuiltFrom) {
  // range_of takes a keyword name and a field index and returns that field's range text from the
  // table.
  const auto range_of = [](const char* keyword, size_t field) {
    return std::string(compiler::reference_named(keyword)->fields[field].range);
  };
  // The expected texts hold the limit values written out: 325 for signals, 1000000 for the line
  // length and 7000 for the curve end. Any change to those constants must change these strings
  // too.
  EXPECT_EQ(range_of("segnale", 0), "within the range rule, 325 or more");
  EXPECT_EQ(range_of("lunghezza percorso", 0), "0 to 1000000");
  EXPECT_EQ(range_of("curva", 1), "s + n at most L + 7000");
  // The station's use text holds three limits at once: the 350 m gap, the kind-25 exception and
  // metre 100.
  EXPECT_EQ(std::string(compiler::reference_named("stazione")->fields[0].use),
            "the station's position; its platform must start 350 m or more after the end of the "
            "station before (status 22) and, unless its kind is 25 or above, end after metre 100 "
            "(status 24)");
}

TEST(FieldReference, NamesAreFoundAsAuthorsWriteThem) {
  struct Case {
    const char* name;
    EntryKind kind;
  };
  // Names are found in any letter case, and a name of two words is matched with its blank.
  for (const Case& c : {Case{"segnale", EntryKind::kSignal}, Case{"STAZIONE", EntryKind::kStation},
                        Case{"lunghezza percorso", EntryKind::kLineLength},
                        Case{"cartello_indicatore", EntryKind::kNameBoard},
                        Case{"indicatori_vmax", EntryKind::kSpeedBoard}}) {
    const KeywordReference* r = compiler::reference_named(c.name);
    ASSERT_NE(r, nullptr) << c.name;
    EXPECT_EQ(r->kind, c.kind) << c.name;
  }
  // "segnali" is a header word, not a keyword, so the name lookup returns null for it.
  EXPECT_EQ(compiler::reference_named("segnali"), nullptr);
}

TEST(Explain, ShowsTheFieldsOfAKeywordAndSuggestsForATypo) {
  testing_support::ToolOutcome known = testing_support::run_scenarioc({"explain", "abbattimento"});
  EXPECT_EQ(known.status, tools::cli::kExitOk);
  // The tool's output must be exactly explain_text for the keyword, so any change to the printing
  // shows up in both places.
  EXPECT_EQ(known.out, tools::cli::explain_text(*compiler::reference_named("abbattimento")));
  // Each field line has the form "name: range: use".
  EXPECT_NE(known.out.find("w: above 0: a marker with value w"), std::string::npos) << known.out;

  testing_support::ToolOutcome typo = testing_support::run_scenarioc({"explain", "pendnza"});
  EXPECT_EQ(typo.status, tools::cli::kExitPlatform);
  EXPECT_EQ(typo.out, "");
  // A typo is refused with kExitPlatform, nothing on standard output, and the nearest keyword
  // suggested on standard error.
  EXPECT_NE(typo.err.find("no keyword 'pendnza'; did you mean 'pendenza'?"), std::string::npos)
      << typo.err;
}

// A slip on another name of a keyword is suggested too, within a quarter of
// its letters; a keyword close enough comes first.
TEST(Explain, SuggestsAnotherNameForASlipOnIt) {
  struct Case {
    const char* word;
    const char* says;
  };
  // For another name the slip must fit within a quarter of its letters. "gallery" is 2 edits from
  // "galleria" and 2 ≤ 8/4; "tunel" is 1 edit and 1 ≤ 6/4; "tnel" is 2 edits and 2 > 6/4, so it
  // gets no suggestion.
  const Case cases[] = {
      {"gallery", "scenarioc: no keyword 'gallery'; did you mean 'galleria'?\n"},  // 2 of 8
      {"tunel", "scenarioc: no keyword 'tunel'; did you mean 'tunnel'?\n"},        // 1 of 6
      {"tnel", "scenarioc: no keyword 'tnel'\n"},                                  // 2 of 6
      {"pendnza", "scenarioc: no keyword 'pendnza'; did you mean 'pendenza'?\n"},
  };
  for (const Case& c : cases) {
    const testing_support::ToolOutcome result = testing_support::run_scenarioc({"explain", c.word});
    EXPECT_EQ(result.status, tools::cli::kExitPlatform) << c.word;
    EXPECT_EQ(result.out, "") << c.word;
    // Every refusal of an unknown keyword ends with the same hint line, whether or not a
    // suggestion came before it.
    EXPECT_EQ(result.err, std::string(c.says) + "Run 'scenarioc explain' for the list.\n")
        << c.word;
  }
}

// A word an author may try for what a keyword stands for, in Italian or
// English, finds it; a word several keywords stand for finds each of them.
TEST(FieldReference, KeywordsAreFoundByOtherWordsForThem) {
  struct Case {
    const char* word;
    std::vector<EntryKind> found;
  };
  using K = EntryKind;
  // The lists are compared as vectors, so the order references_known_as returns is part of the
  // rule. "gallery" finds nothing because this lookup takes no slips; only surrounding blanks and
  // letter case are forgiven, as " Tunnel " shows.
  const Case cases[] = {
      {"galleria", {K::kTunnel}},
      {" Tunnel ", {K::kTunnel}},
      {"montagna", {K::kTunnel}},
      {"curve", {K::kCurve}},
      {"board", {K::kSpeedBoard, K::kNameBoard}},
      {"cartello", {K::kSpeedBoard, K::kNameBoard}},
      {"cartello_indicatore", {K::kNameBoard}},
      {"signal", {K::kSignal}},
      {"slowdown", {K::kSlowdown}},
      {"gradient", {K::kGradient}},
      {"station", {K::kStation}},
      {"binario", {K::kStation}},
      {"marciapiede", {K::kStation}},
      {"orario", {K::kStation}},
      {"station times", {K::kStation}},
      {"sinistra", {K::kCurve}},
      {"destra", {K::kCurve}},
      {"ora", {K::kClock}},
      {"limite", {K::kSpeedBoard, K::kSpeed}},
      {"frenata", {K::kBrakedMass}},
      {"gallery", {}},
  };
  for (const Case& c : cases) {
    std::vector<EntryKind> found;
    for (const KeywordReference* r : compiler::references_known_as(c.word))
      found.push_back(r->kind);
    EXPECT_EQ(found, c.found) << c.word;
  }
}

TEST(Explain, FindsAKeywordByAnotherWordAndSaysWhichItIs) {
  const testing_support::ToolOutcome tunnel =
      testing_support::run_scenarioc({"explain", "galleria"});
  EXPECT_EQ(tunnel.status, tools::cli::kExitOk);
  EXPECT_EQ(tunnel.err, "");
  // The output starts by naming the keyword the word stands for, then prints the keyword's full
  // explanation. That explanation includes the built-in scenario's own tunnels, so changing that
  // scenario changes this text.
  EXPECT_EQ(tunnel.out,
            "'galleria' is no keyword; the keyword for it is montagna.\n"
            "\n"
            "montagna (line source, feature part): a tunnel\n"
            "  recognised in a field holding \"montagna\" (any letter case)\n"
            "  also found as: tunnel, tunnels, galleria, gallerie, underpass, sottovia, traforo, "
            "montagne\n"
            "\n"
            "  fields:\n"
            "    start [m] (within the range rule): the first cell of the tunnel is "
            "round(start / 50)\n"
            "    end [m] (the last cell within the track): the last cell is round(end / 50 - 1)\n"
            "    type (0 to 255 (low 8 bits kept)): the tunnel type of its cells; above 10: "
            "type - 10 with a filler cell every fourth cell; a tunnel starting 150 m or less "
            "after the previous one gets type 3\n"
            "\n"
            "  example:\n"
            "    montagna,   5000,   5600,   2\n"
            "\n"
            "  what the built-in scenario uses (its own choices, not rules of the format):\n"
            "    montagna, start, end, 2  (10 entries)\n"
            "      at 7200 to 7250 m, 3800 m before PONTE GALERIA\n"
            "      at 9950 to 10000 m, 1050 m before PONTE GALERIA\n"
            "      at 11800 to 11850 m, 800 m after PONTE GALERIA\n"
            "      at 15100 to 15150 m, 2050 m before MURATELLA\n"
            "      at 21200 to 21250 m, 1400 m before VILLA BONELLI\n"
            "      at 27700 to 27750 m, 1050 m after ROMA OSTIENSE\n"
            "      at 29000 to 29050 m, 1900 m before ROMA TUSCOLANA\n"
            "      at 29500 to 29550 m, 1400 m before ROMA TUSCOLANA\n"
            "      at 29900 to 29950 m, 1000 m before ROMA TUSCOLANA\n"
            "      at 30300 to 30350 m, 600 m before ROMA TUSCOLANA\n");

  // The keyword itself, blanks around it or not, needs no such line.
  const testing_support::ToolOutcome keyword =
      testing_support::run_scenarioc({"explain", " montagna "});
  // The keyword itself, with blanks around it, prints the plain explanation without the "is no
  // keyword" line.
  EXPECT_EQ(keyword.out, tools::cli::explain_text(*compiler::reference_named("montagna")));

  const testing_support::ToolOutcome board = testing_support::run_scenarioc({"explain", "board"});
  EXPECT_EQ(board.status, tools::cli::kExitOk);
  // A word several keywords stand for still exits normally. It lists each keyword with its short
  // description, in the same order references_known_as gives them.
  EXPECT_EQ(board.out,
            "'board' may mean any of these keywords:\n"
            "  indicatori_vmax: a maximum-speed board with two groups of three speeds\n"
            "  cartello_indicatore: a name board with its text\n"
            "Run 'scenarioc explain KEYWORD' for one of them.\n");
}

// A keyword is suggested for a slip of up to a quarter of its first word's
// letters, and at least two: a slip exactly at that limit gets it, one more
// edit does not.
TEST(KeywordSuggestion, ReachesExactlyToItsDistanceLimit) {
  struct Case {
    const char* typo;
    const char* keyword;
    bool suggested;
  };
  // The limit is a quarter of the first word's letters, rounded down, but at least two. "pendenza"
  // has 8 letters, so 2 deletions pass and 3 do not. "rallentamento" has 13, so the limit is 3.
  // "abbattimento" has 12, also 3: "abtimento" drops b, a and t, while "atimento" drops one more.
  const Case cases[] = {
      {"pndnza", "pendenza", true},           // 2 of 8 letters
      {"pndnz", "pendenza", false},           // 3
      {"rlentamnto", "rallentamento", true},  // 3 of 13
      {"rlentamnt", "rallentamento", false},  // 4
      {"abtimento", "abbattimento", true},    // 3 of 12
      {"atimento", "abbattimento", false},    // 4
  };
  for (const Case& c : cases) {
    // Only membership is checked; the other keywords in the list and their order are not.
    const std::vector<std::string> like = compiler::similar_keywords(c.typo);
    EXPECT_EQ(std::find(like.begin(), like.end(), c.keyword) != like.end(), c.suggested) << c.typo;
  }
}

// Every keyword of the table, its words written as the table gives them
// (each variant on its own, in upper case where case is ignored), is read
// as its entry in its own section and as nothing in the others; a keyword
// whose case must match is not read in upper case.
TEST(Grammar, EveryKeywordIsReadAsWrittenInItsSectionAndNowhereElse) {
  for (const KeywordReference& r : compiler::keyword_references()) {
    const std::string_view example = r.example;
    // The fields are taken from the example's first comma on, so the same values are tried under
    // each spelling of the keyword.
    const std::string fields(example.substr(example.find(',')));
    // A reference without variants is tried once, with its word and its "also" part only.
    const size_t variants = r.variants.empty() ? 1 : r.variants.size();
    for (size_t v = 0; v < variants; ++v) {
      std::string keyword = std::string(r.word) + " " + std::string(r.also);
      // Each variant is appended alone, so every variant must be read by itself.
      if (!r.variants.empty()) keyword += " " + std::string(r.variants[v]);
      SCOPED_TRACE(keyword);
      // A keyword whose case is ignored is written in upper case, to show that case really is
      // ignored.
      const std::string written = r.exact_case ? keyword : upper(keyword);
      // Exactly one entry, of the reference's kind, must come from its own section.
      EXPECT_EQ(kinds_read(compile_in(r.section, written + fields), r.section),
                std::vector<EntryKind>{r.kind});
      if (r.exact_case) {
        // The same keyword in upper case must read nothing when its case has to match.
        EXPECT_EQ(kinds_read(compile_in(r.section, upper(keyword) + fields), r.section),
                  std::vector<EntryKind>{});
      }
      // Written in either of the other two places, the keyword must read nothing at all.
      for (Section other : {Section::kGeneral, Section::kFeatures, Section::kTrain})
        if (other != r.section) {
          EXPECT_EQ(kinds_read(compile_in(other, written + fields), other),
                    std::vector<EntryKind>{})
              << "in section " << static_cast<int>(other);
        }
    }
  }
}

// The keyword tests' oddities, which the format defines and the table must
// keep: what each field is read as.
TEST(Grammar, KeywordTestsKeepTheFormatsOddities) {
  struct Case {
    const char* name;
    Section section;
    std::string text;
    std::vector<EntryKind> read;
    // build_plan defaults to true; only the curve case that is passed over sets it false.
    bool build_plan = true;
  };
  using K = EntryKind;
  // Several cases pin oddities that are not obvious. Each variant in one field yields its own
  // entry, and "progressiva uno due" reads six numbers as two entries. Eleven dashed lines in the
  // general part still let the last one be read. In the feature and train parts a third dashed
  // line is read but a second is dropped. Train keywords written together are read in table order,
  // clock before sand.
  const Case cases[] = {
      {"length_any_case", Section::kGeneral, "Lunghezza PERCORSO, 35000", {K::kLineLength}},
      {"progressive_exact_case", Section::kGeneral, "Progressiva uno, 0, 0, 0", {}},
      {"progressive_variant_exact_case", Section::kGeneral, "progressiva UNO, 0, 0, 0", {}},
      {"progressive_two_variants",
       Section::kGeneral,
       "progressiva uno due, 0, 0, 0, 50, 50, 0",
       {K::kProgressive, K::kProgressive}},
      {"background_three_variants",
       Section::kGeneral,
       "sfondo tre uno due, 1, 2, 3",
       {K::kBackground, K::kBackground, K::kBackground}},
      {"repetition_words_any_order",
       Section::kGeneral,
       "segnali ripetizione 4, 0, 0",
       {K::kSignalRepetition}},
      {"repetition_exact_case", Section::kGeneral, "ripetizione Segnali 4, 0, 0", {}},
      {"eleven_dashed_general",
       Section::kGeneral,
       "-\r\n-\r\n-\r\n-\r\n-\r\n-\r\n-\r\n-\r\n-\r\n-\r\n- sfondo uno -, 7",
       {K::kBackground}},
      {"curve_side_s_in_destra", Section::kFeatures, "curva destra 4, 2000, 300", {K::kCurve}},
      {"curve_passed_over_without_plan", Section::kFeatures, "curvas4, 2000, 300", {}, false},
      {"speed_board_not_name_board",
       Section::kFeatures,
       "Indicatori_Vmax, 7700, 80, 80, 90, 2, 80, 80, 90, 2",
       {K::kSpeedBoard}},
      {"name_board_not_speed_board",
       Section::kFeatures,
       "CARTELLO_INDICATORE, 7700, X",
       {K::kNameBoard}},
      {"both_boards_in_one_field",
       Section::kFeatures,
       "cartello indicatori_v, 7700, 80, 80, 90, 2, 80, 80, 90, 2, 8000, X",
       {K::kSpeedBoard, K::kNameBoard}},
      {"third_dashed_feature_examined",
       Section::kFeatures,
       "- a -\r\n- b -\r\n- pendenza -, 1000, 5",
       {K::kGradient}},
      {"second_dashed_feature_dropped", Section::kFeatures, "- a -\r\n- pendenza -, 1000, 5", {}},
      {"speed_accented", Section::kTrain, "VELOCIT\xC0, 0, 60", {K::kSpeed}},
      {"braked_mass_needs_both_words", Section::kTrain, "frenata, 140", {}},
      {"two_train_keywords_in_table_order",
       Section::kTrain,
       "sabbia orologio, 9, 8, 7, 3",
       {K::kClock, K::kSand}},
      {"third_dashed_train_examined",
       Section::kTrain,
       "- a -\r\n- b -\r\n- sabbia -, 1",
       {K::kSand}},
      {"second_dashed_train_dropped", Section::kTrain, "- a -\r\n- sabbia -, 1", {}},
  };
  // Each case is compiled where its text belongs and compared by the kinds read; the first entry
  // of a line source is left out, as in every test here.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const compiler::CompileResult result = compile_in(c.section, c.text, c.build_plan);
    EXPECT_EQ(kinds_read(result, c.section), c.read);
  }
}

}  // namespace
