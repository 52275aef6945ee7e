/*
 * Recovers a line source and a train source from a scenario's three binary files and proves them
 * by compiling them again. The files are read into a model, the line length and span are settled,
 * and the curves are taken from the plan. Then up to kTrials trial compiles run without the plan;
 * each may change the progressive order, the signal-versus-station order or the abbattimento
 * cells, until a pass changes nothing. A final compile is encoded and compared byte for byte: only
 * a full match returns the sources with an exact head, otherwise the nearest sources come back
 * with their differences named.
 */
#include "tools/decompile/decompile.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "compiler/compile.h"
#include "model/file_names.h"
#include "output/binary_files.h"
#include "tools/decode/binary_readers.h"
#include "tools/decompile/recover.h"

namespace tools::decompile {
namespace {

constexpr int32_t kLongestLine = 1000000;
constexpr int32_t kSpanBeyondLine = 7000;
// Trial compiles that settle the choices the files leave open.
constexpr int kTrials = 8;

std::string file_name(model::FileKind kind, const Request& request) {
  return model::file_name(kind, request.scenario_name, request.train_number);
}

// The binary files read into the model, or why they cannot be.
std::string read_files(const Request& request, model::Scenario* m) {
  m->scenario_name = request.scenario_name;
  m->train_number = request.train_number;
  const BinarySet& files = request.files;
  // The geometry file is read only when given; the service and cell files are required. The first
  // file that fails stops the read, and its reason is prefixed with that file's name.
  std::string problem;
  if (files.line_geometry &&
      !(problem = decode::read_line_geometry(*files.line_geometry, &m->line_table)).empty())
    return file_name(model::FileKind::kLineGeometry, request) + ": " + problem;
  if (!(problem = decode::read_service(files.service, &m->service_table)).empty())
    return file_name(model::FileKind::kService, request) + ": " + problem;
  if (!(problem = decode::read_cells(files.cells, &m->cell_track)).empty())
    return file_name(model::FileKind::kCells, request) + ": " + problem;
  m->cell_last = static_cast<int32_t>(m->cell_track.size()) - 1;
  // cell_last is the highest index, so a track with fewer than two cells is refused before
  // anything touches cell 1.
  if (m->cell_last < 1)
    return file_name(model::FileKind::kCells, request) +
           ": the file holds one cell; a line has at least 141";
  return {};
}

int32_t cell_last_of(int64_t length) {
  // Divides the covered span by 50 m and rounds to nearest, ties to even in the default mode.
  // Length 1000 gives 8000 / 50 = 160, so 161 cells; length 25 gives 140.5, rounded to 140.
  return static_cast<int32_t>(std::nearbyint((length + kSpanBeyondLine) / 50.0));
}

// The line length the sources give: record 84's, when it is one the compile
// takes and it sizes the cell file as it is; else the one the cell file's
// size gives.
int32_t line_length(const model::Scenario& m, const Request& request,
                    std::vector<std::string>* unreproducible) {
  const int32_t recorded = m.service_table[model::kTrainSettingsRecord].end_m;
  // end_m is kept only when it lies in 0 to kLongestLine and rounds to this file's cell_last.
  // Otherwise the length is worked back from the cell count, and the mismatch is listed.
  if (recorded >= 0 && recorded <= kLongestLine && cell_last_of(recorded) == m.cell_last)
    return recorded;
  // This is the inverse of cell_last_of, clamped: cell_last 160 gives 160 * 50 - 7000 = 1000,
  // while cell_last 100 would give -2000 and becomes 0.
  const int64_t from_cells =
      std::clamp<int64_t>(int64_t{m.cell_last} * 50 - kSpanBeyondLine, 0, kLongestLine);
  unreproducible->push_back(
      file_name(model::FileKind::kService, request) + ": record 84 end_m: the line length " +
      std::to_string(recorded) +
      (recorded < 0 || recorded > kLongestLine
           ? " is one no line source can give"
           : " does not give the cell file's " + std::to_string(m.cell_last + 1) + " cells"));
  return static_cast<int32_t>(from_cells);
}

struct Drafts {
  std::string line, train;
};

// With `plan` false the compile neither builds the geometry file nor keeps the track plan. The
// trials pass false; the final proof passes true only when a geometry file was given.
compiler::CompileResult compile(const Request& request, const Drafts& drafts, bool plan) {
  compiler::Sources sources;
  sources.scenario_name = request.scenario_name;
  sources.train_number = request.train_number;
  sources.line_source_path = file_name(model::FileKind::kLineSource, request);
  sources.train_source_path = file_name(model::FileKind::kTrainSource, request);
  sources.line = compiler::text_source(drafts.line, model::FileKind::kLineSource);
  sources.train = compiler::text_source(drafts.train, model::FileKind::kTrainSource);
  compiler::CompileOptions options;
  options.build_line_file = plan;
  options.keep_track_plan = plan;
  return compiler::compile_sources(std::move(sources), options);
}

// Where the files show the line source stopped the compile: no plan begun
// (or, without a plan, no cell with a gradient), or a plan that ends early;
// `plan_end` is the first metre not computed.
LineChoices::Stop line_stop(const model::Scenario& m, bool has_plan, int32_t* plan_end) {
  *plan_end = m.line_span - 1;
  // Without a plan, the only sign that the feature part was read is a gradient in some cell. A
  // track with no gradient at all is taken as a stop in the general part.
  if (!has_plan) {
    for (const model::Cell& c : m.cell_track)
      if (c.gradient != 0) return LineChoices::Stop::kNone;
    return LineChoices::Stop::kInGeneralPart;
  }
  const model::LineTable& plan = m.line_table;
  // A plan of the wrong length is not read as a stop. A full-length plan whose metre 0 x is empty
  // was never begun, which counts as a stop in the general part.
  if (plan.last_row() != m.line_span || plan.at(0, 0).tag == model::Variant::kEmpty)
    return plan.last_row() == m.line_span ? LineChoices::Stop::kInGeneralPart
                                          : LineChoices::Stop::kNone;
  // The first empty x from metre 2 to line_span - 2 becomes plan_end. When none is found, plan_end
  // stays line_span - 1, so recover_curves later gets line_span - 2.
  for (int32_t metre = 2; metre <= m.line_span - 2; ++metre)
    if (plan.at(metre, 0).tag == model::Variant::kEmpty) {
      *plan_end = metre;
      return LineChoices::Stop::kInFeaturePart;
    }
  return LineChoices::Stop::kNone;
}

bool same_progressives(const model::Scenario& a, const model::Scenario& b) {
  for (int r = model::kProgressiveTre; r < model::kProgressiveTre + 3; ++r)
    if (!(a.service_table[static_cast<size_t>(r)] == b.service_table[static_cast<size_t>(r)]))
      return false;
  return true;
}

// The head comment of a source: where it came from and what was chosen.
std::vector<std::string> head(const Request& request, const std::vector<std::string>& choices,
                              bool exact) {
  std::vector<std::string> lines = {
      "Recovered by scenarioc decompile from " +
          (request.files.line_geometry
               ? file_name(model::FileKind::kLineGeometry, request) + " and "
               : std::string()) +
          file_name(model::FileKind::kService, request) + " and " +
          file_name(model::FileKind::kCells, request) + "",
      exact ? "Compiled unchanged it gives those files byte for byte"
            : "Nearest sources: compiled unchanged they do NOT give those files (see scenarioc's "
              "list of differences)"};
  if (!request.files.line_geometry)
    lines.emplace_back(
        "The line geometry file was not there: the curves are not known and none "
        "is written");
  if (!choices.empty()) lines.emplace_back("Chosen where the files keep nothing:");
  for (const std::string& c : choices) lines.push_back("  " + c);
  return lines;
}

}  // namespace

// A failing service encode makes the whole set none. The geometry file is set only `with_plan`, so
// its absence matches a request given without one.
std::optional<BinarySet> encode_files(const model::Scenario& model, bool with_plan) {
  BinarySet files;
  if (with_plan) files.line_geometry = output::encode_line_table(model.line_table);
  if (output::encode_service_table(model.service_table, &files.service)) return std::nullopt;
  files.cells = output::encode_cell_track(model.cell_track);
  return files;
}

Result decompile(const Request& request) {
  Result result;
  model::Scenario files;
  // On a read failure only `failure` is set; every other field of the result stays empty.
  if (std::string problem = read_files(request, &files); !problem.empty()) {
    result.failure = problem;
    return result;
  }
  std::vector<std::string> problems;
  const int32_t length = line_length(files, request, &problems);
  // end_m and line_span take the settled length before any recovery, so the sources and every
  // compile work with the same span.
  files.service_table[model::kTrainSettingsRecord].end_m = length;
  files.line_span = length + kSpanBeyondLine;
  // The compile stamps the fixed value and the plain code into cell 1; a
  // feature there had both values 0, or nothing would have been written.
  files.cell(1).value_a = 0;
  files.cell(1).value_b = 0;

  LineChoices line_choices;
  line_choices.stop =
      line_stop(files, request.files.line_geometry.has_value(), &line_choices.plan_end);
  PlanRecovery plan;
  // Curves are recovered only when a plan exists and was begun. computed_to is plan_end - 1, the
  // last metre computed.
  if (request.files.line_geometry && line_choices.stop != LineChoices::Stop::kInGeneralPart)
    plan = recover_curves(files.line_table, files.line_span, line_choices.plan_end - 1);
  // The plan is cleared once its curves are taken, so the recoveries below work from the curves,
  // cells and records alone.
  files.line_table = model::LineTable{};

  Notes notes;
  TrainChoices train_choices;
  train_choices.stopped =
      line_choices.stop == LineChoices::Stop::kNone && train_source_stopped(files);
  // Captures the choices by reference, so each trial renders with whatever the previous trial
  // settled.
  auto draft = [&](Notes& n) {
    return Drafts{render(recover_line_source(files, plan.curves, line_choices, n)),
                  render(recover_train_source(files, train_choices, n))};
  };

  // Trial compiles without the plan (cells and records do not depend on
  // it) settle what only the compile can: the order of the progressives,
  // signals against stations, and which marker cells are abbattimento entries.
  bool tried_progressives = false, tried_order = false;
  // A line source that stops leaves the train source unread and no marker.
  const int trials = line_choices.stop == LineChoices::Stop::kNone ? kTrials : 0;
  for (int trial = 0; trial < trials; ++trial) {
    Notes scratch;
    const compiler::CompileResult compiled = compile(request, draft(scratch), false);
    if (!compiled.writable()) break;
    const model::Scenario& got = compiled.model;
    bool changed = false;
    // This search runs once. next_permutation from the sorted {81, 82, 83} visits the five other
    // orders, and the first whose compile gives the file's three progressive records is kept.
    if (!same_progressives(got, files) && !tried_progressives) {
      tried_progressives = true;
      std::array<int, 3> order = {81, 82, 83};
      while (std::next_permutation(order.begin(), order.end())) {
        LineChoices candidate{order};
        Notes n;
        Drafts d{render(recover_line_source(files, plan.curves, candidate, n)),
                 render(recover_train_source(files, train_choices, n))};
        const compiler::CompileResult probe = compile(request, d, false);
        if (probe.writable() && same_progressives(probe.model, files)) {
          line_choices = candidate;
          changed = true;
          break;
        }
      }
    }
    // Cells are compared index by index, so a trial track of another length ends the trials.
    if (got.cell_track.size() != files.cell_track.size()) break;
    bool repeat_codes_differ = false;
    for (int32_t i = 0; i <= files.cell_last; ++i) {
      const model::Cell& want = files.cell(i);
      const model::Cell& have = got.cell(i);
      if (i != 1 && want.repeat_code != have.repeat_code) repeat_codes_differ = true;
      const bool abbattimento =
          want.kind == model::kind::kAbbattimento || want.kind == model::kind::kMarker;
      // An abbattimento or marker cell beyond cell 1 whose kind or value_a the trial missed is
      // added to abbattimento_cells once. The next trial then writes an abbattimento entry for it.
      if (i > 1 && abbattimento && (want.kind != have.kind || want.value_a != have.value_a) &&
          std::find(train_choices.abbattimento_cells.begin(),
                    train_choices.abbattimento_cells.end(),
                    i) == train_choices.abbattimento_cells.end()) {
        train_choices.abbattimento_cells.push_back(i);
        changed = true;
      }
    }
    // A repeat code mismatch flips signals_first a single time; later mismatches keep the flipped
    // order.
    if (repeat_codes_differ && !tried_order) {
      tried_order = true;
      train_choices.signals_first = !train_choices.signals_first;
      changed = true;
    }
    if (!changed) break;
  }
  // Cells are found across several trials, so sorting leaves the list in ascending cell order.
  std::sort(train_choices.abbattimento_cells.begin(), train_choices.abbattimento_cells.end());

  // The sources as they will be written, and the proof: their compile.
  SourceDraft line = recover_line_source(files, plan.curves, line_choices, notes);
  SourceDraft train = recover_train_source(files, train_choices, notes);
  result.choices = notes.all();
  // The heads first claim an exact match and are rewritten only if the proof compile gives
  // different bytes.
  line.head = train.head = head(request, result.choices, /*exact=*/true);
  const Drafts sources{render(line), render(train)};
  const compiler::CompileResult compiled =
      compile(request, sources, request.files.line_geometry.has_value());
  std::optional<BinarySet> encoded;
  if (compiled.writable())
    encoded = encode_files(compiled.model, request.files.line_geometry.has_value());
  bool exact = false;
  if (encoded) {
    const BinarySet& given = *encoded;
    exact = given.line_geometry == request.files.line_geometry &&
            given.service == request.files.service && given.cells == request.files.cells;
    if (!exact) {
      const BinaryNames names{file_name(model::FileKind::kLineGeometry, request),
                              file_name(model::FileKind::kService, request),
                              file_name(model::FileKind::kCells, request)};
      // Plan problems are listed only when the bytes differ. A length note from line_length is
      // likewise dropped when the result is exact.
      problems.insert(problems.end(), plan.problems.begin(), plan.problems.end());
      for (std::string& d : named_differences(request.files, given, names, kListedDifferences))
        problems.push_back(std::move(d));
      result.differing_ranges = differing_ranges(request.files, given, names, kListedDifferences);
    }
  } else {
    problems.insert(problems.end(), plan.problems.begin(), plan.problems.end());
    // When the sources cannot be compiled to files, the compile status is named instead of field
    // differences, and no byte ranges are given.
    problems.push_back("the recovered sources do not compile to binary files (status " +
                       std::to_string(compiled.status) + ")");
  }
  if (exact) {
    result.line_source = sources.line;
    result.train_source = sources.train;
    return result;
  }
  // A source with no problem named would claim the same bytes wrongly.
  if (problems.empty()) problems.emplace_back("the recovered sources' files differ");
  result.unreproducible = std::move(problems);
  // The heads are rewritten to say the sources do not match, and both texts are rendered again.
  line.head = train.head = head(request, result.choices, /*exact=*/false);
  result.line_source = render(line);
  result.train_source = render(train);
  return result;
}

}  // namespace tools::decompile
