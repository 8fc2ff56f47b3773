// A document setting kept in the document-property file by one process (a
// property sheet) and read back by another (the job's document events),
// which receives only the DEVMODE that names the file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>
#include <win/winspool.h>

#include "framework/base/encodings.h"
#include "framework/base/settings_kind.h"
#include "framework/base/text_convert.h"
#include "framework/description/cdxd_singleton.h"
#include "framework/devmode/stores/doc_prop_file.h"
#include "framework/model/device_model_mgr.h"
#include "host/machine/sample_printer.h"
#include "support/child_process.h"
#include "support/core_helpers.h"
#include "support/model_managers.h"
#include "support/sample_printer.h"

namespace {

namespace Kind = Qvpf::SettingsKind;

constexpr char kChildTest[] = "DocPropFileChild.DISABLED_Run";
constexpr DWORD kPartSize = 4096;
// Where the parent leaves the DEVMODE's private part for the child.
constexpr char16_t kPartFile[] = u"C:\\job-part.bin";

// The sample printer's manager over a private part, in this process.
class ProcessSampleManager {
 public:
  explicit ProcessSampleManager(std::vector<BYTE>& part) {
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE printer = nullptr;
    OpenPrinterW(qvhost::kSamplePrinterName, &printer, &defaults);
    printer_ = std::make_unique<qvtest::ScopedPrinter>(printer);
    description_ = Qvpf::CDXDSingleton::GetInstance()->LoadDescription(printer);
    if (description_) qvtest::BindManager(manager_, printer, devmode_, part.data(), uni_.get(), description_.get());
  }
  bool ok() const { return printer_->get() && description_; }
  HANDLE printer() const { return printer_->get(); }
  Qvpf::CDeviceModelMgr& manager() { return manager_; }

 private:
  std::unique_ptr<qvtest::ScopedPrinter> printer_;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> description_;
  qvtest::UniHelper uni_{qvtest::MakeUniHelper()};
  DEVMODEW devmode_{};
  Qvpf::CDeviceModelMgr manager_;
};

// A plain document setting of the non-DEVMODE store, kept nowhere but in
// its store and reset by no load, with its default and a stored value.
constexpr char kFeature[] = "BannerText";
constexpr char16_t kFeatureWide[] = u"BannerText";
constexpr char kDefault[] = "";
constexpr char kStored[] = "Quarterly";
constexpr char16_t kStoredWide[] = u"Quarterly";

// Loads the document settings over the part the parent left and reports
// the feature's current option.
TEST(DocPropFileChild, DISABLED_Run) {
  const auto role = qvtest::ThisChildRole();
  if (!role) GTEST_SKIP() << "runs only as the child of a document-property file test";
  if (write(role->report_fd, "+", 1) != 1) _exit(4);
  std::vector<BYTE> part(kPartSize);
  HANDLE file = CreateFileW(kPartFile, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD read = 0;
  if (file == INVALID_HANDLE_VALUE || !ReadFile(file, part.data(), kPartSize, &read, nullptr) || read != kPartSize)
    _exit(5);
  CloseHandle(file);
  ProcessSampleManager job(part);
  if (!job.ok()) _exit(6);
  job.manager().LoadSettings(job.printer(), Kind::kDocumentSheet, false, false);
  std::string option = "<none>";
  job.manager().GetCurrentOptionA(kFeature, option);
  if (write(role->report_fd, option.data(), option.size()) != static_cast<ssize_t>(option.size())) _exit(4);
  _exit(0);
}

class DocPropFileProcesses : public testing::Test {
 protected:
  DocPropFileProcesses() { std::memcpy(part_.data(), &kPartSize, sizeof kPartSize); }

  // The feature's option as a new process reads it over the part.
  std::string OptionInAnotherProcess() {
    {
      std::ofstream out(machine_.root().c_drive("job-part.bin"), std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(part_.data()), static_cast<std::streamsize>(part_.size()));
    }
    int reports = -1;
    const pid_t child = qvtest::StartReportingChild(machine_.root(), kChildTest, "load", &reports);
    if (child <= 0) return "<the child did not begin>";
    std::string option;
    char buffer[64];
    for (ssize_t got; (got = read(reports, buffer, sizeof buffer)) > 0;)
      option.append(buffer, static_cast<size_t>(got));
    close(reports);
    const int code = qvtest::WaitExitCode(child);
    return code == 0 ? option : "<the child failed: " + std::to_string(code) + ">";
  }

  qvtest::SamplePrinterMachine machine_;
  std::vector<BYTE> part_ = std::vector<BYTE>(kPartSize);
};

// The file's bytes as text: UTF-16 after a byte-order mark, else bytes.
std::u16string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    std::u16string text((bytes.size() - 2) / 2, u'\0');
    std::memcpy(text.data(), bytes.data() + 2, text.size() * 2);
    return text;
  }
  return std::u16string(bytes.begin(), bytes.end());
}

// The value crosses only through the file: once the file is gone, the other
// process reads the description's default.
TEST_F(DocPropFileProcesses, ADocumentSettingWrittenThroughTheManagerIsReadByAnotherProcess) {
  const std::u16string file = Qvpf::CDocPropFile(machine_.printer()).Create(nullptr);
  ASSERT_FALSE(file.empty());
  {
    ProcessSampleManager sheet(part_);
    ASSERT_TRUE(sheet.ok());
    ASSERT_EQ(sheet.manager().SetCurrentOptionA("DocPropFileName", Qvpf::WideToUtf8(file)), S_OK);
    ASSERT_EQ(sheet.manager().SetCurrentOptionA(kFeature, kStored), S_OK);
    ASSERT_EQ(sheet.manager().StoreSettings(sheet.printer(), Kind::kDocumentSheet), S_OK);
  }
  // The sheet's process left the value in the file's own bytes, key and
  // text in hexadecimal.
  ASSERT_EQ(file.substr(0, 3), u"C:\\");
  const std::string path = machine_.root().c_drive(Qvpf::WideToUtf8(file.substr(3)));
  const std::u16string entry = Qvpf::HexEncodeWide(kFeatureWide) + u"=" + Qvpf::HexEncodeWide(kStoredWide);
  EXPECT_NE(FileText(path).find(entry), std::u16string::npos) << "the file does not hold the value";

  // The job's DEVMODE names the file and holds nothing else of the sheet's.
  part_.assign(kPartSize, 0);
  std::memcpy(part_.data(), &kPartSize, sizeof kPartSize);
  {
    ProcessSampleManager job(part_);
    ASSERT_TRUE(job.ok());
    ASSERT_EQ(job.manager().SetCurrentOptionA("DocPropFileName", Qvpf::WideToUtf8(file)), S_OK);
  }
  EXPECT_EQ(OptionInAnotherProcess(), kStored);

  ASSERT_TRUE(std::filesystem::remove(path));
  EXPECT_EQ(OptionInAnotherProcess(), kDefault);
}

}  // namespace
