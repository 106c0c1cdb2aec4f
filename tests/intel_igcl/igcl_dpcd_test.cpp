// DPCD transfers over the control library: the request record, the lengths, the
// failure box and line.
#include <gmock/gmock.h>

#include "igcl_fixture.h"

using testing::ElementsAre;

namespace {

// The native request record is 176 bytes, stored in host order. It holds the size at 0, the
// operation at 8, flags 1 at 12, the address at 16, the length at 36 and the data from 40.
std::vector<uint8_t> ExpectedRecord(uint32_t operation, uint32_t address, uint32_t length,
                                    const std::vector<uint8_t>& data) {
  std::vector<uint8_t> record(176, 0);
  auto put = [&](size_t offset, uint32_t value) { memcpy(&record[offset], &value, 4); };
  put(0, 176);
  put(8, operation);
  put(12, 1);
  put(16, address);
  put(36, length);
  std::copy(data.begin(), data.end(), record.begin() + 40);
  return record;
}

// A native write uses operation 2. The three bytes reach the panel's DPCD at 0x600, and the only
// output is the pass line, with no box and no pause.
TEST_F(IgclTest, WriteSendsOneNativeRequestAndReportsItsSuccess) {
  ChooseEdp();
  const uint8_t data[3] = {0x11, 0x22, 0x33};
  EXPECT_EQ(WriteDPCD(0x600, 3, data), 1);
  ASSERT_EQ(AuxRequests().size(), 1u);
  EXPECT_EQ(AuxRequests()[0].record, ExpectedRecord(2, 0x600, 3, {0x11, 0x22, 0x33}));
  uint8_t stored[3];
  SimPanel_DpcdRead(0x600, 3, stored);
  EXPECT_THAT(stored, ElementsAre(0x11, 0x22, 0x33));
  EXPECT_EQ(host.output, "AUX Write call passed\n");
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_TRUE(host.sleeps.empty());
}

// A native read uses operation 1 and sends no data. The reply matches the panel's DPCD, whose
// first byte is 0x14.
TEST_F(IgclTest, ReadSendsOneNativeRequestAndCopiesTheReply) {
  ChooseEdp();
  uint8_t buffer[16];
  EXPECT_EQ(ReadDPCD(0, 16, buffer), 1);
  ASSERT_EQ(AuxRequests().size(), 1u);
  EXPECT_EQ(AuxRequests()[0].record, ExpectedRecord(1, 0, 16, {}));
  uint8_t expected[16];
  SimPanel_DpcdRead(0, 16, expected);
  EXPECT_EQ(memcmp(buffer, expected, 16), 0);
  EXPECT_EQ(buffer[0], 0x14);
  EXPECT_EQ(host.output, "");
}

struct LengthCase {
  uint32_t length;
  uint8_t result;
  bool sent;
  friend void PrintTo(const LengthCase& c, std::ostream* os) { *os << "length " << c.length; }
};

class IgclDpcdLength : public IgclTest, public testing::WithParamInterface<LengthCase> {};

// The data field holds 132 bytes: up to there the length goes out untested, beyond
// it nothing is sent.
TEST_P(IgclDpcdLength, GoesOutUntestedUpToTheDataField) {
  ChooseEdp();
  const LengthCase c = GetParam();
  std::vector<uint8_t> buffer(200, 0xA5);
  // Reads and writes of the same length give the same result. Lengths up to 132, including 17, are
  // sent. Lengths 133 and 0xFFFFFFFF return 0xFF and send nothing.
  EXPECT_EQ(ReadDPCD(0x100, c.length, buffer.data()), c.result);
  EXPECT_EQ(WriteDPCD(0x100, c.length, buffer.data()), c.result);
  const std::vector<AuxRequest> requests = AuxRequests();
  ASSERT_EQ(requests.size(), c.sent ? 2u : 0u);
  for (const AuxRequest& request : requests) EXPECT_EQ(request.dataSize, c.length);
  // A read never fills beyond its length.
  const size_t filled = std::min<size_t>(c.length, buffer.size());
  EXPECT_EQ(static_cast<size_t>(std::count(buffer.begin() + static_cast<long>(filled), buffer.end(), 0xA5)),
            buffer.size() - filled);
  EXPECT_TRUE(host.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Lengths, IgclDpcdLength,
                         testing::Values(LengthCase{0, 1, true}, LengthCase{1, 1, true}, LengthCase{17, 1, true},
                                         LengthCase{132, 1, true}, LengthCase{133, 0xFF, false},
                                         LengthCase{0xFFFFFFFF, 0xFF, false}));

struct DpcdFailure {
  bool write;
  uint32_t code;
  const char* box;
  const char* line;
  friend void PrintTo(const DpcdFailure& f, std::ostream* os) { *os << f.box; }
};

class IgclDpcdFailure : public IgclTest, public testing::WithParamInterface<DpcdFailure> {};

// One failing ctlAUXAccess makes the call return 0xFF. It shows one error box captioned Tarnlink,
// then writes the line, and leaves the buffer untouched. The box prints the code in lower-case
// hex, padded to four digits for reads (0xAB becomes 00ab, 0x1234 stays 1234). The line prints it
// in upper case without padding.
TEST_P(IgclDpcdFailure, ShowsTheBoxThenWritesTheLine) {
  ChooseEdp();
  const DpcdFailure f = GetParam();
  SimFail_Set("ctlAUXAccess", 1, f.code);
  uint8_t buffer[4] = {0xA5, 0xA5, 0xA5, 0xA5};
  EXPECT_EQ(f.write ? WriteDPCD(0, 4, buffer) : ReadDPCD(0, 4, buffer), 0xFF);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, f.box);
  EXPECT_EQ(host.boxes[0].caption, "Tarnlink");
  EXPECT_EQ(host.boxes[0].style, static_cast<UINT>(MB_ICONERROR));
  EXPECT_EQ(host.output, f.line);
  EXPECT_THAT(buffer, ElementsAre(0xA5, 0xA5, 0xA5, 0xA5));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, IgclDpcdFailure,
    testing::Values(
        DpcdFailure{true, 0x1234, "DPCD write error code: 1234",
                    "ctlAUXAccess for Native Aux DPCD WRITE returned failure code: 0x1234\n"},
        DpcdFailure{true, 0x4000000A, "DPCD write error code: 4000000a",
                    "ctlAUXAccess for Native Aux DPCD WRITE returned failure code: 0x4000000A\n"},
        DpcdFailure{false, 0xAB, "DPCD read error code: 00ab",
                    "ctlAUXAccess for Native Aux DPCD Read returned failure code: 0xAB\n"}));

TEST_F(IgclTest, ReadOutsideThePanelsAddressSpaceFails) {
  ChooseEdp();
  uint8_t buffer[4];
  // Four bytes starting two before the end of the simulated DPCD run past it. The simulator then
  // refuses the read with 0x40000050.
  EXPECT_EQ(ReadDPCD(kSimDpcdSize - 2, 4, buffer), 0xFF);
  EXPECT_THAT(host.BoxTexts(), ElementsAre("DPCD read error code: 40000050"));
}

TEST_F(IgclTest, WithoutALiveIntelInterfaceNothingIsSent) {
  ChooseEdp();
  // With no live interface, the card-table entries and igcl::ReadDPCD called directly all return
  // 0xFF and log nothing.
  Intel_Mode = kIntelModeNone;
  uint8_t buffer[4] = {0xA5, 0xA5, 0xA5, 0xA5};
  EXPECT_EQ(ReadDPCD(0, 4, buffer), 0xFF);
  EXPECT_EQ(WriteDPCD(0, 4, buffer), 0xFF);
  EXPECT_EQ(igcl::ReadDPCD(0, 4, buffer), 0xFF);
  EXPECT_EQ(SimLog_Count(), 0);
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(host.output, "");
  EXPECT_EQ(buffer[0], 0xA5);
}

}  // namespace

namespace {

// A library that claims to return more than was asked for never fills more than
// the request, on any read.
TEST_F(IgclTest, ARepliesLongerThanTheRequestCopyOnlyTheRequest) {
  // After ReadDPCD of 4, only bytes 0 to 3 change, and byte 3 comes from the panel. IICRead of 20
  // fills one chunk of 16 and leaves 48 bytes. The word read of 5 and the single read leave no
  // 0xEE byte anywhere in the buffer.
  ChooseEdp();
  SimIgcl_SetReplyOverrun(1);
  std::vector<uint8_t> buffer(64, 0xA5);
  EXPECT_EQ(ReadDPCD(0, 4, buffer.data()), 1);
  EXPECT_EQ(buffer[3], 0x81);
  EXPECT_EQ(std::count(buffer.begin() + 4, buffer.end(), 0xA5), 60);

  EXPECT_EQ(IICRead(0x50, 0, 20, buffer.data()), 1);
  EXPECT_EQ(std::count(buffer.begin() + 16, buffer.end(), 0xA5), 48);
  EXPECT_EQ(IICReadWord(0x3C, 0, 5, buffer.data()), 1);
  EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0xEE), 0);
  std::fill(buffer.begin(), buffer.end(), 0xA5);
  EXPECT_EQ(IICRead_S(0x50, buffer.data()), 1);
  EXPECT_EQ(std::count(buffer.begin() + 1, buffer.end(), 0xA5), 63);
  EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0xEE), 0);
}

}  // namespace
