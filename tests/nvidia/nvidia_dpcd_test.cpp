// ReadDPCD_NV and WriteDPCD_NV: one native AUX request each, its reply judged.
#include <gmock/gmock.h>

#include <cstdio>
#include <cstring>

#include "nvidia_fixture.h"

extern "C" int32_t SelectPort(uint32_t portIndex);

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

// Reads the simulated panel's DPCD straight from the simulator, without the driver, so the result
// can be compared with what the back-end produced.
std::vector<uint8_t> Dpcd(uint32_t address, uint32_t length) {
  std::vector<uint8_t> bytes(length);
  SimPanel_DpcdRead(address, length, bytes.data());
  return bytes;
}

TEST_F(NvidiaTest, ReadDpcdSendsOneNativeReadAndFillsTheBuffer) {
  Open();
  uint8_t buffer[16] = {};
  EXPECT_EQ(ReadDPCD_NV(0x00000, 16, buffer), 1);
  EXPECT_THAT(buffer, ElementsAreArray(Dpcd(0, 16)));
  const std::vector<SentRequest> sent = SentAuxRequests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].display, SimNv_DisplayHandle(0));
  EXPECT_EQ(sent[0].size, 104u);
  // For a 16-byte read, the first four words hold the version, output id 0x100, operation 1 and
  // the address. The data field is zero, and the count word at byte 32 holds 16 - 1 = 15. The rest
  // of the 104 bytes stays zero.
  std::vector<uint8_t> expected(104, 0);
  const uint32_t header[] = {0x10028, 0x100, 1, 0x00000};
  memcpy(expected.data(), header, sizeof header);
  expected[32] = 15;
  EXPECT_THAT(sent[0].raw, ElementsAreArray(expected));
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(NvidiaTest, WriteDpcdSendsOneNativeWriteWithTheBytes) {
  Open();
  const uint8_t bytes[4] = {0x0A, 0x84, 0x00, 0x21};
  EXPECT_EQ(WriteDPCD_NV(0x00100, 4, bytes), 1);
  EXPECT_THAT(Dpcd(0x100, 4), ElementsAreArray(bytes));
  const std::vector<SentRequest> sent = SentAuxRequests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].version(), 0x10028u);
  EXPECT_EQ(sent[0].outputId(), 0x100u);
  EXPECT_EQ(sent[0].operation(), 0u);
  EXPECT_EQ(sent[0].address(), 0x100u);
  // Count is the length less one, so 4 bytes give 3, and the data field is padded with zeros to
  // 16.
  EXPECT_EQ(sent[0].count(), 3u);
  EXPECT_THAT(sent[0].data(), ElementsAre(0x0A, 0x84, 0x00, 0x21, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
}

TEST_F(NvidiaTest, MoreThanSixteenBytesAreRefusedWithoutARequest) {
  Open();
  uint8_t buffer[17] = {};
  // Both calls return 0xFF after an error box, before any request is sent.
  EXPECT_EQ(ReadDPCD_NV(0, 17, buffer), 0xFF);
  EXPECT_EQ(WriteDPCD_NV(0, 17, buffer), 0xFF);
  EXPECT_THAT(SentAuxRequests(), IsEmpty());
  ASSERT_EQ(host.boxes.size(), 2u);
  for (const RecordedBox& box : host.boxes) {
    EXPECT_EQ(box.text, "The max data length is 16!");
    EXPECT_EQ(box.caption, "Tarnlink");
    EXPECT_EQ(box.style, static_cast<UINT>(MB_ICONERROR));
  }
}

TEST_F(NvidiaTest, RequestsCarryTheOutputIdThatSelectPortLeft) {
  Open();
  SelectPort(3);
  uint8_t buffer[1];
  EXPECT_EQ(ReadDPCD_NV(0, 1, buffer), 1);
  // SelectPort(3) leaves output id 0 in place of the 0x100 that Open set, and the read carries
  // that 0.
  EXPECT_EQ(SentAuxRequests().at(0).outputId(), 0u);
}

// status is what the AUX call returns, and reply is the reply code the simulator leaves in the
// request.
struct ReplyCase {
  const char* name;
  int32_t status;
  uint32_t reply;
  const char* text;  // after "ReadDPCD " or "WriteDPCD "
};
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

// When the call fails, only a time-out reply gets its own text; any other reply shows the driver's
// error text with the display id in hex. When the call succeeds, not-found and defer have their
// own texts, and every other reply, a time-out included, prints only its low byte, so 0x1A3 gives
// a3.
const ReplyCase kReplyCases[] = {
    {"TimedOut", kSimNvError, kSimNvReplyTimeout, "Operation timed out"},
    {"CallFailed", kSimNvError, kSimNvReplyAck,
     "NvAPI_Disp_DpAuxChannelControl(displayId: 100) read failed: Generic error\n"},
    {"CallFailedWithAnotherReply", kSimNvInvalidArgument, 7,
     "NvAPI_Disp_DpAuxChannelControl(displayId: 100) read failed: Invalid argument\n"},
    {"DataNotFound", kSimNvOk, kSimNvReplyNotFound, "Requested data not found"},
    {"Defer", kSimNvOk, kSimNvReplyDefer, "Defer received"},
    {"OtherReply", kSimNvOk, 0x1A3, "unknow error : a3\n"},
    {"TimeOutReplyWithoutAFailedCall", kSimNvOk, kSimNvReplyTimeout, "unknow error : ff\n"},
};

class DpcdReply : public NvidiaTest, public testing::WithParamInterface<ReplyCase> {};

TEST_P(DpcdReply, ShowsItsBoxAndReturnsZero) {
  Open();
  uint8_t buffer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  // The failure is armed at index 0 again before the write, so each call meets one failed reply.
  // The read leaves the buffer as it was.
  SimNv_FailAuxRequest(0, GetParam().status, GetParam().reply);
  EXPECT_EQ(ReadDPCD_NV(0, 4, buffer), 0);
  EXPECT_THAT(buffer, ElementsAre(0xEE, 0xEE, 0xEE, 0xEE));
  SimNv_FailAuxRequest(0, GetParam().status, GetParam().reply);
  EXPECT_EQ(WriteDPCD_NV(0x100, 4, buffer), 0);
  EXPECT_THAT(host.BoxTexts(), ElementsAre(std::string("ReadDPCD ") + GetParam().text,
                                           std::string("WriteDPCD ") + GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Replies, DpcdReply, testing::ValuesIn(kReplyCases),
                         [](const testing::TestParamInfo<ReplyCase>& info) { return info.param.name; });

TEST_F(NvidiaTest, FailureTextIsEmptyWhenTheDriverHasNone) {
  // With no driver text, the message ends with nothing after the colon.
  SimNv_SetErrorText(kSimNvError, nullptr);
  Open();
  uint8_t buffer[1];
  SimNv_FailAuxRequest(0, kSimNvError, 0);
  EXPECT_EQ(ReadDPCD_NV(0, 1, buffer), 0);
  EXPECT_THAT(host.BoxTexts(), ElementsAre("ReadDPCD NvAPI_Disp_DpAuxChannelControl(displayId: 100) read failed: \n"));
}

TEST_F(NvidiaTest, LongFailureTextIsCutToTheBox) {
  const std::string driverText(63, 'x');
  SimNv_SetErrorText(kSimNvError, driverText.c_str());
  // Display id 0x80000000 prints as 80000000 in the message.
  SimNv_SetDisplay(0, 0x80000000u, 1);
  Open();
  uint8_t buffer[1];
  SimNv_FailAuxRequest(0, kSimNvError, 0);
  EXPECT_EQ(WriteDPCD_NV(0, 1, buffer), 0);
  const std::string full =
      "WriteDPCD NvAPI_Disp_DpAuxChannelControl(displayId: 80000000) read failed: " + driverText + "\n";
  // The full text is 75 characters of prefix, 63 of driver text and a newline, 139 in all. Only
  // the first 99 reach the box, so it keeps 24 of the x's and loses the newline.
  EXPECT_THAT(host.BoxTexts(), ElementsAre(full.substr(0, 99)));
}

TEST_F(NvidiaTest, ZeroLengthSendsTheCountAsAllOnesAndSucceedsOnlyIfTheDriverAgrees) {
  Open();
  uint8_t buffer[1] = {0xEE};
  // A zero length goes out as count 0 - 1, which wraps to 0xFFFFFFFF. In the default simulator
  // both calls return 0 with a box each, and the buffer keeps its byte.
  EXPECT_EQ(ReadDPCD_NV(0, 0, buffer), 0);
  EXPECT_EQ(WriteDPCD_NV(0, 0, nullptr), 0);
  EXPECT_EQ(buffer[0], 0xEE);
  const std::vector<SentRequest> sent = SentAuxRequests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].count(), 0xFFFFFFFFu);
  EXPECT_EQ(sent[1].count(), 0xFFFFFFFFu);
  EXPECT_EQ(host.boxes.size(), 2u);
}

// mode says how the simulator writes the count field back: a fixed value, the value as it was
// sent, or the number of bytes it moved.
struct CountCase {
  const char* name;
  int32_t mode;
  uint32_t value;
  uint8_t result;
  size_t filled;  // bytes of a 4-byte read that the call fills
};
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

// Reading 4 bytes sends count 3. A nonzero count returns 1 and copies that many bytes, capped at
// the 4 asked, so 200 copies 4; left as sent, count 3 copies one byte short. A count of 0 copies
// nothing and returns the panel's first byte, 0x5A.
const CountCase kCountCases[] = {
    {"ThreeFillsThree", kSimNvCountFixed, 3, 1, 3},
    {"FourFillsFour", kSimNvCountFixed, 4, 1, 4},
    {"LargerFillsNoMoreThanAsked", kSimNvCountFixed, 200, 1, 4},
    {"ZeroFillsNothingAndReturnsTheFirstByte", kSimNvCountFixed, 0, 0x5A, 0},
    {"LeftAsSentFillsOneLess", kSimNvCountAsSent, 0, 1, 3},
    {"BytesMovedFillsAll", kSimNvCountBytesMoved, 0, 1, 4},
};

class DpcdReadCount : public NvidiaTest, public testing::WithParamInterface<CountCase> {};

TEST_P(DpcdReadCount, DecidesTheResultAndTheBytesCopied) {
  // Only the first 8 panel bytes are nonzero, and the 8-byte buffer starts as 0xEE, so any byte
  // past the 4 asked shows it was left untouched.
  const uint8_t panel[16] = {0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x60, 0x61};
  SimPanel_DpcdWrite(0x200, 16, panel);
  SimNv_SetCountReply(GetParam().mode, GetParam().value);
  Open();
  uint8_t buffer[8];
  memset(buffer, 0xEE, sizeof buffer);
  EXPECT_EQ(ReadDPCD_NV(0x200, 4, buffer), GetParam().result);
  for (size_t i = 0; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], i < GetParam().filled ? panel[i] : 0xEE) << i;
  EXPECT_TRUE(host.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Counts, DpcdReadCount, testing::ValuesIn(kCountCases),
                         [](const testing::TestParamInfo<CountCase>& info) { return info.param.name; });

TEST_F(NvidiaTest, WriteDpcdSucceedsOnlyWhenTheCountComesBackNonZero) {
  const uint8_t byte = 0x01;
  SimNv_SetCountReply(kSimNvCountAsSent, 0);
  Open();
  // A 1-byte write sends count 0. Left as sent, it comes back 0, and the call returns 0 without a
  // box.
  EXPECT_EQ(WriteDPCD_NV(0x600, 1, &byte), 0);
  SimNv_SetCountReply(kSimNvCountFixed, 7);
  EXPECT_EQ(WriteDPCD_NV(0x600, 1, &byte), 1);
  SimNv_SetCountReply(kSimNvCountBytesMoved, 0);
  EXPECT_EQ(WriteDPCD_NV(0x600, 1, &byte), 1);
  EXPECT_EQ(Dpcd(0x600, 1)[0], 0x01);
  EXPECT_TRUE(host.boxes.empty());
}

}  // namespace
