// A document-event object whose device model manager is bound to a small
// text description on the sample printer's machine, with a printer DC whose
// driver end records what the object sends.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/windows.h>

#include "recording_printer_dc.h"
#include "support/model_managers.h"
#include "support/sample_printer.h"
#include "ui/docevent/doc_event.h"

namespace qvtest {

// The Unidrv kind's object, with the state the print-time handlers set
// before the steps under test run.
class BoundDocEvent : public Qvpf::CDocEvent {
 public:
  BoundDocEvent(HANDLE printer, int kind) : CDocEvent(printer, kind) {}
  void FindOemDevMode() override {}
  WORD GetCoreExtraSize(const DEVMODEW*) const override { return 0; }
  int GetDevModeQuerySelector(bool) const override { return 3; }

  void SetDeviceContext(HDC dc) { m_hDC = dc; }
  void SetHandOver(BYTE mode) { m_HandOverMode = mode; }
  void SetJobIdForTest(int id) { m_JobId = id; }
  void SetPrintHost(bool host) { m_PrintHost = host ? 2 : 1; }
  void SetPostDone() { m_PostDone = true; }
  void SetJobDevmode(const DEVMODEW* devmode, DWORD size) {
    const auto* bytes = reinterpret_cast<const BYTE*>(devmode);
    m_JobDevmode.assign(bytes, bytes + size);
  }
};

// The printer the object serves: the sample printer itself, or, for other
// attributes, a second printer of the sample driver that has them.
class ServedPrinter {
 public:
  ServedPrinter(const SamplePrinterMachine& machine, DWORD attributes);
  HANDLE get() const { return copy_.get() ? copy_.get() : sample_; }
  const std::u16string& name() const { return name_; }

 private:
  HANDLE sample_;
  std::u16string name_;
  ScopedPrinter copy_;
};

class DocEventOverText {
 public:
  explicit DocEventOverText(const std::string& description, int kind = Qvpf::kDocEventUnidrv,
                            DWORD printerAttributes = 0)
      : description_(CompileDescriptionText(machine_.root(), WithStorageClass(description))),
        printer_(machine_, printerAttributes),
        event_(printer_.get(), kind),
        dcs_(printer_.name()) {
    BindManager(event_.DeviceModelMgr(), printer_.get(), devmode_, part_.data(), uni_.get(), description_.get());
    // The print-time settings, as the object loads them at the document's start.
    event_.DeviceModelMgr().LoadSettings(printer_.get(), 4, true, false);
    dc_ = CreateDCW(nullptr, printer_.name().c_str(), nullptr, nullptr);
    EXPECT_NE(dc_, nullptr);
    event_.SetDeviceContext(dc_);
  }
  ~DocEventOverText() {
    if (dc_) DeleteDC(dc_);
  }
  DocEventOverText(const DocEventOverText&) = delete;
  DocEventOverText& operator=(const DocEventOverText&) = delete;

  BoundDocEvent& event() { return event_; }
  Qvpf::CDeviceModelMgr& manager() { return event_.DeviceModelMgr(); }
  SamplePrinterMachine& machine() { return machine_; }
  HANDLE printer() const { return printer_.get(); }
  const std::u16string& printer_name() const { return printer_.name(); }
  HDC dc() const { return dc_; }
  RecordedPrinterDcs& dcs() { return dcs_; }
  void Set(const std::string& feature, const std::string& option) {
    ASSERT_EQ(manager().SetCurrentOptionA(feature, option), S_OK) << feature << "=" << option;
  }

 private:
  SamplePrinterMachine machine_;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> description_;
  ServedPrinter printer_;
  UniHelper uni_{MakeUniHelper()};
  DEVMODEW devmode_{};
  PrivatePart part_;
  BoundDocEvent event_;
  RecordedPrinterDcs dcs_;
  HDC dc_ = nullptr;
};

// The description text of a pick-one feature kept in a byte, its options
// without names; `more` holds further statements of the feature.
std::string PickOneFeature(const std::string& name, const std::string& dataType, const std::string& defaultOption,
                           const std::vector<std::string>& options, const std::string& more = {});

// The records of a serialized render-data block, read by hand: id and data.
struct BlockRecord {
  LONG id;
  std::vector<BYTE> data;
  bool operator==(const BlockRecord&) const = default;
};
// Checks the start and end records and the padding; the records between.
std::vector<BlockRecord> ReadBlockRecords(const BYTE* block, DWORD size);

}  // namespace qvtest
