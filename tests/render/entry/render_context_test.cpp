/*
 * Exercises the render context without a printer: the conversion to pixels, the two validity
 * marks, the argument checks of EnablePDEVCore and the hand-over in ResetPDEVCore. The contexts
 * are plain local objects, zeroed apart from their marks, so a test sets just the fields its case
 * depends on. In a reset the state goes from the old context to the next one, and flags on both
 * sides record that it has moved.
 */
#include "render/context/render_context.h"
#include "render/entry/pdev_lifecycle.h"
#include "render/pclxl/output_state.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Qvpf {
namespace {

// The exact value is tenths x resolution / 254. For 2033 at 600 that is 4802.36, whose first
// decimal 3 is dropped, and for 2034 it is 4804.72, whose 7 lifts the result to 4805.
TEST(TenthsMmToPixels, TruncatesAndRoundsUpFromAFirstDecimalOfFive) {
  const struct {
    LONG tenths;
    LONG resolution;
    LONG pixels;
  } cases[] = {
      {2032, 600, 4800},  // exact
      {2033, 600, 4802},  // 4802.36 keeps its whole part
      {2034, 600, 4805},  // 4804.72 rounds up
      {2100, 600, 4961},  // A4 width: 4960.63
      {2970, 600, 7016},  // A4 height: 7015.75
      {0, 600, 0},       {2100, 1200, 9921},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TenthsMmToPixels(c.tenths, c.resolution), c.pixels) << c.tenths << " at " << c.resolution;
  }
}

// Everything but the marks is zero, which means no heap, no job and no flags. Without the marks
// ResetPDEVCore would refuse the context before it reached the case under test.
RenderContext MarkedContext() {
  RenderContext context{};
  context.magic = kRenderContextMark;
  context.endMagic = kRenderContextMark;
  return context;
}

TEST(RenderContextValidity, BothMarksMustHold) {
  RenderContext valid = MarkedContext();
  RenderContext endOverwritten = MarkedContext();
  endOverwritten.endMagic = 0;
  RenderContext startOverwritten = MarkedContext();
  startOverwritten.magic = 0x12345678;
  const RenderContext zeroed{};
  EXPECT_TRUE(IsValidRenderContext(&valid));
  EXPECT_FALSE(IsValidRenderContext(&endOverwritten));
  EXPECT_FALSE(IsValidRenderContext(&startOverwritten));
  EXPECT_FALSE(IsValidRenderContext(&zeroed));
  EXPECT_FALSE(IsValidRenderContext(nullptr));
}

TEST(EnablePdevCore, RefusesMissingRequiredArguments) {
  GDIINFO gdi{};
  DEVINFO dev{};
  const HDEV engine = reinterpret_cast<HDEV>(0x10);
  const HANDLE printer = reinterpret_cast<HANDLE>(0x20);
  // The four calls leave out, in turn, the DEVINFO, the GDIINFO, the engine handle and the printer
  // handle. The remaining arguments are the same each time, so the refusal can be put down to the
  // one that is missing.
  EXPECT_EQ(EnablePDEVCore(nullptr, 0, nullptr, sizeof gdi, &gdi, sizeof dev, nullptr, engine, u"P", printer, nullptr),
            nullptr);
  EXPECT_EQ(EnablePDEVCore(nullptr, 0, nullptr, sizeof gdi, nullptr, sizeof dev, &dev, engine, u"P", printer, nullptr),
            nullptr);
  EXPECT_EQ(EnablePDEVCore(nullptr, 0, nullptr, sizeof gdi, &gdi, sizeof dev, &dev, nullptr, u"P", printer, nullptr),
            nullptr);
  EXPECT_EQ(EnablePDEVCore(nullptr, 0, nullptr, sizeof gdi, &gdi, sizeof dev, &dev, engine, u"P", nullptr, nullptr),
            nullptr);
}

// A reset hands the running job over only while a document runs, and refuses
// the hand-over of an aborted job or onto a context with an open page.
TEST(ResetPdevCore, CarriesARunningJobAndRefusesByPageFlags) {
  // The aborted row returns 0 and yet counts as carried: job id, output state and the flags on
  // both contexts have moved by then, and only kLayoutPending is withheld. A result of 0 therefore
  // does not mean that the old context is untouched.
  const struct {
    const char* name;
    DWORD oldHost;
    DWORD oldJob;
    DWORD newJob;
    int result;
    bool carried;
  } cases[] = {
      {"document running", kDocumentStarted, kJobStarted | kOutputBegun, 0, 1, true},
      {"no document", 0, 0, 0, 1, false},
      {"old job aborted", kDocumentStarted, kJobAborted, 0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RenderContext old = MarkedContext();
    RenderContext next = MarkedContext();
    old.HostState = c.oldHost;
    old.JobId = 17;
    old.job.JobState = c.oldJob;
    old.colorDeviceKind = 2;
    // Only the address is compared afterwards, so an empty local output state is enough to show
    // that the pointer was passed on.
    OutputState closedOutput{};
    OutputState* output = &closedOutput;
    old.outputState = output;
    next.job.JobState = c.newJob;
    EXPECT_EQ(ResetPDEVCore(&old, &next), c.result);
    // The colour device kind goes over in every row, even where no document runs and nothing else
    // is carried.
    EXPECT_EQ(next.colorDeviceKind, 2);
    EXPECT_EQ(next.JobId, c.carried ? 17u : 0u);
    EXPECT_EQ(next.outputState, c.carried ? output : nullptr);
    EXPECT_EQ((next.HostState & kContinuedAfterReset) != 0, c.carried);
    EXPECT_EQ((next.HostState & kDocumentStarted) != 0, c.carried);
    EXPECT_EQ((old.HostState & kHandedOver) != 0, c.carried);
    EXPECT_EQ((next.job.JobState & kLayoutPending) != 0, c.result == 1 && c.carried);
  }
}

// The escapes' state goes on with the job: the job strings, the
// header/footer information, the application interface and the device
// data block, which the new context holds in its own heap.
TEST(ResetPdevCore, TheEscapesOfTheDocumentGoOnOnTheNewContext) {
  // Each context gets a heap of its own so that the test can tell a copied data block from a
  // borrowed pointer.
  RenderContext old = MarkedContext();
  RenderContext next = MarkedContext();
  old.heap = HeapCreate(0, 0, 0);
  next.heap = HeapCreate(0, 0, 0);
  ASSERT_TRUE(old.heap && next.heap);
  old.HostState = kDocumentStarted;
  old.job.JobState = kJobStarted | kOutputBegun;
  EscapeState& escapes = old.escapes;
  std::strcpy(escapes.jobStrings.owner, "Alice");
  escapes.jobStrings.flags = kJobStringOwner;
  escapes.headerFooter.pageNumber = 5;
  escapes.headerFooterStored = 1;
  escapes.app.Enabled = 1;
  escapes.app.NupValue = 4;
  escapes.pageNumberBase = 7;
  const BYTE block[6] = {1, 2, 3, 4, 5, 6};
  escapes.deviceDataBlock = static_cast<BYTE*>(HeapAlloc(old.heap, 0, sizeof block));
  std::memcpy(escapes.deviceDataBlock, block, sizeof block);
  escapes.deviceDataBlockSize = sizeof block;

  ASSERT_EQ(ResetPDEVCore(&old, &next), 1);
  // The old heap goes before the checks on purpose. Had the new context merely taken over the
  // pointer, the block compared below would lie in freed memory.
  HeapDestroy(old.heap);
  const EscapeState& carried = next.escapes;
  EXPECT_STREQ(carried.jobStrings.owner, "Alice");
  EXPECT_EQ(carried.jobStrings.flags, kJobStringOwner);
  EXPECT_EQ(carried.headerFooterStored, 1u);
  EXPECT_EQ(carried.headerFooter.pageNumber, 5);
  EXPECT_EQ(carried.app.Enabled, 1u);
  EXPECT_EQ(carried.app.NupValue, 4);
  EXPECT_EQ(carried.pageNumberBase, 7);
  ASSERT_EQ(carried.deviceDataBlockSize, sizeof block);
  ASSERT_NE(carried.deviceDataBlock, nullptr);
  EXPECT_EQ(std::memcmp(carried.deviceDataBlock, block, sizeof block), 0) << "read after the old heap is gone";
  HeapDestroy(next.heap);
}

// The open page is set on the old context and the new one starts without job flags, so the refusal
// rests on the job state that comes over. The last error stays 0, which sets this refusal apart
// from the one for invalid contexts.
TEST(ResetPdevCore, ANewContextWithAnOpenPageRefusesTheJob) {
  RenderContext old = MarkedContext();
  RenderContext next = MarkedContext();
  old.HostState = kDocumentStarted;
  old.job.JobState = kJobStarted | kPageOpen;
  SetLastError(0);
  EXPECT_EQ(ResetPDEVCore(&old, &next), 0);
  EXPECT_EQ(GetLastError(), 0u);
}

TEST(ResetPdevCore, InvalidContextsAreRefusedWithInvalidParameter) {
  RenderContext valid = MarkedContext();
  RenderContext broken = MarkedContext();
  broken.endMagic = 1;
  using Pair = std::pair<RenderContext*, RenderContext*>;
  // The pairs cover a broken new context, a broken old one and a missing new one. The error is
  // cleared before each call so that a code left by the previous pair cannot pass for a fresh one.
  for (auto [old, next] : {Pair{&valid, &broken}, Pair{&broken, &valid}, Pair{&valid, nullptr}}) {
    SetLastError(0);
    EXPECT_EQ(ResetPDEVCore(old, next), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  // The valid context was the old one in two of the pairs, so this shows that both contexts are
  // checked before the old one is marked as handed over.
  EXPECT_EQ(valid.HostState & kHandedOver, 0u);
}

}  // namespace
}  // namespace Qvpf
