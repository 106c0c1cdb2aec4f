// Choosing, cleaning and filling the package folder, the path file and the start
// of the packaged tool.
#pragma once

#include "framework/afx_string.h"

void RunPackageLauncher();
void DeleteDirectoryTree(CString path);
void AppendLineToFile(CString path, CString text);

// The package folder name would name the base folder itself or one above it.
bool NamesBaseFolderOrAbove(const CString& packageFolderName);
