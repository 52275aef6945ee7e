/*
 * Holds the one table of every kind of entry and the lookups built on it. Each row gives the
 * kind's source and section, and the words a keyword field must hold. It also gives the function
 * that reads the entry and how its position maps to a cell, along with help text, an example and
 * other names. The other names are what references_known_as matches whole words against. A second
 * table lists the known section headers and which source each belongs to. Two compile-time checks
 * keep headers free of keywords and keep each row's section in its own file.
 */
#include "compiler/field_reference.h"

#include <string>

#include "compiler/field_text.h"
#include "compiler/keyword.h"
#include "compiler/keyword_fields.h"
#include "compiler/line_pass.h"
#include "compiler/train_pass.h"
#include "model/rounding.h"

namespace compiler {
namespace {

using model::FileKind;

// The variant words of the keywords that have them, in the order they are
// tested: each picks its own record or value.
constexpr std::string_view kProgressiveWords[] = {"tre", "due", "uno"};
constexpr std::string_view kBackgroundWords[] = {"uno", "due", "tre"};

// Other words for each keyword, by which `explain` finds it; several
// keywords may share one ("board", "cartello").
constexpr std::string_view kLineLengthNames[] = {"length",    "line length", "route length",
                                                 "lunghezza", "percorso",    "lunghezza linea"};
constexpr std::string_view kProgressiveNames[] = {"progressive",
                                                  "kilometric progressive",
                                                  "kilometre",
                                                  "kilometer",
                                                  "km",
                                                  "chilometrica",
                                                  "progressiva chilometrica",
                                                  "progressive chilometriche",
                                                  "chilometri"};
constexpr std::string_view kBackgroundNames[] = {"background", "scenery", "landscape", "paesaggio",
                                                 "sfondi"};
constexpr std::string_view kSignalRepetitionNames[] = {
    "signal repetition", "repetition",          "repeat",    "repeater",
    "ripetizione",       "ripetizione segnali", "ripetitori"};
constexpr std::string_view kGradientNames[] = {"gradient", "grade",   "slope",
                                               "incline",  "climb",   "pendenze",
                                               "salita",   "discesa", "livelletta"};
constexpr std::string_view kCurveNames[] = {"curve",     "curves", "bend",      "radius",
                                            "curvature", "raggio", "curvatura", "sinistra",
                                            "destra",    "left",   "right"};
constexpr std::string_view kTunnelNames[] = {"tunnel",    "tunnels",  "galleria", "gallerie",
                                             "underpass", "sottovia", "traforo",  "montagne"};
// "board", "boards", "sign", "cartello", "cartelli", "indicatore" and "indicatori" are in both
// board lists, and "limite" is also a speed name, so asking for any of them returns every row that
// has it.
constexpr std::string_view kSpeedBoardNames[] = {
    "board", "boards",   "speed board", "speed sign", "sign",       "maximum speed",
    "vmax",  "cartello", "cartelli",    "indicatore", "indicatori", "limite"};
constexpr std::string_view kNameBoardNames[] = {
    "board",    "boards",     "name board", "sign",        "bridge", "cartello",
    "cartelli", "indicatore", "indicatori", "indicazioni", "ponte"};
constexpr std::string_view kBrakedMassNames[] = {"braked mass", "brake", "brakes", "braking",
                                                 "massa",       "freno", "freni",  "frenatura"};
constexpr std::string_view kCoachesNames[] = {"coaches", "coach",   "cars",     "carriages",
                                              "wagons",  "vettura", "carrozze", "composizione"};
constexpr std::string_view kSpeedNames[] = {
    "speed",    "speed limit",      "limit",  "velocity",  "line speed", "velocita massima",
    "velocità", "velocità massima", "limite", "vel_limite"};
constexpr std::string_view kAdhesionNames[] = {"adhesion", "grip", "aderenze"};
constexpr std::string_view kClockNames[] = {"clock", "time", "start time", "starting time", "ora"};
constexpr std::string_view kSandNames[] = {"sand", "sanding", "sabbiera"};
constexpr std::string_view kSignalNames[] = {"signal", "signals", "segnali", "semaforo", "light"};
constexpr std::string_view kSlowdownNames[] = {"slowdown",          "slowdowns",   "slow order",
                                               "speed restriction", "restriction", "rallentamenti"};
constexpr std::string_view kAbbattimentoNames[] = {"marker", "markers", "abbattimenti"};
constexpr std::string_view kStationNames[] = {
    "station",  "stations",      "stop",        "platform", "stazioni", "fermata",
    "banchina", "binario",       "marciapiede", "orario",   "orari",    "timetable",
    "times",    "station times", "departure",   "arrival",  "partenza", "arrivo"};

// The entry functions, typed for the table: the driver hands each the pass
// of its own source.
template <class Pass, PassOutcome (*entry)(Pass&)>
PassOutcome place(EntryPass& pass, int) {
  // The row's file decides which source's Pass the driver must hand in, since the cast does not
  // check it; the variant number is dropped for kinds without variants.
  return entry(static_cast<Pass&>(pass));
}
template <class Pass, PassOutcome (*entry)(Pass&, int)>
PassOutcome place_variant(EntryPass& pass, int variant) {
  // Hands on the variant number, the index into the row's variants.
  return entry(static_cast<Pass&>(pass), variant);
}

// A field must hold the row's word, and its also and variant words when the row has them; rows
// with exact_case match only in that case. The keyword text messages show is the example up to its
// first comma. So the signal repetition's keyword text keeps its code ("ripetizione segnali 4"),
// and curves, whose example "curvad4" holds a class and side, are named by their word alone.
constexpr KeywordReference kReferences[] = {
    {.kind = EntryKind::kLineLength,
     .file = FileKind::kLineSource,
     .section = Section::kGeneral,
     .word = "lunghezza",
     .also = "percorso",
     .exact_case = false,
     .place = place<line::Pass, line::line_length_entry>,
     .summary = "the line length; required, in the general part",
     .fields = kLineLengthFields,
     .example = "lunghezza percorso,    35000",
     .also_known_as = kLineLengthNames},
    {.kind = EntryKind::kProgressive,
     .file = FileKind::kLineSource,
     .section = Section::kGeneral,
     .word = "progressiva",
     .variants = kProgressiveWords,
     .exact_case = true,
     .place = place_variant<line::Pass, line::progressive_entry>,
     .summary =
         "a kilometric progressive (\"progressiva uno\", \"due\" or \"tre\"), in the general part",
     .fields = kProgressiveFields,
     .example = "progressiva uno,    0,   35000,   1",
     .also_known_as = kProgressiveNames},
    {.kind = EntryKind::kBackground,
     .file = FileKind::kLineSource,
     .section = Section::kGeneral,
     .word = "sfondo",
     .variants = kBackgroundWords,
     .exact_case = true,
     .place = place_variant<line::Pass, line::background_entry>,
     .summary = "a background (\"sfondo uno\", \"due\" or \"tre\"), in the general part",
     .fields = kBackgroundFields,
     .example = "sfondo uno,    1",
     .also_known_as = kBackgroundNames},
    {.kind = EntryKind::kSignalRepetition,
     .file = FileKind::kLineSource,
     .section = Section::kGeneral,
     .word = "ripetizione",
     .also = "segnali",
     .exact_case = true,
     .place = place<line::Pass, line::signal_repetition_entry>,
     .summary = "signal repetition; the keyword holds its code, 4 or 9, in the general part",
     .fields = kSignalRepetitionFields,
     .example = "ripetizione segnali 4,    0,   35000",
     .also_known_as = kSignalRepetitionNames},
    {.kind = EntryKind::kGradient,
     .file = FileKind::kLineSource,
     .section = Section::kFeatures,
     .word = "pendenza",
     .exact_case = false,
     .place = place<line::Pass, line::gradient_entry>,
     .cell = CellOfPosition::kStretch,
     .summary = "a gradient from a position to the next gradient entry",
     .fields = kGradientFields,
     .example = "pendenza,   1350,   -3",
     .also_known_as = kGradientNames},
    {.kind = EntryKind::kCurve,
     .file = FileKind::kLineSource,
     .section = Section::kFeatures,
     .word = "curva",
     .exact_case = false,
     .needs_plan = true,
     .place = place<line::Pass, line::curve_entry>,
     .summary =
         "a curve: the keyword holds the class digit 1 to 6 (radius 10000, 5000, 2500, 1000, 500, "
         "333 m) and \"s\" for a left curve",
     .fields = kCurveFields,
     .example = "curvad4,   2000,   300",
     .also_known_as = kCurveNames},
    {.kind = EntryKind::kTunnel,
     .file = FileKind::kLineSource,
     .section = Section::kFeatures,
     .word = "montagna",
     .exact_case = false,
     .place = place<line::Pass, line::tunnel_entry>,
     .cell = CellOfPosition::kStretch,
     .summary = "a tunnel",
     .fields = kTunnelFields,
     .example = "montagna,   5000,   5600,   2",
     .also_known_as = kTunnelNames},
    {.kind = EntryKind::kSpeedBoard,
     .file = FileKind::kLineSource,
     .section = Section::kFeatures,
     .word = "indicatori_v",
     .exact_case = false,
     .place = place<line::Pass, line::speed_board_entry>,
     .cell = CellOfPosition::kPoint,
     .summary = "a maximum-speed board with two groups of three speeds",
     .fields = kSpeedBoardFields,
     .example = "indicatori_vmax,  7700,  80,  80,  90,  2,  80,  80,  90,  2",
     .also_known_as = kSpeedBoardNames},
    {.kind = EntryKind::kNameBoard,
     .file = FileKind::kLineSource,
     .section = Section::kFeatures,
     .word = "cartello",
     .also = "indicat",
     .exact_case = false,
     .place = place<line::Pass, line::name_board_entry>,
     .cell = CellOfPosition::kPoint,
     .summary = "a name board with its text",
     .fields = kNameBoardFields,
     .example = "cartello_indicatore,  7700,   (SOTTOVIA )(MURATELLA)",
     .also_known_as = kNameBoardNames},
    {.kind = EntryKind::kBrakedMass,
     .file = FileKind::kTrainSource,
     .section = Section::kTrain,
     .word = "frenata",
     .also = "massa",
     .exact_case = false,
     .place = place<train::Pass, train::braked_mass_entry>,
     .summary = "the braked-mass percentage",
     .fields = kBrakedMassFields,
     .example = "percentuale massa frenata,   150",
     .also_known_as = kBrakedMassNames},
    {.kind = EntryKind::kCoaches,
     .file = FileKind::kTrainSource,
     .section = Section::kTrain,
     .word = "vetture",
     .exact_case = false,
     .place = place<train::Pass, train::coaches_entry>,
     .summary = "the number of coaches",
     .fields = kCoachesFields,
     .example = "numero vetture,   6",
     .also_known_as = kCoachesNames},
    {.kind = EntryKind::kSpeed,
     .file = FileKind::kTrainSource,
     .section = Section::kTrain,
     .word = "velocit",
     .exact_case = false,
     .place = place<train::Pass, train::speed_entry>,
     .cell = CellOfPosition::kStretch,
     .summary = "the line speed limit from a position on",
     .fields = kSpeedFields,
     .example = "velocita,   10400,    80",
     .also_known_as = kSpeedNames},
    {.kind = EntryKind::kAdhesion,
     .file = FileKind::kTrainSource,
     .section = Section::kTrain,
     .word = "aderenza",
     .exact_case = false,
     .place = place<train::Pass, train::adhesion_entry>,
     .cell = CellOfPosition::kStretch,
     .summary = "the adhesion from a position on",
     .fields = kAdhesionFields,
     .example = "aderenza,   0,   100",
     .also_known_as = kAdhesionNames},
    {.kind = EntryKind::kClock,
     .file = FileKind::kTrainSource,
     .section = Section::kTrain,
     .word = "orologio",
     .exact_case = false,
     .place = place<train::Pass, train::clock_entry>,
     .summary = "the starting clock",
     .fields = kClockFields,
     .fields_may_share_a_line = true,
     .example = "orologio,    10  5  30",
     .also_known_as = kClockNames},
    {.kind = EntryKind::kSand,
     .file = FileKind::kTrainSource,
     .section = Section::kTrain,
     .word = "sabbia",
     .exact_case = false,
     .place = place<train::Pass, train::sand_entry>,
     .summary = "the sand setting",
     .fields = kSandFields,
     .example = "sabbia,   1",
     .also_known_as = kSandNames},
    {.kind = EntryKind::kSignal,
     .file = FileKind::kTrainSource,
     .section = Section::kTrain,
     .word = "segnale",
     .exact_case = false,
     .place = place<train::Pass, train::signal_entry>,
     .cell = CellOfPosition::kPoint,
     .summary = "a signal",
     .fields = kSignalFields,
     .example = "segnale,    1500,   2, 4, 0,  0, 0,    2,  2,0,0, 0",
     .also_known_as = kSignalNames},
    {.kind = EntryKind::kSlowdown,
     .file = FileKind::kTrainSource,
     .section = Section::kTrain,
     .word = "rallentamento",
     .exact_case = false,
     .place = place<train::Pass, train::slowdown_entry>,
     .cell = CellOfPosition::kPoint,
     .summary = "a slowdown with its boards",
     .fields = kSlowdownFields,
     .example = "rallentamento,   5000,   80,   500,   0,   0,   0",
     .also_known_as = kSlowdownNames},
    {.kind = EntryKind::kAbbattimento,
     .file = FileKind::kTrainSource,
     .section = Section::kTrain,
     .word = "abbattimento",
     .exact_case = false,
     .place = place<train::Pass, train::abbattimento_entry>,
     .cell = CellOfPosition::kStretch,
     .summary = "a marker cell (abbattimento)",
     .fields = kAbbattimentoFields,
     .example = "abbattimento,   9000,   0",
     .also_known_as = kAbbattimentoNames},
    {.kind = EntryKind::kStation,
     .file = FileKind::kTrainSource,
     .section = Section::kTrain,
     .word = "stazione",
     .exact_case = false,
     .place = place<train::Pass, train::station_entry>,
     .summary = "a station: sixteen numbers and its name",
     .fields = kStationFields,
     .example =
         "stazione,   26650,  2,  500,  0, 0, 0,  1,1,0,  4,1,1,    0,   0, 0, 0, ROMA OSTIENSE",
     .also_known_as = kStationNames},
};

// Stored in lower case, since is_known_section_header compares a lowered, trimmed field to them
// with ==. The two flags say whether a header belongs to the line source and to the train source;
// "[generale]" and "[fine]" are in both.
constexpr KnownSectionHeader kSectionHeaders[] = {
    {"[generale]", true, true, "the general part of the line source; the train's entries"},
    {"[curve]", true, false, "curves (curva)"},
    {"[pendenze]", true, false, "gradients (pendenza)"},
    {"[montagne]", true, false, "tunnels (montagna)"},
    {"[cartelli]", true, false, "maximum-speed boards (indicatori_vmax)"},
    {"[indicazioni]", true, false, "name boards (cartello_indicatore)"},
    {"[aderenze]", false, true, "adhesion (aderenza)"},
    {"[vel_limite]", false, true, "speed limits (velocita)"},
    {"[stazioni]", false, true, "stations (stazione)"},
    {"[rallentamenti]", false, true, "slowdowns (rallentamento)"},
    {"[segnali]", false, true, "signals (segnale)"},
    {"[codici]", false, true, "nothing the compiler reads; kept empty"},
    {"[fine]", true, true, "nothing: it ends the file, whose last field is never examined"},
};

// A known header is a header to the passes, and holds no keyword: it groups
// entries and is never read as one.
constexpr bool headers_hold_no_keyword() {
  // Every header must be bracketed and must not hold a row's word together with its also word,
  // tested case by case. "[segnali]" holds the signal repetition's also word but not
  // "ripetizione", so it passes; variant words are not tested.
  for (const KnownSectionHeader& h : kSectionHeaders) {
    if (h.text.size() < 2 || h.text.front() != '[' || h.text.back() != ']') return false;
    for (const KeywordReference& r : kReferences)
      if (h.text.find(r.word) != std::string_view::npos &&
          (r.also.empty() || h.text.find(r.also) != std::string_view::npos))
        return false;
  }
  return true;
}
static_assert(headers_hold_no_keyword());

// A row's section lies in its own file.
constexpr bool sections_match_files() {
  // Train-section rows must lie in the train source, and general and feature rows in the line
  // source, so a row with a mismatched file stops the build.
  for (const KeywordReference& r : kReferences)
    if ((r.section == Section::kTrain) != (r.file == FileKind::kTrainSource)) return false;
  return true;
}
static_assert(sections_match_files());

}  // namespace

// A view of the static table, valid for the whole run.
std::span<const KeywordReference> keyword_references() { return kReferences; }

const KeywordReference& reference_for(EntryKind kind) {
  // A linear search that returns the first row of the kind, in table order.
  for (const KeywordReference& r : kReferences)
    if (r.kind == kind) return r;
  return kReferences[0];  // not reached: every kind has an entry
}

std::optional<int64_t> entry_cell(const SourceEntry& entry) {
  // An entry without a recorded position has no cell, nor has a row whose cell is kNone.
  if (!entry.position) return std::nullopt;
  switch (reference_for(entry.kind).cell) {
    case CellOfPosition::kPoint:
      return model::point_cell(*entry.position);
    case CellOfPosition::kStretch:
      return model::stretch_cell(*entry.position);
    case CellOfPosition::kNone:
      break;
  }
  return std::nullopt;
}

std::string keyword_text(const KeywordReference& r) {
  std::string_view example = r.example;
  // Without a comma the whole example is taken; with one, "percentuale massa frenata,   150" gives
  // "percentuale massa frenata".
  return std::string(example.substr(0, example.find(',')));
}

// The name is lowered but not trimmed, and matches a row's full keyword text or its word: "curva"
// finds curves by word, "numero vetture" finds coaches by text. The first match in table order
// wins.
const KeywordReference* reference_named(std::string_view name) {
  const std::string wanted = lower_ascii(name);
  for (const KeywordReference& r : kReferences)
    if (lower_ascii(keyword_text(r)) == wanted || lower_ascii(r.word) == wanted) return &r;
  return nullptr;
}

std::vector<const KeywordReference*> references_known_as(std::string_view word) {
  std::string wanted = lower_ascii(word);
  wanted.erase(0, wanted.find_first_not_of(" \t"));
  wanted.erase(wanted.find_last_not_of(" \t") + 1);
  // An exact keyword text names one row alone. A match by word alone falls through, so "cartello"
  // also brings in the speed board, whose other names hold it.
  if (const KeywordReference* r = reference_named(wanted);
      r && lower_ascii(keyword_text(*r)) == wanted)
    return {r};
  // A keyword's first word ("cartello") may also be another keyword's
  // other name: both are meant.
  std::vector<const KeywordReference*> found;
  for (const KeywordReference& r : kReferences) {
    bool named = lower_ascii(r.word) == wanted;
    // The other names are compared case by case to the lowered word, so only lower-case names can
    // ever match.
    for (std::string_view name : r.also_known_as) named = named || name == wanted;
    if (named) found.push_back(&r);
  }
  return found;
}

// `variant` must index the row's variants when it has any, and is ignored otherwise. The words are
// found as substrings anywhere in the field, so "curvad4" holds "curva" and "indicatori_vmax"
// holds "indicatori_v". "Progressiva due" fails for variant 1 because progressives match case.
bool keyword_matches(const KeywordReference& r, std::string_view field, size_t variant) {
  const std::string_view variant_word = r.variants.empty() ? "" : r.variants[variant];
  const auto holds = [&](std::string_view word) {
    return r.exact_case ? contains(field, word) : contains_ignoring_case(field, word);
  };
  return holds(r.word) && holds(r.also) && holds(variant_word);
}

const SectionRules& section_rules(Section section) {
  // The general part looks past up to ten comment fields in a row, ignores
  // the end of the file while doing so, and ends at its header; the feature
  // part and the train source look past two and end with the file.
  static constexpr SectionRules kGeneral{10, false, true};
  static constexpr SectionRules kToTheEnd{2, true, false};
  return section == Section::kGeneral ? kGeneral : kToTheEnd;
}

bool is_section_header(std::string_view field) {
  const size_t first = field.find_first_not_of(" \t");
  // The bracket tests run first, so field[first] is read only when a non-blank character exists;
  // "- vedi [curve]" starts with '-' and is not a header.
  return contains(field, "[") && contains(field, "]") && field[first] != '-';
}

std::span<const KnownSectionHeader> known_section_headers() { return kSectionHeaders; }

std::span<const PositionLimit> position_limits() { return kPositionLimits; }

bool is_known_section_header(std::string_view field) {
  // Outer blanks and case are ignored, but inner text must match exactly: "[Generale]" is known,
  // "[generale x]" is not.
  const std::string t = lower_ascii(trimmed_field(field));
  for (const KnownSectionHeader& h : kSectionHeaders)
    if (h.text == t) return true;
  return false;
}

std::string known_section_header_list(model::FileKind file) {
  std::vector<std::string_view> headers;
  for (const KnownSectionHeader& h : kSectionHeaders)
    if (file == FileKind::kLineSource ? h.line_source : h.train_source) headers.push_back(h.text);
  std::string list;
  for (size_t i = 0; i < headers.size(); ++i)
    list += (i == 0 ? "" : i + 1 == headers.size() ? " and " : ", ") + std::string(headers[i]);
  return list;
}

// The header may stand anywhere in the field, in any case, so "[GENERALE]" also ends the head.
bool ends_head(std::string_view field) { return contains_ignoring_case(field, "[generale]"); }

}  // namespace compiler
