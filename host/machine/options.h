// qvhost options: the settings of a printer as the user sees them, one
// feature a line ("Keyword/Display name: opt1 *opt2 opt3", the current
// option marked; a setting that holds for one job says so), and changes
// given as -o FEATURE=OPTION, checked against the feature's options, range
// and field, resolved by the constraint engine and kept in the printer's
// settings stores and the user's DEVMODE, whose public fields follow the
// driver's part. A setting that holds for one job is refused, not stored:
// print -o gives it to a job.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <win/windows.h>

namespace qvhost {

int Options(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

using SettingChanges = std::vector<std::pair<std::string, std::string>>;

// Adds the FEATURE=OPTION of a command's -o to `changes`; false with the
// command's message and usage on `err` when it is not of that form.
bool AddSettingChange(const std::string& change, const char* command, const char* usage, SettingChanges& changes,
                      std::ostream& err);

// The DEVMODE a job of the printer starts from: the user's stored settings
// (else the printer's default) with `changes` made for that job alone, the
// public fields in step with the driver's part. Nothing is stored. False
// with the message on `err` when the printer does not open or a change is
// refused. One-job settings, which no DEVMODE carries, go as an
// application's document sheet sends them: into a document-property file of
// this job that the DEVMODE names; the printer-kept settings the changes
// move are held for the job by `held`, when given.
class JobPrinterSettings;
bool MakeJobDevmode(const std::u16string& printer, const SettingChanges& changes, std::vector<BYTE>& devmode,
                    std::ostream& err, JobPrinterSettings* held = nullptr);

// The settings the printer keeps outside any DEVMODE (its data, its device
// options, the user's store) that changes for one job moved: stored as the
// printer's own while the job prints, so that its prompts and its render
// read them, and put back as they were when this is destroyed. Jobs of one
// printer printed side by side would see each other's.
class JobPrinterSettings {
 public:
  JobPrinterSettings() = default;
  ~JobPrinterSettings();
  JobPrinterSettings(const JobPrinterSettings&) = delete;
  JobPrinterSettings& operator=(const JobPrinterSettings&) = delete;

  // False with the message on `err` when the printer's stores cannot be
  // opened for writing.
  bool Hold(const std::u16string& printer, const SettingChanges& values, std::ostream& err);

 private:
  bool Store(const SettingChanges& values, std::ostream& err);

  std::u16string printer_;
  SettingChanges replaced_;  // the values to put back
};

}  // namespace qvhost
