// Device model managers for tests of what builds on the manager: one over a
// small description written as text and one over the installed sample
// printer. Both run under the Unidrv core, and both keep their settings in
// the printer's real stores.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/description/device_description_plugin_bin.h"
#include "framework/devmode/stores/printer_driver_settings.h"
#include "framework/model/device_model_mgr.h"
#include "support/core_helpers.h"
#include "support/machine_root.h"
#include "support/sample_printer.h"

namespace qvtest {

// Binds the manager to the printer, the DEVMODE and its private part, the
// core helper and the description, and initialises it; a manager that does
// not start fails the test.
void BindManager(Qvpf::CDeviceModelMgr& manager, HANDLE printer, DEVMODEW& devmode, BYTE* part,
                 IPrintCoreHelperUni* uni, Qvpf::CDeviceDescription_PlugIn* description);

// A description compiled from one text file in the root.
std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> CompileDescriptionText(const TempMachineRoot& root,
                                                                            const std::string& text);

// The description text with a storage class for every outermost feature
// that names none, so that the stores hold its value: a feature without an
// input type is a pick-one feature (its value the option's number), a
// "Text" feature keeps up to 127 characters and an "Integer" feature a
// signed number unless the feature gives its own "*DataType:". Features
// that act ("*Action:") keep no value.
std::string WithStorageClass(const std::string& text, const std::string& storageClass = "OEMDM_MUST");

// A private DEVMODE part whose header records its size, large enough for
// every value a description can place in it.
class PrivatePart {
 public:
  PrivatePart();
  BYTE* data() { return bytes_.data(); }
  // Every value of the part back to zero; the header stays.
  void ClearValues();

 private:
  std::vector<BYTE> bytes_;
};

// A job's DEVMODE: the public part, the core driver's part (only under the
// PostScript core, whose part records its length) and this driver's private
// part, stamped, with room for every value of a small description.
class JobDevmode {
 public:
  explicit JobDevmode(bool postscript);
  DEVMODEW* get() { return reinterpret_cast<DEVMODEW*>(bytes_.data()); }
  DWORD size() const { return static_cast<DWORD>(bytes_.size()); }

 private:
  std::vector<BYTE> bytes_;
};

// A second store set over a printer, its description and a private part: it
// writes values where a manager over the same part reads them, and reads
// back what that manager wrote. A value the stores refuse fails the test.
class StoredValues {
 public:
  StoredValues(Qvpf::CDeviceDescription_PlugIn* description, HANDLE printer, PrivatePart& part);

  void Set(const std::string& feature, const std::string& value);
  void Set(const std::map<std::string, std::string>& values);
  // Only these values: every other value of the part is cleared first.
  void Assign(const std::map<std::string, std::string>& values);
  // The stored text; "(none)" when no store answers for the feature.
  std::string Get(const std::string& feature);
  // The same in the private part of the job's DEVMODE.
  void Set(JobDevmode& devmode, const std::string& feature, const std::string& value);
  std::string Get(JobDevmode& devmode, const std::string& feature);

 private:
  void Write(DEVMODEW* devmode, DWORD size, const std::string& feature, const std::string& value);
  std::string Read(const DEVMODEW* devmode, DWORD size, const std::string& feature);

  PrivatePart& part_;
  Qvpf::CPrinterDriverSettings settings_;
};

// The manager over a description text (given storage classes as
// WithStorageClass does), initialised, bound to the sample printer for the
// spooler's services (its forms); a description that does not compile or a
// manager that does not start fails the test.
class TextModelManager {
 public:
  explicit TextModelManager(const std::string& text);

  Qvpf::CDeviceModelMgr& manager() { return manager_; }
  Qvpf::CDeviceDescription_PlugIn* description() { return description_.get(); }
  HANDLE printer() const { return machine_.printer(); }
  // The machine the description's folder ("C:\\desc") lies on.
  const TempMachineRoot& root() const { return machine_.root(); }
  // The manager's current values as the stores keep them.
  StoredValues& values() { return values_; }

 private:
  SamplePrinterMachine machine_;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> description_;
  UniHelper uni_{MakeUniHelper()};
  DEVMODEW devmode_{};
  PrivatePart part_;
  Qvpf::CDeviceModelMgr manager_;
  StoredValues values_;
};

// The manager of the sample printer, initialised, over a private part that
// holds every value of the DEVMODE store.
class SampleModelManager {
 public:
  static constexpr DWORD kPrivatePartSize = 4096;

  SampleModelManager();

  Qvpf::CDeviceModelMgr& manager() { return manager_; }
  Qvpf::CDeviceDescription_PlugIn* description() { return description_.get(); }
  HANDLE printer() const { return machine_.printer(); }
  BYTE* private_part() { return part_; }

 private:
  SamplePrinterMachine machine_;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> description_;
  UniHelper uni_{MakeUniHelper()};
  DEVMODEW devmode_{};
  BYTE part_[kPrivatePartSize] = {};
  Qvpf::CDeviceModelMgr manager_;
};

}  // namespace qvtest
