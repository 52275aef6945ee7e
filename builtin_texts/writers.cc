/*
 * Binds each of the five fixed texts to its file kind. Every public writer passes its lines and
 * kind to one shared helper, which names the file in the folder from the model and hands both to
 * write_lines. The model is used only to name the file, never to change the text written.
 */
#include "builtin_texts/writers.h"

#include "builtin_texts/line_block.h"
#include "model/file_names.h"

namespace builtin_texts {
namespace {

platform::Status write(const model::Scenario& model, platform::Env& env, const std::string& folder,
                       model::FileKind kind, std::span<const std::string_view> lines) {
  // Any status from write_lines, whether from conversion or from replacing the file, is returned
  // as it is.
  return write_lines(env, model::file_path(folder, kind, model), lines);
}

}  // namespace

platform::Status write_line_source(const model::Scenario& m, platform::Env& env,
                                   const std::string& f) {
  return write(m, env, f, model::FileKind::kLineSource, line_source_lines());
}
platform::Status write_train_source(const model::Scenario& m, platform::Env& env,
                                    const std::string& f) {
  return write(m, env, f, model::FileKind::kTrainSource, train_source_lines());
}
platform::Status write_route_notes(const model::Scenario& m, platform::Env& env,
                                   const std::string& f) {
  return write(m, env, f, model::FileKind::kRouteNotes, route_notes_lines());
}
platform::Status write_slowdown_form(const model::Scenario& m, platform::Env& env,
                                     const std::string& f) {
  return write(m, env, f, model::FileKind::kSlowdownForm, slowdown_form_lines());
}
platform::Status write_train_card(const model::Scenario& m, platform::Env& env,
                                  const std::string& f) {
  return write(m, env, f, model::FileKind::kTrainCard, train_card_lines());
}

}  // namespace builtin_texts
