#include "compiler/warnings.h"

#include <algorithm>

#include "compiler/entry_names.h"
#include "compiler/field_reference.h"
#include "compiler/field_text.h"
#include "compiler/fixes.h"
#include "compiler/keyword.h"
#include "compiler/range_rule.h"

namespace compiler {
namespace {

std::string field_name(const SourceEntry& entry, int n) {
  const KeywordReference& r = reference_for(entry.kind);
  if (n >= 1 && static_cast<size_t>(n) <= r.fields.size())
    return std::string(r.fields[static_cast<size_t>(n) - 1].name);
  return "field " + std::to_string(n);
}

// A field longer than this is no slip on a keyword: the longest is 29.
constexpr size_t kLongestLikeKeyword = 40;

// The edit distance when it is at most `limit`, else limit + 1: only the
// band of the table within `limit` of its diagonal is computed.
size_t distance_within(std::string_view a, std::string_view b, size_t limit) {
  const size_t gap = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  if (gap > limit) return limit + 1;
  const size_t far = limit + 1;
  std::vector<size_t> row(b.size() + 1, far);
  for (size_t j = 0; j <= std::min(b.size(), limit); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    const size_t from = i > limit ? i - limit : 1;
    const size_t to = std::min(b.size(), i + limit);
    size_t diagonal = row[from - 1];
    row[from - 1] = i <= limit && from == 1 ? i : far;
    size_t best = row[from - 1];
    for (size_t j = from; j <= to; ++j) {
      const size_t above = row[j];
      const size_t replace = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
      row[j] = std::min(std::min(above, row[j - 1]) + 1, replace);
      diagonal = above;
      best = std::min(best, row[j]);
    }
    if (to < b.size()) row[to + 1] = far;
    if (best > limit) return far;
  }
  return std::min(row[b.size()], far);
}

// Names scored by edit distance, nearest first, each once.
std::vector<std::string> best_first(std::vector<std::pair<size_t, std::string>> scored) {
  std::stable_sort(scored.begin(), scored.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> names;
  for (auto& entry : scored)
    if (std::find(names.begin(), names.end(), entry.second) == names.end())
      names.push_back(entry.second);
  return names;
}

}  // namespace

Diagnostic with_fix(Diagnostic d, std::optional<Fix> fix) {
  if (fix) d.fixes.push_back(std::move(*fix));
  return d;
}

Diagnostic warning(const Location& at, std::string message) {
  Diagnostic d;
  d.severity = Diagnostic::Severity::kWarning;
  d.at = at;
  d.message = std::move(message);
  return d;
}

std::vector<std::string> similar_keywords(std::string_view word) {
  struct Known {
    std::string name;        // as an author writes it
    std::string lower_name;  // the same in lower case
    std::string_view word;   // the first word the compiler looks for
  };
  static const std::vector<Known> kKnown = [] {
    std::vector<Known> known;
    for (const KeywordReference& r : keyword_references())
      known.push_back({keyword_text(r), lower_ascii(keyword_text(r)), r.word});
    return known;
  }();
  const std::string wanted = lower_ascii(trimmed_field(word));
  if (wanted.size() > kLongestLikeKeyword) return {};
  // Keywords are letters, digits, blanks and underscores: anything else in
  // the field is no slip of the keyboard on one.
  if (wanted.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789 _") != std::string::npos)
    return {};
  // The first word of what was written against the keyword's first word,
  // and the whole field against the whole keyword.
  const std::string_view first = std::string_view(wanted).substr(0, wanted.find_first_of(" _\t"));
  std::vector<std::pair<size_t, std::string>> scored;
  for (const Known& k : kKnown) {
    // A slip of the keyboard seldom hits the first letter; looking only at
    // keywords that share it keeps this cheap on text that is no keyword.
    if (wanted.empty() || wanted[0] != k.lower_name[0]) continue;
    const size_t limit = std::max<size_t>(2, k.word.size() / 4);
    const size_t d = std::min(distance_within(wanted, k.lower_name, limit),
                              distance_within(first, k.word, limit));
    if (d <= limit && d < k.word.size()) scored.emplace_back(d, k.name);
  }
  return best_first(std::move(scored));
}

std::vector<std::string> similar_other_names(std::string_view word) {
  const std::string wanted = lower_ascii(trimmed_field(word));
  if (wanted.empty() || wanted.size() > kLongestLikeKeyword) return {};
  std::vector<std::pair<size_t, std::string>> scored;
  for (const KeywordReference& r : keyword_references())
    for (std::string_view name : r.also_known_as) {
      const size_t limit = std::max<size_t>(1, name.size() / 4);
      const size_t d = distance_within(wanted, name, limit);
      if (d <= limit && d < name.size()) scored.emplace_back(d, std::string(name));
    }
  return best_first(std::move(scored));
}

Diagnostic stored_otherwise(const SourceEntry& entry, int n, const std::string& how) {
  const size_t i = static_cast<size_t>(n) - 1;
  const Location at = i < entry.fields.size() ? entry.fields[i] : entry.keyword_at;
  return warning(at, written_keyword(entry) + " field " + field_name(entry, n) + ": " + how);
}

size_t edit_distance(std::string_view a, std::string_view b, size_t limit) {
  return distance_within(a, b, limit);
}

}  // namespace compiler
