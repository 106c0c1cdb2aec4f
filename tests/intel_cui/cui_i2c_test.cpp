// I2C over AUX on the CUI object: the requests of every member, the pauses, the
// failure boxes and the copy rules.
#include <chrono>

#include "cui_fixture.h"

namespace {

// Cases print by their name, which keeps the listed case names readable.
template <typename Case, typename = decltype(Case::name)>
std::ostream& operator<<(std::ostream& os, const Case& c) {
  // gtest prints a failing parameter with this operator, so a failed case shows its name rather
  // than a byte dump; the decltype template argument limits it to types with a name member.
  return os << c.name;
}

// The bytes every write sends: 0xA0, 0xA1, ...
const uint8_t* pattern0() {
  // Built once on first use and then shared, so the case table (made before any fixture exists)
  // and every fixture see the same 64 bytes; 64 covers the longest patterned call, a 32-byte
  // write.
  static const auto bytes = [] {
    std::vector<uint8_t> b(64);
    for (int i = 0; i < 64; ++i) b[i] = static_cast<uint8_t>(0xA0 + i);
    return b;
  }();
  return bytes.data();
}

class CuiI2c : public CuiTest {
 protected:
  void SetUp() override {
    CuiTest::SetUp();
    OpenEdp();
  }
  // Points at the buffer the case table's lambdas and Head also read, so the bytes sent and the
  // bytes expected agree.
  const uint8_t* pattern = pattern0();
};

// One expected AUX request; operation and count are compared with the record's own fields.
struct Request {
  const char* method;  // "set" or "get"
  uint32_t operation, count;
  std::vector<uint8_t> data;  // leading data bytes; the rest of the field is 0
};

// busAddress is the record address every request must carry: the 7-bit address doubled, so 0x50
// becomes 0xA0 and 0x3C becomes 0x78. sleeps lists the host pauses in order.
struct I2cCase {
  const char* name;
  int32_t (*call)(const uint8_t* pattern, uint8_t* out);
  uint32_t busAddress;
  std::vector<Request> requests;
  std::vector<DWORD> sleeps;
};

// Offset bytes followed by count pattern bytes from index from; Head({0xFC}, p, 8, 8) gives FC A8
// A9 ... AF.
std::vector<uint8_t> Head(std::initializer_list<uint8_t> head, const uint8_t* pattern, size_t from, size_t count) {
  std::vector<uint8_t> data(head);
  data.insert(data.end(), pattern + from, pattern + from + count);
  return data;
}

class CuiI2cRequests : public CuiI2c, public testing::WithParamInterface<I2cCase> {};

// Compares the recorded AUX requests one by one with the case, after the fixture has opened the
// object and cleared the log.
TEST_P(CuiI2cRequests, SendTheTablesRecordsAndPauses) {
  uint8_t out[64] = {};
  EXPECT_EQ(GetParam().call(pattern, out), 1);
  const auto requests = AuxRequests();
  ASSERT_EQ(requests.size(), GetParam().requests.size());
  for (size_t i = 0; i < requests.size(); ++i) {
    const Request& want = GetParam().requests[i];
    const CuiAuxRecord& got = requests[i].record;
    EXPECT_EQ(requests[i].method, std::string(want.method) == "set" ? "CuiSetData" : "CuiGetData") << i;
    EXPECT_EQ(got.displayUid, 0x1001u) << i;
    // Byte reads use operation 5 on every chunk but the last, which uses 1; word reads and single
    // reads use 1 throughout, and every write uses 0.
    EXPECT_EQ(got.operation, want.operation) << i;
    // A write's count includes its offset bytes: 8 data bytes after one offset byte give 9, after
    // two give 10.
    EXPECT_EQ(got.count, want.count) << i;
    EXPECT_EQ(got.address, GetParam().busAddress) << i;
    std::vector<uint8_t> data = want.data;
    // Zero padding to the whole field turns any stray byte after the leading data into a failure.
    data.resize(kCuiAuxDataSize, 0);
    EXPECT_EQ(DataOf(got, kCuiAuxDataSize), data) << i;
  }
  EXPECT_EQ(host.sleeps, GetParam().sleeps);
  EXPECT_TRUE(host.boxes.empty());
}

// A byte write sends whole 8-byte chunks, or a shorter one only when the whole length is below 8:
// 12 bytes send one chunk of 8, 3 bytes one of 3. The offset is cut to a byte, so 0x1FC and then
// 0x204 give FC and 04. Reads go in whole 16-byte chunks, each after a one-byte offset write: 20
// bytes give one chunk, 5 bytes one of 5. Word writes under 8 bytes go one byte at a time, from
// 0x12FE to 0x1302. Word reads under 16 bytes send nothing. The Int members make no transfer yet
// return 1.
INSTANTIATE_TEST_SUITE_P(
    Members, CuiI2cRequests,
    testing::Values(
        I2cCase{"WriteTwelveIsOneChunk", [](const uint8_t* p, uint8_t*) { return IICWrite_INTEL(0x50, 0x10, 12, p); },
                0xA0, {{"set", 0, 9, Head({0x10}, pattern0(), 0, 8)}}, {20}},
        I2cCase{"WriteOffsetWraps", [](const uint8_t* p, uint8_t*) { return IICWrite_INTEL(0x50, 0x1FC, 16, p); },
                0xA0, {{"set", 0, 9, Head({0xFC}, pattern0(), 0, 8)}, {"set", 0, 9, Head({0x04}, pattern0(), 8, 8)}}, {20, 20}},
        I2cCase{"WriteShort", [](const uint8_t* p, uint8_t*) { return IICWrite_INTEL(0x50, 0x00, 3, p); },
                0xA0, {{"set", 0, 4, Head({0x00}, pattern0(), 0, 3)}}, {20}},
        I2cCase{"WriteZero", [](const uint8_t* p, uint8_t*) { return IICWrite_INTEL(0x50, 0, 0, p); }, 0xA0, {}, {}},
        I2cCase{"WriteNegative", [](const uint8_t* p, uint8_t*) { return IICWrite_INTEL(0x50, 0, -8, p); }, 0xA0, {}, {}},
        I2cCase{"ReadFortyEight", [](const uint8_t*, uint8_t* o) { return IICRead_INTEL(0x50, 0x20, 48, o); }, 0xA0,
                {{"set", 0, 1, {0x20}}, {"get", 5, 16, {}}, {"set", 0, 1, {0x30}}, {"get", 5, 16, {}},
                 {"set", 0, 1, {0x40}}, {"get", 1, 16, {}}}, {}},
        I2cCase{"ReadSixteen", [](const uint8_t*, uint8_t* o) { return IICRead_INTEL(0x50, 0x08, 16, o); }, 0xA0,
                {{"set", 0, 1, {0x08}}, {"get", 1, 16, {}}}, {}},
        I2cCase{"ReadTwentyIsOneChunk", [](const uint8_t*, uint8_t* o) { return IICRead_INTEL(0x50, 0xF8, 20, o); },
                0xA0, {{"set", 0, 1, {0xF8}}, {"get", 1, 16, {}}}, {}},
        I2cCase{"ReadShort", [](const uint8_t*, uint8_t* o) { return IICRead_INTEL(0x50, 0x01, 5, o); }, 0xA0,
                {{"set", 0, 1, {0x01}}, {"get", 1, 5, {}}}, {}},
        I2cCase{"ReadZero", [](const uint8_t*, uint8_t* o) { return IICRead_INTEL(0x50, 0, 0, o); }, 0xA0, {}, {}},
        I2cCase{"WriteSingle", [](const uint8_t*, uint8_t*) { return IICWrite_S_INTEL(0x50, 0x7E); }, 0xA0,
                {{"set", 0, 1, {0x7E}}}, {20}},
        I2cCase{"ReadSingle", [](const uint8_t*, uint8_t* o) { return IICRead_S_INTEL(0x50, o); }, 0xA0,
                {{"get", 1, 1, {}}}, {}},
        I2cCase{"WriteWordCarry", [](const uint8_t* p, uint8_t*) { return IICWriteWord_INTEL(0x3C, 0x12FC, 16, p); },
                0x78, {{"set", 0, 10, Head({0x12, 0xFC}, pattern0(), 0, 8)}, {"set", 0, 10, Head({0x13, 0x04}, pattern0(), 8, 8)}},
                {20, 20}},
        I2cCase{"WriteWordFiveAreSingleBytes",
                [](const uint8_t* p, uint8_t*) { return IICWriteWord_INTEL(0x3C, 0x12FE, 5, p); }, 0x78,
                {{"set", 0, 3, Head({0x12, 0xFE}, pattern0(), 0, 1)}, {"set", 0, 3, Head({0x12, 0xFF}, pattern0(), 1, 1)},
                 {"set", 0, 3, Head({0x13, 0x00}, pattern0(), 2, 1)}, {"set", 0, 3, Head({0x13, 0x01}, pattern0(), 3, 1)},
                 {"set", 0, 3, Head({0x13, 0x02}, pattern0(), 4, 1)}},
                {20, 20, 20, 20, 20}},
        I2cCase{"WriteWordTwelveIsOneChunk",
                [](const uint8_t* p, uint8_t*) { return IICWriteWord_INTEL(0x3C, 0x0000, 12, p); }, 0x78,
                {{"set", 0, 10, Head({0x00, 0x00}, pattern0(), 0, 8)}}, {20}},
        I2cCase{"WriteWordOffsetWraps",
                [](const uint8_t* p, uint8_t*) { return IICWriteWord_INTEL(0x3C, 0xFFFC, 8, p); }, 0x78,
                {{"set", 0, 10, Head({0xFF, 0xFC}, pattern0(), 0, 8)}}, {20}},
        I2cCase{"WriteWordZero", [](const uint8_t* p, uint8_t*) { return IICWriteWord_INTEL(0x3C, 0, 0, p); }, 0x78,
                {}, {}},
        I2cCase{"WriteWordNegative", [](const uint8_t* p, uint8_t*) { return IICWriteWord_INTEL(0x3C, 0, -9, p); },
                0x78, {}, {}},
        I2cCase{"ReadWordForty", [](const uint8_t*, uint8_t* o) { return IICReadWord_INTEL(0x3C, 0x01F8, 40, o); },
                0x78, {{"set", 0, 2, {0x01, 0xF8}}, {"get", 1, 16, {}}, {"set", 0, 2, {0x02, 0x08}}, {"get", 1, 16, {}}},
                {}},
        I2cCase{"ReadWordEightReadsNothing",
                [](const uint8_t*, uint8_t* o) { return IICReadWord_INTEL(0x3C, 0x0100, 8, o); }, 0x78, {}, {}},
        I2cCase{"ReadWordNegative", [](const uint8_t*, uint8_t* o) { return IICReadWord_INTEL(0x3C, 0, -16, o); },
                0x78, {}, {}},
        I2cCase{"WriteIntMakesNoTransfer",
                [](const uint8_t* p, uint8_t*) { return IICWriteInt_INTEL(0x58, 0x123456, 16, p); }, 0, {}, {}},
        I2cCase{"ReadIntMakesNoTransfer",
                [](const uint8_t*, uint8_t* o) { return IICReadInt_INTEL(0x58, 0x123456, 16, o); }, 0, {}, {}}),
    [](const testing::TestParamInfo<I2cCase>& info) { return std::string(info.param.name); });

// ---- data on the panel ------------------------------------------------------------------

TEST_F(CuiI2c, WritesReachTheDevicesAndReadsBringTheirBytes) {
  // A 16-byte write at 0x40 lands in the simulated device and reads back; the 20-byte read copies
  // only its one whole 16-byte chunk, so bytes 16 to 19 keep their 0xEE fill.
  EXPECT_EQ(IICWrite_INTEL(0x50, 0x40, 16, pattern), 1);
  uint8_t stored[16];
  SimPanel_Peek(0x50, 0x40, stored, 16);
  EXPECT_EQ(memcmp(stored, pattern, 16), 0);

  uint8_t out[64];
  memset(out, 0xEE, sizeof out);
  EXPECT_EQ(IICRead_INTEL(0x50, 0x40, 20, out), 1);
  EXPECT_EQ(memcmp(out, pattern, 16), 0);
  for (int i = 16; i < 20; ++i) EXPECT_EQ(out[i], 0xEE) << "past the last whole chunk";

  EXPECT_EQ(IICWriteWord_INTEL(0x3C, 0x12FC, 16, pattern), 1);
  SimPanel_Peek(0x3C, 0x12FC, stored, 16);
  EXPECT_EQ(memcmp(stored, pattern, 16), 0);
  memset(out, 0xEE, sizeof out);
  // 40 bytes read as two 16-byte chunks from 0x12FC; the second 16 are whatever the panel holds
  // past the written bytes, hence the second peek.
  EXPECT_EQ(IICReadWord_INTEL(0x3C, 0x12FC, 40, out), 1);
  uint8_t expected[32];
  SimPanel_Peek(0x3C, 0x12FC, expected, 32);
  EXPECT_EQ(memcmp(out, expected, 32), 0);
  for (int i = 32; i < 40; ++i) EXPECT_EQ(out[i], 0xEE);

  EXPECT_EQ(IICWrite_S_INTEL(0x50, 0x00), 1);  // sets the offset to 0
  uint8_t single = 0;
  // The single read gives byte 0 of the default EDID because the single write just before it set
  // the offset to 0.
  EXPECT_EQ(IICRead_S_INTEL(0x50, &single), 1);
  uint8_t edid[128];
  SimPanel_DefaultEdid(edid);
  EXPECT_EQ(single, edid[0]);
  EXPECT_TRUE(host.boxes.empty());
}

// 0x1050 is shifted left to 0x20A0 without being cut to seven bits; the simulated object rejects
// that address, so the read returns 0 and shows the invalid-address box.
TEST_F(CuiI2c, TheAddressIsDoubledWithoutMasking) {
  uint8_t out[16];
  EXPECT_EQ(IICRead_INTEL(0x1050, 0, 16, out), 0);
  ASSERT_FALSE(AuxRequests().empty());
  EXPECT_EQ(AuxRequests()[0].record.address, 0x20A0u);
  EXPECT_EQ(host.BoxTexts(), std::vector<std::string>{"Invalid AUX address"});
}

// ---- pauses -----------------------------------------------------------------------------

struct PauseCase {
  const char* name;
  // The tarnlink.ini text, or null for no file at all.
  const char* settings;
  std::vector<DWORD> writeSleeps;  // IICWrite of 16 bytes
  std::vector<DWORD> wordSleeps;   // IICWriteWord of 16 bytes
};

class CuiI2cPauses : public CuiTest, public testing::WithParamInterface<PauseCase> {};

// A 16-byte byte write pauses 20 ms per chunk whatever delaytime says; the word write pauses by
// delaytime, and a zero delay makes no sleep call at all rather than Sleep(0).
TEST_P(CuiI2cPauses, TheWordWriteWaitsTheDelaySettingTheByteWriteTwentyMilliseconds) {
  // The base SetUp deleted any earlier file, so only this text, written before the object opens,
  // is in force.
  if (GetParam().settings) WriteSettings(GetParam().settings);
  OpenEdp();
  uint8_t data[16] = {};
  EXPECT_EQ(IICWrite_INTEL(0x50, 0, 16, data), 1);
  EXPECT_EQ(host.sleeps, GetParam().writeSleeps);
  host.sleeps.clear();
  EXPECT_EQ(IICWriteWord_INTEL(0x3C, 0, 16, data), 1);
  EXPECT_EQ(host.sleeps, GetParam().wordSleeps);
  host.sleeps.clear();
  EXPECT_EQ(IICWrite_S_INTEL(0x50, 1), 1);
  EXPECT_EQ(host.sleeps, std::vector<DWORD>{20});
}

// 70000 comes back as 4464, which is 70000 - 65536, so the delay keeps only its low 16 bits.
INSTANTIATE_TEST_SUITE_P(Settings, CuiI2cPauses,
                         testing::Values(PauseCase{"Default", nullptr, {20, 20}, {20, 20}},
                                         PauseCase{"Zero", "[tarnlink]\ndelaytime=0\n", {20, 20}, {}},
                                         PauseCase{"Wrapped", "[tarnlink]\ndelaytime=70000\n", {20, 20}, {4464, 4464}}),
                         [](const testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.name); });

TEST_F(CuiI2c, AThirtyTwoChunkWordWriteTakesAtLeastItsPauses) {
  // Real sleeps let the elapsed time be checked: 256 bytes make 32 chunks of 8, and 32 x 20 = 640
  // ms, less 5 ms allowed for the clock's resolution.
  host.realSleep = true;
  uint8_t data[256] = {};
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(IICWriteWord_INTEL(0x3C, 0, 256, data), 1);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(host.sleeps, std::vector<DWORD>(32, 20));
  EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 32 * 20 - 5);
}

// ---- failures ---------------------------------------------------------------------------

struct I2cFailure {
  // skip counts the calls of method that succeed before the failing one; requests is how many AUX
  // requests are logged up to and including it; sleeps are the pauses of the chunks done before
  // it.
  const char* name;
  int32_t (*call)(uint8_t* buffer);
  const char* method;
  int skip;
  int32_t result;
  uint32_t status;
  const char* box;
  size_t requests;
  std::vector<DWORD> sleeps;
};

class CuiI2cFailure : public CuiI2c, public testing::WithParamInterface<I2cFailure> {};

// Every failure must end the call with 0 and one box, and send nothing after the failed request.
TEST_P(CuiI2cFailure, EndsTheCallAtTheFailedRequest) {
  const I2cFailure& c = GetParam();
  SimCui_FailData(c.method, c.skip, 1, c.result, c.status);
  uint8_t buffer[64];
  memset(buffer, 0xEE, sizeof buffer);
  EXPECT_EQ(c.call(buffer), 0);
  EXPECT_EQ(host.BoxTexts(), std::vector<std::string>{c.box});
  EXPECT_EQ(AuxRequests().size(), c.requests);
  EXPECT_EQ(host.sleeps, c.sleeps);
}

// A 32-byte write is four chunks, so a skip of two fails the third chunk after two pauses; a
// 32-byte read fails at its second get, the fourth request. Statuses 67 to 71 have their own
// texts. Any other nonzero status, or a negative result with status 0, shows the code in lowercase
// hex, with a comma for the multi-byte members and a full stop for the single-byte ones.
INSTANTIATE_TEST_SUITE_P(
    Members, CuiI2cFailure,
    testing::Values(
        I2cFailure{"WriteThirdChunkDefers", [](uint8_t* b) { return IICWrite_INTEL(0x50, 0, 32, b); }, "CuiSetData", 2,
                   S_OK, 70, "AUX defer", 3, {20, 20}},
        I2cFailure{"WriteOwnText", [](uint8_t* b) { return IICWrite_INTEL(0x50, 0, 8, b); }, "CuiSetData", 0, E_FAIL, 0,
                   "Write FAILED, Error code: 0x0", 1, {}},
        I2cFailure{"ReadSecondChunk", [](uint8_t* b) { return IICRead_INTEL(0x50, 0, 32, b); }, "CuiGetData", 1, S_OK,
                   0x2A, "Read FAILED, Error code: 0x2a", 4, {}},
        I2cFailure{"ReadTimeout", [](uint8_t* b) { return IICRead_INTEL(0x50, 0, 16, b); }, "CuiGetData", 0, S_OK, 71,
                   "AUX timeout", 2, {}},
        I2cFailure{"WriteSingle", [](uint8_t*) { return IICWrite_S_INTEL(0x50, 1); }, "CuiSetData", 0, E_FAIL, 0,
                   "Write FAILED. Error code: 0x0", 1, {}},
        I2cFailure{"ReadSingle", [](uint8_t* b) { return IICRead_S_INTEL(0x50, b); }, "CuiGetData", 0, S_OK, 0x33,
                   "Read FAILED. Error code: 0x33", 1, {}},
        I2cFailure{"ReadSingleDevice", [](uint8_t* b) { return IICRead_S_INTEL(0x50, b); }, "CuiGetData", 0, S_OK, 67,
                   "Invalid AUX device", 1, {}},
        I2cFailure{"WriteWordSecondChunk", [](uint8_t* b) { return IICWriteWord_INTEL(0x3C, 0, 24, b); }, "CuiSetData",
                   1, S_OK, 69, "Invalid AUX data size", 2, {20}},
        I2cFailure{"ReadWord", [](uint8_t* b) { return IICReadWord_INTEL(0x3C, 0, 16, b); }, "CuiGetData", 0, E_FAIL,
                   0x10, "Read FAILED, Error code: 0x10", 2, {}}),
    [](const testing::TestParamInfo<I2cFailure>& info) { return std::string(info.param.name); });

// The first 16-byte chunk is already in out when the second get defers; the failure neither undoes
// nor clears it.
TEST_F(CuiI2c, ReadChunksBeforeAFailureStayCopied) {
  SimCui_FailData("CuiGetData", 1, 1, S_OK, 70);
  uint8_t out[32];
  memset(out, 0xEE, sizeof out);
  EXPECT_EQ(IICRead_INTEL(0x50, 0, 32, out), 0);
  uint8_t edid[16];
  SimPanel_Peek(0x50, 0, edid, 16);
  EXPECT_EQ(memcmp(out, edid, 16), 0);
  for (int i = 16; i < 32; ++i) EXPECT_EQ(out[i], 0xEE);
}

// A failed offset write raises no box and does not stop the read, which still brings data; in the
// word read, the offset write fails with status 70 and the read still passes.
TEST_F(CuiI2c, AFailedOffsetWriteIsLeftToTheRead) {
  SimCui_FailData("CuiSetData", 0, 1, E_FAIL, 0);
  uint8_t out[16];
  memset(out, 0xEE, sizeof out);
  EXPECT_EQ(IICRead_INTEL(0x50, 0, 16, out), 1);
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_NE(out[0], 0xEE);
  SimCui_FailData("CuiSetData", 0, 1, E_FAIL, 70);
  EXPECT_EQ(IICReadWord_INTEL(0x3C, 0, 16, out), 1) << "the read's own status decides";
  EXPECT_TRUE(host.boxes.empty());
}

// ---- one status word per call ------------------------------------------------------------

// An object that writes the status word only when it has something to report: a
// word that was not reset between requests still holds the untested offset write's
// status after a done read, and the read counts as failed. A call whose requests
// are all done still passes, since the word starts at 0.
struct CarriedStatus {
  const char* name;
  int32_t (*call)(uint8_t* buffer);
  int skip;  // done offset writes before the failing one
  int32_t result;
  uint32_t status;
  int32_t expected;
  std::vector<std::string> boxes;
};

class CuiI2cCarriedStatus : public CuiI2c, public testing::WithParamInterface<CarriedStatus> {};

TEST_P(CuiI2cCarriedStatus, TheReadIsJudgedByWhatTheWordHoldsAfterIt) {
  const CarriedStatus& c = GetParam();
  // From here the simulated object writes the status word only on failure, so a status set by a
  // failing request survives the done requests after it.
  SimCui_LeaveStatusOnSuccess(1);
  // The all-done cases set up no failure.
  if (c.status || c.result != S_OK) SimCui_FailData("CuiSetData", c.skip, 1, c.result, c.status);
  uint8_t buffer[64];
  memset(buffer, 0xEE, sizeof buffer);
  EXPECT_EQ(c.call(buffer), c.expected);
  EXPECT_EQ(host.BoxTexts(), c.boxes);
}

// In ReadSecondOffsetTimesOut, 32 bytes are two chunks; with a skip of 1 the second offset write
// leaves 71 for the second get, which gives the timeout box. NegativeOffsetWithStatusZero passes
// because the offset write's negative result is not checked and the word still holds 0.
INSTANTIATE_TEST_SUITE_P(
    Members, CuiI2cCarriedStatus,
    testing::Values(
        CarriedStatus{"ReadAllDone", [](uint8_t* b) { return IICRead_INTEL(0x50, 0, 48, b); }, 0, S_OK, 0, 1, {}},
        CarriedStatus{"ReadWordAllDone", [](uint8_t* b) { return IICReadWord_INTEL(0x3C, 0, 32, b); }, 0, S_OK, 0,
                      1, {}},
        CarriedStatus{"ReadOffsetDefers", [](uint8_t* b) { return IICRead_INTEL(0x50, 0, 16, b); }, 0, S_OK, 70, 0,
                      {"AUX defer"}},
        CarriedStatus{"ReadSecondOffsetTimesOut", [](uint8_t* b) { return IICRead_INTEL(0x50, 0, 32, b); }, 1, S_OK,
                      71, 0, {"AUX timeout"}},
        CarriedStatus{"ReadWordOffsetFails", [](uint8_t* b) { return IICReadWord_INTEL(0x3C, 0, 16, b); }, 0,
                      E_FAIL, 68, 0, {"Invalid AUX address"}},
        CarriedStatus{"NegativeOffsetWithStatusZero", [](uint8_t* b) { return IICRead_INTEL(0x50, 0, 16, b); }, 0,
                      E_FAIL, 0, 1, {}}),
    [](const testing::TestParamInfo<CarriedStatus>& info) { return std::string(info.param.name); });

// ---- copy rules -------------------------------------------------------------------------

struct CopyCase {
  const char* name;
  // operation and returnedCount are what the simulated reply carries, with -1 leaving the field as
  // asked; copied is how many leading bytes of out must match the panel.
  int64_t operation, returnedCount;
  size_t copied;  // of a 16-byte IICRead chunk
};

class CuiI2cCopy : public CuiI2c, public testing::WithParamInterface<CopyCase> {};

TEST_P(CuiI2cCopy, AReadChunkTakesWhatTheReplyGivesButNoMoreThanItsChunk) {
  SimCui_SetAuxReply(-1, GetParam().operation, GetParam().returnedCount);
  uint8_t out[32];
  memset(out, 0xEE, sizeof out);
  EXPECT_EQ(IICRead_INTEL(0x50, 0, 16, out), 1);
  uint8_t edid[16];
  SimPanel_Peek(0x50, 0, edid, 16);
  // out is 32 bytes, so a copy running past the 16-byte chunk would show as a changed byte beyond
  // 16.
  for (size_t i = 0; i < 32; ++i) EXPECT_EQ(out[i], i < GetParam().copied ? edid[i] : 0xEE) << i;
  EXPECT_TRUE(host.boxes.empty());
}

// A copy takes the reply's count capped at the chunk: 3 copies 3, while 132 and 0x10000 copy 16. A
// reply naming operation 5, or the request's own operation, is copied; 0 and 9 copy nothing, yet
// the call still returns 1.
INSTANTIATE_TEST_SUITE_P(Replies, CuiI2cCopy,
                         testing::Values(CopyCase{"AsAsked", -1, -1, 16}, CopyCase{"Fewer", -1, 3, 3},
                                         CopyCase{"MoreThanTheChunk", -1, 132, 16},
                                         CopyCase{"FarMore", -1, 0x10000, 16},
                                         CopyCase{"OpenReadOperation", 5, -1, 16},
                                         CopyCase{"OperationZero", 0, -1, 0},
                                         CopyCase{"OperationNine", 9, -1, 0}),
                         [](const testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

// A reply operation of 0 leaves the byte alone; operation 5 with a count of 0 still gives the
// byte, so the single read looks at the operation and not the count.
TEST_F(CuiI2c, ASingleByteReadTakesByteZeroOnlyWhenTheReplyNamesARead) {
  uint8_t edid[1];
  SimPanel_Peek(0x50, 0, edid, 1);
  uint8_t out = 0xEE;
  SimCui_SetAuxReply(1, 0, -1);
  EXPECT_EQ(IICRead_S_INTEL(0x50, &out), 1);
  EXPECT_EQ(out, 0xEE);
  SimCui_SetAuxReply(1, 5, 0);
  EXPECT_EQ(IICRead_S_INTEL(0x50, &out), 1);
  EXPECT_NE(out, 0xEE);
}

}  // namespace
