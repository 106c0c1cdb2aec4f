// Benchmark (not a test): the shipped Tarnlink6.dll on the simulated drivers of every
// vendor path: AMD, NVIDIA, Intel over the control library and Intel over the CUI
// object. For each path it times a 256-byte IICWrite and IICWriteWord, a failed DPCD
// read and one dispatched ReadDPCD, and prints each wall time against the sum of the
// pauses the back-end must take for it; then the cost of a dispatched ReadDPCD
// against a direct call of the path's own entry. Prints figures, asserts nothing.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bind_export.h"
#include "card_interface.h"
#include "import_hook.h"
#include "sim_adl.h"
#include "sim_cui.h"
#include "sim_igcl.h"
#include "sim_log.h"
#include "sim_machine.h"
#include "sim_nvapi.h"

namespace {

struct Backend {
  InitFn init;
  ReadDPCDFn readDpcd;
  IICWriteFn iicWrite;
  IICWriteWordFn iicWriteWord;
  ReadDPCDFn readDpcdAmd, readDpcdNv, readDpcdIntel, readDpcdQuorin;
  uint8_t* cardType;
};

// The Intel paths read "delaytime" from ./tarnlink.ini each time they open; the
// benchmark works in a folder of its own that holds the package's value.
constexpr int kDelayTimeMs = 10;

constexpr int kLength = 256;  // bytes of each I2C write
constexpr uint8_t kEeprom = kSimEepromAddress;
constexpr uint8_t kTcon = kSimTconAddress;

// The back-end's error boxes are answered in its import table, at once: a failed
// transfer is timed without a window, the same with a display or without one.
std::vector<std::string> caughtBoxes;

int WINAPI AnswerBox(HWND, LPCSTR text, LPCSTR, UINT) {
  caughtBoxes.push_back(text ? text : "");
  return IDOK;
}

// The pauses one transfer must take: `count` pauses of `ms` each.
struct Pauses {
  int count;
  int ms;
  double TotalMs() const { return static_cast<double>(count) * ms; }
};

struct Transfer {
  const char* name;
  Pauses pauses;
  const char* requestFunction;  // the driver call that carries the transfer's requests
  std::function<void()> prepare;
  std::function<bool()> run;    // true when the transfer ended as intended
};

struct VendorPath {
  const char* name;
  uint32_t cardType;
  bool cuiServer;  // whether the simulated CUI server lets the object be created
  std::function<bool()> opened;  // whether Init opened this path's interface
  ReadDPCDFn direct;             // the path's own ReadDPCD entry
  std::vector<Transfer> transfers;
};

struct Measured {
  std::string path, transfer;
  Pauses pauses;
  double wallMs;
  int requests;
  bool ok;
  std::string box;
};

// The shortest of a few runs, in ms, with the last run's requests, result and box.
Measured Measure(const VendorPath& path, const Transfer& transfer, int runs) {
  Measured m{path.name, transfer.name, transfer.pauses, 1e30, 0, true, ""};
  for (int i = 0; i < runs; ++i) {
    SimLog_Clear();
    caughtBoxes.clear();
    if (transfer.prepare) transfer.prepare();
    const double start = SimClock_NowMs();
    const bool ok = transfer.run();
    const double elapsed = SimClock_NowMs() - start;
    if (elapsed < m.wallMs) m.wallMs = elapsed;
    m.ok = m.ok && ok;
    m.requests = static_cast<int>(SimLogEntries(transfer.requestFunction).size());
    m.box = caughtBoxes.empty() ? "" : caughtBoxes.back();
    if (caughtBoxes.size() > 1) m.box += " (+" + std::to_string(caughtBoxes.size() - 1) + " more)";
  }
  return m;
}

// Cost of one call in ns for each of two calls: the cheapest batch of each, their
// batches taken in turn so that both see the machine alike; the log is cleared
// before every batch.
struct CallCosts {
  double first, second;
};

CallCosts NsPerCall(const std::function<void()>& first, const std::function<void()>& second, int batches) {
  const int batch = 1000;
  auto timeBatch = [&](const std::function<void()>& call) {
    SimLog_Clear();
    const double start = SimClock_NowMs();
    for (int i = 0; i < batch; ++i) call();
    return (SimClock_NowMs() - start) * 1e6 / batch;
  };
  CallCosts best{1e30, 1e30};
  for (int i = 0; i < batches; ++i) {
    best.first = std::min(best.first, timeBatch(first));
    best.second = std::min(best.second, timeBatch(second));
  }
  return best;
}

bool EnterWorkFolder(std::string* folder) {
  char temp[MAX_PATH];
  const DWORD size = GetTempPathA(MAX_PATH, temp);
  if (size == 0 || size >= MAX_PATH) return false;
  *folder = std::string(temp) + "tarnlink_bench_transfers";
  CreateDirectoryA(folder->c_str(), nullptr);
  const std::string ini = *folder + "\\tarnlink.ini";
  const std::string delay = std::to_string(kDelayTimeMs);
  if (!WritePrivateProfileStringA("tarnlink", "delaytime", delay.c_str(), ini.c_str())) return false;
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, ini.c_str());  // to the file now
  return SetCurrentDirectoryA(folder->c_str()) != 0;
}

void LeaveWorkFolder(const std::string& folder) {
  char own[MAX_PATH];
  char* name = GetModuleFileNameA(nullptr, own, MAX_PATH) ? strrchr(own, '\\') : nullptr;
  if (name) {
    *name = '\0';
    SetCurrentDirectoryA(own);  // out of the folder, so that it can go
  }
  DeleteFileA((folder + "\\tarnlink.ini").c_str());
  RemoveDirectoryA(folder.c_str());
}

int Chunks(int length, int chunk) { return length / chunk; }

}  // namespace

int main() {
  HMODULE dll = LoadLibraryA("Tarnlink6.dll");
  if (!dll) {
    printf("Tarnlink6.dll cannot be loaded\n");
    return 1;
  }
  Backend b{BindExport<InitFn>(dll, "Init"),
            BindExport<ReadDPCDFn>(dll, "ReadDPCD"),
            BindExport<IICWriteFn>(dll, "IICWrite"),
            BindExport<IICWriteWordFn>(dll, "IICWriteWord"),
            BindExport<ReadDPCDFn>(dll, "ReadDPCD_AMD"),
            BindExport<ReadDPCDFn>(dll, "ReadDPCD_NV"),
            BindExport<ReadDPCDFn>(dll, "ReadDPCD_INTEL"),
            BindExport<ReadDPCDFn>(dll, "ReadDPCD_QUORIN"),
            BindExport<uint8_t*>(dll, "Card_Type")};
  // Before the first call into the library, which takes its box function from there.
  if (!HookImport(dll, "user32.dll", "MessageBoxA", reinterpret_cast<void*>(&AnswerBox))) {
    printf("Tarnlink6.dll imports no MessageBoxA\n");
    return 1;
  }
  std::string folder;
  if (!EnterWorkFolder(&folder)) {
    printf("cannot make the working folder with tarnlink.ini\n");
    return 1;
  }
  if (SimCui_Register(nullptr) != 1) {
    printf("the simulated CUI server cannot be registered\n");
    return 1;
  }

  static uint8_t data[kLength], out[16];
  for (int i = 0; i < kLength; ++i) data[i] = static_cast<uint8_t>(i);
  auto write = [&] { return b.iicWrite(kEeprom, 0, kLength, data) == 1; };
  auto writeWord = [&] { return b.iicWriteWord(kTcon, 0, kLength, data) == 1; };
  auto read = [&] { return b.readDpcd(0, 16, out) == 1; };
  // Ends as intended when the read is reported failed: 0xFF on AMD and Intel, 0 on NVIDIA.
  auto failedRead = [&](uint8_t failure) { return [&, failure] { return b.readDpcd(0, 16, out) == failure; }; };

  const char kDdc[] = "ADL_Display_DDCBlockAccess_Get";
  const char kAdlAux[] = "ADL_Display_NativeAUXChannel_Access";
  const char kNvAux[] = "NvAPI_Disp_DpAuxChannelControl";
  const char kIgclAux[] = "ctlAUXAccess";

  // The pauses each transfer must take, from the back-end's rules for its path:
  //   AMD      IICWrite      256 / 16 chunks, 50 ms after each
  //            IICWriteWord  256 / 8 chunks, 20 ms after each
  //            ReadDPCD      10 attempts when every one fails, 10 ms after each, then the box
  //   NVIDIA   IICWrite      256 / 16 chunks; a 16-byte chunk does not fit beside its offset
  //                          byte in the 16-byte data field, so it goes as 15 + 1 bytes in two
  //                          requests, 20 ms after each request
  //            IICWriteWord  256 / 8 chunks, one request each, 20 ms after each
  //            ReadDPCD      one request, no retry, no pause
  //   Intel, control library
  //            IICWrite      256 / 8 chunks, delaytime after each
  //            IICWriteWord  256 / 8 chunks, 20 ms after each
  //            ReadDPCD      one request, no retry, no pause
  //   Intel, CUI object
  //            IICWrite      256 / 8 chunks, 20 ms after each
  //            IICWriteWord  256 / 8 chunks, delaytime after each
  //            ReadDPCD      one request, no retry, no pause
  // A done ReadDPCD takes no pause on any path.
  const Pauses none{0, 0};
  const std::vector<VendorPath> paths = {
      {"AMD",
       AMD,
       false,
       [] { return SimAdl_ContextCount() > 0; },
       b.readDpcdAmd,
       {
           {"IICWrite 256 B", {Chunks(kLength, 16), 50}, kDdc, nullptr, write},
           {"IICWriteWord 256 B", {Chunks(kLength, 8), 20}, kDdc, nullptr, writeWord},
           {"ReadDPCD 16 B, fails", {10, 10}, kAdlAux, [&] { SimFail_Set(kAdlAux, 10, kSimAdlError); },
            failedRead(0xFF)},
           {"ReadDPCD 16 B", none, kAdlAux, nullptr, read},
       }},
      {"NVIDIA",
       NVIDIA,
       false,
       [] { return GetModuleHandleA("nvapi64.dll") != nullptr; },
       b.readDpcdNv,
       {
           {"IICWrite 256 B", {Chunks(kLength, 16) * 2, 20}, kNvAux, nullptr, write},
           {"IICWriteWord 256 B", {Chunks(kLength, 8), 20}, kNvAux, nullptr, writeWord},
           {"ReadDPCD 16 B, fails", none, kNvAux, [] { SimNv_FailAuxRequest(0, kSimNvOk, kSimNvReplyDefer); },
            failedRead(0)},
           {"ReadDPCD 16 B", none, kNvAux, nullptr, read},
       }},
      {"Intel control library",
       INTEL_EDP,
       false,
       [] { return SimIgcl_IsOpen() != 0; },
       b.readDpcdIntel,
       {
           {"IICWrite 256 B", {Chunks(kLength, 8), kDelayTimeMs}, kIgclAux, nullptr, write},
           {"IICWriteWord 256 B", {Chunks(kLength, 8), 20}, kIgclAux, nullptr, writeWord},
           {"ReadDPCD 16 B, fails", none, kIgclAux, [] { SimIgcl_FailAuxRequest(0, kSimIgclNoReply); },
            failedRead(0xFF)},
           {"ReadDPCD 16 B", none, kIgclAux, nullptr, read},
       }},
      {"Intel CUI object",
       INTEL_EDP,
       true,
       [] { return SimCui_LiveObjects() > 0; },
       b.readDpcdIntel,
       {
           {"IICWrite 256 B", {Chunks(kLength, 8), 20}, "CuiSetData", nullptr, write},
           {"IICWriteWord 256 B", {Chunks(kLength, 8), kDelayTimeMs}, "CuiSetData", nullptr, writeWord},
           {"ReadDPCD 16 B, fails", none, "CuiGetData", [] { SimCui_FailData("CuiGetData", 0, 1, S_OK, 70); },
            failedRead(0xFF)},
           {"ReadDPCD 16 B", none, "CuiGetData", nullptr, read},
       }},
  };

  struct DispatchCost {
    const char* path;
    CallCosts ns;  // dispatched, direct
  };
  std::vector<Measured> measured;
  std::vector<DispatchCost> dispatch;
  printf("delaytime %d ms (%s\\tarnlink.ini)\n", kDelayTimeMs, folder.c_str());
  for (const VendorPath& path : paths) {
    SimCui_SetAvailable(path.cuiServer ? 1 : 0);
    const double start = SimClock_NowMs();
    const int32_t opened = b.init(path.cardType);
    printf("%-22s Init(%u) = %d in %.2f ms, Card_Type %u\n", path.name, path.cardType, opened,
           SimClock_NowMs() - start, *b.cardType);
    if (opened != 1 || *b.cardType != path.cardType || !path.opened()) {
      printf("%-22s did not open\n", path.name);
      LeaveWorkFolder(folder);
      return 1;
    }
    fflush(stdout);
    for (const Transfer& transfer : path.transfers) measured.push_back(Measure(path, transfer, 3));
    dispatch.push_back(
        {path.name, NsPerCall([&] { b.readDpcd(0, 16, out); }, [&] { path.direct(0, 16, out); }, 200)});
  }

  printf("\n%-22s %-21s %8s %10s %9s %10s %7s %-6s %s\n", "path", "transfer", "requests", "wall ms", "pauses",
         "pauses ms", "ratio", "result", "box");
  for (const Measured& m : measured) {
    char pauses[16] = "none";
    char ratio[16] = "-";
    if (m.pauses.count) {
      snprintf(pauses, sizeof pauses, "%d x %d", m.pauses.count, m.pauses.ms);
      snprintf(ratio, sizeof ratio, "%.3f", m.wallMs / m.pauses.TotalMs());
    }
    printf("%-22s %-21s %8d %10.4f %9s %10.1f %7s %-6s %s\n", m.path.c_str(), m.transfer.c_str(), m.requests,
           m.wallMs, pauses, m.pauses.TotalMs(), ratio, m.ok ? "ok" : "WRONG", m.box.c_str());
  }

  printf("\n%-22s %14s %14s %7s   (ReadDPCD 16 B, cheapest batch of 1000 calls)\n", "path", "dispatched ns",
         "direct ns", "ratio");
  for (const DispatchCost& d : dispatch) {
    printf("%-22s %14.1f %14.1f %7.3f\n", d.path, d.ns.first, d.ns.second, d.ns.first / d.ns.second);
  }
  // The placeholder's entry does nothing, so this shows the dispatch alone.
  const uint8_t selected = *b.cardType;
  *b.cardType = QUORIN;
  const CallCosts placeholder =
      NsPerCall([&] { b.readDpcd(0, 16, out); }, [&] { b.readDpcdQuorin(0, 16, out); }, 5000);
  *b.cardType = selected;
  printf("%-22s %14.2f %14.2f %7.3f   (the dispatch alone)\n", "QUORIN placeholder", placeholder.first,
         placeholder.second, placeholder.first / placeholder.second);

  LeaveWorkFolder(folder);
  return 0;
}
