// PSR and DPST on the CUI object's power block, through the six exports.
#include "cui_fixture.h"

namespace {

// Cases print by their name, which keeps the listed case names readable.
template <typename Case, typename = decltype(Case::name)>
std::ostream& operator<<(std::ostream& os, const Case& c) {
  // Lets gtest print a failing case by its name.
  return os << c.name;
}

struct PowerRequest {
  std::string method;
  CuiPowerRecord record;
};

// Keeps only the power-block gets and sets, in order, and checks that the second argument of each
// is 180.
std::vector<PowerRequest> PowerRequests() {
  std::vector<PowerRequest> requests;
  for (const SimLogEntry& entry : SimLogEntries()) {
    const std::string method = entry.function;
    if ((method != "CuiGetData" && method != "CuiSetData") || entry.args[0] != kSimCuiPowerBlock) continue;
    PowerRequest request{method, {}};
    EXPECT_EQ(entry.args[1], 180);
    // Copies at most the record's size, so a shorter logged buffer leaves the rest of the record
    // zero.
    memcpy(&request.record, entry.bytes, std::min<size_t>(sizeof request.record, entry.byteCount));
    requests.push_back(request);
  }
  return requests;
}

// Every byte but the named fields is 0.
void ExpectOnly(const CuiPowerRecord& record, uint32_t source, uint32_t selector, uint32_t value, uint32_t mask,
                uint32_t flags) {
  EXPECT_EQ(record.powerSource, source);
  EXPECT_EQ(record.selector, selector);
  EXPECT_EQ(record.value, value);
  EXPECT_EQ(record.featureMask, mask);
  EXPECT_EQ(record.featureFlags, flags);
  EXPECT_EQ(record.reserved[0] | record.reserved[1], 0u);
  EXPECT_EQ(std::vector<uint8_t>(record.rest, record.rest + sizeof record.rest),
            std::vector<uint8_t>(sizeof record.rest, 0));
}

class CuiPower : public CuiTest {
 protected:
  void SetUp() override {
    CuiTest::SetUp();
    OpenEdp();
    // Line status 1 (online) makes every record carry power source 2.
    host.acLineStatus = 1;
  }
};

// Five reads make five gets, so nothing is cached and a panel change shows at the next read; each
// get names selector 3 with every other field 0.
TEST_F(CuiPower, ReadsAskThePowerBlockEachTime) {
  EXPECT_EQ(Get_PSR(), 1);
  EXPECT_EQ(Get_DPST(), 1);
  SimPanel_SetPsr(0);
  EXPECT_EQ(Get_PSR(), 0);
  EXPECT_EQ(Get_DPST(), 1);
  SimPanel_SetDpst(0);
  EXPECT_EQ(Get_DPST(), 0);
  const auto requests = PowerRequests();
  ASSERT_EQ(requests.size(), 5u);
  for (const auto& request : requests) {
    EXPECT_EQ(request.method, "CuiGetData");
    ExpectOnly(request.record, 2, 3, 0, 0, 0);
  }
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(host.output, "");
}

// Both gets fail and both reads give 0 with no box, so a failed read looks the same as the feature
// off.
TEST_F(CuiPower, AReadThatFailsReadsAsOff) {
  SimCui_FailData("CuiGetData", 0, 2, E_FAIL, 70);
  EXPECT_EQ(Get_PSR(), 0);
  EXPECT_EQ(Get_DPST(), 0);
  EXPECT_TRUE(host.boxes.empty());
}

struct SourceCase {
  const char* name;
  int acLineStatus;
  uint32_t source;
};

class CuiPowerSource : public CuiPower, public testing::WithParamInterface<SourceCase> {};

// One get from Get_PSR, plus a get and two sets from PSR_Disable, make the four records; only
// status 1 gives source 2, while 0, 255 and 2 all give 1.
TEST_P(CuiPowerSource, FollowsTheAcLineStatus) {
  host.acLineStatus = GetParam().acLineStatus;
  Get_PSR();
  PSR_Disable();
  const auto requests = PowerRequests();
  ASSERT_EQ(requests.size(), 4u);
  for (const auto& request : requests) EXPECT_EQ(request.record.powerSource, GetParam().source);
}

INSTANTIATE_TEST_SUITE_P(Statuses, CuiPowerSource,
                         testing::Values(SourceCase{"Online", 1, 2}, SourceCase{"Offline", 0, 1},
                                         SourceCase{"Unknown", 255, 1}, SourceCase{"Other", 2, 1}),
                         [](const testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.name); });

struct SwitchCase {
  const char* name;
  void (*op)();
  bool psr, dpst;
  uint32_t extraFlags;
  uint32_t mask, flags;  // of both set records
  bool psrAfter, dpstAfter;
};

class CuiPowerSwitch : public CuiPower, public testing::WithParamInterface<SwitchCase> {};

// A switch reads the flags once, then sends the same set record twice, with the value it read
// echoed back.
TEST_P(CuiPowerSwitch, ReadsThenSetsTheFlagsTwiceChangingOneBit) {
  const SwitchCase& c = GetParam();
  SimPanel_SetPsr(c.psr);
  SimPanel_SetDpst(c.dpst);
  SimCui_SetPowerReply(0x1234ABCD, c.extraFlags);
  c.op();
  const auto requests = PowerRequests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].method, "CuiGetData");
  ExpectOnly(requests[0].record, 2, 3, 0, 0, 0);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(requests[i].method, "CuiSetData");
    ExpectOnly(requests[i].record, 2, 1, 0x1234ABCD, c.mask, c.flags);
  }
  EXPECT_EQ(SimPanel_GetPsr(), c.psrAfter ? 1 : 0);
  EXPECT_EQ(SimPanel_GetDpst(), c.dpstAfter ? 1 : 0);
  EXPECT_TRUE(host.boxes.empty());
}

// PSR is bit 0x20 and DPST is 0x08. The mask is the flags read plus the switched bit; the flags
// are the ones read with that bit set or cleared. PSR, DPST and 0x8101 read as 0x8129, so DPST off
// sends mask 0x8129 and flags 0x8121. With nothing on, PSR off sends mask 0x20 and flags 0.
INSTANTIATE_TEST_SUITE_P(
    Features, CuiPowerSwitch,
    testing::Values(SwitchCase{"PsrOffFromBoth", PSR_Disable, true, true, 0, 0x28, 0x08, false, true},
                    SwitchCase{"DpstOnFromBoth", DPST_Enable, true, true, 0, 0x28, 0x28, true, true},
                    SwitchCase{"PsrOnFromNone", PSR_Enable, false, false, 0, 0x20, 0x20, true, false},
                    SwitchCase{"PsrOffFromNone", PSR_Disable, false, false, 0, 0x20, 0x00, false, false},
                    SwitchCase{"DpstOnFromNone", DPST_Enable, false, false, 0, 0x08, 0x08, false, true},
                    SwitchCase{"DpstOffKeepsOtherBits", DPST_Disable, true, true, 0x8101, 0x8129, 0x8121, true, false},
                    SwitchCase{"PsrOnKeepsOtherBits", PSR_Enable, false, true, 0x40, 0x68, 0x68, true, true}),
    [](const testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

// Each failed read leaves value and the other flags at 0, so every set carries the PSR bit alone;
// records 0 and 3 are the failed gets.
TEST_F(CuiPower, ASwitchWhoseReadFailedSendsTheFeatureBitAlone) {
  SimCui_FailData("CuiGetData", 0, 2, E_FAIL, 0);
  PSR_Enable();
  PSR_Disable();
  const auto requests = PowerRequests();
  ASSERT_EQ(requests.size(), 6u);
  ExpectOnly(requests[1].record, 2, 1, 0, 0x20, 0x20);
  ExpectOnly(requests[2].record, 2, 1, 0, 0x20, 0x20);
  ExpectOnly(requests[4].record, 2, 1, 0, 0x20, 0x00);
  ExpectOnly(requests[5].record, 2, 1, 0, 0x20, 0x00);
}

// The first set fails with status 70, but only the second set's outcome is reported, and the
// second set still goes out.
TEST_F(CuiPower, OnlyTheSecondSetIsReported) {
  SimCui_FailData("CuiSetData", 0, 1, E_FAIL, 70);
  DPST_Disable();
  EXPECT_TRUE(host.boxes.empty()) << "a failure of the first set alone";
  EXPECT_EQ(PowerRequests().size(), 3u);
}

// The second set shares the first one's status word: with an object that writes it
// only to report something, a failure of the first set is still there afterwards.
TEST_F(CuiPower, TheSecondSetIsJudgedByTheStatusWordItShares) {
  // In the first round every request is done and the word stays 0; the failure set up next puts 69
  // in the word at the first set, and the done second set leaves it there.
  SimCui_LeaveStatusOnSuccess(1);
  PSR_Enable();
  EXPECT_TRUE(host.boxes.empty()) << "every request done";
  SimCui_FailData("CuiSetData", 0, 1, S_OK, 69);
  PSR_Disable();
  EXPECT_EQ(host.BoxTexts(), std::vector<std::string>{"Invalid AUX data size"});
  EXPECT_EQ(PowerRequests().size(), 6u);
}

struct SecondSetFailure {
  const char* name;
  int32_t result;
  uint32_t status;
  const char* box;
};

class CuiPowerFailure : public CuiPower, public testing::WithParamInterface<SecondSetFailure> {};

// Each failing second set gives one error box captioned Tarnlink; a known status text wins over a
// negative result, so E_FAIL with 70 shows AUX defer, and status 72 shows as 0x48.
TEST_P(CuiPowerFailure, ShowsTheStatusTextOfTheSecondSet) {
  SimCui_FailData("CuiSetData", 1, 1, GetParam().result, GetParam().status);
  PSR_Disable();
  EXPECT_EQ(host.BoxTexts(), std::vector<std::string>{GetParam().box});
  EXPECT_EQ(host.boxes[0].caption, "Tarnlink");
  EXPECT_EQ(host.boxes[0].style, static_cast<UINT>(MB_ICONERROR));
}

INSTANTIATE_TEST_SUITE_P(Statuses, CuiPowerFailure,
                         testing::Values(SecondSetFailure{"NegativeResult", E_FAIL, 0, "Write FAILED, Error code: 0x0"},
                                         SecondSetFailure{"DataSize", S_OK, 69, "Invalid AUX data size"},
                                         SecondSetFailure{"Device", S_OK, 67, "Invalid AUX device"},
                                         SecondSetFailure{"Timeout", S_OK, 71, "AUX timeout"},
                                         SecondSetFailure{"Other", S_OK, 72, "Write FAILED, Error code: 0x48"},
                                         SecondSetFailure{"NegativeWithText", E_FAIL, 70, "AUX defer"}),
                         [](const testing::TestParamInfo<SecondSetFailure>& info) {
                           return std::string(info.param.name);
                         });

// ---- when the CUI object does not serve ------------------------------------------------

void ExpectNothingServed(HostRecorder& host) {
  // Clears the log first, then calls all six exports; none may reach the object, show a box or
  // print anything, and both reads give 0.
  SimLog_Clear();
  EXPECT_EQ(Get_PSR(), 0);
  EXPECT_EQ(Get_DPST(), 0);
  PSR_Enable();
  PSR_Disable();
  DPST_Enable();
  DPST_Disable();
  EXPECT_TRUE(SimLogEntries().empty());
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(host.output, "");
}

TEST_F(CuiPower, NothingWhileAnotherCardTypeIsSelected) {
  // The object stays open here, so Card_Type alone keeps these calls from being served.
  for (uint8_t type : {uint8_t(AMD), uint8_t(NVIDIA), uint8_t(QUORIN), uint8_t(CARD_NONE)}) {
    Card_Type = type;
    ExpectNothingServed(host);
  }
  Card_Type = INTEL_DP;
  EXPECT_EQ(Get_PSR(), 1) << "both Intel card types are served";
}

// Neither mode none with the object still open, nor mode CUI after FreeLib, serves anything.
TEST_F(CuiPower, NothingWithoutALiveInterface) {
  Intel_Mode = kIntelModeNone;
  ExpectNothingServed(host);
  Intel_Mode = kIntelModeCui;
  FreeLib();
  ExpectNothingServed(host);
}

}  // namespace
