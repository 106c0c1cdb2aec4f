// The shipped selector's Init: which builds are staged, loaded and called, in which
// order, what is removed after a failed build, and which build later calls reach.
#include "selector_run_case.h"

namespace {

// Most cases run Init with card type 2 and then one ReadDPCD. The buffer shows which build
// answered: 50515253 comes from build 5, 70717273 from build 7, 90919293 from build 9.
const std::vector<std::string> kInitThenRead = {"init:2", "call:ReadDPCD"};

class VariantSelection : public testing::TestWithParam<SelectorRunCase> {};

// Each case runs in its own child and folder, so the cases share no state.
TEST_P(VariantSelection, StagesTriesAndKeepsTheFirstBuildThatInitialises) { CheckSelectorRun(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    FirstInit, VariantSelection,
    testing::Values(
        SelectorRunCase{"FifthSucceedsAndNothingLaterIsTouched", "5:1 6:1 7:1 8:1 9:1", kInitThenRead,
                        {"Init(0x2)=1", "ReadDPCD=0x1 buffer=50515253"},
                        {{"init:2", Staged(5)},
                         {"call:ReadDPCD", {"- load Tarnlink5.dll", "- lookup ReadDPCD", "5 ReadDPCD(0x102,4)"}}},
                        {"Tarnlink5.dll"},
                        {"Tarnlink6.dll", "Tarnlink7.dll", "Tarnlink8.dll", "Tarnlink9.dll"},
                        "control 5"},
        SelectorRunCase{"NegativeBuildResultCountsAsSuccess", "5:-1 6:1", kInitThenRead,
                        {"Init(0x2)=1", "ReadDPCD=0x1 buffer=50515253"},
                        {{"init:2", Staged(5)}}},
        SelectorRunCase{"BuildResultTwoIsReportedAsOne", "5:2 6:1", kInitThenRead,
                        {"Init(0x2)=1", "ReadDPCD=0x1 buffer=50515253"},
                        {{"init:2", Staged(5)}}},
        SelectorRunCase{"SeventhAfterTwoFailuresNothingRemovedAfterSixth", "5:0 6:0 7:1 8:1 9:1", kInitThenRead,
                        {"Init(0x2)=1", "ReadDPCD=0x1 buffer=70717273"},
                        {{"init:2", Lines({Staged(5), Removed(5), Staged(6), Staged(7)})},
                         {"call:ReadDPCD", {"- load Tarnlink7.dll", "- lookup ReadDPCD", "7 ReadDPCD(0x102,4)"}}},
                        {"Tarnlink6.dll", "Tarnlink7.dll"},
                        {"Tarnlink8.dll", "Tarnlink9.dll"},
                        "control 7"},
        SelectorRunCase{"NinthAfterFourFailures", "5:0 6:0 7:0 8:0 9:1", kInitThenRead,
                        {"Init(0x2)=1", "ReadDPCD=0x1 buffer=90919293"},
                        {{"init:2", Lines({Staged(5), Removed(5), Staged(6), Staged(7), Removed(7), Staged(8),
                                           Removed(8), Staged(9)})}},
                        {"Tarnlink6.dll", "Tarnlink9.dll"},
                        {},
                        "control 9"},
        SelectorRunCase{"AllFailNothingIsForwarded", "5:0 6:0 7:0 8:0 9:0", kInitThenRead,
                        {"Init(0x2)=0", "ReadDPCD=0xFF buffer=00000000"},
                        {{"init:2", Lines({Staged(5), Removed(5), Staged(6), Staged(7), Removed(7), Staged(8),
                                           Removed(8), Staged(9), Removed(9)})},
                         {"call:ReadDPCD", {}}},
                        {"Tarnlink6.dll"},
                        {},
                        "none"},
        SelectorRunCase{"MissingSubFolderCountsAsFailedBuild", "5:missing 6:1", kInitThenRead,
                        {"Init(0x2)=1", "ReadDPCD=0x1 buffer=60616263"},
                        {{"init:2", Lines({Unloadable(5), Removed(5), Staged(6)})}},
                        {"Tarnlink6.dll"},
                        {"Tarnlink5.dll"},
                        "control 6"},
        SelectorRunCase{"FileThatIsNoLibraryIsRemovedAgain", "5:garbage 6:1", kInitThenRead,
                        {"Init(0x2)=1", "ReadDPCD=0x1 buffer=60616263"},
                        {{"init:2", Lines({Unloadable(5), Removed(5), Staged(6)})}},
                        {"Tarnlink6.dll"},
                        {"Tarnlink5.dll"},
                        "control 6"},
        SelectorRunCase{"LibraryWithoutInitCountsAsFailedBuild", "5:noinit 6:1", kInitThenRead,
                        {"Init(0x2)=1", "ReadDPCD=0x1 buffer=60616263"},
                        {{"init:2", Lines({Unloadable(5), {"- lookup Init"}, Removed(5), Staged(6)})}}},
        SelectorRunCase{"CardTypeOutsideTheTableReachesEveryBuildUnchanged", "5:0 6:0 7:0 8:0 9:0",
                        {"init:0xFFFFFFFF"},
                        {"Init(0xFFFFFFFF)=0"},
                        {{"init:0xFFFFFFFF",
                          Lines({Staged(5, "0xFFFFFFFF"), Removed(5), Staged(6, "0xFFFFFFFF"),
                                 Staged(7, "0xFFFFFFFF"), Removed(7), Staged(8, "0xFFFFFFFF"), Removed(8),
                                 Staged(9, "0xFFFFFFFF"), Removed(9)})}}}),
    CaseName);

// These cases cover a later Init. It starts again at build 5 and restages the build that succeeds,
// even the one already chosen, and calls then move to that build. If every build fails, calls
// still reach the earlier choice, build 8 here. For each call the chosen Tarnlink N.dll is loaded
// by name and the function is looked up.
INSTANTIATE_TEST_SUITE_P(
    SecondInit, VariantSelection,
    testing::Values(
        SelectorRunCase{"TotalFailureKeepsTheEarlierChoice", "5:0 6:0 7:0 8:1 9:0",
                        {"init:2", "set:8:Init=0", "init:3", "call:ReadDPCD"},
                        {"Init(0x2)=1", "Init(0x3)=0", "ReadDPCD=0x1 buffer=80818283"},
                        {{"init:3", Lines({Staged(5, "0x3"), Removed(5), Staged(6, "0x3"), Staged(7, "0x3"),
                                           Removed(7), Staged(8, "0x3"), Removed(8), Staged(9, "0x3"),
                                           Removed(9)})},
                         {"call:ReadDPCD", {"- load Tarnlink8.dll", "- lookup ReadDPCD", "8 ReadDPCD(0x102,4)"}}}},
        SelectorRunCase{"StartsAgainAtTheFifthAndMovesToIt", "5:0 6:0 7:1",
                        {"init:2", "call:IICReadInt", "set:5:Init=1", "init:1", "call:ReadDPCD"},
                        {"Init(0x2)=1", "IICReadInt=1 buffer=70717273", "Init(0x1)=1", "ReadDPCD=0x1 buffer=50515253"},
                        {{"call:IICReadInt",
                          {"- load Tarnlink7.dll", "- lookup IICReadInt", "7 IICReadInt(0xFFFF,0x89ABCDEF,4,buffer)"}},
                         {"init:1", Staged(5, "0x1")},
                         {"call:ReadDPCD", {"- load Tarnlink5.dll", "- lookup ReadDPCD", "5 ReadDPCD(0x102,4)"}}},
                        {},
                        {},
                        "control 5"},
        SelectorRunCase{"SameBuildAgainWithAnotherCardType", "5:1",
                        {"init:2", "init:3", "call:Get_PSR"},
                        {"Init(0x2)=1", "Init(0x3)=1", "Get_PSR=1"},
                        {{"init:3", Staged(5, "0x3")},
                         {"call:Get_PSR", {"- load Tarnlink5.dll", "- lookup Get_PSR", "5 Get_PSR()"}}}}),
    CaseName);

}  // namespace
