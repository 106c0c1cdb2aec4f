// Benchmark (not a test): the shipped Tarnlink6.dll on the simulated AMD machine.
// Prints each AMD transfer's wall time against the pauses it must take, and the cost
// of one dispatched call against a direct call of the same entry.
#include <windows.h>

#include <cstdio>
#include <functional>

#include "bind_export.h"
#include "card_interface.h"
#include "sim_machine.h"

namespace {

struct Backend {
  InitFn init;
  ReadDPCDFn readDpcd, readDpcdAmd, readDpcdQuorin;
  WriteDPCDFn writeDpcd;
  IICWriteFn iicWrite;
  IICWrite_SFn iicWriteS;
  IICReadFn iicRead;
  IICRead_SFn iicReadS;
  IICWriteWordFn iicWriteWord;
  IICReadWordFn iicReadWord;
  IICWriteIntFn iicWriteInt;
  IICReadIntFn iicReadInt;
  uint8_t* cardType;
};

const char kAux[] = "ADL_Display_NativeAUXChannel_Access";
const char kDdc[] = "ADL_Display_DDCBlockAccess_Get";

struct PausedTransfer {
  const char* name;
  double pausesMs;  // the sum of the pauses the back-end must take
  std::function<void()> prepare;
  std::function<int()> run;  // 1 when the transfer succeeded
};

// The library's context lives on; only the log and injected failures go.
void ClearFailures() {
  SimLog_Clear();
  SimFail_Set(kAux, 0, 0);
  SimFail_Set(kDdc, 0, 0);
}

// The shortest of a few runs, in ms.
double WallMs(const PausedTransfer& transfer, int runs, int* result) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    ClearFailures();
    if (transfer.prepare) transfer.prepare();
    const double start = SimClock_NowMs();
    *result = transfer.run();
    const double elapsed = SimClock_NowMs() - start;
    if (elapsed < best) best = elapsed;
  }
  return best;
}

// Mean cost of one call in ns, over `calls` calls in batches, the log cleared between.
double NsPerCall(const std::function<void()>& call, int calls) {
  const int batch = 1000;
  double total = 0;
  for (int done = 0; done < calls; done += batch) {
    SimLog_Clear();
    const double start = SimClock_NowMs();
    for (int i = 0; i < batch; ++i) call();
    total += SimClock_NowMs() - start;
  }
  return total * 1e6 / calls;
}

}  // namespace

int main() {
  HMODULE dll = LoadLibraryA("Tarnlink6.dll");
  if (!dll) {
    printf("Tarnlink6.dll cannot be loaded\n");
    return 1;
  }
  Backend b{BindExport<InitFn>(dll, "Init"),
            BindExport<ReadDPCDFn>(dll, "ReadDPCD"),
            BindExport<ReadDPCDFn>(dll, "ReadDPCD_AMD"),
            BindExport<ReadDPCDFn>(dll, "ReadDPCD_QUORIN"),
            BindExport<WriteDPCDFn>(dll, "WriteDPCD"),
            BindExport<IICWriteFn>(dll, "IICWrite"),
            BindExport<IICWrite_SFn>(dll, "IICWrite_S"),
            BindExport<IICReadFn>(dll, "IICRead"),
            BindExport<IICRead_SFn>(dll, "IICRead_S"),
            BindExport<IICWriteWordFn>(dll, "IICWriteWord"),
            BindExport<IICReadWordFn>(dll, "IICReadWord"),
            BindExport<IICWriteIntFn>(dll, "IICWriteInt"),
            BindExport<IICReadIntFn>(dll, "IICReadInt"),
            BindExport<uint8_t*>(dll, "Card_Type")};

  double start = SimClock_NowMs();
  const int32_t opened = b.init(AMD);
  printf("Init(2) = %d in %.2f ms, Card_Type %u\n\n", opened, SimClock_NowMs() - start, *b.cardType);
  if (opened != 1 || *b.cardType != AMD) return 1;

  static uint8_t data[256], out[256];
  for (int i = 0; i < 256; ++i) data[i] = static_cast<uint8_t>(i);

  const PausedTransfer transfers[] = {
      {"ReadDPCD 16 B, 3 failed attempts", 3 * 10, [] { SimFail_Set(kAux, 3, -1); },
       [&] { return b.readDpcd(0, 16, out) == 1; }},
      {"WriteDPCD 16 B, 10 failed attempts", 10 * 10, [] { SimFail_Set(kAux, -1, -1); },
       [&] { return b.writeDpcd(0x100, 16, data) == 0xFF; }},
      {"IICWrite 16 B (1 chunk)", 50, nullptr, [&] { return b.iicWrite(0x50, 0, 16, data); }},
      {"IICWrite 256 B (16 chunks)", 16 * 50, nullptr, [&] { return b.iicWrite(0x50, 0, 256, data); }},
      {"IICWrite 256 B, 3 failed attempts", 16 * 50 + 3 * 10, [] { SimFail_Set(kDdc, 3, -1); },
       [&] { return b.iicWrite(0x50, 0, 256, data); }},
      {"IICWriteWord 7 B (7 chunks)", 7 * 20, nullptr, [&] { return b.iicWriteWord(0x3C, 0, 7, data); }},
      {"IICWriteWord 256 B (32 chunks)", 32 * 20, nullptr, [&] { return b.iicWriteWord(0x3C, 0, 256, data); }},
      {"IICWriteInt 256 B (32 chunks)", 32 * 20, nullptr, [&] { return b.iicWriteInt(0x58, 0, 256, data); }},
      {"IICRead 256 B, 2 failed attempts", 2 * 10, [] { SimFail_Set(kDdc, 2, -1); },
       [&] { return b.iicRead(0x50, 0, 256, out); }},
      {"IICWrite_S", 80, nullptr, [&] { return b.iicWriteS(0x50, 1); }},
  };

  printf("%-38s %10s %12s %7s %s\n", "transfer with pauses", "wall ms", "pauses ms", "ratio", "result");
  for (const PausedTransfer& transfer : transfers) {
    int result = 0;
    const double wall = WallMs(transfer, 3, &result);
    printf("%-38s %10.1f %12.1f %7.3f %s\n", transfer.name, wall, transfer.pausesMs, wall / transfer.pausesMs,
           result ? "ok" : "FAILED");
  }

  ClearFailures();
  const int kCalls = 20000;
  struct Unpaused {
    const char* name;
    std::function<void()> call;
  } unpaused[] = {
      {"ReadDPCD 16 B", [&] { b.readDpcd(0, 16, out); }},
      {"WriteDPCD 16 B", [&] { b.writeDpcd(0x100, 16, data); }},
      {"IICRead 128 B", [&] { b.iicRead(0x50, 0, 128, out); }},
      {"IICReadWord 256 B", [&] { b.iicReadWord(0x3C, 0, 256, out); }},
      {"IICReadInt 256 B", [&] { b.iicReadInt(0x58, 0, 256, out); }},
      {"IICRead_S", [&] { b.iicReadS(0x50, out); }},
  };
  printf("\n%-38s %10s   (no pauses; mean of %d calls)\n", "transfer without pauses", "us/call", kCalls);
  for (const Unpaused& transfer : unpaused) {
    printf("%-38s %10.2f\n", transfer.name, NsPerCall(transfer.call, kCalls) / 1000.0);
  }

  printf("\ncost of one dispatched call (mean over many calls)\n");
  const double dispatched = NsPerCall([&] { b.readDpcd(0, 16, out); }, 200000);
  const double direct = NsPerCall([&] { b.readDpcdAmd(0, 16, out); }, 200000);
  printf("%-38s %10.1f ns\n", "ReadDPCD through Init'd dispatch", dispatched);
  printf("%-38s %10.1f ns\n", "ReadDPCD_AMD direct", direct);
  printf("%-38s %10.1f ns\n", "difference", dispatched - direct);
  // The placeholder's entry does nothing, so this shows the dispatch alone.
  *b.cardType = QUORIN;
  const double placeholderDispatched = NsPerCall([&] { b.readDpcd(0, 16, out); }, 10000000);
  const double placeholderDirect = NsPerCall([&] { b.readDpcdQuorin(0, 16, out); }, 10000000);
  *b.cardType = AMD;
  printf("%-38s %10.2f ns\n", "ReadDPCD dispatched to QUORIN entry", placeholderDispatched);
  printf("%-38s %10.2f ns\n", "ReadDPCD_QUORIN direct", placeholderDirect);
  printf("%-38s %10.2f ns\n", "difference", placeholderDispatched - placeholderDirect);
  return 0;
}
