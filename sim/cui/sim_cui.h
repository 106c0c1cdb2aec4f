// The simulated CUI COM server of the Intel graphics driver: a model in
// simmachine.dll (displays, AUX and power blocks in front of the shared panel), and
// the in-process server igfxext.dll that COM loads and that forwards to it.
//
// Creation is steered per process: the server refuses it (CLASS_E_CLASSNOTAVAILABLE)
// unless the process enables it with SimCui_SetAvailable(1), or it was started with
// TARNLINK_SIM_CUI=1 in its environment. Registration is global to the machine.
#pragma once

#include <windows.h>

#include <cstdint>

#include "sim_machine.h"

// {6A3C1E52-8F0D-4B7A-9C21-5D7E4F8B2A10}: the class the ProgID names.
constexpr GUID kSimCuiClassId = {0x6A3C1E52, 0x8F0D, 0x4B7A, {0x9C, 0x21, 0x5D, 0x7E, 0x4F, 0x8B, 0x2A, 0x10}};
constexpr const char* kSimCuiEnableVariable = "TARNLINK_SIM_CUI";
constexpr const char* kSimCuiServerFile = "igfxext.dll";

// ---- registration (HKEY_CLASSES_ROOT) ----------------------------------------------

// The ProgID key and the class's InprocServer32 key with the server's full path
// (null: igfxext.dll beside simmachine.dll). Idempotent; 1 when done.
SIM_API int SimCui_Register(const wchar_t* serverPath);
SIM_API int SimCui_Unregister();     // both keys
SIM_API int SimCui_RemoveProgId();   // the ProgID key alone

// ---- creation ----------------------------------------------------------------------

SIM_API void SimCui_SetAvailable(int available);
SIM_API int SimCui_Available();
SIM_API int SimCui_LiveObjects();  // objects created and not yet released

// ---- attachable displays -----------------------------------------------------------

// What CuiEnumAttachable answers for a device name (compared without case) and
// index: it writes uid, type and status and returns result. An index with no
// display returns E_INVALIDARG and writes nothing. Defaults: "\\.\Display1" index
// 0 an eDP panel (uid 0x1001, type 2), index 1 a DisplayPort display (uid 0x1002,
// type 3), both status 0 and S_OK.
SIM_API void SimCui_ClearDisplays();
SIM_API void SimCui_SetDisplay(const char* deviceName, uint32_t index, uint32_t uid, uint32_t type,
                               uint32_t status, int32_t result);

// ---- data blocks -------------------------------------------------------------------

// After `skip` calls of method ("CuiGetData" or "CuiSetData") that pass, the next
// `count` (-1: all) return `result` and write `status`, leaving the record as sent.
SIM_API void SimCui_FailData(const char* method, int skip, int count, int32_t result, uint32_t status);

// While on, a data call that is done (S_OK and nothing to report) leaves the
// caller's status word as it found it instead of writing 0. Default off.
SIM_API void SimCui_LeaveStatusOnSuccess(int leave);

// The next `count` (-1: all) done AUX gets reply with this operation and returned
// count instead of their own (-1 keeps the field as the request had it).
SIM_API void SimCui_SetAuxReply(int count, int64_t operation, int64_t returnedCount);

// The power block's read reply: the value at offset 8, and feature-flag bits that
// are reported beside the panel's PSR (0x20) and DPST (0x08) bits. Defaults 0x5A, 0.
SIM_API void SimCui_SetPowerReply(uint32_t value, uint32_t extraFlags);

// Request log entries ("CuiEnumAttachable", "CuiGetData", "CuiSetData"):
//   enum: args index, type passed in, uid, type, status written; bytes the device
//         name (8-bit); result the HRESULT.
//   data: args block (0 AUX, 1 power, -1 other), size, status written; bytes the
//         record as received; result the HRESULT.
enum SimCuiBlock { kSimCuiAuxBlock = 0, kSimCuiPowerBlock = 1, kSimCuiOtherBlock = -1 };

// ---- for the server DLL ------------------------------------------------------------

SIM_API void SimCui_ObjectCreated();
SIM_API void SimCui_ObjectReleased();
SIM_API int32_t SimCui_EnumAttachable(const wchar_t* deviceName, uint32_t index, uint32_t* uid, uint32_t* type,
                                      uint32_t* status);
SIM_API int32_t SimCui_GetData(const GUID* block, uint32_t size, void* record, uint32_t* status);
SIM_API int32_t SimCui_SetData(const GUID* block, uint32_t size, const void* record, uint32_t* status);
