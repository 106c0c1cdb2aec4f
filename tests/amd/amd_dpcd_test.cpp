// DPCD transfers of the AMD card type over the native AUX channel.
#include <gmock/gmock.h>

#include <cstring>

#include "amd_machine.h"

namespace {

using testing::ElementsAre;

// Each test starts from a reset machine with adapter 3 and display 7, and the AMD path open, so
// the AUX log, pauses and boxes hold only what the test itself causes.
class Dpcd : public AmdMachine {
 protected:
  void SetUp() override {
    AmdMachine::SetUp();
    UseAdapter3Display7();
    Open();
  }
};

// The AUX record as the library received it: size, 0, direction, address, count, data.
std::vector<uint8_t> AuxRecord(int32_t direction, uint32_t address, uint32_t count,
                               const std::vector<uint8_t>& data = {}) {
  // The record is 36 bytes: five 32-bit header words (20 bytes), then 16 data bytes that stay zero
  // where no data is given. For example, a 5-byte write fills bytes 20 to 24 and leaves 25 to 35
  // zero.
  std::vector<uint8_t> record(36, 0);
  const int32_t head[5] = {36, 0, direction, static_cast<int32_t>(address), static_cast<int32_t>(count)};
  memcpy(record.data(), head, sizeof head);
  std::copy(data.begin(), data.end(), record.begin() + 20);
  return record;
}

// A 16-byte read is the largest accepted. It reaches the library as one request that carries
// adapter 3 and display 7, uses direction 0 and causes no pause.
TEST_F(Dpcd, ReadsSixteenBytesInOneRequest) {
  uint8_t buffer[16] = {};
  EXPECT_EQ(ReadDPCD_AMD(0x00000, 16, buffer), 1);
  uint8_t expected[16];
  SimPanel_DpcdRead(0, 16, expected);
  EXPECT_EQ(memcmp(buffer, expected, 16), 0);
  const auto calls = SimLogEntries(kAux);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args[0], 3);
  EXPECT_EQ(calls[0].args[1], 7);
  EXPECT_EQ(EntryBytes(calls[0]), AuxRecord(0, 0x00000, 16));
  EXPECT_TRUE(host.sleeps.empty());
}

// A write uses direction 1 and carries the caller's bytes in the record's data area.
TEST_F(Dpcd, WritesTheCallersBytesAtTheAddressGiven) {
  const std::vector<uint8_t> data = DataBytes(0, 5);
  EXPECT_EQ(WriteDPCD_AMD(0xF0010, 5, data.data()), 1);
  std::vector<uint8_t> stored(5);
  SimPanel_DpcdRead(0xF0010, 5, stored.data());
  EXPECT_EQ(stored, data);
  const auto calls = SimLogEntries(kAux);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(EntryBytes(calls[0]), AuxRecord(1, 0xF0010, 5, data));
}

// A zero-length read still makes one request, but nothing is copied back, so the 0xA5 pattern
// survives.
TEST_F(Dpcd, AReadOfNoBytesAsksTheLibraryAndLeavesTheBuffer) {
  uint8_t buffer[4] = {0xA5, 0xA5, 0xA5, 0xA5};
  EXPECT_EQ(ReadDPCD_AMD(0x100, 0, buffer), 1);
  EXPECT_THAT(buffer, ElementsAre(0xA5, 0xA5, 0xA5, 0xA5));
  const auto calls = SimLogEntries(kAux);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(EntryBytes(calls[0]), AuxRecord(0, 0x100, 0));
}

// The length is checked before any library call, and each refused call shows its own error box.
// 0xFFFFFFFF is refused like 17, so a huge unsigned count is not taken as small.
TEST_F(Dpcd, MoreThanSixteenBytesAreRefusedWithoutAskingTheLibrary) {
  uint8_t buffer[32] = {};
  EXPECT_EQ(ReadDPCD_AMD(0, 17, buffer), 0xFF);
  EXPECT_EQ(WriteDPCD_AMD(0, 17, buffer), 0xFF);
  EXPECT_EQ(ReadDPCD_AMD(0, 0xFFFFFFFFu, buffer), 0xFF);
  EXPECT_THAT(host.BoxTexts(), ElementsAre("The max data length is 16!", "The max data length is 16!",
                                           "The max data length is 16!"));
  EXPECT_EQ(host.boxes[0].style, static_cast<UINT>(MB_ICONERROR));
  EXPECT_TRUE(SimLogEntries(kAux).empty());
  EXPECT_TRUE(host.sleeps.empty());
}

// failures is the number of leading AUX calls that fail (-1: all of them), and code is the status
// they return. result, calls and boxes are what the test expects.
struct Retry {
  const char* name;
  bool read;
  int failures;
  int64_t code;
  uint8_t result;
  size_t calls;
  std::vector<std::string> boxes;
};

class DpcdRetries : public Dpcd, public testing::WithParamInterface<Retry> {};

// Each failed attempt is followed by a 10 ms pause, with at most ten attempts, and every attempt
// resends the same record. For example, 3 failures give 4 requests, pauses {10, 10, 10} and result
// 1.
TEST_P(DpcdRetries, TryTenTimesWithTenMillisecondsAfterEachFailure) {
  const Retry& c = GetParam();
  SimFail_Set(kAux, c.failures, c.code);
  uint8_t buffer[4] = {};
  const uint8_t result = c.read ? ReadDPCD_AMD(0, 4, buffer) : WriteDPCD_AMD(0, 4, buffer);
  EXPECT_EQ(result, c.result);
  const auto calls = SimLogEntries(kAux);
  EXPECT_EQ(calls.size(), c.calls);
  for (const auto& call : calls) EXPECT_EQ(EntryBytes(call), EntryBytes(calls[0]));  // the same record
  // A failure count of -1 or above ten means all ten attempts fail. Ten pauses are expected then,
  // so even the tenth failure is followed by a pause before giving up.
  const size_t failed = c.failures < 0 || c.failures > 10 ? 10 : static_cast<size_t>(c.failures);
  EXPECT_EQ(host.sleeps, std::vector<DWORD>(failed, 10));
  EXPECT_EQ(host.BoxTexts(), c.boxes);
  // Only a successful read fills the buffer; its first byte is the simulated panel's default DPCD
  // byte at address 0.
  if (c.read && c.result == 1) {
    EXPECT_EQ(buffer[0], 0x14);
  }
}

// A failing read reports the status of its last attempt in a box, while a failing write returns
// 0xFF without any box.
const Retry kRetries[] = {
    {"ReadThreeFailures", true, 3, -1, 1, 4, {}},
    {"ReadNineFailures", true, 9, -1, 1, 10, {}},
    {"ReadAlwaysFails", true, -1, -1, 0xFF, 10, {"DPCD read error! ADL error code: -1"}},
    {"ReadShowsTheLastCode", true, -1, -7, 0xFF, 10, {"DPCD read error! ADL error code: -7"}},
    {"WriteThreeFailures", false, 3, -1, 1, 4, {}},
    {"WriteAlwaysFailsSilently", false, -1, -1, 0xFF, 10, {}},
};

INSTANTIATE_TEST_SUITE_P(Library, DpcdRetries, testing::ValuesIn(kRetries),
                         [](const testing::TestParamInfo<Retry>& info) { return info.param.name; });

// With real sleeps, the three 10 ms pauses between the first and fourth request make them at least
// 30 ms apart on the log's clock.
TEST_F(Dpcd, RetryPausesTakeTheirTime) {
  host.realSleep = true;
  SimFail_Set(kAux, 3, -1);
  uint8_t buffer[4] = {};
  EXPECT_EQ(ReadDPCD_AMD(0, 4, buffer), 1);
  const auto calls = SimLogEntries(kAux);
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_GE(calls[3].timeMs - calls[0].timeMs, 30.0);
}

// The unsuffixed ReadDPCD and WriteDPCD dispatch on the card type that Open set, and each reaches
// the AUX entry once.
TEST_F(Dpcd, TheDispatchReachesTheAmdPath) {
  uint8_t buffer[2] = {};
  EXPECT_EQ(ReadDPCD(0, 2, buffer), 1);
  EXPECT_EQ(buffer[0], 0x14);
  EXPECT_EQ(WriteDPCD(0x200, 2, buffer), 1);
  EXPECT_EQ(SimLogEntries(kAux).size(), 2u);
}

}  // namespace
