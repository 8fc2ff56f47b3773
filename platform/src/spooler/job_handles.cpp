// The job open on each printer handle of this process, from StartDocPrinterW to
// EndDocPrinter, AbortPrinter or ClosePrinter.
#include "spooler/job_handles.h"

#include <map>

namespace qvplat {

namespace {

// Keeps the open job of each handle in one table for the process. The table's lock guards the map,
// and each OpenJob's own lock guards the job in it; where both are held, the table's is taken
// first. Jobs are shared, so one taken off its handle lives on until its last user lets go.
struct HandleJobs {
  std::mutex lock;
  std::map<HANDLE, std::shared_ptr<OpenJob>> jobs;
};

HandleJobs& OpenJobs() {
  static HandleJobs table;
  return table;
}

}  // namespace

DWORD StartJobOfHandle(HANDLE handle, JobRecord record, DWORD* job_id) {
  HandleJobs& t = OpenJobs();
  std::lock_guard<std::mutex> guard(t.lock);
  if (t.jobs.count(handle)) return ERROR_INVALID_PRINTER_STATE;
  DWORD error = ERROR_SUCCESS;
  // Started under the table's lock, so two threads cannot both start a job on one handle.
  auto job = SpoolJob::Start(std::move(record), &error);
  if (!job) return error;
  *job_id = job->id();
  auto open = std::make_shared<OpenJob>();
  open->job = std::move(job);
  t.jobs.emplace(handle, std::move(open));
  return ERROR_SUCCESS;
}

std::shared_ptr<OpenJob> OpenJobOfHandle(HANDLE handle) {
  HandleJobs& t = OpenJobs();
  std::lock_guard<std::mutex> guard(t.lock);
  const auto found = t.jobs.find(handle);
  return found == t.jobs.end() ? nullptr : found->second;
}

std::shared_ptr<OpenJob> OpenJobWithId(DWORD job_id) {
  HandleJobs& t = OpenJobs();
  std::lock_guard<std::mutex> guard(t.lock);
  for (const auto& [handle, open] : t.jobs) {
    // Waits for a step in progress on that job, with the table locked meanwhile.
    std::lock_guard<std::mutex> job_guard(open->lock);
    if (open->job && open->job->id() == job_id) return open;
  }
  return nullptr;
}

std::shared_ptr<OpenJob> TakeJobOfHandle(HANDLE handle) {
  HandleJobs& t = OpenJobs();
  std::lock_guard<std::mutex> guard(t.lock);
  const auto found = t.jobs.find(handle);
  if (found == t.jobs.end()) return nullptr;
  auto job = std::move(found->second);
  t.jobs.erase(found);
  return job;
}

bool DropJobOfHandle(HANDLE handle) {
  const auto job = TakeJobOfHandle(handle);
  if (!job) return false;
  std::lock_guard<std::mutex> guard(job->lock);
  if (!job->job) return false;
  // Cleared under the job's lock, so a thread still sharing the OpenJob finds null.
  job->job.reset();
  return true;
}

}  // namespace qvplat
