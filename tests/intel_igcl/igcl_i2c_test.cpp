// I2C transfers over the control library: chunks, request records, pauses,
// failures and the panel's contents.
#include <gmock/gmock.h>

#include <climits>
#include <functional>

#include "igcl_fixture.h"

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

// The caller's bytes in the write cases: 0x40, 0x41, ...
const std::vector<uint8_t> kPattern = [] {
  std::vector<uint8_t> bytes(64);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(0x40 + i);
  return bytes;
}();

// Appends count pattern bytes from index from to the head. For example, Bytes({0xFC}, 8, 8) is
// 0xFC followed by 0x48 to 0x4F.
std::vector<uint8_t> Bytes(std::vector<uint8_t> head, size_t from = 0, size_t count = 0) {
  head.insert(head.end(), kPattern.begin() + static_cast<long>(from),
              kPattern.begin() + static_cast<long>(from + count));
  return head;
}

struct Request {
  uint32_t operation;
  uint32_t flags;
  uint32_t dataSize;
  std::vector<uint8_t> data;  // a write's bytes, in the order sent; empty for reads
};

// Operation 2 with the given flags. The data size counts the offset bytes together with the data.
Request WriteOf(uint32_t flags, std::vector<uint8_t> data) {
  const uint32_t size = static_cast<uint32_t>(data.size());
  return {2, flags, size, std::move(data)};
}
// A read is operation 1 with flags 2 and sends no data.
Request ReadOf(uint32_t size) { return {1, 2, size, {}}; }

using I2cCall = std::function<int32_t(uint8_t* buffer)>;

struct RequestCase {
  const char* name;
  // The bus address each record must carry, which is the device address doubled: 0x50 gives 0xA0
  // and 0x3C gives 0x78.
  uint32_t busAddress;
  I2cCall call;
  std::vector<Request> requests;
  std::vector<DWORD> sleeps;  // with Delay_Time 7
  friend void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }
};

class IgclI2cRequests : public IgclTest, public testing::WithParamInterface<RequestCase> {};

// Chunk size is min(length, 8) for writes and min(length, 16) for reads, and length / chunk size
// chunks are sent, so any remainder is dropped. A write of 12 sends one chunk of 8, and a read of
// 20 sends one of 16. A write of 3 and a read of 5 each send one short chunk.
TEST_P(IgclI2cRequests, SendsTheChunksRequestsAndPauses) {
  ChooseEdp();
  const RequestCase& c = GetParam();
  std::vector<uint8_t> buffer = kPattern;
  // Byte forms send only the offset's low byte, which wraps: 0x1FC + 8 gives 0x04, and 0x12345
  // gives 0x45. Word forms send two offset bytes and carry: 0x12FC + 8 = 0x1304, and 0xFFF8 + 16
  // wraps to 0x0008. Each read chunk first writes its offset with flags 4. Byte writes pause
  // Delay_Time after every chunk, word writes pause 20, and single writes and reads never pause.
  EXPECT_EQ(c.call(buffer.data()), 1);
  const std::vector<AuxRequest> sent = AuxRequests();
  ASSERT_EQ(sent.size(), c.requests.size());
  for (size_t i = 0; i < sent.size(); ++i) {
    SCOPED_TRACE("request " + std::to_string(i));
    EXPECT_EQ(sent[i].size, 176u);
    EXPECT_EQ(sent[i].operation, c.requests[i].operation);
    EXPECT_EQ(sent[i].flags, c.requests[i].flags);
    EXPECT_EQ(sent[i].address, c.busAddress);
    EXPECT_EQ(sent[i].dataSize, c.requests[i].dataSize);
    if (c.requests[i].operation == 2) {
      EXPECT_EQ(sent[i].Data(), c.requests[i].data);
    }
  }
  EXPECT_EQ(host.sleeps, c.sleeps);
  EXPECT_EQ(host.output, "");
  EXPECT_TRUE(host.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Members, IgclI2cRequests,
    testing::Values(
        RequestCase{"WriteOneChunkOfTwelve", 0xA0, [](uint8_t* b) { return IICWrite(0x50, 0x10, 12, b); },
                    {WriteOf(2, Bytes({0x10}, 0, 8))}, {7}},
        RequestCase{"WriteOffsetWrapsInItsByte", 0xA0, [](uint8_t* b) { return IICWrite(0x50, 0x1FC, 16, b); },
                    {WriteOf(2, Bytes({0xFC}, 0, 8)), WriteOf(2, Bytes({0x04}, 8, 8))}, {7, 7}},
        RequestCase{"WriteShortChunk", 0xA0, [](uint8_t* b) { return IICWrite(0x50, 0x30, 3, b); },
                    {WriteOf(2, Bytes({0x30}, 0, 3))}, {7}},
        RequestCase{"WriteSingle", 0xA0, [](uint8_t*) { return IICWrite_S(0x50, 0x5A); },
                    {WriteOf(2, {0x5A})}, {}},
        RequestCase{"ReadThreeChunks", 0xA0, [](uint8_t* b) { return IICRead(0x50, 0x20, 48, b); },
                    {WriteOf(4, {0x20}), ReadOf(16), WriteOf(4, {0x30}), ReadOf(16), WriteOf(4, {0x40}),
                     ReadOf(16)},
                    {}},
        RequestCase{"ReadUsesTheLowOffsetByte", 0xA0, [](uint8_t* b) { return IICRead(0x50, 0x12345, 20, b); },
                    {WriteOf(4, {0x45}), ReadOf(16)}, {}},
        RequestCase{"ReadShortChunk", 0xA0, [](uint8_t* b) { return IICRead(0x50, 0, 5, b); },
                    {WriteOf(4, {0x00}), ReadOf(5)}, {}},
        RequestCase{"ReadSingle", 0xA0, [](uint8_t* b) { return IICRead_S(0x50, b); }, {ReadOf(1)}, {}},
        RequestCase{"WordWriteCarriesIntoTheHighByte", 0x78,
                    [](uint8_t* b) { return IICWriteWord(0x3C, 0x12FC, 16, b); },
                    {WriteOf(2, Bytes({0x12, 0xFC}, 0, 8)), WriteOf(2, Bytes({0x13, 0x04}, 8, 8))}, {20, 20}},
        RequestCase{"WordWriteOfFiveIsOneRequest", 0x78,
                    [](uint8_t* b) { return IICWriteWord(0x3C, 0x0100, 5, b); },
                    {WriteOf(2, Bytes({0x01, 0x00}, 0, 5))}, {20}},
        RequestCase{"WordWriteOfTwelveIsOneChunk", 0x78,
                    [](uint8_t* b) { return IICWriteWord(0x3C, 0x0200, 12, b); },
                    {WriteOf(2, Bytes({0x02, 0x00}, 0, 8))}, {20}},
        RequestCase{"WordReadOfEight", 0x78, [](uint8_t* b) { return IICReadWord(0x3C, 0x0200, 8, b); },
                    {WriteOf(4, {0x02, 0x00}), ReadOf(8)}, {}},
        RequestCase{"WordReadWrapsTheOffset", 0x78, [](uint8_t* b) { return IICReadWord(0x3C, 0xFFF8, 40, b); },
                    {WriteOf(4, {0xFF, 0xF8}), ReadOf(16), WriteOf(4, {0x00, 0x08}), ReadOf(16)}, {}},
        RequestCase{"IntFormsSendNothing", 0xA0,
                    [](uint8_t* b) { return IICWriteInt(0x58, 0x123456, 8, b) & IICReadInt(0x58, 0, 8, b); }, {},
                    {}}),
    [](const testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

// Lengths where the chunk size would be 0 or less: nothing sent, result 1.
struct EmptyCase {
  const char* name;
  std::function<int32_t(int32_t length, uint8_t* buffer)> call;
  friend void PrintTo(const EmptyCase& c, std::ostream* os) { *os << c.name; }
};

class IgclI2cEmpty : public IgclTest, public testing::WithParamInterface<EmptyCase> {};

// Lengths 0, -1, -16 and INT_MIN all return 1 without logging, pausing or touching the buffer.
TEST_P(IgclI2cEmpty, LengthsOfZeroOrLessSendNothing) {
  ChooseEdp();
  uint8_t buffer[4] = {0xA5, 0xA5, 0xA5, 0xA5};
  for (int32_t length : {0, -1, -16, INT_MIN}) EXPECT_EQ(GetParam().call(length, buffer), 1) << length;
  EXPECT_EQ(SimLog_Count(), 0);
  EXPECT_TRUE(host.sleeps.empty());
  EXPECT_THAT(buffer, ElementsAre(0xA5, 0xA5, 0xA5, 0xA5));
}

INSTANTIATE_TEST_SUITE_P(
    Members, IgclI2cEmpty,
    testing::Values(EmptyCase{"Write", [](int32_t n, uint8_t* b) { return IICWrite(0x50, 0, n, b); }},
                    EmptyCase{"Read", [](int32_t n, uint8_t* b) { return IICRead(0x50, 0, n, b); }},
                    EmptyCase{"WriteWord", [](int32_t n, uint8_t* b) { return IICWriteWord(0x3C, 0, n, b); }},
                    EmptyCase{"ReadWord", [](int32_t n, uint8_t* b) { return IICReadWord(0x3C, 0, n, b); }}),
    [](const testing::TestParamInfo<EmptyCase>& info) { return std::string(info.param.name); });

TEST_F(IgclTest, WritesReachThePanelChunkByChunk) {
  ChooseEdp();
  // A write of 12 stores only its first chunk of 8, and the next four EEPROM bytes keep 0xFF. The
  // word write of 16 stores both chunks.
  EXPECT_EQ(IICWrite(0x50, 0x80, 12, kPattern.data()), 1);
  uint8_t eeprom[12];
  SimPanel_Peek(kSimEepromAddress, 0x80, eeprom, 12);
  EXPECT_THAT(std::vector<uint8_t>(eeprom, eeprom + 8), ElementsAreArray(Bytes({}, 0, 8)));
  EXPECT_THAT(std::vector<uint8_t>(eeprom + 8, eeprom + 12), ElementsAre(0xFF, 0xFF, 0xFF, 0xFF));

  EXPECT_EQ(IICWriteWord(0x3C, 0x12FC, 16, kPattern.data()), 1);
  uint8_t tcon[16];
  SimPanel_Peek(kSimTconAddress, 0x12FC, tcon, 16);
  EXPECT_THAT(tcon, ElementsAreArray(Bytes({}, 0, 16)));
  EXPECT_EQ(IICWrite_S(0x50, 0x00), 1);  // sets the EEPROM's offset to 0
  uint8_t single = 0;
  EXPECT_EQ(IICRead_S(0x50, &single), 1);
  EXPECT_EQ(single, 0x00);  // the EDID's first byte
  // -1 means no transaction was left open.
  EXPECT_EQ(SimIgcl_OpenTransaction(), -1);
}

TEST_F(IgclTest, ReadsFillWholeChunksOnly) {
  ChooseEdp();
  uint8_t edid[128];
  SimPanel_DefaultEdid(edid);
  std::vector<uint8_t> buffer(20, 0xA5);
  // Reading 20 bytes from offset 8 fills EDID bytes 8 to 23. The last four bytes keep 0xA5.
  EXPECT_EQ(IICRead(0x50, 8, 20, buffer.data()), 1);
  EXPECT_THAT(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 16),
              ElementsAreArray(edid + 8, 16));
  EXPECT_THAT(std::vector<uint8_t>(buffer.begin() + 16, buffer.end()), ElementsAre(0xA5, 0xA5, 0xA5, 0xA5));

  const uint8_t registers[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  SimPanel_Poke(kSimTconAddress, 0x4000, registers, 8);
  uint8_t tcon[8] = {};
  EXPECT_EQ(IICReadWord(0x3C, 0x4000, 8, tcon), 1);
  EXPECT_THAT(tcon, ElementsAreArray(registers));
  // Each chunk ended its transaction.
  EXPECT_EQ(SimIgcl_OpenTransaction(), -1);
}

struct FailureCase {
  const char* name;
  I2cCall call;
  // The zero-based index, among all requests of the call, of the one made to fail. sent counts the
  // requests up to and including it.
  uint32_t failingRequest;
  const char* line;
  size_t sent;
  std::vector<DWORD> sleeps;
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class IgclI2cFailure : public IgclTest, public testing::WithParamInterface<FailureCase> {};

// An I2C failure returns 0 and writes its line with no box, unlike DPCD. No request and no pause
// follows it. WriteThirdChunk fails its third chunk out of 3, so only two pauses occur.
// ReadSecondChunk fails request 3, the second read after its offset write, so it gets the read
// line after 4 requests.
TEST_P(IgclI2cFailure, EndsTheCallAtTheFailedRequestWithItsLine) {
  ChooseEdp();
  const FailureCase& c = GetParam();
  SimIgcl_FailAuxRequest(c.failingRequest, 0x4000BEEF);
  std::vector<uint8_t> buffer(64, 0xA5);
  EXPECT_EQ(c.call(buffer.data()), 0);
  EXPECT_EQ(host.output, c.line);
  EXPECT_EQ(AuxRequests().size(), c.sent);
  EXPECT_EQ(host.sleeps, c.sleeps);
  EXPECT_TRUE(host.boxes.empty());
}

// The write line says "write" and the read line says "READ". A read whose offset write fails gets
// the write line.
const char kWriteLine[] = "ctlAUXAccess for I2C write returned failure code: 0x4000BEEF\n";
const char kReadLine[] = "ctlAUXAccess for I2C READ returned failure code: 0x4000BEEF\n";

INSTANTIATE_TEST_SUITE_P(
    Members, IgclI2cFailure,
    testing::Values(
        FailureCase{"WriteThirdChunk", [](uint8_t* b) { return IICWrite(0x50, 0, 24, b); }, 2, kWriteLine, 3,
                    {7, 7}},
        FailureCase{"WriteSingle", [](uint8_t*) { return IICWrite_S(0x50, 1); }, 0, kWriteLine, 1, {}},
        FailureCase{"ReadOffsetWrite", [](uint8_t* b) { return IICRead(0x50, 0, 16, b); }, 0, kWriteLine, 1, {}},
        FailureCase{"ReadSecondChunk", [](uint8_t* b) { return IICRead(0x50, 0, 32, b); }, 3, kReadLine, 4, {}},
        FailureCase{"ReadSingle", [](uint8_t* b) { return IICRead_S(0x50, b); }, 0, kReadLine, 1, {}},
        FailureCase{"WordWrite", [](uint8_t* b) { return IICWriteWord(0x3C, 0, 16, b); }, 1, kWriteLine, 2, {20}},
        FailureCase{"WordReadOffsetWrite", [](uint8_t* b) { return IICReadWord(0x3C, 0, 8, b); }, 0, kWriteLine,
                    1, {}},
        FailureCase{"WordRead", [](uint8_t* b) { return IICReadWord(0x3C, 0, 8, b); }, 1, kReadLine, 2, {}}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(IgclTest, AFailedChunkKeepsTheEarlierOnesAndTheRestOfTheBuffer) {
  ChooseEdp();
  // The read fails on its second chunk. The first 16 EDID bytes stay in the buffer and the last 16
  // keep 0xA5.
  SimIgcl_FailAuxRequest(3, 0x1);  // the second chunk's read
  std::vector<uint8_t> buffer(32, 0xA5);
  EXPECT_EQ(IICRead(0x50, 0, 32, buffer.data()), 0);
  uint8_t edid[128];
  SimPanel_DefaultEdid(edid);
  EXPECT_THAT(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 16), ElementsAreArray(edid, 16));
  EXPECT_EQ(std::count(buffer.begin() + 16, buffer.end(), 0xA5), 16);

  // The write fails on its second chunk. The first 8 bytes reach the EEPROM and the next 8 keep
  // 0xFF.
  SimIgcl_FailAuxRequest(1, 0x1);  // the second chunk of a write
  EXPECT_EQ(IICWrite(0x50, 0x90, 16, kPattern.data()), 0);
  uint8_t eeprom[16];
  SimPanel_Peek(kSimEepromAddress, 0x90, eeprom, 16);
  EXPECT_THAT(std::vector<uint8_t>(eeprom, eeprom + 8), ElementsAreArray(Bytes({}, 0, 8)));
  EXPECT_EQ(std::count(eeprom + 8, eeprom + 16, 0xFF), 8);
}

TEST_F(IgclTest, TheDeviceAddressIsDoubledWithoutMasking) {
  ChooseEdp();
  uint8_t buffer[16];
  // 0x1234 doubled gives 0x2468 and 0xFF gives 0x1FE, with nothing masking them to eight bits. The
  // simulator refuses both with 0x40000050. The read stops at its offset write, which is why both
  // lines are write lines.
  EXPECT_EQ(IICRead(0x1234, 0, 16, buffer), 0);
  ASSERT_EQ(AuxRequests().size(), 1u);
  EXPECT_EQ(AuxRequests()[0].address, 0x2468u);
  EXPECT_EQ(IICWrite(0xFF, 0, 1, buffer), 0);
  EXPECT_EQ(AuxRequests()[1].address, 0x1FEu);
  EXPECT_EQ(host.output,
            "ctlAUXAccess for I2C write returned failure code: 0x40000050\n"
            "ctlAUXAccess for I2C write returned failure code: 0x40000050\n");
}

TEST_F(IgclTest, WithoutALiveIntelInterfaceTheTransfersReturn255) {
  ChooseEdp();
  // With no live interface, every byte form and igcl::IICReadWord called directly return 255,
  // while the Int forms return 1. Nothing is logged.
  Intel_Mode = kIntelModeNone;
  uint8_t buffer[16] = {};
  EXPECT_EQ(IICWrite(0x50, 0, 8, buffer), 255);
  EXPECT_EQ(IICRead(0x50, 0, 8, buffer), 255);
  EXPECT_EQ(IICWrite_S(0x50, 1), 255);
  EXPECT_EQ(IICRead_S(0x50, buffer), 255);
  EXPECT_EQ(IICWriteWord(0x3C, 0, 8, buffer), 255);
  EXPECT_EQ(IICReadWord(0x3C, 0, 8, buffer), 255);
  EXPECT_EQ(igcl::IICReadWord(0x3C, 0, 8, buffer), 255);
  EXPECT_EQ(IICWriteInt(0x58, 0, 8, buffer), 1);
  EXPECT_EQ(IICReadInt(0x58, 0, 8, buffer), 1);
  EXPECT_EQ(SimLog_Count(), 0);
  EXPECT_TRUE(host.sleeps.empty());
  EXPECT_EQ(host.output, "");
}

struct PauseCase {
  const char* name;
  uint16_t delayTime;
  I2cCall call;
  std::vector<DWORD> sleeps;
  friend void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }
};

class IgclI2cPause : public IgclTest, public testing::WithParamInterface<PauseCase> {};

// A Delay_Time of 0 gives no pauses, even across the eight chunks of a 64-byte write. Two chunks
// at 4464 give two pauses of 4464. Word writes pause 20 per chunk whatever Delay_Time is: 64 / 8 =
// 8 pauses and 256 / 8 = 32.
TEST_P(IgclI2cPause, WritesPauseAfterEachChunk) {
  ChooseEdp();
  Delay_Time = GetParam().delayTime;
  std::vector<uint8_t> buffer = kPattern;
  EXPECT_EQ(GetParam().call(buffer.data()), 1);
  EXPECT_EQ(host.sleeps, GetParam().sleeps);
}

INSTANTIATE_TEST_SUITE_P(
    DelayTime, IgclI2cPause,
    testing::Values(PauseCase{"WriteNoDelay", 0, [](uint8_t* b) { return IICWrite(0x50, 0, 64, b); }, {}},
                    PauseCase{"WriteDelay", 4464, [](uint8_t* b) { return IICWrite(0x50, 0, 16, b); }, {4464, 4464}},
                    PauseCase{"WordWriteIgnoresTheDelay", 0,
                              [](uint8_t* b) { return IICWriteWord(0x3C, 0, 64, b); },
                              std::vector<DWORD>(8, 20)},
                    PauseCase{"WordWriteOfFullLength", 100,
                              [](uint8_t* b) {
                                // kPattern has only 64 bytes, so the full-length case writes from
                                // its own 256-byte buffer. It is static because the lambda
                                // captures nothing.
                                static std::vector<uint8_t> data(256, 0x5A);
                                (void)b;
                                return IICWriteWord(0x3C, 0, 256, data.data());
                              },
                              std::vector<DWORD>(32, 20)}),
    [](const testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.name); });

// The pauses are real sleeps between the requests: lower bounds only.
TEST(IgclPauseTime, ChunksAreSpacedAtLeastByThePause) {
  // This test has no fixture: the machine is reset here and the recorder is built with true. The
  // gaps are then read from the log's timestamps.
  SimMachine_Reset();
  HostRecorder host(true);
  ASSERT_EQ(Init(INTEL_EDP), 1);
  Delay_Time = 60;
  SimLog_Clear();
  EXPECT_EQ(IICWrite(0x50, 0, 24, kPattern.data()), 1);
  EXPECT_EQ(IICWriteWord(0x3C, 0, 16, kPattern.data()), 1);
  const std::vector<SimLogEntry> log = SimLogEntries("ctlAUXAccess");
  // A write of 24 sends 3 chunks and a word write of 16 sends 2, so 5 requests. Each gap allows a
  // millisecond under the pause: 60 after every byte chunk, including the third, and 20 between
  // word chunks.
  ASSERT_EQ(log.size(), 5u);
  EXPECT_GE(log[1].timeMs - log[0].timeMs, 59.0);
  EXPECT_GE(log[2].timeMs - log[1].timeMs, 59.0);
  EXPECT_GE(log[3].timeMs - log[2].timeMs, 59.0);  // the last chunk pauses too
  EXPECT_GE(log[4].timeMs - log[3].timeMs, 19.0);
  // With no fixture TearDown, the library is released here.
  igcl::Release();
}

}  // namespace

namespace {

// An offset write leaves its transaction open; when the read that would end it
// fails, the simulated bus refuses other devices until that device is addressed.
TEST_F(IgclTest, AnOpenTransactionHoldsTheBusForItsDevice) {
  ChooseEdp();
  // Request 1 is the read that would end the offset write's transaction. When it fails, the
  // transaction to 0xA0 stays open. The word read to 0x3C is then refused at its offset write with
  // 0x40000051. A new read at 0x50 succeeds and closes the transaction, after which the word read
  // succeeds too.
  SimIgcl_FailAuxRequest(1, 0x2);
  uint8_t buffer[16];
  EXPECT_EQ(IICRead(0x50, 0, 16, buffer), 0);
  EXPECT_EQ(SimIgcl_OpenTransaction(), 0xA0);
  host.output.clear();
  EXPECT_EQ(IICReadWord(0x3C, 0, 16, buffer), 0);
  EXPECT_EQ(host.output, "ctlAUXAccess for I2C write returned failure code: 0x40000051\n");
  EXPECT_EQ(IICRead(0x50, 0, 16, buffer), 1);
  EXPECT_EQ(SimIgcl_OpenTransaction(), -1);
  EXPECT_EQ(IICReadWord(0x3C, 0, 16, buffer), 1);
}

}  // namespace
