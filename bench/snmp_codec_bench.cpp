// devlink's SNMP message codec beside net-snmp's snmp_build and snmp_parse,
// on the same GetResponse of 20 varbinds in the same run. The Ratio
// benchmarks time both in alternating batches and report devlink's time
// over net-snmp's ("devlink/netsnmp" below 1 means devlink is faster), in
// the CPU time each side took.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "devlink/snmp/base/pms_ptr.h"
#include "devlink/snmp/message/component_registry.h"
#include "devlink/snmp/message/pms_snmp_packet.h"
#include "devlink/snmp/message/pms_value_factory.h"
#include "tests/devlink/support/netsnmp_oracle.h"

namespace {

using namespace devlink;

// One object of the answer. The kind picks the value type for devlink's factory and is also passed
// on, cast to one byte, as the ASN.1 type in net-snmp's PDU, so the kPms constants used here have
// to equal the SNMP type tags.
struct Column {
  const char* name;
  int kind;
  const char* text;
};

// One row of a printer's input-tray table and its neighbours, as a device
// answers a table walk.
const Column kRow[20] = {
    {"1.3.6.1.2.1.43.8.2.1.2.1.1", kPmsInteger, "4"},
    {"1.3.6.1.2.1.43.8.2.1.3.1.1", kPmsInteger, "4"},
    {"1.3.6.1.2.1.43.8.2.1.4.1.1", kPmsInteger, "210000"},
    {"1.3.6.1.2.1.43.8.2.1.5.1.1", kPmsInteger, "297000"},
    {"1.3.6.1.2.1.43.8.2.1.6.1.1", kPmsInteger, "210000"},
    {"1.3.6.1.2.1.43.8.2.1.7.1.1", kPmsInteger, "297000"},
    {"1.3.6.1.2.1.43.8.2.1.8.1.1", kPmsInteger, "8"},
    {"1.3.6.1.2.1.43.8.2.1.9.1.1", kPmsInteger, "500"},
    {"1.3.6.1.2.1.43.8.2.1.10.1.1", kPmsInteger, "-3"},
    {"1.3.6.1.2.1.43.8.2.1.11.1.1", kPmsInteger, "0"},
    {"1.3.6.1.2.1.43.8.2.1.12.1.1", kPmsOctetString, "iso-a4-white"},
    {"1.3.6.1.2.1.43.8.2.1.13.1.1", kPmsOctetString, "Tray 1"},
    {"1.3.6.1.2.1.43.8.2.1.18.1.1", kPmsOctetString, "Cassette 1 (500 sheets)"},
    {"1.3.6.1.2.1.43.8.2.1.21.1.1", kPmsOctetString, "stationery"},
    {"1.3.6.1.2.1.43.8.2.1.22.1.1", kPmsOctetString, "white"},
    {"1.3.6.1.2.1.1.2.0", kPmsObjectId, "1.3.6.1.4.1.297.1.11.93.1.38.22.3"},
    {"1.3.6.1.2.1.1.3.0", kPmsTimeTicks, "123456789"},
    {"1.3.6.1.2.1.2.2.1.10.1", kPmsCounter32, "4000000000"},
    {"1.3.6.1.2.1.25.2.3.1.5.1", kPmsGauge32, "262144"},
    {"1.3.6.1.2.1.4.20.1.1.192.168.0.10", kPmsIpAddress, "192.168.0.10"},
};

// Request id and community go into both PDUs; a difference in either would change the encoded
// bytes and stop the run at the constructor's comparison.
constexpr int32_t kRequestId = 0x1234567;
const char kCommunity[] = "public";

// The same message, held by both libraries.
class CodecFixture {
 public:
  // Both PDUs are built and each is encoded once before anything is timed. The two results must
  // match byte for byte, so that the ratios compare equal work and both decoders read the same
  // message. A failed encode comes back as an empty vector and is caught here too, and the process
  // aborts rather than report figures for differing messages.
  CodecFixture() {
    devlink_test::netsnmp_init_once();
    build_devlink();
    build_netsnmp();
    message_ = devlink_encode();
    if (message_.empty() || message_ != netsnmp_encode()) {
      std::fputs("snmp_codec_bench: devlink and net-snmp disagree on the message\n", stderr);
      std::abort();
    }
  }
  // Frees the PDU with its variables and the community block it was given in build_netsnmp.
  ~CodecFixture() { snmp_free_pdu(netsnmp_pdu_); }

  // Encodes the prepared PDU into a fresh buffer. The message is what lies between the cursor and
  // the end of the buffer; copying it into a vector is part of the timed work, as it is in
  // netsnmp_encode.
  std::vector<uint8_t> devlink_encode() {
    PacketBuffer buffer;
    if (get_component_registry().encode(pdu_.get(), target_.get(), &buffer, nullptr) != kOk) return {};
    return std::vector<uint8_t>(buffer.cursor(), buffer.cursor() + buffer.remaining());
  }

  // net-snmp writes the message backwards from the end of the block and counts its bytes in
  // offset, which therefore starts at 0 on each call. With a block of 4096 and an offset of 600
  // the message starts at byte 3496. The start is worked out after the call because snmp_build may
  // reallocate the block and change its size.
  std::vector<uint8_t> netsnmp_encode() {
    size_t offset = 0;
    if (snmp_build(&netsnmp_block_, &netsnmp_block_size_, &offset, &session_, netsnmp_pdu_) != 0) return {};
    const u_char* start = netsnmp_block_ + netsnmp_block_size_ - offset;
    return std::vector<uint8_t>(start, start + offset);
  }

  // Decodes a copy, so that message_ stays as it was encoded whatever a decoder does to its input.
  // The copy is timed on both sides alike. The buffer is attached as not owned because the bytes
  // belong to scratch_, which the next call uses again.
  bool devlink_decode() {
    std::memcpy(scratch_.data(), message_.data(), message_.size());
    PacketBuffer buffer;
    buffer.attach(scratch_.data(), message_.size(), PacketBuffer::kNotOwned);
    PmsPtr<IPmsSnmpPacket> packet(create_packet());
    return get_component_registry().decode_packet(&buffer, packet.get(), kSecurityCommunity) == kOk;
  }

  // Counterpart of devlink_decode with a session and a PDU made anew for each call. The PDU comes
  // zeroed from calloc because snmp_free_pdu follows its pointers and releases it with free, also
  // after a parse that stopped halfway.
  bool netsnmp_decode() {
    std::memcpy(scratch_.data(), message_.data(), message_.size());
    netsnmp_session session;
    snmp_sess_init(&session);
    auto* pdu = static_cast<netsnmp_pdu*>(calloc(1, sizeof(netsnmp_pdu)));
    const bool ok = snmp_parse(nullptr, &session, pdu, scratch_.data(), message_.size()) == 0;
    snmp_free_pdu(pdu);
    return ok;
  }

  size_t message_size() const { return message_.size(); }

 private:
  void build_devlink() {
    pdu_.reset(create_pdu());
    pdu_->set_type(kPduResponse);
    pdu_->set_request_id(kRequestId);
    // The varbinds are added in table order; build_netsnmp walks the same table, which keeps the
    // order equal in both messages.
    for (const Column& column : kRow) {
      pdu_->add_varbind(create_oid_from_text(column.name), create_value_from_text(column.text, column.kind));
    }
    // Kept as the concrete type until the community is set, then handed to target_, which holds it
    // through the general target interface.
    CPmsCommunityTarget* target = create_community_target();
    target->set_version(kSnmpVersion2c);
    target->set_max_message_size(1472);
    target->set_community(kCommunity);
    target_.reset(target);
  }

  // Builds the same response from the same table. Values pass through devlink's factory here as
  // well, so each text is parsed once in one way, and only the encoding is left to differ.
  void build_netsnmp() {
    snmp_sess_init(&session_);
    session_.version = SNMP_VERSION_2c;
    session_.community = reinterpret_cast<u_char*>(const_cast<char*>(kCommunity));
    session_.community_len = std::strlen(kCommunity);
    netsnmp_pdu_ = snmp_pdu_create(SNMP_MSG_RESPONSE);
    netsnmp_pdu_->version = SNMP_VERSION_2c;
    netsnmp_pdu_->reqid = kRequestId;
    // The PDU needs a heap copy of its own, since snmp_free_pdu frees it. The copy takes 7 bytes
    // with the closing null, while community_len is 6, the length that goes into the message.
    netsnmp_pdu_->community = static_cast<u_char*>(std::malloc(sizeof kCommunity));
    std::memcpy(netsnmp_pdu_->community, kCommunity, sizeof kCommunity);
    netsnmp_pdu_->community_len = std::strlen(kCommunity);
    for (const Column& column : kRow) {
      std::vector<oid> name = devlink_test::text_to_oid(column.name);
      PmsPtr<IPmsValue> value(create_value_from_text(column.text, column.kind));
      long number = 0;
      std::vector<oid> objid;
      // Points at number before the switch fills it in; the value is read only in
      // snmp_pdu_add_variable, which copies it. The kinds that are not plain numbers redirect data
      // and size instead.
      const void* data = &number;
      size_t size = sizeof number;
      switch (column.kind) {
        case kPmsInteger: number = value->get_int32(); break;
        case kPmsObjectId:
          objid = devlink_test::text_to_oid(column.text);
          // The size is in bytes, not in sub-identifiers: the 14 numbers of the table's object id
          // make 112 bytes where an oid takes 8.
          data = objid.data(), size = objid.size() * sizeof(oid);
          break;
        case kPmsOctetString:
        case kPmsIpAddress: data = value->get_bytes(&size); break;
        // Time ticks, counters and gauges are read unsigned: the counter 4000000000 is above the
        // signed 32-bit maximum of 2147483647.
        default: number = static_cast<long>(value->get_uint32()); break;
      }
      snmp_pdu_add_variable(netsnmp_pdu_, name.data(), name.size(), static_cast<u_char>(column.kind), data, size);
    }
    // A starting size only; the block comes from malloc so that snmp_build can enlarge it.
    netsnmp_block_size_ = 4096;
    netsnmp_block_ = static_cast<u_char*>(std::malloc(netsnmp_block_size_));
    // Both decoders copy the whole message in here without a length check, so this has to stay at
    // least as large as the message if the table grows.
    scratch_.resize(4096);
  }

  PmsPtr<IPmsPdu> pdu_;
  PmsPtr<IPmsSnmpTarget> target_;
  netsnmp_session session_{};
  netsnmp_pdu* netsnmp_pdu_ = nullptr;
  u_char* netsnmp_block_ = nullptr;
  size_t netsnmp_block_size_ = 0;
  // Set once in the constructor; the input of both decoders and the byte count of the throughput
  // figures.
  std::vector<uint8_t> message_;
  std::vector<uint8_t> scratch_;
};

// Built on the first call and shared by the codec benchmarks. They fetch it ahead of their timing
// loops, so the set-up is not measured.
CodecFixture& codec_fixture() {
  static CodecFixture instance;
  return instance;
}

void BM_SnmpEncode_Devlink(benchmark::State& state) {
  CodecFixture& f = codec_fixture();
  for (auto _ : state) benchmark::DoNotOptimize(f.devlink_encode());
  // Each iteration counts as one encoded message, so the rate is message bytes per second and
  // compares directly with the net-snmp run.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.message_size()));
}
BENCHMARK(BM_SnmpEncode_Devlink);

void BM_SnmpEncode_NetSnmp(benchmark::State& state) {
  CodecFixture& f = codec_fixture();
  for (auto _ : state) benchmark::DoNotOptimize(f.netsnmp_encode());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.message_size()));
}
BENCHMARK(BM_SnmpEncode_NetSnmp);

void BM_SnmpDecode_Devlink(benchmark::State& state) {
  CodecFixture& f = codec_fixture();
  for (auto _ : state) benchmark::DoNotOptimize(f.devlink_decode());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.message_size()));
}
BENCHMARK(BM_SnmpDecode_Devlink);

void BM_SnmpDecode_NetSnmp(benchmark::State& state) {
  CodecFixture& f = codec_fixture();
  for (auto _ : state) benchmark::DoNotOptimize(f.netsnmp_decode());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.message_size()));
}
BENCHMARK(BM_SnmpDecode_NetSnmp);

// The CPU time of the calling thread. On a loaded machine the thread is
// often descheduled, and wall time would charge those pauses to whichever
// side happened to be running.
std::chrono::nanoseconds thread_cpu_time() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Alternating batches of both, so both see the same machine state.
template <class Ours, class Theirs>
void run_ratio(benchmark::State& state, Ours ours, Theirs theirs) {
  // One iteration is 32 calls of each side with three clock reads, which keeps the cost of reading
  // the clock small beside the work. The time the benchmark prints per iteration thus covers 64
  // calls; the counter is the figure to read.
  constexpr int kBatch = 32;
  std::chrono::nanoseconds devlink_time{}, netsnmp_time{};
  for (auto _ : state) {
    const auto start = thread_cpu_time();
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(ours());
    const auto middle = thread_cpu_time();
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(theirs());
    netsnmp_time += thread_cpu_time() - middle;
    devlink_time += middle - start;
  }
  // Divides the sums over all iterations, not an average of ratios: 64 ms against 80 ms gives 0.8.
  state.counters["devlink/netsnmp"] =
      static_cast<double>(devlink_time.count()) / static_cast<double>(netsnmp_time.count());
}

void BM_SnmpEncode_Ratio(benchmark::State& state) {
  CodecFixture& f = codec_fixture();
  run_ratio(
      state, [&] { return f.devlink_encode(); }, [&] { return f.netsnmp_encode(); });
}
BENCHMARK(BM_SnmpEncode_Ratio);

void BM_SnmpDecode_Ratio(benchmark::State& state) {
  CodecFixture& f = codec_fixture();
  run_ratio(
      state, [&] { return f.devlink_decode(); }, [&] { return f.netsnmp_decode(); });
}
BENCHMARK(BM_SnmpDecode_Ratio);

}  // namespace
