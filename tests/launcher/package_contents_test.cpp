// The archive inside the shipped QVLauncher.exe holds what package/contents.txt
// lists, in its order, each target row as that target was built.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "child_process.h"
#include "fixtures.h"
#include "pe_exports.h"
#include "shipped_archive.h"

namespace {

struct ContentsRow {
  std::string name;
  std::string kind;    // folder, target, file or omitted
  std::string source;  // the target, the file or the reason
};

std::vector<ContentsRow> ContentsRows() {
  std::vector<ContentsRow> rows;
  // Blank lines and lines starting with '#' are skipped. Fields are split on whitespace, so names
  // cannot contain blanks, and a missing third field leaves source empty.
  std::ifstream in(OutDir() + "\\package_contents.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    ContentsRow row;
    fields >> row.name >> row.kind >> row.source;
    rows.push_back(row);
  }
  return rows;
}

std::vector<ArchiveEntry> ShippedEntries() {
  // The ZIP 201 resource is copied into a fresh folder so that ReadArchive can open it as a file.
  const std::string zip = FreshFolder("shipped-contents") + "\\package.zip";
  WriteFileBytes(zip, ResourceBytes(Widen(OutDir()) + L"\\QVLauncher.exe", L"ZIP", MAKEINTRESOURCEW(201)));
  return ReadArchive(zip);
}

std::string BuiltFile(const std::string& target) {
  const std::string dll = OutDir() + "\\" + target + ".dll";
  // A target's .dll is preferred when it exists; otherwise the .exe path is used.
  return FileExists(dll) ? dll : OutDir() + "\\" + target + ".exe";
}

TEST(ShippedPackage, HoldsEveryListedEntryButTheOmittedOnesInTheListsOrder) {
  const std::vector<ContentsRow> rows = ContentsRows();
  ASSERT_FALSE(rows.empty());
  std::vector<std::string> listed, shipped;
  for (const auto& row : rows)
    if (row.kind != "omitted") listed.push_back(row.name);
  for (const auto& entry : ShippedEntries()) shipped.push_back(entry.name);
  EXPECT_EQ(shipped, listed);
}

TEST(ShippedPackage, CarriesEachTargetAsBuiltAndEachBackEndBuildUnderItsOwnName) {
  const std::vector<ArchiveEntry> entries = ShippedEntries();
  int builds = 0;
  for (const auto& row : ContentsRows()) {
    if (row.kind != "target") continue;
    const std::string file = BuiltFile(row.source);
    bool found = false;
    for (const auto& entry : entries)
      if (entry.name == row.name) found = entry.data == ReadFileBytes(file) && !entry.data.empty();
    EXPECT_TRUE(found) << row.name << " is not " << file;
    // A source starting with "Tarnlink" other than plain "Tarnlink" counts as a back-end build; a
    // source TarnlinkX must export under the name TarnlinkX.dll.
    if (row.source.rfind("Tarnlink", 0) == 0 && row.source != "Tarnlink") {
      EXPECT_EQ(ReadExports(file).dllName, row.source + ".dll");
      ++builds;
    }
  }
  // 18 such rows are expected in total.
  EXPECT_EQ(builds, 5 + 8 + 5) << "builds 5 to 9 at the top, 5 to 12 in their folders, 5 to 9 in the copy";
}

}  // namespace
