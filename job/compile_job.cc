/*
 * Runs one compile job: checks the output names, reads the sources, compiles them, writes the
 * binary files and deletes the sources at the point the request chooses. run_job can first confirm
 * that both sources exist, then drives a Job and turns an out-of-memory error into a failure;
 * run_locked_job wraps this in folder locks and an optional prepare step. Job holds references to
 * the request and the result, so both must outlive run(). JobResult::outcome then ranks what was
 * recorded.
 */
#include "job/compile_job.h"

#include <new>
#include <utility>

#include "job/sources.h"
#include "model/file_names.h"
#include "output/output_step.h"

namespace job {
namespace {

using model::FileKind;
using SourceDeletion = JobRequest::SourceDeletion;

class Job {
 public:
  Job(platform::Env& env, const JobRequest& request, JobResult& result)
      : env_(env), request_(request), result_(result) {}

  void run() {
    // Refused before anything is read: the binary files could never be
    // written under these names.
    if ((result_.failure = check_output_names(request_))) return;
    ReadSources read =
        read_sources(env_, request_.folder, request_.scenario_name, request_.train_number);
    compiler::CompileOptions options;
    options.build_line_file = request_.build_line_file;
    // A line source that failed to read stops the job before compiling; both delete flags are
    // still false, so nothing can be deleted.
    if (read.line_failure) {
      result_.failure = std::move(read.line_failure);
      return;
    }
    // A line source that is not there (101) is neither read nor deleted.
    delete_line_ = read.sources.line.has_value();
    result_.compile = compiler::compile_sources(std::move(read.sources), options);
    const compiler::CompileResult& compile = result_.compile;
    if (compile.train_source_missing) {
      // Nothing is deleted or written.
      result_.failure = std::move(read.train_failure);
      return;
    }
    // Only a train source that the compile consumed is deleted later.
    delete_train_ = compile.train_source_consumed;
    if (request_.delete_sources == SourceDeletion::kOnceRead) delete_read_sources();
    // With kOnceRead the sources are already gone here, even when the model is not writable and
    // nothing gets written.
    if (!compile.writable()) return;
    write_outputs();
    // Only now can a source go without the author losing their work: the
    // binary files are in place and the folder synced.
    if (request_.delete_sources == SourceDeletion::kOnceWritten && result_.files_written &&
        !result_.failure)
      delete_read_sources();
  }

 private:
  // Each pass deletes its source when it stops; the fault handler deletes
  // both. A source that is already gone needs no deleting.
  void delete_read_sources() {
    const compiler::CompileResult& compile = result_.compile;
    for (auto [wanted, path] : {std::pair{delete_line_, &compile.line_source_path},
                                std::pair{delete_train_, &compile.train_source_path}}) {
      // The path is read from the compile result, which names each source that was read.
      if (!wanted) continue;
      platform::Status status = env_.delete_file(*path);
      // A delete that fails is recorded only when no earlier failure exists, so the first failure
      // wins.
      if (status && !status->no_such_file && !result_.failure) result_.failure = status;
    }
  }

  void write_outputs() {
    const std::string& folder =
        request_.output_folder.empty() ? request_.folder : request_.output_folder;
    bool in_place = false;
    platform::Status failure =
        output::write_binary_files(result_.compile.model, env_, folder, &in_place);
    // files_written follows in_place even when a failure is returned, so outcome() can report
    // kWrittenWithProblem.
    result_.files_written = in_place;
    // A file that could not be written counts before a source that could
    // not be deleted.
    if (failure) result_.failure = std::move(failure);
  }

  platform::Env& env_;
  const JobRequest& request_;
  JobResult& result_;
  bool delete_line_ = false;
  bool delete_train_ = false;
};

}  // namespace

// A failure or a missing source ranks first, split by whether the files were written; then an
// early end; then status 0 is clean and any other status is recorded.
Outcome JobResult::outcome() const {
  if (failure || !missing_source.empty())
    return files_written ? Outcome::kWrittenWithProblem : Outcome::kFailed;
  if (compile.ended_early) return Outcome::kEndedEarly;
  return compile.status == 0 ? Outcome::kClean : Outcome::kStatusRecorded;
}

std::vector<std::string> folders_written(const JobRequest& request) {
  // The source folder is always listed and the output folder only when set, so run_locked_job
  // locks every folder the job may write.
  std::vector<std::string> folders = {request.folder};
  if (!request.output_folder.empty()) folders.push_back(request.output_folder);
  return folders;
}

platform::Status check_output_names(const JobRequest& request) {
  return check_output_names(request.output_folder.empty() ? request.folder : request.output_folder,
                            request.scenario_name, request.train_number);
}

platform::Status check_output_names(const std::string& folder, const std::string& scenario_name,
                                    const std::string& train_number) {
  // name_bytes_over gives how many bytes the longest name plus the temporary suffix exceeds the
  // limit; zero means every name fits.
  const size_t over = model::name_bytes_over(scenario_name, train_number);
  if (over == 0) return platform::ok();
  const std::string longest = model::longest_file_name(scenario_name, train_number);
  return platform::Error{
      "create", folder + platform::kSeparator + longest,
      "the name is " + std::to_string(longest.size()) + " bytes long, and the temporary file " +
          "written beside it adds up to " + std::to_string(platform::longest_temporary_suffix()) +
          ": a file name can have " + std::to_string(model::kLongestFileName) +
          " bytes; shorten the scenario name or the train number by " + std::to_string(over) +
          " bytes"};
}

JobResult run_job(platform::Env& env, const JobRequest& request) {
  JobResult result;
  // The first source that is absent is stored in missing_source and the job never runs; an error
  // from the lookup itself becomes the failure instead.
  if (request.require_both_sources) {
    for (FileKind kind : {FileKind::kLineSource, FileKind::kTrainSource}) {
      std::string path =
          source_path(request.folder, kind, request.scenario_name, request.train_number);
      platform::FileFound found = platform::FileFound::kNothing;
      if ((result.failure = env.find_file(path, &found))) return result;
      if (found == platform::FileFound::kNothing) {
        result.missing_source = std::move(path);
        return result;
      }
    }
  }
  // An allocation failure anywhere in the job becomes a failure naming the folder, and whatever
  // the job had already stored in result is kept.
  try {
    Job(env, request, result).run();
  } catch (const std::bad_alloc&) {
    result.failure = platform::Error{"allocate memory for", request.folder, "out of memory"};
  }
  return result;
}

JobResult run_locked_job(platform::Env& env, const JobRequest& request, const Locking& locking,
                         const std::function<platform::Status()>& prepare) {
  std::vector<std::unique_ptr<platform::FolderLock>> locks;
  JobResult result;
  // prepare runs only after every lock was taken, and the job only when prepare is absent or
  // succeeds.
  if (!(result.failure = platform::lock_folders(env, folders_written(request), locking.wait,
                                                *locking.observer, &locks)) &&
      !(prepare && (result.failure = prepare())))
    result = run_job(env, request);
  // The locks go into the result whatever happened, so their lifetime follows the result's.
  result.locks = std::move(locks);
  return result;
}

}  // namespace job
