// I2C transfers of the AMD card type as DDC block transactions.
#include <gmock/gmock.h>

#include <cstring>

#include "amd_machine.h"

namespace {

using testing::ElementsAre;

// data holds DataByte(0..255) and out starts zeroed, so DataBytes(k, n) in an expectation equals
// data + k for n bytes.
class I2c : public AmdMachine {
 protected:
  void SetUp() override {
    AmdMachine::SetUp();
    UseAdapter3Display7();
    Open();
    for (int i = 0; i < 256; ++i) data[i] = DataByte(i);
  }
  uint8_t data[256];
  uint8_t out[256] = {};
};

// bytes is what one DDC call sends, address byte first; receiveLength is what it asks back, 0 for
// a pure write.
struct Message {
  std::vector<uint8_t> bytes;
  int32_t receiveLength;
};

using Transfer = int32_t (*)(const uint8_t* data, uint8_t* out);

// transfer wraps a single library call; messages and sleeps are the DDC calls and pauses expected,
// in order.
struct MessageCase {
  const char* name;
  Transfer transfer;
  std::vector<Message> messages;
  std::vector<DWORD> sleeps;
};

class I2cMessages : public I2c, public testing::WithParamInterface<MessageCase> {};

// Every DDC call must carry adapter 3, display 7, option 0, command index 0, a send length equal
// to the bytes sent, and the expected receive length, and no box may appear.
TEST_P(I2cMessages, SendTheseMessagesAndPauseSo) {
  const MessageCase& c = GetParam();
  EXPECT_EQ(c.transfer(data, out), 1);
  const auto calls = SimLogEntries(kDdc);
  ASSERT_EQ(calls.size(), c.messages.size());
  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(EntryBytes(calls[i]), c.messages[i].bytes);
    // adapter, display, option, command index, send length, receive length
    EXPECT_THAT(std::vector<int64_t>(calls[i].args, calls[i].args + calls[i].argCount),
                ElementsAre(3, 7, 0, 0, static_cast<int64_t>(c.messages[i].bytes.size()),
                            c.messages[i].receiveLength));
  }
  EXPECT_EQ(host.sleeps, c.sleeps);
  EXPECT_TRUE(host.boxes.empty());
}

std::vector<DWORD> Pauses(size_t count, DWORD ms) { return std::vector<DWORD>(count, ms); }

// Each head is followed by the next chunk of data bytes, with the data position advancing by
// chunk. For example, Chunks({{0xA0, 0x10}, {0xA0, 0x20}}, 16) gives head plus DataBytes(0, 16),
// then head plus DataBytes(16, 16).
std::vector<Message> Chunks(std::initializer_list<std::vector<uint8_t>> heads, int chunk) {
  std::vector<Message> messages;
  int position = 0;
  for (const auto& head : heads) {
    messages.push_back({Concat(head, DataBytes(position, chunk)), 0});
    position += chunk;
  }
  return messages;
}

// The offset byte is firstOffset + i * chunk truncated to 8 bits; with count 16 and chunk 16 from
// offset 0 this covers offsets 0x00 to 0xF0 and all 256 data bytes.
std::vector<Message> ManyChunks(uint8_t address, uint8_t firstOffset, int count, int chunk) {
  std::vector<Message> messages;
  for (int i = 0; i < count; ++i) {
    messages.push_back(
        {Concat({address, static_cast<uint8_t>(firstOffset + i * chunk)}, DataBytes(i * chunk, chunk)), 0});
  }
  return messages;
}

// The address byte is the device address shifted left by one, with bit 0 clear for writes and set
// for reads: 0x50 gives 0xA0/0xA1, 0x3C gives 0x78/0x79, 0x58 gives 0xB0/0xB1, and 0xD0 loses its
// top bit to give 0xA0. Byte-offset writes go in 16-byte chunks with 50 ms after each. Word and
// int writes go in 8-byte chunks with 20 ms after each. Counts below a chunk go one byte at a
// time, and a remainder past whole chunks is dropped, so 20 bytes send 16 and 10 send 8.
const MessageCase kMessageCases[] = {
    {"WriteTwoChunks", [](const uint8_t* d, uint8_t*) { return IICWrite_AMD(0x50, 0x10, 32, d); },
     Chunks({{0xA0, 0x10}, {0xA0, 0x20}}, 16), Pauses(2, 50)},
    {"WriteDropsTheRemainderPastWholeChunks",
     [](const uint8_t* d, uint8_t*) { return IICWrite_AMD(0x50, 0x00, 20, d); }, Chunks({{0xA0, 0x00}}, 16),
     Pauses(1, 50)},
    {"WriteOffsetWrapsAtEightBits", [](const uint8_t* d, uint8_t*) { return IICWrite_AMD(0x50, 0xF8, 32, d); },
     Chunks({{0xA0, 0xF8}, {0xA0, 0x08}}, 16), Pauses(2, 50)},
    {"WriteSendsTheLowOffsetByte", [](const uint8_t* d, uint8_t*) { return IICWrite_AMD(0x50, 0x1F0, 5, d); },
     Chunks({{0xA0, 0xF0}}, 5), Pauses(1, 50)},
    {"WriteBusAddressKeepsSevenBits", [](const uint8_t* d, uint8_t*) { return IICWrite_AMD(0xD0, 0, 1, d); },
     Chunks({{0xA0, 0x00}}, 1), Pauses(1, 50)},
    {"WriteAFullEeprom", [](const uint8_t* d, uint8_t*) { return IICWrite_AMD(0x50, 0, 256, d); },
     ManyChunks(0xA0, 0, 16, 16), Pauses(16, 50)},
    {"WordWriteOfFewBytesGoesByteByByte",
     [](const uint8_t* d, uint8_t*) { return IICWriteWord_AMD(0x3C, 0x12FF, 3, d); },
     Chunks({{0x78, 0x12, 0xFF}, {0x78, 0x13, 0x00}, {0x78, 0x13, 0x01}}, 1), Pauses(3, 20)},
    {"WordWriteOffsetWrapsAtSixteenBits",
     [](const uint8_t* d, uint8_t*) { return IICWriteWord_AMD(0x3C, 0xFFF8, 16, d); },
     Chunks({{0x78, 0xFF, 0xF8}, {0x78, 0x00, 0x00}}, 8), Pauses(2, 20)},
    {"WordWriteDropsTheRemainder", [](const uint8_t* d, uint8_t*) { return IICWriteWord_AMD(0x3C, 0, 10, d); },
     Chunks({{0x78, 0x00, 0x00}}, 8), Pauses(1, 20)},
    {"IntWriteCarriesIntoTheHighByte",
     [](const uint8_t* d, uint8_t*) { return IICWriteInt_AMD(0x58, 0x01FFF8, 16, d); },
     Chunks({{0xB0, 0x01, 0xFF, 0xF8}, {0xB0, 0x02, 0x00, 0x00}}, 8), Pauses(2, 20)},
    {"IntWriteOffsetWrapsAtTwentyFourBits",
     [](const uint8_t* d, uint8_t*) { return IICWriteInt_AMD(0x58, 0xFFFFFFF8u, 16, d); },
     Chunks({{0xB0, 0xFF, 0xFF, 0xF8}, {0xB0, 0x00, 0x00, 0x00}}, 8), Pauses(2, 20)},
    {"IntWriteOfFewBytesGoesByteByByte",
     [](const uint8_t* d, uint8_t*) { return IICWriteInt_AMD(0x58, 0x000100, 2, d); },
     Chunks({{0xB0, 0x00, 0x01, 0x00}, {0xB0, 0x00, 0x01, 0x01}}, 1), Pauses(2, 20)},
    {"ReadInOneTransaction", [](const uint8_t*, uint8_t* o) { return IICRead_AMD(0x50, 0x80, 64, o); },
     {{{0xA1, 0x80}, 64}}, {}},
    {"ReadSendsTheLowOffsetByteAndAddressByte",
     [](const uint8_t*, uint8_t* o) { return IICRead_AMD(0x1D0, 0x1234, 8, o); }, {{{0xA1, 0x34}, 8}}, {}},
    {"WordReadWritesTheOffsetThenReads",
     [](const uint8_t*, uint8_t* o) { return IICReadWord_AMD(0x3C, 0x1234, 8, o); },
     {{{0x78, 0x12, 0x34}, 0}, {{0x79}, 8}}, {}},
    {"IntReadWritesTheOffsetThenReads",
     [](const uint8_t*, uint8_t* o) { return IICReadInt_AMD(0x58, 0xAB123456u, 200, o); },
     {{{0xB0, 0x12, 0x34, 0x56}, 0}, {{0xB1}, 200}}, {}},
    {"SingleByteWriteWaitsFirst", [](const uint8_t*, uint8_t*) { return IICWrite_S_AMD(0x50, 0x7E); },
     {{{0xA0, 0x7E}, 0}}, {80}},
    {"SingleByteRead", [](const uint8_t*, uint8_t* o) { return IICRead_S_AMD(0x50, o); }, {{{0xA1}, 1}}, {}},
};

// In the cases above, offsets wrap at their width. 0xF8 + 16 is sent as 0x08, 0xFFF8 + 8 as 00 00,
// and 0x01FFF8 + 8 as 02 00 00. Only the low bytes are sent, so 0x1234 sends 0x34 and 0xAB123456
// sends 12 34 56. A byte-offset read is one transaction, while word and int reads first write the
// offset and then read with the read address byte alone. The single-byte write pauses 80 ms.
INSTANTIATE_TEST_SUITE_P(Transfers, I2cMessages, testing::ValuesIn(kMessageCases),
                         [](const testing::TestParamInfo<MessageCase>& info) { return info.param.name; });

// The unsuffixed IICRead reaches the AMD path, and the first 128 bytes of device 0x50 equal the
// panel's default EDID.
TEST_F(I2c, ReadsThePanelsEdid) {
  EXPECT_EQ(IICRead(0x50, 0, 128, out), 1);
  uint8_t edid[128];
  SimPanel_DefaultEdid(edid);
  EXPECT_EQ(memcmp(out, edid, 128), 0);
}

// The lambdas narrow the offset to 16 bits where the byte and word functions take one; the int
// functions fit both pointer types directly.
struct RoundTrip {
  const char* name;
  uint8_t device;
  uint32_t offset;
  int32_t length;
  int32_t (*write)(uint8_t, uint32_t, int32_t, const uint8_t*);
  int32_t (*read)(uint16_t, uint32_t, int32_t, uint8_t*);
};

class I2cRoundTrips : public I2c, public testing::WithParamInterface<RoundTrip> {};

// SimPanel_Peek reads the device memory without a DDC call, so the stored bytes and the bytes read
// back are checked separately.
TEST_P(I2cRoundTrips, ReadBackWhatWasWrittenWhereItWasWritten) {
  const RoundTrip& c = GetParam();
  EXPECT_EQ(c.write(c.device, c.offset, c.length, data), 1);
  std::vector<uint8_t> stored(static_cast<size_t>(c.length));
  SimPanel_Peek(c.device, c.offset, stored.data(), static_cast<uint32_t>(c.length));
  EXPECT_EQ(stored, DataBytes(0, c.length));
  EXPECT_EQ(c.read(c.device, c.offset, c.length, out), 1);
  EXPECT_EQ(std::vector<uint8_t>(out, out + c.length), DataBytes(0, c.length));
}

// Each length is whole chunks (48 is 3 × 16, 24 is 3 × 8, 32 is 4 × 8), so no remainder is dropped
// and all bytes round-trip.
const RoundTrip kRoundTrips[] = {
    {"Eeprom", 0x50, 0x20, 48, [](uint8_t a, uint32_t o, int32_t n, const uint8_t* b) {
       return IICWrite_AMD(a, static_cast<uint16_t>(o), n, b); },
     [](uint16_t a, uint32_t o, int32_t n, uint8_t* b) { return IICRead_AMD(a, o, n, b); }},
    {"TimingController", 0x3C, 0x1234, 24, [](uint8_t a, uint32_t o, int32_t n, const uint8_t* b) {
       return IICWriteWord_AMD(a, static_cast<uint16_t>(o), n, b); },
     [](uint16_t a, uint32_t o, int32_t n, uint8_t* b) { return IICReadWord_AMD(a, static_cast<uint16_t>(o), n, b); }},
    {"Flash", 0x58, 0x123456, 32, IICWriteInt_AMD, IICReadInt_AMD},
};

INSTANTIATE_TEST_SUITE_P(Devices, I2cRoundTrips, testing::ValuesIn(kRoundTrips),
                         [](const testing::TestParamInfo<RoundTrip>& info) { return info.param.name; });

// SimPanel_AddDevice gives bus address 0x2A a target, so the single-byte write and read can be
// checked against each other.
TEST_F(I2c, SingleByteWriteAndReadReachTheDevice) {
  SimPanel_AddDevice(0x2A, 0, 1);
  EXPECT_EQ(IICWrite_S_AMD(0x2A, 0x5C), 1);
  uint8_t byte = 0;
  EXPECT_EQ(IICRead_S_AMD(0x2A, &byte), 1);
  EXPECT_EQ(byte, 0x5C);
}

struct NoCount {
  const char* name;
  int32_t (*transfer)(int32_t length, uint8_t* buffer);
  int32_t length;
  int32_t result;
};

class I2cWithoutBytes : public I2c, public testing::WithParamInterface<NoCount> {};

// out is filled with 0xA5 so that any byte written into it shows; no library call, pause or box
// may happen.
TEST_P(I2cWithoutBytes, SendNothing) {
  const NoCount& c = GetParam();
  memset(out, 0xA5, sizeof out);
  EXPECT_EQ(c.transfer(c.length, out), c.result);
  EXPECT_EQ(SimLog_Count(), 0);
  EXPECT_TRUE(host.sleeps.empty());
  EXPECT_TRUE(host.boxes.empty());
  for (uint8_t byte : out) ASSERT_EQ(byte, 0xA5);
}

// Writes of no bytes are done; reads of no bytes are done; negative reads fail.
const NoCount kNoCounts[] = {
    {"WriteZero", [](int32_t n, uint8_t* b) { return IICWrite_AMD(0x50, 0, n, b); }, 0, 1},
    {"WriteNegative", [](int32_t n, uint8_t* b) { return IICWrite_AMD(0x50, 0, n, b); }, -16, 1},
    {"WordWriteZero", [](int32_t n, uint8_t* b) { return IICWriteWord_AMD(0x3C, 0, n, b); }, 0, 1},
    {"WordWriteNegative", [](int32_t n, uint8_t* b) { return IICWriteWord_AMD(0x3C, 0, n, b); }, -8, 1},
    {"IntWriteNegative", [](int32_t n, uint8_t* b) { return IICWriteInt_AMD(0x58, 0, n, b); }, -1, 1},
    {"ReadZero", [](int32_t n, uint8_t* b) { return IICRead_AMD(0x50, 0, n, b); }, 0, 1},
    {"ReadNegative", [](int32_t n, uint8_t* b) { return IICRead_AMD(0x50, 0, n, b); }, -1, 0},
    {"WordReadZero", [](int32_t n, uint8_t* b) { return IICReadWord_AMD(0x3C, 0, n, b); }, 0, 1},
    {"WordReadNegative", [](int32_t n, uint8_t* b) { return IICReadWord_AMD(0x3C, 0, n, b); }, -2, 0},
    {"IntReadZero", [](int32_t n, uint8_t* b) { return IICReadInt_AMD(0x58, 0, n, b); }, 0, 1},
    {"IntReadNegative", [](int32_t n, uint8_t* b) { return IICReadInt_AMD(0x58, 0, n, b); }, INT32_MIN, 0},
};

// INT32_MIN, the most negative length, must still fail without a call.
INSTANTIATE_TEST_SUITE_P(Lengths, I2cWithoutBytes, testing::ValuesIn(kNoCounts),
                         [](const testing::TestParamInfo<NoCount>& info) { return info.param.name; });

struct FailureCase {
  const char* name;
  int goodCalls;  // calls that pass before the failures
  int failures;   // -1: every call after them
  int64_t code;
  Transfer transfer;
  int32_t result;
  size_t calls;
  std::vector<DWORD> sleeps;
  std::vector<std::string> boxes;
};

class I2cFailures : public I2c, public testing::WithParamInterface<FailureCase> {};

// SimAdl_FailAfter lets goodCalls DDC calls succeed, then makes the next failures calls (-1: every
// later call) return code.
TEST_P(I2cFailures, RetryPauseAndReportSo) {
  const FailureCase& c = GetParam();
  SimAdl_FailAfter(kDdc, c.goodCalls, c.failures, c.code);
  EXPECT_EQ(c.transfer(data, out), c.result);
  EXPECT_EQ(SimLogEntries(kDdc).size(), c.calls);
  EXPECT_EQ(host.sleeps, c.sleeps);
  EXPECT_EQ(host.BoxTexts(), c.boxes);
}

// Joins two expected pause lists, first then second.
std::vector<DWORD> Then(std::vector<DWORD> first, const std::vector<DWORD>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// A failed chunk is retried after 10 ms each time, with at most ten attempts, and the 50 or 20 ms
// chunk pause follows only a success. In WriteChunkRecovers, three failures plus one success make
// 4 calls with pauses 10, 10, 10, 50. In SecondWriteChunkFailsTenTimes, the first chunk passes and
// pauses 50, then ten failures each pause 10, giving 11 calls, result 0 and a box with the last
// code, -3.
const FailureCase kFailures[] = {
    {"WriteChunkRecovers", 0, 3, -1, [](const uint8_t* d, uint8_t*) { return IICWrite_AMD(0x50, 0, 16, d); }, 1,
     4, Then(Pauses(3, 10), {50}), {}},
    {"SecondWriteChunkFailsTenTimes", 1, -1, -3,
     [](const uint8_t* d, uint8_t*) { return IICWrite_AMD(0x50, 0, 32, d); }, 0, 11,
     Then({50}, Pauses(10, 10)), {"I2C Write error! ADL error code: -3"}},
    {"WordWriteFailsTenTimes", 0, -1, -1,
     [](const uint8_t* d, uint8_t*) { return IICWriteWord_AMD(0x3C, 0, 16, d); }, 0, 10, Pauses(10, 10),
     {"I2C Write error! ADL error code: -1"}},
    {"IntWriteRecoversOnTheTenthAttempt", 0, 9, -1,
     [](const uint8_t* d, uint8_t*) { return IICWriteInt_AMD(0x58, 0, 8, d); }, 1, 10, Then(Pauses(9, 10), {20}),
     {}},
    {"ReadFailsTenTimes", 0, -1, -1, [](const uint8_t*, uint8_t* o) { return IICRead_AMD(0x50, 0, 8, o); }, 0,
     10, Pauses(10, 10), {"I2C Read error! ADL error code: -1"}},
    {"ReadRecovers", 0, 2, -1, [](const uint8_t*, uint8_t* o) { return IICRead_AMD(0x50, 0, 8, o); }, 1, 3,
     Pauses(2, 10), {}},
    {"WordReadOffsetWriteFails", 0, 1, -5,
     [](const uint8_t*, uint8_t* o) { return IICReadWord_AMD(0x3C, 0, 8, o); }, 0, 1, {},
     {"I2C Read error! ADL error code: -5"}},
    {"WordReadFails", 1, 1, -1, [](const uint8_t*, uint8_t* o) { return IICReadWord_AMD(0x3C, 0, 8, o); }, 0, 2,
     {}, {"I2C Read error! ADL error code: -1"}},
    {"IntReadOffsetWriteFails", 0, 1, -1,
     [](const uint8_t*, uint8_t* o) { return IICReadInt_AMD(0x58, 0, 8, o); }, 0, 1, {},
     {"I2C Read error! ADL error code: -1"}},
    {"IntReadFails", 1, 1, -7, [](const uint8_t*, uint8_t* o) { return IICReadInt_AMD(0x58, 0, 8, o); }, 0, 2,
     {}, {"I2C Read error! ADL error code: -7"}},
    {"SingleByteWriteTriesOnce", 0, 1, -1, [](const uint8_t*, uint8_t*) { return IICWrite_S_AMD(0x50, 1); }, 0, 1,
     {80}, {"I2C Write error! ADL error code: -1"}},
    {"SingleByteReadTriesOnce", 0, 1, -1, [](const uint8_t*, uint8_t* o) { return IICRead_S_AMD(0x50, o); }, 0, 1,
     {}, {"I2C Read error! ADL error code: -1"}},
};

// In the read cases above, a byte-offset read retries like a write, with 10 ms per failure. Word
// and int reads try their offset write and their read once each without pauses, and a failure of
// either ends the transfer with a box. Single-byte transfers also try once, and the write still
// pauses 80 ms.
INSTANTIATE_TEST_SUITE_P(Library, I2cFailures, testing::ValuesIn(kFailures),
                         [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// A failed later chunk does not undo earlier ones: offsets 0x80 to 0x8F hold the data, while 0x90
// to 0x9F still read 0xFF as before the write.
TEST_F(I2c, ChunksBeforeAFailedOneStayWritten) {
  SimAdl_FailAfter(kDdc, 1, -1, -1);
  EXPECT_EQ(IICWrite_AMD(0x50, 0x80, 32, data), 0);
  std::vector<uint8_t> stored(32);
  SimPanel_Peek(0x50, 0x80, stored.data(), 32);
  EXPECT_EQ(std::vector<uint8_t>(stored.begin(), stored.begin() + 16), DataBytes(0, 16));
  EXPECT_EQ(std::vector<uint8_t>(stored.begin() + 16, stored.end()), std::vector<uint8_t>(16, 0xFF));
}

// No device answers at 0x21, so every DDC call fails with -1 and the read gives up after ten
// attempts.
TEST_F(I2c, AbsentDeviceFailsAfterTenAttempts) {
  EXPECT_EQ(IICRead_AMD(0x21, 0, 4, out), 0);
  EXPECT_EQ(SimLogEntries(kDdc).size(), 10u);
  EXPECT_THAT(host.BoxTexts(), ElementsAre("I2C Read error! ADL error code: -1"));
}

// Real pauses, measured on the library's clock: lower bounds only.
TEST_F(I2c, PausesTakeTheirTime) {
  // Real pauses: 50 ms follow the first chunk, and the second chunk's 50 ms plus the 80 ms the
  // single-byte write waits first put at least 130 ms before the third call.
  host.realSleep = true;
  EXPECT_EQ(IICWrite_AMD(0x50, 0, 32, data), 1);
  EXPECT_EQ(IICWrite_S_AMD(0x50, 1), 1);
  const auto calls = SimLogEntries(kDdc);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_GE(calls[1].timeMs - calls[0].timeMs, 50.0);
  EXPECT_GE(calls[2].timeMs - calls[1].timeMs, 50.0 + 80.0);
}

}  // namespace
