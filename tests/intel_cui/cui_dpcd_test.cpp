// DPCD reads and writes on the CUI object.
#include "cui_fixture.h"

namespace {

// Cases print by their name, which keeps the listed case names readable.
template <typename Case, typename = decltype(Case::name)>
std::ostream& operator<<(std::ostream& os, const Case& c) {
  return os << c.name;
}

// Every test here first opens the eDP display, so each request carries the display uid 0x1001.
class CuiDpcd : public CuiTest {
 protected:
  void SetUp() override {
    CuiTest::SetUp();
    OpenEdp();
  }
};

// A 5-byte write becomes one CuiSetData record with operation 8 and count 5. Its data area is the
// payload padded with zeros to kCuiAuxDataSize. The panel then reads back the same bytes.
TEST_F(CuiDpcd, WriteSendsOneNativeRecordAndReachesThePanel) {
  const uint8_t data[5] = {0x11, 0x22, 0x33, 0x44, 0x55};
  EXPECT_EQ(WriteDPCD_INTEL(0x00600, 5, data), 1);
  const auto requests = AuxRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "CuiSetData");
  const CuiAuxRecord& record = requests[0].record;
  EXPECT_EQ(record.displayUid, 0x1001u);
  EXPECT_EQ(record.operation, 8u);
  EXPECT_EQ(record.count, 5u);
  EXPECT_EQ(record.address, 0x00600u);
  std::vector<uint8_t> expected(data, data + 5);
  expected.resize(kCuiAuxDataSize, 0);
  EXPECT_EQ(DataOf(record, kCuiAuxDataSize), expected);
  uint8_t panel[5] = {};
  SimPanel_DpcdRead(0x00600, 5, panel);
  EXPECT_EQ(std::vector<uint8_t>(panel, panel + 5), std::vector<uint8_t>(data, data + 5));
  EXPECT_TRUE(host.boxes.empty());
}

// A read becomes one CuiGetData record with operation 9, and its data area is sent all zero. The
// reply fills the whole 16-byte buffer from the panel.
TEST_F(CuiDpcd, ReadSendsOneNativeRecordAndFillsTheBuffer) {
  uint8_t buffer[16];
  memset(buffer, 0xEE, sizeof buffer);
  EXPECT_EQ(ReadDPCD_INTEL(0x00000, 16, buffer), 1);
  const auto requests = AuxRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "CuiGetData");
  EXPECT_EQ(requests[0].record.operation, 9u);
  EXPECT_EQ(requests[0].record.count, 16u);
  EXPECT_EQ(requests[0].record.displayUid, 0x1001u);
  EXPECT_EQ(DataOf(requests[0].record, kCuiAuxDataSize), std::vector<uint8_t>(kCuiAuxDataSize, 0));
  uint8_t panel[16];
  SimPanel_DpcdRead(0, 16, panel);
  EXPECT_EQ(memcmp(buffer, panel, 16), 0);
  EXPECT_EQ(buffer[0], 0x14);
}

// The address is sent unmasked. The panel's reply produces the "Invalid AUX address" box and a
// result of 0xFF.
TEST_F(CuiDpcd, TheAddressTravelsWithAllItsBits) {
  uint8_t buffer[2] = {};
  EXPECT_EQ(ReadDPCD_INTEL(0xF0012345, 2, buffer), 0xFF);
  ASSERT_EQ(AuxRequests().size(), 1u);
  EXPECT_EQ(AuxRequests()[0].record.address, 0xF0012345u);
  EXPECT_EQ(host.BoxTexts(), std::vector<std::string>{"Invalid AUX address"});
}

// The length is unsigned and checked before any request goes out. Each of the three lengths fails
// for both the write and the read, so 3 × 2 gives six boxes and no AUX request.
TEST_F(CuiDpcd, MoreThanSixteenBytesAreRefusedWithABox) {
  uint8_t buffer[32] = {};
  for (uint32_t length : {17u, 0x80000000u, 0xFFFFFFFFu}) {
    EXPECT_EQ(WriteDPCD_INTEL(0, length, buffer), 0xFF);
    EXPECT_EQ(ReadDPCD_INTEL(0, length, buffer), 0xFF);
  }
  EXPECT_TRUE(AuxRequests().empty());
  EXPECT_EQ(host.BoxTexts(), std::vector<std::string>(6, "The max data length is 16!"));
  EXPECT_EQ(host.boxes[0].caption, "Tarnlink");
  EXPECT_EQ(host.boxes[0].style, static_cast<UINT>(MB_ICONERROR));
}

// Length 0 still sends a request, with count 0. The caller's buffer is left as it was.
TEST_F(CuiDpcd, LengthZeroSendsAnEmptyRequest) {
  uint8_t buffer[4] = {9, 9, 9, 9};
  EXPECT_EQ(WriteDPCD_INTEL(0x100, 0, buffer), 1);
  EXPECT_EQ(ReadDPCD_INTEL(0x100, 0, buffer), 1);
  const auto requests = AuxRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].record.count, 0u);
  EXPECT_EQ(requests[1].record.count, 0u);
  EXPECT_EQ(DataOf(requests[0].record, 4), std::vector<uint8_t>(4, 0));
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 4), std::vector<uint8_t>(4, 9));
}

struct DpcdFailure {
  const char* name;
  bool read;
  int32_t result;
  uint32_t status;
  const char* box;
};

class CuiDpcdFailure : public CuiDpcd, public testing::WithParamInterface<DpcdFailure> {};

// One failing call returns 0xFF, shows exactly one box, and leaves the buffer's 7s in place.
TEST_P(CuiDpcdFailure, ShowsTheStatusTextAndLeavesTheBuffer) {
  const DpcdFailure& c = GetParam();
  SimCui_FailData(c.read ? "CuiGetData" : "CuiSetData", 0, 1, c.result, c.status);
  uint8_t buffer[4] = {7, 7, 7, 7};
  const uint8_t result = c.read ? ReadDPCD_INTEL(0, 4, buffer) : WriteDPCD_INTEL(0, 4, buffer);
  EXPECT_EQ(result, 0xFF);
  EXPECT_EQ(host.BoxTexts(), std::vector<std::string>{c.box});
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 4), std::vector<uint8_t>(4, 7));
}

// Statuses 67 to 71 map to their own texts whatever the result, so E_FAIL with 70 still shows "AUX
// defer". Any other status is printed in hex. Write texts have a space after the comma; read texts
// have none and end with a newline.
INSTANTIATE_TEST_SUITE_P(
    Statuses, CuiDpcdFailure,
    testing::Values(DpcdFailure{"WriteDevice", false, S_OK, 67, "Invalid AUX device"},
                    DpcdFailure{"WriteAddress", false, S_OK, 68, "Invalid AUX address"},
                    DpcdFailure{"WriteSize", false, S_OK, 69, "Invalid AUX data size"},
                    DpcdFailure{"WriteDefer", false, S_OK, 70, "AUX defer"},
                    DpcdFailure{"WriteTimeout", false, S_OK, 71, "AUX timeout"},
                    DpcdFailure{"WriteOther", false, S_OK, 5, "Write FAILED, Error code: 0x5"},
                    DpcdFailure{"WriteNegativeResult", false, E_FAIL, 0, "Write FAILED, Error code: 0x0"},
                    DpcdFailure{"WriteNegativeResultWithText", false, E_FAIL, 70, "AUX defer"},
                    DpcdFailure{"ReadDefer", true, S_OK, 70, "AUX defer"},
                    DpcdFailure{"ReadOther", true, S_OK, 0x2A, "Read FAILED,Error code: 0x2a\n"},
                    DpcdFailure{"ReadNegativeResult", true, E_FAIL, 0, "Read FAILED,Error code: 0x0\n"},
                    DpcdFailure{"ReadLargeStatus", true, S_OK, 0xDEADBEEF, "Read FAILED,Error code: 0xdeadbeef\n"}),
    [](const testing::TestParamInfo<DpcdFailure>& info) { return std::string(info.param.name); });

// S_FALSE is not negative and the status is 0, so the write counts as done and shows no box.
TEST_F(CuiDpcd, APositiveResultWithStatusZeroIsDone) {
  SimCui_FailData("CuiSetData", 0, 1, S_FALSE, 0);
  const uint8_t data[1] = {1};
  EXPECT_EQ(WriteDPCD_INTEL(0x100, 1, data), 1);
  EXPECT_TRUE(host.boxes.empty());
}

// A value of -1 in operation or returnedCount leaves that field of the reply as the request asked.
struct DpcdReply {
  const char* name;
  int64_t operation, returnedCount;
  uint8_t result;
  size_t filled;  // leading buffer bytes taken from the panel; the rest keep 0xEE
};

class CuiDpcdReply : public CuiDpcd, public testing::WithParamInterface<DpcdReply> {};

// The copy length is the smaller of the returned count and the 4 bytes asked for: 2 gives 2, 200
// gives 4, and 0 gives 0. A reply whose operation is not the read's 9 (8 or 0 here) gives 0xFF,
// copies nothing, and shows no box.
TEST_P(CuiDpcdReply, CopiesNoMoreThanTheReplyAndTheRequestAllow) {
  SimCui_SetAuxReply(1, GetParam().operation, GetParam().returnedCount);
  uint8_t buffer[8];
  memset(buffer, 0xEE, sizeof buffer);
  EXPECT_EQ(ReadDPCD_INTEL(0x000, 4, buffer), GetParam().result);
  uint8_t panel[8];
  SimPanel_DpcdRead(0, 8, panel);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(buffer[i], i < GetParam().filled ? panel[i] : 0xEE) << i;
  EXPECT_TRUE(host.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Replies, CuiDpcdReply,
                         testing::Values(DpcdReply{"AsAsked", -1, -1, 1, 4},
                                         DpcdReply{"Fewer", -1, 2, 1, 2},
                                         DpcdReply{"None", -1, 0, 1, 0},
                                         DpcdReply{"MoreThanAsked", -1, 200, 1, 4},
                                         DpcdReply{"OperationChanged", 8, -1, 0xFF, 0},
                                         DpcdReply{"OperationZero", 0, -1, 0xFF, 0}),
                         [](const testing::TestParamInfo<DpcdReply>& info) { return std::string(info.param.name); });

}  // namespace
