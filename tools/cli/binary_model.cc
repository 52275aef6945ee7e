/*
 * Reads a scenario's binary files back into a model::Scenario. It reads the line geometry file
 * only when the folder holds it as a regular file, then reads the service file and the cell file,
 * and decodes each into its table. Each read is capped at the largest size decode allows for its
 * kind. The first failure ends the load and is returned as a message, so the tables after it are
 * not filled.
 */
#include "tools/cli/binary_model.h"

#include "model/file_names.h"
#include "tools/decode/binary_readers.h"

namespace tools::cli {

std::string load_binary_files(platform::Env& env, const ScenarioArgs& args, model::Scenario* m) {
  m->scenario_name = args.scenario;
  m->train_number = args.train;
  std::string bytes, problem;
  const std::string geometry = model::file_path(args.folder, model::FileKind::kLineGeometry, *m);
  // Only regular files of a size their kind can have are read.
  platform::FileFound found = platform::FileFound::kNothing;
  // A lookup that fails stops the load. A geometry file that is merely absent skips the read,
  // leaves line_table untouched, and the load goes on.
  if (platform::Status s = env.find_file(geometry, &found)) return s->message();
  if (found == platform::FileFound::kRegularFile) {
    if (platform::Status s = env.read_regular_file(
            geometry, decode::largest_file(decode::BinaryKind::kLineGeometry), &bytes))
      return s->message();
    if (!(problem = decode::read_line_geometry(bytes, &m->line_table)).empty())
      return geometry + ": " + problem;
  }
  const std::string service = model::file_path(args.folder, model::FileKind::kService, *m);
  if (platform::Status s = env.read_regular_file(
          service, decode::largest_file(decode::BinaryKind::kService), &bytes))
    return s->message();
  if (!(problem = decode::read_service(bytes, &m->service_table)).empty())
    return service + ": " + problem;
  const std::string cells = model::file_path(args.folder, model::FileKind::kCells, *m);
  if (platform::Status s =
          env.read_regular_file(cells, decode::largest_file(decode::BinaryKind::kCells), &bytes))
    return s->message();
  if (!(problem = decode::read_cells(bytes, &m->cell_track)).empty()) return cells + ": " + problem;
  // The index of the last cell: 5 cells give 4, and no cells give -1.
  m->cell_last = static_cast<int32_t>(m->cell_track.size()) - 1;
  return {};
}

}  // namespace tools::cli
