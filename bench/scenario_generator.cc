/*
 * Builds the source texts the benchmarks compile: the built-in scenario's line and train sources
 * joined with CRLF, and a generated pair for a line of kLength metres. The generated texts are
 * written section by section, each headed by its bracketed name, each line ending in CRLF and each
 * text closing with [fine]. Positions follow fixed strides, so every call gives the same bytes.
 * Signals are filtered by position against the cells that boards and station markers claim.
 */
#include "bench/scenario_generator.h"

#include <span>
#include <string>
#include <string_view>

#include "builtin_texts/writers.h"

namespace bench {
namespace {

// Every line gets its CRLF, the last included; an empty span gives an empty text.
std::string crlf_lines(std::span<const std::string_view> lines) {
  std::string text;
  for (std::string_view l : lines) {
    text += l;
    text += "\r\n";
  }
  return text;
}

}  // namespace

std::string given_line_source() { return crlf_lines(builtin_texts::line_source_lines()); }
std::string given_train_source() { return crlf_lines(builtin_texts::train_source_lines()); }
namespace {

constexpr int kLength = 1000000;

void line(std::string& out, const std::string& text) {
  out += text;
  out += "\r\n";
}

std::string n(long v) { return std::to_string(v); }

// The cells that the boards of the line and the station markers claim, which
// a signal must avoid.
bool taken_by_line_or_station(long cell) {
  bool speed_board = cell >= 27 && (cell - 27) % 500 == 0;
  bool name_board = cell >= 144 && (cell - 144) % 240 == 0 && (cell - 144) / 240 < 40;
  bool station_marker = cell >= 3 && (cell - 3) % 500 == 0;
  return speed_board || name_board || station_marker;
}

}  // namespace

std::string maximum_line_source() {
  std::string s;
  line(s, "[generale]");
  line(s, "lunghezza percorso,    " + n(kLength));
  line(s, "progressiva chilometrica uno,    0,    " + n(kLength) + ",    1");
  line(s, "progressiva chilometrica due,    0,    0,    0");
  line(s, "progressiva chilometrica tre,    0,    0,    0");
  line(s, "sfondo uno,    1");
  line(s, "sfondo due,    0");
  line(s, "sfondo tre,    0");
  line(s, "ripetizione segnali 4 codici,    0    ,0");
  line(s, "[curve]");
  // A curve every 2 km, alternating sides and classes, up to the end of the line.
  for (long start = 1000, i = 0; start + 800 < kLength; start += 2000, ++i) {
    // Entry i alternates sides (even i gives s) and cycles classes 1 to 6 and radii 300 to 700; i
    // = 7 gives curvad2 at 15000 m with 500.
    std::string side = i % 2 ? "d" : "s";
    line(s, "curva" + side + n(1 + i % 6) + ",  " + n(start) + ",  " + n(300 + (i % 5) * 100));
  }
  line(s, "[pendenze]");
  for (long p = 0, i = 0; p < kLength; p += 5000, ++i)
    line(s, "pendenza,  " + n(p) + ",   " + n(static_cast<int>(i % 13) - 6));
  line(s, "[montagne]");
  for (long p = 7200; p < kLength && p < 7200 + 80 * 12000; p += 12000)
    line(s, "montagna,   " + n(p) + ",  " + n(p + 500) + ",  12");
  line(s, "[cartelli]");
  for (long p = 1300; p < kLength; p += 25000)
    line(s, "indicatori_vmax,  " + n(p) + ",  140,  150,  160,  0,  140,  150,  160,  0");
  // Each indication stands 50 m before a mountain's start: 7150 against 7200.
  line(s, "[indicazioni]");
  for (long p = 7150, i = 0; i < 40; p += 12000, ++i)
    line(s, "cartello_indicatore,  " + n(p) + ",   (SOTTOVIA )(VIA " + n(i) + ")");
  line(s, "[fine]");
  return s;
}

std::string maximum_train_source() {
  std::string s;
  line(s, "[generale]");
  line(s, "numero vetture,    5");
  line(s, "percentuale massa frenata,    150");
  line(s, "sabbia,    0");
  line(s, "orologio,    10              5             30 ");
  line(s, "[aderenze]");
  line(s, "aderenza,   0,    100");
  line(s, "[vel_limite]");
  for (long p = 0, i = 0; p < kLength; p += 10000, ++i)
    line(s, "velocita,   " + n(p) + ",   " + n(60 + (i % 8) * 10));
  line(s, "[stazioni]");
  // Stations every 25 km: 38 of them leave the service table one record apart
  // from the 40 name boards.
  for (long p = 0, i = 1; p <= kLength && i <= 38; p += 25000, ++i)
    line(s, "stazione,   " + n(p) +
                ", 11,  400,  0, 0, 0,  1,1,0,  4,1,1,    0,   0, 0, 0, STAZIONE " + n(i));
  line(s, "[segnali]");
  // Signals every 1550 m are kept only more than 1000 m from each 25 km point and off claimed
  // cells: p = 223150 gives cell 4464, the name board 144 + 18 × 240, so it is skipped.
  for (long p = 1500; p < kLength; p += 1550)
    if (p % 25000 > 1000 && p % 25000 < 24000)
      if (!taken_by_line_or_station(p / 50 + 1))
        line(s, "segnale,   " + n(p) + ",   2, 4, 0,  0, 0,    2,  2,0,0, 0");
  line(s, "[fine]");
  return s;
}

}  // namespace bench
