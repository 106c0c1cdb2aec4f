// Control of the simulated AMD display library (in simmachine.dll): the adapters and
// displays it reports. Failures are injected with SimFail_Set under the library's
// function names; every call is logged (SimLog_*) with its integer arguments and the
// message or record bytes as the driver received them.
//
// Defaults (restored by SimMachine_Reset): one adapter with index 0 and on it one
// connected and mapped eDP display with display index 0: a working AMD machine.
#pragma once

#include <cstdint>

#include "sim_machine.h"

// Connector types and information bits of a display as the library reports them.
constexpr int32_t kSimAdlConnectorHdmi = 12;
constexpr int32_t kSimAdlConnectorDisplayPort = 15;
constexpr int32_t kSimAdlConnectorEmbeddedDisplayPort = 16;
constexpr int32_t kSimAdlDisplayConnected = 0x1;
constexpr int32_t kSimAdlDisplayMapped = 0x2;

// Results of the simulated library besides 0 (done).
constexpr int32_t kSimAdlError = -1;            // the panel did not take the request (I2C NACK, ...)
constexpr int32_t kSimAdlNotInitialised = -2;   // no context
constexpr int32_t kSimAdlInvalidParameter = -3;
constexpr int32_t kSimAdlInvalidAdapter = -5;
constexpr int32_t kSimAdlInvalidDisplay = -7;
constexpr int32_t kSimAdlNotSupported = -8;

// No adapters and no displays; the adapter count follows the adapters again.
SIM_API void SimAdl_ClearTopology();
// An adapter with its library index, filled into the adapter information in order.
SIM_API void SimAdl_AddAdapter(int32_t adapterIndex);
// A display listed for the adapter with index `listedUnderAdapter`, with the values of
// its display record.
SIM_API void SimAdl_AddDisplay(int32_t listedUnderAdapter, int32_t displayIndex, int32_t logicalAdapterIndex,
                               int32_t connectorType, int32_t infoValue);
// The number of adapters the library reports from now on, instead of the number of
// configured adapters (SimAdl_ClearTopology goes back to those); records past the
// configured adapters are left as the caller zeroed them.
SIM_API void SimAdl_SetAdapterCount(int32_t count);
// Lets the next `goodCalls` calls of `function` pass, then has the `count` calls after
// them fail with `code` (as SimFail_Set would from then on).
SIM_API void SimAdl_FailAfter(const char* function, int goodCalls, int count, int64_t code);
// Contexts created and not yet destroyed.
SIM_API int32_t SimAdl_ContextCount();
