// The eight NVIDIA I2C entries: the requests of every chunk, the replies, the pauses
// and the count field the driver writes back.
#include <gmock/gmock.h>

#include <cstring>
#include <functional>

#include "nvidia_fixture.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

constexpr uint8_t kEeprom = kSimEepromAddress;  // 8-bit offsets
constexpr uint8_t kTcon = kSimTconAddress;      // 16-bit offsets
constexpr uint8_t kFlash = kSimFlashAddress;    // 24-bit offsets

// Source bytes 1, 2, 3, ... so that every request shows which bytes it carries.
struct Source {
  uint8_t bytes[64];
  Source() {
    for (int i = 0; i < 64; ++i) bytes[i] = static_cast<uint8_t>(i + 1);
  }
};
// Every case shares this source, and cases name its bytes by index from 0, so index 15 holds the
// value 16.
const Source kSource;

struct Expected {
  uint32_t operation;
  uint32_t count;
  std::vector<uint8_t> lead;  // the first data bytes; a read request's field is all zero
};

// A write: offset bytes, then `length` source bytes from `from`.
Expected Write(std::vector<uint8_t> offset, int from, int length) {
  // Count is offset bytes plus data bytes less one, so Write({0x40}, 0, 12) gives 1 + 12 - 1 = 12.
  // The data field starts with the offset bytes.
  const uint32_t count = static_cast<uint32_t>(offset.size() + length) - 1;
  offset.insert(offset.end(), kSource.bytes + from, kSource.bytes + from + length);
  return {2, count, offset};
}
// Setting the offset is operation 5 carrying only the offset bytes, so a two-byte offset has count
// 1.
Expected Offset(std::vector<uint8_t> offset) { return {5, static_cast<uint32_t>(offset.size()) - 1, offset}; }
// Reads carry 16 zero bytes in the data field, and count is the number of bytes to read less one.
Expected Read(uint32_t operation, uint32_t count) { return {operation, count, std::vector<uint8_t>(16, 0)}; }

// call runs one entry against a 64-byte target. device is the address every request must carry,
// and pauses counts the entry's 20 ms sleeps.
struct RequestCase {
  const char* name;
  std::function<int32_t(uint8_t* target)> call;
  uint32_t device;
  std::vector<Expected> requests;
  size_t pauses;
};
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

// Offsets advance by the bytes already sent and keep only their low 8, 16 or 24 bits: 0xF8 + 15
// goes out as 0x07, 0x01FF + 1 as 02 00, 0xFFFF + 1 as 00 00, and 0xABFFFFF8 as FF FF F8. The
// byte-offset write sends a length under 16 in one request but each 16-byte chunk as 15 bytes and
// then 1, and of 40 bytes only the two whole chunks go. Word and int writes send halves. Writes
// make one pause per request.
const RequestCase kRequestCases[] = {
    {"WriteTwelveBytes", [](uint8_t*) { return IICWrite_NV(kEeprom, 0x40, 12, kSource.bytes); }, kEeprom,
     {Write({0x40}, 0, 12)}, 1},
    {"WriteSixteenBytesGoesInTwoPieces", [](uint8_t*) { return IICWrite_NV(kEeprom, 0xF8, 16, kSource.bytes); },
     kEeprom, {Write({0xF8}, 0, 15), Write({0x07}, 15, 1)}, 2},
    {"WriteFortyBytesSendsTwoChunksAndWraps",
     [](uint8_t*) { return IICWrite_NV(kEeprom, 0xF0, 40, kSource.bytes); }, kEeprom,
     {Write({0xF0}, 0, 15), Write({0xFF}, 15, 1), Write({0x00}, 16, 15), Write({0x0F}, 31, 1)}, 4},
    {"WriteSendsOnlyTheLowOffsetByte", [](uint8_t*) { return IICWrite_NV(kEeprom, 0x1FF0, 4, kSource.bytes); },
     kEeprom, {Write({0xF0}, 0, 4)}, 1},
    {"WriteOfZeroBytes", [](uint8_t*) { return IICWrite_NV(kEeprom, 0, 0, kSource.bytes); }, kEeprom, {}, 0},
    {"WriteOfNegativeLength", [](uint8_t*) { return IICWrite_NV(kEeprom, 0, -3, kSource.bytes); }, kEeprom, {}, 0},
    {"WriteWordOfTwentyBytes", [](uint8_t*) { return IICWriteWord_NV(kTcon, 0x0100, 20, kSource.bytes); }, kTcon,
     {Write({0x01, 0x00}, 0, 8), Write({0x01, 0x08}, 8, 8)}, 2},
    {"WriteWordCarriesIntoTheHighByte",
     [](uint8_t*) { return IICWriteWord_NV(kTcon, 0x01FF, 2, kSource.bytes); }, kTcon,
     {Write({0x01, 0xFF}, 0, 1), Write({0x02, 0x00}, 1, 1)}, 2},
    {"WriteWordDropsBitSixteen", [](uint8_t*) { return IICWriteWord_NV(kTcon, 0xFFFF, 2, kSource.bytes); },
     kTcon, {Write({0xFF, 0xFF}, 0, 1), Write({0x00, 0x00}, 1, 1)}, 2},
    {"WriteWordOfZeroBytes", [](uint8_t*) { return IICWriteWord_NV(kTcon, 0, 0, kSource.bytes); }, kTcon, {}, 0},
    {"WriteIntCarries", [](uint8_t*) { return IICWriteInt_NV(kFlash, 0xFF, 2, kSource.bytes); }, kFlash,
     {Write({0x00, 0x00, 0xFF}, 0, 1), Write({0x00, 0x01, 0x00}, 1, 1)}, 2},
    {"WriteIntDropsBitsAboveTwentyThree",
     [](uint8_t*) { return IICWriteInt_NV(kFlash, 0xABFFFFF8, 16, kSource.bytes); }, kFlash,
     {Write({0xFF, 0xFF, 0xF8}, 0, 8), Write({0x00, 0x00, 0x00}, 8, 8)}, 2},
    {"WriteIntOfNegativeLength", [](uint8_t*) { return IICWriteInt_NV(kFlash, 0, -1, kSource.bytes); }, kFlash,
     {}, 0},
    {"WriteSingleByte", [](uint8_t*) { return IICWrite_S_NV(kEeprom, 0xAB); }, kEeprom, {{2, 0, {0xAB}}}, 1},
    {"ReadThirtyTwoBytesKeepsTheFirstChunkOpen",
     [](uint8_t* target) { return IICRead_NV(kEeprom, 0xF0, 32, target); }, kEeprom,
     {Offset({0xF0}), Read(6, 15), Offset({0x00}), Read(3, 15)}, 0},
    {"ReadThreeChunks", [](uint8_t* target) { return IICRead_NV(kEeprom, 0x10, 48, target); }, kEeprom,
     {Offset({0x10}), Read(6, 15), Offset({0x20}), Read(6, 15), Offset({0x30}), Read(3, 15)}, 0},
    {"ReadTwentyBytesReadsOneChunk", [](uint8_t* target) { return IICRead_NV(kEeprom, 0, 20, target); }, kEeprom,
     {Offset({0x00}), Read(3, 15)}, 0},
    {"ReadOneByte", [](uint8_t* target) { return IICRead_NV(kEeprom, 0x105, 1, target); }, kEeprom,
     {Offset({0x05}), Read(3, 0)}, 0},
    {"ReadOfZeroBytes", [](uint8_t* target) { return IICRead_NV(kEeprom, 0, 0, target); }, kEeprom, {}, 0},
    {"ReadOfNegativeLength", [](uint8_t* target) { return IICRead_NV(kEeprom, 0, -2, target); }, kEeprom, {}, 0},
    {"ReadWordBelowSixteenBytes", [](uint8_t* target) { return IICReadWord_NV(kTcon, 0, 15, target); }, kTcon,
     {}, 0},
    {"ReadWordOfFortyBytesCarries", [](uint8_t* target) { return IICReadWord_NV(kTcon, 0xFFF8, 40, target); },
     kTcon, {Offset({0xFF, 0xF8}), Read(3, 15), Offset({0x00, 0x08}), Read(3, 15)}, 0},
    {"ReadInt", [](uint8_t* target) { return IICReadInt_NV(kFlash, 0x12345678, 16, target); }, kFlash,
     {Offset({0x34, 0x56, 0x78}), Read(3, 15)}, 0},
    {"ReadSingleByte", [](uint8_t* target) { return IICRead_S_NV(kEeprom, target); }, kEeprom, {Read(3, 0)}, 0},
};

class I2cRequests : public NvidiaTest, public testing::WithParamInterface<RequestCase> {};

// Reads first send the offset with operation 5, then read with count length less one. IICRead_NV
// reads every chunk but its last with operation 6 and the last with 3, while word and int reads
// use 3 throughout. A byte read sends only its read. Past 16 bytes only whole chunks are read, so
// 20 bytes read one chunk. Zero or negative lengths, and word reads under 16 bytes, send nothing,
// and reads never pause.
TEST_P(I2cRequests, CarryTheOffsetAndDataOfEveryChunk) {
  Open();
  uint8_t target[64] = {};
  EXPECT_EQ(GetParam().call(target), 1);
  const std::vector<SentRequest> sent = SentAuxRequests();
  ASSERT_EQ(sent.size(), GetParam().requests.size());
  for (size_t i = 0; i < sent.size(); ++i) {
    const Expected& expected = GetParam().requests[i];
    SCOPED_TRACE("request " + std::to_string(i));
    // Every request carries the same version, output id, size and display; only operation, device
    // address, count and data differ.
    EXPECT_EQ(sent[i].version(), 0x10028u);
    EXPECT_EQ(sent[i].outputId(), 0x100u);
    EXPECT_EQ(sent[i].size, 104u);
    EXPECT_EQ(sent[i].display, SimNv_DisplayHandle(0));
    EXPECT_EQ(sent[i].operation(), expected.operation);
    EXPECT_EQ(sent[i].address(), GetParam().device);
    EXPECT_EQ(sent[i].count(), expected.count);
    EXPECT_THAT(sent[i].data(expected.lead.size()), ElementsAreArray(expected.lead));
    // Past the data field, bytes 40 to the end of the 104 stay zero.
    EXPECT_THAT(std::vector<uint8_t>(sent[i].raw.begin() + 40, sent[i].raw.end()), testing::Each(0));
  }
  EXPECT_EQ(host.sleeps, std::vector<DWORD>(GetParam().pauses, 20));
  EXPECT_TRUE(host.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Chunks, I2cRequests, testing::ValuesIn(kRequestCases),
                         [](const testing::TestParamInfo<RequestCase>& info) { return info.param.name; });

// Reads a device's bytes straight from the simulator, bypassing the driver.
std::vector<uint8_t> Peek(uint8_t device, uint32_t offset, uint32_t length) {
  std::vector<uint8_t> bytes(length);
  SimPanel_Peek(device, offset, bytes.data(), length);
  return bytes;
}

std::vector<uint8_t> SourceBytes(int from, int length) {
  return std::vector<uint8_t>(kSource.bytes + from, kSource.bytes + from + length);
}

TEST_F(NvidiaTest, SixteenByteChunksArriveWholeAtTheirOffsets) {
  Open();
  // The 48-byte window lets the test check that the 32 bytes of the two whole chunks change while
  // the 16 after them keep what they held.
  const std::vector<uint8_t> before = Peek(kEeprom, 0x90, 48);
  EXPECT_EQ(IICWrite_NV(kEeprom, 0x90, 40, kSource.bytes), 1);
  std::vector<uint8_t> expected = SourceBytes(0, 32);
  expected.insert(expected.end(), before.begin() + 32, before.end());  // the remainder is not sent
  EXPECT_THAT(Peek(kEeprom, 0x90, 48), ElementsAreArray(expected));
}

TEST_F(NvidiaTest, WordAndIntWritesLandAtTheirOffsets) {
  Open();
  // 0x12FC + 8 is 0x1304, so the second half's offset carries into the high byte and still lands
  // right after the first half.
  EXPECT_EQ(IICWriteWord_NV(kTcon, 0x12FC, 16, kSource.bytes), 1);
  EXPECT_THAT(Peek(kTcon, 0x12FC, 16), ElementsAreArray(SourceBytes(0, 16)));
  // For the int write, the halves start at 0xABFFFC and 0xAC0000, so the carry runs through two
  // bytes.
  EXPECT_EQ(IICWriteInt_NV(kFlash, 0x00ABFFFC, 8, kSource.bytes + 16), 1);
  EXPECT_THAT(Peek(kFlash, 0x00ABFFFC, 8), ElementsAreArray(SourceBytes(16, 8)));
}

TEST_F(NvidiaTest, ReadsFillWholeChunksAndLeaveTheRemainder) {
  uint8_t edid[128];
  // The EEPROM holds the default EDID, so its first 16 bytes are what a read from offset 0
  // returns.
  SimPanel_DefaultEdid(edid);
  SimPanel_Poke(kTcon, 0x4000, kSource.bytes, 40);
  Open();
  uint8_t target[64];
  memset(target, 0xEE, sizeof target);
  // A 20-byte read fills only the first whole chunk of 16, so bytes 16 to 19 keep 0xEE.
  EXPECT_EQ(IICRead_NV(kEeprom, 0, 20, target), 1);
  EXPECT_THAT(std::vector<uint8_t>(target, target + 16), ElementsAreArray(edid, 16));
  EXPECT_THAT(std::vector<uint8_t>(target + 16, target + 20), testing::Each(0xEE));
  memset(target, 0xEE, sizeof target);
  // A 40-byte read reads two chunks, 32 bytes, and leaves the last 8 untouched.
  EXPECT_EQ(IICReadWord_NV(kTcon, 0x4000, 40, target), 1);
  EXPECT_THAT(std::vector<uint8_t>(target, target + 32), ElementsAreArray(SourceBytes(0, 32)));
  EXPECT_THAT(std::vector<uint8_t>(target + 32, target + 40), testing::Each(0xEE));
}

TEST_F(NvidiaTest, SingleByteWriteAndRead) {
  Open();
  EXPECT_EQ(IICWrite_S_NV(kEeprom, 0x08), 1);  // sets the EEPROM's offset
  uint8_t byte = 0;
  // The byte read sends no offset, so it reads from the offset the byte write left, 0x08.
  EXPECT_EQ(IICRead_S_NV(kEeprom, &byte), 1);
  EXPECT_EQ(byte, Peek(kEeprom, 0x08, 1)[0]);
}

// ---- replies -------------------------------------------------------------------------

struct Entry {
  const char* name;
  std::function<int32_t(uint8_t* target)> call;
  // otherText is the box shown for a reply with no text of its own; the int entries expect the
  // word entries' text.
  const char* otherText;
  size_t requests;     // all requests of the call
  size_t judged;       // index of the first request whose reply is examined
  bool write;
};
void PrintTo(const Entry& c, std::ostream* os) { *os << c.name; }

// IICWrite's 32 bytes go as two chunks of 15 and 1 bytes each, four requests in all. A 32-byte
// read sends an offset and a read per chunk, also four requests. Offset replies are not judged, so
// its first examined reply is the read at index 1.
const Entry kEntries[] = {
    {"IICWrite", [](uint8_t*) { return IICWrite_NV(kEeprom, 0x10, 32, kSource.bytes); },
     "IICWrite unknow error : c4\n", 4, 0, true},
    {"IICWriteWord", [](uint8_t*) { return IICWriteWord_NV(kTcon, 0, 16, kSource.bytes); },
     "IICWriteWord unknow error : c4\n", 2, 0, true},
    {"IICWriteInt", [](uint8_t*) { return IICWriteInt_NV(kFlash, 0, 16, kSource.bytes); },
     "IICWriteWord unknow error : c4\n", 2, 0, true},
    {"IICWrite_S", [](uint8_t*) { return IICWrite_S_NV(kEeprom, 0x10); }, "IICWrite unknow error : c4\n", 1, 0,
     true},
    {"IICRead", [](uint8_t* target) { return IICRead_NV(kEeprom, 0, 32, target); }, "IICRead unknow error : c4\n",
     4, 1, false},
    {"IICReadWord", [](uint8_t* target) { return IICReadWord_NV(kTcon, 0, 32, target); },
     "IICReadWord unknow error : c4\n", 4, 1, false},
    {"IICReadInt", [](uint8_t* target) { return IICReadInt_NV(kFlash, 0, 32, target); },
     "IICReadWord unknow error : c4\n", 4, 1, false},
    {"IICRead_S", [](uint8_t* target) { return IICRead_S_NV(kEeprom, target); }, "IICRead unknow error : c4\n", 1,
     0, false},
};

struct Reply {
  const char* name;
  int32_t status;
  uint32_t reply;
  const char* text;  // null: the entry's text for other replies
};
void PrintTo(const Reply& c, std::ostream* os) { *os << c.name; }

// CallFailed sends reply 0, so only the failed status decides the text. 0x1C4 shows as c4, its low
// byte.
const Reply kReplies[] = {
    {"TimedOut", kSimNvError, kSimNvReplyTimeout, "Operation timed out"},
    {"CallFailed", kSimNvError, 0, "NvAPI_Disp_DpAuxChannelControl(displayId: 100) read failed: Generic error\n"},
    {"DataNotFound", kSimNvOk, kSimNvReplyNotFound, "Requested data not found"},
    {"Defer", kSimNvOk, kSimNvReplyDefer, "Defer received"},
    {"OtherReply", kSimNvOk, 0x1C4, nullptr},
};

class I2cReply : public NvidiaTest, public testing::WithParamInterface<std::tuple<Entry, Reply>> {};

// A time-out passes its request over and the call goes on to its end; every other
// failure ends the call with 0 after its box.
TEST_P(I2cReply, ShowsItsBoxAndEndsOrGoesOn) {
  const Entry& entry = std::get<0>(GetParam());
  const Reply& reply = std::get<1>(GetParam());
  const bool timedOut = reply.reply == kSimNvReplyTimeout;
  Open();
  // For reads, index 1 is the first chunk's read, after its offset request.
  SimNv_FailAuxRequest(static_cast<uint32_t>(entry.judged), reply.status, reply.reply);
  uint8_t target[64];
  memset(target, 0xEE, sizeof target);
  EXPECT_EQ(entry.call(target), timedOut ? 1 : 0);
  EXPECT_THAT(host.BoxTexts(), ElementsAre(reply.text ? reply.text : entry.otherText));
  // A time-out lets every request go out. Any other failure stops right after the judged request,
  // so IICRead's 4 requests become 2.
  EXPECT_EQ(SentAuxRequests().size(), timedOut ? entry.requests : entry.judged + 1);
  // Writes pause once per request only when they run to the end. A failure ends a write before any
  // pause, even when it comes at the first request.
  EXPECT_EQ(host.sleeps.size(), timedOut && entry.write ? entry.requests : 0u);
  if (!entry.write) {
    EXPECT_EQ(target[0], 0xEE);  // the failed or passed-over chunk is not copied
  }
}

INSTANTIATE_TEST_SUITE_P(Replies, I2cReply, testing::Combine(testing::ValuesIn(kEntries), testing::ValuesIn(kReplies)),
                         [](const testing::TestParamInfo<std::tuple<Entry, Reply>>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

TEST_F(NvidiaTest, TimedOutReadChunkIsPassedOverAndTheNextIsRead) {
  uint8_t edid[128];
  SimPanel_DefaultEdid(edid);
  Open();
  // Requests run offset 0, read 1, offset 2, read 3, offset 4, read 5, so index 3 is the second
  // chunk's read.
  SimNv_FailAuxRequest(3, kSimNvError, kSimNvReplyTimeout);  // the read of chunk 1
  uint8_t target[48];
  memset(target, 0xEE, sizeof target);
  EXPECT_EQ(IICRead_NV(kEeprom, 0, 48, target), 1);
  // The time-out still shows its box once, and the call returns 1.
  EXPECT_THAT(host.BoxTexts(), ElementsAre("Operation timed out"));
  EXPECT_THAT(std::vector<uint8_t>(target, target + 16), ElementsAreArray(edid, 16));
  // Bytes 16 to 31 stay 0xEE, while the chunks on either side hold the EDID bytes at their
  // offsets.
  EXPECT_THAT(std::vector<uint8_t>(target + 16, target + 32), testing::Each(0xEE));
  EXPECT_THAT(std::vector<uint8_t>(target + 32, target + 48), ElementsAreArray(edid + 32, 16));
  EXPECT_EQ(SentAuxRequests().size(), 6u);
}

TEST_F(NvidiaTest, TimedOutWriteChunkPausesAndTheNextIsWritten) {
  Open();
  const std::vector<uint8_t> before = Peek(kTcon, 0x20, 8);
  // The first half, 8 bytes at 0x20, times out and the device keeps its old bytes. The half at
  // 0x28 lands, and both requests pause.
  SimNv_FailAuxRequest(0, kSimNvError, kSimNvReplyTimeout);
  EXPECT_EQ(IICWriteWord_NV(kTcon, 0x20, 16, kSource.bytes), 1);
  EXPECT_THAT(Peek(kTcon, 0x20, 8), ElementsAreArray(before));
  EXPECT_THAT(Peek(kTcon, 0x28, 8), ElementsAreArray(SourceBytes(8, 8)));
  EXPECT_EQ(host.sleeps, (std::vector<DWORD>{20, 20}));
}

TEST_F(NvidiaTest, FailedOffsetRequestOfAReadIsNotExamined) {
  Open();
  SimNv_FailAuxRequest(0, kSimNvOk, kSimNvReplyDefer);
  // Requests 0 and 2 are the two offset requests. Their failures show no box, and the call still
  // returns 1 after all four requests.
  SimNv_FailAuxRequest(2, kSimNvError, 0);
  uint8_t target[32];
  EXPECT_EQ(IICRead_NV(kEeprom, 0, 32, target), 1);
  EXPECT_THAT(host.boxes, IsEmpty());
  EXPECT_EQ(SentAuxRequests().size(), 4u);
}

TEST_F(NvidiaTest, SingleByteReadAfterATimeOutLeavesTheBuffer) {
  Open();
  // Request 0 is the byte read itself. It times out, the call returns 1 and leaves the byte as it
  // was, and there is no pause because it is a read.
  SimNv_FailAuxRequest(0, kSimNvError, kSimNvReplyTimeout);
  uint8_t byte = 0xEE;
  EXPECT_EQ(IICRead_S_NV(kEeprom, &byte), 1);
  EXPECT_EQ(byte, 0xEE);
  EXPECT_TRUE(host.sleeps.empty());
}

// ---- the count field -----------------------------------------------------------------

struct ReadCount {
  const char* name;
  std::function<int32_t(uint8_t* target)> call;
  int32_t mode;
  uint32_t value;
  size_t copied;  // bytes of the target filled from the device
  uint32_t offset;
};
void PrintTo(const ReadCount& c, std::ostream* os) { *os << c.name; }

// A chunk is copied only when the count comes back nonzero, and then whole, capped at the bytes
// asked, so 3 copies 16 and 0xFFFF copies 5. Left as sent, a 1-byte read has count 0 and copies
// nothing, while a 16-byte word read has count 15 and copies all. Every call returns 1, and the
// byte read stores its byte whatever the count.
const ReadCount kReadCounts[] = {
    {"ZeroCopiesNoChunk", [](uint8_t* t) { return IICRead_NV(kEeprom, 0, 32, t); }, kSimNvCountFixed, 0, 0, 0},
    {"OneByteLeftAsSentIsNotCopied", [](uint8_t* t) { return IICRead_NV(kEeprom, 0, 1, t); }, kSimNvCountAsSent, 0,
     0, 0},
    {"NonZeroCopiesTheWholeChunk", [](uint8_t* t) { return IICRead_NV(kEeprom, 0, 16, t); }, kSimNvCountFixed, 3,
     16, 0},
    {"LargeCountCopiesNoMoreThanTheChunk", [](uint8_t* t) { return IICRead_NV(kEeprom, 0, 5, t); },
     kSimNvCountFixed, 0xFFFF, 5, 0},
    {"WordReadLeftAsSentCopies", [](uint8_t* t) { return IICReadWord_NV(kTcon, 0, 16, t); }, kSimNvCountAsSent, 0,
     16, 0},
    {"IntReadWithZeroCopiesNothing", [](uint8_t* t) { return IICReadInt_NV(kFlash, 0, 16, t); }, kSimNvCountFixed,
     0, 0, 0},
    {"SingleByteReadStoresWhateverTheCount", [](uint8_t* t) { return IICRead_S_NV(kEeprom, t); },
     kSimNvCountFixed, 0, 1, 0},
};

class I2cReadCount : public NvidiaTest, public testing::WithParamInterface<ReadCount> {};

TEST_P(I2cReadCount, DecidesWhetherAChunkIsCopied) {
  // All three devices hold 1, 2, 3, ... from offset 0, so any copied bytes must match the source.
  SimPanel_Poke(kEeprom, 0, kSource.bytes, 64);
  SimPanel_Poke(kTcon, 0, kSource.bytes, 64);
  SimPanel_Poke(kFlash, 0, kSource.bytes, 64);
  SimNv_SetCountReply(GetParam().mode, GetParam().value);
  Open();
  uint8_t target[64];
  memset(target, 0xEE, sizeof target);
  EXPECT_EQ(GetParam().call(target), 1);
  EXPECT_THAT(std::vector<uint8_t>(target, target + GetParam().copied),
              ElementsAreArray(SourceBytes(0, static_cast<int>(GetParam().copied))));
  EXPECT_THAT(std::vector<uint8_t>(target + GetParam().copied, target + 64), testing::Each(0xEE));
  EXPECT_TRUE(host.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Counts, I2cReadCount, testing::ValuesIn(kReadCounts),
                         [](const testing::TestParamInfo<ReadCount>& info) { return info.param.name; });

}  // namespace
