// The UI plug-in object over the sample printer, bound as the core driver
// binds it before a sheet opens, and the printing-preferences or printer-
// properties sheet run headless through the common property-sheet UI with
// a script that drives its pages as a person would.
#pragma once

#include <gtest/gtest.h>

#include <win/compstui.h>
#include <win/prcomoem.h>
#include <win/testing.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/core_helpers.h"
#include "support/sample_printer.h"
#include "ui/host/data_mgr.h"
#include "ui/host/oem_ui.h"

namespace qvtest {

class SampleSheet : public testing::Test {
 protected:
  SampleSheet() : plugin_(new Qvpf::IOemUI), helper_(MakeUniHelper()) {
    public_.dmSize = sizeof(DEVMODEW);
    EXPECT_EQ(plugin_->PublishDriverInterface(helper_.get()), S_OK);
    OEMDMPARAM size = DevmodeParam(nullptr, 0);
    EXPECT_EQ(plugin_->DevMode(OEMDM_SIZE, &size), S_OK);
    part_.resize(size.cbBufSize);
    OEMDMPARAM defaults = DevmodeParam(part_.data(), static_cast<DWORD>(part_.size()));
    EXPECT_EQ(plugin_->DevMode(OEMDM_DEFAULT, &defaults), S_OK);
    params_.cbSize = sizeof(params_);
    params_.hPrinter = machine_.printer();
    params_.pPrinterName = printer_name_.data();
    params_.pPublicDM = &public_;
    params_.pOEMDM = part_.data();
    // The header call binds the data manager to the printer and the part.
    PROPSHEETUI_INFO info = SheetInfo(PROPSHEETUI_REASON_GET_INFO_HEADER);
    PROPSHEETUI_INFO_HEADER header{};
    plugin_->DocumentPropertySheets(&info, reinterpret_cast<LPARAM>(&header));
  }
  ~SampleSheet() override {
    ui::ResetUi();
    plugin_->Release();
  }

  Qvpf::CDataMgr& data() { return plugin_->GetDataMgr(); }

  std::string Current(const std::string& feature) {
    std::string option;
    data().GetCurrentOptionA(feature, option);
    return option;
  }
  void Set(const std::string& feature, const std::string& option) {
    ASSERT_EQ(data().SetCurrentOptionA(feature, option), S_OK) << feature << "=" << option;
  }

  // Runs the document (or device) sheet modally; the script gets the sheet
  // window once its first page shows. The sheet's answer (CPSUI_OK when it
  // was applied).
  DWORD RunSheet(bool document, DWORD flags, std::function<void(HWND sheet)> script) {
    params_.dwFlags = flags;
    running_ = this;
    document_ = document;
    ui::AnswerNextDialog(std::move(script));
    DWORD result = CPSUI_CANCEL;
    EXPECT_GT(CommonPropertySheetUIW(nullptr, &SheetFunction, reinterpret_cast<LPARAM>(&params_), &result), 0);
    running_ = nullptr;
    return result;
  }

  // Where the pictures of the pages go: "ui_pictures" beside the test
  // program in the build folder.
  static std::string PicturePath(const std::string& name) {
    const auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "ui_pictures";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
  }

  SamplePrinterMachine machine_;
  Qvpf::IOemUI* plugin_;
  UniHelper helper_;
  DEVMODEW public_{};
  std::vector<BYTE> part_;
  std::u16string printer_name_ = u"Sample";
  OEMUIPSPARAM params_{};

 private:
  PROPSHEETUI_INFO SheetInfo(WORD reason) {
    PROPSHEETUI_INFO info{};
    info.cbSize = sizeof(info);
    info.Version = 0x0100;
    info.Reason = reason;
    info.lParamInit = reinterpret_cast<LPARAM>(&params_);
    return info;
  }
  OEMDMPARAM DevmodeParam(void* out, DWORD size) {
    OEMDMPARAM param{};
    param.cbSize = sizeof(param);
    param.hPrinter = machine_.printer();
    param.pPublicDMIn = &public_;
    param.pPublicDMOut = &public_;
    param.pOEMDMOut = out;
    param.cbBufSize = size;
    return param;
  }
  static LONG CALLBACK SheetFunction(PPROPSHEETUI_INFO info, LPARAM lParam) {
    Qvpf::IOemUI* plugin = running_->plugin_;
    return static_cast<LONG>(running_->document_ ? plugin->DocumentPropertySheets(info, lParam)
                                                 : plugin->DevicePropertySheets(info, lParam));
  }

  static inline SampleSheet* running_ = nullptr;
  bool document_ = true;
};

}  // namespace qvtest
