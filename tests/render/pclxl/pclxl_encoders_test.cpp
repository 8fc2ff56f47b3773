/*
 * Checks the exact bytes the PCL XL encoders write into a spooler job. Each table row pairs a
 * lambda that calls one encoder with the bytes it must leave, and runs on its own job, so one
 * row's output cannot reach the next. A second test closes the output first and expects the
 * encoders it tries to return -1 instead of 0.
 */
#include "render/pclxl/pclxl_encoders.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "job_output_fixture.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Qvpf::RenderContext;

Bytes Concatenated(Bytes head, const Bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// The expected bytes stand for the whole output, so a stray byte before or after the encoded value
// fails the case as well.
struct EncoderCase {
  const char* name;
  std::function<int(RenderContext*)> write;
  Bytes expected;
};

TEST(PclxlEncoders, EachFormWritesItsTagAndLittleEndianValue) {
  // The shared data is static so that the lambdas can name it without a capture. The sizes lie on
  // both sides of what one length byte holds: 255 is written as C0 FF, 256 as C1 00 01.
  static const Bytes k255(255, 0x11);
  static const Bytes k256(256, 0x22);
  static const WORD kWords[] = {0x0102, 0x0304};
  static const SHORT kShorts[] = {-1, 2};
  // Several rows come in pairs around a change of form. A box up to 255 takes one byte per corner
  // value (E0), while 256 or WORD(-1), which is 0xFFFF, moves all four values to two bytes (E3). A
  // data length of 255 takes one byte after FB, and 256 takes four after FA.
  const std::vector<EncoderCase> cases = {
      {"ubyte", [](auto* c) { return Qvpf::PutUbyte(Qvpf::OutputOf(c), 0x7F); }, {0xC0, 0x7F}},
      {"uint16", [](auto* c) { return Qvpf::PutUint16(Qvpf::OutputOf(c), 0x1234); }, {0xC1, 0x34, 0x12}},
      {"uint32", [](auto* c) { return Qvpf::PutUint32(Qvpf::OutputOf(c), 0x01020304); }, {0xC2, 4, 3, 2, 1}},
      {"sint16", [](auto* c) { return Qvpf::PutSint16(Qvpf::OutputOf(c), -2); }, {0xC3, 0xFE, 0xFF}},
      {"real32 1.0", [](auto* c) { return Qvpf::PutReal32(Qvpf::OutputOf(c), 1.0f); }, {0xC5, 0, 0, 0x80, 0x3F}},
      {"ubyte_xy", [](auto* c) { return Qvpf::PutUbyteXy(Qvpf::OutputOf(c), 1, 2); }, {0xD0, 1, 2}},
      {"uint16_xy", [](auto* c) { return Qvpf::PutUint16Xy(Qvpf::OutputOf(c), 0x100, 2); }, {0xD1, 0, 1, 2, 0}},
      {"sint16_xy",
       [](auto* c) { return Qvpf::PutSint16Xy(Qvpf::OutputOf(c), -1, 300); },
       {0xD3, 0xFF, 0xFF, 0x2C, 0x01}},
      {"real32_xy",
       [](auto* c) { return Qvpf::PutReal32Xy(Qvpf::OutputOf(c), 1.0f, -2.0f); },
       {0xD5, 0, 0, 0x80, 0x3F, 0, 0, 0, 0xC0}},
      {"box small", [](auto* c) { return Qvpf::PutBox(Qvpf::OutputOf(c), 0, 0, 255, 255); }, {0xE0, 0, 0, 0xFF, 0xFF}},
      {"box large",
       [](auto* c) { return Qvpf::PutBox(Qvpf::OutputOf(c), 0, 0, 256, 10); },
       {0xE3, 0, 0, 0, 0, 0, 1, 10, 0}},
      {"box negative",
       [](auto* c) { return Qvpf::PutBox(Qvpf::OutputOf(c), WORD(-1), 0, 1, 1); },
       {0xE3, 0xFF, 0xFF, 0, 0, 1, 0, 1, 0}},
      {"ubyte_array 255", [](auto* c) { return Qvpf::PutUbyteArray(Qvpf::OutputOf(c), 255, k255.data()); },
       Concatenated({0xC8, 0xC0, 0xFF}, k255)},
      {"ubyte_array 256", [](auto* c) { return Qvpf::PutUbyteArray(Qvpf::OutputOf(c), 256, k256.data()); },
       Concatenated({0xC8, 0xC1, 0x00, 0x01}, k256)},
      {"uint16_array",
       [](auto* c) { return Qvpf::PutUint16Array(Qvpf::OutputOf(c), 2, kWords); },
       {0xC9, 0xC0, 2, 2, 1, 4, 3}},
      {"sint16_array",
       [](auto* c) { return Qvpf::PutSint16Array(Qvpf::OutputOf(c), 2, kShorts); },
       {0xCB, 0xC0, 2, 0xFF, 0xFF, 2, 0}},
      {"attr short", [](auto* c) { return Qvpf::PutAttrId(Qvpf::OutputOf(c), 0x2C); }, {0xF8, 0x2C}},
      {"attr long", [](auto* c) { return Qvpf::PutAttrId(Qvpf::OutputOf(c), 0x1F4); }, {0xF9, 0xF4, 0x01}},
      {"length 255", [](auto* c) { return Qvpf::PutDataLength(Qvpf::OutputOf(c), 255); }, {0xFB, 0xFF}},
      {"length 256", [](auto* c) { return Qvpf::PutDataLength(Qvpf::OutputOf(c), 256); }, {0xFA, 0, 1, 0, 0}},
      {"embedded",
       [](auto* c) { return Qvpf::PutEmbeddedData(Qvpf::OutputOf(c), 3, "abc"); },
       {0xFB, 3, 'a', 'b', 'c'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qvtest::JobOutput job;
    EXPECT_EQ(c.write(job.context()), 0);
    EXPECT_EQ(job.Finish(), c.expected);
  }
}

TEST(PclxlEncoders, FailWhenTheOutputIsClosed) {
  qvtest::JobOutput job;
  // This must hold before going on, or the -1 results below would say nothing about a closed
  // output.
  ASSERT_EQ(Qvpf::SetOutputMode(job.state(), Qvpf::kOutputClosed), 0);
  EXPECT_EQ(Qvpf::PutUbyte(job.state(), 1), -1);
  EXPECT_EQ(Qvpf::PutBox(job.state(), 1, 2, 3, 4), -1);
  EXPECT_EQ(Qvpf::PutEmbeddedData(job.state(), 2, "ab"), -1);
  // A null context has no output to hand over, and the encoder must report that as a failure too.
  EXPECT_EQ(Qvpf::PutUbyte(Qvpf::OutputOf(nullptr), 1), -1);
}

}  // namespace
