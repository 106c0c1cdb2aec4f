// Every test executable starts here: "--child NAME args..." runs a registered child
// scenario (with a box watcher that echoes and dismisses every "Tarnlink" box);
// anything else runs the GoogleTest suites.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "box_watcher.h"
#include "child_process.h"

int main(int argc, char** argv) {
  if (argc >= 3 && strcmp(argv[1], "--child") == 0) {
    ChildFunction child = FindChild(argv[2]);
    if (!child) {
      fprintf(stderr, "no child scenario %s\n", argv[2]);
      return 98;
    }
    BoxWatcher boxes("Tarnlink", true, true);
    const int code = child(argc - 3, argv + 3);
    fflush(stdout);
    return code;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
