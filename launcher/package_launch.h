// Choosing, cleaning and filling the package folder, the path file and the start
// of the packaged tool.
#pragma once

#include "framework/afx_string.h"

void RunPackageLauncher();
void DeleteDirectoryTree(CString path);
void AppendLineToFile(CString path, CString text);

// A name of one folder inside the base folder: not empty, no separator or drive,
// not dots and blanks alone (which resolve to the base folder or above).
bool IsPlainFolderName(const CString& packageFolderName);
