/*
 * Takes PDEVs of the render plug-in through enable, size adjustment, reset and disable, and checks
 * its DEVMODE handling on the way. Results are read from the GDIINFO and DEVINFO that enable
 * fills, from the render context and document info held by each COemPDEVUni, and from a surface
 * size cache on the plug-in object, which its PDEVs share. A reset needs both PDEVs enabled at
 * once, since the running job moves from the old to the new; the old one is disabled afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "framework/devmode/stores/private_devmode_part.h"
#include "host/coredriver/core_devmode.h"
#include "plugin_fixture.h"
#include "render/context/oem_pdev.h"
#include "render/context/render_context.h"
#include "render/entry/draw_hooks.h"
#include "render/entry/oem_uni3.h"

namespace Qvpf {
namespace {

// The helpers cast without a check. Pdev() is usable from a successful enable until Disable, which
// sets pdevOEM to null, and Context() reads through it.
class OemUni3PdevTest : public testing::Test {
 protected:
  Qvpf::COemPDEVUni* Pdev(qvtest::TestPdev& pdev) { return static_cast<Qvpf::COemPDEVUni*>(pdev.devobj.pdevOEM); }
  RenderContext* Context(qvtest::TestPdev& pdev) { return Pdev(pdev)->renderContext; }
  COemUni3& object() { return static_cast<COemUni3&>(fixture_.plugin()); }

  qvtest::RenderPluginFixture fixture_;
};

TEST_F(OemUni3PdevTest, EnablesA600DpiA4Pdev) {
  auto pdev = fixture_.Enable();
  ASSERT_EQ(pdev->result, S_OK);
  ASSERT_TRUE(IsValidRenderContext(Context(*pdev)));
  const GDIINFO& gdi = pdev->gdiinfo;
  EXPECT_EQ(gdi.ulVersion, 0x400u);
  EXPECT_EQ(gdi.ulTechnology, static_cast<ULONG>(DT_RASPRINTER));
  EXPECT_EQ(gdi.szlPhysSize.cx, 4961);  // 2100 tenths of a millimetre at 600 dpi
  // 2970 tenths of a millimetre are 2970 / 254 * 600 = 7015.7 dots, rounded to 7016.
  EXPECT_EQ(gdi.szlPhysSize.cy, 7016);
  // The printable area may be smaller than the sheet but must not exceed it.
  EXPECT_LE(gdi.ulHorzRes, 4961u);
  EXPECT_LE(gdi.ulVertRes, 7016u);
  EXPECT_EQ(gdi.ulLogPixelsX, 600u);
  EXPECT_EQ(gdi.ulLogPixelsY, 600u);
  EXPECT_EQ(gdi.cPlanes, 1u);
  EXPECT_EQ(gdi.cBitsPixel, 24u);
  EXPECT_EQ(gdi.flTextCaps, 0x19F7u);
  EXPECT_EQ(gdi.ulAspectX, 600u);
  EXPECT_EQ(gdi.ulAspectY, 600u);
  // The diagonal of the two aspects: 600 * sqrt(2) = 848.5, cut to 848.
  EXPECT_EQ(gdi.ulAspectXY, 848u);
  EXPECT_EQ(gdi.denStyleStep, 24);
  EXPECT_EQ(gdi.ulHTPatternSize, 7u);
  EXPECT_EQ(gdi.flHTFlags, static_cast<ULONG>(HT_FLAG_HAS_BLACK_DYE));
  // COLORINFO holds ten-thousandths, so 6380 is a chromaticity of 0.6380.
  EXPECT_EQ(gdi.ciDevice.Red.x, 6380);
  EXPECT_EQ(gdi.ciDevice.AlignmentWhite.y, 3290);
  EXPECT_EQ(gdi.ciDevice.MagentaInYellowDye, 10000);
  const DEVINFO& dev = pdev->devinfo;
  // Masked, so that capability bits outside 0x11F may be set without failing the test.
  EXPECT_EQ(dev.flGraphicsCaps & 0x11Fu, 0x11Fu);
  EXPECT_EQ(dev.iDitherFormat, static_cast<ULONG>(BMF_24BPP));
  EXPECT_EQ(dev.cFonts, 4u) << "the first font of each of the sample's four resident families";
  EXPECT_NE(dev.hpalDefault, nullptr);
  // The engine is given the very palette handle that the render context keeps, not a second one.
  EXPECT_EQ(dev.hpalDefault, Context(*pdev)->palette);
  fixture_.Disable(*pdev);
  EXPECT_EQ(pdev->devobj.pdevOEM, nullptr);
}

TEST_F(OemUni3PdevTest, DevModeRequestsReachTheHandler) {
  DWORD size = 0;
  // The core's DEVMODE requests come back through this callback into the plug-in, so the size,
  // default and merge steps below exercise its real handler.
  qvhost::CoreDevmode core(fixture_.printer(), 0,
                           [this](DWORD mode, OEMDMPARAM* param) { return fixture_.plugin().DevMode(mode, param); });
  ASSERT_EQ(core.QueryPluginSize(size), S_OK);
  EXPECT_GE(size, kPrivateDevmodeHeaderSize);
  std::vector<BYTE> job = fixture_.DefaultDevmode();
  // The handler must write the same size into the header as it reported to the size query, because
  // the core reserves room by the reported size.
  const PrivateDevmodePart header = ReadPrivateDevmodeHeader(core.PluginPart(job));
  EXPECT_EQ(header.dwSize, size);
  EXPECT_EQ(header.dwSignature, kPrivateDevmodeSignature);
  EXPECT_EQ(header.dwVersion, GetPrivateDevmodeVersion());

  // An application's DEVMODE of another driver: its part is converted and
  // merged into a current part of the same size.
  std::vector<BYTE> application = job;
  auto* devmode = reinterpret_cast<DEVMODEW*>(application.data());
  devmode->dmCopies = 3;
  // dmFields says which public members count; the bit marks dmCopies as set by the application.
  devmode->dmFields |= DM_COPIES;
  // Overwrites the start of the private header, so the part no longer reads as this driver's own.
  std::memset(core.PluginPart(application), 0x5A, 16);
  // The merge goes from application into job. The 3 copies arrive with the public part, while the
  // job's private header keeps its signature and size.
  ASSERT_EQ(core.Merge(application.data(), application.size(), job), S_OK);
  EXPECT_EQ(reinterpret_cast<DEVMODEW*>(job.data())->dmCopies, 3);
  EXPECT_EQ(ReadPrivateDevmodeHeader(core.PluginPart(job)).dwSignature, kPrivateDevmodeSignature);
  EXPECT_EQ(ReadPrivateDevmodeHeader(core.PluginPart(job)).dwSize, size);
}

TEST_F(OemUni3PdevTest, GetPdevAdjustmentComputesOnceAndWritesOnlyWhatDiffers) {
  auto pdev = fixture_.Enable();
  ASSERT_EQ(pdev->result, S_OK);
  // Enable leaves the cache invalid; the first adjustment call below fills it.
  EXPECT_FALSE(object().surfaceCache().valid);
  LONG buffer[4] = {};
  BOOL done = FALSE;
  EXPECT_EQ(fixture_.plugin().GetPDEVAdjustment(&pdev->devobj, PDEV_ADJUST_PHYSICAL_PAPER_SIZE_TYPE, buffer,
                                                sizeof buffer, &done),
            S_OK);
  // The zeroed buffer differs from 4961 by 7016, so it is written and done is set.
  EXPECT_TRUE(done);
  EXPECT_EQ(buffer[0], 4961);
  EXPECT_EQ(buffer[1], 7016);
  // A copy, since the enable at the end of the test clears the cache in the plug-in object.
  const SurfaceSizeCache cached = object().surfaceCache();
  ASSERT_TRUE(cached.valid);
  EXPECT_EQ(cached.printableWidth, static_cast<LONG>(pdev->gdiinfo.ulHorzRes));
  EXPECT_EQ(cached.printableHeight, static_cast<LONG>(pdev->gdiinfo.ulVertRes));

  // The printable size already in place: nothing is written.
  LONG printable[4] = {0, 0, cached.printableWidth, cached.printableHeight};
  done = FALSE;
  EXPECT_EQ(fixture_.plugin().GetPDEVAdjustment(&pdev->devobj, PDEV_ADJUST_PAPER_MARGIN_TYPE, printable,
                                                sizeof printable, &done),
            S_OK);
  // S_OK with done FALSE means the request was understood but the buffer already held the right
  // values.
  EXPECT_FALSE(done);
  // An adjustment type of 4 is not handled, and 8 bytes are too few for the four LONGs of a margin
  // request. Both give S_FALSE instead of an error.
  EXPECT_EQ(fixture_.plugin().GetPDEVAdjustment(&pdev->devobj, 4, printable, sizeof printable, &done), S_FALSE);
  EXPECT_EQ(fixture_.plugin().GetPDEVAdjustment(&pdev->devobj, PDEV_ADJUST_PAPER_MARGIN_TYPE, printable, 8, &done),
            S_FALSE);

  // The next enable clears the cache.
  auto second = fixture_.Enable();
  EXPECT_FALSE(object().surfaceCache().valid);
  fixture_.Disable(*second);
  fixture_.Disable(*pdev);
}

TEST_F(OemUni3PdevTest, ResetCarriesTheRunningJobAndTheOldPdevLeavesItsOutput) {
  auto old = fixture_.Enable();
  ASSERT_EQ(old->result, S_OK);
  const HookTable hooks = SelectHookTable(false);
  // Looks an entry up by its DDI index, as the engine does with the hook table; an index that is
  // not there gives a null PFN.
  auto hook = [&hooks](ULONG index) {
    for (ULONG at = 0; at < hooks.count; ++at)
      if (hooks.entries[at].iFunc == index) return hooks.entries[at].pfn;
    return PFN{};
  };
  SURFOBJ surface{};
  surface.dhpdev = reinterpret_cast<DHPDEV>(&old->devobj);
  surface.iType = STYPE_DEVICE;
  // PFN is a generic function type, so the pointer must be cast back to the hook's real signature
  // before it is called.
  auto startDoc =
      reinterpret_cast<BOOL (*)(SURFOBJ*, LPWSTR, DWORD)>(reinterpret_cast<void (*)()>(hook(INDEX_DrvStartDoc)));
  std::u16string name = u"Report";
  ASSERT_TRUE(startDoc(&surface, name.data(), 42));
  EXPECT_EQ(Context(*old)->JobId, 42u);

  // The new PDEV is enabled from the old one's DEVMODE while the old one still holds the job.
  auto next = fixture_.Enable(old->devmode);
  ASSERT_EQ(fixture_.plugin().ResetPDEV(&old->devobj, &next->devobj), S_OK);
  RenderContext* carried = Context(*next);
  EXPECT_EQ(carried->JobId, 42u);
  EXPECT_TRUE(carried->HostState & kContinuedAfterReset);
  EXPECT_TRUE(carried->HostState & kDocumentStarted);
  EXPECT_TRUE(carried->job.JobState & kJobStarted);
  // The document info has a single owner: after the reset the new PDEV holds it and the old one
  // has null.
  EXPECT_NE(Pdev(*next)->GetDocumentInfo(), nullptr);
  EXPECT_EQ(Pdev(*old)->GetDocumentInfo(), nullptr);
  EXPECT_TRUE(Context(*old)->HostState & kHandedOver);

  // kHandedOver is set on the old context, so disabling it must not end the job that now runs on
  // the new PDEV.
  fixture_.Disable(*old);
  EXPECT_TRUE(carried->job.JobState & kJobStarted);
  // The surface is pointed at the new PDEV first, so that the end of the document reaches the
  // context that carries the job.
  surface.dhpdev = reinterpret_cast<DHPDEV>(&next->devobj);
  auto endDoc = reinterpret_cast<BOOL (*)(SURFOBJ*, FLONG)>(reinterpret_cast<void (*)()>(hook(INDEX_DrvEndDoc)));
  EXPECT_TRUE(endDoc(&surface, 0));
  EXPECT_EQ(carried->job.JobState, 0u);
  fixture_.Disable(*next);
}

// The colour an application asked for at enable is set again on the new
// PDEV, unless a page of the document has started.
TEST_F(OemUni3PdevTest, ResetAppliesTheSavedOutputColourOnlyBeforeTheFirstPage) {
  for (const bool pageStarted : {false, true}) {
    SCOPED_TRACE(pageStarted ? "page started" : "no page yet");
    auto old = fixture_.Enable();
    ASSERT_EQ(old->result, S_OK);
    // A document with a chosen pageStarted is put in by hand, so no page has to be printed for the
    // second round.
    Pdev(*old)->DocumentInfo = std::make_unique<DocumentInfoBase>();
    Pdev(*old)->DocumentInfo->pageStarted = pageStarted;
    auto next = fixture_.Enable(old->devmode);
    Pdev(*next)->savedOutputColor = "Gray";
    ASSERT_EQ(fixture_.plugin().ResetPDEV(&old->devobj, &next->devobj), S_OK);
    std::string color;
    ASSERT_EQ(Pdev(*next)->GetDeviceModel()->GetCurrentOptionA("OutputColor", color), S_OK);
    // Auto is what the new PDEV has from its enable. With a page started the saved Gray is left
    // unapplied, so the colour does not change within the document.
    EXPECT_EQ(color, pageStarted ? "Auto" : "Gray");
    fixture_.Disable(*old);
    fixture_.Disable(*next);
  }
}

TEST_F(OemUni3PdevTest, DisableAndResetWithoutAPdevObjectDoNothing) {
  // A zeroed DEVOBJ has a null pdevOEM; both calls must accept that and report S_OK.
  DEVOBJ empty{};
  EXPECT_EQ(fixture_.plugin().DisablePDEV(&empty), S_OK);
  EXPECT_EQ(fixture_.plugin().ResetPDEV(&empty, &empty), S_OK);
}

TEST_F(OemUni3PdevTest, CheckOemDevmodeComparesCurrentPartsOfTheHandlersSize) {
  auto pdev = fixture_.Enable();
  ASSERT_EQ(pdev->result, S_OK);
  COemPDEVUni& object = *Pdev(*pdev);
  const BYTE* held = object.GetOemDevmode();
  ASSERT_NE(held, nullptr);
  const DWORD size = ReadPrivateDevmodeHeader(held).dwSize;
  std::vector<BYTE> same(held, held + size);
  std::vector<BYTE> changed = same;
  // Changes just the final byte, so the comparison has to run to the end of the part and not stop
  // at the header.
  changed.back() ^= 1;
  std::vector<BYTE> resized = same;
  const DWORD other = size - 4;
  // dwSize is the header's first member, so this declares 4 bytes fewer while the buffer and the
  // other bytes stay the same.
  std::memcpy(resized.data(), &other, sizeof other);
  EXPECT_TRUE(object.CheckOemDevmode(same.data()));
  EXPECT_FALSE(object.CheckOemDevmode(changed.data()));
  EXPECT_FALSE(object.CheckOemDevmode(resized.data()));
  EXPECT_FALSE(object.CheckOemDevmode(nullptr));

  // A part that declares fewer bytes than the handler's size is not copied.
  EXPECT_FALSE(object.StoreOemDevmode(resized.data()));
  // The refused store must leave the held part as it was, so the unchanged copy still matches.
  EXPECT_TRUE(object.CheckOemDevmode(same.data()));
  fixture_.Disable(*pdev);
}

}  // namespace
}  // namespace Qvpf
