#include "tools/plot/labels.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "platform/utf8.h"

namespace tools::plot::labels {
namespace {

// The first code point of the wide East Asian blocks (Hangul Jamo); what
// follows it is counted wide, which at worst overestimates.
constexpr uint32_t kFirstWide = 0x1100;

// A stretch of a row that something holds, with the page x of what it belongs
// to: a label's anchor, a mark's or a leader's place.
struct Held {
  double x0, x1, anchor;
};

// Free when it overlaps nothing held and keeps the anchors' order.
bool free_in(const std::vector<Held>& row, const Held& wanted) {
  for (const Held& h : row) {
    if (wanted.x1 <= h.x0) {
      if (wanted.anchor > h.anchor) return false;
    } else if (h.x1 <= wanted.x0) {
      if (h.anchor > wanted.anchor) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

double text_width(std::string_view text, double font_size) {
  double characters = 0;
  // Only the lead byte of each character counts; invalid bytes are drawn as
  // U+FFFD, one character each.
  const std::string whole = platform::valid_utf8(text);
  for (size_t i = 0; i < whole.size();) {
    const unsigned char c = static_cast<unsigned char>(whole[i]);
    const size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    uint32_t code = length == 1 ? c : c & (0xFF >> (length + 1));
    for (size_t k = 1; k < length && i + k < whole.size(); ++k)
      code = (code << 6) | (static_cast<unsigned char>(whole[i + k]) & 0x3F);
    characters += code >= kFirstWide ? 2 : 1;
    i += length;
  }
  return characters * kEmPerCharacter * font_size + 2 * kSideMargin;
}

std::vector<Placed> place_along(const std::vector<Wanted>& wanted, const std::vector<Mark>& marks,
                                double left, double right) {
  std::vector<Held> marked;
  marked.reserve(marks.size());
  for (const Mark& m : marks) marked.push_back({m.x0, m.x1, m.anchor});
  std::vector<std::vector<Held>> rows;
  const auto row = [&](size_t r) -> std::vector<Held>& {
    while (rows.size() <= r) rows.push_back(marked);
    return rows[r];
  };

  // From right to left: a label starting right of its anchor then never
  // covers the anchor of one placed before it, where that one's leader runs.
  std::vector<size_t> order(wanted.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return wanted[a].anchor > wanted[b].anchor; });

  std::vector<Placed> placed(wanted.size());
  std::vector<bool> done(wanted.size());
  for (size_t i : order) {
    done[i] = true;
    const Wanted& w = wanted[i];
    const Held leader{w.anchor - kLeaderHalfWidth, w.anchor + kLeaderHalfWidth, w.anchor};
    const auto spot = [&](size_t r, bool before) {
      const double text_x = before ? w.anchor - kOffset : w.anchor + kOffset;
      const double x0 = before ? text_x - (w.width - kSideMargin) : text_x - kSideMargin;
      return Placed{static_cast<int>(r), before, text_x, x0, x0 + w.width, true};
    };
    // A new row holds nothing but the marks: past it, no row has room. A
    // leader that crosses another label is taken only when no row has a
    // spot with a free one.
    const size_t last_row = std::max(rows.size(), size_t{1});
    bool found = false;
    for (bool leader_must_be_free : {true, false}) {
      for (size_t r = 0; r <= last_row && !found; ++r) {
        for (bool before : {false, true}) {
          const Placed p = spot(r, before);
          if (p.x0 < left || p.x1 > right || !free_in(row(r), {p.x0, p.x1, w.anchor})) continue;
          bool leader_free = true;
          for (size_t crossed = 0; crossed < r && leader_free && leader_must_be_free; ++crossed)
            leader_free = free_in(row(crossed), leader);
          // Nor may it cover an anchor still to come, whose leader may have
          // to pass it.
          for (size_t k = 0; k < wanted.size() && leader_free && leader_must_be_free; ++k)
            leader_free = done[k] || k == i || wanted[k].anchor + kLeaderHalfWidth <= p.x0 ||
                          p.x1 <= wanted[k].anchor - kLeaderHalfWidth;
          if (!leader_free) continue;
          placed[i] = p;
          row(r).push_back({p.x0, p.x1, w.anchor});
          if (r > 0)
            for (size_t crossed = 0; crossed <= r; ++crossed) row(crossed).push_back(leader);
          found = true;
          break;
        }
      }
      if (found) break;
    }
    if (found) continue;
    // No room beside the marks in any row: a row of its own, where it covers
    // no other label at least.
    const size_t r = rows.size();
    Placed p = spot(r, w.anchor + kOffset + w.width > right);
    p.clear = false;
    placed[i] = p;
    row(r).push_back({p.x0, p.x1, w.anchor});
    for (size_t crossed = 0; crossed <= r; ++crossed) row(crossed).push_back(leader);
  }
  return placed;
}

int rows_used(const std::vector<Placed>& placed) {
  int rows = 0;
  for (const Placed& p : placed) rows = std::max(rows, p.row + 1);
  return rows;
}

}  // namespace tools::plot::labels
