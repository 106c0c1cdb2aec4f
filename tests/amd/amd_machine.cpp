/*
 * Shared AMD test helpers: a topology of adapter 3 with display 7, opening the AMD path and then
 * clearing the log and host records, and data bytes that differ at every position.
 */
#include "amd_machine.h"

void AmdMachine::UseAdapter3Display7() {
  SimAdl_ClearTopology();
  SimAdl_AddAdapter(3);
  SimAdl_AddDisplay(3, 7, 3, kSimAdlConnectorEmbeddedDisplayPort, kSimAdlDisplayConnected | kSimAdlDisplayMapped);
}

void AmdMachine::Open() {
  ASSERT_EQ(AMDCardInitial(), 1);
  ASSERT_EQ(Card_Type, AMD);
  SimLog_Clear();
  host.sleeps.clear();
  host.boxes.clear();
}

// index * 7 + 3 kept to a byte: 0 gives 3, 36 gives 255, 37 gives 6.
uint8_t DataByte(int index) { return static_cast<uint8_t>(index * 7 + 3); }

std::vector<uint8_t> DataBytes(int first, int count) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < count; ++i) bytes.push_back(DataByte(first + i));
  return bytes;
}

std::vector<uint8_t> Concat(std::vector<uint8_t> head, const std::vector<uint8_t>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}
