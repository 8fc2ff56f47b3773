// librendplug.so as the core driver loads it from the sample printer's
// driver folder and drives it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <win/prcomoem.h>

#include "host/coredriver/core_driver.h"
#include "host/coredriver/core_pdev.h"
#include "host/coredriver/core_print_job.h"
#include "host/machine/machine_paths.h"
#include "support/sample_printer.h"

namespace {

class RendplugCoreDriverTest : public testing::Test {
 protected:
  // The printer must exist before the plug-in is installed for it; machine_ is a member, so it is
  // built before this body runs. EXPECT is used because gtest's ASSERT macros cannot return from a
  // constructor.
  RendplugCoreDriverTest() {
    std::string error;
    EXPECT_TRUE(qvhost::InstallRenderPlugin(machine_.printer(), qvhost::HostPathToWindows(QV_RENDPLUG_LIBRARY), error))
        << error;
  }

  // A failed load is recorded here, but the null pointer still goes back to the caller, so each
  // test asserts it again before using it.
  std::shared_ptr<qvhost::CoreDriver> Load() {
    std::string error;
    auto driver = qvhost::CoreDriver::Load(machine_.printer_name(), error);
    EXPECT_NE(driver, nullptr) << error;
    return driver;
  }

  qvtest::SamplePrinterMachine machine_;
};

TEST_F(RendplugCoreDriverTest, LoadsWithItsSignatureVersionAndHookTable) {
  auto driver = Load();
  ASSERT_NE(driver, nullptr);
  EXPECT_EQ(driver->signature(), 0x51565046u);
  EXPECT_EQ(driver->hook_version(), PRINTER_OEMINTF_VERSION);
  ASSERT_EQ(driver->hooks().size(), 21u);
  EXPECT_EQ(driver->hooks().front().iFunc, static_cast<ULONG>(INDEX_DrvAlphaBlend));
  EXPECT_EQ(driver->hooks().back().iFunc, static_cast<ULONG>(INDEX_DrvEscape));
}

TEST_F(RendplugCoreDriverTest, EnablesA600DpiA4PdevAndCarriesItsJobAcrossAReset) {
  auto driver = Load();
  ASSERT_NE(driver, nullptr);
  std::string error;
  auto job = std::make_shared<qvhost::CorePrintJob>(machine_.printer_name(), error);
  ASSERT_TRUE(job->is_open()) << error;
  auto pdev = qvhost::CorePdev::Enable(driver, job, nullptr, error);
  ASSERT_NE(pdev, nullptr) << error;
  // A4 at 600 dots an inch: 210 mm * 600 / 25.4 is 4960.6, rounded to 4961, and 297 mm gives
  // 7015.7, rounded to 7016.
  const GDIINFO& gdi = pdev->gdiinfo();
  EXPECT_EQ(gdi.ulVersion, 0x400u);
  EXPECT_EQ(gdi.ulLogPixelsX, 600u);
  EXPECT_EQ(gdi.szlPhysSize.cx, 4961);
  EXPECT_EQ(gdi.szlPhysSize.cy, 7016);
  EXPECT_EQ(gdi.ulHTPatternSize, 7u);
  EXPECT_EQ(pdev->devinfo().iDitherFormat, static_cast<ULONG>(BMF_24BPP));
  EXPECT_EQ(pdev->devinfo().flGraphicsCaps & 0x11Fu, 0x11Fu);
  EXPECT_EQ(pdev->surface_hooks(), 0x24EBu);

  const DWORD job_id = job->Start(u"Report", error);
  ASSERT_NE(job_id, 0u) << error;
  ASSERT_TRUE(pdev->StartDoc(u"Report", job_id));
  ASSERT_TRUE(pdev->StartPage());
  // The reset comes while a page is open. The old PDEV is then destroyed, and the new one must
  // send that page and end the document, which it can do only if the job's state moved across.
  auto next = qvhost::CorePdev::Reset(*pdev, nullptr, error);
  ASSERT_NE(next, nullptr) << error;
  pdev.reset();
  EXPECT_TRUE(next->SendPage());
  EXPECT_TRUE(next->EndDoc(0));
  EXPECT_TRUE(job->End(error)) << error;
}

}  // namespace
