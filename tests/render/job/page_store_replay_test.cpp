#include "render/job/page_store_replay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job_output_fixture.h"
#include "render/job/job_lifecycle.h"
#include "render/job/page_store.h"
#include "render/pclxl/output_state.h"

namespace {

// Grows over all replays of a test, so Replay cuts its own part out by position.
std::vector<unsigned char> g_replayWritten;

// Keeps the bytes and reports complete success; nothing is passed on to the spooler.
BOOL CaptureReplayWrite(HANDLE, LPVOID data, DWORD count, LPDWORD written) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  g_replayWritten.insert(g_replayWritten.end(), bytes, bytes + count);
  *written = count;
  return TRUE;
}

// A job whose output has begun, with a sheet open and the job's pipeline.
class StoreReplayTest : public ::testing::Test {
 protected:
  // The job flags are set by hand in place of a real job start. The pipeline must be attached
  // before OpenFaceStore, which works through the context.
  void SetUp() override {
    context()->job.pagePipeline = &pipeline_;
    context()->job.JobState = Qvpf::kJobStarted | Qvpf::kOutputBegun | Qvpf::kSheetOpen;
    pipeline_.transformValid = 1;
    g_replayWritten.clear();
    Qvpf::SetWritePrinterForTest(CaptureReplayWrite);
    ASSERT_EQ(Qvpf::OpenFaceStore(context(), 0, 2), 0);
  }
  // pipeline_ is declared after job_ and so destroyed before it. Clearing the pointer keeps the
  // context from referring to a dead object.
  void TearDown() override {
    Qvpf::FreePageStore(job_.state(), &pipeline_.store);
    context()->job.pagePipeline = nullptr;
  }

  Qvpf::RenderContext* context() { return job_.context(); }
  DWORD& StoreState() { return context()->job.pages.PageStoreState; }

  // Face `face`: a page-start marker, two stream bytes, a transform, a clip
  // marker and the page end; the file offset of its first marker.
  LONG RecordFace(WORD face, DWORD colorMode) {
    EXPECT_EQ(Qvpf::BeginStoredFace(context(), face, 0, Qvpf::kStoreStartMarkers | Qvpf::kStoreTransformMarkers), 0);
    // Read after the face has begun and before anything is written, so the file's size is the
    // offset at which the first marker will lie.
    const LONG marker = Qvpf::GetTempFileSize(&job_.state()->pageStoreFile);
    EXPECT_EQ(Qvpf::WritePageStartMarker(context(), Qvpf::PageStartPayload{}), 0);
    EXPECT_EQ(Qvpf::OutBytes(job_.state(), 2, "AB"), 2);
    EXPECT_EQ(Qvpf::SetPageTransform(context(), PageTransform{0.5f, 0, 0, 0.5f, 100, 200}), 0);
    EXPECT_EQ(Qvpf::AddPageMarker(job_.state(), &pipeline_.store, Qvpf::kMarkerClip, 0, nullptr), 0);
    EXPECT_EQ(Qvpf::EndPageMarker(context()), 0);
    // Must be set before EndStoredFace so that the face is stored with its own colour mode, which
    // FaceColorClass later answers from.
    context()->job.pages.PageColorMode = colorMode;
    EXPECT_EQ(Qvpf::EndStoredFace(context(), face), 0);
    return marker;
  }

  // The bytes one replay writes.
  std::vector<unsigned char> Replay(WORD face, DWORD flags, int& result) {
    // Sends out whatever was buffered earlier, so that it falls before the mark taken next and is
    // not counted as part of the replay.
    EXPECT_EQ(Qvpf::FlushOutput(job_.state()), 0);
    const size_t before = g_replayWritten.size();
    result = Qvpf::ReplayStoredFace(context(), face, flags, 1, nullptr, -1);
    // The end of the replay may still sit in the output buffer, and without this flush it would be
    // missing from the result.
    EXPECT_EQ(Qvpf::FlushOutput(job_.state()), 0);
    return {g_replayWritten.begin() + long(before), g_replayWritten.end()};
  }

  using PageTransform = Qvpf::PageTransform;
  qvtest::JobOutput job_;
  Qvpf::PagePipeline pipeline_{};
};

// The same face is replayed twice, so a replay must leave the stored data in place. The only
// difference is the clip marker, which adds one byte when clips are asked for.
TEST_F(StoreReplayTest, AReplayCopiesTheBytesAndWritesClipsOnlyWhenAsked) {
  RecordFace(0, 1);
  EXPECT_EQ(StoreState(), Qvpf::kStoreOpen);
  EXPECT_EQ(Qvpf::StoredFaceCount(context()), 1);
  int plain = -1, clipped = -1;
  const std::vector<unsigned char> without = Replay(0, 0, plain);
  const std::vector<unsigned char> with = Replay(0, Qvpf::kReplayClips, clipped);
  EXPECT_EQ(plain, 0);
  EXPECT_EQ(clipped, 0);
  const std::string text(without.begin(), without.end());
  EXPECT_NE(text.find("AB"), std::string::npos);
  EXPECT_EQ(without.back(), 0x44) << "the recorded EndPage";
  EXPECT_EQ(with.size(), without.size() + 1) << "one SetClipToPage more";
  EXPECT_EQ(pipeline_.transformValid, 1u) << "the valid flag comes back after the replay";
  // Without placement the recorded transform is set again, as recorded.
  EXPECT_FLOAT_EQ(pipeline_.lastTransform.a, 0.5f);
  EXPECT_FLOAT_EQ(pipeline_.lastTransform.ty, 200);
}

// A face whose marker header cannot be read any more is a failed replay,
// never a complete face.
TEST_F(StoreReplayTest, AFaceCutInsideAMarkerHeaderFailsItsReplay) {
  const LONG marker = RecordFace(0, 1);
  // A marker header is 8 bytes long, so this leaves 3 of them readable. Only the recorded size
  // changes; the file itself is not cut.
  job_.state()->pageStoreFile.size = marker + 3;
  int result = 0;
  Replay(0, 0, result);
  EXPECT_EQ(result, -1);
}

// Face 0 is stored with mode 1 and face 1 with mode 2. Both together give 2, no face at all gives
// 1, and the fixed flag gives 3 whatever the faces are. Face 5 was not recorded, so the call fails
// and its class is not compared.
TEST_F(StoreReplayTest, TheColourClassComesFromTheStoredFaces) {
  RecordFace(0, 1);
  RecordFace(1, 2);
  const struct {
    WORD a, b;
    bool fixed;
    int result;
    BYTE colorClass;
  } cases[] = {
      {0, Qvpf::kNoFace, false, 0, 1},
      {1, Qvpf::kNoFace, false, 0, 2},
      {0, 1, false, 0, 2},
      {0, Qvpf::kNoFace, true, 0, 3},
      {Qvpf::kNoFace, Qvpf::kNoFace, false, 0, 1},
      {Qvpf::kNoFace, Qvpf::kNoFace, true, 0, 3},
      {5, Qvpf::kNoFace, false, -1, 0},
  };
  for (const auto& c : cases) {
    BYTE colorClass = 0;
    EXPECT_EQ(Qvpf::FaceColorClass(context(), colorClass, c.a, c.b, c.fixed), c.result) << c.a << "," << c.b;
    if (c.result == 0) {
      EXPECT_EQ(colorClass, c.colorClass) << c.a << "," << c.b;
    }
  }
}

TEST_F(StoreReplayTest, StoreOperationsInTheWrongStateAreRefused) {
  EXPECT_EQ(Qvpf::OpenFaceStore(context(), 0, 1), -1) << "already open";
  EXPECT_EQ(Qvpf::EndStoredFace(context(), 0), -1) << "nothing recorded";
  EXPECT_EQ(Qvpf::BeginStoredFace(context(), 0, 0, 0), -1) << "no marker bits";
  EXPECT_EQ(Qvpf::BeginStoredFace(context(), 0, 0, 0x40), -1) << "not a marker bit";
  // The marker bit is valid here, so the refusal comes from the order of the faces alone.
  EXPECT_EQ(Qvpf::BeginStoredFace(context(), 1, 0, Qvpf::kStoreHeld), -1) << "face 0 comes first";
  // None of the refused calls may disturb the state; the recording of face 0 below depends on
  // that.
  EXPECT_EQ(StoreState(), Qvpf::kStoreOpen);
  ASSERT_EQ(Qvpf::BeginStoredFace(context(), 0, 0, Qvpf::kStoreHeld), 0);
  EXPECT_EQ(Qvpf::ClosePageStore(context()), -1) << "a face is being recorded";
  ASSERT_EQ(Qvpf::EndStoredFace(context(), 0), 0);
  // The name is copied because closing the store deletes the file, and the check afterwards still
  // needs the path.
  const std::u16string file(job_.state()->pageStoreFile.fileName);
  ASSERT_EQ(Qvpf::ClosePageStore(context()), 0);
  EXPECT_EQ(StoreState(), 0u);
  EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES) << "the store's file is deleted";
  EXPECT_EQ(Qvpf::ClosePageStore(context()), 0) << "closing a closed store";
}

}  // namespace
