#include "output/output_step.h"

#include <vector>

#include "model/file_names.h"
#include "output/binary_files.h"

namespace output {

platform::Status write_binary_files(const model::Scenario& model, platform::Env& env,
                                    const std::string& folder, bool* files_in_place) {
  *files_in_place = false;
  // The three files are one set: each is written in full before any is put
  // in place, so that a failure leaves the old set whole.
  std::string service;
  if (platform::Status failure = encode_service_table(model.service_table, &service))
    return failure;
  const std::string cells = encode_cell_track(model.cell_track);
  std::vector<platform::NewContent> files;
  if (model.line_table.allocated())
    files.push_back(
        {model::file_path(folder, model::FileKind::kLineGeometry, model),
         [&](platform::WritableFile& file) { return write_line_table(model.line_table, file); }});
  files.push_back({model::file_path(folder, model::FileKind::kService, model),
                   [&](platform::WritableFile& file) { return file.append(service); }});
  files.push_back({model::file_path(folder, model::FileKind::kCells, model),
                   [&](platform::WritableFile& file) { return file.append(cells); }});
  return platform::replace_files(env, folder, files, files_in_place);
}

}  // namespace output
