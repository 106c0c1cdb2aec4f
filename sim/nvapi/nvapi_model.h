// The simulated NVIDIA driver's state, shared by its topology and its AUX channel.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "sim_nvapi.h"

using SimNvStatus = int32_t;

struct SimNvGpu {
  uint32_t connected = 0;
  int64_t listed = -1;  // -1: as connected
  SimNvStatus countQueryStatus = kSimNvOk;
  SimNvStatus listQueryStatus = kSimNvOk;
};

struct SimNvDisplay {
  uint32_t outputId = 0;
  bool displayPort = true;
  std::map<std::string, SimNvStatus> failures;  // by driver function
};

struct SimNvAuxFailure {
  SimNvStatus status;
  uint32_t reply;
};

struct SimNvModel {
  bool initialised = false;
  std::set<uint32_t> hiddenIds;
  uint32_t gpuCount = 1;
  SimNvGpu gpus[kSimNvMaxGpus];
  uint32_t displayCount = 1;
  SimNvDisplay displays[kSimNvMaxDisplays];
  uint64_t auxRequests = 0;  // AUX requests seen so far
  std::map<uint64_t, SimNvAuxFailure> auxFailures;  // by request number
  int32_t countMode = kSimNvCountBytesMoved;
  uint32_t countValue = 0;
  std::map<SimNvStatus, std::string> errorTexts;
};

SimNvModel& TheNvModel();
// The display slot of a handle, or -1.
int32_t SimNvDisplaySlot(const void* handle);
// A per-display failure of `function`, else kSimNvOk.
SimNvStatus SimNvDisplayFailure(uint32_t slot, const char* function);

SimNvStatus __cdecl SimNvDpAuxChannelControl(void* display, void* buffer, uint32_t size);
